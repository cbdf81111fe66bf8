/*
 * Turns a resource script, already split into tokens, into a list of typed and named binary
 * resources. compile() runs one Parser over the tokens: each statement is read by recursive
 * descent and handed to add(), which refuses duplicates and appends to the result. Strings are the
 * exception: they are collected by id and packed into blocks after the last statement, since
 * several tables can feed one block. A single cursor moves forward through the tokens, and the
 * first mistake throws RcError with its place, so no partial result comes back.
 */
#include "compiler.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>

#include "formats.h"

namespace orva::rc {
namespace {

using formats::NeResourceId;

constexpr uint16_t kMoveable = 0x0010;
constexpr uint16_t kPure = 0x0020;
constexpr uint16_t kPreload = 0x0040;
constexpr uint16_t kDiscardable = 0x1000;
constexpr uint16_t kDefaultFlags = kMoveable | kPure | kDiscardable;
// RCDATA and custom types start out without the discardable bit; a script has to ask for it with
// DISCARDABLE.
constexpr uint16_t kDataFlags = kMoveable | kPure;
// Used for the single images of an icon or cursor file. Options written in the statement go to the
// group resource, not to these.
constexpr uint16_t kImageFlags = kMoveable | kDiscardable;

constexpr uint32_t kWsChild = 0x40000000, kWsVisible = 0x10000000, kWsPopup = 0x80000000;
constexpr uint32_t kWsBorder = 0x00800000, kWsSysMenu = 0x00080000, kWsCaption = 0x00C00000;
constexpr uint32_t kWsGroup = 0x00020000, kWsTabStop = 0x00010000, kWsVScroll = 0x00200000;

// The detour through unsigned char is needed because toupper is undefined for negative values,
// which characters above 0x7F have where char is signed.
std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string describe(const NeResourceId& id) {
    return id.isNumber() ? std::to_string(id.id) : id.name;
}

// An expression's bits: those set and those cleared with NOT. Its value is set & ~clear.
struct Value {
    uint32_t set = 0;
    uint32_t clear = 0;
    // True as soon as one operand was long, so 1 + 2L is long. In raw data it chooses between a
    // 4-byte and a 2-byte value.
    bool isLong = false;
    uint32_t value() const { return set & ~clear; }
};

struct ShortForm {
    const char* keyword;
    uint8_t classByte;
    uint32_t style;
    // Tells control() what follows the keyword: Text needs a string first, NoText goes straight to
    // the id, and Icon takes a name or number and may leave out its size.
    enum { Text, NoText, Icon } shape;
};

// The short control statements and the styles they imply (each also gets WS_CHILD and WS_VISIBLE).
constexpr ShortForm kShortForms[] = {
    {"LTEXT", 0x82, 0x0 | kWsGroup, ShortForm::Text},
    {"RTEXT", 0x82, 0x2 | kWsGroup, ShortForm::Text},
    {"CTEXT", 0x82, 0x1 | kWsGroup, ShortForm::Text},
    {"PUSHBUTTON", 0x80, 0x0 | kWsTabStop, ShortForm::Text},
    {"DEFPUSHBUTTON", 0x80, 0x1 | kWsTabStop, ShortForm::Text},
    {"CHECKBOX", 0x80, 0x2 | kWsTabStop, ShortForm::Text},
    {"AUTOCHECKBOX", 0x80, 0x3 | kWsTabStop, ShortForm::Text},
    {"RADIOBUTTON", 0x80, 0x4 | kWsTabStop, ShortForm::Text},
    {"AUTORADIOBUTTON", 0x80, 0x9 | kWsTabStop, ShortForm::Text},
    {"GROUPBOX", 0x80, 0x7, ShortForm::Text},
    {"EDITTEXT", 0x81, 0x0 | kWsBorder | kWsTabStop, ShortForm::NoText},
    {"LISTBOX", 0x83, 0x1 | kWsBorder | kWsVScroll, ShortForm::NoText},
    {"COMBOBOX", 0x85, 0x1 | kWsTabStop, ShortForm::NoText},
    {"SCROLLBAR", 0x84, 0x0, ShortForm::NoText},
    {"ICON", 0x82, 0x3, ShortForm::Icon},
};

class Parser {
  public:
    // The token list must end with an End token. The loop in run() stops on that token alone, and
    // peek() relies on the list not being empty.
    explicit Parser(Source source) : tokens_(std::move(source.tokens)) {
        // Starts with the script's own files; fileArgument() adds each file it reads, so the
        // result names what the output was built from.
        result_.files = std::move(source.files);
    }

    Compiled run() {
        while (peek().kind != Token::Kind::End)
            statement();
        // This has to wait until all statements are read, as a later table may still add strings
        // to a block. The map yields the blocks in ascending order.
        for (const auto& [block, first] : stringBlocks()) {
            add({kTypeString, {}}, {block, {}}, kDefaultFlags, stringBlock(strings_, block), first);
        }
        // Moves the result out, so a Parser is good for one run.
        return std::move(result_);
    }

  private:
    // Tokens.
    const Token& peek(size_t ahead = 0) const { return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)]; }
    const Token& next() {
        const Token& t = peek();
        // The cursor stays on the last token, so reading at the end of the file returns End again
        // and does not run off the list. The returned reference stays valid because the token list
        // is not changed after construction.
        if (pos_ < tokens_.size() - 1) ++pos_;
        return t;
    }
    static bool isKeyword(const Token& t, const char* word) {
        // Keywords match in either case, but the word passed in must be upper case. A quoted
        // string does not count as a keyword, even with the same letters.
        return t.kind == Token::Kind::Name && upper(t.text) == word;
    }
    bool acceptKeyword(const char* word) {
        if (!isKeyword(peek(), word)) return false;
        next();
        return true;
    }
    bool acceptPunct(const char* p) {
        if (!peek().isPunct(p)) return false;
        next();
        return true;
    }
    // Reports the place of the current token, so it must be called before the offending token is
    // consumed. Checks made later save a Location first and throw RcError themselves.
    [[noreturn]] void error(const std::string& message) const { throw RcError(peek().where, message); }
    std::string found() const {
        const Token& t = peek();
        switch (t.kind) {
            case Token::Kind::End:
                return "end of file";
            case Token::Kind::String:
                return "\"" + t.text + "\"";
            default:
                return "'" + t.text + "'";
        }
    }
    void expectComma() {
        if (!acceptPunct(",")) error("expected ',' but found " + found());
    }
    bool isBegin() const { return isKeyword(peek(), "BEGIN") || peek().isPunct("{"); }
    bool isEnd() const { return isKeyword(peek(), "END") || peek().isPunct("}"); }
    void expectBegin() {
        if (!isBegin()) error("expected BEGIN but found " + found());
        next();
    }
    // True (and consumes it) at the END of a block; a block cut short by the end of the file is an error.
    bool atBlockEnd() {
        // Tested first so that a missing END stops the loops that call this, which would otherwise
        // see no end of their block.
        if (peek().kind == Token::Kind::End) error("missing END");
        if (!isEnd()) return false;
        next();
        return true;
    }
    std::string expectString(const char* what) {
        if (peek().kind != Token::Kind::String)
            error(std::string("expected ") + what + " but found " + found());
        return next().text;
    }

    // Expressions.
    Value expression() {
        // Bits to set and bits to clear are gathered apart, so the order of the terms does not
        // matter: 5 | NOT 1 and NOT 1 | 5 both give set 5, clear 1 and the value 4. Control styles
        // need both halves, since a cleared bit may be one the statement implies.
        Value v;
        do {
            if (acceptKeyword("NOT")) {
                const Value cleared = andExpression();
                v.clear |= cleared.set;
                v.isLong |= cleared.isLong;
            } else {
                const Value part = andExpression();
                v.set |= part.value();
                v.isLong |= part.isLong;
            }
        } while (acceptPunct("|"));
        return v;
    }
    Value andExpression() {
        // Precedence comes from the call chain: | is loosest, then &, then + and -, then * and /,
        // with signs and parentheses tightest. In 1 | 2 & 3 + 1 the sum is 4, 2 & 4 is 0, and the
        // result is 1.
        Value v = sum();
        while (acceptPunct("&"))
            combine(v, sum(), [](uint32_t a, uint32_t b) { return a & b; });
        return v;
    }
    Value sum() {
        Value v = product();
        for (;;) {
            if (acceptPunct("+")) {
                combine(v, product(), [](uint32_t a, uint32_t b) { return a + b; });
            } else if (acceptPunct("-")) {
                combine(v, product(), [](uint32_t a, uint32_t b) { return a - b; });
            } else {
                return v;
            }
        }
    }
    Value product() {
        Value v = unary();
        for (;;) {
            if (acceptPunct("*")) {
                combine(v, unary(), [](uint32_t a, uint32_t b) { return a * b; });
            } else if (peek().isPunct("/")) {
                next();
                const Value divisor = unary();
                // Checked while the cursor is just behind the divisor, and before combine() runs,
                // because an integer division by zero is undefined.
                if (divisor.value() == 0) error("division by zero");
                combine(v, divisor, [](uint32_t a, uint32_t b) { return a / b; });
            } else {
                return v;
            }
        }
    }
    template <class Op>
    static void combine(Value& v, const Value& other, Op op) {
        // Arithmetic needs one plain number, so the set and clear halves are folded together here
        // and the clear half is emptied.
        v.set = op(v.value(), other.value());
        v.clear = 0;
        v.isLong |= other.isLong;
    }
    Value unary() {
        const Token& t = peek();
        // Each nested parenthesis or sign comes back through unary(), so this one place sees the
        // full depth of an expression.
        const NestingLevel level(expressionDepth_, t.where, "expression");
        if (t.kind == Token::Kind::Number) {
            next();
            return Value{t.number, 0, t.isLong};
        }
        if (acceptPunct("~")) {
            Value v = unary();
            return Value{~v.value(), 0, v.isLong};
        }
        if (acceptPunct("-")) {
            Value v = unary();
            // Negation wraps in 32 bits: -1 becomes 0xFFFFFFFF, which word() later recognises as a
            // small negative number.
            return Value{0u - v.value(), 0, v.isLong};
        }
        if (acceptPunct("(")) {
            Value v = expression();
            if (!acceptPunct(")")) error("expected ')' but found " + found());
            // A NOT inside parentheses is settled here: (NOT 1) is simply 0 and no longer clears a
            // bit outside them.
            return Value{v.value(), 0, v.isLong};
        }
        // Names are not looked up here, so a symbolic constant must already have been replaced by
        // its number in the token list.
        if (t.kind == Token::Kind::Name) error("unknown name '" + t.text + "'");
        error("expected a number but found " + found());
    }
    uint32_t number() { return expression().value(); }
    // A 16-bit value, signed or unsigned.
    uint16_t word(const char* what) {
        const Location at = peek().where;
        const uint32_t v = number();
        // Accepts 0 to 65535 and, as wrapped 32-bit values, -32768 to -1. So 65535 and -1 both end
        // up as 0xFFFF, while 70000 is refused. The place was saved beforehand because the
        // expression is already consumed.
        if (v > 0xFFFF && v < 0xFFFF8000u) throw RcError(at, std::string(what) + " does not fit in 16 bits");
        return static_cast<uint16_t>(v);
    }
    int16_t coordinate() { return static_cast<int16_t>(word("coordinate")); }

    // Resource names, types and options.
    NeResourceId resourceId(const char* what) {
        const Token& t = peek();
        if (t.kind == Token::Kind::Name || t.kind == Token::Kind::String) {
            if (t.text.empty()) error(std::string("empty ") + what);
            if (t.text.size() > 255) error(std::string(what) + " longer than 255 characters");
            // Names are stored in upper case, so two spellings that differ in case are the same
            // resource to the duplicate check in add().
            return NeResourceId{0, upper(next().text)};
        }
        const Location at = t.where;
        const uint32_t v = number();
        // The NE format uses the top bit of the 16-bit field to mark a number, which leaves 15
        // bits for the id itself.
        if (v == 0 || v > 0x7FFF)
            throw RcError(at, std::string(what) + " " + std::to_string(v) + " out of range 1 to 32767");
        return NeResourceId{static_cast<uint16_t>(v), {}};
    }
    // Starts from the caller's defaults and applies the options in the order written, so of
    // PRELOAD and LOADONCALL the later one wins. It stops at the first word that is not an option
    // and leaves that to the caller.
    uint16_t memoryOptions(uint16_t flags) {
        for (;;) {
            if (acceptKeyword("PRELOAD"))
                flags |= kPreload;
            else if (acceptKeyword("LOADONCALL"))
                flags &= ~kPreload;
            else if (acceptKeyword("MOVEABLE"))
                flags |= kMoveable;
            else if (acceptKeyword("FIXED"))
                flags &= ~kMoveable;
            else if (acceptKeyword("DISCARDABLE"))
                flags |= kDiscardable;
            else if (acceptKeyword("PURE"))
                flags |= kPure;
            else if (acceptKeyword("IMPURE"))
                flags &= ~kPure;
            else
                return flags;
        }
    }
    std::vector<uint8_t> fileArgument() {
        const Token& t = peek();
        if (t.kind != Token::Kind::String && t.kind != Token::Kind::Name)
            error("expected a file name but found " + found());
        next();
        std::string name = t.text;
        // Scripts may write paths with backslashes, which not every host treats as separators;
        // forward slashes work on all of them.
        std::replace(name.begin(), name.end(), '\\', '/');
        // A relative name is resolved against the folder of the file that holds this statement,
        // not the current directory, so an included script finds the files beside it.
        const std::filesystem::path file = std::filesystem::path(t.where.file).parent_path() / name;
        std::ifstream in(file, std::ios::binary);
        if (!in) throw RcError(t.where, "cannot read file " + t.text);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        result_.files.push_back(file);
        return bytes;
    }

    void add(NeResourceId type, NeResourceId name, uint16_t flags, std::vector<uint8_t> data,
             const Location& at) {
        // Image resources and string blocks pass through here too, so a custom resource that takes
        // the same type and number as a generated one is reported as a duplicate.
        for (const Resource& r : result_.resources) {
            if (r.type == type && r.name == name)
                throw RcError(at, "duplicate resource " + describe(name) + " of type " + describe(type));
        }
        result_.resources.push_back(Resource{std::move(type), std::move(name), flags, std::move(data)});
    }

    // Statements.
    void statement() {
        // Saved before anything is consumed, so that a duplicate is reported where its statement
        // starts and not where it ends.
        const Location at = peek().where;
        if (acceptKeyword("STRINGTABLE")) {
            stringTable();
            return;
        }
        const NeResourceId name = resourceId("resource name");
        const Token& type = peek();
        if (type.kind == Token::Kind::End) error("expected a resource type after " + describe(name));
        if (acceptKeyword("ICON")) {
            iconGroup(name, at, false);
        } else if (acceptKeyword("CURSOR")) {
            iconGroup(name, at, true);
        } else if (acceptKeyword("BITMAP")) {
            const uint16_t flags = memoryOptions(kDefaultFlags);
            // The file name is consumed before its contents are checked, so its place is kept for
            // the message.
            const Location fileAt = peek().where;
            std::string message;
            auto bits = bitmapResource(fileArgument(), message);
            if (!bits) throw RcError(fileAt, message);
            add({kTypeBitmap, {}}, name, flags, std::move(*bits), at);
        } else if (acceptKeyword("MENU")) {
            const uint16_t flags = memoryOptions(kDefaultFlags);
            add({kTypeMenu, {}}, name, flags, menuTemplate(menuBlock("MENU", at)), at);
        } else if (acceptKeyword("DIALOG")) {
            dialog(name, at);
        } else if (acceptKeyword("ACCELERATORS")) {
            accelerators(name, at);
        } else if (acceptKeyword("RCDATA")) {
            custom({kTypeRcData, {}}, name, at);
        } else if (type.kind == Token::Kind::Punct && !type.isPunct("(")) {
            error("expected a resource type but found " + found());
        } else {
            // Numbers, unknown names and quoted types end here. A quoted "BITMAP" is therefore a
            // custom type with raw data and is not parsed as a bitmap file.
            custom(resourceId("resource type"), name, at);
        }
    }

    void stringTable() {
        memoryOptions(kDefaultFlags);
        expectBegin();
        while (!atBlockEnd()) {
            const Location at = peek().where;
            const uint16_t id = word("string id");
            acceptPunct(",");
            std::string text = expectString("a string");
            if (text.size() > 255)
                throw RcError(at, "string " + std::to_string(id) + " longer than 255 characters");
            // The map spans the whole script, so an id used again in a later table is refused as
            // well.
            if (strings_.count(id)) throw RcError(at, "duplicate string id " + std::to_string(id));
            strings_[id] = std::move(text);
            // Must be filled together with strings_, since stringBlocks() decides from these ids
            // which blocks are written.
            stringPlaces_.emplace(id, at);
        }
    }
    std::map<uint16_t, Location> stringBlocks() const {
        std::map<uint16_t, Location> blocks;
        for (const auto& [id, at] : stringPlaces_)
            blocks.emplace(static_cast<uint16_t>(id / 16 + 1), at);
        return blocks;
    }

    void iconGroup(const NeResourceId& name, const Location& at, bool cursor) {
        const uint16_t flags = memoryOptions(kDefaultFlags);
        const Location fileAt = peek().where;
        std::string message;
        const auto file = parseIconFile(fileArgument(), message);
        if (!file) throw RcError(fileAt, message);
        // The keyword and the contents of the file must agree, because the resource types of the
        // images and of the group are chosen from the keyword.
        if (file->isCursor != cursor)
            throw RcError(fileAt, cursor ? "an icon file where a cursor file belongs"
                                         : "a cursor file where an icon file belongs");
        // Icons and cursors count separately, which cannot clash because their types differ. The
        // reference makes the loop below advance the member, so the next file goes on where this
        // one stopped.
        uint16_t& nextId = cursor ? nextCursorId_ : nextIconId_;
        // Checked before the loop so that no id can reach the top bit and no part of the file's
        // images is added.
        if (nextId + file->images.size() > 0x7FFF) throw RcError(fileAt, "too many images");
        // The loop moves the counter on, but the group resource needs the number its first image
        // got.
        const uint16_t first = nextId;
        for (size_t i = 0; i < file->images.size(); ++i) {
            add({cursor ? kTypeCursor : kTypeIcon, {}}, {static_cast<uint16_t>(nextId++), {}}, kImageFlags,
                iconImageResource(*file, i), at);
        }
        add({cursor ? kTypeGroupCursor : kTypeGroupIcon, {}}, name, flags, iconGroupResource(*file, first),
            at);
    }

    void custom(const NeResourceId& type, const NeResourceId& name, const Location& at) {
        const uint16_t flags = memoryOptions(kDataFlags);
        if (!isBegin()) {
            add(type, name, flags, fileArgument(), at);
            return;
        }
        next();
        ByteWriter data;
        while (!atBlockEnd()) {
            if (peek().kind == Token::Kind::String) {
                data.text(next().text);
            } else {
                const Location valueAt = peek().where;
                const Value v = expression();
                // The suffix sets the size: 1, 2L takes two bytes and then four. A short value
                // must fit in 16 bits, signed or unsigned, and is refused if it does not, so that
                // no bits are dropped silently.
                if (v.isLong) {
                    data.u32(v.value());
                } else {
                    if (v.value() > 0xFFFF && v.value() < 0xFFFF8000u)
                        throw RcError(valueAt, "value does not fit in a word; write it with an L suffix");
                    data.u16(static_cast<uint16_t>(v.value()));
                }
            }
            // Commas between values are optional.
            acceptPunct(",");
        }
        add(type, name, flags, data.take(), at);
    }

    std::vector<MenuItem> menuBlock(const char* owner, const Location& ownerAt) {
        // Pop-ups recurse into this method, so the nesting is tracked in a member that all levels
        // share.
        const NestingLevel level(menuDepth_, ownerAt, "POPUP");
        expectBegin();
        std::vector<MenuItem> items;
        while (!atBlockEnd()) {
            MenuItem item;
            const Location itemAt = peek().where;
            if (acceptKeyword("MENUITEM")) {
                if (acceptKeyword("SEPARATOR")) {
                    // A separator is a MenuItem left at its defaults, and it takes no options.
                    items.push_back(item);
                    continue;
                }
                item.text = expectString("the item text");
                expectComma();
                item.id = word("menu item id");
            } else if (acceptKeyword("POPUP")) {
                item.popup = true;
                item.text = expectString("the pop-up text");
            } else {
                error("expected MENUITEM or POPUP but found " + found());
            }
            for (;;) {
                // The comma before an option may be left out, so the token behind it is examined
                // before either is consumed. GRAYED, CHECKED and GRAYED CHECKED mean the same.
                const bool comma = peek().isPunct(",");
                const Token& option = peek(comma ? 1 : 0);
                uint16_t flag = 0;
                if (isKeyword(option, "GRAYED"))
                    flag = kMfGrayed;
                else if (isKeyword(option, "INACTIVE"))
                    flag = kMfDisabled;
                else if (isKeyword(option, "CHECKED"))
                    flag = kMfChecked;
                else if (isKeyword(option, "MENUBREAK"))
                    flag = kMfMenuBreak;
                else if (isKeyword(option, "MENUBARBREAK"))
                    flag = kMfMenuBarBreak;
                else if (isKeyword(option, "HELP"))
                    flag = kMfHelp;
                if (!flag) {
                    if (comma) {
                        // Steps over the comma first, so that the message names the unknown word
                        // behind it.
                        next();
                        error("unknown menu option " + found());
                    }
                    break;
                }
                if (comma) next();
                next();
                item.flags |= flag;
            }
            // The options of a pop-up stand between its text and its BEGIN, so its items can be
            // read only after the option loop.
            if (item.popup) item.children = menuBlock("POPUP", itemAt);
            items.push_back(std::move(item));
        }
        // Applies to nested pop-ups as well; the error points at the start of the menu or pop-up,
        // not at its END.
        if (items.empty()) throw RcError(ownerAt, std::string(owner) + " without items");
        return items;
    }

    void dialog(const NeResourceId& name, const Location& at) {
        const uint16_t flags = memoryOptions(kDefaultFlags);
        Dialog d;
        d.x = coordinate();
        expectComma();
        d.y = coordinate();
        expectComma();
        d.cx = coordinate();
        expectComma();
        d.cy = coordinate();
        bool hasStyle = false, hasCaption = false, hasFont = false;
        Value style;
        // The options may come in any order up to BEGIN, and a repeated one replaces the earlier
        // value. The style is therefore put together after the loop.
        while (!isBegin()) {
            if (acceptKeyword("STYLE")) {
                style = expression();
                hasStyle = true;
            } else if (acceptKeyword("CAPTION")) {
                d.caption = expectString("the caption");
                hasCaption = true;
            } else if (acceptKeyword("FONT")) {
                d.pointSize = word("point size");
                expectComma();
                d.faceName = expectString("the font name");
                hasFont = true;
            } else if (acceptKeyword("CLASS")) {
                if (peek().kind != Token::Kind::String && peek().kind != Token::Kind::Name)
                    error("expected a class name but found " + found());
                d.className = next().text;
            } else if (acceptKeyword("MENU")) {
                const NeResourceId menu = resourceId("menu name");
                d.menu =
                    menu.isNumber() ? NameOrOrdinal{true, menu.id, {}} : NameOrOrdinal{false, 0, menu.name};
            } else if (peek().kind == Token::Kind::End) {
                error("expected BEGIN but found end of file");
            } else {
                error("unknown dialog option " + found());
            }
        }
        // The default style is replaced as a whole by a STYLE line, not combined with it. Without
        // one it is 0x80880000, and a caption turns that into 0x80C80000.
        d.style = hasStyle ? style.value() : kWsPopup | kWsBorder | kWsSysMenu;
        if (hasCaption) d.style |= kWsCaption;
        // The bit tells the reader of a dialog template that a point size and a font name follow,
        // so it has to be set whenever a FONT was given.
        if (hasFont) d.style |= kDsSetFont;
        next();  // BEGIN
        while (!atBlockEnd()) {
            // The template of a 16-bit dialog stores the number of controls in one byte.
            if (d.items.size() == 255) error("a dialog holds at most 255 controls");
            d.items.push_back(control());
        }
        add({kTypeDialog, {}}, name, flags, dialogTemplate(d), at);
    }

    DialogItem control() {
        DialogItem item;
        if (acceptKeyword("CONTROL")) {
            item.text = controlText(true);
            expectComma();
            item.id = word("control id");
            expectComma();
            if (peek().kind != Token::Kind::String && peek().kind != Token::Kind::Name)
                error("expected a class name but found " + found());
            item.className = next().text;
            item.predefinedClass = predefinedClassByte(item.className);
            expectComma();
            const Value style = expression();
            // Child and visible are implied, but NOT can take them away: NOT 0x10000000 leaves
            // 0x40000000, a control that starts hidden. This is why the two halves of the
            // expression are used and not its value.
            item.style = (kWsChild | kWsVisible | style.set) & ~style.clear;
            expectComma();
            position(item);
            return item;
        }
        const ShortForm* form = nullptr;
        for (const ShortForm& f : kShortForms) {
            if (isKeyword(peek(), f.keyword)) form = &f;
        }
        if (!form) error("expected a control statement but found " + found());
        next();
        item.predefinedClass = form->classByte;
        if (form->shape != ShortForm::NoText) {
            item.text = controlText(form->shape == ShortForm::Icon);
            expectComma();
        }
        item.id = word("control id");
        expectComma();
        uint32_t style = kWsChild | kWsVisible | form->style;
        if (form->shape == ShortForm::Icon) {
            item.x = coordinate();
            expectComma();
            item.y = coordinate();
            // An icon may stop after x and y. If a comma follows, both sizes are required, so a
            // style can be given only after them.
            if (acceptPunct(",")) {
                item.cx = coordinate();
                expectComma();
                item.cy = coordinate();
                if (acceptPunct(",")) style = extraStyle(style);
            }
        } else {
            position(item);
            if (acceptPunct(",")) style = extraStyle(style);
        }
        item.style = style;
        return item;
    }
    uint32_t extraStyle(uint32_t defaults) {
        const Value v = expression();
        // Works on the styles the keyword implies: an LTEXT starts with 0x50020000, and NOT
        // 0x20000 takes the group bit off, giving 0x50000000.
        return (defaults | v.set) & ~v.clear;
    }
    void position(DialogItem& item) {
        item.x = coordinate();
        expectComma();
        item.y = coordinate();
        expectComma();
        item.cx = coordinate();
        expectComma();
        item.cy = coordinate();
    }
    // Control text: a string, or (for icons and CONTROL) a resource name or number.
    NameOrOrdinal controlText(bool nameAllowed) {
        // The text is kept as written, names included, unlike resourceId(), which turns them to
        // upper case.
        if (peek().kind == Token::Kind::String) return NameOrOrdinal{false, 0, next().text};
        if (!nameAllowed) error("expected the control text but found " + found());
        if (peek().kind == Token::Kind::Name) return NameOrOrdinal{false, 0, next().text};
        return NameOrOrdinal{true, word("resource id"), {}};
    }

    void accelerators(const NeResourceId& name, const Location& at) {
        const uint16_t flags = memoryOptions(kDefaultFlags);
        expectBegin();
        std::vector<Accelerator> entries;
        while (!atBlockEnd()) {
            Accelerator a;
            const Location eventAt = peek().where;
            bool control = false;
            if (peek().kind == Token::Kind::String) {
                const std::string key = next().text;
                if (key.size() == 2 && key[0] == '^' && std::isalpha(static_cast<unsigned char>(key[1]))) {
                    // A control key is stored as its character code: ^C and ^c both give 0x43 -
                    // 0x40 = 3.
                    a.event = static_cast<uint16_t>(std::toupper(static_cast<unsigned char>(key[1])) - 0x40);
                    control = true;
                } else if (key.size() == 1) {
                    a.event = static_cast<unsigned char>(key[0]);
                } else {
                    throw RcError(eventAt, "accelerator key must be one character or ^ and a letter");
                }
            } else {
                a.event = word("accelerator key");
            }
            expectComma();
            a.id = word("command id");
            // Options change the flag bits in the order written, so of ASCII and VIRTKEY the later
            // one decides.
            while (acceptPunct(",")) {
                if (acceptKeyword("ASCII"))
                    a.flags &= static_cast<uint8_t>(~0x01);
                else if (acceptKeyword("VIRTKEY"))
                    a.flags |= 0x01;
                else if (acceptKeyword("NOINVERT"))
                    a.flags |= 0x02;
                else if (acceptKeyword("SHIFT"))
                    a.flags |= 0x04;
                else if (acceptKeyword("CONTROL"))
                    a.flags |= 0x08;
                else if (acceptKeyword("ALT"))
                    a.flags |= 0x10;
                else
                    error("unknown accelerator option " + found());
            }
            // Can be checked only now, as VIRTKEY comes after the key. A ^ key is already a
            // character code, which would mean something else as a virtual key number.
            if (control && (a.flags & 0x01)) throw RcError(eventAt, "a ^ key cannot be VIRTKEY");
            entries.push_back(a);
        }
        if (entries.empty()) error("ACCELERATORS without entries");
        add({kTypeAccelerator, {}}, name, flags, acceleratorTable(entries), at);
    }

    std::vector<Token> tokens_;
    size_t pos_ = 0;
    Compiled result_;
    std::map<uint16_t, std::string> strings_;
    std::map<uint16_t, Location> stringPlaces_;
    // Numbering starts at 1 because 0 is not a valid resource number here, and it runs on across
    // all icon files of the script.
    uint16_t nextIconId_ = 1;
    uint16_t nextCursorId_ = 1;
    int expressionDepth_ = 0;
    int menuDepth_ = 0;
};

}  // namespace

Compiled compile(Source source) {
    // The source is moved in, so its tokens are not copied. An RcError from the parser goes
    // straight through to the caller.
    return Parser(std::move(source)).run();
}

}  // namespace orva::rc
