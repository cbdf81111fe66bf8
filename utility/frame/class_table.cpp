// The order in which the library registers its window classes. Classes whose behaviour has not been
// built yet have steps that succeed without registering anything; each is replaced by the real pair of
// functions when its control arrives.
#include "class_table.h"

#include <iterator>

#include "frame_classes.h"

namespace orva::utility {

namespace {

struct ClassStep {
    const char* name;
    bool (*registerClass)(HINSTANCE library);
    void (*unregisterClass)(HINSTANCE library);
};

bool notBuiltYet(HINSTANCE) {
    return true;
}
void nothingToUndo(HINSTANCE) {}

// The controls' own classes come first, then the frame's three, then the controls that build on them.
const ClassStep kClassSteps[] = {
    {"ORVA2STATIC", notBuiltYet, nothingToUndo},
    {"ORVA2ACTIVITYMONITOR", notBuiltYet, nothingToUndo},
    {"ORVA2SCREENSAVER", notBuiltYet, nothingToUndo},
    {"ORVA2BUTTON", notBuiltYet, nothingToUndo},
    {"ORVA2DADLB", notBuiltYet, nothingToUndo},  // with its registry of drop targets
    {"ORVA2DIALOG", registerDialogClass, unregisterDialogClass},
    {"ORVA2BITMAP", registerBitmapButtonClass, unregisterBitmapButtonClass},
    {"ORVA2BSEDIT", registerDigitsEditClass, unregisterDigitsEditClass},
    {"ORVA2EDITINT", notBuiltYet, nothingToUndo},
    {"ORVA2EDITDESC", notBuiltYet, nothingToUndo},
    {"ORVA2DIL", notBuiltYet, nothingToUndo},
    {"ORVA2DILTIME", notBuiltYet, nothingToUndo},
    {"ORVA2DILDATE", notBuiltYet, nothingToUndo},
    {"ORVA2DILFREEMEM", notBuiltYet, nothingToUndo},
    {"ORVA2DILFREERES", notBuiltYet, nothingToUndo},
    {"ORVA2MLELIST", notBuiltYet, nothingToUndo},
    {"ORVA2HOTKEY", notBuiltYet, nothingToUndo},
    {"ORVA2TASKLB", notBuiltYet, nothingToUndo},
    {"ORVA2TASKLIST", notBuiltYet, nothingToUndo},
    {"ORVA2GROUPLB", notBuiltYet, nothingToUndo},
    {"ORVA2GROUP", notBuiltYet, nothingToUndo},
    {"ORVA2ICONLISTLB", notBuiltYet, nothingToUndo},
    {"ORVA2ICONLIST", notBuiltYet, nothingToUndo},
    {"ORVA2FLISTLB", notBuiltYet, nothingToUndo},
    {"ORVA2FLIST", notBuiltYet, nothingToUndo},
};
constexpr int kStepCount = int(std::size(kClassSteps));

std::string failingClass;
std::string trace;

void note(char sign, const char* name) {
    if (!trace.empty()) trace += ' ';
    trace += sign;
    trace += name;
}

bool runStep(const ClassStep& step, HINSTANCE library) {
    if (!failingClass.empty() && lstrcmpi(failingClass.c_str(), step.name) == 0) return false;
    if (!step.registerClass(library)) return false;
    note('+', step.name);
    return true;
}

void undoStep(const ClassStep& step, HINSTANCE library) {
    step.unregisterClass(library);
    note('-', step.name);
}

}  // namespace

bool registerClasses(HINSTANCE library) {
    for (int i = 0; i < kStepCount; ++i) {
        if (runStep(kClassSteps[i], library)) continue;
        while (i-- > 0)
            undoStep(kClassSteps[i], library);
        return false;
    }
    return true;
}

void unregisterClasses(HINSTANCE library) {
    for (int i = kStepCount; i-- > 0;)
        undoStep(kClassSteps[i], library);
}

void failClassStep(const std::string& className) {
    failingClass = className;
}

const std::string& classTrace() {
    return trace;
}

void clearClassTrace() {
    trace.clear();
}

}  // namespace orva::utility
