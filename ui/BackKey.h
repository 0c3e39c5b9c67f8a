#pragma once
// The back key as the popups take part in it: the most recently registered popup's
// back button is pressed when it is set, usable and shown; a popup whose back button
// is missing, disabled or hidden swallows the key. Screen canvases and the exit popup
// get the key only while no popup is registered.
namespace ui {

// True when a popup took the key (whether or not its button could act).
bool PressBackOnPopups();

}  // namespace ui
