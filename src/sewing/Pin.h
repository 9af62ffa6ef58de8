// Pin: fixes one vertex of a pattern's cloth mesh in 3D (element kind 35).
// Held by the pin lists of a pattern and of its outline lines, which own it or
// not by their flag. GUI thread only.
#pragma once

#include "core/Element.h"
#include "core/SuperVector.h"
#include "core/Vector2.h"
#include "core/Vector3.h"

#include <cstdint>
#include <cstdio>
#include <set>
#include <utility>

namespace Sartorine {

class Pattern;
class RecordReader;
class RecordWriter;

// Group serial handed to pins read from files that store none; raised past
// every serial read so that serials stay unique.
extern int PinGroupCounter;

class Pin : public Element {
public:
    Pin();
    Pin(float lineParameter, const Vector2& position, int vertex, int groupSerial, int patternId);
    // A pin on an outline line.
    Pin(float lineParameter, int vertex, int groupSerial, int patternId);
    Pin(const Pin& other);

    // Reads one pin record. Fails, changing neither the pin nor the counter,
    // when the file ends inside the record.
    bool Read(RecordReader& in, unsigned version, int& counter);
    void Write(RecordWriter& out) const;

    // The pin's element operations act on its particle in the current
    // garment (PinPick.cpp); an attached pin neither moves nor turns.
    void Translate(const Vector3& offset, bool particlesOnly = false) override;
    void RotateAboutCenter(const Vector3& axis, float angle, const Vector3& center,
                           bool particlesOnly = false) override;
    // The particles its moves act on: those of the garment's selected pins,
    // none for an attached pin; false (an internal check) without a garment
    // or when a pin's pattern is gone.
    bool CollectParticlesToMove(std::set<std::pair<int, uint32_t>>& out) const;
    // The pin's vertex on its pattern's 3D mesh.
    Vector3 GetPosition() override;
    // A click on the pin: in the pinning tools with runFlag pins the run or
    // the rest of the pattern; else acts on the pin's whole group (W removes
    // it, the modifiers select or deselect it).
    void SelectByPick(const Vector3& pointA, const Vector3& pointB, bool runFlag, bool isRay) override;
    void CollectSelectionSnapshots(std::vector<SelectionSnapshot>& out) override;
    // The garment's selected pins.
    void CollectSelected3D(std::vector<Element*>& out) override;
    // Every pin of the garment with this pin's group is selected.
    void SelectGroup();
    // The pattern the pattern id names, or null.
    Pattern* OwnerPattern() const;

    // Bytes of one record as written today (version 209 and later).
    static constexpr uint32_t RecordSize = 49;

    float lineParameter = 0.0f;
    Vector2 position;
    int32_t vertex = 0;
    bool attached = false;
    int32_t bodyIndex = 0;
    int32_t triangle = 0;
    Vector3 weights;
    int32_t bodyTriangleCount = 0;
    int32_t bodyVertexCount = 0;
    int32_t groupSerial = 0;
    int32_t patternId = 0;
    bool pending = false;
    Vector3 pendingPosition;
    // How many undo records name the pin (not copied, not stored): a pin
    // that no record names and no live list holds can never come back, and
    // its maker deletes it.
    uint32_t recordHolds = 0;
};

class PinList : public SuperVector<Pin*> {
public:
    using SuperVector<Pin*>::SuperVector;
};

} // namespace Sartorine
