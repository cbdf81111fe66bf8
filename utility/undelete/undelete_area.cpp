// The undelete area keeps nothing between calls: each search and each recovery opens and releases its own
// volume, table reader and buffers.
#include "../frame/library_area.h"

namespace orva::utility {

extern const LibraryArea kUndeleteArea = {"undelete", nullptr, nullptr, nullptr, nullptr, {}};

}  // namespace orva::utility
