// Print of the system status dialog: the dialog's texts and the general facts laid out with tabs in a
// temporary file, which is then printed as text and deleted.
#include <string>

#include "system_status.h"

namespace orva::sysinfo::status {

namespace {

constexpr UINT kCaptionText = 1119, kTitleText = 1120, kDiskFullText = 1121;
constexpr int kTabWidth = 8;
constexpr int kControlText = 256;  // what is read of a control, with the NUL

// The report's heading, then each control's text followed by its separator, in this order.
struct ReportPiece {
    int control;  // 0: the separator alone
    const char* after;
};
constexpr ReportPiece kReport[] = {
    {0, "\t\t\t\tORVA System Status\r\n\r\n\r\n"},
    {kMemoryGroup, "\r\n\t"},
    {kFreeMemoryLabel, "\t\t"},
    {kFreeMemory, "\r\n\t"},
    {kUserLabel, "\t\t"},
    {kUserPercent, "\r\n\t"},
    {kGdiLabel, "\t"},
    {kGdiPercent, "\r\n\r\n\r\n"},
    {kDriveGroup, "\r\n\t"},
    {kDriveName, " "},
    {kVolumeLabel, "\r\n\t"},
    {kDriveType, "\r\n\r\n\t"},
    {kTotalLabel, "\r\n\t"},
    {kTotalSpace, "\r\n\r\n\t"},
    {kFreeLabel, "\r\n\t"},
    {kFreeSpace, "\r\n\t("},
    {kFreePercent, ")\r\n\r\n\r\n"},
    {kGeneralLabel, "\r\n\t"},
};

// The report file opened for writing; closed when it goes. A short write makes every later one fail.
class ReportFile {
  public:
    explicit ReportFile(const char* path) {
        OFSTRUCT opened{};
        file_ = OpenFile(path, &opened, OF_CREATE | OF_WRITE);
    }
    ~ReportFile() {
        if (isOpen()) _lclose(file_);
    }
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    bool isOpen() const { return file_ != HFILE_ERROR; }
    bool complete() const { return complete_; }
    bool write(const std::string& text) {
        if (complete_ && !text.empty())
            complete_ = _lwrite(file_, text.data(), UINT(text.size())) == UINT(text.size());
        return complete_;
    }

  private:
    HFILE file_ = HFILE_ERROR;
    bool complete_ = true;
};

std::string controlText(HWND dialog, int id) {
    char text[kControlText] = "";
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

std::string generalLine(HWND dialog, int index) {
    const LRESULT length = SendDlgItemMessage(dialog, kGeneralList, LB_GETTEXTLEN, WPARAM(index), 0);
    if (length == LB_ERR) return "";
    std::string line(size_t(length) + 1, '\0');
    SendDlgItemMessage(dialog, kGeneralList, LB_GETTEXT, WPARAM(index),
                       reinterpret_cast<LPARAM>(line.data()));
    line.resize(size_t(length));
    return line;
}

// False at the first short write.
bool writeReport(HWND dialog, ReportFile& report) {
    for (const ReportPiece& piece : kReport) {
        const std::string text = piece.control ? controlText(dialog, piece.control) : std::string();
        if (!report.write(text + piece.after)) return false;
    }
    const LRESULT lines = SendDlgItemMessage(dialog, kGeneralList, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < int(lines); ++i)
        if (!report.write(generalLine(dialog, i) + "\r\n\t")) return false;
    return true;
}

}  // namespace

void printReport(HWND dialog) {
    WAITCURSOR(TRUE);
    char path[144] = "";
    if (!GetTempFileName(0, "TSK", 0, path)) {
        WAITCURSOR(FALSE);
        return;
    }
    bool written = false;
    {
        ReportFile report(path);
        if (report.isOpen()) {
            written = writeReport(dialog, report);
            if (!written) {
                const std::string text = libraryString(kDiskFullText), caption = libraryString(kCaptionText);
                _ORVAMESSAGEBOX(dialog, "%s", caption.c_str(), MB_ICONEXCLAMATION | MB_OK, text.c_str());
            }
        }
    }
    WAITCURSOR(FALSE);
    if (written) PRINTTEXTFILE(dialog, path, libraryString(kTitleText).c_str(), kTabWidth, TRUE);
    OFSTRUCT deleted{};
    OpenFile(path, &deleted, OF_DELETE);
}

}  // namespace orva::sysinfo::status
