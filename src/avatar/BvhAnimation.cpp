// The avatar motion built from a BVH motion: one whole-matrix record per
// joint with a key per frame.
#include "avatar/ArticulatedBodyAnimation.h"
#include "avatar/TransformerAnimation.h"
#include "models/BvhMotion.h"
#include "scene/Transformer3D.h"

#include <cmath>

namespace Sartorine {

namespace {

// Rotation by degrees about the unit X, Y or Z axis, column-major.
void AxisRotation(double m[16], int axis, double degrees)
{
    const double a = degrees * 3.1415927410125732 / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
    // The two axes that turn, in cyclic order. Axis 0 gives u = 1 and v = 2, so 90 degrees about X
    // carries Y onto Z.
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    m[4 * u + u] = c;
    m[4 * u + v] = s;
    m[4 * v + u] = -s;
    m[4 * v + v] = c;
}

void MultiplyInto(double a[16], const double b[16])
{
    // The product a * b needs its own buffer, because a is still read until the last cell is done.
    double r[16];
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += a[4 * k + row] * b[4 * col + k];
            r[4 * col + row] = sum;
        }
    for (int i = 0; i < 16; ++i) a[i] = r[i];
}

} // namespace

TransformerAnimation::TransformerAnimation(const BvhMotion& motion, const BvhJoint& joint,
                                           float scale, int axisX, int axisY, int axisZ,
                                           bool flipX, bool flipY, bool flipZ,
                                           const NodeNameMap& nodes)
    : kind(4)
{
    // A joint without a Transformer3D of its name still gets its keys; only the target lookup
    // fails.
    const auto found = nodes.find(QString::fromLocal8Bit(joint.name));
    if (found != nodes.end()) targetNode = dynamic_cast<Transformer3D*>(found->second);
    const int axes[3] = {axisX, axisY, axisZ};
    const bool flips[3] = {flipX, flipY, flipZ};
    const bool matrixForm = joint.channels.size() == 16;
    // A root whose channels hold its place stands there, not that far from
    // its offset.
    const bool placed = !joint.parent && motion.RootPositionsAreAbsolute();
    bool channelled[3] = {false, false, false};
    for (const BvhChannel* c : joint.channels)
        if (c->kind >= BvhChannel::XPosition && c->kind <= BvhChannel::ZPosition)
            channelled[c->kind - BvhChannel::XPosition] = true;
    keys.reserve(static_cast<size_t>(motion.frameCount));
    for (int n = 0; n < motion.frameCount; ++n) {
        float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        float p[3] = {0, 0, 0};
        if (matrixForm) {
            // Row by row: three elements of the rotation block and the
            // translation's component, then the bottom row.
            static const int kTarget[16] = {0, 4, 8, -1, 1, 5, 9, -2, 2, 6, 10, -3, 3, 7, 11, 15};
            // Element k = 1 is row 0, column 1 and lands in m[4]; k = 3 maps to -1 and so fills
            // p[0].
            for (const BvhChannel* c : joint.channels) {
                const int k = c->kind - BvhChannel::FirstMatrixElement;
                if (k < 0 || k > 15) continue;
                const float v = static_cast<float>(motion.Value(n, c->index));
                if (kTarget[k] >= 0)
                    m[kTarget[k]] = v;
                else
                    p[-kTarget[k] - 1] = v;
            }
        } else {
            double r[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            double step[16];
            for (const BvhChannel* c : joint.channels)
                if (c->kind >= BvhChannel::XRotation && c->kind <= BvhChannel::ZRotation) {
                    // The channel kind doubles as the axis number, so this relies on the order of
                    // the rotation kinds.
                    AxisRotation(step, c->kind, static_cast<float>(motion.Value(n, c->index)));
                    // Multiplying on the right keeps the channel order: channels Z, X, Y give Z *
                    // X * Y, so the last one acts on a point first.
                    MultiplyInto(r, step);
                }
            for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(r[i]);
            // Decided per axis. With offset (0, 90, 5) and a lone Y position channel of 95, a
            // placed root ends at (0, 95, 5); otherwise the channel adds to the offset and Y
            // becomes 185.
            for (int k = 0; k < 3; ++k)
                p[k] = placed && channelled[k] ? 0.0f : static_cast<float>(joint.offset[k]);
            for (const BvhChannel* c : joint.channels)
                if (c->kind >= BvhChannel::XPosition && c->kind <= BvhChannel::ZPosition)
                    p[c->kind - BvhChannel::XPosition] += static_cast<float>(motion.Value(n, c->index));
        }
        // Scale touches the translation only; the rotation block keeps its lengths.
        for (float& v : p) v *= scale;
        Matrix4 key;
        for (int col = 0; col < 3; ++col) {
            const float sign = flips[col] ? -1.0f : 1.0f;
            // Whole columns are picked and the rows keep their order. With axes {0, 2, 1} and
            // flipZ, column 2 of the key is minus column 1 of m, and the translation's z is -p[1].
            for (int row = 0; row < 3; ++row) key.m[4 * col + row] = sign * m[4 * axes[col] + row];
            key.m[4 * col + 3] = 0.0f;
            key.m[12 + col] = sign * p[axes[col]];
        }
        // Of a sixteen-channel joint's bottom row only this corner survives, as the loop above
        // writes 0 to the other three; the rotation branch leaves it at 1.
        key.m[15] = m[15];
        keys.emplace_back(static_cast<float>(n * motion.frameTime), key);
    }
}

ArticulatedBodyAnimation::ArticulatedBodyAnimation(const QString& animationName,
                                                   const BvhMotion& motion, float scale, int axisX,
                                                   int axisY, int axisZ, bool flipX, bool flipY,
                                                   bool flipZ, const NodeNameMap& nodes)
{
    name = animationName;
    records.reserve(motion.joints.size());
    // Joints without a node get a record too, so records[i] belongs to motion.joints[i].
    for (const BvhJoint* joint : motion.joints)
        records.push_back(new TransformerAnimation(motion, *joint, scale, axisX, axisY, axisZ,
                                                   flipX, flipY, flipZ, nodes));
    startTime = 0.0f;
    // One frame time past the last key: 30 frames of 0.04 put the last key at 1.16 and the end at
    // 1.2.
    endTime = static_cast<float>(motion.frameCount * motion.frameTime);
}

} // namespace Sartorine
