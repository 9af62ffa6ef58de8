// Converting the hovered outline point between a segment point (two lines
// merged into one curve through it) and a curve point (its line cut there),
// on the shape and its mirror twin as one undo step.
#include "editor/PatternEditor.h"

#include "editor/EditorRecords.h"
#include "editor/GarmentStore.h"
#include "editor/UnReFunction.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/seams/ParametricLine.h"

#include <memory>

namespace Sartorine {

namespace {

// What one merge hands out for its record.
struct PointMerge {
    std::vector<PointList> points;
    std::vector<LineList> lines;
    std::vector<LineList*> merged;
    std::vector<ParametricLine*> seams;
    std::vector<Line*> oldLines;
    std::vector<float> oldParameters;
    std::vector<bool> starts;
    bool Run(Shape2D& shape, SeamLinePairList& pairs)
    {
        return shape.MergeLinesAtHoveredPoint(pairs, points, lines, merged, seams, oldLines, oldParameters,
                                              starts);
    }
};

UnReFunction* MakeMergeRecord(PatternEditor* editor, std::vector<Shape2D*> shapes, std::vector<PointMerge>& merges,
                               std::vector<SelectionSnapshot> before, std::vector<SelectionSnapshot> after)
{
    std::vector<PointList> points;
    std::vector<LineList> lines;
    std::vector<LineList*> merged;
    std::vector<std::vector<ParametricLine*>> seams;
    std::vector<std::vector<Line*>> oldLines;
    std::vector<std::vector<float>> parameters;
    std::vector<std::vector<bool>> starts;
    for (PointMerge& m : merges) {
        for (PointList& p : m.points) points.push_back(p);
        for (LineList& l : m.lines) lines.push_back(l);
        for (PointList& p : m.points) p.elements.clear();
        for (LineList& l : m.lines) l.elements.clear();
        merged.insert(merged.end(), m.merged.begin(), m.merged.end());
        seams.push_back(m.seams);
        oldLines.push_back(m.oldLines);
        parameters.push_back(m.oldParameters);
        starts.push_back(m.starts);
    }
    return EditorRecords().mergeLine(editor, std::move(shapes), points, lines, std::move(merged),
                                     std::move(seams), std::move(oldLines), std::move(parameters),
                                     std::move(starts), std::move(before), std::move(after));
}

} // namespace

void PatternEditor::ToggleCurvePoint()
{
    int depth = 0;
    auto* shape = dynamic_cast<Shape2D*>(FindDeepestSelected(depth));
    if (!shape || !shape->HoveredPoint) return;
    shape->RenumberChildren();
    Point* point = shape->HoveredPoint;

    if (point->kind != 0) {
        for (Line* line : shape->Lines)
            if (line && line->controlPointPicked) {
                shape->HoveredLine = line;
                break;
            }
        if (!shape->HoveredLine) return;
        // The control point's own place is where its line is cut.
        shape->PendingInsertPositions.clear();
        shape->HoveredPosition = point->position;
        InsertPointOnHoveredLine(shape);
        return;
    }

    // Without the record a merge could neither be undone nor taken back.
    if (!EditorRecords().mergeLine) return;
    auto* twin = dynamic_cast<Shape2D*>(shape->GetTwin());
    if (twin == shape) twin = nullptr;
    if (twin) twin->HoveredPoint = point->index < twin->Points.size() ? twin->Points[point->index] : nullptr;
    GarmentStore* store = DocumentStore();
    std::vector<SelectionSnapshot> before;
    if (store) store->CollectSelection(before);

    std::vector<PointMerge> merges(1);
    if (!merges[0].Run(*shape, seamLinePairs)) return;
    std::vector<Shape2D*> shapes{shape};
    if (twin) {
        merges.emplace_back();
        if (!twin->HoveredPoint || !merges[1].Run(*twin, seamLinePairs)) {
            // A pair left half converted would no longer mirror: the shape's
            // merge is taken back and nothing is recorded.
            merges.pop_back();
            std::unique_ptr<UnReFunction> takenBack(MakeMergeRecord(this, shapes, merges, before, {}));
            takenBack->Undo(this);
            return;
        }
        shapes.push_back(twin);
    }
    std::vector<SelectionSnapshot> after;
    if (store) store->CollectSelection(after);
    AddUndo(MakeMergeRecord(this, std::move(shapes), merges, std::move(before), std::move(after)));
}

} // namespace Sartorine
