// UnReSetArrangementPoint: the undo record of giving an arrangement point to
// the selected patterns. Keeps each pattern's arrangement point and
// placement matrix from before; undo and redo exchange them with the
// pattern's (which places its cloth again), put back the selection of that
// side and place the patterns' buttons again. Level 0. The patterns are not owned. GUI thread only.
#pragma once

#include "avatar/Arrangement.h"
#include "core/Matrix4.h"
#include "core/SelectionSnapshot.h"
#include "editor/UnReFunction.h"

#include <vector>

namespace Sartorine {

class Pattern;

class UnReSetArrangementPoint : public UnReFunctionCloth {
public:
    // The window's browsers show the first element of the after-selection
    // that still exists, else nothing.
    UnReSetArrangementPoint(Editor2D* owner, const std::vector<Pattern*>& patterns,
                            const std::vector<Arrangement>& arrangements,
                            const std::vector<Matrix4>& placements,
                            const std::vector<SelectionSnapshot>& before,
                            const std::vector<SelectionSnapshot>& after);

    const char* ClassName() const override { return "UnReSetArrangementPoint"; }
    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;

    std::vector<Pattern*> patterns;
    std::vector<Arrangement> arrangements;
    std::vector<Matrix4> placements;
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;

private:
    void Apply(Editor2D* editor, const std::vector<SelectionSnapshot>& shown);
};

} // namespace Sartorine
