// PatternEditor: sewing styles dropped on the pattern window, from the
// style list or as a preset file, given to the seam or thick line under the
// drop point with one undo step.
#include "editor/PatternEditor.h"

#include "core/Failure.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/frame/MainFrameBase.h"
#include "editor/EditorRecords.h"
#include "editor/GarmentStore.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/SeamLine.h"
#include "pattern/seams/ThickParametricLine.h"
#include "sewing/SeamLinePair.h"
#include "sewing/SewingStyleProperty.h"

#include <QObject>

#include <algorithm>
#include <utility>

namespace Sartorine {

namespace {

QString NoLineForStyle() { return QObject::tr("Sewing Style must be placed on patterns."); }

// Appends to the list without emptying it, so one list can gather lines from many shapes.
void CollectSelectedThickLinesOf(Shape2D* shape, std::vector<ThickParametricLine*>& out)
{
    if (!shape) return;
    for (ThickParametricLine* line : shape->ThickLines)
        if (line && line->IsSelected()) out.push_back(line);
}

} // namespace

void PatternEditor::CollectSelectedSeamLinePairs(std::vector<SeamLinePair*>& out)
{
    for (SeamLinePair* pair : seamLinePairs)
        if (pair && pair->IsSelected()) out.push_back(pair);
}

void PatternEditor::CollectSelectedThickLines(std::vector<ThickParametricLine*>& out)
{
    for (Pattern* pattern : patterns) {
        if (!pattern) continue;
        CollectSelectedThickLinesOf(pattern, out);
        // Inner shapes carry thick lines of their own, which the pattern's own list does not cover
        // here.
        for (Shape2D* inner : pattern->innerShapes) CollectSelectedThickLinesOf(inner, out);
    }
}

bool PatternEditor::DropSewingStyle(SewingStyleProperty* style, const Vector2& point, bool fromFile)
{
    // The reach is scaled with the view: a halfWidth of 400 and a viewport[2] of 1200 give 30 *
    // 400 / 1200 = 10. The lower limit of 1 keeps an empty viewport from dividing by zero.
    const float tolerance = 30.0f * camera.halfWidth / float(std::max(camera.viewport[2], 1));
    pickedShape = dynamic_cast<Shape2D*>(PickNearestShape(point, tolerance, nullptr, &camera));
    // Seams are asked before thick lines, so where both are found the seam takes the style.
    if (SeamLinePair* pair = FindSeamLinePairAtHover())
        return AssignSewingStyleToSeamLinePairs(style, pair, fromFile);
    if (ThickParametricLine* line = FindThickLineAtHover())
        return AssignSewingStyleToThickLines(style, line, fromFile);
    ShowMessageBox(NoLineForStyle());
    return false;
}

bool PatternEditor::AssignSewingStyleToSeamLinePairs(SewingStyleProperty* style, SeamLinePair* pair,
                                                     bool fromFile)
{
    if (!pair) {
        ShowMessageBox(NoLineForStyle());
        return false;
    }
    std::vector<SeamLinePair*> pairs;
    // A selected pair stands for the whole selection. An unselected one is changed alone, and the
    // selection is left out of it.
    if (pair->IsSelected())
        CollectSelectedSeamLinePairs(pairs);
    else
        pairs.push_back(pair);
    std::vector<ThickParametricLine*> lines;
    for (SeamLinePair* p : pairs) {
        // Both sides get the style, even if just one of them was under the drop point.
        lines.push_back(&p->firstLine);
        lines.push_back(&p->secondLine);
    }
    GiveSewingStyle(style, lines, fromFile);
    // True means that a target was found, not that a line changed: the lines may all have had the
    // style already.
    return true;
}

bool PatternEditor::AssignSewingStyleToThickLines(SewingStyleProperty* style, ThickParametricLine* line,
                                                  bool fromFile)
{
    if (!line) {
        ShowMessageBox(NoLineForStyle());
        return false;
    }
    std::vector<ThickParametricLine*> lines;
    // The same rule as for seams, but the selection is gathered from the thick lines alone, so
    // selected seams keep their style.
    if (line->IsSelected())
        CollectSelectedThickLines(lines);
    else
        lines.push_back(line);
    GiveSewingStyle(style, lines, fromFile);
    return true;
}

// One step, also when no line changed; the set sync flag carries the change
// to 3D at once.
void PatternEditor::GiveSewingStyle(SewingStyleProperty* style,
                                    const std::vector<ThickParametricLine*>& candidates, bool fromFile)
{
    GarmentStore* store = DocumentStore();
    SewingStylePropertyLibrary* shown = store ? &store->SewingStyleList() : nullptr;
    // A missing style or a missing store gives place -1.
    auto place = [shown](SewingStyleProperty* s) { return s && shown ? int32_t(shown->IndexOf(s)) : -1; };
    // The old flag is put back at the end. There is no return in between, and one added later
    // would leave the flag set.
    const bool keptSync = syncFlag;
    syncFlag = true;
    std::vector<ThickParametricLine*> lines;
    std::vector<SewingStyleProperty*> stylesBefore, stylesAfter;
    std::vector<int32_t> placesBefore, placesAfter;
    for (ThickParametricLine* line : candidates) {
        // Lines that already have the style are left out of every list, so the lists stay
        // parallel: three candidates with one already styled give two entries in each.
        if (!line || line->SewingStyle == style) continue;
        lines.push_back(line);
        // The old style and its place must be read before SetSewingStyle replaces them.
        stylesBefore.push_back(line->SewingStyle);
        placesBefore.push_back(place(line->SewingStyle));
        line->SetSewingStyle(style, true);
        stylesAfter.push_back(style);
        placesAfter.push_back(place(style));
    }
    const EditorRecordMakers& makers = EditorRecords();
    // A style from a file need not be in the shown list and may have no place there, so its record
    // keeps the styles themselves. A drop from the list is recorded by places.
    if (fromFile && makers.changeLineStylesFromFile)
        AddUndo(makers.changeLineStylesFromFile(this, std::move(stylesBefore), std::move(stylesAfter),
                                                std::move(lines)));
    else if (!fromFile && makers.changeLineStyles)
        AddUndo(makers.changeLineStyles(this, std::move(placesBefore), std::move(placesAfter),
                                        std::move(lines), 7));
    syncFlag = keptSync;
}

bool PatternEditor::DropSewingStyleFile(const QString& path, const Vector2& point)
{
    // While the store's progress is active the drop is refused before anything is loaded.
    if (STProgressManager* progress = StoreProgress(); progress && progress->IsActive()) return false;
    auto* loaded = new SewingStyleProperty;
    if (!loaded->LoadPreset(path)) {
        delete loaded;
        return false;
    }
    GarmentStore* store = DocumentStore();
    SewingStylePropertyLibrary* shown = store ? &store->SewingStyleList() : nullptr;
    SewingStyleProperty* same = shown ? shown->GetAt(shown->FindSame(loaded)) : nullptr;
    SewingStyleProperty* style = loaded;
    bool fromFile = true;
    // An equal style with GetFlagA set is used in place of the loaded copy. The drop then counts
    // as one from the list, and clearing loaded keeps the clean-up below from touching the deleted
    // object.
    if (same && same->GetFlagA()) {
        delete loaded;
        loaded = nullptr;
        style = same;
        fromFile = false;
    } else {
        loaded->UpdateThumbnail();
    }
    // The drop comes before the reference count is looked at, because only a line taking the style
    // can raise it.
    const bool given = DropSewingStyle(style, point, fromFile);
    // A loaded style that no line took (none under the point, or none of
    // the selected lines found) is nobody's.
    if (loaded && loaded->referenceCount == 0) delete loaded;
    // Runs also when no line took the style, and only after an unused one is deleted, so the
    // rebuilt list is made from what remains.
    if (MainFrameBase* frame = MainFrame()) {
        frame->RebuildSewingStyleList();
        frame->ShowSewingStyleSelectionProperties();
    }
    return given;
}

} // namespace Sartorine
