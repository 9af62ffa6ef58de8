/*
 * Parses one spring record from a garment file, as packed binary fields or as text, depending on
 * the version. Both forms fill a local copy and check the two end vertices against the vertex
 * count, then share one test for finite numbers. The spring itself is assigned only after that, so
 * a refused record changes nothing in it. The stream position is not restored on failure.
 */
#include "cloth/solver/DeforSartorSpring.h"

#include "core/RecordStream.h"

#include <cstring>

namespace Sartorine {

namespace {

// Copies bytes because fields may sit at unaligned offsets: lineStiffness starts at byte 25. Calls
// must follow the file's field order, since each one moves p.
template <class T> T TakeBytes(const unsigned char*& p)
{
    T value;
    std::memcpy(&value, p, sizeof(T));
    p += sizeof(T);
    return value;
}

bool IsVertexIndex(int value, uint32_t vertexCount)
{
    return value >= 0 && static_cast<uint32_t>(value) < vertexCount;
}

} // namespace

bool DeforSartorSpring::Read(FILE* f, int version, uint32_t vertexCount)
{
    // Starting from the current values lets fields that a version lacks keep what the spring had.
    DeforSartorSpring read = *this;
    if (version >= 50) {
        // Packed little-endian fields, no padding.
        unsigned char bytes[35];
        // Version 60 reads 33 bytes, version 100 reads 34.
        const size_t size = 33 + (version >= 75 ? 1 : 0) + (version >= 241 ? 1 : 0);
        if (std::fread(bytes, 1, size, f) != size) return false;
        const unsigned char* p = bytes;
        read.kind = TakeBytes<int32_t>(p);
        read.vertexA = TakeBytes<uint32_t>(p);
        read.vertexB = TakeBytes<uint32_t>(p);
        read.stiffness = TakeBytes<float>(p);
        read.damping = TakeBytes<float>(p);
        read.restLength = TakeBytes<float>(p);
        read.elastic = TakeBytes<uint8_t>(p) != 0;
        read.lineStiffness = TakeBytes<float>(p);
        read.lineRatio = TakeBytes<float>(p);
        // The byte is not kept, but must be taken so that the next flag comes from byte 34.
        if (version >= 75) TakeBytes<uint8_t>(p);
        if (version >= 241) read.lineSpring = TakeBytes<uint8_t>(p) != 0;
        if (read.vertexA >= vertexCount || read.vertexB >= vertexCount) return false;
    } else {
        int kind = 0, a = 0, b = 0;
        if (version >= 20) {
            if (std::fscanf(f, "%d %d %d %f %f %f ", &kind, &a, &b, &read.stiffness,
                            &read.damping, &read.restLength) != 6)
                return false;
            if (version >= 35) {
                int elastic = 0;
                if (std::fscanf(f, "%d %f %f ", &elastic, &read.lineStiffness,
                                &read.lineRatio) != 3)
                    return false;
                read.elastic = elastic != 0;
            }
        } else {
            // Read only to step over the rest of the record.
            int ignored[3];
            if (std::fscanf(f, "%d %d %d %f %f %f %d %d %d\n", &kind, &a, &b, &read.stiffness,
                            &read.damping, &read.restLength, &ignored[0], &ignored[1],
                            &ignored[2]) != 9)
                return false;
            // The oldest files kept these rest lengths in metres.
            if (version <= 14 && kind == 2) read.restLength *= 1000.0f;
        }
        if (!IsVertexIndex(a, vertexCount) || !IsVertexIndex(b, vertexCount)) return false;
        read.kind = kind;
        read.vertexA = static_cast<uint32_t>(a);
        read.vertexB = static_cast<uint32_t>(b);
    }
    // Needed for both forms: raw bytes can hold a NaN, and %f accepts "nan" and "inf".
    if (!AllFinite(
            {read.stiffness, read.damping, read.restLength, read.lineStiffness, read.lineRatio}))
        return false;
    *this = read;
    return true;
}

} // namespace Sartorine
