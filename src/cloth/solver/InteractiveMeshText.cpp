// InteractiveMesh: the "InteractiveMesh" text block of old garment files
// (read only; nothing writes it).
#include "cloth/solver/InteractiveMesh.h"

#include "core/CNumericLocale.h"
#include "core/RecordStream.h"
#include "cloth/solver/HashTable.h"

#include <clocale>
#include <cmath>
#include <cstring>
#include <locale.h>

namespace Sartorine {

namespace {

bool ReadLiteral(FILE* f, const char* text)
{
    for (const char* c = text; *c; ++c)
        if (std::fgetc(f) != static_cast<unsigned char>(*c)) return false;
    return true;
}

bool ReadValues(FILE* f, std::vector<float>& values)
{
    for (float& v : values)
        if (std::fscanf(f, "%f ", &v) != 1 || !std::isfinite(v)) return false;
    // The line end after the list; "%f " has usually taken it already.
    std::fscanf(f, "\n");
    return true;
}

} // namespace

bool InteractiveMesh::ReadText(FILE* file, uint32_t version)
{
    if (!file) return false;
    CNumericLocale numbers;
    Mesh read;
    if (!read.Read(file, static_cast<int>(version))) return false;

    const bool hasBlock = version >= 23 && version <= 25;
    std::vector<float> vertexThickness, edgeThickness, triangleThickness;
    if (hasBlock) {
        HashTable edges;
        edges.BuildEdgeTable(read.triangleCount, read.indices.data());
        const uint64_t values =
            uint64_t(read.vertexCount) + edges.Count() + uint64_t(read.triangleCount);
        // Every value takes a digit and a separator.
        if (!ReadLiteral(file, "InteractiveMesh\n") || 2 * values > StreamBytesLeft(file)) return false;
        vertexThickness.resize(read.vertexCount);
        edgeThickness.resize(edges.Count());
        triangleThickness.resize(read.triangleCount);
        if (!ReadValues(file, vertexThickness) || !ReadValues(file, edgeThickness) ||
            !ReadValues(file, triangleThickness) || !ReadLiteral(file, "/InteractiveMesh"))
            return false;
        // The closing line end may be missing at the end of the file.
        const int last = std::fgetc(file);
        if (last != '\n' && last != EOF) std::ungetc(last, file);
    }

    ReleaseCollisionData(false);
    Setup(read.vertexCount, read.positions.data(), read.triangleCount, read.indices.data());
    if (hasBlock) {
        for (uint32_t i = 0; i < vertexCount; ++i)
            vertexRecords[i].halfThickness = vertexThickness[i];
        for (uint32_t i = 0; i < edgeCount; ++i) edgeRecords[i].halfThickness = edgeThickness[i];
        for (uint32_t i = 0; i < triangleCount; ++i)
            triangleRecords[i].halfThickness = triangleThickness[i];
        // The searches' copies of the thicknesses come from the records again.
        ForgetFlatCopies();
    }
    return true;
}

} // namespace Sartorine
