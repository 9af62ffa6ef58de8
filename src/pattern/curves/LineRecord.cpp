// The text, binary and XML records of a line inside its shape's outline.
#include "pattern/curves/Line.h"

#include "core/Failure.h"
#include "core/XmlTextWriter.h"
#include "core/RecordStream.h"

#include <cstring>

namespace Sartorine {

namespace {

// Takes 64 bits so that the range is tested before the index is narrowed. An empty slot is refused
// as well, and out is written only on success.
bool LookUp(const PointList& points, uint64_t index, Point*& out)
{
    if (index >= points.size() || !points[static_cast<size_t>(index)]) return false;
    out = points[static_cast<size_t>(index)];
    return true;
}

bool ScanIndex(FILE* file, const PointList& points, Point*& out)
{
    int i = -1;
    // The sign is tested before the cast, since a negative number would turn into a huge unsigned
    // one.
    return std::fscanf(file, " %d", &i) == 1 && i >= 0 && LookUp(points, static_cast<uint64_t>(i), out);
}

bool ScanCount(FILE* file, RecordReader& in, int& count)
{
    // The count is checked against what is left of the file before anyone reserves memory for it,
    // so a damaged number fails here instead of asking for a giant block.
    count = -1;
    // Every text number takes at least two bytes with its separator.
    return std::fscanf(file, " %d", &count) == 1 && count >= 0 &&
           in.CanHold(static_cast<uint64_t>(count), 2);
}

// Moves what `from` owns to the end of `to`, which then owns it.
template <typename T> void TakeOwned(SuperVector<T*>& to, SuperVector<T*>& from)
{
    // The source list is emptied after the copy so that each object has one owner; otherwise both
    // lists would free it.
    for (T* e : from) to.push_back(e);
    from.elements.clear();
    if (!to.empty()) to.ownsElements = true;
}

} // namespace

void Line::AddReadControlPoint(Point* p)
{
    // Owned at once, so that a record cut short frees what it made.
    controlPoints.push_back(p);
    // controlPoints gives the order along the curve, while ownedControlPoints decides who frees
    // the point.
    ownedControlPoints.push_back(p);
    ownedControlPoints.ownsElements = true;
}

// Reads the older text layout, which Read uses up to version 49. A false return can leave the line
// half filled, so it is meant for a scratch line.
bool Line::ReadText(FILE* file, unsigned version, const PointList& points)
{
    char keyword[32] = {0};
    // The width 31 leaves room for the terminating zero in the buffer.
    if (std::fscanf(file, " %31s", keyword) != 1 || std::strlen(keyword) > 15) return false;
    if (!std::strcmp(keyword, "STRAIGHT") || !std::strcmp(keyword, "LINE")) {
        type = STRAIGHT;
    } else if (!std::strcmp(keyword, "QUADRATIC_CURVE") || !std::strcmp(keyword, "CURVE")) {
        type = QUADRATIC_CURVE;
    } else if (!std::strcmp(keyword, "CUBIC_CURVE")) {
        type = CUBIC_CURVE;
    } else if (!std::strcmp(keyword, "CUBIC_BEZIER")) {
        type = CUBIC_BEZIER;
    } else {
        return false;
    }
    RecordReader in(file);
    if (type == STRAIGHT) {
        if (!ScanIndex(file, points, start) || !ScanIndex(file, points, end)) return false;
    } else if (type == QUADRATIC_CURVE) {
        Vector2 p;
        // The scan also accepts words such as "nan" and "inf" as numbers, so the coordinates are
        // checked to be finite.
        if (!ScanIndex(file, points, start) || !ScanIndex(file, points, end) ||
            std::fscanf(file, " %f %f", &p.x, &p.y) != 2 || !AllFinite({p.x, p.y}))
            return false;
        AddReadControlPoint(new Point(p, false, QUADRATIC_CURVE));
    } else {
        int count = 0;
        // Here the number of control points comes before the two end indices, unlike in the
        // quadratic record, so the order of these scans matters.
        if (!ScanCount(file, in, count) || !ScanIndex(file, points, start) ||
            !ScanIndex(file, points, end))
            return false;
        for (int i = 0; i < count; ++i) {
            Vector2 p;
            if (std::fscanf(file, " %f %f", &p.x, &p.y) != 2 || !AllFinite({p.x, p.y}))
                return false;
            AddReadControlPoint(new Point(p, false, CUBIC_CURVE));
        }
        controlPoints.UpdateIndices();
    }

    int count = 0;
    if (!ScanCount(file, in, count)) return false;
    meshVertices.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        int v = -1;
        if (std::fscanf(file, " %d", &v) != 1 || v < 0) return false;
        meshVertices.push_back(static_cast<uint32_t>(v));
        // The text layout holds no vertex flags. They are filled with true so that both lists keep
        // the same length, as WriteBinary expects.
        meshVertexFlags.push_back(true);
    }
    // Records before version 35 end after the mesh vertices, and the spring values keep the
    // defaults of the line.
    if (version >= 35) {
        if (!ScanCount(file, in, count)) return false;
        springIndices.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            int s = -1;
            if (std::fscanf(file, " %d", &s) != 1 || s < 0) return false;
            springIndices.push_back(static_cast<uint32_t>(s));
        }
        // fscanf has no conversion for bool, so the flag goes through an int.
        int isElastic = 0;
        if (std::fscanf(file, " %d %f %f", &isElastic, &strength, &ratio) != 3 ||
            !AllFinite({strength, ratio}))
            return false;
        elastic = isElastic != 0;
    }
    // Raises weak lines to a floor: 500000 becomes 1000000, while 2000000 is kept.
    if (strength < 1000000.0f) strength = 1000000.0f;
    return true;
}

// Reads the fields in the order in which WriteBinary puts them out, with version tests for those
// added or dropped over time. One field read out of turn would shift all that follow. Pin groups
// are counted in pinCounter, so the caller decides whether the count is kept.
bool Line::ReadBinary(RecordReader& in, unsigned version, const PointList& points,
                      int& pinCounter, int ownerId)
{
    uint32_t storedType = 0;
    if (!in.ReadU32(storedType)) return false;
    type = static_cast<int>(storedType);
    if (version >= 64) {
        uint32_t gid = 0;
        if (!in.ReadU32(gid)) return false;
        identity.second = static_cast<int>(gid);
    }

    uint32_t startIndex = 0, endIndex = 0;
    if (type == STRAIGHT || type == QUADRATIC_CURVE) {
        if (!in.ReadU32(startIndex) || !in.ReadU32(endIndex) || !LookUp(points, startIndex, start) ||
            !LookUp(points, endIndex, end))
            return false;
        if (type == QUADRATIC_CURVE) {
            Vector2 p;
            if (!in.ReadFloat(p.x) || !in.ReadFloat(p.y)) return false;
            AddReadControlPoint(new Point(p, false, QUADRATIC_CURVE));
        }
    } else {
        // Unknown types are read like arcs; the writer never writes them.
        const int64_t pointKind = type == CUBIC_CURVE || type == CUBIC_BEZIER ? 2 : 4;
        uint32_t count = 0;
        if (!in.ReadU32(count) || !in.ReadU32(startIndex) || !in.ReadU32(endIndex) ||
            !LookUp(points, startIndex, start) || !LookUp(points, endIndex, end) ||
            !in.CanHold(count, version >= 91 ? 12 : 8))
            return false;
        controlPoints.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            Vector2 p;
            if (!in.ReadFloat(p.x) || !in.ReadFloat(p.y)) return false;
            Point* point = new Point(p, false, pointKind);
            AddReadControlPoint(point);
            if (version >= 91) {
                uint32_t sizes = 0;
                // Each size position is two floats, 8 bytes, and the count is checked before the
                // resize below.
                if (!in.ReadU32(sizes) || !in.CanHold(sizes, 8)) return false;
                point->sizePositions.resize(sizes);
                for (Vector2& s : point->sizePositions)
                    if (!in.ReadFloat(s.x) || !in.ReadFloat(s.y)) return false;
            }
        }
        controlPoints.UpdateIndices();
    }

    uint32_t count = 0;
    // A vertex is a 4-byte index, joined from version 72 by a 1-byte flag. Older records leave the
    // flags at true.
    if (!in.ReadU32(count) || !in.CanHold(count, version >= 72 ? 5 : 4)) return false;
    meshVertices.resize(count);
    meshVertexFlags.assign(count, true);
    for (uint32_t i = 0; i < count; ++i) {
        if (!in.ReadU32(meshVertices[i])) return false;
        if (version >= 72) {
            // An element of a vector of bool cannot be bound to a bool reference, so the value
            // passes through a local.
            bool flag = true;
            if (!in.ReadBool(flag)) return false;
            meshVertexFlags[i] = flag;
        }
    }
    if (!in.ReadU32(count) || !in.CanHold(count, 4)) return false;
    springIndices.resize(count);
    for (uint32_t& s : springIndices)
        if (!in.ReadU32(s)) return false;
    if (!in.ReadBool(elastic) || !in.ReadFloat(strength) || !in.ReadFloat(ratio)) return false;

    if (version >= 70) {
        if (!in.ReadU32(count) || !in.CanHold(count, version >= 209 ? 49 : 45)) return false;
        for (uint32_t i = 0; i < count; ++i) {
            Pin* pin = new Pin();
            // The pin is owned before it is read, so a failing Read does not leak it. It joins
            // pins only once it is complete.
            ownedPins.push_back(pin);
            ownedPins.ownsElements = true;
            if (!pin->Read(in, version, pinCounter)) return false;
            pin->patternId = ownerId;
            pins.push_back(pin);
        }
    }
    if (version >= 85) {
        uint32_t first = 0;
        if (!in.ReadBool(identity.flag)) return false;
        // Versions 85 to 225 hold four more bytes at this place; they are passed over to reach the
        // next field.
        if (version <= 225 && !in.Skip(4)) return false;
        if (!in.ReadU32(first)) return false;
        identity.first = static_cast<int>(first);
    }
    // From version 212 on, a stored strength below the floor is kept as it is.
    if (version <= 211 && strength < 1000000.0f) strength = 1000000.0f;
    if (version >= 214) {
        if (!in.ReadU32(count) || !in.CanHold(count, 4)) return false;
        attachedParameters.resize(count);
        for (AttachedParameter& a : attachedParameters) {
            a.line = this;
            if (!in.ReadFloat(a.parameter)) return false;
        }
    }
    if (version >= 241 && !in.ReadBool(seamTaping)) return false;
    return true;
}

// Takes over a fully read scratch line. The attached parameters are not moved here; Read does
// that, as it depends on the version.
void Line::TakeRecordFrom(Line& read)
{
    Reset();
    // The scratch line's flags are its defaults, as Reset left them here.
    Values() = read;
    identity = read.identity;
    start = read.start;
    end = read.end;
    controlPoints.elements.swap(read.controlPoints.elements);
    // Swapping the elements alone would not carry the ownership flag over, so the owned lists go
    // through TakeOwned.
    TakeOwned(ownedControlPoints, read.ownedControlPoints);
    meshVertices.swap(read.meshVertices);
    meshVertexFlags.swap(read.meshVertexFlags);
    springIndices.swap(read.springIndices);
    pins.elements.swap(read.pins.elements);
    TakeOwned(ownedPins, read.ownedPins);
}

bool Line::Read(FILE* file, unsigned version, const PointList& points, int ownerId)
{
    RecordReader in(file);
    return Read(in, version, points, ownerId);
}

// Picks the layout by version, text up to 49 and binary after that, and changes this line only
// when the whole record was read.
bool Line::Read(RecordReader& in, unsigned version, const PointList& points, int ownerId)
{
    if (!in.File()) return false;
    // Read into a scratch line so that a damaged record changes nothing.
    Line read;
    // Records of older versions lack some identity fields. Copying the present identity first lets
    // those values survive TakeRecordFrom.
    read.identity = identity;
    // Pins count on a copy, and the shared counter is updated only after success, so a damaged
    // record uses up no numbers.
    int pinCounter = PinGroupCounter;
    const bool ok = version <= 49 ? read.ReadText(in.File(), version, points)
                                  : read.ReadBinary(in, version, points, pinCounter, ownerId);
    if (!ok) return false;
    TakeRecordFrom(read);
    if (version >= 214) {
        attachedParameters.swap(read.attachedParameters);
        // The entries still point to the scratch line, which is gone when this method returns.
        for (AttachedParameter& a : attachedParameters) a.line = this;
    }
    PinGroupCounter = pinCounter;
    return true;
}

// Writes one fixed layout, the one ReadBinary expects from version 241 on. A field added here
// needs a matching version test there.
void Line::WriteBinary(RecordWriter& out) const
{
    ST_ASSERT(start && end);
    const uint32_t startIndex = start ? start->index : 0;
    const uint32_t endIndex = end ? end->index : 0;
    // A quadratic line that has lost its control point is written straight.
    const int written = type == QUADRATIC_CURVE && (controlPoints.empty() || !controlPoints[0])
                            ? STRAIGHT
                            : type;
    out.WriteU32(static_cast<uint32_t>(written));
    out.WriteU32(static_cast<uint32_t>(identity.second));
    if (written == STRAIGHT) {
        out.WriteU32(startIndex);
        out.WriteU32(endIndex);
    } else if (written == QUADRATIC_CURVE) {
        out.WriteU32(startIndex);
        out.WriteU32(endIndex);
        out.WriteFloat(controlPoints[0]->position.x);
        out.WriteFloat(controlPoints[0]->position.y);
    } else {
        uint32_t count = 0;
        // Empty entries are skipped when writing, so they must not be counted either, or the
        // reader would take the following fields for points. The pins below are handled the same
        // way.
        for (const Point* p : controlPoints)
            if (p) ++count;
        out.WriteU32(count);
        out.WriteU32(startIndex);
        out.WriteU32(endIndex);
        for (const Point* p : controlPoints) {
            if (!p) continue;
            out.WriteFloat(p->position.x);
            out.WriteFloat(p->position.y);
            // Written even when it is zero, because the reader expects a count after each control
            // point.
            out.WriteU32(static_cast<uint32_t>(p->sizePositions.size()));
            for (const Vector2& s : p->sizePositions) {
                out.WriteFloat(s.x);
                out.WriteFloat(s.y);
            }
        }
    }

    ST_ASSERT(meshVertexFlags.size() == meshVertices.size());
    out.WriteU32(static_cast<uint32_t>(meshVertices.size()));
    for (size_t i = 0; i < meshVertices.size(); ++i) {
        out.WriteU32(meshVertices[i]);
        out.WriteBool(i < meshVertexFlags.size() ? bool(meshVertexFlags[i]) : true);
    }
    out.WriteU32(static_cast<uint32_t>(springIndices.size()));
    for (uint32_t s : springIndices) out.WriteU32(s);
    out.WriteBool(elastic);
    out.WriteFloat(strength);
    out.WriteFloat(ratio);

    uint32_t pinCount = 0;
    for (const Pin* p : pins)
        if (p) ++pinCount;
    out.WriteU32(pinCount);
    for (const Pin* p : pins)
        if (p) p->Write(out);
    out.WriteBool(identity.flag);
    out.WriteU32(static_cast<uint32_t>(identity.first));
    out.WriteU32(static_cast<uint32_t>(attachedParameters.size()));
    for (const AttachedParameter& a : attachedParameters) out.WriteFloat(a.parameter);
    out.WriteBool(seamTaping);
}

bool Line::WriteBinary(FILE* file) const
{
    RecordWriter out(file);
    WriteBinary(out);
    // The single writes are not checked one by one; success is asked for once at the end.
    return out.Ok();
}

// Lists the start, the control points and the end as point numbers. The ends use their stored
// index, while control points take the next values of counter, which runs on for the caller: from
// 12, two control points get 12 and 13 and leave 14.
void Line::WriteXml(XmlTextWriter& writer, unsigned& counter) const
{
    writer.writeStartElement("Line");
    writer.writeAttribute("GID", static_cast<uint32_t>(identity.second));
    writer.writeAttribute("Type", type);
    auto index = [&](uint32_t i) {
        writer.writeEmptyElement("PointIndex");
        writer.writeAttribute("Index", i);
    };
    index(start ? start->index : 0);
    for (const Point* p : controlPoints)
        if (p) index(counter++);
    index(end ? end->index : 0);
    writer.writeEndElement();
}

} // namespace Sartorine
