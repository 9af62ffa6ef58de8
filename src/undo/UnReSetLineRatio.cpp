/*
 * Records the ratios of selected lines around an edit and trades them on undo. EditWithUndo sets
 * the order: build the record, edit the shapes, let TakeChange drop the unchanged lines, then hand
 * the record to the editor. Within an entry, lines[i] and otherRatios[i] belong together, which
 * both TakeChange and Undo rely on.
 */
#include "undo/UnReSetLineRatio.h"

#include "editor/Editor2D.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/LineProperties.h"

#include <utility>

namespace Sartorine {

namespace {

// The shapes whose lines a pattern's edit writes: the pattern, then its
// inner shapes.
std::vector<Shape2D*> WrittenShapes(const std::vector<Shape2D*>& shapes)
{
    std::vector<Shape2D*> out;
    for (Shape2D* shape : shapes) {
        if (!shape) continue;
        out.push_back(shape);
        if (auto* pattern = dynamic_cast<Pattern*>(shape))
            for (Shape2D* inner : pattern->innerShapes)
                if (inner) out.push_back(inner);
    }
    return out;
}

template <class Edit>
bool EditWithUndo(Editor2D* editor, const std::vector<Shape2D*>& shapes, Edit&& edit)
{
    auto* record = new UnReSetLineRatio(editor, shapes);
    for (Shape2D* shape : shapes)
        if (shape) edit(*shape);
    // TakeChange must be tested first: it trims the entries even when there is no editor, and the
    // result below reads the trimmed list. With no editor the edit stays in force and is reported,
    // but no step is recorded.
    if (!record->TakeChange() || !editor) {
        // Read before the delete, as the entries go with the record.
        const bool changed = !record->entries.empty();
        delete record;
        return changed;
    }
    editor->AddUndo(record);
    return true;
}

} // namespace

UnReSetLineRatio::UnReSetLineRatio(Editor2D* owner, const std::vector<Shape2D*>& shapes)
    : UnReFunctionCloth(owner)
{
    refreshProperties = true;
    for (Shape2D* shape : WrittenShapes(shapes)) {
        Entry entry;
        entry.shape = shape;
        shape->CollectSelectedLines(entry.lines);
        // Shapes without selected lines get no entry, so undo does not pass them to the refresh
        // either.
        if (entry.lines.empty()) continue;
        for (const Line* line : entry.lines) entry.otherRatios.push_back(line->ratio);
        entries.push_back(std::move(entry));
    }
}

bool UnReSetLineRatio::TakeChange()
{
    std::vector<Entry> changed;
    for (Entry& entry : entries) {
        Entry kept;
        kept.shape = entry.shape;
        // Lines that were at 1 and 2 and are now at 1 and 3 leave only the second, stored with its
        // old ratio 2.
        for (size_t i = 0; i < entry.lines.size(); ++i) {
            if (entry.lines[i]->ratio == entry.otherRatios[i]) continue;
            kept.lines.push_back(entry.lines[i]);
            kept.otherRatios.push_back(entry.otherRatios[i]);
        }
        if (!kept.lines.empty()) changed.push_back(std::move(kept));
    }
    entries = std::move(changed);
    return !entries.empty();
}

void UnReSetLineRatio::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    std::vector<Shape2D*> shapes;
    for (Entry& entry : entries) {
        for (size_t i = 0; i < entry.lines.size(); ++i) std::swap(entry.lines[i]->ratio, entry.otherRatios[i]);
        shapes.push_back(entry.shape);
    }
    // The refresh follows the loop, once every listed ratio is in place.
    LineProperties::RefreshCloth(shapes);
}

bool SetSelectedLineLengthWithUndo(Editor2D* editor, const std::vector<Shape2D*>& shapes,
                                   float value)
{
    return EditWithUndo(editor, shapes, [value](Shape2D& shape) { shape.SetSelectedLineLength(value); });
}

bool SetSelectedLineRatioWithUndo(Editor2D* editor, const std::vector<Shape2D*>& shapes,
                                  int percent)
{
    return EditWithUndo(editor, shapes, [percent](Shape2D& shape) { shape.SetSelectedLineRatio(percent); });
}

} // namespace Sartorine
