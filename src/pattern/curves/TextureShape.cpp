#include "pattern/curves/TextureShape.h"

#include "core/Utility.h"
#include "graphics/Image.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/Texture.h"

#include <QFileInfo>

namespace Sartorine {

const char* const TextureShape::CheckImagePath = "Model/Texture/체크/jrsy28_1.jpg";

TextureShape::TextureShape(const std::vector<Vector2>& positions, Transformer2D* owner_)
{
    InitFromPointsStraight(positions, owner_, true, false, true);
    kind = KindTextureShape;
    owner = owner_;
    // The path is relative to the working folder; the program's own data
    // beside the executable is the fallback, whatever the working folder.
    const QString path = QString::fromUtf8(CheckImagePath);
    const QString beside = GetApplicationFolder() + QFileInfo(path).path() + "/";
    texture = Resources().AddTextureFromFile(path, beside);
    if (texture) ++texture->referenceCount;
}

TextureShape::TextureShape(TextureShape& source)
{
    CopyFrom(source, false, Vector2(), nullptr, false);
    // The outline copy gives the plain shape's kind.
    kind = KindTextureShape;
    texture = source.texture;
    if (texture) ++texture->referenceCount;
}

TextureShape::~TextureShape()
{
    if (!texture) return;
    texture->MinusRefer();
    texture = nullptr;
    Resources().textures.DeleteUnreferenced();
    Resources().images.DeleteUnreferenced();
}

} // namespace Sartorine
