// BodySegment: its binary record.
#include "avatar/BodySegment.h"

#include "core/Failure.h"
#include "core/RecordStream.h"
#include "core/Utility.h"

namespace Sartorine {

// Stores a segment in a fixed order: the name, the counted indices, the counted weights, both
// joint numbers and the fatness index. Read takes the fields back in that same order, so a change
// to one method needs the same change in the other. Read fills a local segment and copies it onto
// this one only after the last field has arrived.
bool BodySegment::Write(FILE* file) const
{
    if (!WriteStringToFile(file, name)) return false;
    RecordWriter out(file);
    out.WriteI32(static_cast<int32_t>(vertexIndices.size()));
    for (uint32_t v : vertexIndices) out.WriteU32(v);
    out.WriteI32(static_cast<int32_t>(vertexWeights.size()));
    for (float w : vertexWeights) out.WriteFloat(w);
    out.WriteI32(jointIndex0);
    out.WriteI32(jointIndex1);
    out.WriteU32(fatnessIndex);
    // The numeric writes are not checked one by one; the result for them rests on Ok().
    return out.Ok();
}

bool BodySegment::Read(FILE* file)
{
    RecordReader in(file);
    BodySegment read;
    if (!ReadStringFromFile(file, read.name)) return false;
    uint32_t n = 0;
    if (!in.ReadCount(n, 4)) return false;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t v = 0;
        if (!in.ReadU32(v)) return false;
        read.vertexIndices.push_back(v);
    }
    // The weights run parallel to the indices.
    uint32_t m = 0;
    // Three indices with two weights fail here, before any weight is read.
    if (!in.ReadCount(m, 4) || m != n) return false;
    for (uint32_t i = 0; i < m; ++i) {
        float w = 0.0f;
        if (!in.ReadFloat(w)) return false;
        read.vertexWeights.push_back(w);
    }
    if (!in.ReadI32(read.jointIndex0) || !in.ReadI32(read.jointIndex1) ||
        !in.ReadU32(read.fatnessIndex))
        return false;
    *this = read;
    if (jointIndex0 < 0) ShowMessageBox(QStringLiteral("Joint Index 0 is less than zero."));
    if (jointIndex1 < 0) ShowMessageBox(QStringLiteral("Joint Index 1 is less than zero."));
    return true;
}

} // namespace Sartorine
