// SeamLinePair: two seam lines sewn together (element kind 20); owns copies of
// both. Reference counted by the garment containers; owned by the document
// store's list. SeamLinePairList: a list of pairs with the current pair and
// seam line the sewing tools work on. GUI thread only.
#pragma once

#include "core/Element.h"
#include "core/SuperVector.h"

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
    // Left out of the seam build (its seam was refused).
    bool disabled = false;
};

class SeamLinePairList : public ElementVector<SeamLinePair*> {
public:
    explicit SeamLinePairList(bool owns = false) : ElementVector<SeamLinePair*>(owns) {}

    SeamLinePair* currentPair = nullptr;
    SeamLine* currentSeamLine = nullptr;
    int value = 0;
    int pickedPart = 0;
};

} // namespace Sartorine
