// USER: windows, classes, messages, input, painting, timers, hooks, DDE, controls, dialogs, menus.
// Included by windows.h; include windows.h rather than this file.
#ifndef ORVA_WIN16_USER_H
#define ORVA_WIN16_USER_H

#endif
