// The per-shape records of a move, turn or scaling of the selection, with
// the mirror twins kept in step: a twin moves and turns by the mirrored
// value, so it stays the mirror image.
#include "editor/PatternEditor.h"

#include "core/SelectionSnapshot.h"
#include "pattern/pieces/Pattern.h"

namespace Sartorine {

namespace {

// Flips x only: a move of (30, -5) becomes (-30, -5). A turn keeps its angle in x, so 90 degrees
// becomes -90 by the same step.
Vector2 Mirrored(const Vector2& v) { return Vector2(-v.x, v.y); }

// The twin takes the partner's selection for a moment; its points', lines'
// and control points' own selection comes back afterwards.
class BorrowedSelection {
public:
    // Saves the twin's selection, then overwrites it with the partner's. The record for the twin
    // must be appended while this object lives, since AppendTransformRecord reads the selection on
    // the spot.
    BorrowedSelection(Shape2D& twin, Shape2D& partner) : twin_(twin)
    {
        std::vector<SelectionSnapshot> saved;
        saved_.pointBits.clear();
        twin.CollectSelectionSnapshots(saved);
        if (!saved.empty()) saved_ = saved.front();
        hadSelection_ = !saved.empty();
        twin.CopySelectionFrom(&partner, true);
    }
    ~BorrowedSelection()
    {
        // The borrowed selection goes first; a twin that gave no snapshot simply ends up
        // deselected.
        twin_.Deselect();
        if (hadSelection_) saved_.Restore();
    }

private:
    Shape2D& twin_;
    SelectionSnapshot saved_;
    bool hadSelection_ = false;
};

} // namespace

void PatternEditor::AppendTransformRecord(Shape2D* shape, int kind, const Vector2& value,
                                          int selector, const Vector2& pivot, bool withLines,
                                          std::vector<ShapePointLine>& records)
{
    PointList points(false);
    PointList controls(false);
    // MoveCurveControls takes control points alone. MoveSelectedOnly takes the selected points,
    // and falls back to control points when no point is selected. Other selectors take both.
    if (selector != Shape2D::MoveCurveControls) points.CollectSelectedPoints(shape->Lines);
    if (selector != Shape2D::MoveSelectedOnly || points.empty())
        controls.CollectControlPoints(shape->Lines, selector);
    LineList lines;
    // The list merely refers to the shape's lines and must not delete them when it goes out of
    // scope.
    lines.ownsElements = false;
    if (withLines)
        for (Line* line : shape->Lines)
            if (line && line->selected) lines.push_back(line);
    std::vector<Vector2> offsets;
    // Only a move has offsets per point; a turn or scaling passes the list on empty.
    if (kind == 0) shape->ComputeMoveOffsets(points, offsets, value, selector);
    records.emplace_back(shape, points, controls, lines, offsets, value, pivot);
}

int PatternEditor::CollectTransformRecords(int kind, std::vector<ShapePointLine>& records,
                                           const Vector2& value, int selector,
                                           const Vector2& pivot)
{
    RenumberChildren();
    const Vector2 mirrored = Mirrored(value);
    for (Pattern* p : patterns) {
        if (!p) continue;
        auto* twin = dynamic_cast<Shape2D*>(p->GetTwin());
        const bool whole = p->IsEntirelySelected(true);
        if (p->IsSelected()) {
            // When both twins are selected and turned, each gets its record in its own pass. The
            // one that is not primary takes the opposite angle: for 30 degrees, the primary turns
            // by 30 and the other by -30.
            const bool mirrorOwn = twin && twin->IsSelected() && !p->primary && kind == 1;
            AppendTransformRecord(p, kind, mirrorOwn ? mirrored : value, selector, pivot, false,
                                  records);
            // A selected twin is left to its own pass for a turn or scaling, but for a move it is
            // still handled here.
            if (twin && (!twin->IsSelected() || kind == 0)) {
                const Vector2 twinPivot = twin->MapPointFromTwin(pivot);
                twin->SyncTransformFromTwin();
                // A whole pattern's move is mirrored by the twin's placement.
                if (kind == 0 && whole) continue;
                BorrowedSelection borrowed(*twin, *p);
                // Scale factors go over unchanged: negating the x of (1.5, 1) would flip the twin
                // instead of widening it.
                AppendTransformRecord(twin, kind, kind <= 1 ? mirrored : value, selector,
                                      twinPivot, true, records);
            }
        }
        // The children of a wholly selected pattern get no records of their own.
        if (whole) continue;
        for (Transformer* node : p->children) {
            auto* child = dynamic_cast<Shape2D*>(node);
            if (!child || !(child->IsSelected() || child->HasSelection(false))) continue;
            // A print texture moves only as a whole; a partly selected one is skipped, its twin
            // included.
            if (child->kind == KindPrintTexture && kind == 0 && !child->IsEntirelySelected(true))
                continue;
            AppendTransformRecord(child, kind, value, selector, pivot, true, records);
            auto* childTwin = dynamic_cast<Shape2D*>(child->GetTwin());
            // Same rule as for patterns: outside a move, a selected twin is recorded in its own
            // pass.
            if (!childTwin || (childTwin->IsSelected() && kind != 0)) continue;
            const Vector2 twinPivot = childTwin->MapPointFromTwin(pivot);
            childTwin->SyncTransformFromTwin();
            BorrowedSelection borrowed(*childTwin, *child);
            AppendTransformRecord(childTwin, kind, kind <= 1 ? mirrored : value, selector,
                                  twinPivot, true, records);
        }
    }
    // The number of pattern slots, null ones included, not the number of records.
    return static_cast<int>(patterns.size());
}

} // namespace Sartorine
