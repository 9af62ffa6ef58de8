/*
 * Turns the keys of one animated transform into a matrix for a given time and requests it as a
 * pose on the target node. For sampler data, AppendIdentityKeys makes the keys, SetKeyData fills
 * them and Evaluate blends them, in that order. Kind, component, row and column must be set before
 * the output values arrive, since they decide which values are lengths, and they later decide how
 * Evaluate builds the matrix.
 */
#include "avatar/TransformerAnimation.h"

#include "avatar/Animation.h"
#include "core/Failure.h"
#include "models/DomSourceReader.h"
#include "scene/Transformer3D.h"
#include "scene/Camera.h"

#include <cfloat>
#include <cmath>

namespace Sartorine {

namespace {

// Weight 0 gives u and weight 1 gives w: Blend(10, 20, 0.25) is 12.5.
float Blend(float u, float w, float f) { return f * w + (1.0f - f) * u; }

} // namespace

TransformerAnimation::TransformerAnimation(const std::vector<KeyPose>& keyList)
    : keys(keyList), kind(4)
{
}

void TransformerAnimation::Evaluate(float t)
{
    if (!targetNode || keys.size() < 2) return;

    int situation = InsideKeys;
    // Measured before t is clamped: with the last key at 4, t = 5 gives distance 1 and the pose at
    // 4. Inside the keys it stays FLT_MAX.
    float distance = FLT_MAX;
    if (t < keys.front().time) {
        situation = BeforeFirstKey;
        distance = std::fabs(t - keys.front().time);
        t = keys.front().time;
    } else if (t > keys.back().time) {
        situation = AfterLastKey;
        distance = t - keys.back().time;
        t = keys.back().time;
    }

    const size_t i = FindTimeSpan(keys.size(), t, [this](size_t k) { return keys[k].time; });
    // The last key has no successor to blend with.
    if (i == keys.size() - 1) return;

    const Matrix4& u = keys[i].matrix;
    const Matrix4& w = keys[i + 1].matrix;
    const float f = (t - keys[i].time) / (keys[i + 1].time - keys[i].time);
    Matrix4 m;
    switch (kind) {
    case 0: {
        if (component != 4) {
            stAssert(false, "ArticulatedBodyAnimation.cpp", 412);
            return;
        }
        const float angle = Blend(u[12], w[12], f) * 3.1415927f / 180.0f;
        AxisAngleToMatrix4(m, angle, baseVector);
        break;
    }
    case 1:
    case 2: {
        // Starting from the base keeps the axes that a single component does not drive: base (1,
        // 1, 1), component 1 and a blended 2 give (1, 2, 1).
        Vector3 v = baseVector;
        if (component >= 0 && component <= 2)
            v[component] = Blend(u[12], w[12], f);
        else if (component == 3)
            v = Vector3(Blend(u[12], w[12], f), Blend(u[13], w[13], f), Blend(u[14], w[14], f));
        if (kind == 1) {
            m[12] = v.x;
            m[13] = v.y;
            m[14] = v.z;
        } else {
            m[0] = v.x;
            m[5] = v.y;
            m[10] = v.z;
        }
        break;
    }
    case 3:
        if (component == 5) {
            m = baseMatrix;
            // Elements are stored column by column, so row 1, column 3 is element 13; the others
            // stay those of baseMatrix.
            m[row + 4 * column] = Blend(u[12], w[12], f);
            break;
        }
        m = u.Interpolate(w, f);
        break;
    case 4: m = u.Interpolate(w, f); break;
    default: stAssert(false, "ArticulatedBodyAnimation.cpp", 415); return;
    }

    // A node that already holds a better-placed sample in this frame keeps
    // it for all of its transforms.
    if (situation < targetNode->poseSource) return;
    // A sample of equal rank also gets here and hands over its distance.
    targetNode->RequestPose(static_cast<unsigned>(transformIndex), m, kind == 4, situation,
                            distance);
}

// SetKeyData only writes into existing keys, so their number must be settled here first. The
// identity leaves elements 13 and 14 zero for outputs that fill element 12 alone.
void TransformerAnimation::AppendIdentityKeys(unsigned n)
{
    keys.reserve(keys.size() + n);
    for (unsigned k = 0; k < n; ++k) keys.emplace_back(0.0f, Matrix4::Identity());
}

bool TransformerAnimation::SetKeyData(const QString& semantic, const DomSourceReader& reader,
                                      float lengthScale)
{
    if (reader.count != keys.size()) return false;
    const size_t n = keys.size();
    if (semantic == QLatin1String("INPUT")) {
        if (reader.kind != DomSourceReader::Floats) return false;
        for (size_t i = 0; i < n; ++i) keys[i].time = reader.floats[i];
        return true;
    }
    if (semantic == QLatin1String("OUTPUT")) {
        const int kindRead = reader.kind;
        if (kindRead != DomSourceReader::Floats && kindRead != DomSourceReader::FloatTriples &&
            kindRead != DomSourceReader::Matrices)
            return false;
        for (size_t i = 0; i < n; ++i) {
            Matrix4& m = keys[i].matrix;
            if (kindRead == DomSourceReader::Floats) {
                m[12] = reader.floats[i];
            } else if (kindRead == DomSourceReader::FloatTriples) {
                m[12] = reader.floats[3 * i];
                m[13] = reader.floats[3 * i + 1];
                m[14] = reader.floats[3 * i + 2];
            } else {
                m = reader.matrices[i];
            }
        }
        // Lengths: a translation, a whole matrix, or one translation element
        // of a matrix (column 3, rows 0 to 2).
        const bool lengths =
            kind == 1 || (kind == 3 && (kindRead == DomSourceReader::Matrices ||
                                        (kindRead == DomSourceReader::Floats && component == 5 &&
                                         column == 3 && row != 3)));
        // Scaled once, as the values are stored, so Evaluate needs no unit: 250 with a scale of
        // 0.01 is kept as 2.5.
        if (lengths)
            for (size_t i = 0; i < n; ++i)
                for (int e = 12; e < 15; ++e) keys[i].matrix[e] *= lengthScale;
        return true;
    }
    if (semantic == QLatin1String("INTERPOLATION")) {
        if (reader.kind != DomSourceReader::Names) return false;
        static const char* const names[] = {"STEP", "LINEAR", "BEZIER", "HERMITE", "CARDINAL", "BSPLINE"};
        // The position in the table is the number stored; an unknown name leaves the earlier
        // value.
        if (!reader.names.isEmpty())
            for (int i = 0; i < 6; ++i)
                if (reader.names.front() == QLatin1String(names[i])) interpolation = i;
        return true;
    }
    return true;
}

// Keys at 0 and 2 with a hold from 1 to 1.5 end up at 0, 1, 1.5 and 2.5. A start before the first
// key, or at or after the last, changes nothing.
void TransformerAnimation::InsertHold(float holdStart, float holdEnd)
{
    if (keys.size() < 2) return;
    const float shift = holdEnd - holdStart;
    if (keys.front().time == holdStart) {
        // Copied out because the insertions below move the keys.
        const Matrix4 first = keys.front().matrix;
        keys.insert(keys.begin(), KeyPose(holdStart, first));
        keys.insert(keys.begin() + 1, KeyPose(holdEnd, first));
        for (size_t k = 2; k < keys.size(); ++k) keys[k].time += shift;
        return;
    }
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        if (!(keys[i].time <= holdStart && holdStart < keys[i + 1].time)) continue;
        const Matrix4 m = keys[i].matrix.Interpolate(
            keys[i + 1].matrix, (holdStart - keys[i].time) / (keys[i + 1].time - keys[i].time));
        keys.insert(keys.begin() + static_cast<ptrdiff_t>(i) + 1, KeyPose(holdStart, m));
        keys.insert(keys.begin() + static_cast<ptrdiff_t>(i) + 2, KeyPose(holdEnd, m));
        for (size_t k = i + 3; k < keys.size(); ++k) keys[k].time += shift;
        // Leaving at once matters: the new span from holdStart to holdEnd would meet the loop's
        // condition again.
        return;
    }
}

} // namespace Sartorine
