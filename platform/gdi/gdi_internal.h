// What GDI offers USER and the front ends beyond the public functions: window DCs with an origin and a
// visible region, the screen surface, the rectangle-list arithmetic visible regions are made with, saving
// pixels as PNG, and the system font's metrics.
//
// USER computes visible regions; GDI only clips to them. Coordinates here are screen pixels. A window DC is
// deleted with DeleteDC like any other.
#ifndef ORVA_GDI_GDI_INTERNAL_H
#define ORVA_GDI_GDI_INTERNAL_H

#include <windows.h>

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "region.h"
#include "surface.h"

namespace orva::gdi {

// A DC on the screen whose logical (0, 0) is at (originX, originY) and which draws only inside `visible`
// (screen rectangles; overlapping ones are fine). It starts in the default state: black pen, white brush,
// the system font, MM_TEXT, no clip region.
HDC createWindowDc(int originX, int originY, const std::vector<IRect>& visible);
// Moves a window DC and replaces its visible region (after the window moved or was uncovered).
bool setWindowDcArea(HDC dc, int originX, int originY, const std::vector<IRect>& visible);
// Puts a DC back into the default state (what GetDC hands out), forgetting saved states; the selected
// bitmap of a memory DC stays.
bool resetDcAttributes(HDC dc);

// The screen's pixels (palette indexes) for the viewer and screenshots; null without a session.
const Surface* screenSurface();
// Saves the screen, or a part of it, as PNG.
bool saveScreenPng(const std::filesystem::path& file, std::string& error);
bool saveScreenPng(const IRect& area, const std::filesystem::path& file, std::string& error);
// Saves a bitmap as PNG.
bool saveBitmapPng(HBITMAP bitmap, const std::filesystem::path& file, std::string& error);

// Height (tmHeight + tmExternalLeading) and average character width of the system font on the screen.
struct SystemFontMetrics {
    int height = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
};
SystemFontMetrics systemFontMetrics();

// An icon or cursor's size and hot spot, for USER's cursor handling; false for a bad handle.
struct IconInfo {
    int width = 0, height = 0, hotX = 0, hotY = 0;
    bool cursor = false;
};
bool iconInfo(HICON icon, IconInfo& out);

// An icon image as resources and icon files hold it (a DIB header, colours, the XOR image and the AND mask,
// rows bottom first) made into an icon in the screen's format, its colours mapped to the nearest colour of
// the screen's palette. 0 when the image is damaged: every byte read is checked against the image's size
// first.
HICON iconFromDib(HINSTANCE instance, std::span<const BYTE> image);

// A device bitmap made from a DIB as bitmap resources hold it (its header, colour table and rows, no file
// header): monochrome when the DIB has one bit per pixel or `monochrome` is set, else the screen's format.
// `rows` > 0 takes only the first rows stored (the XOR image of a cursor's DIB). 0 when the DIB is damaged
// or shorter than its header says: nothing past its bytes is read.
HBITMAP bitmapFromPackedDib(std::span<const BYTE> dib, int rows = 0, bool monochrome = false);

// ---- The printer driver as tests see it ----------------------------------------------------------------

// The text journal the driver keeps beside its pixels: every text call of a document, per page, with its
// logical position, the face and cell height of the font, and the string.
struct PrintedText {
    int x = 0, y = 0;
    std::string face;
    int height = 0;
    std::string text;
};
struct PrintedDocument {
    std::string title, device, port;
    std::vector<std::vector<PrintedText>> pages;  // ended pages, then the page in progress when it has text
    bool ended = false;                           // ENDDOC succeeded
    bool aborted = false;                         // dropped by ABORTDOC, a fault or the abort procedure
    std::filesystem::path pdf;                    // the PDF written at ENDDOC, empty for none
};
// The documents of the session, in the order they were started.
std::vector<PrintedDocument> printedDocuments();
// Called with each text call on a printer page as it is journalled (a test's user pressing Cancel).
void onPrinterText(std::function<void(const PrintedText&)> watcher);

// Fault injection: STARTDOC and ENDDOC fail with their code, the NEWFRAME of page `page` (1-based) with
// `pageCode`, for every job of the session until cleared with zeros. Codes are the SP_ errors.
struct PrinterFaults {
    int startDoc = 0;
    int page = 0;
    int pageCode = 0;
    int endDoc = 0;
};
void injectPrinterFaults(const PrinterFaults& faults);
void injectPrinterFault(int page, int code);  // the page fault alone

// The driver's setup entry DEVICEMODE(owner, module, device, port) records its calls.
struct DeviceModeCall {
    HWND owner;
    std::string device, port;
};
std::vector<DeviceModeCall> deviceModeCalls();

}  // namespace orva::gdi

#endif
