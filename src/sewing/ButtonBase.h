// ButtonBase: what button heads and button holes share: the style they were
// made from, one attachment record per picked point and the tacks that fasten
// them to the cloth. GUI thread only.
#pragma once

#include "sewing/Tack.h"

#include <vector>

namespace Sartorine {

class ButtonStyleBase;

// The tack colour of the default scene, which the buttons' tacks take.
Vector3 ButtonTackColour();

// One picked point of a button.
struct ButtonAttachment {
    ButtonAttachment() = default;
    // Every point at the picked one; side 1 sits against the face normal.
    ButtonAttachment(const ParametricPoint& picked, int32_t side);

    const ParametricPoint& GetParametricPoint() const { return mainPoint; }
    // Point 0, 1 or 2; any other index fails the internal check and gives
    // point 0.
    const ParametricPoint& GetPoint(unsigned index) const;

    ParametricPoint points[3]; // pattern ends of the bind tacks
    ParametricPoint mainPoint; // where the button sits
    float rotationAngle = 0.0f; // degrees about the button's own up axis
    int32_t side = 0;
    bool linked = true;
    // The attachment's pattern is in the garment (set by the whole-garment
    // record's rebinding).
    bool onGarment = true;
};

class ButtonBase {
public:
    ButtonBase() = default;
    ButtonBase(const ButtonBase&) = delete;
    ButtonBase& operator=(const ButtonBase&) = delete;
    virtual ~ButtonBase();

    // Takes one reference on the style and drops the one held before.
    void SetStyle(ButtonStyleBase* newStyle);
    // Deletes every tack and empties the list.
    void ClearTacks();
    // Rebuilds the tacks of the attachments on the garment; the button kinds
    // that carry tacks override it.
    virtual void RebuildTacks() {}
    // The button's marker in the pattern window, world coordinates; the
    // kinds that show one override it.
    virtual void Draw2D() {}
    // Its tacks in the 3D window; the kinds that draw them override it.
    virtual void DrawTacks3D() {}

    // The first attachment's pattern is selected: the button moves with it.
    bool HasValidAttachment() const;
    // After its patterns were meshed anew: every attachment point, and every
    // tack end on a pattern other than the button itself, bound again to its
    // pattern's mesh from its place on the pattern.
    void RebindToPatterns();

    ButtonStyleBase* style = nullptr; // one reference held
    std::vector<Tack*> tacks;         // owned
    std::vector<ButtonAttachment> attachments;

protected:
    // The start of every tack rebuild: false, with the internal check
    // failed, without an attachment on a pattern; the tacks are deleted
    // either way.
    bool BeginTackRebuild();
    // A tack from point 0 of each linked attachment on the garment to point
    // 0 of the linked one before it on the garment, the first attachment
    // counting as linked. Needs an attachment.
    void AppendChainTacks();
    // A filled box of the half sizes in the colour at the first attachment,
    // and an X at every further linked one; nothing while the first
    // attachment has no pattern.
    void DrawMarker2D(const Vector3& colour, float halfWidth, float halfHeight) const;
};

} // namespace Sartorine
