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
#include <cfloat>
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

DummyShape2D* AddEditorBaseLine(PatternEditor* editor, const std::vector<Vector2>& points,
                                const std::vector<int>& kinds, bool closed, const QString& path,
                                int first, int& counter)
{
    auto* dummy = new DummyShape2D(points, kinds, nullptr, DummyShape2D::ORDINARY, closed);
    NumberLines(*dummy, path, first, counter);
    if (!editor) {
        delete dummy;
        return nullptr;
    }
    editor->dummyShapes.push_back(dummy);
    return dummy;
}

// Each line record of the list with at least 2 points, numbered by its place
// in the piece from `first` on; the new base lines are appended to `made`.
void AddEditorBaseLines(PatternEditor* editor, const std::vector<DxfPolyline>& records, int first,
                        const QString& path, int& counter, std::vector<DummyShape2D*>& made)
{
    int index = first;
    for (const DxfPolyline& record : records) {
        if (record.points.size() >= 2)
            if (DummyShape2D* line = AddEditorBaseLine(editor, record.points, record.kinds,
                                                       record.closed != 0, path, index, counter))
                made.push_back(line);
        ++index;
    }
}

bool IsInnerShapeLayer(int layer) { return layer == 1 || layer == 14 || layer == 84; }

// The fixed first lines keep the message plain text, whatever the names
// hold; a file of thousands of stray pieces gets a message that fits a screen.
QString ImportPieceListText(const QString& head, const QStringList& lines)
{
    constexpr int kShown = 20;
    QString text = head + QLatin1Char('\n') + lines.mid(0, kShown).join(QLatin1Char('\n'));
    if (lines.size() > kShown)
        text +=
            QLatin1Char('\n') +
            QCoreApplication::translate("PatternList", "and %1 more").arg(lines.size() - kShown);
    return text;
}

QString DxfImportReportText(const QStringList& repaired, const QStringList& refused, size_t pieces)
{
    QStringList parts;
    if (!repaired.isEmpty())
        parts << ImportPieceListText(
            QCoreApplication::translate("PatternList", "%1 of %2 pieces were repaired:")
                .arg(repaired.size())
                .arg(pieces),
            repaired);
    if (!refused.isEmpty())
        parts << ImportPieceListText(
            QCoreApplication::translate("PatternList", "%1 of %2 pieces did not become patterns:")
                .arg(refused.size())
                .arg(pieces),
            refused);
    return parts.join(QStringLiteral("\n\n"));
}

// One imported piece as the placement moves it: its pattern, or the base
// lines of a piece that made none. Old patterns of the garment stand as
// fixed ones.
struct ImportedPiecePlace {
    Pattern* pattern = nullptr;
    std::vector<DummyShape2D*> lines;
    Vector2 position;
    Vector2 min, max;

    void UpdateBox()
    {
        min = Vector2(FLT_MAX, FLT_MAX);
        max = Vector2(-FLT_MAX, -FLT_MAX);
        const auto take = [&](Shape2D* shape) {
            if (!shape) return;
            shape->UpdateBoundingBox(true);
            if (shape->Box.IsEmpty()) return;
            min = Vector2(std::min(min.x, shape->Box.Min.x), std::min(min.y, shape->Box.Min.y));
            max = Vector2(std::max(max.x, shape->Box.Max.x), std::max(max.y, shape->Box.Max.y));
        };
        take(pattern);
        for (DummyShape2D* line : lines) take(line);
    }
    bool IsEmpty() const { return max.x < min.x || max.y < min.y; }
    Vector2 Centre() const { return (min + max) * 0.5f; }
    void MoveBy(const Vector2& offset)
    {
        if (pattern) {
            pattern->TranslateLinked(offset);
            pattern->UpdateGeometry(true);
        }
        for (DummyShape2D* line : lines) {
            line->TranslateLinked(offset);
            line->UpdateGeometry(true);
        }
        min = min + offset;
        max = max + offset;
    }
};

// Two pieces lie on one another: their boxes meet and, for two patterns,
// their outlines cross or one holds the other (a piece nested in another's
// hollow side lies beside it).
bool ImportedPiecesOverlap(const ImportedPiecePlace& a, const ImportedPiecePlace& b)
{
    if (a.IsEmpty() || b.IsEmpty() || a.max.x < b.min.x || b.max.x < a.min.x || a.max.y < b.min.y ||
        b.max.y < a.min.y)
        return false;
    if (!a.pattern || !b.pattern) return true;
    // Crossing, or b inside a; else a inside b when a's first point is.
    if (!a.pattern->IsShapeOutside(*b.pattern)) return true;
    const Pattern& inner = *a.pattern;
    if (inner.Points.empty() || !inner.Points[0]) return false;
    const Vector2 world = TransformPoint2D(inner.GetWorldMatrix(), inner.Points[0]->position);
    return b.pattern->ContainsPoint(TransformPoint2D(b.pattern->GetInverseWorldMatrix(), world));
}

// Flags every piece from `first` on that overlaps another piece of the list;
// pieces before `first` stand fixed and are flagged never. A sweep along x,
// so only pieces whose boxes share an x range are compared.
std::vector<bool> FindOverlappingImports(const std::vector<ImportedPiecePlace>& pieces,
                                         size_t first)
{
    std::vector<size_t> order(pieces.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return pieces[a].min.x < pieces[b].min.x; });
    std::vector<bool> overlapping(pieces.size(), false);
    for (size_t i = 0; i < order.size(); ++i) {
        const ImportedPiecePlace& a = pieces[order[i]];
        if (a.IsEmpty()) continue;
        for (size_t j = i + 1; j < order.size() && pieces[order[j]].min.x <= a.max.x; ++j) {
            const size_t k = order[j];
            // Fixed pieces never move, and two pieces already found on
            // others move anyway: a pile of n pieces takes n tests, not n².
            const bool settled =
                (order[i] < first || overlapping[order[i]]) && (k < first || overlapping[k]);
            if (settled || !ImportedPiecesOverlap(a, pieces[k])) continue;
            if (order[i] >= first) overlapping[order[i]] = true;
            if (k >= first) overlapping[k] = true;
        }
    }
    return overlapping;
}

constexpr int kImportLayoutColumns = 5;
constexpr float kImportLayoutGap = 20.0f;

// The pieces side by side in rows of five, each row above the one before;
// the first piece's box starts at `corner`, or is centred on the origin when
// there is none.
void LayOutImportsInRows(std::vector<ImportedPiecePlace*>& pieces, const Vector2* corner)
{
    float x = 0.0f, bottom = 0.0f, top = -FLT_MAX, left = 0.0f;
    int column = 0;
    bool first = true;
    for (ImportedPiecePlace* piece : pieces) {
        if (piece->IsEmpty()) continue;
        const Vector2 size = piece->max - piece->min;
        if (first) {
            const Vector2 start = corner ? *corner : Vector2() - size * 0.5f;
            left = x = start.x;
            bottom = start.y;
            first = false;
        } else if (column == kImportLayoutColumns) {
            column = 0;
            x = left;
            bottom = top + kImportLayoutGap;
        }
        piece->MoveBy(Vector2(x, bottom) - piece->min);
        x = piece->max.x + kImportLayoutGap;
        top = std::max(top, piece->max.y);
        ++column;
    }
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
    if (firstIndex < 0) firstIndex = 0;
    // The garment's own patterns stand fixed; then the new patterns in the
    // list's order, then the base lines of the pieces that made none.
    std::vector<ImportedPiecePlace> placed;
    for (size_t k = 0; k < size() && k < size_t(firstIndex); ++k)
        if (Pattern* old = (*this)[k])
            placed.push_back(ImportedPiecePlace{old, {}, Vector2(), {}, {}});
    const size_t fixedCount = placed.size();
    std::vector<ImportedPiecePlace> refusedLines;
    QStringList refused, repaired;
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
        ImportedPiecePlace lines{nullptr, {}, piece.position, {}, {}};
        if (boundary.points.size() >= 3 && boundary.kinds.size() >= 3) {
            std::unique_ptr<Pattern> candidate;
            if (!baseLinesOnly) {
                candidate = std::make_unique<Pattern>(boundary.points, boundary.kinds);
                if (!candidate->CheckValidity(false)) candidate.reset();
            }
            if (!candidate) {
                refuse(piece,
                       QT_TRANSLATE_NOOP("PatternList", "outline crosses itself or folds back"));
                if (DummyShape2D* line = AddEditorBaseLine(editor, boundary.points, boundary.kinds,
                                                           false, path, pieceIndex, counter))
                    lines.lines.push_back(line);
                AddEditorBaseLines(editor, piece.pieceLines, 0, path, counter, lines.lines);
            } else {
                Pattern* pattern =
                    CreatePatternFromPiece(editor, *candidate, piece, path, pieceIndex, counter);
                candidate.reset();
                pattern->ImportPieceLines(editor, builder, piece, builder.IsOwnExport(), path,
                                          counter);
                placed.push_back(ImportedPiecePlace{pattern, {}, piece.position, {}, {}});
                if (piece.spursRemoved > 0)
                    repaired.append(piece.name + QStringLiteral(": ") +
                                    QCoreApplication::translate(
                                        "PatternList", "the outline ran back along itself; the "
                                                       "run was taken out"));
            }
        } else if (boundary.points.size() >= 2) {
            refuse(piece, QT_TRANSLATE_NOOP("PatternList", "no closed outline"));
            if (DummyShape2D* line = AddEditorBaseLine(editor, boundary.points, boundary.kinds,
                                                       false, path, pieceIndex, counter))
                lines.lines.push_back(line);
        } else if (!baseLinesOnly) {
            refuse(piece, QT_TRANSLATE_NOOP("PatternList", "no closed outline"));
        } else {
            // The notice promised every line as a base line: without a
            // boundary the piece's lines were kept apart from the outline.
            AddEditorBaseLines(editor, piece.pieceLines, 0, path, counter, lines.lines);
            AddEditorBaseLines(editor, piece.looseLines, static_cast<int>(piece.pieceLines.size()),
                               path, counter, lines.lines);
        }
        if (!lines.lines.empty()) refusedLines.push_back(std::move(lines));
    }
    ShowStoreProgress(90);
    if (!refused.isEmpty() || !repaired.isEmpty())
        ShowMessageBox(DxfImportReportText(repaired, refused, pieces.size()));

    const size_t added = size() > size_t(firstIndex) ? size() - size_t(firstIndex) : 0;
    ST_ASSERT(added == placed.size() - fixedCount);
    if (added != placed.size() - fixedCount) return;
    // The program's own early export keeps the file's coordinates; a drawing
    // read as base lines only is kept as drawn.
    if ((builder.IsOwnExport() && builder.GetVersion() <= 1) || baseLinesOnly) return;
    const size_t firstRefused = placed.size();
    for (ImportedPiecePlace& lines : refusedLines) placed.push_back(std::move(lines));
    std::vector<bool> moving(placed.size(), false);
    if (builder.NeedsAutomaticLayout()) {
        ArrangeInRows(firstIndex, 5);
        // The base lines of the refused pieces follow in rows of their own,
        // beside the laid-out patterns.
        for (size_t k = firstRefused; k < placed.size(); ++k) moving[k] = true;
    } else {
        for (size_t k = fixedCount; k < placed.size(); ++k) {
            ImportedPiecePlace& piece = placed[k];
            if (piece.pattern) {
                piece.pattern->matrix(0, 2) = piece.position.x;
                piece.pattern->matrix(1, 2) = piece.position.y;
                piece.pattern->UpdateGeometry(true);
            } else {
                // The base lines take the place their pattern would have had.
                piece.UpdateBox();
                if (!piece.IsEmpty()) piece.MoveBy(piece.position - piece.Centre());
            }
        }
        // The file's placement stands where it puts no piece on another;
        // the pieces it piles up are laid out beside the others.
        for (ImportedPiecePlace& piece : placed) piece.UpdateBox();
        moving = FindOverlappingImports(placed, fixedCount);
    }
    // Right of everything that stays, level with its foot.
    std::vector<ImportedPiecePlace*> moved;
    Vector2 min(FLT_MAX, FLT_MAX), max(-FLT_MAX, -FLT_MAX);
    for (size_t k = 0; k < placed.size(); ++k) {
        ImportedPiecePlace& piece = placed[k];
        piece.UpdateBox();
        if (moving[k]) {
            moved.push_back(&piece);
        } else if (!piece.IsEmpty()) {
            min = Vector2(std::min(min.x, piece.min.x), std::min(min.y, piece.min.y));
            max = Vector2(std::max(max.x, piece.max.x), std::max(max.y, piece.max.y));
        }
    }
    if (moved.empty()) return;
    const Vector2 corner(max.x + kImportLayoutGap, min.y);
    LayOutImportsInRows(moved, max.x >= min.x ? &corner : nullptr);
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
    // Base lines are drawn in the pattern's frame; the file gives them where
    // the piece lies.
    const Matrix3 inverse = GetInverseWorldMatrix();
    std::vector<Vector2> local;
    const auto inFrame = [&](const std::vector<Vector2>& points) -> const std::vector<Vector2>& {
        local.resize(points.size());
        for (size_t i = 0; i < points.size(); ++i) local[i] = TransformPoint2D(inverse, points[i]);
        return local;
    };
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
                auto* dummy = new DummyShape2D(inFrame(record.points), record.kinds, this,
                                               DummyShape2D::ORDINARY, closed);
                dummyShapes.push_back(dummy);
                NumberLines(*dummy, path, number, counter);
            }
        }
    } else {
        for (const DxfPolyline& record : piece.pieceLines) {
            if (record.points.size() < 2) continue;
            auto* dummy = new DummyShape2D(inFrame(record.points), record.kinds, this,
                                           DummyShape2D::ORDINARY, record.IsClosed());
            dummyShapes.push_back(dummy);
            NumberLinesByIndex(*dummy, path, counter);
        }
        // An outline that was chosen but never finished has no copy to show.
        if (piece.outlineCopy.points.size() >= 3)
            dummyShapes.push_back(new DummyShape2D(inFrame(piece.outlineCopy.points),
                                                   piece.outlineCopy.kinds, this,
                                                   DummyShape2D::PIECE_BOUNDARY, true));
    }

    if (!piece.notches.empty()) {
        local.clear();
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
