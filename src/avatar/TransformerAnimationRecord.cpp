// TransformerAnimation and KeyPose records: the joint record of the animation
// file (matrices in memory order), the joint record of the motion file
// (matrices row by row; binary from version 4, text before) and the key
// window of both writers.
#include "avatar/TransformerAnimation.h"

#include "avatar/AnimationWindow.h"
#include "core/RecordStream.h"
#include "core/Utility.h"
#include "scene/Transformer3D.h"

#include <cmath>
#include <algorithm>
#include <cstring>

namespace Sartorine {

const char* const TransformerAnimation::kNoTargetName = "TAV_asdfoij02342";

namespace {

// Bytes of a binary key; a text key has at least 17 one-character values and
// 16 blanks.
constexpr uint64_t kKeyBytes = 4 + 16 * 4;
constexpr uint64_t kTextKeyBytes = 33;
// Layers a record may drive in its node's transform list: far above any
// imported node, it keeps a damaged index from growing the node's list.
constexpr int32_t kMaxTransformIndex = 1024;

// Element k of the row-by-row order.
inline int RowOrder(int k) { return (k % 4) * 4 + k / 4; }

void WriteTransformMatrix(RecordWriter& w, const Matrix4& m, bool rowOrder)
{
    for (int k = 0; k < 16; ++k) w.WriteFloat(m[rowOrder ? RowOrder(k) : k]);
}

bool ReadTransformMatrix(RecordReader& r, Matrix4& m, bool rowOrder)
{
    for (int k = 0; k < 16; ++k)
        if (!r.ReadFloat(m[rowOrder ? RowOrder(k) : k])) return false;
    return true;
}

// A key is moved as one block of 17 little-endian floats: a motion holds
// tens of thousands of them.
using KeyBlock = unsigned char[4 * 17];

void PutFloat(unsigned char* at, float v)
{
    uint32_t u;
    std::memcpy(&u, &v, 4);
    for (int b = 0; b < 4; ++b) at[b] = static_cast<unsigned char>(u >> (8 * b));
}

float GetFloat(const unsigned char* at)
{
    const uint32_t u = uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 |
                       uint32_t(at[3]) << 24;
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}

bool ReadKey(FILE* f, KeyPose& key, bool rowOrder)
{
    KeyBlock block;
    if (std::fread(block, 1, sizeof(block), f) != sizeof(block)) return false;
    float values[17];
    for (int k = 0; k < 17; ++k) values[k] = GetFloat(block + 4 * k);
    if (!AllFinite(values, 17)) return false;
    key.time = values[0];
    for (int k = 0; k < 16; ++k) key.matrix[rowOrder ? RowOrder(k) : k] = values[k + 1];
    return true;
}

bool WriteKey(FILE* f, float time, const Matrix4& m, bool rowOrder)
{
    KeyBlock block;
    PutFloat(block, time);
    for (int k = 0; k < 16; ++k) PutFloat(block + 4 + 4 * k, m[rowOrder ? RowOrder(k) : k]);
    return std::fwrite(block, 1, sizeof(block), f) == sizeof(block);
}

bool ScanTransformMatrix(FILE* f, Matrix4& m)
{
    for (int k = 0; k < 16; ++k)
        if (std::fscanf(f, "%f", &m[RowOrder(k)]) != 1 || !std::isfinite(m[RowOrder(k)]))
            return false;
    return true;
}

// Calls emit(time, matrix) for the keys written for the window [a, b]: the
// keys inside it and an interpolated key at each end that lies strictly
// between two keys, in ascending time.
template <class Emit> void ForEachWindowKey(const std::vector<KeyPose>& keys, float a, float b, Emit emit)
{
    ForEachWindowEntry(
        keys.size(), [&](size_t i) { return keys[i].time; }, a, b,
        [&](size_t i) { emit(keys[i].time, keys[i].matrix); },
        [&](size_t i, float t) {
            const float f = (t - keys[i].time) / (keys[i + 1].time - keys[i].time);
            emit(t, keys[i].matrix.Interpolate(keys[i + 1].matrix, f));
        });
}

int32_t WindowKeyCount(const std::vector<KeyPose>& keys, float a, float b)
{
    int32_t n = 0;
    ForEachWindowKey(keys, a, b, [&n](float, const Matrix4&) { ++n; });
    return n;
}

// Whether the evaluation can drive the record's fields without leaving the
// node's transform list or the matrix; a record that cannot gets no target.
bool Drivable(const TransformerAnimation& r)
{
    if (r.kind < 0 || r.kind > 4) return false;
    if (r.kind == 0 && r.component != 4) return false;
    if (r.kind == 3 && r.component == 5 &&
        (r.row < 0 || r.row > 3 || r.column < 0 || r.column > 3))
        return false;
    return r.kind == 4 || (r.transformIndex >= 0 && r.transformIndex < kMaxTransformIndex);
}

Transformer3D* FindTarget(const NodeNameMap& nodes, const QString& name)
{
    const auto it = nodes.find(name);
    return it == nodes.end() ? nullptr : dynamic_cast<Transformer3D*>(it->second);
}

// The fields between the name and the key count, in record order.
struct RecordFields {
    int32_t ints[6] = {0, 3, 1, 1, 0, 0}; // transform index, kind, component, interpolation, row, column
    float reserved = 0.0f;
    Vector3 baseVector;
    Matrix4 baseMatrix;

    bool Read(RecordReader& r, bool rowOrder)
    {
        for (int32_t& v : ints)
            if (!r.ReadI32(v)) return false;
        return r.ReadFloat(reserved) && r.ReadFloat(baseVector.x) && r.ReadFloat(baseVector.y) &&
               r.ReadFloat(baseVector.z) && ReadTransformMatrix(r, baseMatrix, rowOrder);
    }
    bool Scan(FILE* f)
    {
        if (std::fscanf(f, "%d %d %d %d %d %d", &ints[0], &ints[1], &ints[2], &ints[3], &ints[4],
                        &ints[5]) != 6)
            return false;
        return std::fscanf(f, "%f %f %f %f", &reserved, &baseVector.x, &baseVector.y,
                           &baseVector.z) == 4 &&
               AllFinite({baseVector.x, baseVector.y, baseVector.z}) &&
               ScanTransformMatrix(f, baseMatrix);
    }
    void From(const TransformerAnimation& a)
    {
        const int32_t v[6] = {a.transformIndex, a.kind, a.component, a.interpolation, a.row, a.column};
        std::copy(v, v + 6, ints);
        reserved = a.reserved;
        baseVector = a.baseVector;
        baseMatrix = a.baseMatrix;
    }
    void Write(RecordWriter& w, bool rowOrder) const
    {
        for (int32_t v : ints) w.WriteI32(v);
        w.WriteFloat(reserved);
        w.WriteFloat(baseVector.x);
        w.WriteFloat(baseVector.y);
        w.WriteFloat(baseVector.z);
        WriteTransformMatrix(w, baseMatrix, rowOrder);
    }
    void Into(TransformerAnimation& a) const
    {
        a.transformIndex = ints[0];
        a.kind = ints[1];
        a.component = ints[2];
        a.interpolation = ints[3];
        a.row = ints[4];
        a.column = ints[5];
        a.reserved = reserved;
        a.baseVector = baseVector;
        a.baseMatrix = baseMatrix;
    }
};

QString NameOf(const Transformer3D* node)
{
    return node ? node->name : QString::fromLatin1(TransformerAnimation::kNoTargetName);
}

// Name, fields and the window's keys of either file.
bool WriteRecord(FILE* file, const TransformerAnimation& a, float from, float to, bool rowOrder)
{
    if (!WriteStringToFile(file, NameOf(a.targetNode))) return false;
    RecordWriter w(file);
    RecordFields fields;
    fields.From(a);
    fields.Write(w, rowOrder);
    w.WriteI32(WindowKeyCount(a.keys, from, to));
    bool ok = w.Ok();
    ForEachWindowKey(a.keys, from, to, [&](float t, const Matrix4& m) {
        ok = ok && WriteKey(file, t, m, rowOrder);
    });
    return ok;
}

// Adopts the fields and keys read, the target looked up by name.
void Adopt(TransformerAnimation& a, const RecordFields& fields, std::vector<KeyPose>& keys,
           const NodeNameMap& nodes, const QString& name)
{
    fields.Into(a);
    a.keys.swap(keys);
    a.targetNode = FindTarget(nodes, name);
    if (a.targetNode && !Drivable(a)) a.targetNode = nullptr;
}

} // namespace

bool ScanMotionSeparator(FILE* file, unsigned version)
{
    if (version <= 1) return true;
    int end = -1;
    return std::fscanf(file, " |^^|%n", &end) >= 0 && end >= 0;
}

bool KeyPose::SaveMotion(FILE* file) const { return WriteKey(file, time, matrix, true); }

bool KeyPose::LoadMotion(FILE* file, unsigned version)
{
    KeyPose read;
    if (version > 3) {
        if (!ReadKey(file, read, true)) return false;
    } else if (std::fscanf(file, "%f", &read.time) != 1 || !std::isfinite(read.time) ||
               !ScanTransformMatrix(file, read.matrix) || !ScanMotionSeparator(file, version)) {
        return false;
    }
    time = read.time;
    matrix = read.matrix;
    return true;
}

bool TransformerAnimation::Save(FILE* file, float from, float to) const
{
    return WriteRecord(file, *this, from, to, false);
}

bool TransformerAnimation::SaveMotion(FILE* file, float from, float to) const
{
    return WriteRecord(file, *this, from, to, true);
}

bool TransformerAnimation::Load(FILE* file, const NodeNameMap& nodes, bool& found)
{
    QString name;
    RecordReader r(file);
    RecordFields fields;
    uint32_t count = 0;
    if (!ReadStringFromFile(file, name) || !fields.Read(r, false) || !r.ReadCount(count, kKeyBytes))
        return false;
    std::vector<KeyPose> read(count);
    for (KeyPose& key : read)
        if (!ReadKey(file, key, false)) return false;
    Adopt(*this, fields, read, nodes, name);
    found = targetNode != nullptr;
    return true;
}

bool TransformerAnimation::LoadMotion(FILE* file, unsigned version, const NodeNameMap& nodes)
{
    QString name;
    RecordReader r(file);
    RecordFields fields;
    uint32_t count = 0;
    if (version > 3) {
        if (!ReadStringFromFile(file, name) || !fields.Read(r, true) ||
            !r.ReadCount(count, kKeyBytes))
            return false;
    } else {
        ReadQuotedString(file, name);
        int32_t n = -1;
        if (!fields.Scan(file) || !ScanMotionSeparator(file, version) ||
            std::fscanf(file, " KeyPoseCount: %d", &n) != 1 || !ScanMotionSeparator(file, version) ||
            n < 0 || !r.CanHold(uint32_t(n), kTextKeyBytes))
            return false;
        count = uint32_t(n);
    }
    std::vector<KeyPose> read(count);
    for (KeyPose& key : read)
        if (!(version > 3 ? ReadKey(file, key, true) : key.LoadMotion(file, version))) return false;
    Adopt(*this, fields, read, nodes, name);
    return true;
}

} // namespace Sartorine
