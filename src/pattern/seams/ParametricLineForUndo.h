// ParametricLineForUndo: the two ends of one parametric line (the outline
// lines it starts and ends on and the local parameters there), kept by value
// in the undo records that move stretches. Owns nothing. GUI thread only.
#pragma once

namespace Sartorine {

class Line;
class ParametricLine;

class ParametricLineForUndo {
public:
    ParametricLineForUndo() = default;
    // The line's ends as they are now.
    explicit ParametricLineForUndo(ParametricLine* line);
    virtual ~ParametricLineForUndo() = default;

    // Writes the kept ends into the line and keeps the ends it had: the same
    // call serves undo and redo.
    void Exchange();

    ParametricLine* line = nullptr;
    Line* startLine = nullptr;
    Line* endLine = nullptr;
    float startParameter = 0.0f;
    float endParameter = 0.0f;
};

} // namespace Sartorine
