#include "region.h"

#include <algorithm>

namespace orva::gdi {

namespace {

std::vector<int> edges(const std::vector<IRect>& a, const std::vector<IRect>& b, bool horizontal) {
    std::vector<int> e;
    for (const auto* list : {&a, &b})
        for (const IRect& r : *list) {
            e.push_back(horizontal ? r.left : r.top);
            e.push_back(horizontal ? r.right : r.bottom);
        }
    std::sort(e.begin(), e.end());
    e.erase(std::unique(e.begin(), e.end()), e.end());
    return e;
}

bool inside(const std::vector<IRect>& rects, int x, int y) {
    for (const IRect& r : rects)
        if (r.contains(x, y)) return true;
    return false;
}

// Builds the banded form from membership of the grid cells between the edges: runs within each band,
// then equal runs of adjacent bands merged.
template <class Member>
std::vector<IRect> fromGrid(const std::vector<int>& xs, const std::vector<int>& ys, Member member) {
    std::vector<IRect> out;
    std::vector<IRect> previousBand;
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
        std::vector<IRect> band;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            if (!member(xs[i], ys[j])) continue;
            if (!band.empty() && band.back().right == xs[i])
                band.back().right = xs[i + 1];
            else
                band.push_back({xs[i], ys[j], xs[i + 1], ys[j + 1]});
        }
        bool same =
            band.size() == previousBand.size() && !band.empty() && previousBand.back().bottom == ys[j];
        for (size_t k = 0; same && k < band.size(); ++k)
            same = band[k].left == previousBand[k].left && band[k].right == previousBand[k].right;
        if (same) {
            // Extend the rectangles of the previous band (the last band.size() entries of out).
            for (size_t k = 0; k < band.size(); ++k)
                out[out.size() - band.size() + k].bottom = ys[j + 1];
            for (IRect& r : previousBand)
                r.bottom = ys[j + 1];
        } else {
            out.insert(out.end(), band.begin(), band.end());
            previousBand = band;
        }
    }
    return out;
}

}  // namespace

Region::Region(const IRect& r) {
    if (!r.empty()) rects_.push_back(r);
}

Region::Region(std::vector<IRect> rects) {
    rects.erase(std::remove_if(rects.begin(), rects.end(), [](const IRect& r) { return r.empty(); }),
                rects.end());
    const auto xs = edges(rects, {}, true), ys = edges(rects, {}, false);
    rects_ = fromGrid(xs, ys, [&](int x, int y) { return inside(rects, x, y); });
}

IRect Region::box() const {
    if (rects_.empty()) return {};
    IRect b = rects_.front();
    for (const IRect& r : rects_) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

int Region::kind() const {
    return rects_.empty() ? 1 : rects_.size() == 1 ? 2 : 3;
}

bool Region::contains(int x, int y) const {
    return inside(rects_, x, y);
}

bool Region::intersects(const IRect& r) const {
    for (const IRect& c : rects_)
        if (!intersect(c, r).empty()) return true;
    return false;
}

void Region::offset(int dx, int dy) {
    for (IRect& r : rects_) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

Region Region::combine(const Region& a, const Region& b, Op op) {
    const auto xs = edges(a.rects_, b.rects_, true), ys = edges(a.rects_, b.rects_, false);
    Region out;
    out.rects_ = fromGrid(xs, ys, [&](int x, int y) {
        const bool inA = a.contains(x, y), inB = b.contains(x, y);
        switch (op) {
            case Op::And:
                return inA && inB;
            case Op::Or:
                return inA || inB;
            case Op::Xor:
                return inA != inB;
            case Op::Diff:
                return inA && !inB;
        }
        return false;
    });
    return out;
}

bool Region::operator==(const Region& other) const {
    return combine(*this, other, Op::Xor).empty();
}

}  // namespace orva::gdi
