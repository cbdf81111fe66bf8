// The tool lists of older versions ("planix.tls", else "taskman.tls"): plain text, one tool per record of
// four tab-ended fields, a flag character and one separator character. They become a launch menu when no
// launch data file exists yet; the first incomplete record ends the import, keeping the tools before it.
#include <algorithm>
#include <memory>

#include "launch_internal.h"

namespace orva::utility {

namespace {

constexpr const char* kToolLists[] = {"planix.tls", "taskman.tls"};
constexpr size_t kMaxFieldLength = ORVALAUNCH_TEXT - 1;
constexpr size_t kToolsPerColumn = 20;
constexpr size_t kFirstColumnTools = 18;  // the first column also holds the menu's own entries
// A tool list of the 16-bit versions fits in one segment; a larger file is read up to this size.
constexpr LONG kMaxToolListBytes = 0x10000;

struct CloseFile {
    void operator()(TAGHORVAFILE* file) const { ORVAFILECLOSE(file, TRUE); }
};

class ToolReader {
  public:
    explicit ToolReader(const std::string& text) : text_(text) {}

    // The next complete tool, or nullopt at the end or at a bad record.
    std::optional<TAGORVALAUNCH> next() {
        TAGORVALAUNCH record;
        clearRecord(record);
        char(*const fields[])[ORVALAUNCH_TEXT] = {&record.description, &record.application,
                                                  &record.workingDirectory, &record.parameters};
        for (auto* field : fields) {
            const std::optional<std::string> text = field_();
            if (!text) return std::nullopt;
            setField(*field, *text);
        }
        if (at_ >= text_.size()) return std::nullopt;
        const char flag = text_[at_++];
        if (flag != ' ' && flag != '?') return std::nullopt;
        ++at_;  // the separator after the flag
        record.showCommand = SW_SHOWNORMAL;
        record.flags = ORVALF_REPORTERRORS | (flag == '?' ? ORVALF_PROMPT : 0);
        return record;
    }

  private:
    // The characters up to the next tab, which must come within a field's length.
    std::optional<std::string> field_() {
        const size_t tab = text_.find('\t', at_);
        if (tab == std::string::npos || tab - at_ > kMaxFieldLength) return std::nullopt;
        std::string field = text_.substr(at_, tab - at_);
        at_ = tab + 1;
        return field;
    }

    const std::string& text_;
    size_t at_ = 0;
};

std::optional<std::string> readToolList() {
    for (const char* name : kToolLists) {
        const std::unique_ptr<TAGHORVAFILE, CloseFile> file(
            ORVAFILEOPEN(name, OF_READ | OF_SHARE_DENY_NONE | ORVAFILE_SEARCH));
        if (!file) continue;
        const LONG length = std::min(ORVAFILEGETLENGTH(file.get()), kMaxToolListBytes);
        if (length < 0) return std::string();
        std::string text(size_t(length), '\0');
        const LONG read = length > 0 ? ORVAFILEREADHUGE(file.get(), text.data(), length) : 0;
        text.resize(size_t(read > 0 ? read : 0));
        return text;
    }
    return std::nullopt;
}

}  // namespace

std::vector<ORVALAUNCHMENUITEM> toolListItems(const std::string& text) {
    std::vector<ORVALAUNCHMENUITEM> items = defaultItems();
    const std::string columnText = libraryString(kColumnBreakText);
    ToolReader reader(text);
    for (size_t tool = 1;; ++tool) {
        // Before tools 19, 39, 59...: the first column holds the menu's own entries too.
        if (tool > kFirstColumnTools && (tool - kFirstColumnTools - 1) % kToolsPerColumn == 0)
            items.insert(items.end() - 1, plainItem(ORVALMI_COLUMN, 1, columnText));
        const std::optional<TAGORVALAUNCH> record = reader.next();
        if (!record) break;
        ORVALAUNCHMENUITEM item = plainItem(ORVALMI_ITEM, 1, "");
        item.record = *record;
        items.insert(items.end() - 1, item);
    }
    return items;
}

std::optional<std::vector<ORVALAUNCHMENUITEM>> importToolList() {
    const std::optional<std::string> text = readToolList();
    if (!text) return std::nullopt;
    return toolListItems(*text);
}

}  // namespace orva::utility
