/*
 * Makes shapes that are drawn with hidden points and, except for the oldest text records, in one
 * fixed colour; they come from an outline, another shape or a file record and can be written back.
 * The constructors share one closing step that sets the common state. Reading branches on the
 * version between a text and a binary form. The list reader gathers complete shapes first and
 * appends them only when the whole list was read.
 */
#include "pattern/curves/DummyShape2D.h"

#include "core/RecordStream.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/ShapeListRecord.h"
#include "scene/ColorScheme.h"

#include <memory>

namespace Sartorine {

namespace {

// Entry of the scheme colours that dummy shapes show: 127, 117, 188.
constexpr int kDummyShapeColour = 18;

// Smallest binary dummy record: the smallest shape record and the type.
constexpr uint64_t kSmallestDummyRecord = 14 + 36 + 4 + 4 + 4;
// Smallest text block: an index line and the shortest head.
constexpr uint64_t kSmallestDummyText = 16;

} // namespace

DummyShape2D::DummyShape2D() { ApplyDummyState(); }

DummyShape2D::DummyShape2D(const std::vector<Vector2>& positions, const std::vector<int>& kinds,
                           Transformer* owner_, int32_t dummyType_, bool closed)
{
    InitFromPoints(positions, kinds, nullptr, closed, false, true);
    owner = owner_;
    dummyType = dummyType_;
    ApplyDummyState();
}

DummyShape2D::DummyShape2D(DummyShape2D& source, Transformer* owner_, const Vector2& offset,
                           bool mirrorX)
{
    CopyFrom(source, mirrorX, offset, nullptr, false);
    owner = owner_;
    dummyType = source.dummyType;
    // Runs after the copy, so that the dummy kind, colour and flags replace what came from the
    // source.
    ApplyDummyState();
}

Vector3 DummyShape2D::DefaultColor() { return SchemeColors[kDummyShapeColour]; }

void DummyShape2D::ApplyDummyState()
{
    kind = KindDummyShape2D;
    IsHole = false;
    FoldRendering = false;
    HidePoints = true;
    Color = DefaultColor();
}

bool DummyShape2D::Read(FILE* file, unsigned version, Pattern* pattern, const QString& folder,
                        int bendingOffset)
{
    if (!file) return false;
    owner = pattern;
    if (version <= 49) return ReadText(file, version, pattern);
    if (!Shape2D::Read(file, version, pattern, folder, bendingOffset)) return false;
    // Reads on from where the shape record ended; the type and the reserved word follow it
    // directly.
    RecordReader in(file);
    int32_t type = 0, word = 0;
    if (!in.ReadI32(type)) return false;
    // Versions 50 to 64 hold no such word: word stays 0 and so resets reserved.
    if (version >= 65 && !in.ReadI32(word)) return false;
    dummyType = type;
    reserved = word;
    Color = DefaultColor();
    HidePoints = true;
    return true;
}

bool DummyShape2D::ReadText(FILE* file, unsigned version, Pattern* pattern)
{
    // The locals start from the shape's present values, so a field that the version lacks stays
    // unchanged. A version 42 record, for example, gives a colour and the hole flag, while
    // dummyType and FoldRendering keep what they had.
    Vector3 colour = Color;
    int32_t type = dummyType;
    int value = 0;
    if (version < 49) {
        if (std::fscanf(file, " Color: %f %f %f", &colour.x, &colour.y, &colour.z) != 3 ||
            !AllFinite({colour.x, colour.y, colour.z}))
            return false;
    } else {
        if (std::fscanf(file, " DummyType: %d", &value) != 1) return false;
        type = value;
        colour = DefaultColor();
    }
    if (std::fscanf(file, " IsHole: %d", &value) != 1) return false;
    const bool isHole = value != 0;
    bool folded = FoldRendering;
    if (version >= 43) {
        if (std::fscanf(file, " Folded: %d", &value) != 1) return false;
        folded = value != 0;
    }
    std::fscanf(file, " ");
    Matrix3 readMatrix;
    if (!ReadRecordMatrix(file, version, readMatrix)) return false;

    // The outline is read into temporary lists, and the lines are read against newPoints, so the
    // points must come first.
    PointList newPoints(true);
    LineList newLines;
    newLines.ownsElements = true;
    if (!newPoints.Read(file, version) ||
        !newLines.Read(file, version, newPoints, pattern ? pattern->id : 0))
        return false;

    // Nothing can fail from here on. The values read are stored together only now, so that a
    // damaged record does not leave them half changed.
    Color = colour;
    dummyType = type;
    IsHole = isHole;
    FoldRendering = folded;
    HidePoints = true;
    matrix = readMatrix;
    TakeOutline(newPoints, newLines);
    UpdateGeometry(true);
    return true;
}

bool DummyShape2D::WriteBinary(FILE* file)
{
    // Writes both words after the shape record, which is the layout read back for version 65 and
    // later.
    if (!Write(file)) return false;
    RecordWriter out(file);
    out.WriteI32(dummyType);
    out.WriteI32(reserved);
    return out.Ok();
}

void DummyShape2DList::DrawAll()
{
    for (DummyShape2D* shape : elements)
        if (shape) shape->Draw(6, 1, Vector3(0.0f, 0.0f, 0.0f));
}

bool DummyShape2DList::WriteBinary(FILE* file) const
{
    RecordWriter out(file);
    out.WriteU32(static_cast<uint32_t>(elements.size()));
    if (!out.Ok()) return false;
    // A null entry fails the write instead of being skipped, because the count already written
    // includes it.
    for (DummyShape2D* shape : elements)
        if (!shape || !shape->WriteBinary(file)) return false;
    return true;
}

bool DummyShape2DList::Read(FILE* file, unsigned version, Pattern* pattern, const QString& folder,
                            int bendingOffset)
{
    // Holds the shapes until every record is read; on failure they are freed here and the list
    // stays as it was.
    std::vector<std::unique_ptr<DummyShape2D>> read;
    if (!ReadShapeRecords(file, version, " DummyShapeCount: %d", " DummyShape[%d]",
                          kSmallestDummyText, kSmallestDummyRecord, pattern, folder, bendingOffset,
                          read))
        return false;
    // Appends in file order behind the entries already present; the list is not emptied first.
    for (auto& shape : read) push_back(shape.release());
    return true;
}

} // namespace Sartorine
