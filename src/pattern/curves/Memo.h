// Memo: a text note pinned on a pattern, kept both as a position in its
// shape's local coordinates and as a triangle of the pattern's 2D mesh with
// barycentric weights. MemoList: the memos of one shape, which owns them
// through the list. GUI thread only.
#pragma once

#include "core/Matrix3.h"
#include "core/Vector2.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace Sartorine {

class Pattern;
class Transformer2D;

class Memo {
public:
    // Located at once against the pattern's current 2D mesh.
    Memo(Pattern* pattern, Transformer2D* shape, const QString& text, const Vector2& position);
    // The reading form: everything else comes from the file.
    Memo(Pattern* pattern, Transformer2D* shape);

    // Finds the first triangle that holds the position mapped by the shape's
    // world matrix; triangles naming a vertex beyond vertexCount are skipped.
    // The weights keep their values when no triangle holds it.
    void Locate(const Vector2* vertices, uint32_t vertexCount, uint32_t triangleCount,
                const int32_t* indices, const Matrix3& world);

    Pattern* pattern = nullptr;
    QString text;
    Vector2 position;
    float secondWeight = 0.0f;
    float thirdWeight = 0.0f;
    int32_t triangle = -1;
};

class MemoList {
public:
    // The memo part of the binary shape record.
    bool Write(FILE* file) const;
    // Appends the memos of the record; files before version 53 have none.
    // A damaged part appends nothing and returns false.
    bool Read(FILE* file, unsigned version, Pattern* pattern, Transformer2D* shape);

    std::vector<std::unique_ptr<Memo>> memos;
};

} // namespace Sartorine
