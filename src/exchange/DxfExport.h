// ExportDxf: the garment's patterns as an ASCII DXF file of release 10 in the
// AAMA layers, one block per pattern and one INSERT per pattern at its box
// centre. The piece records live for one export; the text is built in one
// buffer and written at the end. A name repeated within the export is made
// unique ("_" and the pattern's element id); the renames are handed back so
// that the caller applies them, as one undo step, once the file was written.
// GUI thread only.
#pragma once

#include "core/Matrix3.h"
#include "core/Vector2.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class QIODevice;

namespace Sartorine {

class Line;
class Pattern;
class Shape2D;

struct DxfExportNotch {
    float x = 0.0f;
    float y = 0.0f;
    float angle = 0.0f;
};

struct DxfExportPolyline {
    uint8_t open = 0; // 0 closed, 1 open
    std::vector<Vector2> points;
    std::vector<Vector2> curvePoints;
    std::vector<Vector2> turnPoints;
    std::vector<DxfExportNotch> notches; // the outline's only

    void Clear();
};

struct DxfPieceExport {
    Pattern* pattern = nullptr;
    QString exportName;
    DxfExportPolyline outline;
    std::vector<DxfExportPolyline> innerPolylines;
    std::vector<DxfExportPolyline> dummyPolylines;
    Vector2 grainTail;
    Vector2 grainTip;
};

// A pattern whose name the export made unique, with that name.
struct DxfPatternRename {
    Pattern* pattern = nullptr;
    QString name;
};

class ExportDxf {
public:
    // Builds the piece records, then writes the file; a set outline flag puts
    // the outlines on layer 14 instead of 1. False when the device did not
    // take the whole text. The patterns are not renamed here (see Renames).
    bool Export(QIODevice& file, const std::vector<Pattern*>& patterns, const QString& path,
                bool outlineFlag);
    // The same text without a device (the benchmark and the tests).
    const QByteArray& BuildText(const std::vector<Pattern*>& patterns, const QString& path,
                                bool outlineFlag);
    const std::vector<DxfPatternRename>& Renames() const { return renames; }
    const std::vector<DxfPieceExport>& Pieces() const { return pieces; }

    // The collectors. `m` maps the line's own coordinates into the pattern's.
    static void CollectLinePoints(DxfExportPolyline& polyline, const Line& line, const Matrix3& m);
    static void CollectShapePolyline(DxfExportPolyline& polyline, const Shape2D& shape,
                                     const Matrix3& m);
    static void CollectNotches(DxfExportPolyline& polyline, const Line& line, const Matrix3& m);

private:
    void BuildPieces(const std::vector<Pattern*>& patterns);
    void WriteDxfFile(const QString& path, bool outlineFlag);
    void WriteDxfHeader();
    void WriteDxfPolyline(int layer, const std::vector<Vector2>& points, bool closed, int role);
    void WriteDxfPoint(const char* entity, int layer, const Vector2& point, float angle);
    void WriteDxfText(const QString& text, const Vector2& position);
    void WriteDxfGrainLine(const Vector2& tail, const Vector2& tip);
    void WritePieceText(const QString& text, const Vector2& position);
    void WritePolylineWithPoints(const DxfExportPolyline& polyline, int role);

    void Group(int code, const char* value);
    void Group(int code, const QString& value);
    void GroupInt(int code, int value);
    void GroupFloat(int code, float value);

    std::vector<DxfPieceExport> pieces;
    std::vector<DxfPatternRename> renames;
    QByteArray out;
};

} // namespace Sartorine
