// The import of DXF/AAMA pieces into the garment: patterns with their inner
// shapes, base lines and notches, base lines of the editor for pieces that
// make no valid pattern, and the placement of the new patterns.
#include "pattern/pieces/PatternList.h"

#include "core/Failure.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "editor/PatternEditor.h"
#include "exchange/DxfPatternBuilder.h"
#include "pattern/curves/DummyShape2D.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/UndoPatternAndShape.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace Sartorine {

namespace {

// Every line of the shape gets (path, first, the next counter value).
void NumberLines(Shape2D& shape, const QString& path, int first, int& counter)
{
    for (Line* line : shape.Lines)
        if (line) line->identity = ElementIdentity(path, first, counter++);
}

// Lines of another producer are numbered by their place in the shape.
void NumberLinesByIndex(Shape2D& shape, const QString& path, int& counter)
{
    int index = 0;
    for (Line* line : shape.Lines)
        if (line) line->identity = ElementIdentity(path, index++, counter++);
}

void AddEditorBaseLine(PatternEditor* editor, const std::vector<Vector2>& points,
                       const std::vector<int>& kinds, bool closed, const QString& path, int first,
                       int& counter)
{
    auto* dummy = new DummyShape2D(points, kinds, nullptr, DummyShape2D::ORDINARY, closed);
    NumberLines(*dummy, path, first, counter);
    if (editor)
        editor->dummyShapes.push_back(dummy);
    else
        delete dummy;
}

// Each line record of the list with at least 2 points, numbered by its place
// in the piece from `first` on.
void AddEditorBaseLines(PatternEditor* editor, const std::vector<DxfPolyline>& records, int first,
                        const QString& path, int& counter)
{
    int index = first;
    for (const DxfPolyline& record : records) {
        if (record.points.size() >= 2)
            AddEditorBaseLine(editor, record.points, record.kinds, record.closed != 0, path, index,
                              counter);
        ++index;
    }
}

bool IsInnerShapeLayer(int layer) { return layer == 1 || layer == 14 || layer == 84; }

// The fixed first line keeps the message plain text, whatever the names
// hold; a file of thousands of stray pieces gets a message that fits a screen.
QString RefusedPiecesText(const QStringList& lines, size_t pieces)
{
    constexpr int kShown = 20;
    QString text =
        QCoreApplication::translate("PatternList", "%1 of %2 pieces did not become patterns:")
            .arg(lines.size())
            .arg(pieces) +
        QLatin1Char('\n') + lines.mid(0, kShown).join(QLatin1Char('\n'));
    if (lines.size() > kShown)
        text +=
            QLatin1Char('\n') +
            QCoreApplication::translate("PatternList", "and %1 more").arg(lines.size() - kShown);
    return text;
}

// The piece's lines cut at their turn points, as line records: row 0 the
// outline, then its other lines in record order.
std::vector<OutlineLineRecords> DxfRefreshRows(const DxfPiece& piece)
{
    std::vector<std::vector<DxfSegment>> segments;
    piece.BuildRefreshSegments(segments);
    std::vector<OutlineLineRecords> rows;
    rows.reserve(segments.size());
    for (std::vector<DxfSegment>& row : segments) {
        OutlineLineRecords records;
        records.reserve(row.size());
        for (DxfSegment& s : row) records.push_back({s.start, s.end, std::move(s.curvePoints)});
        rows.push_back(std::move(records));
    }
    return rows;
}

} // namespace

void PatternList::RefreshDxfPieces(PatternEditor* editor, const DxfPatternBuilder& builder,
                                   const QString& path, std::vector<Pattern*>& added,
                                   std::vector<UndoPatternAndShape>& snapshots,
                                   std::vector<ShapeGeometrySnapshot>& geometry)
{
    ShowStoreProgress(60);
    const std::vector<DxfPiece>& pieces = builder.GetPieces();
    if (pieces.empty()) return;
    const int step = 60 / static_cast<int>(pieces.size());
    // The first pattern of each name, letter case ignored.
    QHash<QString, Pattern*> byName;
    byName.reserve(static_cast<int>(size()));
    for (Pattern* p : *this) {
        if (!p) continue;
        const QString key = p->name.toCaseFolded();
        if (!byName.contains(key)) byName.insert(key, p);
    }
    // A pattern is refreshed once: a second piece of its name would stack a
    // second snapshot on the first, which undo cannot unwind.
    std::unordered_set<const Pattern*> refreshed;
    int counter = 1;
    for (size_t i = 0; i < pieces.size(); ++i) {
        ShowStoreProgress(30 + static_cast<int>(i + 1) * step);
        const DxfPiece& piece = pieces[i];
        const DxfPolyline& boundary = piece.outline;
        if (boundary.points.size() < 3 || boundary.kinds.size() < 3) continue;
        auto candidate = std::make_unique<Pattern>(boundary.points, boundary.kinds);
        if (!candidate->CheckValidity(false)) continue;
        const int pieceIndex = static_cast<int>(i);
        Pattern* found = byName.value(piece.name.toCaseFolded(), nullptr);
        if (found) {
            if (!refreshed.insert(found).second) continue;
            snapshots.emplace_back(found);
            found->RefreshFromPiece(piece, DxfRefreshRows(piece), pieceIndex, counter, geometry);
            continue;
        }
        Pattern* made = CreatePatternFromPiece(editor, *candidate, piece, path, pieceIndex, counter);
        candidate.reset();
        added.push_back(made);
        made->ImportPieceLines(editor, builder, piece, false, path, counter);
    }
    ShowStoreProgress(100);
}

bool Pattern::RefreshFromPiece(const DxfPiece& piece, const std::vector<OutlineLineRecords>& rows,
                               int pieceIndex, int& counter,
                               std::vector<ShapeGeometrySnapshot>& geometry)
{
    (void)pieceIndex;
    // Row 0 is the outline only when the piece has a whole one.
    const DxfPolyline& outline = piece.outline;
    if (rows.empty() || rows.front().empty() || outline.points.size() < 3 ||
        outline.kinds.size() != outline.points.size())
        return false;
    UpdateBoundingBox(true);
    const Vector2 centre = Box.Centre();
    // The piece's box centre moves to the pattern's: the pattern stays where
    // it was placed (a block's own coordinates say nothing of that; the
    // program's own export writes each block about its pattern's origin).
    Vector2 low = piece.outline.points.front(), high = low;
    for (const Vector2& p : piece.outline.points) {
        low.x = std::min(low.x, p.x);
        low.y = std::min(low.y, p.y);
        high.x = std::max(high.x, p.x);
        high.y = std::max(high.y, p.y);
    }
    const Vector2 pieceCentre((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f);
    Matrix3 frame;
    frame[6] = -pieceCentre.x;
    frame[7] = -pieceCentre.y;
    RebuildOutlineFromLineRecords(rows, 0, counter, geometry, frame);

    // Inner and dummy shapes are tied to their row by their lines' first
    // number; row 0 is the outline, which no shape is rebuilt from.
    const auto rebuild = [&](Shape2D* shape) {
        if (!shape || shape->Lines.empty() || !shape->Lines[0]) return;
        const int row = shape->Lines[0]->identity.first;
        if (row < 1 || static_cast<size_t>(row) >= rows.size() || rows[size_t(row)].empty()) return;
        // The shape's own matrix stands between its points and the pattern.
        const Matrix3 own = InvertMatrix3(shape->matrix).Multiply(frame);
        shape->RebuildOutlineFromLineRecords(rows, size_t(row), counter, geometry, own);
    };
    for (Shape2D* shape : innerShapes) rebuild(shape);
    for (DummyShape2D* dummy : dummyShapes) rebuild(dummy);

    for (Line* line : Lines)
        if (line) line->attachedParameters.clear();
    matrix[6] = centre.x;
    matrix[7] = centre.y;
    if (!piece.notches.empty()) {
        // In the outline's frame, so a turned pattern keeps its notches on
        // the lines they were drawn on.
        std::vector<Vector2> local;
        local.reserve(piece.notches.size());
        for (const DxfNotch& notch : piece.notches)
            local.push_back(TransformPoint2D(frame, Vector2(notch.x, notch.y)));
        AttachPointsToNearestLines(local, Lines);
    }
    UpdateGeometry(true);
    return false;
}

void PatternList::ImportDxfPieces(PatternEditor* editor, const QString& path,
                                  const DxfPatternBuilder& builder, int firstIndex)
{
    bool baseLinesOnly = false;
    if (builder.HasNoOutline()) {
        ShowMessageBox(QCoreApplication::translate(
            "PatternList",
            "This software fully supports for DXF-AAMA format only, however, the loaded file is not "
            "formatted in DXF-AAMA. Therefore, all lines will be loaded as base lines."));
        baseLinesOnly = true;
    }
    ShowStoreProgress(60);
    const std::vector<DxfPiece>& pieces = builder.GetPieces();
    if (pieces.empty()) return;
    const int step = pieces.size() > 30 ? 0 : 30 / static_cast<int>(pieces.size());
    int percent = 60;
    int counter = 1;
    std::vector<Vector2> positions;
    QStringList refused;
    const auto refuse = [&](const DxfPiece& piece, const char* why) {
        if (!baseLinesOnly && piece.HasLines())
            refused.append(piece.name + QStringLiteral(": ") +
                           QCoreApplication::translate("PatternList", why));
    };

    for (size_t i = 0; i < pieces.size(); ++i) {
        percent += step;
        ShowStoreProgress(percent);
        const DxfPiece& piece = pieces[i];
        const DxfPolyline& boundary = piece.outline;
        const int pieceIndex = static_cast<int>(i);
        if (boundary.points.size() >= 3 && boundary.kinds.size() >= 3) {
            std::unique_ptr<Pattern> candidate;
            if (!baseLinesOnly) {
                candidate = std::make_unique<Pattern>(boundary.points, boundary.kinds);
                if (!candidate->CheckValidity(false)) candidate.reset();
            }
            if (!candidate) {
                refuse(piece,
                       QT_TRANSLATE_NOOP("PatternList", "outline crosses itself or folds back"));
                AddEditorBaseLine(editor, boundary.points, boundary.kinds, false, path, pieceIndex,
                                  counter);
                AddEditorBaseLines(editor, piece.pieceLines, 0, path, counter);
                continue;
            }
            Pattern* pattern =
                CreatePatternFromPiece(editor, *candidate, piece, path, pieceIndex, counter);
            candidate.reset();
            pattern->ImportPieceLines(editor, builder, piece, builder.IsOwnExport(), path, counter);
            positions.push_back(piece.position);
        } else if (boundary.points.size() >= 2) {
            refuse(piece, QT_TRANSLATE_NOOP("PatternList", "no closed outline"));
            AddEditorBaseLine(editor, boundary.points, boundary.kinds, false, path, pieceIndex,
                              counter);
        } else if (!baseLinesOnly) {
            refuse(piece, QT_TRANSLATE_NOOP("PatternList", "no closed outline"));
        } else {
            // The notice promised every line as a base line: without a
            // boundary the piece's lines were kept apart from the outline.
            AddEditorBaseLines(editor, piece.pieceLines, 0, path, counter);
            AddEditorBaseLines(editor, piece.looseLines, static_cast<int>(piece.pieceLines.size()),
                               path, counter);
        }
    }
    ShowStoreProgress(90);
    if (!refused.isEmpty()) ShowMessageBox(RefusedPiecesText(refused, pieces.size()));

    if (firstIndex < 0) firstIndex = 0;
    if (builder.IsOwnExport() && builder.GetVersion() <= 1) return;
    if (builder.NeedsAutomaticLayout()) {
        ArrangeInRows(firstIndex, 5);
        return;
    }
    const size_t added = size() > size_t(firstIndex) ? size() - size_t(firstIndex) : 0;
    ST_ASSERT(added == positions.size());
    if (added != positions.size()) return;
    for (size_t k = 0; k < added; ++k) {
        Pattern* pattern = (*this)[size_t(firstIndex) + k];
        if (!pattern) continue;
        pattern->matrix(0, 2) = positions[k].x;
        pattern->matrix(1, 2) = positions[k].y;
        pattern->UpdateGeometry(true);
    }
}

Pattern* PatternList::CreatePatternFromPiece(PatternEditor* editor, Pattern& candidate,
                                             const DxfPiece& piece, const QString& path,
                                             int pieceIndex, int& counter)
{
    auto* pattern = new Pattern(candidate, false, Vector2(), false, false, false, 0);
    pattern->name = piece.name;
    pattern->annotation = piece.annotation;
    pattern->category = piece.category;
    pattern->quantity = piece.quantity;
    pattern->SetGrainDirection(piece.grainAngle);
    pattern->identity = ElementIdentity(path, pieceIndex, counter);
    NumberLines(*pattern, path, pieceIndex, counter);
    AddPattern(pattern, editor);
    return pattern;
}

void Pattern::ImportPieceLines(PatternEditor* editor, const DxfPatternBuilder& builder,
                               const DxfPiece& piece, bool ownExport, const QString& path,
                               int& counter)
{
    (void)editor;
    if (ownExport) {
        int number = 0;
        for (const DxfPolyline& record : piece.pieceLines) {
            ++number;
            if (record.points.size() < 2) continue;
            const bool closed = record.closed != 0;
            const bool candidate =
                (builder.GetVersion() > 0 && record.role >= 1) || IsInnerShapeLayer(record.layer);
            bool valid = false;
            if (candidate) {
                // The line is tried on a copy: an inner shape that breaks the
                // pattern becomes a base line instead.
                auto trial = std::make_unique<Pattern>(*this, false, Vector2(), false, false, false, 0);
                auto* shape = new Shape2D(record.points, record.kinds, trial.get(), closed, false);
                trial->AddChild(shape);
                shape->owner = trial.get();
                shape->UpdateAll();
                trial->innerShapes.push_back(shape);
                trial->ownedInnerShapes.push_back(shape);
                trial->ownedInnerShapes.ownsElements = true;
                valid = trial->CheckValidity(false);
            }
            if (valid) {
                auto* shape = new Shape2D(record.points, record.kinds, this, closed, false);
                AddChild(shape);
                shape->owner = this;
                shape->UpdateAll();
                innerShapes.push_back(shape);
                NumberLines(*shape, path, number, counter);
            } else {
                auto* dummy = new DummyShape2D(record.points, record.kinds, this,
                                               DummyShape2D::ORDINARY, closed);
                dummyShapes.push_back(dummy);
                NumberLines(*dummy, path, number, counter);
            }
        }
    } else {
        for (const DxfPolyline& record : piece.pieceLines) {
            if (record.points.size() < 2) continue;
            auto* dummy = new DummyShape2D(record.points, record.kinds, this, DummyShape2D::ORDINARY,
                                           record.IsClosed());
            dummyShapes.push_back(dummy);
            NumberLinesByIndex(*dummy, path, counter);
        }
        // An outline that was chosen but never finished has no copy to show.
        if (piece.outlineCopy.points.size() >= 3)
            dummyShapes.push_back(new DummyShape2D(piece.outlineCopy.points, piece.outlineCopy.kinds,
                                                   this, DummyShape2D::PIECE_BOUNDARY, true));
    }

    if (!piece.notches.empty()) {
        const Matrix3 inverse = GetInverseWorldMatrix();
        std::vector<Vector2> local;
        local.reserve(piece.notches.size());
        for (const DxfNotch& notch : piece.notches)
            local.push_back(TransformPoint2D(inverse, Vector2(notch.x, notch.y)));
        AttachPointsToNearestLines(local, Lines);
    }

    if (!innerShapes.empty()) {
        ownedInnerShapes.elements = innerShapes.elements;
        ownedInnerShapes.ownsElements = true;
    }
    if (!dummyShapes.empty()) {
        ownedDummyShapes.elements = dummyShapes.elements;
        ownedDummyShapes.ownsElements = true;
    }
}

} // namespace Sartorine
