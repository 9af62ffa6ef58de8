// ParametricLine: the stretch record of the garment file, written binary and
// read binary or in the text form of files up to version 49.
#include "pattern/seams/ParametricLine.h"

#include "core/Failure.h"
#include "core/RecordStream.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/LineList.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2D.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace Sartorine {

namespace {

// Every path entry a written record can hold: the inner-shape index, then
// the pattern index.
constexpr uint32_t kMaxDepth = 2;

// The fields after the path, as read, before they are taken.
struct StretchFields {
    // Keeps this default for text records below version 13, which carry no colour.
    Vector3 color = ParametricLine::DefaultColor;
    uint32_t startIndex = 0;
    uint32_t endIndex = 0;
    float startT = 0.0f;
    float endT = 0.0f;
    bool forward = false;
};

// The order must match what WriteBinary puts after the path. Reading stops at the first failure
// and leaves f partly filled, so callers use f only after true.
bool ReadFieldsBinary(RecordReader& in, StretchFields& f)
{
    return in.ReadFloat(f.color.x) && in.ReadFloat(f.color.y) && in.ReadFloat(f.color.z) &&
           in.ReadU32(f.startIndex) && in.ReadU32(f.endIndex) && in.ReadFloat(f.startT) &&
           in.ReadFloat(f.endT) && in.ReadBool(f.forward);
}

bool ScanInt(FILE* file, int& value) { return std::fscanf(file, " %d", &value) == 1; }
// A NaN or an infinity reads as damage, as in the binary form.
bool ScanFloat(FILE* file, float& value)
{
    return std::fscanf(file, " %f", &value) == 1 && std::isfinite(value);
}

bool ReadFieldsText(FILE* file, unsigned version, StretchFields& f)
{
    if (version >= 13 && !(ScanFloat(file, f.color.x) && ScanFloat(file, f.color.y) &&
                           ScanFloat(file, f.color.z)))
        return false;
    int a = 0, b = 0, direction = 0;
    // The indices are read signed so that a negative one is refused before the cast would turn it
    // into a large unsigned value.
    if (!ScanInt(file, a) || !ScanInt(file, b) || !ScanFloat(file, f.startT) ||
        !ScanFloat(file, f.endT) || !ScanInt(file, direction) || a < 0 || b < 0)
        return false;
    f.startIndex = static_cast<uint32_t>(a);
    f.endIndex = static_cast<uint32_t>(b);
    f.forward = direction != 0;
    return true;
}

// The shape named by a path: the container's child at base + the last entry,
// which must be a pattern, and for depth 2 its inner shape at the first.
Shape2D* ResolvePath(Transformer* container, unsigned base, const uint32_t* path, uint32_t depth)
{
    if (!container || depth == 0 || depth > kMaxDepth) return nullptr;
    // Added in 64 bits, so that a huge entry from a damaged file cannot wrap round to a valid
    // place. With base 3 and path {1, 2} the pattern is child 5 and the shape its inner shape 1.
    const uint64_t at = uint64_t(base) + path[depth - 1];
    if (at >= container->children.size()) return nullptr;
    // A child of another kind casts to null, which the next line returns as no shape.
    auto* pattern = dynamic_cast<Pattern*>(container->children[static_cast<size_t>(at)]);
    if (!pattern || depth == 1) return pattern;
    if (path[0] >= pattern->innerShapes.size()) return nullptr;
    return pattern->innerShapes[path[0]];
}

bool IsLocalParameter(float t) { return t >= 0.0f && t <= 1.0f; }

// Both lines on the shape's outline and both local parameters within them
// (a NaN is neither).
bool FieldsFit(const LineList& lines, const StretchFields& f)
{
    const size_t n = lines.size();
    // On an outline without lines no index is below n, so every record is refused.
    return f.startIndex < n && f.endIndex < n && lines[f.startIndex] && lines[f.endIndex] &&
           IsLocalParameter(f.startT) && IsLocalParameter(f.endT);
}

} // namespace

// The checks on owner, lines, depth and pattern all come before the first write, so a refusal
// there puts nothing into the file.
bool ParametricLine::WriteBinary(FILE* file) const
{
    if (!OwnerShape || !StartLine || !EndLine) {
        ST_ASSERT(false);
        return false;
    }
    // Counts the shape itself and each ancestor below the pattern editor: 1 for a pattern directly
    // under the editor, 2 for an inner shape of such a pattern.
    uint32_t depth = 1;
    for (const Transformer* p = OwnerShape->parent; p && p->kind != KindPatternEditor;
         p = p->parent)
        ++depth;
    // Read refuses deeper paths, so they are not written either.
    if (depth < 1 || depth > kMaxDepth) {
        stAssert(false, "ParametricLine", 1062);
        return false;
    }
    Pattern* pattern = GetPattern();
    if (!pattern) {
        ST_ASSERT(false);
        return false;
    }
    RecordWriter out(file);
    out.WriteU32(depth);
    // The inner index goes before the pattern index, because ResolvePath takes the last entry as
    // the pattern.
    if (depth == 2) {
        const int inner = pattern->innerShapes.IndexOf(OwnerShape);
        ST_ASSERT(inner >= 0);
        out.WriteU32(static_cast<uint32_t>(inner < 0 ? 0 : inner));
    }
    out.WriteU32(static_cast<uint32_t>(pattern->index));
    out.WriteFloat(Color.x);
    out.WriteFloat(Color.y);
    out.WriteFloat(Color.z);
    // The reader uses these numbers as places in the shape's line list, so the lines' index fields
    // must agree with their places when the record is written.
    out.WriteU32(StartLine->index);
    out.WriteU32(EndLine->index);
    out.WriteFloat(StartT);
    out.WriteFloat(EndT);
    out.WriteBool(Forward);
    // The single writes are not tested; the outcome is asked for once, here.
    return out.Ok();
}

// Everything is read into locals and checked against the resolved shape before a member changes. A
// false result leaves this stretch as it was, but the file position has moved on.
bool ParametricLine::Read(FILE* file, unsigned version, Transformer* container,
                          unsigned patternIndexBase)
{
    RecordReader in(file);
    uint32_t depth = 0;
    uint32_t path[kMaxDepth] = {0, 0};
    StretchFields f;
    if (version >= 50) {
        if (!in.ReadU32(depth) || depth == 0 || depth > kMaxDepth) return false;
        for (uint32_t i = 0; i < depth; ++i)
            if (!in.ReadU32(path[i])) return false;
    } else {
        // Read signed like the indices; a count above kMaxDepth would also overrun the path array.
        int n = 0;
        if (!ScanInt(file, n) || n <= 0 || n > static_cast<int>(kMaxDepth)) return false;
        depth = static_cast<uint32_t>(n);
        for (uint32_t i = 0; i < depth; ++i) {
            int p = 0;
            if (!ScanInt(file, p) || p < 0) return false;
            path[i] = static_cast<uint32_t>(p);
        }
    }
    Shape2D* shape = ResolvePath(container, patternIndexBase, path, depth);
    if (!shape) return false;
    const bool read = version >= 50 ? ReadFieldsBinary(in, f) : ReadFieldsText(file, version, f);
    if (!read || !FieldsFit(shape->Lines, f)) return false;
    // The index fields of the shapes follow their list places again.
    if (version >= 50) container->RenumberChildren();

    // Must precede the assignments, or the reset could undo them.
    ResetStretch();
    OwnerShape = shape;
    Color = f.color;
    StartLine = shape->Lines[f.startIndex];
    EndLine = shape->Lines[f.endIndex];
    StartT = f.startT;
    EndT = f.endT;
    Forward = f.forward;
    return true;
}

// Reads against the shape's own lines and renumbers its children only when the record was taken.
bool ParametricLine::ReadBinaryOnShape(FILE* file, unsigned version, Shape2D* shape)
{
    if (!shape) {
        ST_ASSERT(false);
        return false;
    }
    if (!ReadBinaryOnLines(file, version, shape, shape->Lines)) return false;
    shape->RenumberChildren();
    return true;
}

// The caller already knows the shape, so the stored path is stepped over and not resolved. The
// indices are checked against the given lines, which need not be the shape's list; the shape
// itself is only stored. Unlike Read, this does not reset the stretch first.
bool ParametricLine::ReadBinaryOnLines(FILE* file, unsigned, Shape2D* shape, const LineList& lines)
{
    RecordReader in(file);
    uint32_t depth = 0;
    // The depth is not limited to kMaxDepth here; CanHold has to accept that many four-byte
    // entries before the loop trusts the count.
    if (!in.ReadU32(depth) || depth == 0 || !in.CanHold(depth, 4)) return false;
    for (uint32_t i = 0; i < depth; ++i)
        if (!in.Skip(4)) return false;
    StretchFields f;
    if (!ReadFieldsBinary(in, f) || !FieldsFit(lines, f)) return false;
    OwnerShape = shape;
    Color = f.color;
    StartLine = lines[f.startIndex];
    EndLine = lines[f.endIndex];
    StartT = f.startT;
    EndT = f.endT;
    Forward = f.forward;
    return true;
}

// Moves the file past one record by reading it into a local that is dropped. It must follow the
// layout of WriteBinary, or the next record would be read from the wrong place. Without a shape,
// the indices and parameters cannot be checked for fit.
bool ParametricLine::SkipBinary(FILE* file)
{
    RecordReader in(file);
    uint32_t depth = 0;
    if (!in.ReadU32(depth) || depth == 0 || depth > kMaxDepth) return false;
    for (uint32_t i = 0; i < depth; ++i)
        if (!in.Skip(4)) return false;
    StretchFields f;
    return ReadFieldsBinary(in, f);
}

} // namespace Sartorine
