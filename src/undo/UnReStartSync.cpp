#include "undo/UnReStartSync.h"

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

} // namespace Sartorine
