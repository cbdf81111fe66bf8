// The check an image volume gets when it mounts. Every chain a directory entry starts is walked once, each
// cluster remembering the entry that claimed it, so the check finds chains that cross or loop, chains that
// leave the volume or run through a free or bad cluster, file sizes that disagree with their chains, and
// subdirectories without their "." and ".." entries. A volume with any of these cannot be written safely:
// freeing one file's chain would free clusters another file still holds.
#ifndef ORVA_DOS_FAT_CHECK_H
#define ORVA_DOS_FAT_CHECK_H

#include <cstddef>
#include <string>
#include <vector>

#include "fat_volume.h"

namespace orva::dos {

// At most this many problems are described; the check stops looking once it has them.
inline constexpr size_t kMaxVolumeProblems = 8;

// What is wrong with the volume's structure, one problem a line ("\DOCS\B.TXT shares cluster 5 with
// \A.TXT"); empty when the volume is sound. Deleted entries, labels and long-name parts claim no clusters.
std::vector<std::string> checkVolume(const FatVolume& volume);

}  // namespace orva::dos

#endif
