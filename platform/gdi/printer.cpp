// The built-in printer driver and the printing escapes.
#include "printer.h"

#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "../kernel/session.h"

namespace orva::gdi {

namespace {

// A pixel value, not a colour: the highest index of the printer's 4-bit format.
constexpr uint8_t kPaperWhite = 15;

// Per-session printer state: injected faults, the next document number and the text journal.
struct PrinterState {
    // Faults stay set once injected, so a page fault strikes again in the next document until it
    // is replaced.
    PrinterFaults faults;
    int nextDocument = 1;
    // Jobs refer to their entry by index, because adding a document may move the entries in
    // memory.
    std::vector<PrintedDocument> documents;
    std::function<void(const PrintedText&)> watcher;
};

// Null when no session is open; the callers test for that and then do nothing or report an error.
PrinterState* printerState() {
    kernel::Session* s = kernel::Session::current();
    return s ? &s->state<PrinterState>() : nullptr;
}

// A title made safe as part of a file name: letters, digits, '-' and '_' kept, others '_', 32 at most.
std::string fileSafe(const std::string& title) {
    std::string out;
    for (char c : title) {
        if (out.size() >= 32) break;
        // The cast matters: isalnum is undefined for negative char values. "My Doc.txt" becomes
        // "My_Doc_txt".
        out += (std::isalnum(uint8_t(c)) || c == '-' || c == '_') ? c : '_';
    }
    return out.empty() ? "document" : out;
}

}  // namespace

Device printerDevice() {
    Device d;
    d.technology = DT_RASPRINTER;
    d.dpiX = d.dpiY = 150;
    d.width = 1275;  // 8.5 x 11 inches
    d.height = 1650;
    // With a session open, the machine's settings replace the defaults. Width and height are taken
    // in pixels as configured and are not recomputed from the resolution.
    if (kernel::Session* s = kernel::Session::current()) {
        const kernel::PrinterConfig& printer = s->machine().printer;
        d.dpiX = d.dpiY = printer.dpi;
        d.width = printer.width;
        d.height = printer.height;
    }
    d.format = {4, 1};
    return d;
}

PrinterFont printerFont() {
    kernel::Session* s = kernel::Session::current();
    if (!s) return {};
    return {s->machine().printer.fontFace, s->machine().printer.fontPoints};
}

// Returns a copy, so the caller's list stays as it was while later jobs add to the journal.
std::vector<PrintedDocument> printedDocuments() {
    PrinterState* state = printerState();
    return state ? state->documents : std::vector<PrintedDocument>{};
}

// Replaces an earlier watcher; an empty function switches watching off. Without a session the call
// has no effect.
void onPrinterText(std::function<void(const PrintedText&)> watcher) {
    if (PrinterState* state = printerState()) state->watcher = std::move(watcher);
}

void injectPrinterFaults(const PrinterFaults& faults) {
    if (PrinterState* state = printerState()) state->faults = faults;
}

// Compares without regard to case, so "orvaprn.drv" matches as well as the bare name. A null name
// matches nothing.
bool isPrinterDriver(const char* driver) {
    if (!driver) return false;
    std::string name;
    for (const char* p = driver; *p; ++p)
        name += char(std::toupper(uint8_t(*p)));
    return name == kPrinterDriverName || name == std::string(kPrinterDriverName) + ".DRV";
}

// Changes the page fault alone; faults set for the start or end of a document stay in force.
void injectPrinterFault(int page, int code) {
    if (PrinterState* s = printerState()) {
        s->faults.page = page;
        s->faults.pageCode = code;
    }
}

// The page surface is made once and reused for the job's life: newFrame copies its pixels out and
// clears it for the next page.
PrintJob::PrintJob(std::string device, std::string port)
    : device_(std::move(device)), port_(std::move(port)) {
    const Device d = printerDevice();
    page_ = std::make_shared<Surface>(d.width, d.height, d.format);
    clearPage();
}

// Looks the entry up afresh on each call. The pointer holds good only until another document is
// added, so it must not be stored. It does not depend on inDocument_, which lets endDoc and
// abortDoc record the outcome after they clear that flag.
PrintedDocument* PrintJob::journal() {
    PrinterState* state = printerState();
    if (!state || journalIndex_ < 0 || size_t(journalIndex_) >= state->documents.size()) return nullptr;
    return &state->documents[size_t(journalIndex_)];
}

void PrintJob::journalText(PrintedText text) {
    PrintedDocument* document = inDocument_ ? journal() : nullptr;
    if (!document) return;
    // The count of finished pages is the index of the current one: after two finished pages the
    // text goes to pages[2], and pages in between without text get empty lists.
    if (document->pages.size() <= pages_.size()) document->pages.resize(pages_.size() + 1);
    document->pages[pages_.size()].push_back(text);
    // The watcher may act on the job (a Cancel); it gets its own copy of the call.
    if (PrinterState* state = printerState(); state && state->watcher) {
        // Calling a copy keeps the function alive even if the watcher installs another one while
        // it runs. The text is already in the journal by then.
        auto watcher = state->watcher;
        watcher(text);
    }
}

void PrintJob::clearPage() {
    page_->fill(kPaperWhite);
}

// False means the application asked to cancel, by returning 0. A job without a procedure carries
// on.
bool PrintJob::callAbortProc(HDC dc) {
    return !abortProc_ || abortProc_(dc, 0);
}

// Opens a document: picks its file name, resets the page lists and adds a journal entry. Returns
// the document number, or a negative code when a document is already open, no session exists, a
// fault is injected or the spool folder cannot be made.
int PrintJob::startDoc(HDC, const std::string& title) {
    kernel::Session* session = kernel::Session::current();
    PrinterState* state = printerState();
    if (inDocument_ || !session || !state) return SP_ERROR;
    if (state->faults.startDoc < 0) return state->faults.startDoc;
    std::error_code ec;
    const std::filesystem::path spool = session->prefix() / "spool";
    std::filesystem::create_directories(spool, ec);
    if (ec) return SP_OUTOFDISK;
    // Documents are numbered in turn; a number whose PDF exists already is skipped.
    const std::string safe = fileSafe(title);
    char number[16];
    do {
        std::snprintf(number, sizeof number, "%04d", state->nextDocument++);
        // spool_ is a path stem rather than a folder: document 7 titled "Report" gives
        // 0007-Report, to which newFrame adds "-p1.png" and endDoc ".pdf".
        spool_ = spool / (std::string(number) + "-" + safe);
    } while (std::filesystem::exists(spool_.string() + ".pdf"));
    title_ = title;
    pages_.clear();
    documentPages_.clear();
    // Drops whatever was drawn before the document began, so page 1 starts white.
    clearPage();
    inDocument_ = true;
    // The index has to be taken before the push, when the size equals the position of the new
    // entry.
    journalIndex_ = int(state->documents.size());
    state->documents.push_back({title, device_, port_, {}, false, false, {}});
    // The counter has already moved on, so one less is the number in the file name.
    return state->nextDocument - 1;
}

// Finishes the current page: asks the abort procedure, writes the PNG, keeps a copy of the pixels
// for the PDF and clears the surface. A failure at any of these steps drops the whole document,
// not just the page.
int PrintJob::newFrame(HDC dc) {
    if (!inDocument_) return SP_ERROR;
    if (!callAbortProc(dc)) {
        abortDoc();
        return SP_APPABORT;
    }
    // Page numbers count from 1, both in file names and in the injected fault.
    const int pageNumber = int(pages_.size()) + 1;
    if (PrinterState* state = printerState();
        state && state->faults.page == pageNumber && state->faults.pageCode < 0) {
        const int code = state->faults.pageCode;
        abortDoc();
        return code;
    }
    const std::filesystem::path file = spool_.string() + "-p" + std::to_string(pageNumber) + ".png";
    std::string error;
    if (!savePng(*page_, file, error)) {
        abortDoc();
        return SP_OUTOFDISK;
    }
    pages_.push_back(file);
    // A page without text calls still gets an empty entry, so journal pages and printed pages keep
    // the same numbering.
    if (PrintedDocument* document = journal(); document && document->pages.size() < pages_.size())
        document->pages.resize(pages_.size());
    // A deep copy is needed, since page_ is wiped on the next line and drawn on again.
    documentPages_.push_back(std::make_shared<const Surface>(*page_));
    clearPage();
    return 1;
}

// Closes the document and writes its PDF from the pages that newFrame finished; drawing after the
// last newFrame is not included.
int PrintJob::endDoc(HDC dc) {
    if (!inDocument_) return SP_ERROR;
    if (!callAbortProc(dc)) {
        abortDoc();
        return SP_APPABORT;
    }
    if (PrinterState* state = printerState(); state && state->faults.endDoc < 0) {
        const int code = state->faults.endDoc;
        abortDoc();
        return code;
    }
    // From here on abortDoc refuses, so the PNG files stay in the spool folder whether or not the
    // PDF can be written.
    inDocument_ = false;
    PrintedDocument* document = journal();
    // A document without finished pages ends successfully but leaves no PDF, and its journal entry
    // has no path.
    if (documentPages_.empty()) {
        if (document) document->ended = true;
        return 1;
    }
    const Device d = printerDevice();
    std::string error;
    const std::filesystem::path pdf = spool_.string() + ".pdf";
    const bool written =
        writePdf(pdf, documentPages_, d.width * 72.0 / d.dpiX, d.height * 72.0 / d.dpiY, error);
    documentPages_.clear();
    if (document) {
        document->ended = written;
        document->aborted = !written;
        if (written) document->pdf = pdf;
    }
    return written ? 1 : SP_OUTOFDISK;
}

// Deletes the finished pages and marks the entry aborted. The document number is not given back,
// so the next document gets a higher one.
int PrintJob::abortDoc() {
    if (!inDocument_) return SP_ERROR;
    // A dropped job leaves nothing in the spool folder.
    std::error_code ec;
    for (const auto& page : pages_)
        std::filesystem::remove(page, ec);
    pages_.clear();
    documentPages_.clear();
    inDocument_ = false;
    if (PrintedDocument* document = journal()) document->aborted = true;
    clearPage();
    return 1;
}

// ---- PDF ----

namespace {

bool compress(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    // compressBound gives the largest size the output can need; compress2 then sets size to the
    // real length, to which the buffer is cut.
    uLongf size = compressBound(uLong(in.size()));
    out.resize(size);
    if (compress2(out.data(), &size, in.data(), uLong(in.size()), Z_BEST_SPEED) != Z_OK) return false;
    out.resize(size);
    return true;
}

}  // namespace

// Builds the whole document in memory and writes it in one go. The cross-reference table needs the
// byte offset of every object, so each object must be opened with begin just before its text is
// added.
bool writePdf(const std::filesystem::path& file, const std::vector<std::shared_ptr<const Surface>>& pages,
              double widthPoints, double heightPoints, std::string& error) {
    if (pages.empty()) {
        error = "a PDF needs at least one page";
        return false;
    }
    std::ostringstream pdf;
    std::vector<size_t> offsets;  // of objects 1..n
    auto begin = [&](size_t number) {
        if (offsets.size() < number) offsets.resize(number);
        // The stream position is the offset in the final file, because the stream starts empty and
        // is written out unchanged.
        offsets[number - 1] = size_t(pdf.tellp());
        pdf << number << " 0 obj\n";
    };
    pdf << "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    // Objects: 1 catalog, 2 page tree, then for page i: 3+3i page, 4+3i contents, 5+3i image.
    begin(1);
    pdf << "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    begin(2);
    pdf << "<< /Type /Pages /Count " << pages.size() << " /Kids [";
    for (size_t i = 0; i < pages.size(); ++i)
        pdf << ' ' << 3 + 3 * i << " 0 R";
    pdf << " ] >>\nendobj\n";
    char size[64];
    std::snprintf(size, sizeof size, "%.2f %.2f", widthPoints, heightPoints);
    for (size_t i = 0; i < pages.size(); ++i) {
        const Surface& page = *pages[i];
        // Three objects per page: page 0 uses 3 to 5 and page 1 uses 6 to 8.
        const size_t pageObject = 3 + 3 * i;
        begin(pageObject);
        pdf << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " << size << "] /Resources << /XObject << /Im"
            << i << ' ' << pageObject + 2 << " 0 R >> >> /Contents " << pageObject + 1 << " 0 R >>\nendobj\n";
        // The image fills the page: scale the unit square to the page size.
        char contents[96];
        std::snprintf(contents, sizeof contents, "q %.2f 0 0 %.2f 0 0 cm /Im%zu Do Q\n", widthPoints,
                      heightPoints, i);
        begin(pageObject + 1);
        pdf << "<< /Length " << std::strlen(contents) << " >>\nstream\n" << contents << "endstream\nendobj\n";
        std::vector<uint8_t> rgb(size_t(page.width()) * size_t(page.height()) * 3);
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                // Palette values become RGB here, so the PDF needs no colour table.
                const Rgb c = page.rgbAt(x, y);
                uint8_t* p = rgb.data() + (size_t(y) * size_t(page.width()) + size_t(x)) * 3;
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
            }
        std::vector<uint8_t> packed;
        if (!compress(rgb, packed)) {
            error = "page compression failed";
            return false;
        }
        begin(pageObject + 2);
        pdf << "<< /Type /XObject /Subtype /Image /Width " << page.width() << " /Height " << page.height()
            << " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length " << packed.size()
            << " >>\nstream\n";
        // Written with an explicit length, since compressed data may contain zero bytes.
        pdf.write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));
        pdf << "\nendstream\nendobj\n";
    }
    const size_t xref = size_t(pdf.tellp());
    // The count includes the reserved free entry 0, hence the one added here and in the trailer's
    // Size.
    pdf << "xref\n0 " << offsets.size() + 1 << "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[24];
        // Readers find entries by position, so each must be exactly 20 bytes: ten digits, the
        // generation, the letter, and the space and newline at the end.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf << entry;
    }
    pdf << "trailer\n<< /Size " << offsets.size() + 1 << " /Root 1 0 R >>\nstartxref\n"
        << xref << "\n%%EOF\n";
    // Binary mode prevents newline translation, which would shift the offsets recorded above.
    std::ofstream out(file, std::ios::binary);
    const std::string bytes = pdf.str();
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing before the test lets errors from the final flush show up in the stream state.
    out.close();
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace orva::gdi

// ---- Escapes ----

using namespace orva::gdi;

// Dispatches the printing escapes to the DC's job. A DC without a job gets 0, as does an unknown
// escape; failures of a job come back as negative codes.
WINAPI_EXPORT int WINAPI Escape(HDC hdc, int escape, int count, LPCSTR inData, void* outData) {
    GdiState* gdi = gdiState();
    Dc* dc = gdi ? gdi->dc(hdc) : nullptr;
    if (!dc) return 0;
    PrintJob* job = dc->job.get();
    switch (escape) {
        case QUERYESCSUPPORT: {
            if (!inData || count < 2) return 0;
            int16_t asked = 0;
            // Copied bytewise, because the caller's buffer need not be aligned for a 16-bit value.
            std::memcpy(&asked, inData, 2);
            const bool printing = asked == NEWFRAME || asked == ABORTDOC || asked == SETABORTPROC ||
                                  asked == STARTDOC || asked == ENDDOC || asked == GETPHYSPAGESIZE ||
                                  asked == GETPRINTINGOFFSET || asked == NEXTBAND;
            // The query itself is supported on any valid DC, the printing escapes only where there
            // is a job.
            return asked == QUERYESCSUPPORT || (job && printing) ? 1 : 0;
        }
        case SETABORTPROC:
            if (!job) return 0;
            // For this escape the input pointer is the procedure itself, not a buffer.
            job->setAbortProc(reinterpret_cast<ABORTPROC>(const_cast<char*>(inData)));
            return 1;
        case STARTDOC:
            if (!job) return 0;
            // The title ends at count bytes or at the first zero byte, so it need not be
            // terminated. Missing input gives an empty title.
            return job->startDoc(
                hdc, inData && count > 0 ? std::string(inData, strnlen(inData, size_t(count))) : "");
        case NEWFRAME:
            return job ? job->newFrame(hdc) : 0;
        case NEXTBAND: {
            // One band: the whole page, then an empty band that ends the page.
            if (!job || !outData) return job ? SP_ERROR : 0;
            RECT band{};
            // Two calls make a page: the first returns the full page rectangle, the second
            // finishes the page and returns an empty one.
            if (!dc->bandDone) {
                band = RECT{0, 0, int16_t(dc->device.width), int16_t(dc->device.height)};
                dc->bandDone = true;
            } else {
                // Reset before newFrame, so the next call starts with a full band even if this
                // page fails. On failure outData is left untouched.
                dc->bandDone = false;
                const int result = job->newFrame(hdc);
                if (result < 0) return result;
            }
            std::memcpy(outData, &band, sizeof band);
            return 1;
        }
        case ENDDOC:
            return job ? job->endDoc(hdc) : 0;
        case ABORTDOC:
            return job ? job->abortDoc() : 0;
        case GETPHYSPAGESIZE:
        case GETPRINTINGOFFSET: {
            if (!job || !outData) return 0;
            // Paper and drawable area coincide: the size is the device's own and the offset is 0,
            // 0.
            const POINT p = escape == GETPHYSPAGESIZE
                                ? POINT{int16_t(dc->device.width), int16_t(dc->device.height)}
                                : POINT{0, 0};
            std::memcpy(outData, &p, sizeof p);
            return 1;
        }
        default:
            return 0;
    }
}

WINAPI_EXPORT int WINAPI SetAbortProc(HDC hdc, ABORTPROC proc) {
    GdiState* gdi = gdiState();
    Dc* dc = gdi ? gdi->dc(hdc) : nullptr;
    if (!dc || !dc->job) return SP_ERROR;
    dc->job->setAbortProc(proc);
    return 1;
}

namespace {

// Null without a session, for a handle that is no DC, and for a DC without a job; the callers turn
// this into SP_ERROR, where Escape returns 0.
PrintJob* jobOf(HDC hdc) {
    GdiState* gdi = gdiState();
    Dc* dc = gdi ? gdi->dc(hdc) : nullptr;
    return dc ? dc->job.get() : nullptr;
}

}  // namespace

WINAPI_EXPORT int WINAPI StartDoc(HDC hdc, const DOCINFO* info) {
    PrintJob* job = jobOf(hdc);
    // A structure smaller than DOCINFO is refused; a larger one is accepted.
    if (!job || !info || info->cbSize < int16_t(sizeof(DOCINFO))) return SP_ERROR;
    return job->startDoc(hdc, info->lpszDocName ? info->lpszDocName : "");
}

// Only checks that a document is open. The page is already blank, because startDoc and newFrame
// both clear it.
WINAPI_EXPORT int WINAPI StartPage(HDC hdc) {
    PrintJob* job = jobOf(hdc);
    return job && job->inDocument() ? 1 : SP_ERROR;
}

WINAPI_EXPORT int WINAPI EndPage(HDC hdc) {
    PrintJob* job = jobOf(hdc);
    return job ? job->newFrame(hdc) : SP_ERROR;
}

WINAPI_EXPORT int WINAPI EndDoc(HDC hdc) {
    PrintJob* job = jobOf(hdc);
    return job ? job->endDoc(hdc) : SP_ERROR;
}

WINAPI_EXPORT int WINAPI AbortDoc(HDC hdc) {
    PrintJob* job = jobOf(hdc);
    return job ? job->abortDoc() : SP_ERROR;
}
