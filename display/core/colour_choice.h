#pragma once
// Options > "&Colors..." after its dialog has closed: the chosen colours (or a default set)
// give the pens again, the channel labels and the screen take the new colours, the transient
// recorder gets its copy, and persistence restarts.

#include <functional>

namespace vaskoria {

class PanelControls;
class ScopeScreenPort;
class ScreenMenu;
struct ScopeState;
struct ScreenProfile;

// `screenProfile`: the model's screen, whose default set may draw with pens of its own.
// `recorderColours` is the recorder window's own colour routine, run after its colours have
// been copied (empty: none).
// A pressed "Persist" is released through `screenMenu`.
void applyChosenColours(ScopeState& state, PanelControls& controls, ScopeScreenPort& screen,
                        ScreenMenu& screenMenu, const ScreenProfile& screenProfile,
                        const std::function<void()>& recorderColours);

}  // namespace vaskoria
