// ClothSteps: the undo steps the cloth controller's own commands record,
// handed to the document's pattern editor. The document store installs it
// when it is built (SetClothSteps); without it nothing is recorded. GUI
// thread only.
#pragma once

#include <vector>

namespace Sartorine {

class SeamLinePair;

class ClothSteps {
public:
    // The pairs' fold values changed; before: one per pair.
    virtual void RecordSeamFolds(const std::vector<SeamLinePair*>& pairs, const std::vector<float>& before) = 0;

protected:
    ~ClothSteps() = default;
};

// The store's own answer is DocumentClothStepsInstance (document/DocumentPickSteps.cpp).
ClothSteps* DocumentClothStepsInstance();
void SetClothSteps(ClothSteps* steps);
ClothSteps* ClothStepsPort();

} // namespace Sartorine
