// Atom tables: the session's global table and one local table per task. String atoms are 0xC000..0xFFFF,
// names compared without case (Windows character set), reference-counted. Integer atoms ("#1234",
// MAKEINTATOM) stand for themselves and need no table.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>

#include "atoms.h"
#include "internal.h"
#include "session.h"

namespace orva::kernel {

namespace {

constexpr WORD kFirstStringAtom = 0xC000;
constexpr size_t kMaxName = 255;

// Upper case in the Windows character set: ASCII, the accented letters of 0xE0..0xFE (not the division
// sign) and the few letters in 0x80..0x9F.
char foldCase(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') return static_cast<char>(u - 0x20);
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 0x20);
    if (u == 0x9A || u == 0x9C || u == 0x9E) return static_cast<char>(u - 0x10);
    if (u == 0xFF) return static_cast<char>(0x9F);
    return c;
}

std::string foldKey(const std::string& name) {
    std::string key = name;
    for (char& c : key)
        c = foldCase(c);
    return key;
}

// What a name argument means: an integer atom, a string, or nothing valid.
struct AtomName {
    enum Kind { Invalid, Integer, String } kind = Invalid;
    ATOM integer = 0;
    std::string text;
};

AtomName classify(LPCSTR name) {
    AtomName result;
    if (TextOrIdIsId(name)) {
        const WORD value = TextOrIdId(name);
        if (value != 0 && value < kFirstStringAtom) {
            result.kind = AtomName::Integer;
            result.integer = value;
        }
        return result;
    }
    const size_t length = strnlen(name, kMaxName + 1);
    if (length == 0 || length > kMaxName) return result;
    if (name[0] == '#') {
        // "#" and decimal digits name an integer atom; other text after '#' is an ordinary name.
        DWORD value = 0;
        size_t i = 1;
        for (; i < length && name[i] >= '0' && name[i] <= '9'; ++i) {
            value = std::min<DWORD>(value * 10 + static_cast<DWORD>(name[i] - '0'), 0x10000);
        }
        if (i == length && length > 1) {
            if (value != 0 && value < kFirstStringAtom) {
                result.kind = AtomName::Integer;
                result.integer = static_cast<ATOM>(value);
            }
            return result;
        }
    }
    result.kind = AtomName::String;
    result.text.assign(name, length);
    return result;
}

struct Entry {
    std::string name;
    unsigned references = 0;
    uint64_t serial = 0;  // tells a re-added atom from an earlier one with the same value
};

class AtomTable {
  public:
    ATOM add(const std::string& name, uint64_t* serialOut) {
        const std::string key = foldKey(name);
        auto it = byKey_.find(key);
        if (it != byKey_.end()) {
            Entry& entry = entries_.at(it->second);
            ++entry.references;
            if (serialOut) *serialOut = entry.serial;
            return it->second;
        }
        const ATOM atom = newAtom();
        if (atom == 0) return 0;
        Entry& entry = entries_[atom];
        entry.name = name;
        entry.references = 1;
        entry.serial = ++serials_;
        byKey_.emplace(key, atom);
        if (serialOut) *serialOut = entry.serial;
        return atom;
    }

    ATOM find(const std::string& name) const {
        auto it = byKey_.find(foldKey(name));
        return it == byKey_.end() ? 0 : it->second;
    }

    // True when the atom existed; drops one reference.
    bool release(ATOM atom) {
        auto it = entries_.find(atom);
        if (it == entries_.end()) return false;
        if (--it->second.references == 0) {
            byKey_.erase(foldKey(it->second.name));
            entries_.erase(it);
        }
        return true;
    }

    const Entry* entry(ATOM atom) const {
        auto it = entries_.find(atom);
        return it == entries_.end() ? nullptr : &it->second;
    }

    size_t size() const { return entries_.size(); }

  private:
    // Values climb through 0xC000..0xFFFF and wrap, skipping live atoms.
    ATOM newAtom() {
        for (unsigned tries = 0; tries < 0x4000; ++tries) {
            const ATOM candidate = next_;
            next_ = next_ == 0xFFFF ? kFirstStringAtom : static_cast<ATOM>(next_ + 1);
            if (!entries_.count(candidate)) return candidate;
        }
        return 0;
    }

    std::map<ATOM, Entry> entries_;
    std::unordered_map<std::string, ATOM> byKey_;
    ATOM next_ = kFirstStringAtom;
    uint64_t serials_ = 0;
};

struct Atoms {
    AtomTable global;
    std::map<WORD, AtomTable> local;  // by task
    // References each task added to global atoms and has not deleted: task -> (atom, serial) -> count.
    std::map<WORD, std::map<std::pair<ATOM, uint64_t>, unsigned>> globalReferences;
};

Atoms* atoms() {
    Session* session = Session::current();
    return session ? &session->state<Atoms>() : nullptr;
}

AtomTable* localTable() {
    Atoms* a = atoms();
    return a ? &a->local[currentTask()] : nullptr;
}

UINT copyName(const Entry* entry, ATOM atom, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    std::string name;
    if (atom < kFirstStringAtom) {
        name = "#";
        name += std::to_string(atom);
    } else if (entry) {
        name = entry->name;
    } else {
        buffer[0] = '\0';
        return 0;
    }
    const size_t count = std::min(name.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, name.data(), count);
    buffer[count] = '\0';
    return static_cast<UINT>(count);
}

}  // namespace

void releaseAtomsOf(HTASK task) {
    Atoms* a = atoms();
    if (!a) return;
    a->local.erase(task);
    auto it = a->globalReferences.find(task);
    if (it == a->globalReferences.end()) return;
    for (const auto& [key, count] : it->second) {
        for (unsigned i = 0; i < count; ++i) {
            const Entry* entry = a->global.entry(key.first);
            if (!entry || entry->serial != key.second) break;  // already gone (another task deleted it)
            a->global.release(key.first);
        }
    }
    a->globalReferences.erase(it);
}

size_t globalAtomCount() {
    Atoms* a = atoms();
    return a ? a->global.size() : 0;
}

}  // namespace orva::kernel

using orva::kernel::AtomName;

WINAPI_EXPORT BOOL WINAPI InitAtomTable(int size) {
    // Tables grow as needed; the hash size is only checked.
    return size > 0 && orva::kernel::localTable() != nullptr;
}

WINAPI_EXPORT ATOM WINAPI AddAtom(LPCSTR name) {
    const AtomName parsed = orva::kernel::classify(name);
    if (parsed.kind != AtomName::String) return parsed.integer;
    orva::kernel::AtomTable* table = orva::kernel::localTable();
    return table ? table->add(parsed.text, nullptr) : ATOM(0);
}

WINAPI_EXPORT ATOM WINAPI FindAtom(LPCSTR name) {
    const AtomName parsed = orva::kernel::classify(name);
    if (parsed.kind != AtomName::String) return parsed.integer;
    orva::kernel::AtomTable* table = orva::kernel::localTable();
    return table ? table->find(parsed.text) : ATOM(0);
}

WINAPI_EXPORT ATOM WINAPI DeleteAtom(ATOM atom) {
    if (atom != 0 && atom < orva::kernel::kFirstStringAtom) return 0;
    orva::kernel::AtomTable* table = orva::kernel::localTable();
    return table && table->release(atom) ? ATOM(0) : atom;
}

WINAPI_EXPORT UINT WINAPI GetAtomName(ATOM atom, LPSTR buffer, int size) {
    if (atom == 0) return 0;
    orva::kernel::AtomTable* table = orva::kernel::localTable();
    return orva::kernel::copyName(table ? table->entry(atom) : nullptr, atom, buffer, size);
}

WINAPI_EXPORT ATOM WINAPI GlobalAddAtom(LPCSTR name) {
    const AtomName parsed = orva::kernel::classify(name);
    if (parsed.kind != AtomName::String) return parsed.integer;
    orva::kernel::Atoms* a = orva::kernel::atoms();
    if (!a) return 0;
    uint64_t serial = 0;
    const ATOM atom = a->global.add(parsed.text, &serial);
    if (atom) ++a->globalReferences[orva::kernel::currentTask()][{atom, serial}];
    return atom;
}

WINAPI_EXPORT ATOM WINAPI GlobalFindAtom(LPCSTR name) {
    const AtomName parsed = orva::kernel::classify(name);
    if (parsed.kind != AtomName::String) return parsed.integer;
    orva::kernel::Atoms* a = orva::kernel::atoms();
    return a ? a->global.find(parsed.text) : ATOM(0);
}

WINAPI_EXPORT ATOM WINAPI GlobalDeleteAtom(ATOM atom) {
    if (atom != 0 && atom < orva::kernel::kFirstStringAtom) return 0;
    orva::kernel::Atoms* a = orva::kernel::atoms();
    if (!a) return atom;
    const orva::kernel::Entry* entry = a->global.entry(atom);
    if (!entry) return atom;
    // The deleting task gives back one of its own references; a DDE peer deleting an atom another task
    // added gives back one of that task's, so neither frees the reference again when it exits.
    const std::pair<ATOM, uint64_t> key{atom, entry->serial};
    auto charge = [&](std::map<std::pair<ATOM, uint64_t>, unsigned>& references) {
        auto it = references.find(key);
        if (it == references.end()) return false;
        if (--it->second == 0) references.erase(it);
        return true;
    };
    if (!charge(a->globalReferences[orva::kernel::currentTask()])) {
        for (auto& [task, references] : a->globalReferences) {
            if (charge(references)) break;
        }
    }
    a->global.release(atom);
    return 0;
}

WINAPI_EXPORT UINT WINAPI GlobalGetAtomName(ATOM atom, LPSTR buffer, int size) {
    if (atom == 0) return 0;
    orva::kernel::Atoms* a = orva::kernel::atoms();
    return orva::kernel::copyName(a ? a->global.entry(atom) : nullptr, atom, buffer, size);
}
