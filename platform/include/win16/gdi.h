// GDI: device contexts, objects, drawing, text, bitmaps, printing.
// Included by windows.h; include windows.h rather than this file.
#ifndef ORVA_WIN16_GDI_H
#define ORVA_WIN16_GDI_H

// ---- Colours ---------------------------------------------------------------------------------------------

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | (((WORD)(BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define PALETTERGB(r, g, b) (0x02000000UL | RGB(r, g, b))
#define PALETTEINDEX(i) ((COLORREF)(0x01000000UL | (DWORD)(WORD)(i)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

// ---- Records ---------------------------------------------------------------------------------------------

#pragma pack(push, 2)

typedef struct tagBITMAP {
    int16_t bmType;
    int16_t bmWidth;
    int16_t bmHeight;
    int16_t bmWidthBytes;
    BYTE bmPlanes;
    BYTE bmBitsPixel;
    void* bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

typedef struct tagLOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
} LOGPEN, *PLOGPEN, *LPLOGPEN;

typedef struct tagLOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    int16_t lbHatch;
} LOGBRUSH, *PLOGBRUSH, *LPLOGBRUSH;

#define LF_FACESIZE 32
typedef struct tagLOGFONT {
    int16_t lfHeight;
    int16_t lfWidth;
    int16_t lfEscapement;
    int16_t lfOrientation;
    int16_t lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
} LOGFONT, *PLOGFONT, *LPLOGFONT;

typedef struct tagTEXTMETRIC {
    int16_t tmHeight;
    int16_t tmAscent;
    int16_t tmDescent;
    int16_t tmInternalLeading;
    int16_t tmExternalLeading;
    int16_t tmAveCharWidth;
    int16_t tmMaxCharWidth;
    int16_t tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    int16_t tmOverhang;
    int16_t tmDigitizedAspectX;
    int16_t tmDigitizedAspectY;
} TEXTMETRIC, *PTEXTMETRIC, *LPTEXTMETRIC;

typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD, *LPRGBQUAD;

typedef struct tagRGBTRIPLE {
    BYTE rgbtBlue;
    BYTE rgbtGreen;
    BYTE rgbtRed;
} RGBTRIPLE;

typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;

typedef struct tagBITMAPCOREHEADER {
    DWORD bcSize;
    int16_t bcWidth;
    int16_t bcHeight;
    WORD bcPlanes;
    WORD bcBitCount;
} BITMAPCOREHEADER, *PBITMAPCOREHEADER, *LPBITMAPCOREHEADER;

typedef struct tagBITMAPCOREINFO {
    BITMAPCOREHEADER bmciHeader;
    RGBTRIPLE bmciColors[1];
} BITMAPCOREINFO, *LPBITMAPCOREINFO;

typedef struct tagBITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
} BITMAPFILEHEADER, *LPBITMAPFILEHEADER;

typedef struct tagPALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
} PALETTEENTRY, *LPPALETTEENTRY;

typedef struct tagLOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *PLOGPALETTE, *LPLOGPALETTE;

#pragma pack(pop)

static_assert(sizeof(BITMAP) == Win16RecordSize(14, 1));
static_assert(sizeof(LOGPEN) == 10);
static_assert(sizeof(LOGBRUSH) == 8);
static_assert(sizeof(LOGFONT) == 50);
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(BITMAPCOREHEADER) == 12);
static_assert(sizeof(BITMAPFILEHEADER) == 14);
static_assert(sizeof(RGBQUAD) == 4);
static_assert(sizeof(PALETTEENTRY) == 4);

// ---- Device contexts -------------------------------------------------------------------------------------

// GetDeviceCaps indexes.
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMMARKERS 20
#define NUMFONTS 22
#define NUMCOLORS 24
#define PDEVICESIZE 26
#define CURVECAPS 28
#define LINECAPS 30
#define POLYGONALCAPS 32
#define TEXTCAPS 34
#define CLIPCAPS 36
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108

#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2

#define RC_BITBLT 0x0001
#define RC_BANDING 0x0002
#define RC_SCALING 0x0004
#define RC_BITMAP64 0x0008
#define RC_GDI20_OUTPUT 0x0010
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_BIGFONT 0x0400
#define RC_STRETCHBLT 0x0800
#define RC_FLOODFILL 0x1000
#define RC_STRETCHDIB 0x2000

#define TC_OP_CHARACTER 0x0001
#define TC_OP_STROKE 0x0002
#define TC_CP_STROKE 0x0004
#define TC_CR_90 0x0008
#define TC_CR_ANY 0x0010
#define TC_SF_X_YINDEP 0x0020
#define TC_SA_DOUBLE 0x0040
#define TC_SA_INTEGER 0x0080
#define TC_SA_CONTIN 0x0100
#define TC_EA_DOUBLE 0x0200
#define TC_IA_ABLE 0x0400
#define TC_UA_ABLE 0x0800
#define TC_SO_ABLE 0x1000
#define TC_RA_ABLE 0x2000
#define TC_VA_ABLE 0x4000

#define CP_NONE 0
#define CP_RECTANGLE 1

// Creates a device context: "DISPLAY" for the screen, or a printer driver's name with device and port.
WINAPI_EXPORT HDC WINAPI CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
// An information context: answers GetDeviceCaps and text metrics, draws nothing.
WINAPI_EXPORT HDC WINAPI CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
// A memory context compatible with dc (the screen when null), with a 1 x 1 monochrome bitmap selected.
WINAPI_EXPORT HDC WINAPI CreateCompatibleDC(HDC dc);
WINAPI_EXPORT BOOL WINAPI DeleteDC(HDC dc);
WINAPI_EXPORT int WINAPI SaveDC(HDC dc);
// A positive level restores that saved state; a negative one counts back from the latest.
WINAPI_EXPORT BOOL WINAPI RestoreDC(HDC dc, int savedDC);
WINAPI_EXPORT int WINAPI GetDeviceCaps(HDC dc, int index);

// Mapping modes.
#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

WINAPI_EXPORT int WINAPI SetMapMode(HDC dc, int mode);
WINAPI_EXPORT int WINAPI GetMapMode(HDC dc);
// The DWORD results carry the previous x in the low word and y in the high word.
WINAPI_EXPORT DWORD WINAPI SetWindowOrg(HDC dc, int x, int y);
WINAPI_EXPORT DWORD WINAPI GetWindowOrg(HDC dc);
WINAPI_EXPORT DWORD WINAPI SetWindowExt(HDC dc, int x, int y);
WINAPI_EXPORT DWORD WINAPI GetWindowExt(HDC dc);
WINAPI_EXPORT DWORD WINAPI SetViewportOrg(HDC dc, int x, int y);
WINAPI_EXPORT DWORD WINAPI GetViewportOrg(HDC dc);
WINAPI_EXPORT DWORD WINAPI SetViewportExt(HDC dc, int x, int y);
WINAPI_EXPORT DWORD WINAPI GetViewportExt(HDC dc);
WINAPI_EXPORT DWORD WINAPI OffsetWindowOrg(HDC dc, int x, int y);
WINAPI_EXPORT DWORD WINAPI OffsetViewportOrg(HDC dc, int x, int y);
WINAPI_EXPORT BOOL WINAPI DPtoLP(HDC dc, LPPOINT points, int count);
WINAPI_EXPORT BOOL WINAPI LPtoDP(HDC dc, LPPOINT points, int count);
// The origin of the DC on its device (a window's client origin on the screen).
WINAPI_EXPORT DWORD WINAPI GetDCOrg(HDC dc);

// Background modes, pen raster operations, stretch modes, text alignment.
#define TRANSPARENT 1
#define OPAQUE 2

#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define STRETCH_ANDSCANS 1
#define STRETCH_ORSCANS 2
#define STRETCH_DELETESCANS 3

#define TA_NOUPDATECP 0x0000
#define TA_UPDATECP 0x0001
#define TA_LEFT 0x0000
#define TA_RIGHT 0x0002
#define TA_CENTER 0x0006
#define TA_TOP 0x0000
#define TA_BOTTOM 0x0008
#define TA_BASELINE 0x0018

WINAPI_EXPORT COLORREF WINAPI SetTextColor(HDC dc, COLORREF colour);
WINAPI_EXPORT COLORREF WINAPI GetTextColor(HDC dc);
WINAPI_EXPORT COLORREF WINAPI SetBkColor(HDC dc, COLORREF colour);
WINAPI_EXPORT COLORREF WINAPI GetBkColor(HDC dc);
WINAPI_EXPORT int WINAPI SetBkMode(HDC dc, int mode);
WINAPI_EXPORT int WINAPI GetBkMode(HDC dc);
WINAPI_EXPORT int WINAPI SetROP2(HDC dc, int mode);
WINAPI_EXPORT int WINAPI GetROP2(HDC dc);
WINAPI_EXPORT int WINAPI SetStretchBltMode(HDC dc, int mode);
WINAPI_EXPORT int WINAPI GetStretchBltMode(HDC dc);
WINAPI_EXPORT UINT WINAPI SetTextAlign(HDC dc, UINT flags);
WINAPI_EXPORT UINT WINAPI GetTextAlign(HDC dc);
WINAPI_EXPORT int WINAPI SetTextCharacterExtra(HDC dc, int extra);
WINAPI_EXPORT int WINAPI GetTextCharacterExtra(HDC dc);
// Brush origin in device units, 0..7.
WINAPI_EXPORT DWORD WINAPI SetBrushOrg(HDC dc, int x, int y);
WINAPI_EXPORT DWORD WINAPI GetBrushOrg(HDC dc);

// ---- Regions and clipping --------------------------------------------------------------------------------

#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

WINAPI_EXPORT HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom);
WINAPI_EXPORT HRGN WINAPI CreateRectRgnIndirect(const RECT* rect);
WINAPI_EXPORT void WINAPI SetRectRgn(HRGN region, int left, int top, int right, int bottom);
WINAPI_EXPORT int WINAPI CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode);
WINAPI_EXPORT int WINAPI OffsetRgn(HRGN region, int x, int y);
WINAPI_EXPORT int WINAPI GetRgnBox(HRGN region, LPRECT rect);
WINAPI_EXPORT BOOL WINAPI PtInRegion(HRGN region, int x, int y);
WINAPI_EXPORT BOOL WINAPI RectInRegion(HRGN region, const RECT* rect);
WINAPI_EXPORT BOOL WINAPI EqualRgn(HRGN a, HRGN b);

// Clip regions are in device units relative to the DC origin; results are region kinds (ERROR 0 on bad
// arguments).
WINAPI_EXPORT int WINAPI IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
WINAPI_EXPORT int WINAPI ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
WINAPI_EXPORT int WINAPI SelectClipRgn(HDC dc, HRGN region);
WINAPI_EXPORT int WINAPI OffsetClipRgn(HDC dc, int x, int y);
WINAPI_EXPORT int WINAPI GetClipBox(HDC dc, LPRECT rect);
WINAPI_EXPORT BOOL WINAPI RectVisible(HDC dc, const RECT* rect);
WINAPI_EXPORT BOOL WINAPI PtVisible(HDC dc, int x, int y);

// ---- Objects ---------------------------------------------------------------------------------------------

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16

#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6

#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_INDEXED 4
#define BS_DIBPATTERN 5

#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define OEM_CHARSET 255
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

WINAPI_EXPORT HGDIOBJ WINAPI GetStockObject(int object);
// Returns the object previously selected (for a region: its kind); null for a bad DC or object.
WINAPI_EXPORT HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
// Fails for stock objects, objects selected into a DC and bad handles.
WINAPI_EXPORT BOOL WINAPI DeleteObject(HGDIOBJ object);
// Copies up to `size` bytes of the object's record (LOGPEN, LOGBRUSH, LOGFONT, BITMAP, palette entry count);
// returns the bytes copied, 0 on failure.
WINAPI_EXPORT int WINAPI GetObject(HGDIOBJ object, int size, void* buffer);
WINAPI_EXPORT BOOL WINAPI UnrealizeObject(HGDIOBJ object);
WINAPI_EXPORT BOOL WINAPI IsGDIObject(HGDIOBJ object);

WINAPI_EXPORT HPEN WINAPI CreatePen(int style, int width, COLORREF colour);
WINAPI_EXPORT HPEN WINAPI CreatePenIndirect(const LOGPEN* pen);
WINAPI_EXPORT HBRUSH WINAPI CreateSolidBrush(COLORREF colour);
WINAPI_EXPORT HBRUSH WINAPI CreateHatchBrush(int style, COLORREF colour);
WINAPI_EXPORT HBRUSH WINAPI CreatePatternBrush(HBITMAP bitmap);
WINAPI_EXPORT HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush);
WINAPI_EXPORT HFONT WINAPI CreateFont(int height, int width, int escapement, int orientation, int weight,
                                      BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet,
                                      BYTE outputPrecision, BYTE clipPrecision, BYTE quality,
                                      BYTE pitchAndFamily, LPCSTR faceName);
WINAPI_EXPORT HFONT WINAPI CreateFontIndirect(const LOGFONT* font);

// ---- Bitmaps and DIBs ------------------------------------------------------------------------------------

#define BI_RGB 0L
#define BI_RLE8 1L
#define BI_RLE4 2L
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define CBM_INIT 0x00000004L

// Device-dependent bitmaps: 1 plane of 1 bit (monochrome) or the screen's format. Bits in the layout of
// GetBitmapBits: rows top first, each row the planes in turn, each plane row padded to 16 bits.
WINAPI_EXPORT HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                                          const void* bits);
WINAPI_EXPORT HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* bitmap);
WINAPI_EXPORT HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);
WINAPI_EXPORT HBITMAP WINAPI CreateDiscardableBitmap(HDC dc, int width, int height);
WINAPI_EXPORT LONG WINAPI GetBitmapBits(HBITMAP bitmap, LONG count, void* bits);
WINAPI_EXPORT LONG WINAPI SetBitmapBits(HBITMAP bitmap, DWORD count, const void* bits);
WINAPI_EXPORT HBITMAP WINAPI CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init,
                                            const void* bits, const BITMAPINFO* info, UINT usage);
// A module's bitmap resource (a DIB) as a new device bitmap the caller deletes: monochrome for a DIB of one
// bit per pixel, else the screen's format. 0 for a missing or damaged resource and for the system's bitmaps
// (a null instance), which are not drawn.
WINAPI_EXPORT HBITMAP WINAPI LoadBitmap(HINSTANCE instance, LPCSTR name);
WINAPI_EXPORT int WINAPI GetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits,
                                   BITMAPINFO* info, UINT usage);
WINAPI_EXPORT int WINAPI SetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits,
                                   const BITMAPINFO* info, UINT usage);
WINAPI_EXPORT int WINAPI SetDIBitsToDevice(HDC dc, int x, int y, int width, int height, int xSource,
                                           int ySource, UINT startScan, UINT scanLines, const void* bits,
                                           const BITMAPINFO* info, UINT usage);
WINAPI_EXPORT int WINAPI StretchDIBits(HDC dc, int x, int y, int width, int height, int xSource, int ySource,
                                       int sourceWidth, int sourceHeight, const void* bits,
                                       const BITMAPINFO* info, UINT usage, DWORD rop);

// ---- Palettes --------------------------------------------------------------------------------------------

WINAPI_EXPORT HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette);
WINAPI_EXPORT HPALETTE WINAPI SelectPalette(HDC dc, HPALETTE palette, BOOL background);
// The screen has no settable palette: realising maps nothing and returns 0.
WINAPI_EXPORT UINT WINAPI RealizePalette(HDC dc);
WINAPI_EXPORT UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
WINAPI_EXPORT UINT WINAPI GetNearestPaletteIndex(HPALETTE palette, COLORREF colour);

// ---- Drawing ---------------------------------------------------------------------------------------------

// Ternary raster operations: the operation index in bits 16..23.
#define SRCCOPY 0x00CC0020L
#define SRCPAINT 0x00EE0086L
#define SRCAND 0x008800C6L
#define SRCINVERT 0x00660046L
#define SRCERASE 0x00440328L
#define NOTSRCCOPY 0x00330008L
#define NOTSRCERASE 0x001100A6L
#define MERGECOPY 0x00C000CAL
#define MERGEPAINT 0x00BB0226L
#define PATCOPY 0x00F00021L
#define PATPAINT 0x00FB0A09L
#define PATINVERT 0x005A0049L
#define DSTINVERT 0x00550009L
#define BLACKNESS 0x00000042L
#define WHITENESS 0x00FF0062L

#define ETO_GRAYED 0x0001
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

// The previous current position: x in the low word, y in the high word.
WINAPI_EXPORT DWORD WINAPI MoveTo(HDC dc, int x, int y);
WINAPI_EXPORT DWORD WINAPI GetCurrentPosition(HDC dc);
// Draws from the current position to (x, y), leaving out (x, y), which becomes the current position.
WINAPI_EXPORT BOOL WINAPI LineTo(HDC dc, int x, int y);
WINAPI_EXPORT BOOL WINAPI Polyline(HDC dc, const POINT* points, int count);
#define ALTERNATE 1
#define WINDING 2
// A closed shape through the points: interior by the fill mode with the brush, outline with the pen.
WINAPI_EXPORT BOOL WINAPI Polygon(HDC dc, const POINT* points, int count);
WINAPI_EXPORT int WINAPI SetPolyFillMode(HDC dc, int mode);
WINAPI_EXPORT int WINAPI GetPolyFillMode(HDC dc);
WINAPI_EXPORT BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom);
WINAPI_EXPORT BOOL WINAPI Ellipse(HDC dc, int left, int top, int right, int bottom);
WINAPI_EXPORT int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush);
WINAPI_EXPORT int WINAPI FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
WINAPI_EXPORT void WINAPI InvertRect(HDC dc, const RECT* rect);
// The dotted focus frame, drawn by XOR so that a second call erases it.
WINAPI_EXPORT void WINAPI DrawFocusRect(HDC dc, const RECT* rect);
WINAPI_EXPORT BOOL WINAPI FillRgn(HDC dc, HRGN region, HBRUSH brush);
WINAPI_EXPORT BOOL WINAPI PaintRgn(HDC dc, HRGN region);
WINAPI_EXPORT BOOL WINAPI InvertRgn(HDC dc, HRGN region);
WINAPI_EXPORT BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
WINAPI_EXPORT BOOL WINAPI BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSource,
                                 int ySource, DWORD rop);
WINAPI_EXPORT BOOL WINAPI StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSource,
                                     int ySource, int sourceWidth, int sourceHeight, DWORD rop);
// The colour actually set, or (COLORREF)-1 outside the clip region.
WINAPI_EXPORT COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF colour);
WINAPI_EXPORT COLORREF WINAPI GetPixel(HDC dc, int x, int y);
WINAPI_EXPORT COLORREF WINAPI GetNearestColor(HDC dc, COLORREF colour);

// ---- Text ------------------------------------------------------------------------------------------------

#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_TABSTOP 0x0080
#define DT_NOCLIP 0x0100
#define DT_EXTERNALLEADING 0x0200
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800
#define DT_INTERNAL 0x1000

WINAPI_EXPORT BOOL WINAPI TextOut(HDC dc, int x, int y, LPCSTR text, int count);
WINAPI_EXPORT BOOL WINAPI ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text,
                                     UINT count, const int16_t* dx);
// Expands tabs to the stops (in logical units from `tabOrigin`); no stops means every 8 average characters,
// one stop means a stop every that many units. Returns MAKELONG(width, height).
WINAPI_EXPORT LONG WINAPI TabbedTextOut(HDC dc, int x, int y, LPCSTR text, int count, int tabCount,
                                        const int16_t* tabStops, int tabOrigin);
WINAPI_EXPORT DWORD WINAPI GetTabbedTextExtent(HDC dc, LPCSTR text, int count, int tabCount,
                                               const int16_t* tabStops);
// MAKELONG(width, height) of the text in logical units.
WINAPI_EXPORT DWORD WINAPI GetTextExtent(HDC dc, LPCSTR text, int count);
WINAPI_EXPORT BOOL WINAPI GetTextExtentPoint(HDC dc, LPCSTR text, int count, SIZE* size);
WINAPI_EXPORT BOOL WINAPI GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
WINAPI_EXPORT int WINAPI GetTextFace(HDC dc, int count, LPSTR faceName);
WINAPI_EXPORT BOOL WINAPI GetCharWidth(HDC dc, UINT first, UINT last, int16_t* widths);
// Formats text in a rectangle; a count of -1 means NUL-terminated. Returns the height of the text drawn.
WINAPI_EXPORT int WINAPI DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format);

// ---- Icons and cursors -----------------------------------------------------------------------------------

// AND mask: one plane of 1 bit. XOR image: `planes` x `bitsPerPixel`, in the layout of GetBitmapBits.
WINAPI_EXPORT HICON WINAPI CreateIcon(HINSTANCE instance, int width, int height, BYTE planes,
                                      BYTE bitsPerPixel, const void* andBits, const void* xorBits);
WINAPI_EXPORT BOOL WINAPI DestroyIcon(HICON icon);
WINAPI_EXPORT HICON WINAPI CopyIcon(HINSTANCE instance, HICON icon);
// Cursors are monochrome: both masks are one plane of 1 bit.
WINAPI_EXPORT HCURSOR WINAPI CreateCursor(HINSTANCE instance, int xHotSpot, int yHotSpot, int width,
                                          int height, const void* andBits, const void* xorBits);
WINAPI_EXPORT BOOL WINAPI DestroyCursor(HCURSOR cursor);
// Draws the AND mask then the XOR image with its top-left corner at (x, y).
WINAPI_EXPORT BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon);

// ---- Printing --------------------------------------------------------------------------------------------

#define NEWFRAME 1
#define ABORTDOC 2
#define NEXTBAND 3
#define SETCOLORTABLE 4
#define GETCOLORTABLE 5
#define FLUSHOUTPUT 6
#define DRAFTMODE 7
#define QUERYESCSUPPORT 8
#define SETABORTPROC 9
#define STARTDOC 10
#define ENDDOC 11
#define GETPHYSPAGESIZE 12
#define GETPRINTINGOFFSET 13

#define SP_NOTREPORTED 0x4000
#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)
#define SP_OUTOFMEMORY (-5)

// Called while pages are produced; returning FALSE cancels the job.
typedef BOOL(CALLBACK* ABORTPROC)(HDC dc, int code);

// STARTDOC: inData is the document title of `count` bytes. SETABORTPROC: inData is the ABORTPROC.
// NEWFRAME ends a page; ENDDOC writes the document; ABORTDOC drops it. Results > 0 succeed.
WINAPI_EXPORT int WINAPI Escape(HDC dc, int escape, int count, LPCSTR inData, void* outData);
WINAPI_EXPORT int WINAPI SetAbortProc(HDC dc, ABORTPROC proc);

#pragma pack(push, 2)
typedef struct tagDOCINFO {
    int16_t cbSize;
    LPCSTR lpszDocName;
    LPCSTR lpszOutput;
} DOCINFO, *LPDOCINFO;
#pragma pack(pop)
static_assert(sizeof(DOCINFO) == Win16RecordSize(10, 2));

// The document functions, the same job as the escapes: StartDoc gives the job number or SP_ERROR.
WINAPI_EXPORT int WINAPI StartDoc(HDC dc, const DOCINFO* info);
WINAPI_EXPORT int WINAPI StartPage(HDC dc);
WINAPI_EXPORT int WINAPI EndPage(HDC dc);
WINAPI_EXPORT int WINAPI EndDoc(HDC dc);
WINAPI_EXPORT int WINAPI AbortDoc(HDC dc);

#endif
