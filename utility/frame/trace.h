// The development trace's state, which a new session starts without.
#ifndef ORVA_UTILITY_FRAME_TRACE_H
#define ORVA_UTILITY_FRAME_TRACE_H

namespace orva::utility {

// Forgets the auxiliary device's handle of an ended session.
void resetTrace();

}  // namespace orva::utility

#endif
