// The groups as an area of the library: nothing to start or stop, and nothing kept between calls (an item
// list carries everything its items need, icons and icon bits included).
#include "../frame/library_area.h"

namespace orva::utility {

extern const LibraryArea kGroupsArea = {"groups", nullptr, nullptr, nullptr, nullptr, {}};

}  // namespace orva::utility
