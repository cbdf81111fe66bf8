// Registration of every area's window classes in the library's class order: each name of the order is
// looked up among the areas' class steps; a name no area offers yet registers nothing.
#include "class_table.h"

#include <orvamodule.h>

#include <string_view>

#include "library_area.h"

namespace orva::utility {

namespace {

// Test support: the class whose registration is to fail and the trace of registered ("+name") and
// unregistered ("-name") classes. A test sets them before the library starts, so the library's resets
// leave them; they go with the session.
struct ClassTableHooks {
    std::string failingClass;
    std::string trace;
};

ClassTableHooks& hooks() {
    return orva::sessionState<ClassTableHooks>();
}

void note(char sign, const char* name) {
    std::string& trace = hooks().trace;
    if (!trace.empty()) trace += ' ';
    trace += sign;
    trace += name;
}

bool nothingToRegister(HINSTANCE) {
    return true;
}
void nothingToUnregister(HINSTANCE) {}

// The step of an area for the class, or one that does nothing when no area has the class yet.
ClassStep classStep(const char* name) {
    for (const LibraryArea* area : libraryAreas())
        for (const ClassStep& step : area->classes)
            if (std::string_view(step.name) == name) return step;
    return {name, nothingToRegister, nothingToUnregister};
}

bool runStep(const ClassStep& step, HINSTANCE library) {
    if (!hooks().failingClass.empty() && lstrcmpi(hooks().failingClass.c_str(), step.name) == 0) return false;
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
    const auto order = classOrder();
    for (size_t i = 0; i < order.size(); ++i) {
        if (runStep(classStep(order[i]), library)) continue;
        while (i-- > 0)
            undoStep(classStep(order[i]), library);
        return false;
    }
    return true;
}

void unregisterClasses(HINSTANCE library) {
    const auto order = classOrder();
    for (size_t i = order.size(); i-- > 0;)
        undoStep(classStep(order[i]), library);
}

extern const LibraryArea kClassRegistration = {"classes", registerClasses, unregisterClasses,
                                               nullptr,   nullptr,         {}};

void failClassStep(const std::string& className) {
    hooks().failingClass = className;
}

const std::string& classTrace() {
    return hooks().trace;
}

void clearClassTrace() {
    hooks().trace.clear();
}

}  // namespace orva::utility
