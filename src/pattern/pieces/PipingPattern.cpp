#include "pattern/pieces/PipingPattern.h"

#include "core/RecordStream.h"

namespace Sartorine {

bool PipingPattern::Write(FILE* file)
{
    if (!file) return false;
    RecordWriter out(file);
    out.WriteFloat(length);
    out.WriteFloat(circumference);
    return out.Ok() && Pattern::Write(file);
}

bool PipingPattern::Read(FILE* file, unsigned version, const char* garmentPath, int firstIndex,
                         int listFlag, std::vector<Fabric*>& fabrics, int fabricBaseIndex,
                         int keepAllFabrics)
{
    if (!file) return false;
    RecordReader in(file);
    float l = 0.0f, w = 0.0f;
    if (!in.ReadFloat(l) || !in.ReadFloat(w)) return false;
    if (!Pattern::Read(file, version, garmentPath, firstIndex, listFlag, fabrics, fabricBaseIndex,
                       keepAllFabrics))
        return false;
    length = l;
    circumference = w;
    return true;
}

} // namespace Sartorine
