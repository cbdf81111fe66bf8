// The 3-D look's drawing: the sunken ring a dialog draws around an edit, list box or combo box, and the
// check boxes, radio buttons, group boxes and static frames the subclassed controls paint for themselves.
// Every colour is a system colour, so the look follows the colour scheme.
#ifndef ORVA_ORVAX_LOOK_H
#define ORVA_ORVAX_LOOK_H

#include <windows.h>

namespace orva::orvax {

// The area the sunken ring of a control takes in its parent, `control` being the control's window
// rectangle in the parent's client coordinates. A control with a border of its own gets one ring (its
// black border is the inner line); one without gets two.
RECT sunkenRingBounds(const RECT& control, bool bordered);
void drawSunkenRing(HDC dc, const RECT& control, bool bordered);

// Paints a check box, radio button or group box (by the button's style) into its own DC: the background
// and text colours come from the parent's WM_CTLCOLOR answer, as the system button's do.
void paintButton(HWND button, HDC dc);
// Paints a black, grey or white frame static as an etched line.
void paintEtchedFrame(HWND frame, HDC dc);

}  // namespace orva::orvax

#endif
