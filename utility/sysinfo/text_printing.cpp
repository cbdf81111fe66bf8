// The text printing engine behind PRINTTEXTFILE: the default printer's device context, the "Printing"
// box and the abort procedure, and each file read buffer by buffer into output lines. Printing runs in the
// caller's task; the owner is disabled meanwhile so that no second job starts from it.
#include <orvamodule.h>

#include <memory>

#include "../frame/library_module.h"
#include "sysinfo_internal.h"

namespace orva::sysinfo {

namespace {

constexpr int kTitleText = 2301;
constexpr UINT kReadErrorText = 1050, kOutOfMemoryText = 1051, kCannotOpenText = 1070, kNoPrinterText = 1071,
               kInvalidPrinterText = 1072;
constexpr int kMaxLineLength = 256;
constexpr DWORD kLargestBuffer = 32760, kSmallestBuffer = 2048;

// Beeps and shows a library message with the caption.
int tell(HWND owner, UINT textId, const std::string& caption, UINT type = MB_OK | MB_ICONEXCLAMATION) {
    MessageBeep(0);
    const std::string text = libraryString(textId);
    return _ORVAMESSAGEBOX(owner, "%s", caption.empty() ? nullptr : caption.c_str(), type, text.c_str());
}

// The printer device context of [windows] device ("device,driver,port"), deleted with the object.
class PrinterDc {
  public:
    explicit PrinterDc(HWND owner) {
        char entry[80] = "";
        GetProfileString("windows", "device", "", entry, sizeof entry);
        const std::string text = entry;
        if (text.empty()) {
            tell(owner, kNoPrinterText, "");
            return;
        }
        const size_t first = text.find(',');
        const size_t second = first == std::string::npos ? std::string::npos : text.find(',', first + 1);
        const std::string device = text.substr(0, first);
        const std::string driver =
            first == std::string::npos ? "" : text.substr(first + 1, second - first - 1);
        const std::string port = second == std::string::npos ? "" : text.substr(second + 1);
        dc_ = CreateDC(driver.c_str(), device.c_str(), port.c_str(), nullptr);
        if (!dc_) tell(owner, kInvalidPrinterText, driver);
    }
    ~PrinterDc() {
        if (dc_) DeleteDC(dc_);
    }
    PrinterDc(const PrinterDc&) = delete;
    PrinterDc& operator=(const PrinterDc&) = delete;
    HDC get() const { return dc_; }

  private:
    HDC dc_ = 0;
};

// The modeless "Printing" box with the owner disabled, for the life of the object.
class PrintingBox {
  public:
    PrintingBox(HWND owner, const char* title) : owner_(owner) {
        printJobState().box = CreateDialogParam(utility::libraryInstance(), "PRINTING", owner, PRINTDLGPROC,
                                                reinterpret_cast<LPARAM>(title));
        if (!printJobState().box) MessageBeep(0);
        if (owner_) EnableWindow(owner_, FALSE);
    }
    ~PrintingBox() {
        if (owner_) EnableWindow(owner_, TRUE);
        if (printJobState().box) DestroyWindow(printJobState().box);
        printJobState().box = 0;
    }
    PrintingBox(const PrintingBox&) = delete;
    PrintingBox& operator=(const PrintingBox&) = delete;

  private:
    HWND owner_;
};

// A file open for reading, others allowed to read and write, closed with the object.
class ReadFile {
  public:
    explicit ReadFile(const char* path) {
        OFSTRUCT info{};
        file_ = OpenFile(path, &info, OF_READ | OF_SHARE_DENY_NONE);
    }
    ~ReadFile() {
        if (file_ != HFILE_ERROR) _lclose(file_);
    }
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;
    bool open() const { return file_ != HFILE_ERROR; }
    HFILE get() const { return file_; }
    DWORD size() const {
        const LONG end = _llseek(file_, 0, 2);
        _llseek(file_, 0, 0);
        return end < 0 ? 0 : DWORD(end);
    }

  private:
    HFILE file_ = HFILE_ERROR;
};

struct BlockDeleter {
    void operator()(void* block) const { OMEMFREE(block); }
};
using Block = std::unique_ptr<char, BlockDeleter>;

// What the job has for every file: its device context, the page layout and where it is on the page.
class Page final : public LineBuilder::Output {
  public:
    explicit Page(HDC dc) : dc_(dc) {
        TEXTMETRIC metrics{};
        GetTextMetrics(dc, &metrics);
        lineHeight_ = metrics.tmHeight + metrics.tmExternalLeading;
        if (lineHeight_ < 1) lineHeight_ = 1;
        linesPerPage_ = GetDeviceCaps(dc, VERTRES) / lineHeight_ - 1;
        const int charWidth = metrics.tmMaxCharWidth < 1 ? 1 : metrics.tmMaxCharWidth;
        charsPerLine_ = GetDeviceCaps(dc, HORZRES) / charWidth;
        if (charsPerLine_ > kMaxLineLength) charsPerLine_ = kMaxLineLength;
        if (charsPerLine_ < 1) charsPerLine_ = 1;
    }
    int charsPerLine() const { return charsPerLine_; }
    void startDocument() { lineOnPage_ = 0; }

    bool line(const std::string& text) override {
        DIALOGYIELD(printJobState().box);
        if (stopped()) return false;
        TextOut(dc_, 0, lineOnPage_ * lineHeight_, text.c_str(), int(text.size()));
        if (++lineOnPage_ >= linesPerPage_) return pageBreak();
        return true;
    }
    bool pageBreak() override {
        lineOnPage_ = 0;
        if (Escape(dc_, NEWFRAME, 0, nullptr, nullptr) < 0) {
            printJobState().abort = true;
            return false;
        }
        return true;
    }
    // The last page of a document, when it has lines.
    bool endPage() { return lineOnPage_ == 0 || pageBreak(); }
    static bool stopped() { return printJobState().abort || printJobState().cancel; }

  private:
    HDC dc_;
    int lineHeight_ = 1;
    int linesPerPage_ = 0;
    int charsPerLine_ = 1;
    int lineOnPage_ = 0;
};

// The read buffer: up to 32760 bytes, less when memory is short, never less than 2048 unless the file
// is smaller. Null when the user gives up.
Block readBuffer(HWND box, DWORD fileSize, WORD& size) {
    DWORD cap = GlobalCompact(0);
    if (cap <= kLargestBuffer) {
        cap = GlobalCompact(DWORD(-1));
        if (cap < kSmallestBuffer) cap = kSmallestBuffer;
        if (cap > kLargestBuffer) cap = kLargestBuffer;
    } else {
        cap = kLargestBuffer;
    }
    size = WORD(fileSize + 1 < cap ? fileSize + 1 : cap);
    for (;;) {
        if (Block block{static_cast<char*>(OMEMALLOC(size, FALSE, TRUE))}) return block;
        if (tell(box, kOutOfMemoryText, "", MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY) return nullptr;
    }
}

// One file of the job; false when the job is to stop.
bool printFile(Page& page, HDC dc, const std::string& path, const std::string& title, int tabWidth,
               BOOL wordWrap) {
    const HWND box = printJobState().box;
    ReadFile file(path.c_str());
    if (!file.open()) {
        tell(box, kCannotOpenText, path);
        return true;
    }
    if (box) SetDlgItemText(box, kTitleText, title.c_str());
    if (Escape(dc, STARTDOC, int(title.size()), title.c_str(), nullptr) < 0) {
        printJobState().abort = true;
        return false;
    }
    page.startDocument();
    const DWORD size = file.size();
    WORD bufferSize = 0;
    Block buffer = readBuffer(box, size, bufferSize);
    if (!buffer) {
        printJobState().cancel = printJobState().abort = true;
        Escape(dc, ABORTDOC, 0, nullptr, nullptr);
        return false;
    }
    LineBuilder lines(page, page.charsPerLine(), tabWidth, wordWrap != 0);
    bool going = true;
    for (DWORD done = 0; going && done < size && !Page::stopped();) {
        const UINT want = UINT(size - done < bufferSize ? size - done : bufferSize);
        const UINT got = _lread(file.get(), buffer.get(), want);
        if (got == 0 || got == UINT(HFILE_ERROR)) {
            tell(box, kReadErrorText, path);
            break;
        }
        done += got;
        going = lines.add(buffer.get(), got);
    }
    if (going && !Page::stopped()) lines.finish();
    if (printJobState().abort) return false;
    if (!page.endPage()) return false;
    if (Escape(dc, ENDDOC, 0, nullptr, nullptr) < 0) printJobState().abort = true;
    printJobState().abort = printJobState().abort || printJobState().cancel;
    return !printJobState().abort;
}

std::string listEntry(HORVASTRINGLIST list, WORD index) {
    char text[260] = "";
    if (!ORVASTRINGLISTGET(list, index, text, sizeof text)) return {};
    return text;
}

}  // namespace

PrintJobState& printJobState() {
    return sessionState<PrintJobState>();
}

BOOL printTextFiles(HWND owner, HORVASTRINGLIST files, HORVASTRINGLIST titles, int tabWidth, BOOL wordWrap) {
    PrintJobState& state = printJobState();
    state.abort = state.cancel = false;
    const WORD count = ORVASTRINGLISTGETCOUNT(files);
    if (count == 0xFFFF) return FALSE;
    PrinterDc dc(owner);
    if (!dc.get()) return FALSE;
    SetBkMode(dc.get(), TRANSPARENT);
    Page page(dc.get());
    const std::string firstTitle = titles ? listEntry(titles, 0) : "";
    PrintingBox box(owner, firstTitle.c_str());
    Escape(dc.get(), SETABORTPROC, 0, reinterpret_cast<LPCSTR>(PRINTABORTPROC), nullptr);
    for (WORD i = 0; i < count && !state.abort; ++i) {
        char path[260] = "";
        if (!ORVASTRINGLISTGET(files, i, path, sizeof path)) {
            state.abort = true;
            break;
        }
        std::string title = titles ? listEntry(titles, i) : "";
        if (title.empty()) title = LOCATEFILENAME(path);
        if (!printFile(page, dc.get(), path, title, tabWidth, wordWrap)) break;
    }
    return !state.abort;
}

}  // namespace orva::sysinfo

using namespace orva::sysinfo;

WINAPI_EXPORT BOOL WINAPI PRINTDLGPROC(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            giveThreeDLook(box);
            DIALOGCENTER(box);
            SetDlgItemText(box, kTitleText, reinterpret_cast<LPCSTR>(lParam));
            return TRUE;
        case WM_COMMAND:
            printJobState().cancel = true;
            EnableWindow(GetDlgItem(box, IDCANCEL), FALSE);
            return TRUE;
        case WM_SYSCOMMAND:
            return closeAsCancel(box, wParam);
    }
    return FALSE;
}

WINAPI_EXPORT BOOL WINAPI PRINTABORTPROC(HDC, int) {
    MSG message;
    while (!printJobState().abort && PeekMessage(&message, 0, 0, 0, PM_REMOVE)) {
        const HWND box = printJobState().box;
        if (box && IsDialogMessage(box, &message)) continue;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI PRINTTEXTFILE(HWND owner, LPCSTR path, LPCSTR title, int tabWidth, BOOL wordWrap) {
    if (!OMEMISUSABLEPOINTER(path) || (title && !OMEMISUSABLEPOINTER(title))) return FALSE;
    HORVASTRINGLIST files = ORVASTRINGLISTCREATE(FALSE);
    HORVASTRINGLIST titles = title ? ORVASTRINGLISTCREATE(FALSE) : nullptr;
    BOOL printed = FALSE;
    if (files && ORVASTRINGLISTADD(files, path) && (!title || (titles && ORVASTRINGLISTADD(titles, title))))
        printed = printTextFiles(owner, files, titles, tabWidth, wordWrap);
    ORVASTRINGLISTDESTROY(files);
    if (titles) ORVASTRINGLISTDESTROY(titles);
    return printed;
}
