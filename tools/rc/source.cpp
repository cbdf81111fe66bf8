/*
 * Turns a .rc file and everything it includes into one flat list of tokens. Text first passes
 * through withoutComments and logicalLines; each line is then either a directive, which changes
 * the macros or the stack of open #if blocks, or it is cut up by lexLine and expanded into the
 * output. Included files run recursively through the same Preprocessor, so macros, conditionals
 * and output are shared, and the order of the lines decides what a name means. runFile or runText
 * does the work, and take comes last, since it moves the result out. An error in the text is
 * thrown as RcError and ends the whole run.
 */
#include "source.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

namespace orva::rc {
namespace {

// The outermost file counts as well. A file that includes itself without a guard is stopped at the
// 33rd entry instead of using up the stack.
constexpr int kMaxIncludeDepth = 32;
// Limits long chains of macros that name other macros. Circular ones are already cut off by
// expanding_.
constexpr int kMaxExpansionDepth = 64;

// The arithmetic of #if: 64-bit signed, and a result that does not fit, or a division by zero, is an error.
int64_t arithmetic(char op, int64_t left, int64_t right, const Location& at) {
    int64_t result = 0;
    bool overflow = false;
    switch (op) {
        case '+':
            // The builtins return true when the exact result does not fit, whereas plain signed
            // overflow would be undefined. For example, 0xFFFFFFFF * 0xFFFFFFFF is about 1.8e19,
            // above the maximum of about 9.2e18.
            overflow = __builtin_add_overflow(left, right, &result);
            break;
        case '-':
            overflow = __builtin_sub_overflow(left, right, &result);
            break;
        case '*':
            overflow = __builtin_mul_overflow(left, right, &result);
            break;
        default:  // '/'
            if (right == 0) throw RcError(at, "division by zero in #if expression");
            // The one quotient that does not fit: INT64_MIN / -1 would be 2^63, one more than the
            // maximum. It has to be caught before dividing, because the division itself is
            // undefined.
            overflow = left == INT64_MIN && right == -1;
            if (!overflow) result = left / right;
    }
    if (overflow) throw RcError(at, "overflow in #if expression");
    return result;
}

std::string where(const Location& at) {
    return at.file + ":" + std::to_string(at.line);
}

// Expects a character that isdigit or isxdigit has already accepted. 'F' becomes 'f' - 'a' + 10 =
// 15; decimal numbers use the first branch only.
unsigned hexDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c))
               ? static_cast<unsigned>(c - '0')
               : static_cast<unsigned>(std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
}

bool oneOf(const char* set, char c) {
    // strchr also finds the terminator of the set, so without the first test a zero byte in the
    // text would belong to every set.
    return c != '\0' && std::strchr(set, c) != nullptr;
}

bool isNameStart(char c) {
    // The cast matters in all these character tests: char may be signed, and the ctype functions
    // are undefined for negative values other than EOF.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
// The dot is included so that a file name without quotes, such as app.ico, is one token.
bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Blanks out comments, keeping line breaks so that line numbers stay right. Quoted text is left alone.
std::string withoutComments(const std::string& text) {
    std::string out = text;
    // The state carries over from line to line only inside a block comment; a line break ends the
    // other two.
    enum { Code, Quoted, Line, Block } state = Code;
    for (size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        const char next = i + 1 < out.size() ? out[i + 1] : '\0';
        switch (state) {
            case Code:
                if (c == '"') {
                    state = Quoted;
                } else if (c == '/' && next == '/') {
                    state = Line;
                    out[i] = ' ';
                } else if (c == '/' && next == '*') {
                    state = Block;
                    out[i] = out[i + 1] = ' ';
                    ++i;
                }
                break;
            case Quoted:
                // Steps over the escaped character, so that \" does not end the quoted text. A
                // line break is not stepped over, because it has to end the quoted state below.
                if (c == '\\' && next != '\n' && next != '\0') {
                    ++i;
                } else if (c == '"' || c == '\n') {
                    // An unclosed quote ends with its line, so one stray quote cannot keep the
                    // comments in the rest of the file from being removed.
                    state = Code;
                }
                break;
            case Line:
                if (c == '\n') {
                    state = Code;
                } else {
                    // A backslash at the end of the comment is blanked as well, so a // comment
                    // does not continue onto the next line.
                    out[i] = ' ';
                }
                break;
            case Block:
                if (c == '*' && next == '/') {
                    out[i] = out[i + 1] = ' ';
                    ++i;
                    state = Code;
                } else if (c != '\n') {
                    out[i] = ' ';
                }
                break;
        }
    }
    return out;
}

struct Line {
    std::string text;
    int number;  // first physical line
};

// Physical lines joined where a line ends with a backslash.
std::vector<Line> logicalLines(const std::string& text) {
    std::vector<Line> lines;
    std::string current;
    int number = 1, start = 1;
    bool continued = false;
    std::istringstream in(text);
    for (std::string physical; std::getline(in, physical); ++number) {
        // Files are read in binary mode, so a CRLF line still ends in '\r'. It must go first, or
        // the backslash before it would not be seen as the last character.
        if (!physical.empty() && physical.back() == '\r') physical.pop_back();
        if (!continued) start = number;
        continued = !physical.empty() && physical.back() == '\\';
        if (continued) physical.pop_back();
        current += physical;
        if (!continued) {
            lines.push_back({std::move(current), start});
            // A moved-from string has unspecified contents, so it is cleared before it is used
            // again.
            current.clear();
        }
    }
    // When the text ends on a backslash, what has been collected is still delivered.
    if (continued) lines.push_back({std::move(current), start});
    return lines;
}

// Cuts one line into tokens.
void lexLine(const std::string& text, const Location& at, std::vector<Token>& out) {
    size_t i = 0;
    // Returns zero beyond the end, so looking ahead needs no bounds check.
    const auto peek = [&](size_t k) { return i + k < text.size() ? text[i + k] : '\0'; };
    while (i < text.size()) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        Token t;
        t.where = at;
        if (c == '"') {
            t.kind = Token::Kind::String;
            ++i;
            for (;;) {
                if (i >= text.size()) throw RcError(at, "unterminated string");
                const char s = text[i++];
                if (s == '"') {
                    // A doubled quote stands for one quote: "say ""hi""" yields say "hi". Only a
                    // quote with no second one behind it closes the string.
                    if (peek(0) == '"') {
                        t.text += '"';
                        ++i;
                        continue;
                    }
                    break;
                }
                if (s != '\\') {
                    t.text += s;
                    continue;
                }
                // A backslash as the very last character has nothing to escape.
                if (i >= text.size()) throw RcError(at, "unterminated string");
                const char e = text[i++];
                switch (e) {
                    case 'n':
                        t.text += '\n';
                        break;
                    case 't':
                        t.text += '\t';
                        break;
                    case 'r':
                        t.text += '\r';
                        break;
                    case 'a':
                        t.text += '\x08';
                        break;  // right-aligns the rest of a menu item
                    case 'x': {
                        unsigned value = 0;
                        int digits = 0;
                        // Takes two digits at most, so "\x41B" is the character 0x41 followed by
                        // B, and the value always fits a byte.
                        while (digits < 2 && std::isxdigit(static_cast<unsigned char>(peek(0)))) {
                            value = value * 16 + hexDigit(text[i++]);
                            ++digits;
                        }
                        if (digits == 0) throw RcError(at, "\\x needs hexadecimal digits");
                        t.text += static_cast<char>(value);
                        break;
                    }
                    default:
                        if (e >= '0' && e <= '7') {
                            unsigned value = static_cast<unsigned>(e - '0');
                            // The first digit is already in `value`, so at most two more follow:
                            // \101 gives 65. Three digits can exceed a byte, as \400 = 256 does,
                            // hence the check below.
                            for (int digits = 1; digits < 3 && peek(0) >= '0' && peek(0) <= '7'; ++digits)
                                value = value * 8 + static_cast<unsigned>(text[i++] - '0');
                            if (value > 0xFF) throw RcError(at, "octal escape out of range");
                            t.text += static_cast<char>(value);
                        } else {
                            t.text += e;  // \\ \" and any other character stand for themselves
                        }
                }
            }
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            t.kind = Token::Kind::Number;
            const size_t begin = i;
            // A leading zero does not mean octal here: 010 is ten.
            int base = 10;
            if (c == '0' && (peek(1) == 'x' || peek(1) == 'X')) {
                base = 16;
                i += 2;
            }
            // Wider than the 32 bits allowed, and tested after each digit. The largest value that
            // passes, times 16 plus 15, still fits in 64 bits, so an excess is seen before
            // anything can wrap.
            uint64_t value = 0;
            size_t digits = 0;
            while (i < text.size() && (base == 16 ? std::isxdigit(static_cast<unsigned char>(text[i]))
                                                  : std::isdigit(static_cast<unsigned char>(text[i])))) {
                const char d = text[i++];
                value = value * static_cast<unsigned>(base) + hexDigit(d);
                if (value > 0xFFFFFFFFu)
                    throw RcError(at, "number too large: " + text.substr(begin, i - begin));
                ++digits;
            }
            // Only a bare 0x gets here without digits; a decimal number starts with one.
            if (digits == 0) throw RcError(at, "bad number: " + text.substr(begin, i - begin));
            // Suffixes may come in any number and order. An L marks the token as long, while a U
            // is accepted without effect.
            while (i < text.size() && oneOf("lLuU", text[i])) {
                if (text[i] == 'l' || text[i] == 'L') t.isLong = true;
                ++i;
            }
            // Something like 12ab or 1.5 is refused as a whole instead of falling apart into two
            // tokens.
            if (i < text.size() && isNameChar(text[i]))
                throw RcError(at, "bad number: " + text.substr(begin, i - begin + 1));
            t.number = static_cast<uint32_t>(value);
            t.text = text.substr(begin, i - begin);
        } else if (isNameStart(c)) {
            t.kind = Token::Kind::Name;
            const size_t begin = i;
            while (i < text.size() && isNameChar(text[i]))
                ++i;
            t.text = text.substr(begin, i - begin);
        } else {
            t.kind = Token::Kind::Punct;
            static const char* const kPairs[] = {"&&", "||", "==", "!=", "<=", ">="};
            // Pairs are tried before single characters, so that "<=" does not become "<" and "=".
            for (const char* pair : kPairs) {
                if (c == pair[0] && peek(1) == pair[1]) t.text = pair;
            }
            if (t.text.empty()) {
                if (!oneOf(",|&+-~(){}!*/<>=", c))
                    throw RcError(at, std::string("unexpected character '") + c + "'");
                t.text = std::string(1, c);
            }
            // Moves on by one or two characters, depending on which form matched.
            i += t.text.size();
        }
        out.push_back(std::move(t));
    }
}

// Holds the state of one run over a source and its includes. An exception leaves counters and
// stacks as they are at that moment, so an object that has thrown is not to be used again.
class Preprocessor {
  public:
    explicit Preprocessor(const SourceOptions& options) : options_(options) {
        // The built-in names go in as ordinary macros, so #ifdef sees them, and a source can
        // redefine or undefine them.
        for (const BuiltinConstant& c : builtinConstants()) {
            Token t;
            t.kind = Token::Kind::Number;
            t.number = c.value;
            // The table has no L suffix to go by, so the size decides: WS_CHILD is marked long,
            // IDOK is not.
            t.isLong = c.value > 0xFFFF;
            t.text = std::to_string(c.value);
            macros_[c.name] = Macro{{t}, false};
        }
    }

    // `includedFrom` is the place of the #include, or null for the outermost file. In that case
    // there is no line to blame, and the error carries only the message.
    void runFile(const std::filesystem::path& path, const Location* includedFrom) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            const std::string message = "cannot read " + path.string();
            if (includedFrom) throw RcError(*includedFrom, message);
            throw std::runtime_error(message);
        }
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Recorded once the file is open, in the order of reading. A file included twice is listed
        // twice.
        files_.push_back(path);
        const std::string ext = lower(path.extension().string());
        // Includes inside this file are looked up from its own directory. C headers and sources
        // contribute only their directives, because their declarations hold characters that
        // lexLine refuses, such as ';' and '['.
        runText(text, path.string(), path.parent_path(), ext == ".h" || ext == ".hpp" || ext == ".c");
    }

    void runText(const std::string& text, const std::string& name, const std::filesystem::path& baseDir,
                 bool directivesOnly) {
        if (++depth_ > kMaxIncludeDepth) throw RcError({name, 1}, "includes nested too deeply");
        // An include may sit inside an open #if, so the file only has to close the blocks it
        // opened itself. Those already open on entry are left out of the check at the end.
        const size_t conditionalsAtStart = conditionals_.size();
        for (const Line& line : logicalLines(withoutComments(text))) {
            const Location at{name, line.number};
            const size_t first = line.text.find_first_not_of(" \t");
            if (first != std::string::npos && line.text[first] == '#') {
                // Directives are looked at even in a branch not taken, because nested #if and
                // #endif still have to be matched there.
                directive(line.text.substr(first + 1), at, baseDir);
            } else if (active() && !directivesOnly) {
                // Skipped text never reaches the lexer, so an odd character or an open quote in a
                // branch not taken is no error.
                std::vector<Token> raw;
                lexLine(line.text, at, raw);
                for (const Token& t : raw)
                    expand(t, out_, 0);
            }
        }
        if (conditionals_.size() > conditionalsAtStart)
            throw RcError(conditionals_.back().where, "#if without #endif");
        --depth_;
    }

    // Ends the list with an End token and hands it over together with the files. It moves both
    // out, so it can be called only once, after everything has been read.
    Source take() {
        Token end;
        end.kind = Token::Kind::End;
        // The End token takes the place of the last real token, so an error about a source that
        // stops too early still has a position. With no tokens at all the place is a default one.
        end.where = out_.empty() ? Location{} : out_.back().where;
        out_.push_back(end);
        return Source{std::move(out_), std::move(files_)};
    }

  private:
    // The body is kept as it was written and expanded at each use, so it may name macros that are
    // defined later, and a redefinition takes effect from then on.
    struct Macro {
        std::vector<Token> body;
        bool functionLike = false;
    };
    // One entry for each open #if, #ifdef or #ifndef. The #elif and #else that follow change the
    // entry in place.
    struct Conditional {
        bool active;    // this branch is taken
        // Keeps later branches off once one has been chosen, even if their conditions would hold.
        bool anyTaken;  // some branch of this #if was taken
        bool elseSeen;
        // The state around the block. When it is false, no branch in here can become active.
        bool outerActive;
        Location where;
    };

    // The top entry is enough, because each entry is active only if the surroundings were active
    // when it was opened.
    bool active() const { return conditionals_.empty() || conditionals_.back().active; }

    // Appends the token to `out`, or what it stands for if it names a macro, going down into the
    // body recursively. Bodies are put in without parentheses, as in C: with S defined as 1+2, S*3
    // comes to 1+2*3 = 7.
    void expand(const Token& t, std::vector<Token>& out, int depth) {
        if (t.kind == Token::Kind::Name) {
            auto it = macros_.find(t.text);
            // A name whose own expansion is under way stays a plain name. With A defined as B and
            // B as A, a use of A goes to B, then back to A, and stops there with the name A.
            if (it != macros_.end() && !expanding_.count(t.text)) {
                // Raised on use only, so a header may define such macros as long as no active line
                // names them.
                if (it->second.functionLike)
                    throw RcError(t.where, "macro with arguments not supported: " + t.text);
                if (depth > kMaxExpansionDepth) throw RcError(t.where, "macro expansion too deep: " + t.text);
                expanding_.insert(t.text);
                for (Token body : it->second.body) {
                    // The tokens take the place of the use, not of the #define, so later errors
                    // point to the line that used the macro.
                    body.where = t.where;
                    expand(body, out, depth + 1);
                }
                // Taken out again after the body, so that the next use of the same name is
                // expanded as usual.
                expanding_.erase(t.text);
                return;
            }
        }
        out.push_back(t);
    }

    // Runs one directive; `text` starts after the '#'. The conditional ones come first in the
    // chain because they must be followed in skipped text too; the others act only when the branch
    // is active.
    void directive(const std::string& text, const Location& at, const std::filesystem::path& baseDir) {
        size_t i = text.find_first_not_of(" \t");
        if (i == std::string::npos) return;  // a lone '#'
        size_t end = i;
        // The word ends at the first character that is not a letter, so #include"a.h" works
        // without a blank.
        while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end])))
            ++end;
        const std::string word = text.substr(i, end - i);
        const std::string rest = text.substr(end);

        if (word == "ifdef" || word == "ifndef") {
            // The name is checked even in a branch not taken, so an #ifdef without one is an error
            // there too.
            const bool defined = macros_.count(singleName(rest, at, word)) != 0;
            open(word == "ifdef" ? defined : !defined, at);
        } else if (word == "if") {
            // active() is asked first: in skipped text the expression is not evaluated, and a
            // fault in it raises no error.
            open(active() && evaluate(rest, at), at);
        } else if (word == "elif") {
            Conditional& c = current(at, word);
            if (c.elseSeen) throw RcError(at, "#elif after #else");
            // Evaluated only when the answer can matter. Once a branch has been taken, the
            // condition of a later #elif is not even lexed.
            const bool take = c.outerActive && !c.anyTaken && evaluate(rest, at);
            c.active = take;
            c.anyTaken = c.anyTaken || take;
        } else if (word == "else") {
            Conditional& c = current(at, word);
            if (c.elseSeen) throw RcError(at, "#else after #else");
            c.elseSeen = true;
            c.active = c.outerActive && !c.anyTaken;
            c.anyTaken = true;
        } else if (word == "endif") {
            // Called only for its check that a block is open; the returned entry is not needed.
            current(at, word);
            conditionals_.pop_back();
        } else if (!active()) {
            return;  // other directives in a branch not taken are skipped
        } else if (word == "define") {
            define(rest, at);
        } else if (word == "undef") {
            macros_.erase(singleName(rest, at, word));
        } else if (word == "include") {
            include(rest, at, baseDir);
        } else if (word == "error") {
            throw RcError(at, "#error" + rest);
        } else if (word == "pragma" || word == "line") {
            // Accepted and ignored, so #line does not change the places given in errors.
            return;
        } else {
            throw RcError(at, "unknown directive #" + word);
        }
    }

    // Returns the single name a directive takes. The whole rest of the line must be that one
    // token, so "#ifdef A B" is refused, as is a missing name.
    std::string singleName(const std::string& rest, const Location& at, const std::string& word) {
        std::vector<Token> tokens;
        lexLine(rest, at, tokens);
        if (tokens.size() != 1 || tokens[0].kind != Token::Kind::Name)
            throw RcError(at, "#" + word + " needs a name");
        return tokens[0].text;
    }

    // Opens a block. The outer state has to be read before the push, because active() looks at the
    // top of the stack.
    void open(bool take, const Location& at) {
        const bool outer = active();
        // In skipped text `take` may be true for an #ifdef, but the entry is still inactive, and
        // its outerActive of false keeps #elif and #else off as well.
        conditionals_.push_back({outer && take, take, false, outer, at});
    }

    // The reference points into the vector, so it is valid only until the next block is opened or
    // closed.
    Conditional& current(const Location& at, const std::string& word) {
        if (conditionals_.empty()) throw RcError(at, "#" + word + " without #if");
        return conditionals_.back();
    }

    void define(const std::string& rest, const Location& at) {
        size_t i = rest.find_first_not_of(" \t");
        if (i == std::string::npos || !isNameStart(rest[i])) throw RcError(at, "#define needs a name");
        size_t end = i;
        // Narrower than isNameChar: a dot ends the name here.
        while (end < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[end])) || rest[end] == '_'))
            ++end;
        const std::string name = rest.substr(i, end - i);
        Macro macro;
        // Only a bracket directly behind the name makes parameters, as in C: "#define F(x) x" has
        // them, while "#define F (1)" is a plain macro with three tokens. The body of the first
        // kind is not lexed, so it may hold characters that lexLine refuses.
        if (end < rest.size() && rest[end] == '(') {
            macro.functionLike = true;  // kept so that a use is reported, never expanded
        } else {
            // With nothing after the name the body is empty: the macro counts as defined, and its
            // uses vanish from the output.
            lexLine(rest.substr(end), at, macro.body);
        }
        // A second definition replaces the first without a message.
        macros_[name] = std::move(macro);
    }

    // Runs the named file at this point, before the rest of the including file, so its macros are
    // known to the following lines. The name is taken from the raw text and macros in it are not
    // expanded.
    void include(const std::string& rest, const Location& at, const std::filesystem::path& baseDir) {
        const size_t open = rest.find_first_of("\"<");
        if (open == std::string::npos) throw RcError(at, "#include needs a file name");
        // The closing mark has to match the opening one, but quotes and angle brackets otherwise
        // mean the same: both search the same places.
        const size_t close = rest.find(rest[open] == '"' ? '"' : '>', open + 1);
        if (close == std::string::npos) throw RcError(at, "#include needs a file name");
        std::string name = rest.substr(open + 1, close - open - 1);
        // Sources may write paths with backslashes. This has to come before the name is taken
        // apart below, where they may not count as separators.
        std::replace(name.begin(), name.end(), '\\', '/');
        // The system's names are built in (see builtinConstants).
        if (lower(std::filesystem::path(name).filename().string()) == "windows.h") return;
        // The including file's directory comes first, then the option directories in their given
        // order; the first hit wins.
        std::vector<std::filesystem::path> places{baseDir};
        places.insert(places.end(), options_.includeDirs.begin(), options_.includeDirs.end());
        for (const auto& dir : places) {
            // An absolute name replaces `dir` altogether, so it is looked up as it stands.
            const auto candidate = dir / name;
            std::error_code error;
            const bool found = std::filesystem::is_regular_file(candidate, error);
            // A file that is merely absent lets the search go on. Other errors, such as a denied
            // access, stop it, so that a file of the same name further down the list is not taken
            // by mistake.
            if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
                throw RcError(at, "cannot open include file " + name + ": " + error.message());
            if (found) {
                runFile(candidate, &at);
                return;
            }
        }
        throw RcError(at, "cannot find include file " + name);
    }

    // #if expressions: numbers, macros, defined NAME, ! ~ - unary, * / + - < > <= >= == != & | && ||.
    // A name that is not a macro counts as 0.
    bool evaluate(const std::string& text, const Location& at) {
        // Works in two passes: `raw` is rewritten into `tokens` with every `defined` answered and
        // every macro expanded, then binary computes the value from `tokens`.
        std::vector<Token> raw, tokens;
        lexLine(text, at, raw);
        for (size_t i = 0; i < raw.size(); ++i) {
            // Has to be settled before expansion, or the name asked about would already have been
            // replaced by its value.
            if (raw[i].is(Token::Kind::Name, "defined")) {
                const bool paren = i + 1 < raw.size() && raw[i + 1].isPunct("(");
                // The index of the name. In "defined ( X )" starting at 0 it is 2, and `i` is then
                // set to 3, the closing bracket, from where the loop moves on.
                const size_t n = i + (paren ? 2 : 1);
                if (n >= raw.size() || raw[n].kind != Token::Kind::Name ||
                    (paren && (n + 1 >= raw.size() || !raw[n + 1].isPunct(")"))))
                    throw RcError(at, "defined needs a name");
                Token value;
                value.kind = Token::Kind::Number;
                value.number = macros_.count(raw[n].text) ? 1 : 0;
                value.where = at;
                tokens.push_back(value);
                i = n + (paren ? 1 : 0);
            } else {
                expand(raw[i], tokens, 0);
            }
        }
        size_t pos = 0;
        const int64_t value = binary(tokens, pos, 0, at);
        // binary stops at the first token it cannot use, so anything left over, like the second
        // number in "1 2", makes the line invalid.
        if (pos != tokens.size()) throw RcError(at, "bad #if expression");
        return value != 0;
    }

    // Reads one operand with its prefix operators and leaves `pos` on the token after it. An empty
    // expression, or an operator without a right side, is caught here as a missing operand.
    int64_t unary(const std::vector<Token>& t, size_t& pos, const Location& at) {
        // Each prefix operator and each bracket comes through here again, so this bounds the
        // recursion for an input such as a long row of "(".
        const NestingLevel level(expressionDepth_, at, "#if expression");
        if (pos >= t.size()) throw RcError(at, "bad #if expression");
        const Token& token = t[pos++];
        // The unsigned 32-bit value is widened, so 0xFFFFFFFF counts as 4294967295 and not as -1.
        if (token.kind == Token::Kind::Number) return token.number;
        if (token.kind == Token::Kind::Name) return 0;
        if (token.isPunct("!")) return !unary(t, pos, at);
        if (token.isPunct("~")) return ~unary(t, pos, at);
        // Done as 0 - x, so that the one value whose negative does not fit is reported as an
        // overflow.
        if (token.isPunct("-")) return arithmetic('-', 0, unary(t, pos, at), at);
        if (token.isPunct("(")) {
            // Level 0 admits every operator again, whatever the level outside the brackets.
            const int64_t v = binary(t, pos, 0, at);
            if (pos >= t.size() || !t[pos].isPunct(")")) throw RcError(at, "missing ) in #if expression");
            ++pos;
            return v;
        }
        throw RcError(at, "bad #if expression");
    }

    // Precedence climbing: handles operators of at least `minLevel` and leaves weaker ones to the
    // caller. In 1+2*3 the right side of + is read at level 7, which takes in 2*3 = 6, and the sum
    // is 7.
    int64_t binary(const std::vector<Token>& t, size_t& pos, int minLevel, const Location& at) {
        static const std::map<std::string, int> kLevels{{"||", 0}, {"&&", 1}, {"|", 2}, {"&", 3},  {"==", 4},
                                                        {"!=", 4}, {"<", 5},  {">", 5}, {"<=", 5}, {">=", 5},
                                                        {"+", 6},  {"-", 6},  {"*", 7}, {"/", 7}};
        int64_t left = unary(t, pos, at);
        while (pos < t.size() && t[pos].kind == Token::Kind::Punct) {
            auto level = kLevels.find(t[pos].text);
            // A closing bracket is not in the table, so it ends the loop and is left for unary to
            // check.
            if (level == kLevels.end() || level->second < minLevel) break;
            const std::string op = t[pos++].text;
            // One level higher keeps operators of equal rank on the left: 8-3-2 reads only 3 as
            // the first right side, so it gives 5 and then 3. With the same level it would be
            // 8-(3-2) = 7.
            const int64_t right = binary(t, pos, level->second + 1, at);
            if (op == "||")
                left = left || right;
            else if (op == "&&")
                left = left && right;
            else if (op == "|")
                left |= right;
            else if (op == "&")
                left &= right;
            else if (op == "==")
                left = left == right;
            else if (op == "!=")
                left = left != right;
            else if (op == "<")
                left = left < right;
            else if (op == ">")
                left = left > right;
            else if (op == "<=")
                left = left <= right;
            else if (op == ">=")
                left = left >= right;
            else
                left = arithmetic(op[0], left, right, at);
        }
        return left;
    }

    // Only a reference: the options have to outlive the object, as they do within readSource and
    // readSourceText.
    const SourceOptions& options_;
    std::map<std::string, Macro> macros_;
    // The macros being expanded right now, from the outermost inwards; empty between two source
    // tokens.
    std::set<std::string> expanding_;
    // Shared by all files of the run, so an included file sees the blocks open around its
    // #include.
    std::vector<Conditional> conditionals_;
    std::vector<Token> out_;
    std::vector<std::filesystem::path> files_;
    // Files open at the moment, counting the outermost.
    int depth_ = 0;
    int expressionDepth_ = 0;
};

}  // namespace

RcError::RcError(const Location& at, const std::string& message)
    : std::runtime_error(where(at) + ": " + message) {}

// Counts one more level in the caller's counter for as long as the guard is in use. The test comes
// before the increment because a constructor that throws gets no destructor call, so a refused
// level must not have been counted.
NestingLevel::NestingLevel(int& depth, const Location& at, const char* what) : depth_(depth) {
    if (depth_ >= kMaxNesting) throw RcError(at, std::string(what) + " nested too deeply");
    ++depth_;
}

Source readSource(const std::filesystem::path& rcFile, const SourceOptions& options) {
    Preprocessor pp(options);
    // No including place exists for the first file, hence the null.
    pp.runFile(rcFile, nullptr);
    return pp.take();
}

// For text already in memory. Its plain lines are always turned into tokens, whatever extension
// `fileName` has; the name serves only for error places. The text itself is not among the files of
// the result, just what it includes from `baseDir` or the option directories.
Source readSourceText(const std::string& text, const std::string& fileName,
                      const std::filesystem::path& baseDir, const SourceOptions& options) {
    Preprocessor pp(options);
    pp.runText(text, fileName, baseDir, false);
    return pp.take();
}

const std::vector<BuiltinConstant>& builtinConstants() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<BuiltinConstant> kConstants = [] {
        // Combined styles are written out as numbers and must agree with their parts:
        // WS_OVERLAPPEDWINDOW is caption 0xC0, system menu 0x08, thick frame 0x04 and the two
        // boxes 0x02 and 0x01, together 0xCF in the third byte. Some values occur twice, such as
        // WS_GROUP and WS_MINIMIZEBOX, because Windows reads the same bit differently for controls
        // and for framed windows.
        std::vector<BuiltinConstant> c{// Window styles
                                       {"WS_OVERLAPPED", 0x00000000},
                                       {"WS_POPUP", 0x80000000},
                                       {"WS_CHILD", 0x40000000},
                                       {"WS_MINIMIZE", 0x20000000},
                                       {"WS_VISIBLE", 0x10000000},
                                       {"WS_DISABLED", 0x08000000},
                                       {"WS_CLIPSIBLINGS", 0x04000000},
                                       {"WS_CLIPCHILDREN", 0x02000000},
                                       {"WS_MAXIMIZE", 0x01000000},
                                       {"WS_CAPTION", 0x00C00000},
                                       {"WS_BORDER", 0x00800000},
                                       {"WS_DLGFRAME", 0x00400000},
                                       {"WS_VSCROLL", 0x00200000},
                                       {"WS_HSCROLL", 0x00100000},
                                       {"WS_SYSMENU", 0x00080000},
                                       {"WS_THICKFRAME", 0x00040000},
                                       {"WS_GROUP", 0x00020000},
                                       {"WS_TABSTOP", 0x00010000},
                                       {"WS_MINIMIZEBOX", 0x00020000},
                                       {"WS_MAXIMIZEBOX", 0x00010000},
                                       {"WS_TILED", 0x00000000},
                                       {"WS_ICONIC", 0x20000000},
                                       {"WS_SIZEBOX", 0x00040000},
                                       {"WS_OVERLAPPEDWINDOW", 0x00CF0000},
                                       {"WS_TILEDWINDOW", 0x00CF0000},
                                       {"WS_POPUPWINDOW", 0x80880000},
                                       {"WS_CHILDWINDOW", 0x40000000},
                                       // Dialog styles
                                       {"DS_ABSALIGN", 0x01},
                                       {"DS_SYSMODAL", 0x02},
                                       {"DS_LOCALEDIT", 0x20},
                                       {"DS_SETFONT", 0x40},
                                       {"DS_MODALFRAME", 0x80},
                                       {"DS_NOIDLEMSG", 0x100},
                                       // Buttons
                                       {"BS_PUSHBUTTON", 0},
                                       {"BS_DEFPUSHBUTTON", 1},
                                       {"BS_CHECKBOX", 2},
                                       {"BS_AUTOCHECKBOX", 3},
                                       {"BS_RADIOBUTTON", 4},
                                       {"BS_3STATE", 5},
                                       {"BS_AUTO3STATE", 6},
                                       {"BS_GROUPBOX", 7},
                                       {"BS_USERBUTTON", 8},
                                       {"BS_AUTORADIOBUTTON", 9},
                                       {"BS_OWNERDRAW", 0xB},
                                       {"BS_LEFTTEXT", 0x20},
                                       // Edits
                                       {"ES_LEFT", 0},
                                       {"ES_CENTER", 1},
                                       {"ES_RIGHT", 2},
                                       {"ES_MULTILINE", 4},
                                       {"ES_UPPERCASE", 8},
                                       {"ES_LOWERCASE", 0x10},
                                       {"ES_PASSWORD", 0x20},
                                       {"ES_AUTOVSCROLL", 0x40},
                                       {"ES_AUTOHSCROLL", 0x80},
                                       {"ES_NOHIDESEL", 0x100},
                                       {"ES_OEMCONVERT", 0x400},
                                       {"ES_READONLY", 0x800},
                                       {"ES_WANTRETURN", 0x1000},
                                       // Statics
                                       {"SS_LEFT", 0},
                                       {"SS_CENTER", 1},
                                       {"SS_RIGHT", 2},
                                       {"SS_ICON", 3},
                                       {"SS_BLACKRECT", 4},
                                       {"SS_GRAYRECT", 5},
                                       {"SS_WHITERECT", 6},
                                       {"SS_BLACKFRAME", 7},
                                       {"SS_GRAYFRAME", 8},
                                       {"SS_WHITEFRAME", 9},
                                       {"SS_USERITEM", 0xA},
                                       {"SS_SIMPLE", 0xB},
                                       {"SS_LEFTNOWORDWRAP", 0xC},
                                       {"SS_NOPREFIX", 0x80},
                                       // List boxes
                                       {"LBS_NOTIFY", 0x1},
                                       {"LBS_SORT", 0x2},
                                       {"LBS_NOREDRAW", 0x4},
                                       {"LBS_MULTIPLESEL", 0x8},
                                       {"LBS_OWNERDRAWFIXED", 0x10},
                                       {"LBS_OWNERDRAWVARIABLE", 0x20},
                                       {"LBS_HASSTRINGS", 0x40},
                                       {"LBS_USETABSTOPS", 0x80},
                                       {"LBS_NOINTEGRALHEIGHT", 0x100},
                                       {"LBS_MULTICOLUMN", 0x200},
                                       {"LBS_WANTKEYBOARDINPUT", 0x400},
                                       {"LBS_EXTENDEDSEL", 0x800},
                                       {"LBS_DISABLENOSCROLL", 0x1000},
                                       {"LBS_STANDARD", 0x00A00003},
                                       // Combo boxes
                                       {"CBS_SIMPLE", 0x1},
                                       {"CBS_DROPDOWN", 0x2},
                                       {"CBS_DROPDOWNLIST", 0x3},
                                       {"CBS_OWNERDRAWFIXED", 0x10},
                                       {"CBS_OWNERDRAWVARIABLE", 0x20},
                                       {"CBS_AUTOHSCROLL", 0x40},
                                       {"CBS_OEMCONVERT", 0x80},
                                       {"CBS_SORT", 0x100},
                                       {"CBS_HASSTRINGS", 0x200},
                                       {"CBS_NOINTEGRALHEIGHT", 0x400},
                                       {"CBS_DISABLENOSCROLL", 0x800},
                                       // Scroll bars
                                       {"SBS_HORZ", 0},
                                       {"SBS_VERT", 1},
                                       {"SBS_TOPALIGN", 2},
                                       {"SBS_LEFTALIGN", 2},
                                       {"SBS_BOTTOMALIGN", 4},
                                       {"SBS_RIGHTALIGN", 4},
                                       {"SBS_SIZEBOXTOPLEFTALIGN", 2},
                                       {"SBS_SIZEBOXBOTTOMRIGHTALIGN", 4},
                                       {"SBS_SIZEBOX", 8},
                                       // Dialog command ids
                                       {"IDOK", 1},
                                       {"IDCANCEL", 2},
                                       {"IDABORT", 3},
                                       {"IDRETRY", 4},
                                       {"IDIGNORE", 5},
                                       {"IDYES", 6},
                                       {"IDNO", 7},
                                       {"IDC_STATIC", 0xFFFFFFFF},
                                       // Virtual keys
                                       {"VK_LBUTTON", 0x01},
                                       {"VK_RBUTTON", 0x02},
                                       {"VK_CANCEL", 0x03},
                                       {"VK_MBUTTON", 0x04},
                                       {"VK_BACK", 0x08},
                                       {"VK_TAB", 0x09},
                                       {"VK_CLEAR", 0x0C},
                                       {"VK_RETURN", 0x0D},
                                       {"VK_SHIFT", 0x10},
                                       {"VK_CONTROL", 0x11},
                                       {"VK_MENU", 0x12},
                                       {"VK_PAUSE", 0x13},
                                       {"VK_CAPITAL", 0x14},
                                       {"VK_ESCAPE", 0x1B},
                                       {"VK_SPACE", 0x20},
                                       {"VK_PRIOR", 0x21},
                                       {"VK_NEXT", 0x22},
                                       {"VK_END", 0x23},
                                       {"VK_HOME", 0x24},
                                       {"VK_LEFT", 0x25},
                                       {"VK_UP", 0x26},
                                       {"VK_RIGHT", 0x27},
                                       {"VK_DOWN", 0x28},
                                       {"VK_SELECT", 0x29},
                                       {"VK_PRINT", 0x2A},
                                       {"VK_EXECUTE", 0x2B},
                                       {"VK_SNAPSHOT", 0x2C},
                                       {"VK_INSERT", 0x2D},
                                       {"VK_DELETE", 0x2E},
                                       {"VK_HELP", 0x2F},
                                       {"VK_MULTIPLY", 0x6A},
                                       {"VK_ADD", 0x6B},
                                       {"VK_SEPARATOR", 0x6C},
                                       {"VK_SUBTRACT", 0x6D},
                                       {"VK_DECIMAL", 0x6E},
                                       {"VK_DIVIDE", 0x6F},
                                       {"VK_NUMLOCK", 0x90},
                                       {"VK_SCROLL", 0x91}};
        static const char* const kNumpad[] = {"VK_NUMPAD0", "VK_NUMPAD1", "VK_NUMPAD2", "VK_NUMPAD3",
                                              "VK_NUMPAD4", "VK_NUMPAD5", "VK_NUMPAD6", "VK_NUMPAD7",
                                              "VK_NUMPAD8", "VK_NUMPAD9"};
        // The keys are numbered in a row from 0x60, so the order of the names matters: VK_NUMPAD5
        // is 0x65.
        for (uint32_t i = 0; i < 10; ++i)
            c.push_back({kNumpad[i], 0x60 + i});
        static const char* const kFunction[] = {"VK_F1",  "VK_F2",  "VK_F3",  "VK_F4",  "VK_F5",  "VK_F6",
                                                "VK_F7",  "VK_F8",  "VK_F9",  "VK_F10", "VK_F11", "VK_F12",
                                                "VK_F13", "VK_F14", "VK_F15", "VK_F16"};
        // The same from 0x70: VK_F1 is 0x70, VK_F10 is 0x79 and VK_F16 is 0x7F.
        for (uint32_t i = 0; i < 16; ++i)
            c.push_back({kFunction[i], 0x70 + i});
        return c;
    }();
    return kConstants;
}

}  // namespace orva::rc
