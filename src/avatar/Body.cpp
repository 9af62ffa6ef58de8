// Body: joints from nodes, derived lengths, the blend of the grid bodies'
// joints and the body's binary record.
#include "avatar/Body.h"

#include "avatar/BodyLength.h"
#include "core/Failure.h"
#include "core/RecordStream.h"
#include "core/Utility.h"
#include "scene/Transformer3D.h"

#include <cmath>

namespace Sartorine {

namespace {

// Sizes given to ReadCount for a joint: 4 bytes for its name string plus 16 floats of 4 bytes, 68
// in total.
constexpr uint64_t kStringBytes = 4;
constexpr uint64_t kMatrixBytes = 64;

// On failure the list may be partly filled. Body::Read can accept that because it reads into a
// temporary body.
bool ReadFloats(RecordReader& in, std::vector<float>& out)
{
    uint32_t n = 0;
    if (!in.ReadCount(n, 4)) return false;
    out.clear();
    for (uint32_t i = 0; i < n; ++i) {
        float v = 0.0f;
        if (!in.ReadFloat(v)) return false;
        out.push_back(v);
    }
    return true;
}

void WriteFloats(RecordWriter& out, const std::vector<float>& values)
{
    out.WriteI32(static_cast<int32_t>(values.size()));
    for (float v : values) out.WriteFloat(v);
}

} // namespace

Body::Body() : name(QStringLiteral("Unnamed")) {}

// The matrices are copied, so moving a node later does not change the body. The array must hold
// count non-null nodes.
void Body::SetJointsFromNodes(int count, Transformer3D* const* nodes)
{
    joints.clear();
    for (int i = 0; i < count; ++i) joints.push_back({nodes[i]->name, nodes[i]->worldMatrix});
}

namespace {

// A body read without its values (a new one) counts them 0.
float LengthAt(const std::vector<float>& values, int index)
{
    return size_t(index) < values.size() ? values[size_t(index)] : 0.0f;
}

} // namespace

// With To Neck 1450, Neck Length 90 and Head Length 175 the height is 1715 mm.
float Body::GetTotalHeight() const
{
    return LengthAt(lengthValues, ToNeck) + LengthAt(lengthValues, HeadLength) +
           LengthAt(lengthValues, NeckLength);
}

float Body::GetWaistToNeckLength() const
{
    return LengthAt(lengthValues, ToNeck) - LengthAt(lengthValues, ToWaist);
}

float Body::GetSegmentLength(int j0, int j1) const
{
    const int count = static_cast<int>(joints.size());
    // j0 must name a joint even when a negative j1 asks for To Neck. A bad index asserts and gives
    // 0.
    const bool valid = j0 >= 0 && j0 < count && j1 < count;
    ST_ASSERT(valid);
    if (!valid) return 0.0f;
    if (j1 < 0) return lengthValues[ToNeck];
    const Matrix4& a = joints[size_t(j0)].matrix;
    const Matrix4& b = joints[size_t(j1)].matrix;
    const float dx = a[12] - b[12], dy = a[13] - b[13], dz = a[14] - b[14];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Entries are applied in list order and write straight into this body's joints. A pivot is read
// from this body, so it carries what earlier entries did to it, and a joint listed twice keeps the
// later result. The order of the entries therefore matters.
void Body::BlendJoints(float a, float b, const Body& body00, const Body& body01,
                       const Body& body10, const Body& body11,
                       const std::vector<BodyLength>& lengths)
{
    // Entry i is paired with length value i, so differing counts would match joints with the wrong
    // measure; nothing is blended then.
    const bool counted = lengths.size() == lengthValues.size();
    ST_ASSERT(counted);
    if (!counted) return;
    const Body* grid[4] = {&body00, &body01, &body10, &body11};
    // A joint must exist in the four grid bodies and in this one, since the blend reads the former
    // and writes the latter.
    const auto valid = [&](uint32_t j) {
        for (const Body* body : grid)
            if (j >= body->joints.size()) return false;
        return j < joints.size();
    };
    // Joint e of each grid body relative to its pivot p; the four pivots are
    // inverted once per entry.
    Matrix4 pivotInverse[4];
    // Pivot inverse times joint gives the joint in the pivot's frame. Multiplying the blend by
    // this body's own pivot later brings it back to world space, so the group follows the pivot.
    const auto relative = [&](int k, uint32_t e) {
        return pivotInverse[k].Multiply(grid[k]->joints[e].matrix);
    };

    for (size_t i = 0; i < lengths.size(); ++i) {
        const BodyLength& entry = lengths[i];
        const std::vector<uint32_t>& ids = entry.jointIndices;
        // Chosen by name, so renaming the entry would send it down the ordinary path. It is the
        // one entry that uses a, b and all four grid bodies; the others use body00 and body10 with
        // a factor from their own length.
        const bool shoulder = entry.name == QLatin1String("Shoulder Width");
        if (shoulder || entry.fixFirstJoint) {
            if (ids.empty()) continue;
            const uint32_t p = ids[0];
            if (!valid(p)) {
                ShowMessageBox(QStringLiteral("Invalid pivot joint index."));
                continue;
            }
            if (ids.size() < 2) continue;
            for (int k = 0; k < 4; ++k) pivotInverse[k] = InvertMatrix4(grid[k]->joints[p].matrix);
            if (shoulder) {
                for (size_t n = 1; n < ids.size(); ++n) {
                    const uint32_t e = ids[n];
                    if (!valid(e)) continue;
                    // With a = 0.25 and b = 0.5, x lies a quarter of the way from 00 to 10, y a
                    // quarter from 01 to 11, and the result halfway between x and y.
                    const Matrix4 x = relative(0, e).Interpolate(relative(2, e), a); // 00 -> 10
                    const Matrix4 y = relative(1, e).Interpolate(relative(3, e), a); // 01 -> 11
                    joints[e].matrix = joints[p].matrix.Multiply(x.Interpolate(y, b));
                }
                continue;
            }
        }
        // Grid bodies without this entry's value blend nothing.
        if (i >= body00.lengthValues.size() || i >= body10.lengthValues.size()) continue;
        const float span = body10.lengthValues[i] - body00.lengthValues[i];
        // The factor at which the grid lengths meet the wanted one: from 1000 and 1100, a wanted
        // 1050 gives 0.5 and 1200 gives 2, beyond body10. Nearly equal grid lengths give 0,
        // body00's pose, instead of a division by almost nothing.
        float t = std::fabs(span) >= 1e-6f ? (lengthValues[i] - body00.lengthValues[i]) / span : 0.0f;
        // Limits how far a small span can push the pose outside the two grid bodies: 1000 and 1010
        // with 1100 wanted gives 10, cut to 5.
        t = t < -5.0f ? -5.0f : (t > 5.0f ? 5.0f : t);
        if (!entry.fixFirstJoint) {
            for (uint32_t e : ids) {
                if (!valid(e)) {
                    ShowMessageBox(QStringLiteral("Invalid joint index."));
                    continue;
                }
                // Without a pivot the world matrices are blended directly, each joint independent
                // of the others in the group.
                joints[e].matrix = body00.joints[e].matrix.Interpolate(body10.joints[e].matrix, t);
            }
            continue;
        }
        // The pivot block above has already skipped empty lists and bad pivots and filled
        // pivotInverse. The pivot itself is not moved, so the loop starts at 1.
        const uint32_t p = ids[0];
        for (size_t n = 1; n < ids.size(); ++n) {
            const uint32_t e = ids[n];
            if (!valid(e)) continue;
            joints[e].matrix =
                joints[p].matrix.Multiply(relative(0, e).Interpolate(relative(2, e), t));
        }
    }
}

// Does not grow the table: lengthValues must already reach RightArmLength. ApplyPacxAvatarValues
// resizes first for this reason.
void Body::SetArmLength(float v) { lengthValues[LeftArmLength] = lengthValues[RightArmLength] = v; }

void Body::SetUpperArmLength(float v)
{
    lengthValues[LeftUpperArmLength] = lengthValues[RightUpperArmLength] = v;
}

// Order of the record: name, joints, lengths, fatnesses, vertex positions. Read takes them in the
// same order, so a change here needs the same change there.
bool Body::Write(FILE* file) const
{
    if (!WriteStringToFile(file, name)) return false;
    RecordWriter out(file);
    out.WriteI32(static_cast<int32_t>(joints.size()));
    for (const BodyJoint& joint : joints) {
        // Names are written past the RecordWriter, directly to the file, so its state is checked
        // first; otherwise a string could follow a failed write.
        if (!out.Ok() || !WriteStringToFile(file, joint.name)) return false;
        for (int k = 0; k < 16; ++k) out.WriteFloat(joint.matrix[k]);
    }
    WriteFloats(out, lengthValues);
    WriteFloats(out, fatnessValues);
    out.WriteI32(static_cast<int32_t>(vertexPositions.size()));
    for (const Vector3& p : vertexPositions) {
        out.WriteFloat(p.x);
        out.WriteFloat(p.y);
        out.WriteFloat(p.z);
    }
    return out.Ok();
}

bool Body::Read(FILE* file)
{
    RecordReader in(file);
    // Filled in place of this body and moved over it only at the end, so each early return leaves
    // the body unchanged.
    Body read;
    if (!ReadStringFromFile(file, read.name)) return false;
    uint32_t n = 0;
    if (!in.ReadCount(n, kStringBytes + kMatrixBytes)) return false;
    for (uint32_t i = 0; i < n; ++i) {
        BodyJoint joint;
        if (!ReadStringFromFile(file, joint.name)) return false;
        for (int k = 0; k < 16; ++k)
            if (!in.ReadFloat(joint.matrix[k])) return false;
        read.joints.push_back(joint);
    }
    if (!ReadFloats(in, read.lengthValues) || !ReadFloats(in, read.fatnessValues)) return false;
    // 12 bytes a vertex: three floats.
    if (!in.ReadCount(n, 12)) return false;
    for (uint32_t i = 0; i < n; ++i) {
        Vector3 p;
        if (!in.ReadFloat(p.x) || !in.ReadFloat(p.y) || !in.ReadFloat(p.z)) return false;
        read.vertexPositions.push_back(p);
    }
    *this = std::move(read);
    return true;
}

} // namespace Sartorine
