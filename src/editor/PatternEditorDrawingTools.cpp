// The drawing tools of the pattern window: polygon patterns and inner
// polygons point by point (finished on a press), rectangles, squares,
// circles and darts (their points left for the 2D view after the release).
#include "editor/PatternEditor.h"

#include "core/Failure.h"
#include "core/ViewControlSettings.h"
#include "pattern/pieces/Pattern.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Sartorine {

namespace {

// Press handlers seed drawnPoints and the parallel drawnPointKinds, move handlers reshape them
// around the press point, and the release resets the edit only when no points exist. Polygons
// differ: they grow by one point per press, and the press that closes one builds the Pattern here.
// The two lists have to stay equal in length, so they are filled together.
constexpr int kCurvePointKind = 2;

float Distance(const Vector2& a, const Vector2& b) { return (a - b).Length(); }

bool ShiftHeld() { return (HeldKeyState & ViewKeyShift) != 0; }

// A zero difference counts as positive.
float WithSignOf(float length, float difference) { return difference < 0.0f ? -length : length; }

} // namespace

float PatternEditor::PointGap() const { return std::max(kMinimumPointGap, PickTolerance()); }

void PatternEditor::PressPolygon(int& cursorKind)
{
    cursorKind = CursorPolygon;
    const float gap = PointGap();
    const size_t n = drawnPoints.size();
    // Tested before closing, so a repeated press on the newest point, such as the second half of a
    // double click, adds nothing.
    if (n > 0 && Distance(pressPoint, drawnPoints.back()) < gap) return;
    // Closing needs three points already placed; with two, a press near the first just adds a
    // third.
    if (n > 2 && Distance(pressPoint, drawnPoints.front()) < gap) {
        auto pattern = std::make_unique<Pattern>(drawnPoints, drawnPointKinds);
        // A valid pattern is released to AddPatternWithUndo, while an invalid one is deleted by
        // the unique_ptr; the edit state is reset either way.
        if (pattern->CheckValidity(true)) AddPatternWithUndo(pattern.release());
        ResetEditState();
        return;
    }
    // The first point gets kind 0 even with the curve key down.
    drawnPointKinds.push_back(n > 0 && curvePointKey ? kCurvePointKind : 0);
    drawnPoints.push_back(pressPoint);
}

bool PatternEditor::PressNeedsPatternUnder()
{
    // On a miss this also resets the edit, so callers must return before they seed any points.
    if (PickWithMask(pressPoint, PickLinesInside, false)) return true;
    ShowMessageBox(
        QCoreApplication::translate("PatternEditor", "Please click on the inside of a Pattern."));
    ResetEditState();
    return false;
}

void PatternEditor::PressRectangle(int& cursorKind)
{
    cursorKind = toolMode == 1 ? CursorRectangle : CursorInnerRectangle;
    if (toolMode == 4 && !PressNeedsPatternUnder()) return;
    // Four copies of the press point, because MoveRectangle ignores any other count.
    drawnPoints.assign(4, pressPoint);
    drawnPointKinds.assign(4, 0);
}

void PatternEditor::PressCircle(int& cursorKind)
{
    cursorKind = toolMode == 15 ? CursorCircle : CursorInnerCircle;
    if (toolMode == 16 && !PressNeedsPatternUnder()) return;
    drawnPoints.assign(1, pressPoint);
    drawnPointKinds.assign(1, 0);
}

void PatternEditor::PressDart()
{
    if (!PressNeedsPatternUnder()) return;
    drawnPoints.assign(2, pressPoint);
    drawnPointKinds.assign(2, 0);
}

bool PatternEditor::MovePolygon(int& cursorKind)
{
    cursorKind = toolMode == 0 ? CursorPolygon : CursorInnerPolygon;
    if (toolMode == 3 && snapping) {
        auto* pattern = dynamic_cast<Pattern*>(PickWithMask(currentPoint, PickTransformWhole, true));
        // The offset applies only over the pattern that is already snapTarget; the move that
        // builds a grid for another pattern leaves currentPoint as it is.
        if (pattern && pattern == snapTarget) {
            Vector2 offset;
            SnapOffset(pattern, currentPoint, offset);
            currentPoint = currentPoint + offset;
        } else if (pattern) {
            BuildSnapGrid(pattern, true);
        }
    }
    return SnapToDrawnEnds(ShiftHeld());
}

bool PatternEditor::MoveRectangle(int& cursorKind)
{
    cursorKind = toolMode == 1 ? CursorRectangle : CursorInnerRectangle;
    if (!mouseDown || drawnPoints.size() != 4) return false;
    const Vector2 p0 = drawnPoints[0];
    const Vector2 c = currentPoint;
    if (!ShiftHeld()) {
        drawnPoints[1] = Vector2(p0.x, c.y);
        drawnPoints[2] = c;
        drawnPoints[3] = Vector2(c.x, p0.y);
        return true;
    }
    const float dx = c.x - p0.x;
    const float dy = c.y - p0.y;
    // The longer drag sets the square's side and each axis keeps its own direction: from (10, 10)
    // to (40, -10) the side is 30 and the opposite corner is (40, -20).
    const float side = std::max(std::fabs(dx), std::fabs(dy));
    const float ox = WithSignOf(side, dx);
    const float oy = WithSignOf(side, dy);
    drawnPoints[1] = Vector2(p0.x, p0.y + oy);
    drawnPoints[2] = Vector2(p0.x + ox, p0.y + oy);
    drawnPoints[3] = Vector2(p0.x + ox, p0.y);
    return true;
}

bool PatternEditor::MoveDart(int& cursorKind)
{
    cursorKind = CursorDart;
    if (!mouseDown || drawnPoints.empty()) return false;
    const Vector2 p = pressPoint;
    const Vector2 c = currentPoint;
    const float midX = (c.x + p.x) / 2.0f;
    const float midY = (c.y + p.y) / 2.0f;
    // Edge midpoints of the dragged box replace the two seed points: a drag from (0, 0) to (10,
    // 20) gives (5, 0), (0, 10), (5, 20), (10, 10).
    drawnPoints.assign({{midX, p.y}, {p.x, midY}, {midX, c.y}, {c.x, midY}});
    drawnPointKinds.assign(4, 0);
    return true;
}

void PatternEditor::ReleaseDrawnShape()
{
    // The view completes a drawn shape from the points left here.
    if (drawnPoints.empty()) ResetEditState();
}

} // namespace Sartorine
