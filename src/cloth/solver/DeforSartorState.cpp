// DeforSartor::ReadStateText and its triangle and wing records: the solver
// block of garment files before version 200 (read only; nothing writes it).
// Every count is weighed against the bytes left before anything is sized,
// and every index is checked against its array once the block is read.
#include "cloth/solver/DeforSartor.h"

#include "core/CNumericLocale.h"
#include "core/RecordStream.h"

#include <cstring>

namespace Sartorine {

namespace {

// Fixed-size binary fields taken off one record read in a single fread.
class Bytes {
public:
    // Holds no length, so the caller must size the record to cover every Take and Skip made on it.
    explicit Bytes(const unsigned char* p) : p_(p) {}
    template <class T> T Take()
    {
        T value;
        std::memcpy(&value, p_, sizeof(T));
        p_ += sizeof(T);
        return value;
    }
    void Skip(size_t n) { p_ += n; }

private:
    const unsigned char* p_;
};

// Leaves value untouched on failure. The blank in the format also eats line ends, so the next read
// starts at the next token.
bool ScanFloat(FILE* f, float& value)
{
    float read = 0.0f;
    if (std::fscanf(f, "%f ", &read) != 1 || !AllFinite({read})) return false;
    value = read;
    return true;
}

// Values read before a failure stay written, which is why the record readers scan into locals or a
// copy.
bool ScanFloats(FILE* f, float* values, int n)
{
    for (int i = 0; i < n; ++i)
        if (!ScanFloat(f, values[i])) return false;
    return true;
}

bool ScanInt(FILE* f, int& value) { return std::fscanf(f, "%d ", &value) == 1; }

bool ScanInts(FILE* f, int* values, int n)
{
    for (int i = 0; i < n; ++i)
        if (!ScanInt(f, values[i])) return false;
    return true;
}

// The section keyword, any blanks before it allowed.
bool MatchKeyword(FILE* f, const char* keyword)
{
    // The keyword itself must match exactly. A mismatch leaves the stream inside the word, so
    // callers give up instead of trying another keyword.
    std::fscanf(f, " ");
    for (const char* c = keyword; *c; ++c)
        if (std::fgetc(f) != static_cast<unsigned char>(*c)) return false;
    return true;
}

// "Keyword: %d\n" with a count that the bytes left can hold at bytesEach
// bytes per item.
bool ScanCount(FILE* f, const char* keyword, uint64_t bytesEach, uint32_t& count)
{
    // Stays negative if no number is scanned. The product is taken in 64 bits, so a huge count
    // cannot wrap past the size test, and a bytesEach of 0 switches that test off.
    int n = -1;
    if (!MatchKeyword(f, keyword) || std::fscanf(f, " %d\n", &n) != 1 || n < 0 ||
        uint64_t(n) * bytesEach > StreamBytesLeft(f))
        return false;
    count = uint32_t(n);
    return true;
}

bool ReadCount(FILE* f, uint64_t bytesEach, uint32_t& count)
{
    // The bytes left are measured after the count has been consumed: 1000 items of 113 bytes need
    // 113000 more bytes in the file.
    uint32_t n = 0;
    if (std::fread(&n, 4, 1, f) != 1 || uint64_t(n) * bytesEach > StreamBytesLeft(f)) return false;
    count = n;
    return true;
}

// One section of fixed-size binary entries, read in one go.
bool ReadSection(FILE* f, uint64_t count, size_t bytesEach, std::vector<unsigned char>& out)
{
    // Tested before the resize, so a false count cannot cause a large allocation. An empty section
    // succeeds without a read.
    const uint64_t size = count * bytesEach;
    if (size > StreamBytesLeft(f)) return false;
    out.resize(size_t(size));
    return size == 0 || std::fread(out.data(), 1, size_t(size), f) == size;
}

// A text value takes at least a digit and a separator.
constexpr uint64_t kTextValueBytes = 2;

size_t TriangleRecordSize(int version)
{
    // The base of 68 is nine floats, the layer, four frame floats and three spring indices: 36 + 4
    // + 16 + 12. With all three later fields it reaches 80, the size of the buffer in ReadState,
    // so a new field must enlarge both.
    return 68 + (version >= 66 ? 4 : 0) + (version >= 67 ? 4 : 0) + (version >= 73 ? 4 : 0);
}

// Leading floats, rest angle, twelve indices, thirteen weights and the flip byte: 113 bytes, or
// 109 in version 67, which has a single leading float. ReadState's buffer holds exactly 113.
size_t WingRecordSize(int version) { return (version == 67 ? 4 : 8) + 4 + 48 + 52 + 1; }

// Length of the shortest binary spring record. Later versions add bytes, so this is only a lower
// bound for weighing the count; the spring's own Read still catches a short record.
constexpr size_t kSpringRecordMinimum = 33;

bool IsBelow(int32_t value, uint32_t count) { return value >= 0 && uint32_t(value) < count; }

} // namespace

bool DeforSartorTriangle::ReadState(FILE* f, int version)
{
    // Filled in place of the object and assigned at the end, so a refused record changes nothing
    // and fields absent from this version keep their values.
    DeforSartorTriangle read = *this;
    if (version >= 50) {
        unsigned char record[80];
        const size_t size = TriangleRecordSize(version);
        if (std::fread(record, 1, size, f) != size) return false;
        Bytes in(record);
        read.restArea = in.Take<float>();
        read.density = in.Take<float>();
        read.stretchWeft = in.Take<float>();
        read.stretchWarp = in.Take<float>();
        read.shear = in.Take<float>();
        read.internalDamping = in.Take<float>();
        read.shrinkageWeft = in.Take<float>();
        read.shrinkageWarp = in.Take<float>();
        // The record has one ratio for both directions.
        read.bucklingRatioWeft = read.bucklingRatioWarp = in.Take<float>();
        read.layer = in.Take<int32_t>();
        for (float& v : read.materialFrame) v = in.Take<float>();
        for (uint32_t& s : read.edgeSprings) s = in.Take<uint32_t>();
        if (version >= 66) read.friction = in.Take<float>();
        if (version >= 67) read.bucklingStiffnessWeft = read.bucklingStiffnessWarp = in.Take<float>();
        if (version >= 73) read.pressure = in.Take<float>();
    } else {
        float values[9];
        // Versions 22 to 49 have nine floats and the layer, versions 20 and 21 the first five
        // floats, and older ones the rest area alone.
        if (version >= 22) {
            if (!ScanFloats(f, values, 9) || !ScanInt(f, read.layer)) return false;
            read.internalDamping = values[5];
            read.shrinkageWeft = values[6];
            read.shrinkageWarp = values[7];
            read.bucklingRatioWeft = read.bucklingRatioWarp = values[8];
        } else if (!ScanFloats(f, values, version >= 20 ? 5 : 1)) {
            return false;
        }
        read.restArea = values[0];
        if (version >= 20) {
            read.density = values[1];
            read.stretchWeft = values[2];
            read.stretchWarp = values[3];
            read.shear = values[4];
        }
        float ignored[3];
        if (!ScanFloats(f, read.materialFrame, 4)) return false;
        // These three floats exist only up to version 22 and are read to reach the next record.
        if (version <= 22 && !ScanFloats(f, ignored, 3)) return false;
        // Versions before 24 hold no spring indices; ReadStateText fills them from the mesh's
        // edges afterwards.
        if (version >= 24) {
            int springs[3];
            if (!ScanInts(f, springs, 3)) return false;
            for (int k = 0; k < 3; ++k) {
                // Only the sign can be tested here, because the spring count comes later in the
                // file. ReadStateText checks the upper bound.
                if (springs[k] < 0) return false;
                read.edgeSprings[k] = uint32_t(springs[k]);
            }
        }
    }
    // The warp buckling values are left out because the record sets them only as copies of the
    // weft ones.
    if (!AllFinite({read.restArea, read.density, read.stretchWeft, read.stretchWarp, read.shear,
                    read.internalDamping, read.shrinkageWeft, read.shrinkageWarp,
                    read.bucklingRatioWeft, read.friction, read.bucklingStiffnessWeft,
                    read.pressure}) ||
        !AllFinite(read.materialFrame, 4))
        return false;
    *this = read;
    return true;
}

bool BendingWing::ReadState(FILE* f, int version)
{
    BendingWing read = *this;
    int32_t indices[12];
    float weights[13];
    if (version >= 50) {
        unsigned char record[113];
        const size_t size = WingRecordSize(version);
        if (std::fread(record, 1, size, f) != size) return false;
        Bytes in(record);
        if (version >= 68) {
            read.lengthFactor = in.Take<float>();
            read.weftBlend = in.Take<float>();
        } else if (version == 67) {
            read.lengthFactor = in.Take<float>();
        } else {
            // Versions 50 to 66 have eight bytes here that are not kept, so lengthFactor and
            // weftBlend stay as they were.
            in.Skip(8);
        }
        read.restAngle = in.Take<float>();
        for (int32_t& i : indices) i = in.Take<int32_t>();
        for (float& w : weights) w = in.Take<float>();
        read.flipSecondNormal = in.Take<uint8_t>() != 0;
    } else {
        float angles[3];
        if (version >= 20) {
            if (!ScanFloats(f, angles, 3)) return false;
            // Of the three angles in the text record only the last is kept.
            read.restAngle = angles[2];
        }
        int values[12], flip = 0;
        if (!ScanInts(f, values, 12) || !ScanFloats(f, weights, 13) || !ScanInt(f, flip))
            return false;
        for (int k = 0; k < 12; ++k) indices[k] = values[k];
        read.flipSecondNormal = flip != 0;
        // The oldest files kept the weights in hundredths.
        if (version <= 36)
            for (float& w : weights) w *= 0.01f;
    }
    if (!AllFinite(weights, 13) || !AllFinite({read.lengthFactor, read.weftBlend, read.restAngle}))
        return false;
    // The twelve indices are two tips, two hinge ends, two triangles and then the spring slots.
    // None is range checked here; ReadStateText does that once all counts are known.
    read.tip0 = indices[0];
    read.tip1 = indices[1];
    read.hinge0 = indices[2];
    read.hinge1 = indices[3];
    read.triangle0 = indices[4];
    read.triangle1 = indices[5];
    std::memcpy(read.springSlots, indices + 6, sizeof(read.springSlots));
    // The thirteen weights split into force weights from 0, block weights from 6 and the spare one
    // at 12.
    std::memcpy(read.forceWeights, weights, sizeof(read.forceWeights));
    std::memcpy(read.blockWeights, weights + 6, sizeof(read.blockWeights));
    read.spareWeight = weights[12];
    *this = read;
    return true;
}

// Reads the sections in file order: mesh, constraints, vertices, edges, triangles, wings, springs.
// Despite the name it also takes the binary form from version 50. Everything after the mesh goes
// into locals, and the members are filled only when all indices have passed.
bool DeforSartor::ReadStateText(FILE* file, int version, const std::vector<Mesh*>& colliderList,
                                const DeforSartorProperties& properties)
{
    // %f takes its decimal point from the current locale, so this object is held until the last
    // scan is done.
    CNumericLocale numbers;
    ClearState();
    colliders = colliderList;
    ApplyProperties(properties);
    // The old state is already cleared when reading starts, so a refusal leaves an empty solver,
    // not the former one. The mesh and its counts must go too, since the mesh may have been loaded
    // before a later section failed.
    auto refuse = [this] {
        ClearState();
        Mesh::Release();
        ReleaseCollisionData(true);
        vertexCount = triangleCount = 0;
        edgeCount = 0;
        clothVertexCount = clothTriangleCount = 0;
        built = false;
        return false;
    };
    if (!file || version < 0 || !InteractiveMesh::ReadText(file, uint32_t(version))) return refuse();
    // Taken after the mesh read, which supplies these counts. The later sections do not repeat
    // them.
    const uint32_t n = vertexCount, t = triangleCount, e = edgeCount;
    const bool text = version < 50;
    std::vector<unsigned char> section;

    // The fixed vertices alone survive: any other kind was the old solver's
    // contact state.
    std::vector<int32_t> kinds(n, 0);
    if (text) {
        // Each vertex has four values of at least two bytes, so 100 vertices need 800 bytes.
        if (!MatchKeyword(file, "Constraint:") || 4 * kTextValueBytes * n > StreamBytesLeft(file))
            return refuse();
        for (int32_t& kind : kinds) {
            int read = 0, ignored = 0;
            float values[2];
            if (!ScanInt(file, read) || !ScanInt(file, ignored) || !ScanFloats(file, values, 2))
                return refuse();
            kind = read == FixedConstraint ? FixedConstraint : 0;
        }
    } else {
        // Of each 16-byte entry only the first four bytes, the kind, are used.
        if (!ReadSection(file, n, 16, section)) return refuse();
        for (uint32_t v = 0; v < n; ++v) {
            int32_t read;
            std::memcpy(&read, section.data() + 16 * size_t(v), 4);
            kinds[v] = read == FixedConstraint ? FixedConstraint : 0;
        }
    }

    // The vertex and edge records carry nothing the solver keeps.
    if (text) {
        if (!MatchKeyword(file, "DeforSartorVertex:")) return refuse();
        for (uint32_t v = 0; v < n; ++v) {
            float ignored = 0.0f;
            int flag = 0;
            if (!ScanFloat(file, ignored) || (version >= 22 && !ScanInt(file, flag))) return refuse();
        }
        if (version >= 22) {
            if (!MatchKeyword(file, "DeforSartorEdge:")) return refuse();
            for (uint32_t k = 0; k < e; ++k) {
                int ignored = 0;
                if (!ScanInt(file, ignored)) return refuse();
            }
        }
    } else if (!ReadSection(file, n, 4, section) || !ReadSection(file, e, 4, section)) {
        return refuse();
    }

    std::vector<DeforSartorTriangle> readTriangles(t);
    if (text && !MatchKeyword(file, "DeforSartorTriangle:")) return refuse();
    // The shortest text triangle, before version 20, has eight values: the area, four frame floats
    // and three skipped ones. The binary size is exact.
    if (uint64_t(t) * (text ? 8 * kTextValueBytes : TriangleRecordSize(version)) >
        StreamBytesLeft(file))
        return refuse();
    for (DeforSartorTriangle& triangle : readTriangles)
        if (!triangle.ReadState(file, version)) return refuse();

    uint32_t wingCount = 0;
    // 25 counts the twelve indices and thirteen weights. The flip flag and the angles only
    // lengthen a text record, so the bound holds for every text version.
    if (text ? !ScanCount(file, "BendingWingCount:", 25 * kTextValueBytes, wingCount)
             : !ReadCount(file, WingRecordSize(version), wingCount))
        return refuse();
    std::vector<BendingWing> readWings(wingCount);
    for (BendingWing& wing : readWings)
        if (!wing.ReadState(file, version)) return refuse();

    uint32_t readSpringCount = 0;
    if (text) {
        // Scanned only to get past it; the size test is off because the number is not used to size
        // anything.
        uint32_t seamSprings = 0;
        if (!ScanCount(file, "SpringCount:", 6 * kTextValueBytes, readSpringCount) ||
            !ScanCount(file, "SeamSpringCount:", 0, seamSprings))
            return refuse();
    } else if (!ReadCount(file, kSpringRecordMinimum, readSpringCount)) {
        return refuse();
    }
    std::vector<DeforSartorSpring> readSprings(readSpringCount);
    for (DeforSartorSpring& spring : readSprings)
        if (!spring.Read(file, version, n)) return refuse();
    if (text) std::fscanf(file, "\n");

    // Files up to version 23 numbered the edge springs by the mesh's edges.
    if (version <= 23)
        for (uint32_t k = 0; k < t; ++k)
            for (int c = 0; c < 3; ++c) readTriangles[k].edgeSprings[c] = triangleRecords[k].edges[c];
    // Possible only now, as the springs follow the triangles in the file. It also covers the
    // indices just taken from the mesh's edges.
    for (const DeforSartorTriangle& triangle : readTriangles)
        for (uint32_t s : triangle.edgeSprings)
            if (s >= readSpringCount) return refuse();
    for (const BendingWing& wing : readWings) {
        const int32_t corners[4] = {wing.tip0, wing.tip1, wing.hinge0, wing.hinge1};
        for (int32_t v : corners)
            if (!IsBelow(v, n)) return refuse();
        // Both triangles must exist, so a wing with -1 on one side refuses the whole file.
        if (!IsBelow(wing.triangle0, t) || !IsBelow(wing.triangle1, t)) return refuse();
        for (int32_t slot : wing.springSlots)
            if (!IsBelow(slot, readSpringCount)) return refuse();
    }

    // Nothing is refused from here on. Normals and vertex records restart at their defaults,
    // matching the contact kinds dropped above.
    constraintKinds = std::move(kinds);
    constraintNormals.assign(n, Vector3());
    vertices.assign(n, DeforSartorVertex());
    triangles = std::move(readTriangles);
    bendingWingCount = wingCount;
    bendingWings = std::move(readWings);
    springCount = readSpringCount;
    springs = std::move(readSprings);
    return true;
}

} // namespace Sartorine
