// What the system information dialogs share: the request check, the help call, the library's strings
// and the settings they read.
#ifndef ORVA_UTILITY_SYSINFO_SYSINFO_INTERNAL_H
#define ORVA_UTILITY_SYSINFO_SYSINFO_INTERNAL_H

#include <orva2.h>
#include <orvaomem.h>

#include <string>

namespace orva::sysinfo {

// Settings table entries read here.
inline constexpr int kSettingTsrFunction = 59;  // [ORVA] TSR Function: the resident component's id
inline constexpr int kSettingOmniBook = 80;     // [ORVA] OmniBook: accept a shell that cannot be found

// A request record as the dialogs take it: usable, of the record's own size, with a zero reserved word.
// An owner or help window that is not a window is set to 0 in place.
template <typename Request>
bool acceptRequest(Request* request) {
    if (!OMEMISUSABLEPOINTER(request) || request->size != sizeof(Request) || request->reserved != 0)
        return false;
    if (request->owner && !IsWindow(request->owner)) request->owner = 0;
    if (request->helpWindow && !IsWindow(request->helpWindow)) request->helpWindow = 0;
    return true;
}

// Sends the request's help message to its help window, when it has both.
void sendHelp(HWND dialog, HWND helpWindow, WORD helpMessage, WORD helpContext, LPCVOID request);

// ---- Printing -------------------------------------------------------------------------------------------

// The job's flags and its "Printing" box: one print job at a time in a session.
struct PrintJobState {
    bool abort = false;   // the job is to stop
    bool cancel = false;  // the user pressed Cancel
    HWND box = 0;
};
PrintJobState& printJobState();

// The printer last chosen in the setup dialog, empty until first filled.
struct PrinterChoice {
    std::string device, driver, port;
};
PrinterChoice& printerChoice();

// Prints the files in list order, titled by the parallel list when given, else by their names; 1 when
// the job ran to its end, 0 when it could not start, was cancelled or aborted.
BOOL printTextFiles(HWND owner, HORVASTRINGLIST files, HORVASTRINGLIST titles, int tabWidth, BOOL wordWrap);

// Builds the output lines of a text file from its bytes: tabs expanded, form feeds as page breaks, lines
// cut at the limit (after the last space of the line's second half with word wrap, else the rest of the
// text line skipped). A full line is held until the next byte shows whether the text line ends there, so
// a text line of exactly the limit is printed whole.
class LineBuilder {
  public:
    struct Output {
        virtual bool line(const std::string& text) = 0;  // false stops the file
        virtual bool pageBreak() = 0;                    // false stops the file
        virtual ~Output() = default;
    };
    LineBuilder(Output& output, int limit, int tabWidth, bool wordWrap);
    // False once the output stopped the file.
    bool add(const char* bytes, size_t count);
    // The pending line at the end of the file.
    bool finish();

  private:
    bool addByte(char c);
    bool endLine();
    bool breakFullLine();
    void append(char c) { line_ += c; }
    bool full() const { return int(line_.size()) >= limit_; }

    Output& output_;
    int limit_;
    int tabWidth_;
    bool wordWrap_;
    std::string line_;
    bool afterCarriageReturn_ = false;
    bool skipping_ = false;  // the rest of an overlong text line, without word wrap
};

// A string of the library's table; empty when it is missing.
std::string libraryString(UINT id);

// The system menu's Close of a dialog posts Cancel, as the Parts' dialogs close; true when it was Close.
bool closeAsCancel(HWND dialog, WPARAM command);

// The dialog's look shared by every dialog of the area: the 3-D controls when that library is loaded.
void giveThreeDLook(HWND dialog);

}  // namespace orva::sysinfo

#endif
