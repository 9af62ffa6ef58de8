// Action: the base of every window tool, of the 3D window (AvatarWindowAction)
// and of the pattern window (PatternWindowAction). A view holds exactly one
// current tool and replaces it by mode number. Includes nothing. GUI thread
// only.
#pragma once

namespace Sartorine {

class Action {
public:
    virtual ~Action() = default;

    // The window's Delete command; true when something was deleted.
    virtual bool OnDelete() { return false; }
    // The window's select-all command.
    virtual void SelectAll() {}
    // Escape while the tool's mode runs.
    virtual void Cancel() {}

    // Set by whichever handler dealt with the current event; the view clears
    // it before each press, move, release and key it passes on, and every
    // handler leaves a handled event alone.
    bool handled = false;
};

} // namespace Sartorine
