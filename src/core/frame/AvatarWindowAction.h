// AvatarWindowAction: base of the tools of the 3D window; the 3D view holds
// the current one. GUI thread only.
#pragma once

namespace Sartorine {

class AvatarWindowAction {
public:
    virtual ~AvatarWindowAction() = default;

    // The tool forgets the element under the mouse; tools that track one
    // override it.
    virtual void ClearHighlight() {}
    // True while the tool animates something and wants a frame every tick.
    virtual bool NeedsRedraw() { return false; }
    // The piping tool has the pattern window show the pipings.
    virtual bool ShowsPipingsIn2D() const { return false; }
};

} // namespace Sartorine
