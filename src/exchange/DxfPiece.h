// DxfPiece: one pattern piece read from a DXF/AAMA drawing: its raw
// polylines by layer, curve points, notches and drill holes, and after the
// finishing steps one outline with a kind per point (0 turn, 2 curve) and the
// piece's other lines. Plain values, owned by the DxfPatternBuilder's piece
// list. Lengths are file units times the builder's scale (drill holes and the
// position unscaled); angles in degrees.
#pragma once

#include "core/Vector2.h"

#include <QString>

#include <vector>

namespace Sartorine {

struct DxfPolyline {
    std::vector<Vector2> points;
    std::vector<int> kinds; // 0 turn, 2 curve
    int closed = 0;
    int layer = 0;
    int usedAsOutline = 0;
    int role = 0; // group 250

    // At least 3 points, and the closed flag or ends less than 0.1 apart.
    bool IsClosed() const;
};

struct DxfNotch {
    float x = 0.0f, y = 0.0f, angle = 0.0f;
};

// A LINE on the notch layer: a notch when one of its ends lies on the cut or
// seam line, else the internal line it was read as (at internalIndex).
struct DxfNotchLine {
    Vector2 start;
    Vector2 end;
    size_t internalIndex = 0;
};

struct DxfDrillHole {
    float x = 0.0f, y = 0.0f, radius = 0.0f;
};

// One stretch of a line between two turn points, for the refresh command.
struct DxfSegment {
    Vector2 start;
    Vector2 end;
    int number = 0;
    std::vector<Vector2> curvePoints;
};

class DxfPiece {
public:
    // Joins open sew lines and boundary fragments and marks the vertices that
    // coincide with curve points.
    void PrepareLines();
    // Takes the layer-84 copy of the cut line as the boundary of a piece
    // that has none of its own; the other validation copies are dropped.
    void TakeValidationBoundary();
    // Turns the notch-layer LINEs with an end on a boundary or sew line into
    // notches at that end, pointing along the line; they leave the internal
    // lines. Run after PrepareLines, before the outline is chosen.
    void ResolveNotchLines();
    bool ChooseOutline(bool keepLargerOutline);
    bool FinishOutline();
    void CollectLines(std::vector<DxfPolyline>& target);
    void BuildRefreshSegments(std::vector<std::vector<DxfSegment>>& out) const;
    // Something drawn: an outline or a line of at least two points (a block
    // of texts only is no piece).
    bool HasLines() const;

    QString name;
    QString annotation;
    QString category;
    int quantity = 0;

    std::vector<DxfPolyline> otherLines;
    std::vector<DxfPolyline> boundaryLines;
    std::vector<DxfPolyline> internalLines;
    std::vector<DxfPolyline> sewLines;
    std::vector<Vector2> boundaryCurvePoints;
    std::vector<Vector2> internalCurvePoints;
    std::vector<Vector2> sewCurvePoints;
    std::vector<DxfNotch> notches;
    std::vector<DxfNotchLine> notchLines;
    // ASTM validation copies (layers 84 to 87) and the curve points after
    // an 84 copy: no lines of their own.
    std::vector<DxfPolyline> validationLines;
    std::vector<Vector2> validationCurvePoints;
    std::vector<DxfDrillHole> drillHoles;

    DxfPolyline outline;
    DxfPolyline outlineCopy;
    std::vector<DxfPolyline> pieceLines;
    std::vector<DxfPolyline> looseLines;

    float grainAngle = 0.0f;
    Vector2 position;
    // Spurs FinishOutline took out of the outline (runs that came back
    // along themselves), for the import's word about repaired pieces.
    int spursRemoved = 0;
};

// 0 for fewer than 2 points; else the closed perimeter (last to first included).
float PolylinePerimeter(const std::vector<Vector2>& points);
// The angle between two directions folded into [0, 180] degrees.
float AngleBetweenDirections(Vector2 a, Vector2 b);
// Joins the open fragments of a list into chains and loops; fragments that
// fit nothing go to the piece's internal lines. Lists of fewer than 2 stay.
void JoinPolylineList(DxfPiece& piece, std::vector<DxfPolyline>& list);
// Kind 2 for every vertex that lies within 1e-5 of a curve point.
void MarkCurvePoints(std::vector<DxfPolyline>& lines, const std::vector<Vector2>& curvePoints);
// Takes out every spur of no area: a vertex whose outgoing segment comes
// back along its incoming one (the far end within the tolerance of the other
// segment, both longer than the merge spacing), with the return point when
// it lands on the spur's base; a closed ring is followed round its join. The
// kinds go with their points. Returns the spurs taken out.
int RemoveReturningSpurs(std::vector<Vector2>& points, std::vector<int>& kinds, float tolerance);
// Merges points closer than 0.55 and finds curve runs (segments shorter than
// 20 bending less than 30 degrees); false when too few points or no turn
// point remain.
bool NormalizePolylinePoints(const std::vector<Vector2>& points, const std::vector<int>& kinds,
                             std::vector<Vector2>& outPoints, std::vector<int>& outKinds,
                             bool outlineMode);

} // namespace Sartorine
