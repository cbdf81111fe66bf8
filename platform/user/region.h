// Boxes and regions of screen pixels for the window manager: update and visible regions. The region is
// GDI's rectangle-set region with the in-place operations the window manager needs.
#ifndef ORVA_USER_REGION_H
#define ORVA_USER_REGION_H

#include <windows.h>

#include <vector>

#include "gdi/gdi_internal.h"

namespace orva::user {

// A half-open rectangle of pixels: [left, right) x [top, bottom).
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    // Reversed edges count as empty too, so a box computed with right before left needs no special
    // care.
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    // Compares edges, so two empty boxes with different edges are not equal.
    bool operator==(const Box&) const = default;
    Box offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    static Box of(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
    static Box of(const gdi::IRect& r) { return {r.left, r.top, r.right, r.bottom}; }
    // Narrows to 16 bits: coordinates must lie between -32768 and 32767 to survive.
    RECT rect() const { return {int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)}; }
    gdi::IRect irect() const { return {left, top, right, bottom}; }
};
Box intersect(const Box& a, const Box& b);

// A value type: each region holds its own GDI region, and the editing operations change it in
// place. Copy it first if the old shape is still needed.
class Region {
  public:
    Region() = default;
    explicit Region(const Box& box) : region_(box.irect()) {}

    bool empty() const { return region_.empty(); }
    std::vector<Box> boxes() const;
    std::vector<gdi::IRect> rects() const { return region_.rects(); }
    // One box around everything, which may include pixels that are not in the region.
    Box bounds() const { return Box::of(region_.box()); }
    bool contains(int x, int y) const { return region_.contains(x, y); }
    bool intersects(const Box& box) const { return region_.intersects(box.irect()); }

    void clear() { region_ = gdi::Region(); }
    void add(const Box& box) { combine(gdi::Region(box.irect()), gdi::Region::Op::Or); }
    void add(const Region& other) { combine(other.region_, gdi::Region::Op::Or); }
    void subtract(const Box& box) { combine(gdi::Region(box.irect()), gdi::Region::Op::Diff); }
    void subtract(const Region& other) { combine(other.region_, gdi::Region::Op::Diff); }
    void intersect(const Box& box) { combine(gdi::Region(box.irect()), gdi::Region::Op::And); }
    void intersect(const Region& other) { combine(other.region_, gdi::Region::Op::And); }
    void offset(int dx, int dy) { region_.offset(dx, dy); }

  private:
    // This region is the left operand, which matters for Diff: x 0 to 10 less x 4 to 10 leaves 0
    // to 4. Boxes are turned into regions first, so every set operation passes through here.
    void combine(const gdi::Region& other, gdi::Region::Op op) {
        region_ = gdi::Region::combine(region_, other, op);
    }
    gdi::Region region_;
};

}  // namespace orva::user

#endif
