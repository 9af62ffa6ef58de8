// UnReStartSync: the undo record pushed when a 2D-to-3D synchronisation
// switches the live synchronisation on. Keeps the cloth controller's patterns
// as they were just before (not owned), their simulated positions (owned) and
// the editor's last synchronised index. Undo rebuilds the garment as it was
// at the previous synchronisation, replays the records in between on it and
// puts the kept positions back; redo synchronises again. Owned by the undo
// stack. GUI thread.
#pragma once

#include "pattern/pieces/Pattern.h"
#include "editor/UnReFunction.h"

#include <cstdio>
#include <vector>

namespace Sartorine {

class UnReStartSync : public UnReFunctionCloth {
public:
    const char* ClassName() const override { return "UnReStartSync"; }
    bool IsSyncStart() const override { return true; }
    UnReStartSync(Editor2D* editor, const PatternList& patterns, std::vector<int> vertexCounts,
                  std::vector<std::vector<float>> positions, int lastSyncStackPos);
    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    // The base line, then the stored index.
    void Dump(FILE* file) override;

    PatternList patterns;
    std::vector<int> vertexCounts;
    std::vector<std::vector<float>> positions;
    int lastSyncStackPos = -1;
};

} // namespace Sartorine
