// The transform preview: copies of the patterns that hold the selection (and
// of their mirror twins), which a drag or a nudge moves instead of the
// garment until it is committed.
#include "editor/PatternEditor.h"

#include "core/Failure.h"
#include "editor/EditorRecords.h"
#include "pattern/pieces/Pattern.h"

namespace Sartorine {

namespace {

// The copy remembers its source: a twin's copy follows the drag mirrored
// while its source stays unselected.
Pattern* PreviewCopyOf(Pattern& source)
{
    return new Pattern(source, false, Vector2(), false, false, true, 0);
}

} // namespace

Pattern* PatternEditor::FindPreviewOf(const Pattern* source) const
{
    // Walks both lists by the same index: entry i of previewSources is the live pattern that
    // previewPatterns[i] was copied from. A copy made from a loose part has a null source, so a
    // lookup with a real pattern passes over it.
    for (size_t i = 0; i < previewPatterns.size() && i < previewSources.size(); ++i)
        if (previewSources[i] == source) return previewPatterns[i];
    return nullptr;
}

// Pushes to both lists together, which keeps the index pairing FindPreviewOf relies on. With
// asPreviewShape false the copy only hosts a part: the part itself goes into previewShapes later,
// and the pattern around it is not transformed.
Pattern* PatternEditor::AppendPreviewOf(Pattern& source, bool asPreviewShape)
{
    Pattern* copy = PreviewCopyOf(source);
    previewPatterns.push_back(copy);
    previewSources.push_back(&source);
    if (asPreviewShape) previewShapes.push_back(copy);
    return copy;
}

void PatternEditor::BeginTransformPreview()
{
    // Has to come before the build, which reuses whatever copy FindPreviewOf still finds for a
    // source.
    ClearPreviewCopies();
    std::vector<Pattern*> selected;
    GetSelectedPatterns(selected);
    std::vector<Shape2D*> items(selected.begin(), selected.end());
    BuildPreviewCopies(items);
}

void PatternEditor::BuildPreviewCopies(const std::vector<Shape2D*>& items)
{
    // An index into previewShapes, not previewPatterns; it stays -1 when pickedShape is not among
    // the items.
    pickedPreviewIndex = -1;
    for (Shape2D* item : items) {
        if (!item) continue;
        // Read before anything is appended, so for a pattern copied just below it is the slot of
        // that copy; the twin's copy lands after it.
        if (item == pickedShape) pickedPreviewIndex = int(previewShapes.size());
        if (item->kind == KindPattern) {
            auto* pattern = static_cast<Pattern*>(item);
            // A copy can exist already because the pattern came in as the twin of an earlier item.
            // With twins A and B both selected, A's turn adds copies of A and B, and B's turn
            // finds both and only refreshes their selection: two copies, not four.
            if (Pattern* copy = FindPreviewOf(pattern))
                copy->CopySelectionFrom(pattern, false);
            else
                AppendPreviewOf(*pattern, true)->CopySelectionFrom(pattern, true);
            auto* twin = dynamic_cast<Pattern*>(pattern->GetTwin());
            if (!twin) continue;
            // The live twin is brought in line with its partner first, because a new copy is taken
            // from its current state.
            twin->SyncTransformFromTwin();
            if (Pattern* twinCopy = FindPreviewOf(twin)) {
                twinCopy->CopySelectionFrom(pattern, false);
                continue;
            }
            Pattern* twinCopy = AppendPreviewOf(*twin, true);
            if (pattern->IsEntirelySelected(true)) {
                // Added to its own cleared selection: a plain whole pick
                // would clear the document's, the live patterns' with it.
                twinCopy->Deselect();
                twinCopy->SelectPicked(true, true);
            } else {
                twinCopy->CopySelectionFrom(pattern, true);
            }
            continue;
        }
        // Items of other kinds get no preview and are passed over.
        if (item->kind != KindShape2D && item->kind != KindPrintTexture &&
            item->kind != KindDummyShape2D)
            continue;
        AddPreviewOfPart(item, false);
        if (auto* twin = dynamic_cast<Shape2D*>(item->GetTwin())) {
            twin->SyncTransformFromTwin();
            AddPreviewOfPart(twin, true);
        }
    }
    // Copies are never selected elements of the document.
    for (Pattern* copy : previewPatterns)
        if (copy) copy->Element::Deselect();
}

// Finds the counterpart of a live item inside the preview. A pattern yields its copy only if one
// exists, while a part has its owner pattern copied on demand. The result is null for a null item,
// a part without an owner pattern, or an index the copy does not have.
Shape2D* PatternEditor::PreviewPartOf(Shape2D* item)
{
    if (item && item->kind == KindPattern) return FindPreviewOf(static_cast<Pattern*>(item));
    Transformer* ownerNode = item && item->parent ? item->parent->GetOwnerPattern() : nullptr;
    if (!ownerNode && item && item->owner) ownerNode = item->owner->GetOwnerPattern();
    auto* owner = dynamic_cast<Pattern*>(ownerNode);
    if (!owner) return nullptr;
    Pattern* copy = FindPreviewOf(owner);
    if (!copy) {
        // The part is looked up in the copy by item->index, so the indices must match the child
        // order at the moment of copying.
        owner->RenumberChildren();
        copy = AppendPreviewOf(*owner, false);
    }
    // A negative index would turn into a huge value here and fail the size tests below.
    const size_t index = size_t(item->index);
    // Dummy shapes are numbered within their own list, not among the children.
    if (item->kind == KindDummyShape2D)
        return index < copy->dummyShapes.size() ? copy->dummyShapes[index] : nullptr;
    return index < copy->children.size() ? dynamic_cast<Shape2D*>(copy->children[index]) : nullptr;
}

void PatternEditor::AddPreviewOfPart(Shape2D* item, bool mirrored)
{
    Transformer* ownerNode = item->parent ? item->parent->GetOwnerPattern() : nullptr;
    if (!ownerNode && item->owner) ownerNode = item->owner->GetOwnerPattern();
    // A part with no owner pattern is wrapped in a Pattern of its own. The null source keeps the
    // two lists equally long.
    if (!dynamic_cast<Pattern*>(ownerNode)) {
        auto* copy = new Pattern(*item, Vector2(), false);
        previewPatterns.push_back(copy);
        previewSources.push_back(nullptr);
        previewShapes.push_back(copy);
        return;
    }
    // When mirrored, item is the twin of the selected part, so its own twin link leads back to the
    // part whose selection is to be copied.
    auto* twin = mirrored ? dynamic_cast<Shape2D*>(item->GetTwin()) : nullptr;
    if (mirrored && !twin) {
        stAssert(false, "PatternEditor", 11000);
        return;
    }
    Shape2D* selectionSource = mirrored ? twin : item;
    Shape2D* part = PreviewPartOf(item);
    if (!part) return;
    // A part already listed, as when both twins are selected, only has its selection refreshed; a
    // second entry would hand it to the transform twice.
    for (Shape2D* s : previewShapes)
        if (s == part) {
            part->CopySelectionFrom(selectionSource, false);
            return;
        }
    part->CopySelectionFrom(selectionSource, mirrored);
    previewShapes.push_back(part);
}

void PatternEditor::TurnSelectedShapes(float degrees)
{
    // Kind 1 is a turn and reads the angle from x: 90 degrees travels as (90, 0).
    TransformSelectedShapes(1, Vector2(degrees, 0.0f));
}

void PatternEditor::ScaleSelectedShapes(int kind, const Vector2& factors, const Vector2* centre)
{
    TransformSelectedShapes(kind, factors, centre);
}

// Tries the change on preview copies first, and only if they pass PreviewCopiesValid collects
// records from the live patterns and applies those. The copies are thrown away in either case.
void PatternEditor::TransformSelectedShapes(int kind, const Vector2& value, const Vector2* centre)
{
    int depth = 0;
    if (!dynamic_cast<Shape2D*>(FindDeepestSelected(depth))) return;
    // The box may not have been fitted since the selection changed (outside
    // the transform tool nothing draws it).
    if (!customPivot) RecentreTransformBox();
    // A centre given by the caller wins over the box's pivot. The same point serves the trial and
    // the records, so both describe one transform.
    dragPivot = centre ? *centre : pivot;
    BeginTransformPreview();
    ApplyScaleToShapes(kind, PointEditKind(), previewShapes.elements, value, dragPivot, true);
    if (PreviewCopiesValid()) {
        std::vector<ShapePointLine> records;
        CollectTransformRecords(kind, records, value, PointEditKind(), dragPivot);
        const EditorRecordMakers& makers = EditorRecords();
        // The undo record is built from the collected records before they are applied, and queued
        // only once the garment has changed. It stays null if the matching maker is not set, hence
        // the test before AddUndo.
        UnReFunction* record = nullptr;
        if (kind == 1 && makers.rotation)
            record = makers.rotation(this, records);
        else if (kind != 1 && makers.scaling)
            record = makers.scaling(this, records, 0);
        ApplyTransformRecords(kind, records);
        RefreshSeamLinePairs();
        if (record) AddUndo(record);
    }
    ClearPreviewCopies();
}

} // namespace Sartorine
