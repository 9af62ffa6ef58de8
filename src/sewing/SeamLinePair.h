// SeamLinePair: two seam lines sewn together (element kind 20). Reference
// counted by the garment containers; owned by the document store's list.
// SeamLinePairList: a list of pairs with the current pair and seam line the
// sewing tools work on. GUI thread only.
#pragma once

#include "core/Element.h"
#include "core/SuperVector.h"

namespace Sartorine {

class SeamLine;

class SeamLinePair : public Element {
public:
    SeamLinePair();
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
