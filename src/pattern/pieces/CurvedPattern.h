// CurvedPattern: a pattern piece whose meshes come from an imported model
// rather than from a 2D outline; it is never remeshed and its render shape has
// no back copy of the vertices. Button heads derive from it. GUI thread only.
#pragma once

#include "pattern/pieces/Pattern.h"

namespace Sartorine {

class CurvedPattern : public Pattern {
public:
    // The empty piece the pattern-list reader makes; its record brings the
    // meshes.
    CurvedPattern();
    ~CurvedPattern() override;
};

} // namespace Sartorine
