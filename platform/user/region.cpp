/*
 * Clips one box by another and lists a region's rectangles as boxes; boxes that do not overlap
 * give the all-zero box, so empty results compare equal.
 */
#include "region.h"

#include <algorithm>

namespace orva::user {

Box intersect(const Box& a, const Box& b) {
    Box r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
    return r.empty() ? Box{} : r;
}

std::vector<Box> Region::boxes() const {
    std::vector<Box> out;
    for (const gdi::IRect& r : region_.rects())
        out.push_back(Box::of(r));
    return out;
}

}  // namespace orva::user
