// Vestoria: reversing the arrangement of the selected patterns (one undo
// step) and the 3D window's background colour.
#include "app/mainwindow/Vestoria.h"

#include "app/dialogs/ColorDialog.h"
#include "cloth/ClothController.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Pattern.h"
#include "undo/UnReSetParameter.h"
#include "undo/UnReSetPlacingParameter.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <algorithm>

namespace Sartorine {

void Vestoria::SetPatternFlagWithUndo(const std::vector<Pattern*>& patterns,
                                      PatternFlagGetter getter, PatternFlagSetter setter,
                                      bool value)
{
    std::vector<bool> before;
    before.reserve(patterns.size());
    for (const Pattern* pattern : patterns) before.push_back((pattern->*getter)());
    if (patterns.empty()) return;
    // The flags place the patterns again: the undo gives a drape back.
    std::optional<KeptGarmentShape> shape = KeptGarmentShape::OfCurrentGarment();
    {
        // The arrangement is applied again once, not once per pattern.
        Pattern::ArrangementBatch batch;
        for (Pattern* pattern : patterns) (pattern->*setter)(value);
    }
    View2DBase* view = GetView2D();
    if (auto* editor = view ? dynamic_cast<PatternEditor*>(view->editor) : nullptr)
        editor->AddUndo(NewPlacingRecord<UnReSetParameter<Pattern, bool>>(
            std::move(shape), editor, patterns, before, getter, setter));
}

void Vestoria::ReverseSelectedArrangement(PatternFlagGetter getter, PatternFlagSetter setter)
{
    ClothController* cloth = gLibrary.CurrentCloth();
    if (!cloth) return;
    std::vector<Pattern*> selected;
    for (Pattern* pattern : cloth->patterns)
        if (pattern && pattern->IsSelected()) selected.push_back(pattern);
    if (selected.empty()) return;
    // The first one decides: all end the same way, whatever they were.
    SetPatternFlagWithUndo(selected, getter, setter, !(selected.front()->*getter)());
    if (cloth->HasRenderShapes()) cloth->UpdateRenderMeshes(cloth->patterns);
    RefreshPropertyPanel();
    if (View3DBase* view = GetView3D()) view->RequestRedraw(false);
}

void Vestoria::OnArrangeReverseX()
{
    ReverseSelectedArrangement(&Pattern::GetReverseLeftRight, &Pattern::SetReverseLeftRight);
}

void Vestoria::OnArrangeReverseY()
{
    ReverseSelectedArrangement(&Pattern::GetReverseUpDown, &Pattern::SetReverseUpDown);
}

void Vestoria::OnChangeBackgroundColor()
{
    QtView3D* scene = view3D ? view3D->Scene() : nullptr;
    if (!scene) return;
    const auto component = [](float value) { return int(value * 255.0f); };
    const QColor initial(component(scene->clearColor[0]), component(scene->clearColor[1]),
                         component(scene->clearColor[2]), component(scene->clearColor[3]));
    const QColor chosen =
        ColorDialog::GetColor(initial, this, tr("Select Color"), QColorDialog::ShowAlphaChannel);
    // A cancelled dialog changes neither colour: in sketch mode the live one
    // is the sketch's white and the copy is the user's own.
    if (!chosen.isValid()) return;
    scene->clearColor[0] = float(chosen.red()) / 255.0f;
    scene->clearColor[1] = float(chosen.green()) / 255.0f;
    scene->clearColor[2] = float(chosen.blue()) / 255.0f;
    scene->clearColor[3] = float(chosen.alpha()) / 255.0f;
    std::copy(scene->clearColor, scene->clearColor + 4, scene->secondColor);
    if (View3DBase* view = GetView3D()) view->RequestRedraw(false);
}

} // namespace Sartorine
