// The DXF writer: piece records from the patterns (outline, turn and curve
// points, notches, inner and dummy lines, grain line), then the file text.
#include "exchange/DxfExport.h"

#include "core/CNumericLocale.h"
#include "core/Geometry2D.h"
#include "core/VersionInfo.h"
#include "pattern/curves/DummyShape2D.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"

#include <QFileInfo>
#include <QIODevice>
#include <QSet>

#include <algorithm>
#include <cstdio>

namespace Sartorine {

namespace {

// The frame of a shape of the pattern in the pattern's own coordinates: the
// local matrices up to the pattern. Inner shapes are its children; dummy
// shapes and prints have no parent but are drawn inside its matrix.
Matrix3 DxfShapeFrameInPattern(const Shape2D& shape, const Pattern& pattern)
{
    // The chain is built from the inside out: each parent's matrix goes on the left of what has
    // been gathered, so a shape S under a node G gives G times S. The walk stops before the
    // pattern, whose own matrix must stay out because block coordinates are the pattern's own. A
    // shape with no parent gives just its own matrix, and a parent that is not a 2D transformer
    // ends the walk early.
    Matrix3 m = shape.matrix;
    for (const Transformer* up = shape.parent; up && up != &pattern; up = up->parent) {
        const Transformer2D* node = up->AsTransformer2D();
        if (!node) break;
        m = node->matrix.Multiply(m);
    }
    return m;
}

// Room for every point a line list can give, so the collectors do not
// grow the lists point by point.
void DxfReserveFor(DxfExportPolyline& polyline, const LineList& lines)
{
    // An upper bound, not a count. The starting 1 is the closing or end point that
    // CollectShapePolyline adds. For a straight line without control points and a cubic with two,
    // neither with samples, it gives 1 + 1 + 3 = 5.
    size_t points = 1;
    for (const Line* line : lines)
        if (line) points += std::max(line->samples.size(), line->controlPoints.size() + 1);
    polyline.points.reserve(points);
    polyline.curvePoints.reserve(points);
    polyline.turnPoints.reserve(lines.size());
}

// Counts the entries that become a vertex or a POINT in the text; WriteDxfFile uses the sum only
// to reserve its buffer.
size_t DxfPolylineSize(const DxfExportPolyline& p)
{
    return p.points.size() + p.curvePoints.size() + p.turnPoints.size() + p.notches.size();
}

// Each text of a piece lies this far below the one before.
constexpr float kDxfTextStep = 10.0f;

} // namespace

// The vectors keep their capacity, which lets BuildPieces fill one scratch polyline for shape
// after shape. Zero in open means closed, so a cleared polyline counts as closed until
// CollectShapePolyline says otherwise.
void DxfExportPolyline::Clear()
{
    open = 0;
    points.clear();
    curvePoints.clear();
    turnPoints.clear();
    notches.clear();
}

// Appends one line without its end point, since the next line's start supplies it; writing both
// would double each corner. The caller adds the last point where one is needed. A line without a
// start point adds nothing.
void ExportDxf::CollectLinePoints(DxfExportPolyline& polyline, const Line& line, const Matrix3& m)
{
    if (!line.start) return;
    const Vector2 start = TransformPoint2D(m, line.start->position);
    // A curve with fewer than two samples falls through to the control point branch, so it still
    // gives its start.
    const bool sampled = line.type != Line::STRAIGHT && line.type != Line::CUBIC_CURVE &&
                         line.samples.size() >= 2;
    if (sampled) {
        // Quadratic lines, Bezier curves and arcs: their control points lie
        // off the curve, so the curve is written as its samples.
        const size_t n = line.samples.size();
        // The last sample is left out as the line's end, and the first is a turn point rather than
        // a curve point. With 5 samples, points gets samples 0 to 3 and curvePoints gets 1 to 3.
        // Writing the bound as i + 1 < n avoids an unsigned subtraction.
        for (size_t i = 0; i + 1 < n; ++i)
            polyline.points.push_back(TransformPoint2D(m, line.samples[i].position));
        for (size_t i = 1; i + 1 < n; ++i)
            polyline.curvePoints.push_back(TransformPoint2D(m, line.samples[i].position));
    } else {
        polyline.points.push_back(start);
        for (const Point* c : line.controlPoints) {
            if (!c) continue;
            const Vector2 p = TransformPoint2D(m, c->position);
            polyline.points.push_back(p);
            // Control points of any line in this branch become vertices, but just those of a cubic
            // are also marked as curve points.
            if (line.type == Line::CUBIC_CURVE) polyline.curvePoints.push_back(p);
        }
    }
    polyline.turnPoints.push_back(start);
}

// Refills the polyline from scratch, with m taking the shape's coordinates into the pattern's. A
// shape without lines leaves it empty, which BuildPieces takes as the sign to drop it.
void ExportDxf::CollectShapePolyline(DxfExportPolyline& polyline, const Shape2D& shape,
                                     const Matrix3& m)
{
    polyline.Clear();
    if (shape.Lines.empty()) return;
    DxfReserveFor(polyline, shape.Lines);
    for (const Line* line : shape.Lines)
        if (line) CollectLinePoints(polyline, *line, m);
    const Line* first = shape.Lines[0];
    const Line* last = shape.Lines[shape.Lines.size() - 1];
    if (!first || !last) return;
    if (shape.Lines.IsClosed()) {
        // The first point is repeated at the end even though the polyline is also flagged closed:
        // a closed triangle of straight lines gives 4 vertices. The piece outline does not pass
        // through here, so the same triangle as an outline gives 3.
        if (first->start) polyline.points.push_back(TransformPoint2D(m, first->start->position));
        polyline.open = 0;
    } else {
        if (last->end) polyline.points.push_back(TransformPoint2D(m, last->end->position));
        polyline.open = 1;
    }
}

// The position goes through m but the angle does not, so the angle fits the written coordinates
// only while m does not turn or flip them. BuildPieces passes the identity.
void ExportDxf::CollectNotches(DxfExportPolyline& polyline, const Line& line, const Matrix3& m)
{
    for (const AttachedParameter& notch : line.attachedParameters) {
        // A notch without its line has no place to be written at.
        if (!notch.line) continue;
        const Vector2 p = notch.line->GetPointAt(notch.parameter);
        const Vector2 q = notch.line->GetSamplePointAfter(notch.parameter);
        const Vector2 d = p - q;
        const float length = d.Length();
        // The notch direction is the line's direction turned a quarter: p (0,0) and q (1,0) give d
        // (-1,0) and across (0,-1). When the two points nearly coincide there is no direction to
        // turn, and the fixed (0,1) avoids a division by almost zero.
        Vector2 across(0.0f, 1.0f);
        if (length > 0.00001f) across = Vector2(-d.y / length, d.x / length);
        const Vector2 at = TransformPoint2D(m, p);
        polyline.notches.push_back({at.x, at.y, GetAngleDegrees2D(across.x, across.y)});
    }
}

// Rebuilds the piece records and the rename list from nothing; null patterns are skipped, so
// pieces can be shorter than patterns. The records hold plain pointers that WriteDxfFile follows
// later, so the patterns must stay alive until the text is written. It also refreshes each
// pattern's bounding box and can change its grain line.
void ExportDxf::BuildPieces(const std::vector<Pattern*>& patterns)
{
    pieces.clear();
    renames.clear();
    pieces.reserve(patterns.size());
    // The reader and the refresh find pieces by their name with letter case
    // ignored, so names that differ only in case are repeats too.
    QSet<QString> names;
    names.reserve(int(patterns.size()));
    const Matrix3 identity;
    for (Pattern* pattern : patterns) {
        if (!pattern) continue;
        pieces.emplace_back();
        DxfPieceExport& piece = pieces.back();
        piece.pattern = pattern;
        piece.exportName = pattern->name;
        // The first piece keeps its name and a later repeat gets its id appended: after "Front", a
        // "FRONT" with id 7 is exported as "FRONT_7" and listed in renames. The pattern's own name
        // is left alone.
        if (names.contains(piece.exportName.toCaseFolded())) {
            piece.exportName = pattern->name + QLatin1Char('_') + QString::number(pattern->GetId());
            renames.push_back({pattern, piece.exportName});
        }
        names.insert(piece.exportName.toCaseFolded());

        // The outline's points are the pattern's own coordinates.
        DxfReserveFor(piece.outline, pattern->Lines);
        for (const Line* line : pattern->Lines)
            if (line) CollectLinePoints(piece.outline, *line, identity);
        for (const Line* line : pattern->Lines)
            if (line) CollectNotches(piece.outline, *line, identity);

        DxfExportPolyline polyline;
        const auto keep = [&](const Shape2D* shape, std::vector<DxfExportPolyline>& into) {
            if (!shape) return;
            // The scratch polyline is copied into the list, so the next shape can overwrite it.
            CollectShapePolyline(polyline, *shape, DxfShapeFrameInPattern(*shape, *pattern));
            if (!polyline.points.empty()) into.push_back(polyline);
        };
        for (const Shape2D* shape : pattern->innerShapes) keep(shape, piece.innerPolylines);
        if (pattern->printTextures)
            for (const PrintTexture* print : *pattern->printTextures)
                keep(print, piece.innerPolylines);
        for (const DummyShape2D* dummy : pattern->dummyShapes)
            if (dummy && dummy->dummyType != DummyShape2D::PIECE_BOUNDARY)
                keep(dummy, piece.dummyPolylines);

        // The arrow as the pattern window draws it, taken into the
        // pattern's frame with the rest of its block: in the window's
        // coordinates it stood off a moved piece, and a reader turned a
        // turned piece's grain by the turn again.
        pattern->UpdateBoundingBox(true);
        if (!pattern->Box.IsEmpty()) {
            // The arrow is laid out in world coordinates, as long as the box is high and centred
            // on it, then both ends are taken back through the inverse world matrix. UpdateArrow
            // has to run first because it is what the two tips are read after.
            GrainLine& grain = pattern->grainLine;
            grain.length = pattern->Box.Max.y - pattern->Box.Min.y;
            grain.center = pattern->Box.Centre();
            grain.UpdateArrow(pattern->GetWorldRotation() + pattern->GetGrainDirection());
            const Matrix3 frame = pattern->GetInverseWorldMatrix();
            piece.grainTail = TransformPoint2D(frame, Vector2(grain.tipB.x, grain.tipB.y));
            piece.grainTip = TransformPoint2D(frame, Vector2(grain.tipA.x, grain.tipA.y));
        }
    }
}

void ExportDxf::Group(int code, const char* value)
{
    char buffer[16];
    const int n = std::snprintf(buffer, sizeof buffer, "  %d\n", code);
    out.append(buffer, n);
    out.append(value);
    out.append('\n');
}

// Text is written in the system's local 8-bit encoding, so the bytes of a name outside ASCII can
// differ between machines.
void ExportDxf::Group(int code, const QString& value)
{
    char buffer[16];
    const int n = std::snprintf(buffer, sizeof buffer, "  %d\n", code);
    out.append(buffer, n);
    out.append(value.toLocal8Bit());
    out.append('\n');
}

void ExportDxf::GroupInt(int code, int value)
{
    char buffer[40];
    const int n = std::snprintf(buffer, sizeof buffer, "  %d\n%d\n", code, value);
    out.append(buffer, n);
}

// Writes six decimals, 12.5 as "12.500000". The decimal sign follows the C numeric locale, so
// callers need the CNumericLocale that BuildText holds.
void ExportDxf::GroupFloat(int code, float value)
{
    // Wide enough for "%f" of the largest float.
    char buffer[400];
    const int n = std::snprintf(buffer, sizeof buffer, "  %d\n%f\n", code, double(value));
    // snprintf returns the length the full text would have had, so the count is capped at what the
    // buffer really holds.
    if (n > 0) out.append(buffer, std::min(n, int(sizeof buffer) - 1));
}

// Leaves the BLOCKS section open; WriteDxfFile fills it with one block a piece and writes its
// ENDSEC.
void ExportDxf::WriteDxfHeader()
{
    Group(0, "SECTION");
    Group(2, "HEADER");
    Group(9, "$ACADVER");
    Group(1, "AC1006");
    Group(9, "$INSBASE");
    GroupFloat(10, 0.0f);
    GroupFloat(20, 0.0f);
    GroupFloat(30, 0.0f);
    Group(9, "$EXTMIN");
    GroupFloat(10, 0.0f);
    GroupFloat(20, 0.0f);
    Group(9, "$EXTMAX");
    GroupFloat(10, 1000.0f);
    GroupFloat(20, 1000.0f);
    Group(0, "ENDSEC");
    Group(0, "SECTION");
    Group(2, "BLOCKS");
}

// Group 66 announces that vertices follow, and SEQEND must close the run. The role in group 250 is
// 2 for a piece outline, 1 for inner shapes and 0 for dummy shapes.
void ExportDxf::WriteDxfPolyline(int layer, const std::vector<Vector2>& points, bool closed,
                                 int role)
{
    Group(0, "POLYLINE");
    GroupInt(8, layer);
    GroupInt(66, 1);
    GroupInt(70, closed ? 1 : 0);
    GroupInt(250, role);
    for (const Vector2& p : points) {
        Group(0, "VERTEX");
        GroupInt(8, layer);
        GroupFloat(10, p.x);
        GroupFloat(20, p.y);
        GroupFloat(50, 0.0f);
    }
    Group(0, "SEQEND");
}

// Group 50 carries the notch angle; turn and curve points pass 0.
void ExportDxf::WriteDxfPoint(const char* entity, int layer, const Vector2& point, float angle)
{
    Group(0, entity);
    GroupInt(8, layer);
    GroupFloat(10, point.x);
    GroupFloat(20, point.y);
    GroupFloat(50, angle);
}

void ExportDxf::WriteDxfText(const QString& text, const Vector2& position)
{
    Group(0, "TEXT");
    GroupInt(8, 1);
    GroupFloat(10, position.x);
    GroupFloat(20, position.y);
    GroupFloat(40, 0.25f);
    GroupFloat(50, 0.0f);
    Group(1, text);
    Group(7, "STANDARD");
}

void ExportDxf::WritePieceText(const QString& text, const Vector2& position)
{
    Group(0, "TEXT");
    GroupInt(8, 1);
    GroupFloat(10, position.x);
    GroupFloat(20, position.y);
    GroupFloat(40, 8.0f);
    Group(1, text);
}

void ExportDxf::WriteDxfGrainLine(const Vector2& tail, const Vector2& tip)
{
    Group(0, "LINE");
    GroupInt(8, 7);
    GroupFloat(10, tail.x);
    GroupFloat(20, tail.y);
    GroupFloat(11, tip.x);
    GroupFloat(21, tip.y);
}

void ExportDxf::WritePolylineWithPoints(const DxfExportPolyline& polyline, int role)
{
    WriteDxfPolyline(8, polyline.points, polyline.open == 0, role);
    for (const Vector2& p : polyline.turnPoints) WriteDxfPoint("POINT", 2, p, 0.0f);
    for (const Vector2& p : polyline.curvePoints) WriteDxfPoint("POINT", 3, p, 0.0f);
}

// Needs the records of BuildPieces, including the bounding boxes it refreshed, which place the
// texts. Each piece is written twice: its geometry as a BLOCK, then an INSERT that refers to that
// block by name.
void ExportDxf::WriteDxfFile(const QString& path, bool outlineFlag)
{
    const int outlineLayer = outlineFlag ? 14 : 1;
    size_t entries = 0;
    for (const DxfPieceExport& piece : pieces) {
        entries += DxfPolylineSize(piece.outline);
        for (const DxfExportPolyline& p : piece.innerPolylines) entries += DxfPolylineSize(p);
        for (const DxfExportPolyline& p : piece.dummyPolylines) entries += DxfPolylineSize(p);
    }
    // About 70 bytes a vertex or point and a few hundred a block.
    out.clear();
    // The cap keeps the estimate within an int; it limits the reservation, not the text. 100
    // entries in one piece reserve 7200 + 512 + 1024 = 8736 bytes.
    out.reserve(int(std::min<size_t>(entries * 72 + pieces.size() * 512 + 1024, 1u << 30)));

    WriteDxfHeader();
    for (DxfPieceExport& piece : pieces) {
        Pattern& pattern = *piece.pattern;
        Group(0, "BLOCK");
        GroupInt(8, 0);
        Group(2, piece.exportName);
        GroupInt(70, 64);
        GroupInt(10, 0);
        GroupInt(20, 0);

        WriteDxfPolyline(outlineLayer, piece.outline.points, true, 2);
        for (const Vector2& p : piece.outline.turnPoints) WriteDxfPoint("POINT", 2, p, 0.0f);
        for (const Vector2& p : piece.outline.curvePoints) WriteDxfPoint("POINT", 3, p, 0.0f);
        for (const DxfExportNotch& n : piece.outline.notches)
            WriteDxfPoint("POINT", 4, Vector2(n.x, n.y), n.angle);
        WriteDxfGrainLine(piece.grainTail, piece.grainTip);
        for (const DxfExportPolyline& p : piece.innerPolylines) WritePolylineWithPoints(p, 1);
        for (const DxfExportPolyline& p : piece.dummyPolylines) WritePolylineWithPoints(p, 0);

        // The texts run down from the box's upper right corner.
        const Vector2 corner =
            TransformPoint2D(pattern.GetInverseWorldMatrix(), pattern.Box.Max);
        // Optional texts leave no gap, because at moves down only when a text follows. From a
        // corner at y 100 the name stands at 80, and the quantity at 60 with an annotation or 70
        // without.
        Vector2 at(corner.x, corner.y - 20.0f);
        WritePieceText(QStringLiteral("PIECE NAME: ") + piece.exportName, at);
        if (!pattern.annotation.isEmpty()) {
            at.y -= kDxfTextStep;
            WritePieceText(QStringLiteral("ANNOTATION: ") + pattern.annotation, at);
        }
        at.y -= kDxfTextStep;
        // An unset quantity of 0 is written as 1.
        WritePieceText(QStringLiteral("QUANTITY: %1").arg(pattern.quantity == 0 ? 1 : pattern.quantity),
                       at);
        if (!pattern.category.isEmpty()) {
            at.y -= kDxfTextStep;
            WritePieceText(QStringLiteral("CATEGORY: ") + pattern.category, at);
        }
        Group(0, "ENDBLK");
    }
    Group(0, "ENDSEC");
    Group(0, "SECTION");
    Group(2, "ENTITIES");
    const Vector2 origin;
    WriteDxfText(QStringLiteral("Author:") + VersionInfo::Instance().GetOrganizationName(), origin);
    WriteDxfText(QStringLiteral("VERSION:%1").arg(2), origin);
    WriteDxfText(QStringLiteral("Style Name: %1").arg(QFileInfo(path).baseName()), origin);
    for (DxfPieceExport& piece : pieces) {
        piece.pattern->UpdateBoundingBox(true);
        const BoundingRectangle& box = piece.pattern->Box;
        Group(0, "INSERT");
        GroupInt(8, 1);
        // Must be the same exportName as in the BLOCK; with the pattern's own name, a renamed
        // piece would insert the other piece's block.
        Group(2, piece.exportName);
        GroupFloat(10, (box.Min.x + box.Max.x) * 0.5f);
        GroupFloat(20, (box.Min.y + box.Max.y) * 0.5f);
    }
    Group(0, "ENDSEC");
    Group(0, "EOF");
}

// The returned reference is to the writer's own buffer, so the next call overwrites it.
const QByteArray& ExportDxf::BuildText(const std::vector<Pattern*>& patterns, const QString& path,
                                       bool outlineFlag)
{
    // Numbers keep '.' for decimals whatever the user's locale.
    const CNumericLocale numbers;
    BuildPieces(patterns);
    WriteDxfFile(path, outlineFlag);
    return out;
}

bool ExportDxf::Export(QIODevice& file, const std::vector<Pattern*>& patterns, const QString& path,
                       bool outlineFlag)
{
    const QByteArray& text = BuildText(patterns, path, outlineFlag);
    // A failed write returns -1 and a short one fewer bytes, so both give false.
    return file.write(text) == text.size();
}

} // namespace Sartorine
