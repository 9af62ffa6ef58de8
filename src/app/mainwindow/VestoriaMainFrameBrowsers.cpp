// Vestoria as the core's main frame: the object browser's trees and lists,
// and the property panel showing their selection.
#include "app/mainwindow/Vestoria.h"

#include "app/browsers/ButtonStyleListWidget.h"
#include "app/browsers/FabricListWidget.h"
#include "app/browsers/STElementListWidgetT.h"
#include "app/browsers/SelectTreeCtrl.h"
#include "app/browsers/SketchWidget.h"
#include "avatar/Measure.h"
#include "core/Element.h"
#include "core/SelectionSnapshot.h"
#include "core/frame/View2DBase.h"
#include "document/Library.h"
#include "pattern/pieces/Fabric.h"
#include "sewing/ButtonStyleBase.h"
#include "sewing/SewingStyleProperty.h"

#include <QIcon>
#include <QPixmap>

namespace Sartorine {

namespace {

using SewingStyleList = STElementListWidgetT<SewingStyleProperty>;

SewingStyleList* SewingStyles(QWidget* list) { return dynamic_cast<SewingStyleList*>(list); }

} // namespace

void Vestoria::RefreshSceneTreeFromSelection()
{
    View2DBase* view2D = GetView2D();
    if (!view2D || !view2D->editor) return;
    // A selected sewing style (the thick lines' property) is shown in its
    // own page, which the scene tree's selection would replace.
    for (SewingStyleProperty* style : gLibrary.sewingStyleList)
        if (style && style->IsSelected()) return;
    std::vector<Element*> selected;
    gLibrary.root.CollectSelected(selected);
    RefreshSceneTree(selected.empty() ? nullptr : selected.front());
}

void Vestoria::RefreshSceneTree(Element* current)
{
    if (sceneTree) sceneTree->RefreshScene(&gLibrary.root, current);
    ShowObjectBrowserSelectionProperties(current);
}

void Vestoria::RefreshObjectBrowser(Element* selected)
{
    // Each later tree only while no tree holds the element's selection of
    // its kind; a null element has none, so then all four are rebuilt.
    std::vector<Element*> found;
    auto look = [&](SelectTreeCtrl* tree) {
        if (tree && selected) tree->CollectSelectedSiblings(selected, found);
    };
    if (sceneTree) {
        sceneTree->RefreshScene(&gLibrary.root, selected);
        look(sceneTree);
    }
    if (found.empty() && arrangementPointTree) {
        arrangementPointTree->RefreshPlacements(gLibrary.arrangements.elements, selected);
        look(arrangementPointTree);
    }
    if (found.empty() && boundingVolumeTree) {
        boundingVolumeTree->RefreshBoards(gLibrary.pans.elements, selected);
        look(boundingVolumeTree);
    }
    if (found.empty() && measureTree) {
        measureTree->RefreshMeasures(gLibrary.avatar.measures.elements, selected);
        look(measureTree);
    }
    if (found.empty() && dynamic_cast<Fabric*>(selected)) ShowElementProperties(selected);
    ShowObjectBrowserSelectionProperties(selected);
}

void Vestoria::ShowSceneTreeSelectionProperties(Element* clicked)
{
    if (!sceneTree) return;
    std::vector<Element*> selected;
    sceneTree->UpdateSelection(selected, clicked);
    // What has no row of its own (the simulation settings) is shown itself.
    if (selected.empty() && clicked && clicked->IsSelected()) selected.push_back(clicked);
    ShowPropertiesAndRedraw(selected);
}

void Vestoria::ShowObjectBrowserSelectionProperties(Element* clicked)
{
    // Every widget is brought in line; the first with a selection supplies
    // the list. The panel is shown once, at the end.
    std::vector<Element*> shown;
    auto take = [&shown](std::vector<Element*> selection) {
        if (shown.empty()) shown = std::move(selection);
    };
    std::vector<Element*> selected;
    for (SelectTreeCtrl* tree : {sceneTree, arrangementPointTree, boundingVolumeTree, measureTree})
        if (tree) take(tree->UpdateSelection(selected, clicked));
    if (fabricList) take(fabricList->GetSelectedFabrics());
    if (SewingStyleList* styles = SewingStyles(sewingStyleList)) {
        // Already supplied: the rows are made again instead.
        if (shown.empty()) {
            shown = styles->GetSelectedElements();
        } else {
            styles->ReloadEntries();
        }
    }
    for (ButtonStyleListWidget* buttons : {buttonHeadList, buttonHoleList})
        if (buttons) {
            const std::vector<ButtonStyleBase*> styles = buttons->CollectSelectedStyles();
            take(std::vector<Element*>(styles.begin(), styles.end()));
        }
    ShowPropertiesAndRedraw(shown);
}

void Vestoria::RefreshButtonStyleList(bool heads)
{
    if (ButtonStyleListWidget* list = heads ? buttonHeadList : buttonHoleList) list->RefreshItems();
}

void Vestoria::SelectInSceneTree(const std::vector<Element*>& elements, bool show)
{
    const std::vector<Element*> copy = elements;
    if (sceneTree) sceneTree->SelectElements(copy);
    if (show) ShowPropertiesAndRedraw(copy);
}

void Vestoria::SelectInMeasureTree(const std::vector<Element*>& measures)
{
    const std::vector<Element*> copy = measures;
    if (measureTree) measureTree->SelectMeasures(copy);
    ShowPropertiesAndRedraw(copy);
}

void Vestoria::RefreshSeamLinePairItems(const std::vector<Element*>& pairs, bool showPage)
{
    if (sceneTree) sceneTree->RefreshSeamLinePairItems(pairs);
    if (showPage) ShowPropertiesAndRedraw(pairs);
}

void Vestoria::RefreshMeasureItems(const std::vector<Measure*>& measures)
{
    if (measureTree) measureTree->RefreshMeasureIcons(measures);
    ShowPropertiesAndRedraw(std::vector<Element*>(measures.begin(), measures.end()));
}

void Vestoria::RefreshMeasureTree(Element* selected)
{
    if (measureTree) measureTree->RefreshMeasures(gLibrary.avatar.measures.elements, selected);
    ShowObjectBrowserSelectionProperties(selected);
}

void Vestoria::RefreshMeasureTreeFromSelection()
{
    std::vector<Measure*> selected;
    gLibrary.avatar.CollectSelectedMeasures(selected);
    RefreshMeasureTree(selected.empty() ? nullptr : selected.front());
}

void Vestoria::RefreshBoundingVolumeTree(const std::vector<Pan*>& volumes, Element* selected)
{
    if (boundingVolumeTree) boundingVolumeTree->RefreshBoards(volumes, selected);
}

void Vestoria::RefreshArrangementPointTree(const void*, Element* selected)
{
    if (arrangementPointTree)
        arrangementPointTree->RefreshPlacements(gLibrary.arrangements.elements, selected);
}

void Vestoria::ClearFabricSelection()
{
    for (Fabric* fabric : gLibrary.fabricList)
        if (fabric) fabric->Deselect();
    std::vector<SelectionSnapshot> selection;
    CollectSelectedElements(selection);
    RefreshFabricList();
    if (selection.empty()) return;
    // The first element only while it is still registered under its id.
    ShowElementProperties(selection.front().GetElement());
}

void Vestoria::RebuildFabricList()
{
    if (fabricList) fabricList->Refresh();
}

void Vestoria::RefreshFabricList()
{
    if (fabricList) fabricList->Refresh();
}

// The fabric makes its picture and tells the window; the row only shows it.
void Vestoria::RefreshFabricThumbnail(const Fabric* fabric)
{
    if (fabricList) fabricList->RefreshThumbnail(fabric);
}

void Vestoria::RefreshFabricThumbnails()
{
    if (fabricList) fabricList->RefreshThumbnails();
}

void Vestoria::DeleteUnusedSelectedFabrics()
{
    if (!fabricList) return;
    fabricList->DeleteSelectedUnusedFabrics();
    fabricList->Refresh();
}

void Vestoria::RefreshFabricNames()
{
    if (fabricList) fabricList->RefreshNames();
}

void Vestoria::RefreshFabricName(const Fabric* fabric)
{
    if (fabricList) fabricList->RefreshName(fabric);
}

// The rows are never changed in place: the list is made again.
void Vestoria::AddFabricToList(Fabric*)
{
    if (fabricList) fabricList->Refresh();
}

void Vestoria::RemoveFabricFromList(Fabric*)
{
    if (fabricList) fabricList->Refresh();
}

// The undo records' call: the list may have changed too.
void Vestoria::RefreshFabricListSelection()
{
    if (fabricList) fabricList->Refresh();
}

void Vestoria::SelectInBrowsers(Element* element)
{
    // The core calls it after every selection step: the rows follow, and the
    // property panel shows what the element stands for (nothing for null).
    if (!element) {
        ShowPropertiesAndRedraw({});
        return;
    }
    for (SelectTreeCtrl* tree : {sceneTree, arrangementPointTree, boundingVolumeTree, measureTree})
        if (tree) tree->SelectElements({element});
    if (fabricList) fabricList->UpdateItems();
    ShowElementProperties(element);
}

void Vestoria::RefreshAfterLoad()
{
    // The element lists (here the sewing styles') first.
    RefreshElementList();
    std::vector<SelectionSnapshot> selection;
    CollectSelectedElements(selection);
    RebuildFabricList();
    ShowElementProperties(selection.empty() ? nullptr : selection.front().GetElement());
}

void Vestoria::RebuildSewingStyleList()
{
    if (SewingStyleList* styles = SewingStyles(sewingStyleList)) styles->ReloadEntries();
}

void Vestoria::RefreshSewingStyleNames()
{
    if (SewingStyleList* styles = SewingStyles(sewingStyleList)) styles->RefreshNames();
}

void Vestoria::RefreshSewingStyleIcons()
{
    if (SewingStyleList* styles = SewingStyles(sewingStyleList)) styles->RefreshPictures();
}

void Vestoria::ShowSewingStyleSelectionProperties()
{
    if (SewingStyleList* styles = SewingStyles(sewingStyleList))
        ShowPropertiesAndRedraw(styles->GetSelectedElements());
}

// Run when the document's styles start again (the start-up project): the
// style that new thick lines take.
void Vestoria::AddSewingStyle()
{
    if (SewingStyleList* styles = SewingStyles(sewingStyleList)) styles->AddNewEntry();
}

// The sketch list; the store calls AddSketchToList for the layer that stops
// being current, whose picture then goes into its thumbnail.
void Vestoria::SelectSketchItem(SketchEditor* sketch)
{
    if (sketchWidget) sketchWidget->SelectSketchItem(sketch);
}

void Vestoria::UnselectAllSketches()
{
    if (sketchWidget) sketchWidget->UnselectAll();
}

void Vestoria::AddSketchToList(SketchEditor* sketch)
{
    if (sketchWidget) sketchWidget->UpdateThumbnail(sketch);
}

void Vestoria::UpdateSketchThumbnail(SketchEditor* sketch)
{
    if (sketchWidget) sketchWidget->UpdateThumbnail(sketch);
}

void Vestoria::RefreshSketchPanel()
{
    if (sketchWidget) sketchWidget->RefreshSketchList();
}

void Vestoria::AddSketchFromView()
{
    if (sketchWidget) sketchWidget->OnAddSketch();
}

void Vestoria::CompleteSketchFromView()
{
    if (sketchWidget) sketchWidget->OnComplete();
}

} // namespace Sartorine
