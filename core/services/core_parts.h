// The parts of the core library that keep state between calls. Each part's state lives in the session
// (orva::sessionState), so a new session starts it fresh; within a session the library can end and start
// again, and its LibMain and WEP then put every part back with the part's reset, in the table's order.
#ifndef ORVA_CORE_SERVICES_CORE_PARTS_H
#define ORVA_CORE_SERVICES_CORE_PARTS_H

namespace orva::core {

struct CorePart {
    const char* name;
    void (*reset)();  // gives the part's state what a fresh session has
};

// Runs every part's reset, in the table's order (LibMain and WEP).
void resetCoreParts();

// The frame's own reset (frame.cpp): instance, use count and the cached versions.
void resetFrameState();

}  // namespace orva::core

#endif
