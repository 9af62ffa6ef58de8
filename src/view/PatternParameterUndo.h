// One parameter of patterns changed together with their symmetric twins, as
// one undo step of the pattern editor. GUI thread only.
#pragma once

#include "cloth/ClothController.h"
#include "core/Failure.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Pattern.h"
#include "undo/UnReSetParameter.h"
#include "undo/UnReSetPlacingParameter.h"

#include <optional>
#include <vector>

namespace Sartorine {

// The patterns (null entries dropped) and then each one's twin, so a twin
// that is itself listed stands twice; every old value is read before any is
// set, and the step is recorded also for an empty list. The re-apply steps
// of the setters refresh the render meshes once, at the end. With the
// garment given, the setter places its patterns again, and the step's undo
// gives the garment back its shape of before.
template <class T>
void SetPatternParameterWithUndo(const std::vector<Pattern*>& patterns, T (Pattern::*getter)() const,
                                 void (Pattern::*setter)(T), T value, ClothController* placed = nullptr)
{
    std::vector<Pattern*> listed;
    listed.reserve(patterns.size() * 2);
    for (Pattern* p : patterns)
        if (p) listed.push_back(p);
    const size_t given = listed.size();
    for (size_t i = 0; i < given; ++i) {
        SymmetricElement* twin = listed[i]->GetTwin();
        if (!twin) continue;
        auto* partner = dynamic_cast<Pattern*>(twin);
        if (!partner) {
            stAssert(false, "STSubPropertyItemT", 124);
            continue;
        }
        listed.push_back(partner);
    }
    std::vector<T> before;
    before.reserve(listed.size());
    for (Pattern* p : listed) before.push_back((p->*getter)());
    std::optional<KeptGarmentShape> shape;
    if (placed) shape = KeptGarmentShape::Of(placed->patterns);
    {
        Pattern::ArrangementBatch batch;
        for (Pattern* p : listed) (p->*setter)(value);
    }
    if (auto* editor = dynamic_cast<PatternEditor*>(Editing()))
        editor->AddUndo(NewPlacingRecord<UnReSetParameter<Pattern, T>>(
            std::move(shape), editor, listed, before, getter, setter));
}

} // namespace Sartorine
