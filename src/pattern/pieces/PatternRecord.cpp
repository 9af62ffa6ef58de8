// The pattern piece's record inside the garment file: written in the newest
// layout, read in every layout back to the oldest text form. Every count is
// weighed against the bytes left before anything is allocated, every stored
// triangle corner against the vertices, and the per-vertex arrays are read
// in one block each.
#include "pattern/pieces/Pattern.h"

#include "core/CNumericLocale.h"
#include "core/Failure.h"
#include "core/RecordStream.h"
#include "core/Utility.h"
#include "core/XmlTextWriter.h"
#include "document/Library.h"
#include "graphics/MatShape.h"
#include "graphics/Texture.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/PrintTexture.h"

#include <QByteArray>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the per-vertex blocks are copied straight into host floats");

namespace Sartorine {

namespace {

// Gates for the layout: a name with First gives the first version that has the change, one with
// Last the last version that still has the old row. Versions below this first gate are read as
// text. Shifting a gate by one moves every later read in files of that version.
constexpr unsigned kFirstBinaryVersion = 50;
constexpr unsigned kFirstIdentityVersion = 64;
constexpr unsigned kFirstOldStringsVersion = 63;
constexpr unsigned kLastOldStringsVersion = 221;
constexpr unsigned kFirstPinVersion = 70;
constexpr unsigned kLastBoundaryPointVersion = 58;
constexpr unsigned kLastTextureRescaleVersion = 57;
constexpr unsigned kFirstWithoutParticleTable = 200;
constexpr unsigned kLastOwnMeshRowsVersion = 201; // 2D mesh and front material in the record
constexpr unsigned kFirstFabricBlockVersion = 202;
constexpr unsigned kLastVertexCountVersion = 204;
constexpr unsigned kFirstStrengthenVersion = 208;
constexpr unsigned kLastNotchVersion = 213;
constexpr unsigned kFirstNotesVersion = 229;
// Text rows and their first versions.
constexpr unsigned kFirstTextThicknessVersion = 32;
constexpr unsigned kFirstTextDrapedVersion = 37;
constexpr unsigned kFirstTextArrangementVersion = 39;
constexpr unsigned kFirstTextPlacementVersion = 40;
constexpr unsigned kFirstTextDummyVersion = 46;
constexpr unsigned kFirstTextPrintVersion = 47;
constexpr unsigned kFirstTextNotchVersion = 48;
// Smallest bytes of one pin record up to version 208 (no group serial).
constexpr uint64_t kOldPinBytes = Pin::RecordSize - 4;

// count 32-bit little-endian words straight into out.
bool ReadWords(FILE* f, void* out, uint64_t words)
{
    // An empty vector may hand over a null pointer, so nothing is passed to fread for zero words.
    if (words == 0) return true;
    const size_t bytes = size_t(words) * 4;
    return std::fread(out, 1, bytes, f) == bytes;
}

// The same into a vector that grows block by block, so that a stream whose
// size cannot be told never makes the reader allocate ahead of its bytes.
template <class T> bool ReadWordBlocks(FILE* f, uint64_t words, std::vector<T>& out)
{
    static_assert(sizeof(T) == 4, "one word per item");
    // A block is 32768 words, or 128 KiB. A count of 100000 words is read as three full blocks and
    // one of 1696, so a false count costs at most one block beyond the data that arrived.
    constexpr uint64_t kBlock = 1u << 15;
    out.clear();
    for (uint64_t done = 0; done < words;) {
        const uint64_t n = std::min(kBlock, words - done);
        const size_t at = out.size();
        out.resize(at + size_t(n));
        if (!ReadWords(f, out.data() + at, n)) return false;
        done += n;
    }
    return true;
}

bool WriteWords(FILE* f, const void* data, size_t words)
{
    return words == 0 || std::fwrite(data, 4, words, f) == words;
}

// Where a vertex's 2D and 3D positions sit in one per-vertex row, in words.
struct VertexRowLayout {
    unsigned words = 3;
    int particle = -1;  // legacy particle table entry
    int position2D = -1;
    unsigned position3D = 0;
};

VertexRowLayout RowLayoutOf(unsigned version)
{
    // Before version 200 a row has 8 words: the particle entry at 0, the 2D position at 3 and 4,
    // the 3D position at 5 to 7. Versions 200 and 201 have 7 words without the particle; 202 to
    // 204 keep that width, but the 2D position is no longer taken from it. Later rows are the bare
    // 3D position.
    if (version < kFirstWithoutParticleTable) return {8, 0, 3, 5};
    if (version <= kLastOwnMeshRowsVersion) return {7, -1, 2, 4};
    if (version <= kLastVertexCountVersion) return {7, -1, -1, 4};
    return {3, -1, -1, 0};
}

// Looks for the front's texture of type 0. Without a fabric or front the out argument is not
// written, so callers should initialise it; otherwise it receives the result, null included.
bool FrontHasColourTexture(Fabric* fabric, Texture** texture)
{
    if (!fabric || !fabric->front) return false;
    Texture* t = fabric->front->FindTextureByType(0);
    if (texture) *texture = t;
    return t != nullptr;
}

// The old files' front material replaces that of the pattern's own fabric.
void InstallFrontMaterial(Fabric* fabric, const Material& material)
{
    if (!fabric || !fabric->front) return;
    FaceMaterial* front = fabric->front;
    // The front's own textures are let go before its fields are reset and overwritten.
    front->ReleaseTextures();
    front->InitDefaults();
    front->Material::CopyFrom(material);
    // Set after the copy, so that whatever the copied Material part held, the object still counts
    // as a face material.
    front->kind = KindFaceMaterial;
}

QString TextureFolderOf(const char* garmentPath)
{
    // A null or empty path gives an empty folder. Otherwise the result ends in a slash: "a/b"
    // gives "a/", and a bare file name gives "./".
    if (!garmentPath || !*garmentPath) return QString();
    return QFileInfo(QString::fromLocal8Bit(garmentPath)).path() + "/";
}

// What the reader gathers besides the fields it sets on the pattern.
struct RecordExtras {
    Vector2 initialTextureSize;
    std::vector<Vector2> notches; // local positions
};

// Reads one record straight into the pattern. RecordReader in_ wraps the same FILE as f_, so calls
// through either move one shared position and must follow the file's row order exactly. A false
// return leaves the pattern partly filled, and the caller has to discard or reload it.
class PatternRecordReader {
public:
    PatternRecordReader(Pattern& p, FILE* f, unsigned v, const QString& folder,
                        std::vector<Fabric*>& fabrics, int base, int keep)
        : p_(p), f_(f), in_(f), v_(v), folder_(folder), fabrics_(fabrics), base_(base), keep_(keep)
    {
    }

    bool ReadBinary(RecordExtras& extras);
    bool ReadText(RecordExtras& extras);

private:
    bool ResolveFabric(const FabricShapeRecordInfo& info);
    bool ReadLists();
    bool ReadBinaryNotches(RecordExtras& extras);
    bool ReadBinaryMesh();
    bool ReadPins();
    bool ReadTextValue(const char* format, int& value);
    bool ReadTextMesh();

    Pattern& p_;
    FILE* f_;
    RecordReader in_;
    unsigned v_;
    QString folder_;
    std::vector<Fabric*>& fabrics_;
    // Library index at which the fabrics of the file being read begin; indices stored in the
    // record count from here.
    int base_;
    int keep_;
};

bool PatternRecordReader::ResolveFabric(const FabricShapeRecordInfo& info)
{
    const int count = int(gLibrary.fabricLibrary.size());
    stAssert(count >= base_, "PatternRecord.cpp", 1);
    if (count < base_) return false;
    // The cast turns a negative index into a huge one, so one test covers both ends. With base_ 4
    // and 7 fabrics in the library, stored index 2 means fabric 6, while 3 or -1 leaves the
    // pattern's present fabric in place and still succeeds.
    if (uint32_t(info.fabricIndex) >= uint32_t(count - base_)) return true;
    Fabric* fabric = gLibrary.GetFabric(base_ + info.fabricIndex);
    stAssert(fabric != nullptr, "PatternRecord.cpp", 2);
    if (!fabric) return false;
    p_.SetFabric(fabric);
    if (info.hasFrontTextureSize) fabric->SetFaceTextureSize(0, info.frontTextureSize);
    return true;
}

// Rows B9 to B12 (T5 to T7): the outline and the three child lists, each
// list owned by the pattern as soon as it is in.
bool PatternRecordReader::ReadLists()
{
    if (!p_.Shape2D::Read(f_, v_, &p_, folder_)) return false;
    if (!p_.innerShapes.Read(f_, v_, &p_, folder_)) return false;
    // The owned list takes the same pointers as the working list, so a shape later removed from
    // innerShapes still has an owner. The dummy shapes below follow the same scheme.
    p_.ownedInnerShapes.elements = p_.innerShapes.elements;
    p_.ownedInnerShapes.ownsElements = true;
    if (v_ >= kFirstTextDummyVersion) {
        if (!p_.dummyShapes.Read(f_, v_, &p_, folder_)) return false;
        p_.ownedDummyShapes.elements = p_.dummyShapes.elements;
        p_.ownedDummyShapes.ownsElements = true;
    }
    if (v_ >= kFirstTextPrintVersion) {
        if (!p_.printTextures->Read(f_, v_, &p_, folder_, fabrics_, base_, keep_)) return false;
        // In the text form the pattern is updated right after its shapes and prints are in, before
        // the notches and the mesh are read.
        if (v_ < kFirstBinaryVersion) p_.UpdateAll();
    }
    return true;
}

bool PatternRecordReader::ReadBinaryNotches(RecordExtras& extras)
{
    uint32_t count = 0;
    // A notch point is two floats, 8 bytes, so the count is checked against the remaining bytes
    // before values are read.
    if (!in_.ReadU32(count) || !in_.CanHold(count, 8)) return false;
    std::vector<float> values;
    if (!ReadWordBlocks(f_, uint64_t(count) * 2, values) ||
        !AllFinite(values.data(), values.size()))
        return false;
    // Pairs of start and end; only the starts of whole pairs are kept.
    for (uint32_t i = 0; i + 1 < count; i += 2)
        extras.notches.push_back(Vector2(values[size_t(i) * 2], values[size_t(i) * 2 + 1]));
    return true;
}

// Rows B15 to B19.
bool PatternRecordReader::ReadBinaryMesh()
{
    // Boundary points of old files are not used, but their 12 bytes each must be consumed to reach
    // the vertex rows.
    if (v_ <= kLastBoundaryPointVersion) {
        uint32_t m = 0;
        if (!in_.ReadU32(m) || !in_.CanHold(m, 12)) return false;
        for (uint32_t i = 0; i < m; ++i)
            if (!in_.Skip(12)) return false;
    }
    const VertexRowLayout layout = RowLayoutOf(v_);
    // From version 205 the record stores no count here; it is the pattern's own vertex count, so
    // the mesh must already be loaded by the fabric block.
    uint32_t n = p_.GetVertexCount();
    if (v_ <= kLastVertexCountVersion) {
        if (!in_.ReadU32(n)) return false;
        // From 202 the Mesh2D block holds the mesh; a count that disagrees
        // would misplace the 3D positions.
        if (v_ >= kFirstFabricBlockVersion && n != p_.Mesh2D::HeldVertexCount()) return false;
    }
    // The product is checked before any row is allocated: 100 vertices of 7 words need 2800 bytes
    // to be left in the file.
    if (!in_.CanHold(n, uint64_t(layout.words) * 4)) return false;
    std::vector<float> rows;
    if (!ReadWordBlocks(f_, uint64_t(n) * layout.words, rows)) return false;

    // An empty mesh still gets an array of one element, so the vertices pointer is not null
    // afterwards.
    std::unique_ptr<Vector3[]> positions3D(new Vector3[n ? n : 1]());
    std::vector<Vector2> positions2D;
    // Sized for the vertices in every version; where the rows have no particle entry the zeros
    // remain.
    p_.legacyParticleTable.assign(n, 0);
    if (layout.position2D >= 0) positions2D.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        const float* row = &rows[size_t(i) * layout.words];
        // The rows were read as floats but this word is an integer, so its bits are copied; a
        // numeric conversion would change the value.
        if (layout.particle >= 0) std::memcpy(&p_.legacyParticleTable[i], row + layout.particle, 4);
        if (layout.position2D >= 0) {
            if (!AllFinite(row + layout.position2D, 2)) return false;
            positions2D[i] = Vector2(row[layout.position2D], row[layout.position2D + 1]);
        }
        const float* q = row + layout.position3D;
        // A NaN or infinity in a position that is used rejects the record. Words of the row that
        // are not used are not tested.
        if (!AllFinite(q, 3)) return false;
        positions3D[i] = Vector3(q[0], q[1], q[2]);
    }

    std::vector<uint32_t> corners;
    uint32_t triangles = 0;
    if (v_ <= kLastVertexCountVersion) {
        // The start index is read to advance the file and then dropped.
        int32_t start = 0;
        if (!in_.ReadI32(start) || !in_.ReadU32(triangles) || !in_.CanHold(triangles, 12))
            return false;
        // Versions 202 to 204 still carry the triangles although the mesh came from the fabric
        // block. They are read to keep the position in the file and are not installed, which is
        // why their corners go unchecked.
        if (!ReadWordBlocks(f_, uint64_t(triangles) * 3, corners)) return false;
        if (v_ <= kLastOwnMeshRowsVersion) {
            // Negative corners read as huge and fail the same test.
            for (uint32_t c : corners)
                if (c >= n) return false;
        }
    }

    if (v_ <= kLastOwnMeshRowsVersion) {
        p_.Mesh2D::vertexCount = n;
        p_.Mesh2D::positions.swap(positions2D);
        p_.Mesh2D::triangleCount = triangles;
        p_.Mesh2D::triangles.swap(corners);
        // Coordinates from an earlier mesh would not match the new vertices; Pattern::Read calls
        // UpdateTextureCoordinates once the record is in.
        p_.Mesh2D::textureCoordinates.clear();
    }
    p_.Mesh3D::vertices = std::move(positions3D);
    p_.Mesh3D::vertexCount = n;
    // The index was built for the vertices just replaced, so it must be dropped after the swap and
    // before the next ray pick.
    p_.InvalidateRayIndex();
    return true;
}

bool PatternRecordReader::ReadPins()
{
    uint32_t count = 0;
    // Records after version 208 are 4 bytes longer for the group serial. The smaller size keeps
    // the check from refusing a valid older file whose pins end close to the end of the data.
    const uint64_t each = v_ > 208 ? Pin::RecordSize : kOldPinBytes;
    if (!in_.ReadU32(count) || !in_.CanHold(count, each)) return false;
    p_.pins.Clear(false);
    p_.ownedPins.Clear(false);
    // Pins are held by unique_ptr until the last one has been read, so a failure halfway frees
    // those already made and leaves both lists without dangling pointers.
    std::vector<std::unique_ptr<Pin>> read;
    for (uint32_t i = 0; i < count; ++i) {
        auto pin = std::make_unique<Pin>();
        // The group counter is handed in and may change during the read; Pattern::Read restores it
        // if the record fails.
        if (!pin->Read(in_, v_, PinGroupCounter)) return false;
        pin->patternId = p_.id;
        read.push_back(std::move(pin));
    }
    for (auto& pin : read) p_.pins.push_back(pin.release());
    // Both lists name the same pins: pins is the live list, ownedPins the one that deletes.
    p_.ownedPins.elements = p_.pins.elements;
    p_.ownedPins.ownsElements = true;
    return true;
}

bool PatternRecordReader::ReadBinary(RecordExtras& extras)
{
    // The fabric has to be settled first, because the dynamics properties below are read with
    // p_.fabric at hand.
    if (v_ >= kFirstFabricBlockVersion) {
        FabricShapeRecordInfo info;
        if (!p_.FabricShape2D::ReadBinary(f_, int(v_), folder_, true, &info) || !ResolveFabric(info))
            return false;
    }
    if (!p_.PatternDynamicsProperties::Read(f_, v_, p_.fabric)) return false;
    if (!p_.ReadName(f_, v_)) return false;
    bool draped = false;
    if (!in_.ReadBool(draped) || !in_.ReadFloat(p_.particleDistance) ||
        !in_.ReadFloat(p_.renderingThickness))
        return false;
    p_.draped = draped ? 1 : 0;
    if (v_ >= kFirstIdentityVersion && !in_.ReadI32(p_.identity.first)) return false;
    // Up to version 201 the front material sits in the pattern record and is poured into the
    // current fabric; from 202 on the fabric block read above takes its place.
    if (v_ <= kLastOwnMeshRowsVersion) {
        Material material;
        if (!material.Read(f_, folder_, v_, true)) return false;
        InstallFrontMaterial(p_.fabric, material);
    }
    if (!ReadLists()) return false;
    if (v_ <= kLastNotchVersion && !ReadBinaryNotches(extras)) return false;
    if (!in_.ReadFloat(extras.initialTextureSize.x) || !in_.ReadFloat(extras.initialTextureSize.y))
        return false;
    if (!ReadBinaryMesh()) return false;
    if (!p_.arrangement.Read(f_, int32_t(v_))) return false;
    // The sixteen floats of the placement matrix are taken in one block, and one non-finite entry
    // rejects the record.
    if (!ReadWords(f_, p_.placement.m, 16) || !AllFinite(p_.placement.m, 16)) return false;
    // Versions 63 to 221 carry two strings that are no longer kept. Both must still be read, or
    // the pin count would be taken from the middle of the text.
    if (v_ >= kFirstOldStringsVersion && v_ <= kLastOldStringsVersion) {
        QString dropped;
        if (!ReadStringFromFile(f_, dropped) || !ReadStringFromFile(f_, dropped)) return false;
    }
    if (v_ >= kFirstPinVersion && !ReadPins()) return false;
    if (v_ >= kFirstStrengthenVersion) {
        bool strengthened = false;
        if (!in_.ReadBool(strengthened)) return false;
        p_.strengthened = strengthened ? 1 : 0;
    }
    if (v_ >= kFirstNotesVersion) {
        if (!ReadStringFromFile(f_, p_.annotation) || !ReadStringFromFile(f_, p_.category) ||
            !in_.ReadI32(p_.quantity))
            return false;
    }
    return true;
}

// One "Label: %d" line of the text form.
bool PatternRecordReader::ReadTextValue(const char* format, int& value)
{
    // The label in the format must match the file's text, and the format's leading blank skips
    // line ends. A wrong label or a missing number gives a result other than 1.
    return std::fscanf(f_, format, &value) == 1;
}

// Rows T10 to T12.
bool PatternRecordReader::ReadTextMesh()
{
    int m = 0;
    // The least a line can take is three one-digit numbers with a blank each, 6 bytes, so a count
    // that could not fit is refused before the loop.
    if (!ReadTextValue(" BoundaryPointCount: %d", m) || m < 0 || !in_.CanHold(uint64_t(m), 6))
        return false;
    for (int i = 0; i < m; ++i) {
        int a = 0, b = 0;
        float t = 0.0f;
        if (std::fscanf(f_, "%d %d %f", &a, &b, &t) != 3) return false;
    }
    int n = 0;
    // Ten numbers per vertex, each with its blank.
    if (!ReadTextValue(" VertexCount: %d", n) || n < 0 || !in_.CanHold(uint64_t(n), 20)) return false;
    // Grown as the values arrive: the count alone allocates nothing.
    std::vector<int32_t> particles;
    std::vector<Vector2> positions2D;
    std::vector<Vector3> read3D;
    for (int i = 0; i < n; ++i) {
        float dropped[4];
        int particle = 0;
        Vector2 q;
        Vector3 r;
        // The order is the particle entry, four values that are dropped, the 2D position, then the
        // 3D position. All ten must convert, or the whole record fails.
        if (std::fscanf(f_, "%d %f %f %f %f %f %f %f %f %f", &particle, &dropped[0], &dropped[1],
                        &dropped[2], &dropped[3], &q.x, &q.y, &r.x, &r.y, &r.z) != 10 ||
            !AllFinite({q.x, q.y, r.x, r.y, r.z}))
            return false;
        particles.push_back(particle);
        positions2D.push_back(q);
        read3D.push_back(r);
    }
    std::unique_ptr<Vector3[]> positions3D(new Vector3[n ? n : 1]());
    std::copy(read3D.begin(), read3D.end(), positions3D.get());
    int start = 0, triangles = 0;
    if (!ReadTextValue(" StartTriangleIndex: %d", start) ||
        !ReadTextValue(" TriangleCount: %d", triangles) || triangles < 0 ||
        !in_.CanHold(uint64_t(triangles) * 3, 2))
        return false;
    std::vector<uint32_t> corners;
    for (uint64_t i = 0; i < uint64_t(triangles) * 3; ++i) {
        int corner = 0;
        // Corners are checked against n as they arrive, so with no vertices any triangle at all
        // makes the read fail.
        if (std::fscanf(f_, "%d", &corner) != 1 || corner < 0 || corner >= n) return false;
        corners.push_back(uint32_t(corner));
    }
    // Nothing on the pattern changes before this point; once the last corner is in, the table and
    // both meshes are replaced together and share the count n.
    p_.legacyParticleTable.swap(particles);
    p_.Mesh2D::vertexCount = uint32_t(n);
    p_.Mesh2D::positions.swap(positions2D);
    p_.Mesh2D::triangleCount = uint32_t(triangles);
    p_.Mesh2D::triangles.swap(corners);
    p_.Mesh2D::textureCoordinates.clear();
    p_.Mesh3D::vertices = std::move(positions3D);
    p_.Mesh3D::vertexCount = uint32_t(n);
    p_.InvalidateRayIndex();
    return true;
}

bool PatternRecordReader::ReadText(RecordExtras& extras)
{
    // The format's blanks take any white space, so CRLF files read alike.
    CNumericLocale numbers;
    if (!p_.PatternDynamicsProperties::Read(f_, v_, p_.fabric)) return false;
    if (v_ >= kFirstTextDrapedVersion) {
        int draped = 0;
        if (!ReadTextValue(" Draped: %d", draped) ||
            std::fscanf(f_, " MeshResolution: %f", &p_.particleDistance) != 1 ||
            !AllFinite({p_.particleDistance}))
            return false;
        p_.draped = draped != 0 ? 1 : 0;
    }
    if (v_ >= kFirstTextThicknessVersion &&
        (std::fscanf(f_, " VisualThickness: %f", &p_.renderingThickness) != 1 ||
         !AllFinite({p_.renderingThickness})))
        return false;
    Material material;
    if (!material.Read(f_, folder_, v_, true)) return false;
    InstallFrontMaterial(p_.fabric, material);
    if (!ReadLists()) return false;
    if (v_ >= kFirstTextNotchVersion) {
        int count = 0;
        if (!ReadTextValue(" NotchPointCount: %d", count) || count < 0 ||
            !in_.CanHold(uint64_t(count), 4))
            return false;
        // Text files store notches in world space, so each is brought into local space here, while
        // the binary reader takes its values as they stand. Every point is kept here, not just the
        // starts of pairs.
        const Matrix3 toLocal = p_.GetInverseWorldMatrix();
        for (int i = 0; i < count; ++i) {
            Vector2 q;
            if (std::fscanf(f_, "%f %f", &q.x, &q.y) != 2 || !AllFinite({q.x, q.y})) return false;
            extras.notches.push_back(TransformPoint2D(toLocal, q));
        }
    }
    if (std::fscanf(f_, " InitTextureSize: %f %f", &extras.initialTextureSize.x,
                    &extras.initialTextureSize.y) != 2 ||
        !AllFinite({extras.initialTextureSize.x, extras.initialTextureSize.y}))
        return false;
    if (!ReadTextMesh()) return false;
    // The arrangement joined the text form at version 39 and the placement at 40, so a version 39
    // file ends with the arrangement and keeps the pattern's present placement.
    if (v_ >= kFirstTextArrangementVersion && !p_.arrangement.Read(f_, int32_t(v_))) return false;
    if (v_ >= kFirstTextPlacementVersion)
        for (float& value : p_.placement.m)
            if (std::fscanf(f_, "%f", &value) != 1 || !std::isfinite(value)) return false;
    return true;
}

} // namespace

// The rows must come in the order in which ReadBinary takes them for the newest version; a row
// added here needs a version gate there. The ok chain skips later block writes after a failure,
// and out.Ok() adds the result of the small writes.
bool Pattern::Write(FILE* file)
{
    if (!file) return false;
    RecordWriter out(file);
    bool ok = FabricShape2D::WriteBinary(file) && PatternDynamicsProperties::Write(file) &&
              WriteStringToFile(file, name);
    out.WriteBool(draped != 0);
    out.WriteFloat(particleDistance);
    out.WriteFloat(renderingThickness);
    out.WriteI32(identity.first);
    ok = ok && out.Ok() && Shape2D::Write(file) && innerShapes.Write(file) &&
         dummyShapes.WriteBinary(file) && printTextures->Write(file);
    // Stands for the initial texture size, which the reader expects in every binary version but
    // applies only up to 57.
    out.WriteFloat(0.0f);
    out.WriteFloat(0.0f);
    // One 3D position for each 3D vertex: those of the mesh record above,
    // or a curved piece's own, which its record gave the reader first.
    const uint32_t n = GetVertexCount();
    // Exactly n positions are written even if the 3D mesh holds fewer, because the reader takes
    // the number from the mesh and not from this row.
    std::vector<Vector3> positions(n);
    const uint32_t have = Mesh3D::vertices ? std::min(n, Mesh3D::vertexCount) : 0;
    for (uint32_t i = 0; i < have; ++i) positions[i] = Mesh3D::vertices[i];
    static_assert(sizeof(Vector3) == 12, "three packed floats");
    ok = ok && out.Ok() && WriteWords(file, positions.data(), size_t(n) * 3) &&
         arrangement.WriteBinary(file) && WriteWords(file, placement.m, 16);
    // The live pins are saved, so a pin that was removed and survives only in ownedPins for undo
    // does not reach the file.
    out.WriteU32(uint32_t(pins.size()));
    for (Pin* pin : pins) pin->Write(out);
    out.WriteBool(strengthened != 0);
    ok = ok && out.Ok() && WriteStringToFile(file, annotation) && WriteStringToFile(file, category);
    out.WriteI32(quantity);
    return ok && out.Ok();
}

bool Pattern::Read(FILE* file, unsigned version, const char* garmentPath, int firstIndex,
                   int listFlag, std::vector<Fabric*>& fabrics, int fabricBaseIndex,
                   int keepAllFabrics)
{
    (void)firstIndex;
    (void)listFlag;
    if (!file || !printTextures) return false;
    // Reading pins can move this global counter, so its value is kept to undo that when the record
    // is refused.
    const int pinCounter = PinGroupCounter;
    PatternRecordReader reader(*this, file, version, TextureFolderOf(garmentPath), fabrics,
                               fabricBaseIndex, keepAllFabrics);
    RecordExtras extras;
    const bool ok = version >= kFirstBinaryVersion ? reader.ReadBinary(extras) : reader.ReadText(extras);
    if (!ok) {
        PinGroupCounter = pinCounter;
        return false;
    }
    // Prints read from the file may not have this pattern as parent yet; those that already do are
    // passed over so as not to be added twice.
    for (PrintTexture* print : *printTextures)
        if (print && print->parent != this) AddChild(print);
    // Has to wait until the outline is in, since the notch starts are attached to the nearest of
    // the lines just read.
    AttachPointsToNearestLines(extras.notches, Lines);

    Texture* front = nullptr;
    const bool textured = FrontHasColourTexture(fabric, &front);
    if (version <= kLastOwnMeshRowsVersion && textured) {
        // Up to version 201 the offset and the grain angle travelled with the front texture; they
        // are moved to the pattern before UpdateTextureCoordinates runs.
        textureOffset = Vector2(front->spareU, front->spareV);
        grainAngle = ReduceGrainAngle(front->angle);
    }
    UpdateTextureCoordinates();
    // The oldest files stored repetitions where the texture now has its size.
    if (version <= kLastTextureRescaleVersion && textured) {
        // Dividing turns a repetition into a size: an initial width of 300 with a stored
        // repetition of 3 gives 100. A zero in either direction leaves the size unchanged and
        // avoids a division by zero.
        const Vector2 read = fabric->GetFaceTextureSize(0);
        if (read.x != 0.0f && read.y != 0.0f)
            fabric->SetFaceTextureSize(0, Vector2(extras.initialTextureSize.x / read.x,
                                                  extras.initialTextureSize.y / read.y));
    }
    // An active pattern is drawn in mode 0 even if it is also frozen; mode 3 is for a frozen
    // inactive one and mode 1 for the rest.
    if (MatShape* shape = GetRenderShape()) shape->SetDrawMode(active ? 0 : frozen ? 3 : 1);
    firstMeshing = 0;
    // The mesh came from the file: its per-vertex flags come with it.
    ResetVertexFlags(true);
    BuildVertexTriangleLists();
    return true;
}

void Pattern::WriteXml(XmlTextWriter& writer, int position, const std::vector<QString>& sizeNames)
{
    (void)position;
    writer.writeStartElement("Instance");
    writer.writeAttribute("GID", identity.first);
    writer.writeAttribute("PatternName", name);
    WriteXmlPlacement(writer);
    if (printTextures) printTextures->WriteXml(writer);
    arrangement.WritePacx(writer);
    writer.writeEndElement();
    writer.writeStartElement("BoundaryShape");
    Shape2D::WriteXml(writer, false, sizeNames);
    writer.writeEndElement();
    innerShapes.WriteXml(writer, sizeNames);
    // An odd list is written up to its last whole pair.
    for (size_t k = 0; k + 1 < notchPoints.size(); k += 2) {
        writer.writeStartElement("NotchPoint");
        writer.writeAttribute("StartPointX", notchPoints[k].x);
        writer.writeAttribute("StartPointY", notchPoints[k].y);
        writer.writeAttribute("EndPointX", notchPoints[k + 1].x);
        writer.writeAttribute("EndPointY", notchPoints[k + 1].y);
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

} // namespace Sartorine
