// The 3D window's arrangement commands on the garment: the selected
// patterns flat or curved on their arrangement points, wrapped the other
// way round, and laid over or under their sewn neighbours.
#include "view/QtView3D.h"

#include "cloth/ClothController.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View2DBase.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Pattern.h"
#include "undo/UnReSetPlacingParameter.h"
#include "view/PatternParameterUndo.h"
#include "view/ViewSession.h"

#include <vector>

namespace Sartorine {

// Toggles the shape style of the selected patterns as one group. Nothing happens unless the picked
// element is itself a pattern, though the change goes to the whole selection.
void QtView3D::OnArrangePlane()
{
    ClothController* cloth = SessionCloth();
    if (!cloth || !dynamic_cast<Pattern*>(PickedElement())) return;
    std::vector<Pattern*> selected;
    for (Pattern* p : cloth->patterns)
        if (p && p->IsSelected()) selected.push_back(p);
    // The last selected pattern in the cloth's order decides for all: with styles 1 and 0 the last
    // is not 1, so both become 1; a second call then finds 1 and sets both to 0.
    const int value = !selected.empty() && selected.back()->GetArrangementShapeStyle() != 1 ? 1 : 0;
    SetPatternParameterWithUndo<int>(selected, &Pattern::GetArrangementShapeStyle,
                                     &Pattern::SetArrangementShapeStyle, value, cloth);
    if (mainFrame)
        if (View2DBase* view2D = mainFrame->GetView2D()) view2D->RequestRedraw();
    RequestRedraw(false);
}

void QtView3D::OnFlipWrapDirection()
{
    ClothController* cloth = SessionCloth();
    if (!cloth) return;
    std::vector<Pattern*> patterns;
    std::vector<int> before;
    // Taken before any direction changes, since the undo record needs the garment's earlier shape.
    KeptGarmentShape shape = KeptGarmentShape::Of(cloth->patterns);
    {
        // The batch spans the whole loop and ends at the inner brace, before the undo record is
        // made.
        Pattern::ArrangementBatch batch;
        for (Pattern* p : cloth->patterns) {
            if (!p || !p->IsSelected()) continue;
            const int direction = p->GetWrapDirection();
            patterns.push_back(p);
            // The old value is kept as read, at the same index as its pattern, because flipping
            // twice need not restore it: 0 becomes 2, then 1.
            before.push_back(direction);
            // The direction is unsigned: 0 and 1 become 2, the rest 1.
            p->SetWrapDirection(unsigned(direction) > 1 ? 1 : 2);
        }
    }
    // With nothing selected there is no empty undo step and no redraw.
    if (patterns.empty()) return;
    if (auto* editor = dynamic_cast<PatternEditor*>(Editing()))
        editor->AddUndo(new UnReSetPlacingParameter<int>(std::move(shape), editor, patterns, before,
                                                         &Pattern::GetWrapDirection,
                                                         &Pattern::SetWrapDirection));
    RequestRedraw(false);
}

// Differs from OnSuperimposeUnder only in the flag handed to Superimpose.
void QtView3D::OnSuperimposeOver()
{
    ClothController* cloth = SessionCloth();
    if (!cloth) return;
    cloth->Superimpose(false);
    RequestRedraw(false);
}

void QtView3D::OnSuperimposeUnder()
{
    ClothController* cloth = SessionCloth();
    if (!cloth) return;
    cloth->Superimpose(true);
    RequestRedraw(false);
}

} // namespace Sartorine
