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

namespace Sartorine {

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
};

class PinList : public SuperVector<Pin*> {
public:
    using SuperVector<Pin*>::SuperVector;
};

} // namespace Sartorine
