// TextureShape: a straight-edged shape that shows a check image, made by the
// pattern editor's texture tool. Held by its pattern; holds one reference on
// its texture, which the document store owns. GUI thread, GL context current
// while it is built and destroyed.
#pragma once

#include "core/SuperVector.h"
#include "pattern/shapes/Shape2D.h"

#include <vector>

namespace Sartorine {

class Texture;

class TextureShape : public Shape2D {
public:
    // A closed outline through the positions (world positions kept under the
    // owner); the check image loads through the document store.
    TextureShape(const std::vector<Vector2>& positions, Transformer2D* owner);
    // The copy a whole pattern's copy makes: the outline as it is, sharing
    // the source's image with a reference of its own.
    explicit TextureShape(TextureShape& source);
    ~TextureShape() override;

    // The check image, relative to the working folder (or else the program
    // folder).
    static const char* const CheckImagePath;

    Texture* texture = nullptr; // null when the image could not be loaded
};

// A pattern's texture shapes; owning only where its maker says so.
class TextureShapeList : public TransformerVector<TextureShape*> {
public:
    explicit TextureShapeList(bool owns = false) : TransformerVector<TextureShape*>(owns) {}
};

} // namespace Sartorine
