// Vestoria as the core's main frame: the document's modified state, the
// property panel's show-and-redraw step, the fabric list, the cloth display
// switches, focus and tool actions.
#include "app/mainwindow/Vestoria.h"

#include "app/browsers/AnimationEditor.h"
#include "app/browsers/FabricListWidget.h"
#include "app/browsers/ObjectBrowserDockWidget.h"
#include "app/browsers/SelectTreeCtrl.h"
#include "app/widgets/PlacementOnFabricTabBar.h"
#include "app/widgets/STMainDockWidget.h"
#include "app/properties/PropertyEditorUtil.h"
#include "app/widgets/STDockWidget.h"
#include "cloth/ClothController.h"
#include "core/Element.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "document/AvatarLoadingSupport.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "editor/SketchEditor.h"
#include "editor/UnReFunction.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PlacementOnFabricAction.h"

#include <QAction>

#include <algorithm>
#include <QGraphicsScene>

namespace Sartorine {

bool Vestoria::IsDocumentModified()
{
    // An undo back past the saved position differs from the file as much as
    // a new step does, -1 included.
    if (documentModified) return true;
    PatternEditor* editor = gLibrary.GetPatternEditor();
    if (!editor) return false;
    // Only the steps between the two positions that change the file count:
    // picking pieces after an open or a save is no change to ask about.
    const int from = std::min(editor->currentUndoIndex, editor->savedUndoIndex) + 1;
    const int to = std::max(editor->currentUndoIndex, editor->savedUndoIndex);
    for (int i = std::max(from, 0); i <= to; ++i) {
        const UnReFunction* step =
            size_t(i) < editor->undoStack.size() ? editor->undoStack[size_t(i)] : nullptr;
        if (!step || step->ChangesDocument()) return true;
    }
    return false;
}

bool Vestoria::Is2DSceneFocused()
{
    auto* scene = dynamic_cast<QGraphicsScene*>(GetView2D());
    return scene && scene->hasFocus();
}

void Vestoria::ShowPropertiesAndRedraw(const std::vector<Element*>& elements)
{
    ChangePropertyWidget(elements, Is2DSceneFocused());
    if (View2DBase* view2D = GetView2D()) view2D->RequestRedraw();
    if (View3DBase* view3D = GetView3D()) view3D->RequestRedraw(false);
}

void Vestoria::CollectSelectedPatterns(std::vector<Element*>& out)
{
    std::vector<Pattern*> patterns;
    if (gLibrary.workMode == 2) {
        if (gLibrary.currentSketchEditor)
            gLibrary.currentSketchEditor->AppendSelectedPatterns(patterns);
    } else {
        // The 2D view edits the store's pattern editor.
        if (PatternEditor* editor = gLibrary.GetPatternEditor())
            editor->AppendSelectedPatterns(patterns);
        if (ClothController* cloth = gLibrary.CurrentCloth())
            for (Pattern* pattern : cloth->patterns)
                if (pattern && pattern->IsSelected()) patterns.push_back(pattern);
    }
    out.insert(out.end(), patterns.begin(), patterns.end());
}

void Vestoria::ShowElementProperties(Element* element)
{
    if (!element) return;
    std::vector<Element*> elements;
    if (dynamic_cast<Shape2D*>(element))
        CollectSelectedPatterns(elements);
    else if (dynamic_cast<Fabric*>(element))
        // The fabric page edits every shown, selected fabric at once.
        gLibrary.CollectSelectedFabrics(elements);
    else
        elements.push_back(element);
    ShowPropertiesAndRedraw(elements);
}

void Vestoria::RefreshPropertyPanel()
{
    ChangePropertyWidget(CurrentPropertyElements(), Is2DSceneFocused());
}

Fabric* Vestoria::GetFabricAt(int index)
{
    return fabricList ? fabricList->FabricAt(index) : nullptr;
}

int Vestoria::GetFabricIndex(const Fabric* fabric)
{
    return fabricList ? fabricList->IndexOfFabric(fabric) : -1;
}

void Vestoria::ClearCurrentFabricIndex()
{
    if (fabricList) fabricList->SetAnchor(-1);
}

void Vestoria::SetCurrentFabricIndex(int index)
{
    if (fabricList) fabricList->SetAnchor(index);
}

void Vestoria::SetStitchPageElements(std::vector<Element*> elements, int, int)
{
    SetPageElements(9, elements);
}

void Vestoria::SetSewingStylePageElements(std::vector<Element*> elements, int, int)
{
    SetPageElements(12, elements);
}

namespace {

// Thick is mode 0; the render-mode switch runs only when leaving or entering
// it, so texture display is also reached from the other modes without it.
void SetClothDisplayMode(View3DBase* view, int mode)
{
    ClothController* cloth = gLibrary.CurrentCloth();
    if (!cloth) return;
    if (view) {
        if (mode == 0 && cloth->displayMode != 0) view->SetClothRenderMode(0);
        if (mode == 1 && cloth->displayMode == 0) view->SetClothRenderMode(1);
    }
    cloth->displayMode = mode;
    if (cloth->HasRenderShapes()) cloth->ApplyDisplayMode();
    if (view) view->RequestRedraw(false);
}

} // namespace

void Vestoria::SetClothThick() { SetClothDisplayMode(GetView3D(), 0); }

void Vestoria::SetClothTexture() { SetClothDisplayMode(GetView3D(), 1); }

void Vestoria::SetCurrentFileName(const QString& name) { currentFileName = name; }

void Vestoria::FocusView3D()
{
    if (hostWidget3D) hostWidget3D->setFocus(Qt::OtherFocusReason);
}

void Vestoria::FocusView2D(QMouseEvent*, int, int)
{
    if (hostWidget2D) hostWidget2D->setFocus(Qt::OtherFocusReason);
}

void Vestoria::CheckToolAction(int tool)
{
    const char* name = nullptr;
    switch (tool) {
    case 7: name = "action_PatternEdit"; break;
    case 9: name = "action_SeamModify"; break;
    case 11: name = "action_EditTexture"; break;
    case 14: name = "action_Edit_Curve_Point"; break;
    case 19: name = "action_TransformShape"; break;
    default: return;
    }
    if (QAction* action = FormAction(name)) action->setChecked(true);
}

void Vestoria::OnClearAvatar()
{
    if (!gLibrary.avatar.root) return;
    // The accessories hung on the joints go with the avatar.
    gLibrary.avatarMotion.ClearMotions();
    gLibrary.avatar.Unload();
    // The records of the avatar refer to what is gone; the positions move
    // along so the saved state still matches its record.
    if (PatternEditor* editor = gLibrary.GetPatternEditor())
        editor->DeleteAvatarUndoRecords(editor->lastSyncUndoIndex, editor->savedUndoIndex);
    // The arrangement points' pending updates went with them: the unload
    // deletes the points.
    ResetAvatarEditor();
    ShowAvatarChange();
}

void Vestoria::RefreshAfterAvatarLoad()
{
    AvatarLoadingSupport::RebuildAvatarOutline();
    ShowAvatarChange();
    RefreshTimeline();
}

// The avatar's trees empty or made again with nothing marked, both views
// redrawn and the 3D window untitled: after the avatar went or came.
void Vestoria::ShowAvatarChange()
{
    if (boundingVolumeTree)
        boundingVolumeTree->RefreshBoards(gLibrary.pans.elements, nullptr);
    if (arrangementPointTree)
        arrangementPointTree->RefreshPlacements(gLibrary.arrangements.elements, nullptr);
    if (measureTree) measureTree->RefreshMeasures(gLibrary.avatar.measures.elements, nullptr);
    RefreshSceneTree(nullptr);
    if (View2DBase* view2D = GetView2D()) view2D->RequestRedraw();
    if (View3DBase* view3D = GetView3D()) view3D->RequestRedraw(false);
    if (animationEditor && animationEditor->isVisible()) animationEditor->repaint();
    if (dockWidget3D) dockWidget3D->SetTitleText(tr("Untitled"));
}

void Vestoria::RefreshTimeline()
{
    if (!animationEditor) return;
    // Runs on every played step: one paint, with the fields already set.
    animationEditor->RefreshRange();
    if (animationEditor->isVisible()) animationEditor->repaint();
}

// The object browser and the property editor are docks of their own here:
// the one asked for comes to the front of its tab group, a closed one stays
// closed.
void Vestoria::ShowBrowserPage()
{
    if (objectBrowser && objectBrowser->isVisible()) objectBrowser->raise();
}

void Vestoria::ShowPropertyPage()
{
    if (propertyDock && propertyDock->isVisible()) propertyDock->raise();
}

void Vestoria::RefreshPlacementTabs(bool keepCurrent)
{
    if (gLibrary.workMode != 3 || !placementOnFabricTabBar) return;
    if (!keepCurrent)
        if (PlacementOnFabricAction* tool = PlacementTool()) tool->SelectFirstTexturedFabric();
    placementOnFabricTabBar->Refresh(keepCurrent ? placementOnFabricTabBar->currentIndex() : 0);
}

} // namespace Sartorine
