// Program Manager's names for the group file codec of the formats library.
#ifndef ORVA_PROGRAMS_PROGMAN_GRP_FILE_H
#define ORVA_PROGRAMS_PROGMAN_GRP_FILE_H

#include <formats/grp.h>

namespace orva::progman {

using formats::buildGroupFile;
using formats::commandProgram;
using formats::directoryOf;
using formats::Group;
using formats::groupChecksum;
using formats::GroupFileError;
using formats::GroupItem;
using formats::GroupRect;
using formats::kGroupHeaderSize;
using formats::kHotKeyAlt;
using formats::kHotKeyControl;
using formats::kHotKeyShift;
using formats::kItemDefSize;
using formats::kMaxGroupFileSize;
using formats::kTagDirectory;
using formats::kTagFirst;
using formats::kTagHeaderSize;
using formats::kTagHotKey;
using formats::kTagLast;
using formats::kTagMinimized;
using formats::parseGroupFile;

}  // namespace orva::progman

#endif
