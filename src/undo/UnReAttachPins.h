// The undo records of holding pins on the avatar and letting them go. The
// attach record keeps each pin's particle position from before the attach:
// undo lets the pin go and puts the particle back there; redo attaches it
// again to whatever body triangle is nearest then. The detach record's undo
// attaches by a fresh search, its redo lets go again. Entries are parallel
// lists (a pattern once per pin); the pins are held (PinHolds), patterns
// only named. Level 0. GUI thread only.
#pragma once

#include "core/Vector3.h"
#include "editor/UnReFunction.h"
#include "undo/UnReChangePinList.h"

#include <vector>

namespace Sartorine {

class Pattern;

class UnReAttachPins : public UnReFunctionCloth {
public:
    UnReAttachPins(Editor2D* owner, const std::vector<Pattern*>& patterns, const PinList& pins,
                   const std::vector<Vector3>& positions);

    const char* ClassName() const override { return "UnReAttachPins"; }
    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    void Dump(FILE* file) override;

    std::vector<Pattern*> patterns;
    PinList pins;
    std::vector<Vector3> positions;

private:
    PinHolds holds_;
};

class UnReDetachPins : public UnReFunctionCloth {
public:
    UnReDetachPins(Editor2D* owner, const std::vector<Pattern*>& patterns, const PinList& pins);

    const char* ClassName() const override { return "UnReDetachPins"; }
    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;

    std::vector<Pattern*> patterns;
    PinList pins;

private:
    PinHolds holds_;
};

} // namespace Sartorine
