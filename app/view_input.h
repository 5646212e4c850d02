// The mouse and the keys in the 3D view move the controls that already
// exist, exactly as a user's move of them would:
// - the wheel moves the zoom bar a step per notch, forwards zooming in (a
//   smaller value), whether the settings panel is open or not;
// - a drag with the left button moves the camera height bar: pulling the
//   view down lifts the camera above the target, the bar's whole range over
//   two heights of the view;
// - keys that no focused control takes: Left / Right the previous / next
//   item of the object choice (round the 21), Space the lock button, + / -
//   zoom, Page Up / Page Down height, H the help button while it is on the
//   screen, Escape closes the help or the settings panel, O and L the
//   orbits and the labels in the view on or off;
// - Ctrl+S and Print, whatever has the keyboard, a picture of the view
//   (app/view_picture.h).
// Nothing of this acts before the scene has started: until then the
// controls' handlers have nothing to work on.
//
// The keyboard alone: Tab and Shift+Tab walk the controls in sight in
// reading order and round through the view (the window itself), which has
// the keyboard at the start; Escape gives the keyboard back to the view,
// and so does a click, unless it gives it to a track bar; Ctrl+Q is
// "Avsluta", at any time. The view's keys act whenever no focused control
// takes them, as before.
#pragma once

// How far a drag of `pixelsDown` (negative: up) moves the height bar in a
// view `viewHeight` pixels high.
int HeightChangeOfDrag(int pixelsDown, int viewHeight);
