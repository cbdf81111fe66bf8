// The output lines of printed text: what a byte does to the line being built.
#include "sysinfo_internal.h"

namespace orva::sysinfo {

namespace {

constexpr char kFormFeed = '\f';

}  // namespace

LineBuilder::LineBuilder(Output& output, int limit, int tabWidth, bool wordWrap)
    : output_(output),
      limit_(limit < 1 ? 1 : limit),
      tabWidth_(tabWidth < 0 ? 0 : tabWidth),
      wordWrap_(wordWrap) {}

bool LineBuilder::add(const char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (!addByte(bytes[i])) return false;
    return true;
}

bool LineBuilder::finish() {
    if (skipping_ || line_.empty()) return true;
    return endLine();
}

bool LineBuilder::endLine() {
    const std::string text = line_;
    line_.clear();
    return output_.line(text);
}

// A full line meets one more character of its text line: cut it after the last space of its second half
// (word wrap) and carry the rest, or print it and skip what is left of the text line.
bool LineBuilder::breakFullLine() {
    if (!wordWrap_) {
        skipping_ = true;
        return endLine();
    }
    size_t cut = std::string::npos;
    for (size_t i = line_.size(); i-- > size_t(limit_ / 2 + 1);)
        if (line_[i] == ' ') {
            cut = i + 1;
            break;
        }
    if (cut == std::string::npos || cut >= line_.size()) return endLine();
    const std::string rest = line_.substr(cut);
    line_.resize(cut);
    if (!endLine()) return false;
    line_ = rest;
    return true;
}

bool LineBuilder::addByte(char c) {
    const bool afterCarriageReturn = afterCarriageReturn_;
    afterCarriageReturn_ = c == '\r';
    if (c == '\r' || c == '\n') {
        if (skipping_) {
            skipping_ = false;
            return true;
        }
        // A line feed after a carriage return ends the same line.
        if (c == '\n' && afterCarriageReturn) return true;
        return endLine();
    }
    if (c == kFormFeed) {
        // Text before the form feed on the same line is dropped.
        line_.clear();
        skipping_ = false;
        return output_.pageBreak();
    }
    if (skipping_) return true;
    if (full() && !breakFullLine()) return false;
    if (skipping_) return true;
    if (c != '\t') {
        append(c);
        return true;
    }
    if (tabWidth_ == 0) return true;
    const int spaces = tabWidth_ - int(line_.size()) % tabWidth_;
    for (int i = 0; i < spaces && !full(); ++i)
        append(' ');
    return true;
}

}  // namespace orva::sysinfo
