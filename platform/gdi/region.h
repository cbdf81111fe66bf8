// Regions as sets of non-overlapping rectangles, with the combining operations of the platform.
#ifndef ORVA_GDI_REGION_H
#define ORVA_GDI_REGION_H

#include <vector>

#include "surface.h"

namespace orva::gdi {

class Region {
  public:
    Region() = default;
    explicit Region(const IRect& r);
    explicit Region(std::vector<IRect> rects);  // may overlap; normalised

    const std::vector<IRect>& rects() const { return rects_; }
    bool empty() const { return rects_.empty(); }
    IRect box() const;
    // NULLREGION 1, SIMPLEREGION 2, COMPLEXREGION 3.
    int kind() const;
    bool contains(int x, int y) const;
    bool intersects(const IRect& r) const;
    void offset(int dx, int dy);

    enum class Op { And = 1, Or = 2, Xor = 3, Diff = 4 };
    static Region combine(const Region& a, const Region& b, Op op);
    Region intersected(const IRect& r) const { return combine(*this, Region(r), Op::And); }
    bool operator==(const Region& other) const;

  private:
    std::vector<IRect> rects_;  // y-x banded: sorted by top then left
};

}  // namespace orva::gdi

#endif
