// Dropping files on a window, for the programs that drag them (File Manager) and for tests.
#ifndef ORVA_SHELL_DROP_H
#define ORVA_SHELL_DROP_H

#include <windows.h>

#include <string>
#include <vector>

namespace orva::shell {

// A drop block as the Drag functions read it: a GMEM_DDESHARE global block holding a word with the offset
// of the names (8), the point (two 16-bit words), a word that is non-zero outside the client area, then the
// names, each ended by a NUL, and one more NUL. 0 when memory is short.
HDROP makeDropBlock(const std::vector<std::string>& files, POINT point, bool inNonClientArea);

// Posts WM_DROPFILES with a new drop block to a window that accepts files (WS_EX_ACCEPTFILES); the
// receiver frees it with DragFinish. FALSE, with nothing left behind, when the window does not accept files
// or the message cannot be posted.
BOOL dropFiles(HWND target, const std::vector<std::string>& files, POINT point, bool inNonClientArea);

}  // namespace orva::shell

#endif
