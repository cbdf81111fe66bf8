#include "print.h"

#include <windows.h>

#include <vector>

#include <win16pp/gdi.h>

namespace orva::programs::notepad {

namespace {

// The default printer: "device,driver,port".
struct Printer {
    std::string device, driver, port;
};

bool defaultPrinter(Printer& printer) {
    char line[160] = "";
    GetProfileString("windows", "device", "", line, sizeof line);
    // One empty part to begin with, so an empty entry yields one part and fails the count below.
    std::vector<std::string> parts(1);
    for (const char* p = line; *p; ++p) {
        if (*p == ',')
            parts.emplace_back();
        else
            parts.back() += *p;
    }
    if (parts.size() < 3) return false;
    for (std::string& part : parts) {
        while (!part.empty() && part.front() == ' ')
            part.erase(part.begin());
        while (!part.empty() && part.back() == ' ')
            part.pop_back();
    }
    printer = {parts[0], parts[1], parts[2]};
    return !printer.device.empty() && !printer.driver.empty();
}

// The text's lines, without their CR LF (a lone CR or LF also ends a line).
std::vector<std::string> linesOf(const std::string& text) {
    // The list is never empty: "" gives one empty line, and "a\r\n" gives "a" and an empty line
    // after it.
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

}  // namespace

bool printText(const std::string& title, const std::string& text) {
    Printer printer;
    if (!defaultPrinter(printer)) return false;
    const win16pp::OwnedDC dc(
        CreateDC(printer.driver.c_str(), printer.device.c_str(), printer.port.c_str(), nullptr));
    if (!dc.get()) return false;
    TEXTMETRIC tm{};
    GetTextMetrics(dc.get(), &tm);
    const int lineHeight = tm.tmHeight + tm.tmExternalLeading;
    // Half an inch of margin all round.
    const int margin = GetDeviceCaps(dc.get(), LOGPIXELSY) / 2;
    const int bottom = GetDeviceCaps(dc.get(), VERTRES) - margin;
    if (lineHeight <= 0 || bottom - margin < lineHeight) return false;
    if (Escape(dc.get(), STARTDOC, int(title.size()), title.c_str(), nullptr) <= 0) return false;
    // A failed page has the job dropped, so that no partial document is left in the spooler.
    const auto fail = [&dc] {
        Escape(dc.get(), ABORTDOC, 0, nullptr, nullptr);
        return false;
    };
    int y = margin;
    for (const std::string& line : linesOf(text)) {
        if (y + lineHeight > bottom) {
            if (Escape(dc.get(), NEWFRAME, 0, nullptr, nullptr) <= 0) return fail();
            y = margin;
        }
        if (!line.empty())
            TabbedTextOut(dc.get(), margin, y, line.c_str(), int(line.size()), 0, nullptr, margin);
        y += lineHeight;
    }
    if (Escape(dc.get(), NEWFRAME, 0, nullptr, nullptr) <= 0) return fail();
    return Escape(dc.get(), ENDDOC, 0, nullptr, nullptr) > 0;
}

}  // namespace orva::programs::notepad
