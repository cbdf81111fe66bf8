// wsprintf and wvsprintf: the printf-like formatter of the platform, with the Win16 argument widths.
//
// Variadic arguments arrive promoted to int, so the short forms (%d %i %u %x %X %c) read an int and keep
// its low 16 bits, as a Win16 callee reads one word. The l forms read a 32-bit value: callers pass LONG or
// DWORD, which are int32_t and uint32_t, and so arrive as an int-sized argument.
#include <windows.h>

#include <cstdint>
#include <cstring>

namespace {

class Output {
  public:
    explicit Output(char* dest) : dest_(dest) {}
    void put(char c) {
        if (length_ < WSPRINTF_MAX) dest_[length_++] = c;
    }
    void repeat(char c, int count) {
        for (int i = 0; i < count; ++i)
            put(c);
    }
    void write(const char* s, size_t n) {
        for (size_t i = 0; i < n; ++i)
            put(s[i]);
    }
    int finish() {
        dest_[length_] = '\0';
        return length_;
    }

  private:
    char* dest_;
    int length_ = 0;
};

struct Conversion {
    bool left = false;
    bool zero = false;
    bool alternate = false;
    int width = 0;
    int precision = -1;
    bool isLong = false;
};

void pad(Output& out, const Conversion& conv, const char* body, size_t length, const char* prefix) {
    size_t prefixLength = std::strlen(prefix);
    int fill = conv.width - static_cast<int>(length + prefixLength);
    if (fill < 0) fill = 0;
    if (!conv.left && !conv.zero) out.repeat(' ', fill);
    out.write(prefix, prefixLength);
    if (!conv.left && conv.zero) out.repeat('0', fill);
    out.write(body, length);
    if (conv.left) out.repeat(' ', fill);
}

void formatNumber(Output& out, Conversion conv, uint32_t magnitude, bool negative, unsigned base,
                  bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char buffer[48];
    int n = 0;
    for (uint32_t v = magnitude; v != 0; v /= base)
        buffer[n++] = digits[v % base];
    int minimum = conv.precision < 0 ? 1 : conv.precision;
    if (minimum > 32) minimum = 32;
    while (n < minimum)
        buffer[n++] = '0';
    char body[48];
    for (int i = 0; i < n; ++i)
        body[i] = buffer[n - 1 - i];
    const char* prefix = "";
    if (negative)
        prefix = "-";
    else if (conv.alternate && base == 16 && magnitude != 0)
        prefix = upper ? "0X" : "0x";
    // A precision asks for exact digits, so zero padding no longer applies (as in C).
    if (conv.precision >= 0) conv.zero = false;
    pad(out, conv, body, static_cast<size_t>(n), prefix);
}

}  // namespace

WINAPI_EXPORT int WINAPI wvsprintf(LPSTR dest, LPCSTR format, va_list args) {
    if (!dest) return 0;
    Output out(dest);
    if (!format) return out.finish();
    va_list ap;
    va_copy(ap, args);
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            out.put(*p);
            continue;
        }
        const char* start = p++;
        Conversion conv;
        for (;; ++p) {
            if (*p == '-')
                conv.left = true;
            else if (*p == '0')
                conv.zero = true;
            else if (*p == '#')
                conv.alternate = true;
            else
                break;
        }
        for (; *p >= '0' && *p <= '9'; ++p)
            conv.width = conv.width < 10000 ? conv.width * 10 + (*p - '0') : 10000;
        if (*p == '.') {
            conv.precision = 0;
            for (++p; *p >= '0' && *p <= '9'; ++p)
                conv.precision = conv.precision < 10000 ? conv.precision * 10 + (*p - '0') : 10000;
        }
        if (*p == 'l' || *p == 'L') {
            conv.isLong = true;
            ++p;
        }
        switch (*p) {
            case 'd':
            case 'i': {
                int32_t v = conv.isLong ? static_cast<int32_t>(va_arg(ap, int))
                                        : static_cast<int16_t>(va_arg(ap, int));
                uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
                formatNumber(out, conv, magnitude, v < 0, 10, false);
                break;
            }
            case 'u':
            case 'x':
            case 'X': {
                uint32_t v = conv.isLong ? static_cast<uint32_t>(va_arg(ap, int))
                                         : static_cast<uint16_t>(va_arg(ap, int));
                formatNumber(out, conv, v, false, *p == 'u' ? 10 : 16, *p == 'X');
                break;
            }
            case 'c': {
                char c = static_cast<char>(va_arg(ap, int) & 0xFF);
                pad(out, conv, &c, 1, "");
                break;
            }
            case 's': {
                const char* s = va_arg(ap, const char*);
                if (!s) s = "(null)";
                size_t n = 0;
                while (s[n] && (conv.precision < 0 || n < static_cast<size_t>(conv.precision)))
                    ++n;
                pad(out, conv, s, n, "");
                break;
            }
            case '\0':
                // A lone '%' at the end is written as it stands.
                out.write(start, static_cast<size_t>(p - start));
                --p;
                break;
            default:
                // "%%" gives '%'; an unknown conversion is written without its '%', as Win16 did.
                out.put(*p);
                break;
        }
    }
    va_end(ap);
    return out.finish();
}

WINAPI_EXPORT int WINAPI wsprintf(LPSTR dest, LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    int n = wvsprintf(dest, format, args);
    va_end(args);
    return n;
}
