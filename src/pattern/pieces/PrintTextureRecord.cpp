// The print's record inside the pattern record of the garment file, and the
// print list's record around it. A print is read into a new print that joins
// the list only once the whole list is in.
#include "pattern/pieces/PrintTexture.h"

#include "core/RecordStream.h"
#include "core/Utility.h"
#include "document/Library.h"
#include "graphics/Texture.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"

#include <memory>

namespace Sartorine {

namespace {

// The First constants are compared with >= and the Last ones with <=, so a record of version 57
// still stores an index count and one of version 58 a triangle count.
constexpr unsigned kFirstBinaryVersion = 50;
constexpr unsigned kLastIndexCountVersion = 57;
constexpr unsigned kFirstFabricBlockVersion = 202;
constexpr unsigned kLastFabricIndexVersion = 210;
constexpr unsigned kFirstSideVersion = 216;
constexpr unsigned kFirstKeptCoordinatesVersion = 227;
// Smallest print record: an empty block, an empty shape and the counts.
constexpr uint64_t kSmallestPrintBytes = 40;

// Null when the print has no fabric, the fabric has no front, or the front holds no texture of
// type 0; callers test for it.
Texture* FrontTexture(Fabric* fabric)
{
    return fabric && fabric->front ? fabric->front->FindTextureByType(0) : nullptr;
}

} // namespace

bool PrintTexture::Write(FILE* file)
{
    // The two base records go first and straight to the file, and Read takes them back in the same
    // order before the values below.
    if (!file || !FabricShape2D::WriteBinary(file) || !Shape2D::Write(file)) return false;
    RecordWriter out(file);
    // Without a fabric front a size of 1 by 1 is stored, so the two floats are present in every
    // record.
    const Vector2 size = fabric && fabric->front ? fabric->GetFaceTextureSize(0) : Vector2(1.0f, 1.0f);
    out.WriteFloat(size.x);
    out.WriteFloat(size.y);
    const uint32_t n = HeldVertexCount();
    // When there are fewer coordinates than vertices, zeros are written for all of them, which
    // keeps the stored count and the number of pairs equal.
    const bool haveCoordinates = textureCoordinates.size() >= n;
    out.WriteU32(n);
    for (uint32_t i = 0; i < n; ++i) {
        out.WriteFloat(haveCoordinates ? textureCoordinates[i].x : 0.0f);
        out.WriteFloat(haveCoordinates ? textureCoordinates[i].y : 0.0f);
    }
    const uint32_t t = HeldTriangleCount();
    out.WriteU32(t);
    for (size_t i = 0; i < size_t(t) * 3; ++i) out.WriteU32(triangles[i]);
    out.WriteU32(uint32_t(bindings.size()));
    for (const MeshBinding& b : bindings) {
        out.WriteU32(uint32_t(b.hostVertex));
        for (uint32_t c : b.hostCorners) out.WriteU32(c);
        for (float w : b.weights) out.WriteFloat(w);
        // A zero word closes each binding; Read skips these four bytes, so dropping it would shift
        // everything after it.
        out.WriteU32(0);
    }
    out.WriteI32(side);
    return out.Ok();
}

bool PrintTexture::Read(FILE* file, unsigned version, Pattern* owner, const QString& folder,
                        int fabricBaseIndex)
{
    if (!file || version < kFirstBinaryVersion) return false;
    RecordReader in(file);
    if (version >= kFirstFabricBlockVersion) {
        const bool withIndex = version <= kLastFabricIndexVersion;
        FabricShapeRecordInfo info;
        if (!ReadBinary(file, int(version), folder, withIndex, &info)) return false;
        // Versions 202 to 210 name the fabric by its place among the file's own fabrics, which
        // start at fabricBaseIndex in the library: base 12 and index 3 give entry 15. The sum is
        // taken in 64 bits so that a large index cannot wrap.
        if (withIndex) {
            const int64_t at = int64_t(fabricBaseIndex) + info.fabricIndex;
            // A file that names no fabric of its own does not hold together.
            if (info.fabricIndex < 0 || at >= int64_t(gLibrary.fabricLibrary.size())) return false;
            Fabric* source = gLibrary.fabricLibrary[size_t(at)];
            if (!source) return false;
            source->inUse = true;
            // The print gets its own copy, marked private, and frees the fabric it held before;
            // the library keeps its entry, which is only marked as in use.
            auto* copy = new Fabric(*source);
            copy->privateFlag = true;
            delete fabric;
            fabric = copy;
            if (info.hasFrontTextureSize) SetFaceTextureSize(0, info.frontTextureSize);
        }
    }
    if (!Shape2D::Read(file, version, owner, folder)) return false;
    // Records before version 202 carry a bare material after the shape. It is read even when there
    // is no front to receive it, because the file position has to move past it.
    if (version < kFirstFabricBlockVersion) {
        Material material;
        if (!material.Read(file, folder, version, true)) return false;
        if (fabric && fabric->front) {
            fabric->front->ReleaseTextures();
            fabric->front->InitDefaults();
            fabric->front->Material::CopyFrom(material);
            fabric->front->kind = KindFaceMaterial;
        }
    }
    Vector2 size;
    uint32_t n = 0;
    if (!in.ReadFloat(size.x) || !in.ReadFloat(size.y) || !in.ReadU32(n) || !in.CanHold(n, 8))
        return false;
    // The lists grow as their values arrive: a count alone allocates nothing.
    std::vector<Vector2> coordinates;
    for (uint32_t i = 0; i < n; ++i) {
        Vector2 c;
        if (!in.ReadFloat(c.x) || !in.ReadFloat(c.y)) return false;
        coordinates.push_back(c);
    }
    uint32_t t = 0;
    if (!in.ReadU32(t)) return false;
    // Up to version 57 the count is of indices, so 12 means 4 triangles and a count that does not
    // divide by 3 fails the read.
    if (version <= kLastIndexCountVersion) {
        if (t % 3 != 0) return false;
        t /= 3;
    }
    if (!in.CanHold(t, 12)) return false;
    // The print mesh's own vertices: the block's mesh, or the stored count.
    const uint32_t limit = version >= kFirstFabricBlockVersion ? HeldVertexCount() : n;
    std::vector<uint32_t> corners;
    // Counted in 64 bits: 1431655766 triangles times 3 would wrap to 2 in 32 bits.
    for (uint64_t i = 0; i < uint64_t(t) * 3; ++i) {
        uint32_t c = 0;
        if (!in.ReadU32(c) || c >= limit) return false;
        corners.push_back(c);
    }
    uint32_t b = 0;
    if (!in.ReadU32(b) || !in.CanHold(b, sizeof(MeshBinding))) return false;
    std::vector<MeshBinding> read;
    for (uint32_t i = 0; i < b; ++i) {
        MeshBinding m;
        uint32_t host = 0;
        // Once a read fails, ok stays false and the remaining reads of this binding are skipped.
        bool ok = in.ReadU32(host);
        for (uint32_t& c : m.hostCorners) ok = ok && in.ReadU32(c);
        for (float& w : m.weights) ok = ok && in.ReadFloat(w);
        if (!ok || !in.Skip(4)) return false;
        m.hostVertex = int32_t(host);
        read.push_back(m);
    }
    // Records before version 216 store no side and get the front.
    int32_t readSide = FrontSide;
    if (version >= kFirstSideVersion && !in.ReadI32(readSide)) return false;

    // Looked up only now, since the steps above may have replaced the fabric or released its
    // textures. From here on nothing can fail, so the mesh lists and bindings change together; an
    // earlier failure may still leave the base parts changed.
    Texture* front = FrontTexture(fabric);
    if (front) SetFaceTextureSize(0, size);
    Mesh2D::triangleCount = t;
    triangles.swap(corners);
    bindings.swap(read);
    // Stored coordinates are kept only from version 227 on and only when there is one for each
    // vertex of the mesh; otherwise they are worked out again.
    if (version >= kFirstKeptCoordinatesVersion && n == HeldVertexCount())
        textureCoordinates.swap(coordinates);
    else
        UpdateTextureCoordinates();
    side = readSide;
    // In these records the angle and offset come from the front texture, which the material read
    // above has filled.
    if (version < kFirstFabricBlockVersion && front) {
        grainAngle = ReduceGrainAngle(front->angle);
        textureOffset = Vector2(front->spareU, front->spareV);
    }
    // For these versions the stored size is divided by the texture's own sizes, replacing the one
    // set above: 100 with a sizeU of 2 gives 50. A zero divisor leaves the earlier size in place.
    if (version <= kLastIndexCountVersion && front && front->sizeU != 0.0f && front->sizeV != 0.0f)
        SetFaceTextureSize(0, Vector2(size.x / front->sizeU, size.y / front->sizeV));
    Color = Vector3(0.31f, 0.59f, 0.44f);
    InvalidateRayIndex();
    return true;
}

bool PrintTextureList::Write(FILE* file) const
{
    if (!file) return false;
    RecordWriter out(file);
    out.WriteU32(uint32_t(size()));
    if (!out.Ok()) return false;
    for (PrintTexture* print : *this)
        if (!print || !print->Write(file)) return false;
    return true;
}

bool PrintTextureList::Read(FILE* file, unsigned version, Pattern* owner, const QString& folder,
                            std::vector<Fabric*>& fabrics, int fabricBaseIndex, int keepAllFabrics)
{
    (void)fabrics;
    (void)keepAllFabrics;
    if (!file) return false;
    // Below version 50 the list is text, and only a count of zero is accepted; PrintTexture::Read
    // refuses those versions as well.
    if (version < kFirstBinaryVersion) {
        int count = -1;
        return std::fscanf(file, " PrintTextureCount: %d", &count) == 1 && count == 0;
    }
    RecordReader in(file);
    uint32_t count = 0;
    if (!in.ReadU32(count) || !in.CanHold(count, kSmallestPrintBytes)) return false;
    std::vector<std::unique_ptr<PrintTexture>> read;
    for (uint32_t i = 0; i < count; ++i) {
        auto print = std::make_unique<PrintTexture>();
        if (!print->Read(file, version, owner, folder, fabricBaseIndex)) return false;
        read.push_back(std::move(print));
    }
    // Ownership passes to the list here. On any earlier return the unique_ptrs delete the prints
    // read so far and the list stays as it was.
    for (auto& print : read) push_back(print.release());
    return true;
}

} // namespace Sartorine
