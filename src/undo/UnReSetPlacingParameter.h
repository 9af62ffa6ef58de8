// UnReSetPlacingParameter<T>: the undo record of a pattern parameter whose
// setter places the patterns again on their arrangement points (the
// arrangement's shape style, the wrap direction). The undo sets the old
// values and then gives the garment back the shape it had before the
// change, so a draped or moved piece comes back as it was, not re-placed;
// the redo sets the new values, which place the patterns as the change
// did. The garment's patterns are not owned. Owned by the undo stack. GUI
// thread only.
#pragma once

#include "cloth/ClothController.h"
#include "undo/UnReChangeClothShape.h"
#include "undo/UnReSetParameter.h"

#include <utility>
#include <vector>

namespace Sartorine {

template <class T> class UnReSetPlacingParameter : public UnReSetParameter<Pattern, T> {
public:
    // garment: the patterns whose shape the setter changes, as `shapeBefore`
    // captured them before the change.
    template <class Getter>
    UnReSetPlacingParameter(Editor2D* owner, std::vector<Pattern*> targets, std::vector<T> before,
                            Getter getter, void (Pattern::*setter)(T), PatternList garment_,
                            UnReChangeClothShape::Shape shapeBefore_)
        : UnReSetParameter<Pattern, T>(owner, std::move(targets), std::move(before), getter, setter),
          garment(std::move(garment_)), shapeBefore(std::move(shapeBefore_))
    {
    }

    void Undo(Editor2D* editor) override
    {
        UnReSetParameter<Pattern, T>::Undo(editor);
        auto* cloth = dynamic_cast<ClothController*>(CurrentGarment());
        if (cloth && UnReChangeClothShape::Fits(garment, shapeBefore))
            UnReChangeClothShape::Apply(*cloth, garment, shapeBefore);
    }
    void Redo(Editor2D* editor) override { UnReSetParameter<Pattern, T>::Undo(editor); }

    PatternList garment;
    UnReChangeClothShape::Shape shapeBefore;
};

} // namespace Sartorine
