// File Manager's extensions: the libraries WINFILE.INI [AddOns] names, each with its pop-up in the menu
// bar, its share of the command ids, and the events it is told about.
#ifndef ORVA_PROGRAMS_WINFILE_EXTENSIONS_H
#define ORVA_PROGRAMS_WINFILE_EXTENSIONS_H

#include <wfext.h>
#include <windows.h>

#include <string>
#include <vector>

namespace orva::programs::winfile {

// At most this many extensions are loaded; the ids of extension i are kFirstExtensionId + 100 * i + 1..99.
inline constexpr int kMaxExtensions = 5;
inline constexpr UINT kFirstExtensionId = 700;

class Extensions {
  public:
    // `frame` is File Manager's window, whose menu bar gets the pop-ups before `beforeTitle` ("&Window").
    Extensions(HWND frame, std::string beforeTitle) : frame_(frame), beforeTitle_(std::move(beforeTitle)) {}
    ~Extensions() { unloadAll(); }
    Extensions(const Extensions&) = delete;
    Extensions& operator=(const Extensions&) = delete;

    // Loads every library of [AddOns] of `iniFile` that answers FMEVENT_LOAD; the others are freed again.
    void loadAll(const char* iniFile);
    // FMEVENT_UNLOAD to each, its pop-up taken out of the menu bar, the library freed.
    void unloadAll();

    // A command id of the menu bar that belongs to an extension goes to it (less the delta); false for
    // any other id.
    bool command(UINT id);
    // Before a pop-up of the menu bar opens: FMEVENT_INITMENU to the extension that owns it.
    void initMenu(HMENU popup);
    // An event without data (FMEVENT_SELCHANGE, FMEVENT_USER_REFRESH) to every extension.
    void broadcast(UINT event);

  private:
    struct Loaded {
        HINSTANCE library;
        FM_EXT_PROC proc;
        HMENU popup;  // 0 when the extension has no pop-up
        WORD delta;
    };
    // The position of the first menu bar entry titled `beforeTitle_`, or the number of entries.
    int insertPosition(HMENU bar) const;
    void removePopup(HMENU popup);

    HWND frame_;
    std::string beforeTitle_;
    std::vector<Loaded> loaded_;
};

}  // namespace orva::programs::winfile

#endif
