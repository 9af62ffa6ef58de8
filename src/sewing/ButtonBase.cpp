// ButtonBase: its style reference, attachment records and owned tacks.
#include "sewing/ButtonBase.h"

#include "core/Failure.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/ButtonStyleBase.h"

namespace Sartorine {

Vector3 ButtonTackColour() { return Vector3(104.0f / 255.0f, 79.0f / 255.0f, 1.0f); }

ButtonAttachment::ButtonAttachment(const ParametricPoint& picked, int32_t side_)
    : points{picked, picked, picked}, mainPoint(picked), side(side_)
{
}

// The index is tested again after the check, so that even where the check lets execution go on,
// the return cannot read past the three points.
const ParametricPoint& ButtonAttachment::GetPoint(unsigned index) const
{
    ST_ASSERT(index < 3);
    return index < 3 ? points[index] : points[0];
}

ButtonBase::~ButtonBase()
{
    ClearTacks();
    SetStyle(nullptr);
}

void ButtonBase::SetStyle(ButtonStyleBase* newStyle)
{
    if (newStyle == style) return;
    // The new style is counted before the old one is released, so it is never held uncounted. The
    // early return above keeps the count unchanged when the same style is set twice.
    if (newStyle) ++newStyle->referenceCount;
    if (style) style->MinusRefer();
    style = newStyle;
}

bool ButtonBase::BeginTackRebuild()
{
    // Clearing comes before the test, so a failed rebuild leaves no tacks made from earlier
    // attachments. Only a true result lets the caller use attachments.front().
    ClearTacks();
    const bool placed = !attachments.empty() && attachments.front().mainPoint.pattern;
    stAssert(placed, "Source/Cloth/Trim/ButtonBase", 1306);
    return placed;
}

void ButtonBase::AppendChainTacks()
{
    // A tack to a pattern the garment no longer holds would pull on nothing
    // the solver knows: such attachments are passed over.
    const ButtonAttachment* previous = attachments.front().onGarment ? &attachments.front() : nullptr;
    // With four attachments on the garment and number 2 unlinked, the tacks are 0-1 and 1-3: a
    // skipped attachment does not break the chain. If the first is off the garment, the chain
    // starts at the next usable one, which gets no tack backwards.
    for (size_t j = 1; j < attachments.size(); ++j) {
        const ButtonAttachment& a = attachments[j];
        if (!a.linked || !a.onGarment) continue;
        if (previous) tacks.push_back(new Tack(previous->GetPoint(0), a.GetPoint(0)));
        previous = &a;
    }
}

void ButtonBase::RebindToPatterns()
{
    for (ButtonAttachment& a : attachments) {
        for (ParametricPoint& p : a.points) p.Relocate();
        a.mainPoint.Relocate();
    }
    // The bind ends on a head's own model keep their triangles.
    const Pattern* self = dynamic_cast<const Pattern*>(this);
    // Tack ends are stored in the tack's own vectors, so relocating the attachments does not reach
    // them. For a button that is not itself a Pattern, self is null and every end with a pattern
    // is relocated.
    for (Tack* tack : tacks) {
        if (!tack) continue;
        for (std::vector<ParametricPoint>* ends : {&tack->firstEnds, &tack->secondEnds})
            for (ParametricPoint& end : *ends)
                if (end.pattern != self) end.Relocate();
    }
}

bool ButtonBase::HasValidAttachment() const
{
    return !attachments.empty() && attachments.front().mainPoint.pattern &&
           attachments.front().mainPoint.pattern->IsSelected();
}

void ButtonBase::ClearTacks()
{
    for (Tack* t : tacks) delete t;
    tacks.clear();
}

} // namespace Sartorine
