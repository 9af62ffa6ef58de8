// The shape record of the garment file (binary from version 50, text before)
// and the record of a shape list.
#include "core/RecordStream.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2D.h"
#include "pattern/shapes/ShapeListRecord.h"
#include "sewing/Pin.h"

#include <cstdint>
#include <memory>

namespace Sartorine {

namespace {

// The record fields besides the outline and the memos, read into a copy so
// that a damaged record leaves the shape as it was.
struct ShapeFields {
    // Starts as a copy of the shape's values, so a field the record's version lacks keeps what the
    // shape already had.
    Shape2DRecordValues values;
    std::vector<int32_t> bendingWings;
};

// Slices the shape down to its Shape2DRecordValues base and copies the wing indices beside it;
// Read writes the base back the same way.
ShapeFields FieldsOf(const Shape2D& s) { return {s, s.BendingWingIndices}; }

// A stored wing index plus the caller's offset; false when the sum leaves
// the 32-bit range.
bool ShiftedWing(int64_t stored, int offset, int32_t& out)
{
    // Added in 64 bits so the sum itself cannot overflow: 2147483647 with an offset of 1 gives
    // 2147483648, which the range check then refuses.
    const int64_t v = stored + offset;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
}

bool ReadHeadBinary(FILE* file, ShapeFields& f, int offset)
{
    RecordReader in(file);
    uint32_t count = 0;
    // The wing count comes from the file, so it is checked at 4 bytes per index before reserve is
    // asked for that much memory.
    if (!in.ReadBool(f.values.IsHole) || !in.ReadBool(f.values.FoldRendering) || !in.ReadFloat(f.values.FoldStrength) ||
        !in.ReadFloat(f.values.FoldAngleSine) || !in.ReadU32(count) || !in.CanHold(count, 4))
        return false;
    f.bendingWings.clear();
    f.bendingWings.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        int32_t stored = 0, shifted = 0;
        if (!in.ReadI32(stored) || !ShiftedWing(stored, offset, shifted)) return false;
        f.bendingWings.push_back(shifted);
    }
    return true;
}

bool ReadHeadText(FILE* file, unsigned version, ShapeFields& f, int offset)
{
    // The colour is parsed and must be finite, but it is then dropped: it is read only to reach
    // the fields behind it.
    float r, g, b;
    int value = 0;
    if (std::fscanf(file, " Color: %f %f %f", &r, &g, &b) != 3 || !AllFinite({r, g, b}))
        return false;
    if (std::fscanf(file, " IsHole: %d", &value) != 1) return false;
    f.values.IsHole = value != 0;
    // Text fields came in by version. Below 43 the fold flag and below 34 the bending block are
    // not read, and f keeps the shape's own values there.
    if (version >= 43) {
        if (std::fscanf(file, " Folded: %d", &value) != 1) return false;
        f.values.FoldRendering = value != 0;
    }
    if (version >= 34) {
        int count = -1;
        if (std::fscanf(file, " Bending %f %f", &f.values.FoldStrength, &f.values.FoldAngleSine) !=
                2 ||
            !AllFinite({f.values.FoldStrength, f.values.FoldAngleSine}) ||
            std::fscanf(file, " BendingWingIndexCount: %d", &count) != 1 || count < 0)
            return false;
        // Each index takes at least two characters ("0 ").
        if (!RecordReader(file).CanHold(uint64_t(count), 2)) return false;
        f.bendingWings.clear();
        f.bendingWings.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            int stored = 0;
            int32_t shifted = 0;
            if (std::fscanf(file, " %d", &stored) != 1 || !ShiftedWing(stored, offset, shifted))
                return false;
            f.bendingWings.push_back(shifted);
        }
    }
    // Versions 34 to 37 do store a strength, but it is replaced by 1 here, so this must stay after
    // the bending block.
    if (version <= 37) f.values.FoldStrength = 1.0f;
    // The value is read to move past it and is not kept.
    if (version <= 30 && std::fscanf(file, " ModifMode: %d", &value) != 1) return false;
    return true;
}

// Fields 11 to 18 of the binary record. The old outer-line stitches come
// back as thick lines, ahead of the stored thick lines; their stretches are
// read against the outline the shape is about to take.
bool ReadTailBinary(FILE* file, unsigned version, ShapeFields& f, Shape2D& shape,
                    const LineList& outline, const QString& folder,
                    ThickParametricLineList& thickLines)
{
    RecordReader in(file);
    // The blocks follow their order in the file, not their version numbers: thick lines from 228
    // on sit ahead of the stroke fields from 83 on. A record of version 50 to 75 reads nothing
    // here.
    if (version >= 76 &&
        !thickLines.ReadOuterLineStitches(file, version, &shape, folder, &outline))
        return false;
    if (version >= 228 && !thickLines.ReadBinary(file, version, &shape, &outline)) return false;
    if (version >= 83) {
        if (!in.ReadFloat(f.values.StrokeWidth)) return false;
        for (float& c : f.values.StrokeColor)
            if (!in.ReadFloat(c)) return false;
        if (!in.ReadI32(f.values.LineType) || !in.ReadBool(f.values.SelectWholeOnly)) return false;
    }
    if (version >= 87) {
        if (!in.ReadBool(f.values.IsCommentLeader)) return false;
        // The index is in the file only when the flag is set, as Write leaves it out otherwise.
        // Reading it regardless would shift everything behind it by four bytes.
        if (f.values.IsCommentLeader && !in.ReadU32(f.values.CommentIndex)) return false;
    }
    return true;
}

// Smallest binary shape record: the head without wings, the matrix and two
// empty list counts.
constexpr uint64_t kSmallestShapeRecord = 14 + 36 + 4 + 4;
// Smallest text shape block: an index line and the shortest head.
constexpr uint64_t kSmallestShapeText = 16;

} // namespace

void Shape2D::TakeOutline(PointList& newPoints, LineList& newLines)
{
    // The old outline goes first, while Points and Lines still hold it. The incoming lists are
    // emptied after each move so that they no longer refer to elements the shape now holds.
    ReleaseOwnedOutline();
    Points.elements = std::move(newPoints.elements);
    newPoints.elements.clear();
    Lines.elements = std::move(newLines.elements);
    newLines.elements.clear();
    Lines.points = &Points;
    Points.UpdateIndices();
    Lines.UpdateIndices();
    OwnWorkingOutline();
}

bool Shape2D::ReadRecordMatrix(FILE* file, unsigned version, Matrix3& read)
{
    // ReadTransform puts its result in the shape's own matrix. The old one is saved and put back
    // on success and failure alike, so the caller decides when the shape changes; `read` is
    // meaningful only when true is returned.
    const Matrix3 own = matrix;
    const bool ok = ReadTransform(file, version);
    read = matrix;
    matrix = own;
    return ok;
}

bool Shape2D::Write(FILE* file)
{
    if (!file) return false;
    // Points and lines are renumbered before their blocks go out, so Write changes the shape and
    // cannot be const. The order of the blocks below has to match Read and ReadTailBinary.
    Points.UpdateIndices();
    Lines.UpdateIndices();
    RecordWriter out(file);
    out.WriteBool(IsHole);
    out.WriteBool(FoldRendering);
    out.WriteFloat(FoldStrength);
    out.WriteFloat(FoldAngleSine);
    out.WriteU32(static_cast<uint32_t>(BendingWingIndices.size()));
    // Written as they stand; a caller that needs other numbers passes an offset to Read, which
    // adds it to each index.
    for (int32_t w : BendingWingIndices) out.WriteI32(w);
    for (int i = 0; i < 9; ++i) out.WriteFloat(matrix[i]);
    if (!out.Ok() || !Points.WriteBinary(file) || !Lines.WriteBinary(file) || !Memos.Write(file))
        return false;
    // Two blocks in the file, but Read collects both into ThickLines, the stitches first.
    if (!OuterLineStitches.WriteBinary(file) || !ThickLines.WriteBinary(file)) return false;
    RecordWriter tail(file);
    tail.WriteFloat(StrokeWidth);
    for (float c : StrokeColor) tail.WriteFloat(c);
    tail.WriteI32(LineType);
    tail.WriteBool(SelectWholeOnly);
    tail.WriteBool(IsCommentLeader);
    if (IsCommentLeader) tail.WriteU32(CommentIndex);
    return tail.Ok();
}

bool Shape2D::Read(FILE* file, unsigned version, Pattern* pattern, const QString& folder,
                   int bendingOffset)
{
    if (!file) return false;
    // The lines may read whole before a later block fails; the serials they
    // drew are given back then.
    struct PinCounterRestore {
        // Each early return below runs the destructor, which resets the counter; only the last
        // step of Read sets keep.
        int saved = PinGroupCounter;
        bool keep = false;
        ~PinCounterRestore()
        {
            if (!keep) PinGroupCounter = saved;
        }
    } pinCounter;
    ShapeFields f = FieldsOf(*this);
    Matrix3 readMatrix;
    if (version >= 50) {
        if (!ReadHeadBinary(file, f, bendingOffset)) return false;
        RecordReader in(file);
        for (int i = 0; i < 9; ++i)
            if (!in.ReadFloat(readMatrix[i])) return false;
    } else {
        if (!ReadHeadText(file, version, f, bendingOffset)) return false;
        // Skips the white space after the head, so the matrix is read from the next visible
        // character.
        std::fscanf(file, " ");
        if (!ReadRecordMatrix(file, version, readMatrix)) return false;
    }

    PointList newPoints(true);
    LineList newLines;
    newLines.ownsElements = true;
    MemoList newMemos;
    const int ownerId = pattern ? pattern->id : 0;
    // The points come first because the lines are read against them. All three go into local
    // lists, so a failure here leaves the shape's own outline and memos alone.
    if (!newPoints.Read(file, version) || !newLines.Read(file, version, newPoints, ownerId) ||
        !newMemos.Read(file, version, pattern, this))
        return false;
    ThickParametricLineList newThickLines(true);
    if (version >= 50 &&
        !ReadTailBinary(file, version, f, *this, newLines, folder, newThickLines))
        return false;

    // From here on no step returns false: everything was read in full, and the shape now changes
    // as a whole.
    UpdateLevel = 0;
    static_cast<Shape2DRecordValues&>(*this) = f.values;
    BendingWingIndices = std::move(f.bendingWings);
    matrix = readMatrix;
    TakeOutline(newPoints, newLines);
    ThickLines.elements = std::move(newThickLines.elements);
    newThickLines.elements.clear();
    // Both lists hold the same pointers, and OwnedThickLines is the one marked as owner.
    OwnedThickLines.elements = ThickLines.elements;
    OwnedThickLines.ownsElements = true;
    // Memos are added behind those the shape already has, while the outline, wings and thick lines
    // are replaced.
    for (auto& memo : newMemos.memos) Memos.memos.push_back(std::move(memo));
    ResetColor();
    UpdateGeometry(true);
    pinCounter.keep = true;
    return true;
}

void Shape2DList::Draw(int code, int flags, int toolMode)
{
    for (Shape2D* shape : elements)
        if (shape) shape->Draw(code, flags, Vector3(), toolMode);
}

bool Shape2DList::Write(FILE* file) const
{
    RecordWriter out(file);
    out.WriteU32(static_cast<uint32_t>(elements.size()));
    if (!out.Ok()) return false;
    // The count is already written, so a null entry fails the whole list instead of being skipped,
    // which would leave fewer records than the count says.
    for (Shape2D* shape : elements)
        if (!shape || !shape->Write(file)) return false;
    return true;
}

bool Shape2DList::Read(FILE* file, unsigned version, Pattern* pattern, const QString& folder,
                       int bendingOffset)
{
    // The shapes stay in unique_ptrs until all records have been read, so a failure frees them and
    // leaves the list and the pattern as they were. On success they are appended in file order.
    std::vector<std::unique_ptr<Shape2D>> read;
    if (!ReadShapeRecords(file, version, " ShapeCount: %d", " Shape[%d]", kSmallestShapeText,
                          kSmallestShapeRecord, pattern, folder, bendingOffset, read))
        return false;
    for (auto& shape : read) {
        Shape2D* s = shape.release();
        push_back(s);
        if (pattern) pattern->AddChild(s);
    }
    return true;
}

} // namespace Sartorine
