#include "undo/UnReStartSync.h"

#include <cstdio>

namespace Sartorine {

UnReStartSync::UnReStartSync(Editor2D* editor, const PatternList& list, std::vector<int> counts,
                             std::vector<std::vector<float>> vertexPositions, int lastSync)
    : UnReFunctionCloth(editor),
      patterns(list),
      vertexCounts(std::move(counts)),
      positions(std::move(vertexPositions)),
      lastSyncStackPos(lastSync)
{
}

void UnReStartSync::Dump(FILE* file)
{
    UnReFunction::Dump(file);
    std::fprintf(file, "- m_LastSyncStackPos : %d\n", lastSyncStackPos);
}

} // namespace Sartorine
