/*
 * Keeps a region as a list of disjoint rectangles in horizontal bands, ordered from top to bottom
 * and from left to right within a band. The set operations and the list constructor go through
 * combineRects, which cuts the plane at the rectangles' horizontal edges, reduces both operands to
 * sorted runs in each band, combines those and joins equal neighbouring bands. The queries and the
 * equality test rely on that form or on the area it covers.
 */
#include "region.h"

#include <algorithm>

namespace orva::gdi {

namespace {

using Spans = std::vector<std::pair<int, int>>;  // sorted, disjoint [left, right) runs

// Sorted and without duplicates, so no rectangle of either list starts or ends between two
// neighbouring values.
std::vector<int> horizontalEdges(const std::vector<IRect>& a, const std::vector<IRect>& b) {
    std::vector<int> e;
    for (const auto* list : {&a, &b})
        for (const IRect& r : *list) {
            e.push_back(r.top);
            e.push_back(r.bottom);
        }
    std::sort(e.begin(), e.end());
    e.erase(std::unique(e.begin(), e.end()), e.end());
    return e;
}

// The runs of a set of rectangles within the band [top, bottom), which lies between two of their edges, so
// every rectangle either covers the whole band or misses it.
Spans spansIn(const std::vector<IRect>& rects, int top, int bottom) {
    Spans runs;
    for (const IRect& r : rects)
        if (r.top <= top && r.bottom >= bottom) runs.emplace_back(r.left, r.right);
    std::sort(runs.begin(), runs.end());
    Spans merged;
    for (const auto& run : runs) {
        // The `<=` also joins runs that merely touch: [0, 5) and [5, 8) become [0, 8). The result
        // is sorted and disjoint, which the cursor scan in inside() needs.
        if (!merged.empty() && run.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, run.second);
        else
            merged.push_back(run);
    }
    return merged;
}

// The cursor moves forward only, so a caller starts it at 0 and asks for x in ascending order.
bool inside(const Spans& spans, size_t& cursor, int x) {
    while (cursor < spans.size() && spans[cursor].second <= x)
        ++cursor;
    return cursor < spans.size() && spans[cursor].first <= x;
}

// Membership cannot change between neighbouring run ends, so testing the left end decides the
// whole interval. For [0, 10) minus [4, 6) the ends are 0, 4, 6, 10 and the result is [0, 4) and
// [6, 10). `op` must give false for (false, false), since the area outside these ends is not
// visited.
template <class Op>
Spans combineSpans(const Spans& a, const Spans& b, Op op) {
    std::vector<int> xs;
    for (const Spans* s : {&a, &b})
        for (const auto& run : *s) {
            xs.push_back(run.first);
            xs.push_back(run.second);
        }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    Spans out;
    size_t ca = 0, cb = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        if (!op(inside(a, ca, xs[i]), inside(b, cb, xs[i]))) continue;
        if (!out.empty() && out.back().second == xs[i])
            out.back().second = xs[i + 1];
        else
            out.emplace_back(xs[i], xs[i + 1]);
    }
    return out;
}

// Builds the banded form band by band; adjacent bands with equal runs merge into taller rectangles.
template <class Op>
std::vector<IRect> combineRects(const std::vector<IRect>& a, const std::vector<IRect>& b, Op op) {
    const std::vector<int> ys = horizontalEdges(a, b);
    std::vector<IRect> out;
    Spans previous;
    int previousBottom = 0;
    // Index in `out` of the first rectangle of the latest band; those from there to the end grow
    // when the next band matches.
    size_t previousStart = 0;
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
        const Spans band = combineSpans(spansIn(a, ys[j], ys[j + 1]), spansIn(b, ys[j], ys[j + 1]), op);
        if (!band.empty() && band == previous && previousBottom == ys[j]) {
            for (size_t k = previousStart; k < out.size(); ++k)
                out[k].bottom = ys[j + 1];
        } else {
            previousStart = out.size();
            for (const auto& run : band)
                out.push_back({run.first, ys[j], run.second, ys[j + 1]});
        }
        // Stored even when the band is empty, so equal bands with a gap between them stay
        // separate.
        previous = band;
        previousBottom = ys[j + 1];
    }
    return out;
}

bool inside(const std::vector<IRect>& rects, int x, int y) {
    for (const IRect& r : rects)
        if (r.contains(x, y)) return true;
    return false;
}

}  // namespace

// One rectangle is already in banded form; an empty one gives the empty region.
Region::Region(const IRect& r) {
    if (!r.empty()) rects_.push_back(r);
}

Region::Region(std::vector<IRect> rects) {
    rects.erase(std::remove_if(rects.begin(), rects.end(), [](const IRect& r) { return r.empty(); }),
                rects.end());
    // Combining with an empty list turns rectangles that may overlap, in any order, into the
    // banded form.
    rects_ = combineRects(rects, {}, [](bool inA, bool) { return inA; });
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

// The values are those of NULLREGION, SIMPLEREGION and COMPLEXREGION. Counting works because the
// banded form stores a rectangular area as a single entry.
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

// Moving the rectangles by the same amount keeps their order and leaves them disjoint, so nothing
// is rebuilt.
void Region::offset(int dx, int dy) {
    for (IRect& r : rects_) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

Region Region::combine(const Region& a, const Region& b, Op op) {
    Region out;
    switch (op) {
        case Op::And:
            out.rects_ = combineRects(a.rects_, b.rects_, [](bool x, bool y) { return x && y; });
            break;
        case Op::Or:
            out.rects_ = combineRects(a.rects_, b.rects_, [](bool x, bool y) { return x || y; });
            break;
        case Op::Xor:
            out.rects_ = combineRects(a.rects_, b.rects_, [](bool x, bool y) { return x != y; });
            break;
        // The one operation here where the order of operands matters: a without b.
        case Op::Diff:
            out.rects_ = combineRects(a.rects_, b.rects_, [](bool x, bool y) { return x && !y; });
            break;
    }
    return out;
}

// Compares the areas covered: the regions are equal when no point lies in just one of them.
bool Region::operator==(const Region& other) const {
    return combine(*this, other, Op::Xor).empty();
}

}  // namespace orva::gdi
