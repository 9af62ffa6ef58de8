// The sketch record of the garment file: shapes, thumbnail, 3D camera matrix
// and comment notes.
#include "core/RecordStream.h"
#include "core/Utility.h"
#include "editor/Comment.h"
#include "editor/SketchEditor.h"
#include "core/frame/MainFrameBase.h"
#include "scene/Camera.h"
#include "core/frame/View3DBase.h"

#include <QImage>
#include <QPixelFormat>

#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace Sartorine {

namespace {

// anchor, stacking value, size and text length of an empty text.
constexpr uint64_t kSmallestCommentEntry = 8 + 4 + 16 + 4;

// The double is stored as two 32-bit words, low one first, and put together bit by bit.
// WriteDouble splits it the same way, so a value comes back exactly.
bool ReadDouble(RecordReader& in, double& value)
{
    uint32_t low = 0, high = 0;
    if (!in.ReadU32(low) || !in.ReadU32(high)) return false;
    const uint64_t bits = uint64_t(low) | uint64_t(high) << 32;
    std::memcpy(&value, &bits, 8);
    return true;
}

void WriteDouble(RecordWriter& out, double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    out.WriteU32(static_cast<uint32_t>(bits));
    out.WriteU32(static_cast<uint32_t>(bits >> 32));
}

// `length` raw bytes after checking that the file can still hold them.
bool ReadRaw(RecordReader& in, int32_t length, QByteArray& out)
{
    // Checked before the resize, so that a damaged length cannot ask for a huge buffer. The sign
    // is tested first, because a negative length would turn into a vast unsigned one.
    if (length < 0 || !in.CanHold(uint64_t(length), 1)) return false;
    out.resize(length);
    return length == 0 || std::fread(out.data(), 1, size_t(length), in.File()) == size_t(length);
}

bool WriteRaw(FILE* file, const char* bytes, size_t length)
{
    return length == 0 || std::fwrite(bytes, 1, length, file) == length;
}

struct ThumbnailRecord {
    QImage::Format format = QImage::Format_Invalid;
    int32_t width = 0;
    int32_t height = 0;
    QByteArray bytes;
};

// The byte count must be exactly what the format and size take with 32-bit
// row alignment: the image is laid over the bytes as they are.
bool ReadThumbnail(RecordReader& in, ThumbnailRecord& t)
{
    int32_t format = 0, count = 0;
    if (!in.ReadI32(format) || !in.ReadI32(t.width) || !in.ReadI32(t.height) ||
        !in.ReadI32(count))
        return false;
    // The format has to be in range before it is cast to the enum and used to look up its pixel
    // size.
    if (t.width < 0 || t.height < 0 || format < 0 || format >= QImage::NImageFormats) return false;
    t.format = static_cast<QImage::Format>(format);
    // An empty picture carries no bytes, whatever its format says.
    if (t.width == 0 || t.height == 0) {
        if (count != 0) return false;
    } else {
        const int bits = QImage::toPixelFormat(t.format).bitsPerPixel();
        if (format == QImage::Format_Invalid || bits <= 0) return false;
        // Rounds the bits of a row up to whole 32-bit words. For 24 bits and a width of 5 that is
        // 120 bits, so 4 words or 16 bytes, and a height of 3 needs a count of exactly 48.
        const uint64_t rowBytes = (uint64_t(t.width) * uint64_t(bits) + 31) / 32 * 4;
        if (rowBytes * uint64_t(t.height) != uint64_t(uint32_t(count))) return false;
    }
    return ReadRaw(in, count, t.bytes);
}

struct CommentRecord {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    double width = 0.0;
    double height = 0.0;
    QString text;
};

// A box size the note's widget can take in whole pixels.
bool IsPixelSize(double v) { return v >= 0.0 && v <= double(std::numeric_limits<int>::max()); }

bool ReadComments(RecordReader& in, std::vector<CommentRecord>& out)
{
    int32_t count = 0;
    // An entry takes at least 32 bytes, so 3200 bytes left in the file allow at most 100 notes.
    // This keeps a false count from growing the vector before the first entry is read.
    if (!in.ReadI32(count) || count < 0 || !in.CanHold(uint64_t(count), kSmallestCommentEntry))
        return false;
    out.resize(size_t(count));
    for (CommentRecord& c : out) {
        if (!in.ReadFloat(c.x) || !in.ReadFloat(c.y) || !in.ReadFloat(c.z) ||
            !ReadDouble(in, c.width) || !ReadDouble(in, c.height) ||
            !ReadStringFromFile(in.File(), c.text))
            return false;
        // Also turns away a NaN, which fails both comparisons.
        if (!IsPixelSize(c.width) || !IsPixelSize(c.height)) return false;
    }
    return true;
}

} // namespace

bool SketchEditor::Write(FILE* file)
{
    if (!file) return false;
    // A leader names its note by its place among the current notes; one
    // whose note is not there names none.
    std::unordered_map<const Comment*, uint32_t> noteIndex;
    // The indices are set before the shapes are written, since they are stored with the shapes.
    for (Shape2D* shape : shapes) {
        if (!shape || !shape->IsCommentLeader) continue;
        // Built only once a leader turns up. Running backwards lets the lowest index win if a note
        // is listed twice.
        if (noteIndex.empty())
            for (size_t i = comments.size(); i-- > 0;) noteIndex[comments[i]] = uint32_t(i);
        const auto at = noteIndex.find(shape->Comment);
        // The largest value means no note: Read links only indices below its number of notes.
        shape->CommentIndex = shape->Comment && at != noteIndex.end()
                                  ? at->second
                                  : std::numeric_limits<uint32_t>::max();
    }
    if (!shapes.Write(file)) return false;

    QImage image = thumbnail;
    // ReadThumbnail accepts only rows padded to 32 bits, so an image with any other row length is
    // copied, which gives it fresh rows with that padding.
    if (!image.isNull() && image.bytesPerLine() != (image.width() * image.depth() + 31) / 32 * 4)
        image = image.copy();
    const qsizetype byteCount = image.isNull() ? 0 : image.sizeInBytes();
    // The count is stored in 32 signed bits, and a larger picture would be written with a wrong
    // one.
    if (byteCount > std::numeric_limits<int32_t>::max()) return false;
    RecordWriter out(file);
    out.WriteI32(image.isNull() ? 0 : int32_t(image.format()));
    out.WriteI32(image.width());
    out.WriteI32(image.height());
    out.WriteI32(int32_t(byteCount));
    if (!out.Ok() ||
        !WriteRaw(file, reinterpret_cast<const char*>(image.constBits()), size_t(byteCount)))
        return false;

    RecordWriter tail(file);
    for (float v : cameraMatrix.m) tail.WriteFloat(v);
    tail.WriteI32(comments.Count());
    for (const Comment* c : comments) {
        // The count is already in the file, so a missing note cannot be skipped without shifting
        // everything after it; the write fails instead.
        if (!c) return false;
        tail.WriteFloat(c->worldPosition.x);
        tail.WriteFloat(c->worldPosition.y);
        tail.WriteFloat(c->z);
        WriteDouble(tail, c->itemSize.width());
        WriteDouble(tail, c->itemSize.height());
        // The text goes straight to the file and not through the writer, so the writer's state is
        // checked first.
        if (!tail.Ok() || !WriteStringToFile(file, c->GetText())) return false;
    }
    return tail.Ok();
}

bool SketchEditor::Read(FILE* file, unsigned version, Camera* camera3DIn)
{
    if (!file) return false;
    // Everything is read before the sketch changes.
    Shape2DList readShapes(true);
    // The list owns what it reads, so a failure in any later part of the record frees the shapes
    // and leaves the sketch as it was.
    if (!readShapes.Read(file, version, nullptr)) return false;
    RecordReader in(file);
    ThumbnailRecord picture;
    if (!ReadThumbnail(in, picture)) return false;
    Matrix4 readMatrix;
    // Kept bit for bit: the camera the sketch was drawn over.
    for (float& v : readMatrix.m)
        if (!in.ReadFloatBits(v)) return false;
    std::vector<CommentRecord> notes;
    // Records before version 78 end after the matrix, and the list of notes stays empty.
    if (version >= 78 && !ReadComments(in, notes)) return false;

    InitDefaults();
    // The shapes of this record start here, after any the list still holds, so that the linking
    // below touches no others.
    const size_t firstShape = shapes.size();
    for (Shape2D* shape : readShapes) {
        shape->parent = this;
        shape->owner = this;
        shapes.push_back(shape);
        allShapes.push_back(shape);
    }
    // The sketch's lists hold the shapes now. Emptying the elements keeps the temporary list from
    // deleting them when it goes out of scope.
    readShapes.elements.clear();

    pixelBuffer = picture.bytes;
    // This QImage does not copy the pixels but reads them in pixelBuffer, so the buffer must live,
    // unchanged, as long as the thumbnail uses it.
    if (picture.width > 0 && picture.height > 0)
        thumbnail = QImage(reinterpret_cast<const uchar*>(pixelBuffer.constData()), picture.width,
                           picture.height, picture.format);

    cameraMatrix = readMatrix;
    camera3D = camera3DIn;
    if (camera3DIn) {
        camera.projectionMode = ProjectionOrthoKeepHeight;
        camera.SetViewport(0, 0, camera3DIn->viewport[2], camera3DIn->viewport[3]);
        camera.ApplyProjection(true);
    }

    // The notes are added in record order from this place on, which is what lets a stored index
    // find its note: with firstNote 2, index 1 is comments[3].
    const size_t firstNote = comments.size();
    for (const CommentRecord& n : notes)
        AddComment(n.text, n.x, n.y, float(n.width), float(n.height), n.z, true);
    // Stored indices count the notes of this record; one past them links
    // nothing.
    if (version >= 87) {
        // Done after the notes exist, because until then a leader has only a number to go by.
        for (size_t i = firstShape; i < shapes.size(); ++i) {
            Shape2D* shape = shapes[i];
            if (shape->IsCommentLeader && shape->CommentIndex < notes.size())
                shape->Comment = comments[firstNote + shape->CommentIndex];
        }
    }
    for (Comment* c : comments) {
        // As in UpdateLeaderLines, old corners are emptied before the new ones are computed.
        c->worldCorners.clear();
        c->UpdateWorldCorners();
        c->UpdateAnchorFlags();
        c->UpdateWorldCenter();
    }

    if (mainFrame)
        if (View3DBase* view = mainFrame->GetView3D()) view->RequestRedraw(false);
    return true;
}

} // namespace Sartorine
