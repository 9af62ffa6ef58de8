/*
 * Builds, copies and serializes pins, and keeps the group serials of loaded pins apart. Read and
 * Write must agree on field order and width, since the record carries no field tags. Read also
 * moves the caller's serial counter, so the pins of one load need to share one counter.
 */
#include "sewing/Pin.h"

#include "core/RecordStream.h"

#include <cstdint>

namespace Sartorine {

int PinGroupCounter = 0;

Pin::Pin() { kind = KindPin; }

Pin::Pin(float lineParameter_, const Vector2& position_, int vertex_, int groupSerial_,
         int patternId_)
    : lineParameter(lineParameter_), position(position_), vertex(vertex_),
      groupSerial(groupSerial_), patternId(patternId_)
{
    kind = KindPin;
}

Pin::Pin(float lineParameter_, int vertex_, int groupSerial_, int patternId_)
    : Pin(lineParameter_, Vector2(), vertex_, groupSerial_, patternId_)
{
}

// recordHolds is left out and starts at 0, because undo records name the original and not the
// copy.
Pin::Pin(const Pin& other)
    : Element(other), lineParameter(other.lineParameter), position(other.position),
      vertex(other.vertex), attached(other.attached), bodyIndex(other.bodyIndex),
      triangle(other.triangle), weights(other.weights),
      bodyTriangleCount(other.bodyTriangleCount), bodyVertexCount(other.bodyVertexCount),
      groupSerial(other.groupSerial), patternId(other.patternId), pending(other.pending),
      pendingPosition(other.pendingPosition)
{
}

bool Pin::Read(RecordReader& in, unsigned version, int& counter)
{
    // Fields go to locals first so that a record cut short changes nothing.
    float param = 0, px = 0, py = 0, wx = 0, wy = 0, wz = 0;
    int32_t vtx = 0, body = 0, tri = 0, triCount = 0, vtxCount = 0, serial = 0;
    bool att = false;
    // The && chain stops at the first failed read, and its order is the order Write uses.
    bool ok = in.ReadFloat(param) && in.ReadFloat(px) && in.ReadFloat(py) && in.ReadI32(vtx) &&
              in.ReadBool(att) && in.ReadI32(body) && in.ReadI32(tri) && in.ReadFloat(wx) &&
              in.ReadFloat(wy) && in.ReadFloat(wz) && in.ReadI32(triCount) &&
              in.ReadI32(vtxCount);
    if (ok && version > 208) ok = in.ReadI32(serial);
    if (!ok) return false;

    // With the counter at 7, an old record gets serial 7 and leaves 8. A newer record storing 12
    // then raises the counter to 13, while one storing 5 leaves it alone.
    if (version <= 208) {
        // A file may have driven the counter to the top: it stays there.
        serial = counter;
        if (counter < INT32_MAX) ++counter;
    } else if (serial >= counter) {
        counter = serial < INT32_MAX ? serial + 1 : serial;
    }
    lineParameter = param;
    position = Vector2(px, py);
    vertex = vtx;
    attached = att;
    bodyIndex = body;
    triangle = tri;
    weights = Vector3(wx, wy, wz);
    bodyTriangleCount = triCount;
    bodyVertexCount = vtxCount;
    groupSerial = serial;
    return true;
}

// Twelve four-byte values and one bool make the 49 bytes of RecordSize. patternId and the pending
// state are not written, so a pin that was read still needs its pattern id from elsewhere.
void Pin::Write(RecordWriter& out) const
{
    out.WriteFloat(lineParameter);
    out.WriteFloat(position.x);
    out.WriteFloat(position.y);
    out.WriteI32(vertex);
    out.WriteBool(attached);
    out.WriteI32(bodyIndex);
    out.WriteI32(triangle);
    out.WriteFloat(weights.x);
    out.WriteFloat(weights.y);
    out.WriteFloat(weights.z);
    out.WriteI32(bodyTriangleCount);
    out.WriteI32(bodyVertexCount);
    out.WriteI32(groupSerial);
}

} // namespace Sartorine
