// SeamLine: the seam-line record of the garment file (inside the seam-line
// pair record): the stretch, the mesh vertex indices (text form in files
// 32..49, binary from 50) and, from version 228, the thick-line part.
#include "pattern/seams/SeamLine.h"

#include "core/RecordStream.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2D.h"

#include <algorithm>
#include <cstdio>

namespace Sartorine {

namespace {

// Bytes the text form spends at least on one index ("%d ").
constexpr uint64_t kSmallestTextIndex = 2;

bool ReadIndicesText(FILE* file, RecordReader& in, std::vector<uint32_t>& out)
{
    int count = 0;
    if (std::fscanf(file, " MeshPointCount: %d", &count) != 1 || count < 0 ||
        !in.CanHold(static_cast<uint64_t>(count), kSmallestTextIndex))
        return false;
    out.reserve(std::min<size_t>(static_cast<size_t>(count), 4096));
    for (int i = 0; i < count; ++i) {
        int v = 0;
        if (std::fscanf(file, " %d", &v) != 1 || v < 0) return false;
        out.push_back(static_cast<uint32_t>(v));
    }
    return true;
}

bool ReadIndicesBinary(RecordReader& in, std::vector<uint32_t>& out)
{
    uint32_t count = 0;
    if (!in.ReadU32(count) || !in.CanHold(count, 4)) return false;
    // A stream of unknown size cannot vouch for the count: grow as read.
    out.reserve(std::min<uint32_t>(count, 4096));
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t v = 0;
        if (!in.ReadU32(v)) return false;
        out.push_back(v);
    }
    return true;
}

} // namespace

bool SeamLine::Write(FILE* file) const
{
    if (!ParametricLine::WriteBinary(file)) return false;
    RecordWriter out(file);
    out.WriteU32(static_cast<uint32_t>(MeshVertexIndices.size()));
    for (uint32_t v : MeshVertexIndices) out.WriteU32(v);
    return out.Ok() && ThickParametricLine::WriteBinary(file, false);
}

bool SeamLine::Read(FILE* file, unsigned version, Transformer* container,
                    unsigned patternIndexBase)
{
    Reset();
    if (!ParametricLine::Read(file, version, container, patternIndexBase)) return false;
    if (version < 32) return true;
    RecordReader in(file);
    std::vector<uint32_t> indices;
    if (version >= 50) {
        if (!ReadIndicesBinary(in, indices)) return false;
    } else if (!ReadIndicesText(file, in, indices)) {
        return false;
    }
    // The cloth and the merged graph index the pattern's vertex arrays with
    // these: each must name one of the owning pattern's mesh vertices.
    Pattern* pattern = GetPattern();
    const uint32_t vertexCount = pattern ? pattern->GetVertexCount() : 0;
    for (uint32_t v : indices)
        if (v >= vertexCount) return false;
    if (version > 227 && !ThickParametricLine::ReadBinary(file, version, OwnerShape, false))
        return false;
    MeshVertexIndices.insert(MeshVertexIndices.end(), indices.begin(), indices.end());
    return true;
}

} // namespace Sartorine
