// PrintTexture: a graphic placed on a pattern piece (element kind 24): a
// rectangle in 2D with its own fabric, whose front material holds the image;
// in 3D a mesh cut from the pattern's mesh, drawn over the cloth by a print
// render shape. PrintTextureList: a pattern's prints in creation order,
// owning. GUI thread only.
#pragma once

#include "core/SuperVector.h"
#include "core/Vector2.h"
#include "pattern/pieces/FabricShape2D.h"

#include <QStringList>

#include <cstdint>

namespace Sartorine {

class PrintTexture : public FabricShape2D {
public:
    // Which cloth side shows the print.
    enum Side : int32_t { BothSides = 0, FrontSide = 1, BackSide = 2 };

    // An empty print, as the readers make it.
    PrintTexture();
    // A width x height rectangle around the centre (world positions), its
    // outline built under the owner.
    PrintTexture(Transformer2D* owner, float width, float height, const Vector2& centre);
    ~PrintTexture() override;

    void InitDefaults();

    int GetSide() const { return side; }
    void SetSide(int value) { side = value; }
    // "Both", "Front", "Back", translated, in the order of the side values.
    static QStringList SideLabels();

    Vector2 initialSize; // mm, (0, 0) unless made by the user
    int32_t side = FrontSide;
};

class PrintTextureList : public TransformerVector<PrintTexture*> {
public:
    explicit PrintTextureList(bool owns = true) : TransformerVector<PrintTexture*>(owns) {}
};

} // namespace Sartorine
