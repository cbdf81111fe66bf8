// ORVA2: the utility library of the product, liborva2.so.
//
// One header per area of the library, each listing the exports of its area with their arguments and
// results. Outside strings and buffers are tested with the memory manager's usable-pointer check before use.
#ifndef ORVA_ORVA2_H
#define ORVA_ORVA2_H

#include <orvacore.h>
#include <windows.h>

#include <orva2/caltime.h>
#include <orva2/controls.h>
#include <orva2/filetools.h>
#include <orva2/frame.h>
#include <orva2/groups.h>
#include <orva2/icons.h>
#include <orva2/launch.h>
#include <orva2/saver.h>
#include <orva2/sysinfo.h>
#include <orva2/tasks.h>
#include <orva2/undelete.h>

#endif
