// SeamLinePair: two seam lines sewn together (element kind 20); owns copies of
// both. Reference counted by the garment containers; owned by the document
// store's list. GUI thread only.
#pragma once

#include "core/Element.h"

#include <memory>

namespace Sartorine {

class SeamLine;

class SeamLinePair : public Element {
public:
    SeamLinePair();
    // Holds copies of both sides.
    SeamLinePair(const SeamLine& first, const SeamLine& second, int flag);
    SeamLinePair(const SeamLinePair&) = delete;
    SeamLinePair& operator=(const SeamLinePair&) = delete;
    ~SeamLinePair() override;

    std::unique_ptr<SeamLine> first;
    std::unique_ptr<SeamLine> second;
    int flag = 0;
};

} // namespace Sartorine
