// The built-in printer driver: a page surface at the printer's resolution, the job state that Escape drives,
// and the spool output (one PNG per page and one PDF per document).
#ifndef ORVA_GDI_PRINTER_H
#define ORVA_GDI_PRINTER_H

#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gdi_internal.h"
#include "gdi_state.h"

namespace orva::gdi {

// The printer driver's name (CreateDC's driver argument, with or without ".DRV") and its device.
inline constexpr const char* kPrinterDriverName = "ORVAPRN";

// The device a printer DC draws on, as machine.ini's [printer] describes it: by default a letter page at
// 150 dots per inch in the 16 VGA colours.
Device printerDevice();
// The face and point size the driver prints its default font in; an empty face keeps the system font.
struct PrinterFont {
    std::string face;
    int points = 0;
};
PrinterFont printerFont();
bool isPrinterDriver(const char* driver);

class PrintJob {
  public:
    PrintJob(std::string device, std::string port);

    // Escape codes; results follow the platform's conventions (> 0 success, SP_ codes on failure).
    int startDoc(HDC dc, const std::string& title);
    int newFrame(HDC dc);
    int endDoc(HDC dc);
    int abortDoc();
    void setAbortProc(ABORTPROC proc) { abortProc_ = proc; }
    bool inDocument() const { return inDocument_; }
    // Journals a text call on the current page.
    void journalText(PrintedText text);
    const std::shared_ptr<Surface>& page() const { return page_; }

  private:
    bool callAbortProc(HDC dc);
    void clearPage();
    PrintedDocument* journal();

    std::string device_, port_;
    ABORTPROC abortProc_ = nullptr;
    bool inDocument_ = false;
    std::string title_;
    std::filesystem::path spool_;                                // the document's folder
    std::vector<std::filesystem::path> pages_;                   // PNG files written for this document
    std::vector<std::shared_ptr<const Surface>> documentPages_;  // their pixels, for the PDF
    std::shared_ptr<Surface> page_;
    int journalIndex_ = -1;  // this document's entry in the session's journal
};

// The driver's module in the session, held by each printer DC: null when the module file is not on the
// drive (the DC still works; LoadLibrary of the driver then fails as it would on the platform).
HMODULE loadPrinterDriver();
void freePrinterDriver(HMODULE module);

// Writes a PDF of one page per PNG-equivalent surface: the pages as RGB images scaled to `widthPoints` x
// `heightPoints`. Returns false with `error` set on failure.
bool writePdf(const std::filesystem::path& file, const std::vector<std::shared_ptr<const Surface>>& pages,
              double widthPoints, double heightPoints, std::string& error);

}  // namespace orva::gdi

#endif
