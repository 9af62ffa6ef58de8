// DxfPatternBuilder: pieces from the blocks and the ENTITIES section, the
// AAMA layers, texts and placements, and the finishing of every piece.
#include "exchange/DxfPatternBuilder.h"

#include "core/Geometry2D.h"
#include "core/VersionInfo.h"
#include "exchange/DxfLoader.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace Sartorine {

namespace {

// The last ":"-separated part of a text, empty parts dropped, trimmed.
QString ValueOfText(const QString& text)
{
    // "Piece Name: Front" splits into "Piece Name" and " Front" and gives "Front". A text without
    // a colon is a single part and comes back whole.
    const QStringList parts = text.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.last().trimmed();
}

// The mark of a drill hole that has no size of its own, in millimetres.
constexpr float kPointDrillHoleRadius = 2.0f;

// File numbers are finite doubles; beyond the float range they are clamped
// rather than converted out of range.
float ToFloat(double v)
{
    constexpr double kMax = std::numeric_limits<float>::max();
    return float(std::min(kMax, std::max(-kMax, v)));
}

bool Contains(const QString& text, const char* key)
{
    return text.contains(QLatin1String(key), Qt::CaseInsensitive);
}

} // namespace

// The loader can be null when memory ran out; BuildPieces then returns without making pieces.
DxfPatternBuilder::DxfPatternBuilder(float scale_, bool keepLargerOutline_, float builderValue_)
    : keepLargerOutline(keepLargerOutline_), scale(scale_), builderValue(builderValue_),
      loader(CreateDxfLoader())
{
}

DxfPatternBuilder::~DxfPatternBuilder() { Release(); }

// May run more than once, as the destructor calls it again: the pointer is null by then and
// DestroyDxfLoader accepts that. After it BuildPieces does nothing, since the loader is created
// only in the constructor.
void DxfPatternBuilder::Release()
{
    DestroyDxfLoader(loader);
    loader = nullptr;
    pieces.clear();
    blockByHandle.clear();
    pieceByName.clear();
}

// The piece must already be in the vector with its final name, because the key is read from there.
// Indexes are kept instead of pointers since the vector moves its pieces as it grows. Of several
// pieces whose names differ only in case, the first keeps the entry.
void DxfPatternBuilder::IndexPiece(size_t index)
{
    const QString key = pieces[index].name.toCaseFolded();
    if (!pieceByName.contains(key)) pieceByName.insert(key, static_cast<int>(index));
}

// Needs a loader that has been filled. Blocks come first because an INSERT in the ENTITIES section
// can place only a piece that is already indexed. The finishing comes last, once every piece has
// its lines and points.
void DxfPatternBuilder::BuildPieces()
{
    if (!loader) return;
    blockByHandle.clear();
    pieceByName.clear();
    // Has to precede the first Decode, since the names and texts are decoded by the file's own
    // version and code page.
    decoder = DxfTextDecoder(loader->acadVersion, loader->codePage);
    for (uint32_t i = 0; i < loader->blockCount; ++i)
        if (!blockByHandle.contains(loader->blocks[i].handle))
            blockByHandle.insert(loader->blocks[i].handle, static_cast<int>(i));

    DxfEntityHeader header;
    DxfEntityData data;
    // 1. One piece per block that holds a record.
    for (uint32_t i = 0; i < loader->blockCount && loader->blocks[i].handle != 0; ++i) {
        const int index = loader->FindBlockIndex(loader->blocks[i].name);
        if (index < 0) continue;
        DxfEntityStore& store = loader->blocks[index].store;
        if (store.count < 1) continue;
        store.position = 0;
        store.ReadAt(store.position, header, &data, sizeof data);
        store.position = header.next;
        if (header.handle == 0) continue;
        DxfPiece piece;
        // The block's name is only the starting value; a "PIECE NAME" text among its records
        // replaces it.
        piece.name = decoder.Decode(loader->blocks[i].name);
        do {
            if (!header.skip) AddBlockEntity(piece, header, data);
            if (store.position >= store.used) break;
            store.ReadAt(store.position, header, &data, sizeof data);
            // The cursor moves on before the record is handled. A failed read sets the handle to 0
            // and so ends the loop, as does a cursor that has reached the used bytes.
            store.position = header.next;
        } while (header.handle != 0);
        pieces.push_back(std::move(piece));
        IndexPiece(pieces.size() - 1);
    }

    // 2. The ENTITIES section: a piece for each entity that gives an other line.
    int number = 0;
    DxfPiece candidate;
    for (uint32_t handle = loader->GetEntity(nullptr, header, data, DxfFirst); handle != 0;
         handle = loader->GetEntity(nullptr, header, data, DxfNext)) {
        if (!header.skip) ReadAamaText(candidate, header, data);
        if (!candidate.otherLines.empty()) {
            // The number is raised only for pieces that are kept, so they are called "Pattern 0",
            // "Pattern 1" and so on without gaps.
            candidate.name = QString("Pattern %1").arg(number++);
            pieces.push_back(std::move(candidate));
            IndexPiece(pieces.size() - 1);
        }
        // Each entity starts with an empty candidate. This also puts the object back into a
        // defined state after its contents were moved away.
        candidate = DxfPiece();
    }

    FinishPieces();
}

void DxfPatternBuilder::AddBlockEntity(DxfPiece& piece, const DxfEntityHeader& header,
                                       const DxfEntityData& data)
{
    switch (header.type) {
    case DxfEntityLine:
        AddLine(piece, data.line.layer, data.line.start[0], data.line.start[1], data.line.end[0],
                data.line.end[1]);
        break;
    case DxfEntityPoint:
        AddPoint(piece, data.point.point[0], data.point.point[1], data.point.layer, data.point.angle);
        break;
    case DxfEntityCircle:
        piece.drillHoles.push_back({ToFloat(data.circle.centre[0]), ToFloat(data.circle.centre[1]),
                                    ToFloat(data.circle.radius)});
        break;
    case DxfEntityText: {
        const QString text = decoder.Decode(data.text.text).trimmed();
        if (Contains(text, "PIECE NAME")) piece.name = ValueOfText(text);
        break;
    }
    case DxfEntityPolyline:
        AddPolyline(piece, data.polyline.vertices, data.polyline.vertexCount, data.polyline.flags,
                    data.polyline.vertexLayer, data.polyline.role);
        break;
    default: break;
    }
}

// Besides filling the piece, this changes the builder itself: ownExport, version and the positions
// of pieces already built. Those effects last, while the piece is kept only if a polyline gave it
// an other line.
void DxfPatternBuilder::ReadAamaText(DxfPiece& piece, const DxfEntityHeader& header,
                                     const DxfEntityData& data)
{
    switch (header.type) {
    case DxfEntityText: {
        const QString text = decoder.Decode(data.text.text).trimmed();
        const QString value = ValueOfText(text);
        if (Contains(text, "Author")) {
            // The writer puts the organisation name after "Author:".
            const QString organisation = VersionInfo::Instance().GetOrganizationName();
            // Set afresh by each author text, so the last one decides. The organisation name is
            // tested for being empty because every string contains the empty one, and any author
            // would then match.
            ownExport = value.contains(QLatin1String("Sartorine"), Qt::CaseInsensitive) ||
                        value.contains(QLatin1String("TAV"), Qt::CaseInsensitive) ||
                        (!organisation.isEmpty() &&
                         value.contains(organisation, Qt::CaseInsensitive));
        }
        if (Contains(text, "Version")) {
            bool ok = false;
            const int v = value.toInt(&ok, 10);
            version = ok ? v : 0;
        }
        // Matched, but they belong to a piece that is not kept.
        if (Contains(text, "Piece Name")) piece.name = value;
        if (Contains(text, "Annotation")) piece.annotation = value;
        if (Contains(text, "Quantity")) piece.quantity = value.toInt();
        if (Contains(text, "Category")) piece.category = value;
        break;
    }
    case DxfEntityInsert: {
        const auto found = blockByHandle.constFind(data.insert.blockHandle);
        // A handle that belongs to no block places nothing.
        if (found == blockByHandle.constEnd()) break;
        PlaceInsertedPiece(decoder.Decode(loader->blocks[*found].name),
                           ToFloat(data.insert.point[0]), ToFloat(data.insert.point[1]));
        break;
    }
    case DxfEntityPolyline:
        AddPolyline(piece, data.polyline.vertices, data.polyline.vertexCount, data.polyline.flags,
                    data.polyline.vertexLayer, data.polyline.role);
        break;
    default: break;
    }
}

void DxfPatternBuilder::AddPolyline(DxfPiece& piece, const DxfVertex* vertices, int count,
                                    int flags, int layer, int role)
{
    // Set before the test for an empty polyline, so the curve points that follow are sorted by
    // this polyline's layer even when the polyline itself is dropped.
    currentPolylineLayer = layer;
    if (count < 1 || !vertices) return;
    DxfPolyline line;
    line.points.reserve(count);
    // The scale is applied in double and the product narrowed afterwards, so the clamp in ToFloat
    // covers the scaled value.
    for (int i = 0; i < count; ++i)
        line.points.emplace_back(ToFloat(vertices[i].x * scale), ToFloat(vertices[i].y * scale));
    // One kind per point; the two lists have to stay equally long.
    line.kinds.assign(count, 0);
    line.closed = flags != 0 ? 1 : 0;
    line.layer = layer;
    line.role = static_cast<uint16_t>(role);
    switch (layer) {
    case 1: piece.boundaryLines.push_back(std::move(line)); break;
    case 8: piece.internalLines.push_back(std::move(line)); break;
    case 14: piece.sewLines.push_back(std::move(line)); break;
    // ASTM's validation copies of layers 1, 8, 11 and 14.
    case 84:
    case 85:
    case 86:
    case 87: piece.validationLines.push_back(std::move(line)); break;
    default: piece.otherLines.push_back(std::move(line)); break;
    }
}

void DxfPatternBuilder::AddPoint(DxfPiece& piece, double x, double y, int layer, double angle)
{
    const Vector2 p(ToFloat(x * scale), ToFloat(y * scale));
    // A curve point does not say which line it belongs to, so the layer of the polyline read last
    // decides. After a polyline on layer 14, a point on layer 3 goes to sewCurvePoints. Entities
    // must therefore be handled in file order.
    if (layer == 3) {
        switch (currentPolylineLayer) {
        case 1: piece.boundaryCurvePoints.push_back(p); break;
        case 8: piece.internalCurvePoints.push_back(p); break;
        case 14: piece.sewCurvePoints.push_back(p); break;
        case 84: piece.validationCurvePoints.push_back(p); break;
        default: break; // before any polyline, after an other line or a validation copy
        }
    } else if (layer == 4) {
        piece.notches.push_back({p.x, p.y, ToFloat(angle)});
    } else if (layer == 13) {
        // A drill hole written as a point is marked like a small circle.
        piece.drillHoles.push_back({p.x, p.y, kPointDrillHoleRadius});
    }
}

void DxfPatternBuilder::AddLine(DxfPiece& piece, int layer, double x1, double y1, double x2,
                                double y2)
{
    const Vector2 a(ToFloat(x1 * scale), ToFloat(y1 * scale));
    const Vector2 b(ToFloat(x2 * scale), ToFloat(y2 * scale));
    // A layer 7 line gives only the grain direction and is not kept as a line. The angle is taken
    // between straight up and the way from the first point to the second, so the order of the two
    // points matters.
    if (layer == 7) {
        Vector2 up(0.0f, 1.0f);
        Vector2 direction = b - a;
        piece.grainAngle = GetAngleBetween2D(up, direction);
        return;
    }
    // A notch-layer line may be a notch; that is known once the piece's
    // outlines are joined.
    if (layer == 4) piece.notchLines.push_back({a, b, piece.internalLines.size()});
    // A notch line has just recorded the size of internalLines as its index, which is the place
    // this line takes. Nothing may be added to internalLines in between.
    DxfPolyline line;
    line.points = {a, b};
    line.kinds = {0, 0};
    // Every line that reaches this point is filed as internal, whatever layer it had in the file.
    line.layer = 8;
    piece.internalLines.push_back(std::move(line));
}

// Without pieces the INSERT is ignored entirely, and insertSeen stays as it was. Otherwise it
// counts as seen even if no piece has the name. When several name the same piece, the last one
// sets its position.
void DxfPatternBuilder::PlaceInsertedPiece(const QString& name, float x, float y)
{
    if (pieces.empty()) return;
    insertSeen = true;
    const auto found = pieceByName.constFind(name.toCaseFolded());
    if (found != pieceByName.constEnd()) pieces[*found].position = Vector2(x, y);
}

// Within a piece the order is fixed: ResolveNotchLines works on the lines PrepareLines has joined.
void DxfPatternBuilder::FinishPieces()
{
    for (DxfPiece& piece : pieces) {
        piece.TakeValidationBoundary();
        piece.PrepareLines();
        piece.ResolveNotchLines();
    }
    for (DxfPiece& piece : pieces) {
        // FinishOutline runs only if an outline was chosen. If either fails, the piece stays in
        // the list and its lines are collected as loose ones.
        const bool finished = piece.ChooseOutline(keepLargerOutline) && piece.FinishOutline();
        piece.CollectLines(finished ? piece.pieceLines : piece.looseLines);
    }
}

// Also true when there are no pieces at all.
bool DxfPatternBuilder::HasNoOutline() const
{
    for (const DxfPiece& piece : pieces)
        if (!piece.outline.points.empty()) return false;
    return true;
}

// Without an INSERT there are no placements to use. Otherwise the first piece is left out of the
// count, and three others at the origin are needed. With three pieces at most two are counted, so
// their positions are kept; with four, all at the origin, the count is 3 and the result is true.
bool DxfPatternBuilder::NeedsAutomaticLayout() const
{
    if (!insertSeen) return true;
    int atOrigin = 0;
    for (size_t i = 1; i < pieces.size(); ++i)
        if (pieces[i].position.Length() <= 1e-5f) ++atOrigin;
    return atOrigin >= 3;
}

} // namespace Sartorine
