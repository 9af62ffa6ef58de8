#include "pattern/curves/TextureShape.h"

#include "core/Utility.h"
#include "graphics/Image.h"
#include "graphics/Texture.h"
#include "scene/Library.h"

namespace Sartorine {

const char* const TextureShape::CheckImagePath = "Model/Texture/체크/jrsy28_1.jpg";

TextureShape::TextureShape(const std::vector<Vector2>& positions, Transformer2D* owner_)
{
    InitFromPointsStraight(positions, owner_, true, false, true);
    kind = KindTextureShape;
    owner = owner_;
    // Program data lives beside the executable, whatever the working folder.
    texture = gLibrary.AddTextureFromFile(GetApplicationFolder() + QString::fromUtf8(CheckImagePath),
                                          QString());
    if (texture) ++texture->referenceCount;
}

TextureShape::~TextureShape()
{
    if (!texture) return;
    texture->MinusRefer();
    texture = nullptr;
    gLibrary.textures.DeleteUnreferenced();
    gLibrary.images.DeleteUnreferenced();
}

} // namespace Sartorine
