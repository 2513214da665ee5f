#pragma once

namespace platform {

// Combo boxes and spin boxes take the mouse wheel only when the user gave
// them the keyboard focus (a click, Tab, Shift+Tab or a shortcut);
// otherwise the wheel goes on to what lies beneath them, such as the scrolled
// pane they sit in. A user who turns the wheel to scroll a form would else
// change whatever box passes under the pointer, and with it the analysis,
// without noticing; a window that puts the focus on a box as it opens (a
// drawer's procedure or mode list) would hand its first notch to that box.
// The wheel no longer gives such a box the focus either: a click or the
// keyboard does.
// Installed once for the application; CreateApplication does so.
void WheelTurnsOnlyFocusedBoxes();

}  // namespace platform
