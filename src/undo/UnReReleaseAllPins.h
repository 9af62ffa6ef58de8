// UnReReleaseAllPins: the undo record of removing every pin of the garment
// or of the selected patterns. Keeps the touched owners' pin lists from
// before and exchanges them with the live ones; redo exchanges again. No
// selection change. Holds the pins it names (PinHolds). Level 0. GUI thread
// only.
#pragma once

#include "editor/UnReFunction.h"
#include "pattern/pieces/PinSteps.h"
#include "undo/UnReChangePinList.h"

namespace Sartorine {

class UnReReleaseAllPins : public UnReFunctionCloth {
public:
    UnReReleaseAllPins(Editor2D* owner, const PinListChange& change);

    const char* ClassName() const override { return "UnReReleaseAllPins"; }
    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    void Dump(FILE* file) override;

    PinListChange change;

private:
    PinHolds holds_;
};

} // namespace Sartorine
