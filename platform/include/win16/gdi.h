// GDI: device contexts, objects, drawing, text, bitmaps, printing.
// Included by windows.h; include windows.h rather than this file.
#ifndef ORVA_WIN16_GDI_H
#define ORVA_WIN16_GDI_H

#endif
