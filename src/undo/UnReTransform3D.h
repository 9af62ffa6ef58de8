// The undo records of the 3D window's moves and turns: of the cloth
// (patterns, their particles or pins) and of avatar-side objects. They store
// the change's parameters and apply it again through the moves the tools
// used. The cloth records also keep what was moved (the patterns, or the
// particle set), so that undo moves that and not what is selected by then.
// Target pointers are not owned. Update level 0. GUI thread only.
#pragma once

#include "core/Vector3.h"
#include "editor/UnReFunction.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace Sartorine {

class ClothController;
class Element;
class Pattern;

// What a cloth move or turn acted on, taken when its record is made.
struct MovedCloth {
    using Particle = std::pair<int, uint32_t>;

    // Patterns: the selected ones, or with particleMode the particles to
    // move (rotation: the selected ones only). Pins: their particles.
    void Capture(ClothController& cloth, Element* target, bool particleMode, bool rotation);

    std::vector<Pattern*> patterns;
    std::set<Particle> particles;
    bool byParticles = false;
};

class UnReTranslateCloth : public UnReFunctionCloth {
public:
    // After the move: a current cloth controller must exist.
    UnReTranslateCloth(Editor2D* editor, Element* target, std::vector<Element*> selectedElements,
                       const Vector3& offset, bool particleMode);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    const char* ClassName() const override { return "UnReTranslateCloth"; }

    Element* target = nullptr;
    int particleMode = 0;
    std::vector<Element*> selectedElements;
    Vector3 offset;
    MovedCloth moved;

private:
    void Apply(Editor2D* editor, const Vector3& by);
};

class UnReTranslateAvatar : public UnReFunctionAvatar {
public:
    // startPosition: the pivot at the start of the drag.
    UnReTranslateAvatar(Editor2D* editor, std::vector<Element*> targets, const Vector3& startPosition);

    // Moves the targets' mean to the stored position and keeps the mean it
    // left: each application undoes the last.
    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    const char* ClassName() const override { return "UnReTranslateAvatar"; }

    std::vector<Element*> targets;
    Vector3 storedPosition;
};

// The turn fields of both rotation records: one turn, or a turn about the
// first axis followed by one about the second.
struct TurnParameters {
    Vector3 firstAxis, secondAxis;
    Vector3 centre;
    float firstAngle = 0.0f, secondAngle = 0.0f;
    bool twoRotations = false;
};

class UnReRotateCloth : public UnReFunctionCloth {
public:
    UnReRotateCloth(Editor2D* editor, std::vector<Element*> targets, const Vector3& axis, float angle,
                    const Vector3& centre, bool particleMode);
    UnReRotateCloth(Editor2D* editor, std::vector<Element*> targets, const Vector3& firstAxis,
                    const Vector3& secondAxis, float firstAngle, float secondAngle,
                    const Vector3& centre, bool particleMode);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    const char* ClassName() const override { return "UnReRotateCloth"; }

    bool particleMode = false;
    std::vector<Element*> targets;
    TurnParameters turn;
    MovedCloth moved;

private:
    void Apply(Editor2D* editor, bool undoing);
    void Capture();
    // The first target turned; false (an internal check) when it is neither
    // a pattern nor a pin.
    bool Turn(const Vector3& axis, float angle);
};

class UnReRotateAvatar : public UnReFunctionAvatar {
public:
    UnReRotateAvatar(Editor2D* editor, std::vector<Element*> targets, const Vector3& axis, float angle,
                     const Vector3& centre);
    UnReRotateAvatar(Editor2D* editor, std::vector<Element*> targets, const Vector3& firstAxis,
                     const Vector3& secondAxis, float firstAngle, float secondAngle,
                     const Vector3& centre);

    // Skips the targets no longer in the scene (a pan always turns).
    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    const char* ClassName() const override { return "UnReRotateAvatar"; }

    std::vector<Element*> targets;
    TurnParameters turn;

private:
    void Apply(Editor2D* editor, bool undoing);
};

} // namespace Sartorine
