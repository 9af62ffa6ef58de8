// DummyShape2D: a drawing shape of a pattern that takes no part in meshing or
// sewing (lines of an imported piece that became no outline, the piece's
// boundary as read, and their mirrored copies). Owned by its pattern's dummy
// shape list; the pattern is its owning node, not its parent. Every dummy
// shape shows the one dummy colour and hides its points. DummyShape2DList:
// the list with its record. GUI thread only.
#pragma once

#include "pattern/shapes/Shape2D.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace Sartorine {

class Pattern;

class DummyShape2D : public Shape2D {
public:
    enum Type : int32_t {
        ORDINARY = 1,
        // Made from the piece's own boundary; the DXF writer leaves it out.
        PIECE_BOUNDARY = 2,
    };

    DummyShape2D();
    // The outline from positions and point kinds (see Shape2D::InitFromPoints),
    // never a hole, centred on its box. A pattern draws its dummy shapes in
    // its own frame: their positions are given in it.
    DummyShape2D(const std::vector<Vector2>& positions, const std::vector<int>& kinds,
                 Transformer* owner, int32_t dummyType, bool closed);
    // A copy of the source, mirrored in x about its box centre when asked
    // (the pattern's symmetric copy), then moved by a world offset; keeps the
    // source's type, the reserved word starts at 0.
    DummyShape2D(DummyShape2D& source, Transformer* owner, const Vector2& offset,
                 bool mirrorX = false);

    // One dummy shape record: binary from version 50 (the shape record, the
    // type and, from 65, the reserved word), text before. False on a damaged
    // record; the text form then leaves the shape as it was, the binary form
    // may leave it half read (the list reader discards it).
    bool Read(FILE* file, unsigned version, Pattern* pattern, const QString& folder = QString(),
              int bendingOffset = 0);
    // The binary record: the shape record, the type and the reserved word.
    bool WriteBinary(FILE* file);

    // RGB 0..1 that every dummy shape shows.
    static Vector3 DefaultColor();

    int32_t dummyType = ORDINARY;
    int32_t reserved = 0;

private:
    void ApplyDummyState();
    bool ReadText(FILE* file, unsigned version, Pattern* pattern);
};

class DummyShape2DList : public TransformerVector<DummyShape2D*> {
public:
    explicit DummyShape2DList(bool owns = false) : TransformerVector<DummyShape2D*>(owns) {}

    // Every shape in its own colour with small point markers; points hidden.
    void DrawAll();
    bool WriteBinary(FILE* file) const;
    // Text form ("DummyShapeCount") up to version 49, binary from 50. The
    // shapes are owned by the pattern node. A damaged record appends nothing.
    bool Read(FILE* file, unsigned version, Pattern* pattern, const QString& folder = QString(),
              int bendingOffset = 0);
};

} // namespace Sartorine
