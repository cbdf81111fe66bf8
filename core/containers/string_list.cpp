// String lists: buffer lists of NUL-terminated strings, ordered by the platform's string comparison.
#include <orvaomem.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "buffer_list_internal.h"

using namespace orva::containers;

namespace {

// A string pointer as comparison input: list buffers are used in place when terminated within their
// block and copied otherwise; other pointers are the caller's NUL-terminated strings.
class ComparableText {
  public:
    // A null pointer compares as an empty string, so get() never returns null.
    explicit ComparableText(LPCSTR text) : text_(text != nullptr ? text : "") {
        if (text == nullptr || !OMEMISBLOCK(text)) return;
        const size_t size = OMEMSIZE(text);
        // The search stays within the block's size. A 5-byte block holding HELLO with no zero
        // would make the platform's comparison read past its end, so it is copied into a string
        // that adds the terminator.
        if (std::memchr(text, 0, size) == nullptr) {
            copy_.assign(text, size);
            text_ = copy_.c_str();
        }
    }
    LPCSTR get() const { return text_; }

  private:
    // Points to the given text, to the empty literal or into copy_, so it is valid only as long as
    // this object and the given text are.
    LPCSTR text_;
    std::string copy_;
};

// Both arguments are addresses of string pointers, not the strings themselves. A null address
// makes the pair equal, whereas a null pointer stored at the address counts as an empty string.
SHORT compareTexts(LPCVOID element, LPCVOID key, int (*order)(LPCSTR, LPCSTR)) {
    if (element == nullptr || key == nullptr) return 0;
    const ComparableText left(*static_cast<const LPCSTR*>(element));
    const ComparableText right(*static_cast<const LPCSTR*>(key));
    const int result = order(left.get(), right.get());
    // Reduced to the sign before narrowing, since a plain cast to 16 bits could change the answer:
    // 65536 would become 0, meaning equal.
    return static_cast<SHORT>(result < 0 ? -1 : result > 0 ? 1 : 0);
}

}  // namespace

// ---- Exports: the string-aware operations ---------------------------------------------------------------

HORVASTRINGLIST WINAPI ORVASTRINGLISTCREATE(BOOL shared) {
    // The compare procedure is what sets this apart from a new buffer list, whose default finds
    // every buffer equal and so gives sorting and searching nothing to go by.
    return Lists::create(shared != 0, ORVASTRINGLISTCOMPAREPROC);
}

BOOL WINAPI ORVASTRINGLISTGET(HORVASTRINGLIST list, WORD index, LPSTR destination, WORD size) {
    const Header* a = listOf(list);
    return a != nullptr && Lists::getString(a, index, destination, size);
}

WORD WINAPI ORVASTRINGLISTGETLENGTH(HORVASTRINGLIST list, WORD index) {
    const Header* a = listOf(list);
    // The index is checked before the buffer is fetched. Failure is 0xFFFF and not 0, because 0 is
    // the length of an empty string.
    if (a == nullptr || index >= a->count) return ORVA_NOINDEX;
    return static_cast<WORD>(bufferTextLength(Lists::bufferAt(a, index)));
}

BOOL WINAPI ORVASTRINGLISTSET(HORVASTRINGLIST list, WORD index, LPCSTR string) {
    Header* a = listOf(list);
    WORD length;
    // The order of the tests matters: length is uninitialised until measureString succeeds, and
    // Lists::set must not read it before then. Add and insert rely on the same order.
    return a != nullptr && measureString(string, length) && Lists::set(a, index, string, length);
}

BOOL WINAPI ORVASTRINGLISTADD(HORVASTRINGLIST list, LPCSTR string) {
    Header* a = listOf(list);
    WORD length;
    return a != nullptr && measureString(string, length) && Lists::add(a, string, length);
}

BOOL WINAPI ORVASTRINGLISTINSERT(HORVASTRINGLIST list, WORD index, LPCSTR string) {
    Header* a = listOf(list);
    WORD length;
    return a != nullptr && measureString(string, length) && Lists::insert(a, index, string, length);
}

WORD WINAPI ORVASTRINGLISTFIND(HORVASTRINGLIST list, LPCSTR string) {
    const Header* a = listOf(list);
    if (a == nullptr || !usablePointer(string)) return ORVA_NOINDEX;
    // The key is the address of the parameter, because the compare procedure expects a pointer to
    // a string pointer, the same form as a slot of the list.
    return Arrays::find(a, &string);
}

BOOL WINAPI ORVASTRINGLISTSETCOMPAREPROC(HORVASTRINGLIST list, ORVACOMPAREPROC compare) {
    Header* a = listOf(list);
    // Null restores the string order and not the buffer list's default, under which all entries
    // would be equal.
    return a != nullptr && Arrays::setCompare(a, compare != nullptr ? compare : ORVASTRINGLISTCOMPAREPROC);
}

SHORT WINAPI ORVASTRINGLISTCOMPAREPROC(HORVASTRINGLIST, LPCVOID element, LPCVOID key) {
    return compareTexts(element, key, lstrcmp);
}

// Under this order "abc" and "ABC" are equal, while the default tells them apart. It takes effect
// only when set on a list or passed to a reader.
SHORT WINAPI ORVASTRINGLISTCOMPAREIPROC(HORVASTRINGLIST, LPCVOID element, LPCVOID key) {
    return compareTexts(element, key, lstrcmpi);
}

// ---- Exports: exactly the buffer-list operations --------------------------------------------------------

HORVASTRINGLIST WINAPI ORVASTRINGLISTDESTROY(HORVASTRINGLIST list) {
    // The handle types are the same typedef, so this and the following calls pass handles on
    // without a cast.
    return ORVABUFFERLISTDESTROY(list);
}

BOOL WINAPI ORVASTRINGLISTDELETE(HORVASTRINGLIST list, WORD index, WORD n) {
    return ORVABUFFERLISTDELETE(list, index, n);
}

HORVASTRINGLIST WINAPI ORVASTRINGLISTCUT(HORVASTRINGLIST list, WORD index, WORD n) {
    return ORVABUFFERLISTCUT(list, index, n);
}

HORVASTRINGLIST WINAPI ORVASTRINGLISTCOPY(HORVASTRINGLIST list, WORD index, WORD n) {
    return ORVABUFFERLISTCOPY(list, index, n);
}

BOOL WINAPI ORVASTRINGLISTSORT(HORVASTRINGLIST list) {
    // Needs no string version, as the order comes from the compare procedure the list carries.
    return ORVABUFFERLISTSORT(list);
}

BOOL WINAPI ORVASTRINGLISTSETLIST(HORVASTRINGLIST list, WORD index, HORVASTRINGLIST source, WORD sourceIndex,
                                  WORD n, BOOL move) {
    // The compiler cannot tell a plain buffer list from a string list here, so buffers without a
    // terminator can arrive this way; ComparableText copes with them when comparing.
    return ORVABUFFERLISTSETLIST(list, index, source, sourceIndex, n, move);
}

BOOL WINAPI ORVASTRINGLISTADDLIST(HORVASTRINGLIST list, HORVASTRINGLIST source, WORD sourceIndex, WORD n,
                                  BOOL move) {
    return ORVABUFFERLISTADDLIST(list, source, sourceIndex, n, move);
}

BOOL WINAPI ORVASTRINGLISTINSERTLIST(HORVASTRINGLIST list, WORD index, HORVASTRINGLIST source,
                                     WORD sourceIndex, WORD n, BOOL move) {
    return ORVABUFFERLISTINSERTLIST(list, index, source, sourceIndex, n, move);
}

BOOL WINAPI ORVASTRINGLISTSETCOUNT(HORVASTRINGLIST list, WORD count) {
    return ORVABUFFERLISTSETCOUNT(list, count);
}

LPSTR* WINAPI ORVASTRINGLISTACCESS(HORVASTRINGLIST list, WORD index) {
    // The cast only changes the type of the slot's pointer. This is not a pure read: asking for
    // index 5 in a list of 3 grows the list.
    return reinterpret_cast<LPSTR*>(ORVABUFFERLISTACCESS(list, index));
}

WORD WINAPI ORVASTRINGLISTGETCOUNT(HORVASTRINGLIST list) {
    // The failure value 0xFFFF cannot be mistaken for a count, since a list holds at most 65534
    // entries.
    return ORVABUFFERLISTGETCOUNT(list);
}

BOOL WINAPI ORVASTRINGLISTGETSHARE(HORVASTRINGLIST list) {
    return ORVABUFFERLISTGETSHARE(list);
}

DWORD WINAPI ORVASTRINGLISTGETUSERDATA(HORVASTRINGLIST list) {
    return ORVABUFFERLISTGETUSERDATA(list);
}

BOOL WINAPI ORVASTRINGLISTSETUSERDATA(HORVASTRINGLIST list, DWORD userData) {
    return ORVABUFFERLISTSETUSERDATA(list, userData);
}

BOOL WINAPI ORVASTRINGLISTGETSORTORDER(HORVASTRINGLIST list) {
    return ORVABUFFERLISTGETSORTORDER(list);
}

BOOL WINAPI ORVASTRINGLISTSETSORTORDER(HORVASTRINGLIST list, BOOL ascending) {
    return ORVABUFFERLISTSETSORTORDER(list, ascending);
}

BOOL WINAPI ORVASTRINGLISTGETSORTSTATE(HORVASTRINGLIST list) {
    return ORVABUFFERLISTGETSORTSTATE(list);
}

BOOL WINAPI ORVASTRINGLISTSETSORTSTATE(HORVASTRINGLIST list, BOOL sorted) {
    return ORVABUFFERLISTSETSORTSTATE(list, sorted);
}

ORVACOMPAREPROC WINAPI ORVASTRINGLISTGETCOMPAREPROC(HORVASTRINGLIST list) {
    return ORVABUFFERLISTGETCOMPAREPROC(list);
}
