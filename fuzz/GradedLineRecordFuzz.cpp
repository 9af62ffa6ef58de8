// Graded line records as the pattern readers hand them over, decoded from
// the input: the lines are appended to a shape, then rebuilt for one size
// from a second set of records. A refused set changes nothing.
#include "FuzzSupport.h"

#include "pattern/curves/GradedLineRecord.h"
#include "pattern/curves/GradedPointRecord.h"
#include "pattern/shapes/Shape2D.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"

#include <deque>

using namespace Sartorine;
using namespace VstFuzz;

namespace {

// The decoded records and the points they name.
struct Records {
    std::deque<GradedPointRecord> points;
    std::vector<GradedLineRecord> lines;

    // Per record: type, identity, point count; per point: size count, then
    // positions as small signed bytes.
    void Decode(Input& in)
    {
        const unsigned records = in.TakeU8() % 9;
        for (unsigned r = 0; r < records; ++r) {
            GradedLineRecord line;
            line.type = in.TakeU8() % 5;
            line.identity.second = in.TakeU8() % 6;
            const unsigned count = in.TakeU8() % 7;
            for (unsigned i = 0; i < count; ++i) {
                GradedPointRecord p;
                const unsigned sizes = in.TakeU8() % 4;
                for (unsigned s = 0; s < sizes; ++s)
                    p.sizePositions.push_back(Vector2(int8_t(in.TakeU8()), int8_t(in.TakeU8())));
                p.basePosition = Vector2(int8_t(in.TakeU8()), int8_t(in.TakeU8()));
                points.push_back(p);
                line.points.push_back(&points.back());
            }
            lines.push_back(line);
        }
    }
    std::vector<GradedPointRecord> PointValues() const { return {points.begin(), points.end()}; }
};

std::string State(const Shape2D& shape)
{
    std::string s = Written([&](FILE* f) { return shape.Points.WriteBinary(f); });
    s += Written([&](FILE* f) { return shape.Lines.WriteBinary(f); });
    for (const Line* line : shape.Lines) s += std::to_string(reinterpret_cast<uintptr_t>(line)) + ",";
    return s;
}

std::string Encoded(const std::vector<std::vector<int>>& lines)
{
    std::string bytes(1, char(lines.size()));
    for (const std::vector<int>& l : lines) {
        bytes += char(l[0]);
        bytes += char(l[1]);
        bytes += char(l[2]);
        for (int i = 0; i < l[2]; ++i) bytes += std::string("\x02\x01\x02\x03\x04\x05\x06", 7);
    }
    return bytes;
}

} // namespace

void VstFuzz::WriteSeeds()
{
    // flags, then (type, identity, points) per line, for both record sets.
    const std::string three = Encoded({{Line::STRAIGHT, 1, 2}, {Line::CUBIC_CURVE, 2, 3}, {Line::STRAIGHT, 3, 2}});
    Seed("open-three-lines", std::string("\x00\x01", 2) + three + three);
    Seed("closed-bezier", std::string("\x03\x00", 2) + Encoded({{Line::CUBIC_BEZIER, 5, 4}}) +
                              Encoded({{Line::CUBIC_BEZIER, 5, 4}, {Line::STRAIGHT, 6, 2}}));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in{data, size};
    const uint8_t flags = in.TakeU8();
    const bool closed = flags & 1;
    const bool rebuildClosed = flags & 2;
    const unsigned graded = in.TakeU8() % 4;
    Records first;
    first.Decode(in);
    Records second;
    second.Decode(in);

    Shape2D shape;
    shape.Points.AppendFromPointRecords(first.PointValues());
    shape.OwnWorkingOutline(); // the shape owns what its working lists hold
    std::string before = State(shape);
    if (!shape.Lines.AppendFromLineRecords(first.lines, shape.Points, closed, shape.identity)) {
        Require(State(shape) == before, "refused line records changed the shape");
        return 0;
    }
    shape.OwnWorkingOutline();
    // The caller's side of a rebuild: the outline points go aside, and the
    // caller holds the lines until it knows which the rebuild kept.
    PointList oldPoints(true);
    oldPoints.elements = shape.Points.elements;
    shape.Points.elements.clear();
    shape.OwnedPoints.elements.clear();
    const std::vector<Line*> lines = shape.Lines.elements;
    shape.OwnedLines.elements.clear();
    before = State(shape);
    bool made = false;
    ShapeGeometrySnapshot snapshot;
    if (!shape.Lines.RebuildFromLineRecords(second.lines, shape, rebuildClosed, made, snapshot, graded)) {
        Require(State(shape) == before && snapshot.controlPointBackups.empty() && !made,
                "a refused rebuild changed the shape");
        shape.OwnedLines.elements = lines;
        return 0;
    }
    // Lines no record matched stay with the caller; the kept ones go back to
    // the shape, and what the rebuild added belongs to the snapshot.
    std::set<Line*> kept(shape.Lines.begin(), shape.Lines.end());
    for (Line* line : lines) {
        if (kept.count(line))
            shape.OwnedLines.push_back(line);
        else
            delete line;
    }
    return 0;
}
