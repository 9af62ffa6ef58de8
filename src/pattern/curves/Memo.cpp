/*
 * Pins notes to a mesh triangle and stores them in the binary shape record. A memo built with a
 * text and position is located at once by a linear search over the pattern's triangles, while one
 * built for reading takes its triangle and weights from the file. Write and Read must keep the
 * same field order, since the record has no field names.
 */
#include "pattern/curves/Memo.h"

#include "core/RecordStream.h"
#include "core/Utility.h"
#include "pattern/pieces/Pattern.h"

namespace Sartorine {

Memo::Memo(Pattern* pattern_, Transformer2D* shape, const QString& text_, const Vector2& position_)
    : pattern(pattern_), text(text_), position(position_)
{
    // Without a pattern or shape the memo stays unlocated: triangle remains -1 and both weights
    // remain 0.
    if (!pattern || !shape) return;
    const Mesh2D& mesh = *pattern;
    Locate(mesh.positions.data(), mesh.HeldVertexCount(), mesh.HeldTriangleCount(),
           reinterpret_cast<const int32_t*>(mesh.triangles.data()), shape->GetWorldMatrix());
}

Memo::Memo(Pattern* pattern_, Transformer2D*) : pattern(pattern_) {}

void Memo::Locate(const Vector2* vertices, uint32_t vertexCount, uint32_t triangleCount,
                  const int32_t* indices, const Matrix3& m)
{
    triangle = -1;
    const Vector2 q = TransformPoint2D(m, position);
    for (uint32_t i = 0; i < triangleCount; ++i) {
        const int32_t* t = indices + size_t(i) * 3;
        // The unsigned cast turns a negative index into a huge one, so a single comparison rejects
        // both ends of the range.
        if (uint32_t(t[0]) >= vertexCount || uint32_t(t[1]) >= vertexCount ||
            uint32_t(t[2]) >= vertexCount)
            continue;
        float wA, wB, wC;
        if (!vertices[t[0]].GetBarycentric(vertices[t[1]], vertices[t[2]], q, wA, wB, wC)) continue;
        // The small tolerance keeps a position on an edge from falling between two neighbours; the
        // lower triangle number wins. The first weight is not stored, as it follows from the
        // others: 0.25 and 0.5 leave 0.25.
        if (wA < -1e-5f || wB < -1e-5f || wC < -1e-5f || wA + wB + wC > 1.00001f) continue;
        triangle = int32_t(i);
        secondWeight = wB;
        thirdWeight = wC;
        return;
    }
}

bool MemoList::Write(FILE* file) const
{
    RecordWriter out(file);
    out.WriteU32(uint32_t(memos.size()));
    for (const auto& memo : memos) {
        // Entries must not be null. A failure stops here, and what was already written stays in
        // the file.
        if (!out.Ok() || !WriteStringToFile(file, memo->text)) return false;
        out.WriteFloat(memo->position.x);
        out.WriteFloat(memo->position.y);
        out.WriteFloat(memo->secondWeight);
        out.WriteFloat(memo->thirdWeight);
        out.WriteI32(memo->triangle);
    }
    return out.Ok();
}

bool MemoList::Read(FILE* file, unsigned version, Pattern* pattern, Transformer2D* shape)
{
    if (version < 53) return true;
    RecordReader in(file);
    uint32_t count = 0;
    // Each memo takes at least its string length and five 4-byte fields.
    if (!in.ReadU32(count) || !in.CanHold(count, 24)) return false;
    // Memos gather in a local list, so a failure halfway frees them and leaves the member list as
    // it was.
    std::vector<std::unique_ptr<Memo>> read;
    for (uint32_t i = 0; i < count; ++i) {
        auto memo = std::make_unique<Memo>(pattern, shape);
        if (!ReadStringFromFile(file, memo->text) || !in.ReadFloat(memo->position.x) ||
            !in.ReadFloat(memo->position.y) || !in.ReadFloat(memo->secondWeight) ||
            !in.ReadFloat(memo->thirdWeight) || !in.ReadI32(memo->triangle))
            return false;
        read.push_back(std::move(memo));
    }
    for (auto& memo : read) memos.push_back(std::move(memo));
    return true;
}

} // namespace Sartorine
