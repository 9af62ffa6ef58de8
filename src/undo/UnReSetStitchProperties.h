// Undo records of the multi-stitch and seam-allowance pages: whole property
// values exchanged on their targets (not owned, outliving the record), level
// 5 so the next sync maps the seam stitches again, and the panel refreshed
// after each step. Owned by the undo stack. GUI thread only.
#pragma once

#include "editor/UnReFunction.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/SeamAllowanceProperty.h"

#include <vector>

namespace Sartorine {

// P is copied by its copy constructor and written by AssignWholeProperty.
template <class P> class UnReSetWholeProperty : public UnReFunctionCloth {
public:
    // The targets are changed already; `before` holds one value per target.
    UnReSetWholeProperty(Editor2D* owner, std::vector<P*> targets_, std::vector<P> before,
                         bool refreshSeams_)
        : UnReFunctionCloth(owner), targets(std::move(targets_)), nextValues(std::move(before)),
          refreshSeams(refreshSeams_)
    {
        refreshProperties = true;
        otherValues.reserve(targets.size());
        for (P* target : targets) otherValues.push_back(target ? P(*target) : P());
    }

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return updateLevel; }
    int StampUpdateLevel() override { return updateLevel; }

    std::vector<P*> targets;
    std::vector<P> nextValues;
    std::vector<P> otherValues;
    bool refreshSeams = false;
    int updateLevel = 5;

};

// How each page's property takes a whole value.
inline void AssignWholeProperty(MultiStitchProperty& target, const MultiStitchProperty& value)
{
    target = value;
}
inline void AssignWholeProperty(SeamAllowanceProperty& target, const SeamAllowanceProperty& value)
{
    target.CopyFrom(value);
}

class UnReSetMultiStitchProperty : public UnReSetWholeProperty<MultiStitchProperty> {
public:
    UnReSetMultiStitchProperty(Editor2D* owner, std::vector<MultiStitchProperty*> targets_,
                               std::vector<MultiStitchProperty> before, bool refreshSeams_)
        : UnReSetWholeProperty(owner, std::move(targets_), std::move(before), refreshSeams_)
    {
    }
    const char* ClassName() const override { return "UnReSetMultiStitchProperty"; }
};

// The seam pairs are always refreshed.
class UnReSetSeamAllowanceProperty : public UnReSetWholeProperty<SeamAllowanceProperty> {
public:
    UnReSetSeamAllowanceProperty(Editor2D* owner, std::vector<SeamAllowanceProperty*> targets_,
                                 std::vector<SeamAllowanceProperty> before)
        : UnReSetWholeProperty(owner, std::move(targets_), std::move(before), true)
    {
    }
    const char* ClassName() const override { return "UnReSetSeamAllowanceProperty"; }
};

} // namespace Sartorine
