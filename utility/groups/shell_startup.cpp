// What the Windows shell starts when it comes up, for the product running as the shell: WIN.INI's
// [windows] hide=, load= and run= programs, then the items of the StartUp group. A program that cannot be
// started is reported by the launch functions; start-up goes on with the next one.
#include <orvaomem.h>

#include <string>

#include "../frame/library_module.h"
#include "groups_internal.h"

namespace orva::utility {

namespace {

constexpr WORD kWindows31 = 0x030A;
constexpr size_t kStartupLineSize = 255;  // WIN.INI lines are read up to 254 characters
constexpr UINT kStartupGroupFileText = 285;
constexpr int kShownResult = 6;
constexpr LPCSTR kProgmanIni = "progman.ini";

bool started(UINT result) {
    return result > 32;
}

// The file name of a program entry, with ".EXE" when it names no extension.
std::string programFileName(const std::string& program) {
    std::string name = LOCATEFILENAME(program.c_str());
    if (!FINDEXTENSION(name.c_str())) name += ".EXE";
    return name;
}

class StartUp {
  public:
    StartUp(HWND window, int* showResult, DWORD flags) : window_(window), showResult_(showResult) {
        char module[ORVALAUNCH_TEXT] = "";
        if ((flags & ORVASS_SKIPSELF) &&
            GetModuleFileName(HINSTANCE(GetWindowWord(window, GWW_HINSTANCE)), module, sizeof(module)) > 0)
            self_ = LOCATEFILENAME(module);
        nortonGroup_ = (flags & ORVASS_NORTONGROUP) != 0;
    }

    void runProfileLines() {
        forEachEntry("hide", [this](LPCSTR entry) {
            const UINT instance = ORVACOMMANDLINE(window_, entry, nullptr, TRUE, SW_SHOWMINNOACTIVE);
            if (started(instance)) hideFirstWindowOf(HINSTANCE(instance));
        });
        forEachEntry("load", [this](LPCSTR entry) {
            ORVACOMMANDLINE(window_, entry, nullptr, TRUE, SW_SHOWMINNOACTIVE);
        });
        forEachEntry("run", [this](LPCSTR entry) {
            if (started(ORVACOMMANDLINE(window_, entry, nullptr, TRUE, SW_SHOWNORMAL))) markShown();
        });
    }

    void runStartupGroup() {
        if (ORVAGETWINVERSION() < kWindows31 || !ORVAINIGETBOOL(kStartupSetting)) return;
        // The key as it is now: a shell coming up has read no keyboard messages yet.
        if (GetAsyncKeyState(VK_SHIFT) & 0x8000) return;
        const std::string file = startupGroupFile();
        if (file.empty()) return;
        HORVABUFFERLIST items = ORVAGROUPGETLIST(window_, file.c_str(), 0);
        const WORD count = items ? ORVABUFFERLISTGETCOUNT(items) : 0;
        for (WORD i = 0; i < count; ++i) {
            const LPORVAGROUPITEM item = itemAt(items, i);
            if (!item || isSelf(item->record.application)) continue;
            item->record.flags |= ORVALF_REPORTERRORS;
            const SHORT show = item->record.showCommand;
            if (started(ORVALAUNCH(&item->record, window_, nullptr, 0)) && show != SW_SHOWMINIMIZED &&
                show != SW_MINIMIZE && show != SW_SHOWMINNOACTIVE)
                markShown();
        }
        ORVAGROUPDESTROY(items);
    }

  private:
    template <class Start>
    void forEachEntry(LPCSTR key, Start start) {
        char line[kStartupLineSize] = "";
        GetProfileString("windows", key, "", line, sizeof(line));
        for (LPSTR cursor = line, entry; (entry = ORVAPARSESTRINGS(cursor, &cursor)) != nullptr;) {
            if (!isSelf(entry)) start(entry);
        }
    }

    bool isSelf(LPCSTR program) const {
        return !self_.empty() && lstrcmpi(programFileName(program).c_str(), self_.c_str()) == 0;
    }

    void markShown() {
        if (showResult_) *showResult_ = kShownResult;
    }

    // The task windows of the started program are in its instance; the first of them goes out of sight.
    void hideFirstWindowOf(HINSTANCE instance) {
        HORVAARRAY tasks = ORVATASKLISTGETLIST(window_, 0);
        const WORD count = tasks ? ORVAARRAYGETCOUNT(tasks) : 0;
        for (WORD i = 0; i < count; ++i) {
            const auto* task = static_cast<const ORVATASKENTRY*>(ORVAARRAYACCESS(tasks, i));
            if (HINSTANCE(GetWindowWord(task->window, GWW_HINSTANCE)) == instance) {
                ShowWindow(task->window, SW_HIDE);
                break;
            }
        }
        if (tasks) ORVAARRAYDESTROY(tasks);
    }

    // The StartUp group's file: the group named as the start-up group, else the one whose name or file
    // says it is.
    std::string startupGroupFile() const {
        char name[ORVALAUNCH_TEXT] = "";
        if (nortonGroup_)
            ORVAINIGETSTRING(kNortonStartupGroupSetting, name, sizeof(name));
        else
            GetPrivateProfileString("settings", "startup", "", name, sizeof(name), kProgmanIni);
        std::string file;
        if (name[0]) {
            file = findGroup(
                nortonGroup_ ? ORVAGF_CACHEDGROUPS | ORVAGF_GROUPSBYNAME : ORVAGF_GROUPSBYNAME,
                [&name](const TAGORVAGROUPENTRY& entry) { return lstrcmpi(entry.groupName, name) == 0; });
        }
        if (!file.empty()) return file;
        if (nortonGroup_) {
            return findGroup(ORVAGF_CACHEDGROUPS | ORVAGF_BYORDER, [](const TAGORVAGROUPENTRY& entry) {
                return lstrcmpi(entry.groupName, "AutoStart") == 0 ||
                       lstrcmpi(entry.groupName, "startup") == 0;
            });
        }
        char startupFile[ORVALAUNCH_TEXT] = "";
        LoadString(libraryInstance(), kStartupGroupFileText, startupFile, sizeof(startupFile));
        return findGroup(ORVAGF_BYORDER, [&startupFile](const TAGORVAGROUPENTRY& entry) {
            return lstrcmpi(LOCATEFILENAME(entry.groupFile), startupFile) == 0;
        });
    }

    template <class Matches>
    static std::string findGroup(WORD groupFlags, Matches matches) {
        HORVAARRAY groups = ORVAARRAYCREATE(sizeof(TAGORVAGROUPENTRY), FALSE);
        std::string file;
        if (groups && fillGroupList(groups, groupFlags)) {
            const WORD count = ORVAARRAYGETCOUNT(groups);
            for (WORD i = 0; i < count && file.empty(); ++i) {
                const auto* entry = static_cast<const TAGORVAGROUPENTRY*>(ORVAARRAYACCESS(groups, i));
                if (matches(*entry)) file = entry->groupFile;
            }
        }
        if (groups) ORVAARRAYDESTROY(groups);
        return file;
    }

    HWND window_;
    int* showResult_;
    std::string self_;
    bool nortonGroup_ = false;
};

}  // namespace

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT BOOL WINAPI ORVASHELLSTARTUP(HWND window, int FAR* showResult, DWORD flags) {
    if (!window || !IsWindow(window)) return FALSE;
    if (showResult && !OMEMISUSABLEPOINTER(showResult)) showResult = nullptr;
    StartUp startUp(window, showResult, flags);
    startUp.runProfileLines();
    startUp.runStartupGroup();
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVAPROCESSLOADANDRUN(HWND window, int FAR* showResult) {
    return ORVASHELLSTARTUP(window, showResult, ORVASS_SKIPSELF);
}
