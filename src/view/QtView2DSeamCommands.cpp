// QtView2D: the seam-line commands of the pattern window's menus and the
// commands that select everything sharing a value with the current shape.
#include "view/QtView2D.h"

#include "core/Element.h"
#include "editor/EditorRecords.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"

#include <vector>

namespace Sartorine {

namespace {

// Selects every registered element of type T and of the reference's kind
// whose value equals the reference's; one selection step when the selection
// changed. False (nothing done) without a reference.
template <class T, class Get>
bool SelectAllWithSameValue(PatternEditor& editor, T* reference, Get get)
{
    if (!reference) return false;
    GarmentStore* store = DocumentStore();
    std::vector<SelectionSnapshot> before, after;
    if (store) store->CollectSelection(before);
    if (store) store->DeselectAll();
    const auto value = get(*reference);
    const int kind = reference->GetKind();
    for (const auto& entry : ElementIdMap()) {
        Element* element = entry.second;
        if (!element || element->GetKind() != kind) continue;
        T* candidate = dynamic_cast<T*>(element);
        if (candidate && (candidate == reference || get(*candidate) == value)) candidate->Select();
    }
    if (store) store->CollectSelection(after);
    if (!IsSameSelection(before, after))
        if (auto make = EditorRecords().selection) editor.AddUndo(make(&editor, before, after));
    return true;
}

} // namespace

void QtView2D::OnShowSeamLine()
{
    if (patternEditor) patternEditor->ShowSelectedSeamLines(true);
}

void QtView2D::OnHideSeamLine()
{
    if (patternEditor) patternEditor->ShowSelectedSeamLines(false);
}

void QtView2D::OnShowAllSeamLines()
{
    if (patternEditor) patternEditor->ShowAllSeamLines();
}

void QtView2D::OnShowSeamLineConnectedToPattern()
{
    if (patternEditor) patternEditor->SetPatternSeamLinesVisible(true);
}

void QtView2D::OnHideSeamLineConnectedToPattern()
{
    if (patternEditor) patternEditor->SetPatternSeamLinesVisible(false);
}

void QtView2D::OnActivateSeamLine()
{
    if (patternEditor) patternEditor->SetSelectedSeamLinesActive(true);
}

void QtView2D::OnDeActivateSeamLine()
{
    if (patternEditor) patternEditor->SetSelectedSeamLinesActive(false);
}

void QtView2D::OnActivateAllSeamLinePairList()
{
    if (patternEditor) patternEditor->ActivateAllSeamLines();
}

void QtView2D::OnActivateAllConnectedSeamLine()
{
    if (patternEditor) patternEditor->SetPatternSeamLinesActive(true);
}

void QtView2D::OnDeActivateAllConnectedSeamLine()
{
    if (patternEditor) patternEditor->SetPatternSeamLinesActive(false);
}

void QtView2D::OnShowSeam()
{
    if (patternEditor) patternEditor->SetSelectedSeamsVisible(true);
}

void QtView2D::OnHideSeam()
{
    if (patternEditor) patternEditor->SetSelectedSeamsVisible(false);
}

void QtView2D::OnDeleteStitchLines()
{
    if (!patternEditor) return;
    patternEditor->DeleteShapeStitches();
    patternEditor->DeleteShapeDecorStitches();
}

void QtView2D::OnDeleteStitchLine()
{
    if (!patternEditor) return;
    patternEditor->DeleteSelectedStitches();
    patternEditor->DeleteSelectedDecorStitches();
}

void QtView2D::OnReverseSeamLine()
{
    if (!patternEditor) return;
    patternEditor->ReverseSeamLine();
    RequestRedraw();
}

void QtView2D::OnChangingSewingStyleDirection()
{
    if (!patternEditor || !patternEditor->seamLinePairs.pickedLine) return;
    patternEditor->ReverseSewingStyleDirection();
    RequestRedraw();
}

void QtView2D::OnChangingSewingStyleSeamSide()
{
    if (!patternEditor) return;
    const SeamLinePair* pair = patternEditor->seamLinePairs.pickedPair;
    const SeamLine* line = patternEditor->seamLinePairs.pickedLine;
    if (!pair || !line || (line != &pair->firstLine && line != &pair->secondLine)) return;
    patternEditor->SetSewingSideOfSelectedSeams();
    RequestRedraw();
}

void QtView2D::OnCreateStitchOnSelectedShapes()
{
    if (patternEditor) patternEditor->CreateStitchesOnSelectedShapes();
}

void QtView2D::OnDeleteSeamTaping()
{
    if (!patternEditor) return;
    patternEditor->SetSeamTaping(false);
    RequestRedraw();
}

// ---- Select all with the same value ----

template <class Get> void QtView2D::SelectPatternsAlike(Get get)
{
    if (!patternEditor) return;
    if (SelectAllWithSameValue(*patternEditor, dynamic_cast<Pattern*>(patternEditor->pickedShape),
                               get))
        RedrawBothViews();
}

template <class Get> void QtView2D::SelectShapesAlike(Get get)
{
    if (!patternEditor) return;
    if (SelectAllWithSameValue(*patternEditor, patternEditor->pickedShape, get)) RedrawBothViews();
}

void QtView2D::OnSelectAllWithSameFabric()
{
    SelectPatternsAlike([](Pattern& p) { return p.GetFabric(); });
}

void QtView2D::OnSelectAllWithSameLayer()
{
    SelectPatternsAlike([](const Pattern& p) { return p.GetLayer(); });
}

void QtView2D::OnSelectAllWithSameParticleDistance()
{
    SelectPatternsAlike([](const Pattern& p) { return p.particleDistance; });
}

void QtView2D::OnSelectAllShapeWithSameFoldAngle()
{
    SelectShapesAlike([](const Shape2D& s) { return s.GetFoldAngleSine(); });
}

void QtView2D::OnSelectAllShapeWithSameFoldStrength()
{
    SelectShapesAlike([](const Shape2D& s) { return s.GetFoldStrength(); });
}

void QtView2D::OnSelectAllShapeWithSameFoldRendering()
{
    SelectShapesAlike([](const Shape2D& s) { return s.FoldRendering; });
}

void QtView2D::OnSelectAllSeamWithSameFoldAngle()
{
    if (!patternEditor) return;
    if (SelectAllWithSameValue(*patternEditor, patternEditor->seamLinePairs.pickedPair,
                               [](const SeamLinePair& p) { return p.foldValue; }))
        RedrawBothViews();
}

void QtView2D::OnSelectAllSeamWithSameFoldStrength()
{
    if (!patternEditor) return;
    if (SelectAllWithSameValue(*patternEditor, patternEditor->seamLinePairs.pickedPair,
                               [](const SeamLinePair& p) { return p.foldStrength; }))
        RedrawBothViews();
}

} // namespace Sartorine
