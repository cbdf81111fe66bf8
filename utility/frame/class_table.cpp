// Registration of every area's window classes in the library's class order: each name of the order is
// looked up among the areas' class steps; a name no area offers yet registers nothing.
#include "class_table.h"

#include <string_view>

#include "library_area.h"

namespace orva::utility {

namespace {

std::string failingClass;
std::string trace;

void note(char sign, const char* name) {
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
    failingClass = className;
}

const std::string& classTrace() {
    return trace;
}

void clearClassTrace() {
    trace.clear();
}

}  // namespace orva::utility
