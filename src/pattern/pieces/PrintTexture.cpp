#include "pattern/pieces/PrintTexture.h"

#include "core/Failure.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "pattern/pieces/Fabric.h"

#include <QCoreApplication>

#include <vector>

namespace Sartorine {

PrintTexture::PrintTexture() : FabricShape2D(0, 1, 0) { InitDefaults(); }

PrintTexture::PrintTexture(Transformer2D* owner, float width, float height, const Vector2& centre)
    : FabricShape2D(0, 1, 0)
{
    const float w = 0.5f * width;
    const float h = 0.5f * height;
    const std::vector<Vector2> corners = {Vector2(centre.x - w, centre.y - h),
                                          Vector2(centre.x + w, centre.y - h),
                                          Vector2(centre.x + w, centre.y + h),
                                          Vector2(centre.x - w, centre.y + h)};
    InitFromPointsStraight(corners, owner, true, false, false);
    InitDefaults();
    initialSize = Vector2(width, height);
}

PrintTexture::PrintTexture(PrintTexture& source, const Vector2& offset, Transformer2D* frameShape)
    : FabricShape2D(0, 1, 0)
{
    Shape2D::CopyFrom(source, false, offset, frameShape, false);
    CopyPrintValues(source);
    // The textures are shared with the source, so the copy keeps their size
    // and only its own offset is centred again.
    Material* front = GetMaterial(0);
    Fabric* f = GetFabric();
    if (f && f->front && front && front->FindTextureByType(0)) {
        grainAngle = 0.0f;
        CentreImage(*f);
    }
    ComputeMeshTextureCoordinates();
}

PrintTexture::PrintTexture(PrintTexture& source) : FabricShape2D(0, 1, 0)
{
    Shape2D::CopyFrom(source, false, Vector2(), nullptr, false);
    CopyPrintValues(source);
    // A fresh copy has no render shape yet, so only its coordinates follow.
    Material* front = GetMaterial(0);
    if (front && front->FindTextureByType(0)) ComputeMeshTextureCoordinates();
}

PrintTexture::~PrintTexture() = default;

void PrintTexture::CopyPrintValues(PrintTexture& source)
{
    // The outline copy set the plain shape's kind and name.
    const QString sourceName = name;
    InitDefaults();
    name = sourceName;
    initialSize = source.initialSize;
    side = source.side;
    Fabric* from = source.GetFabric();
    Fabric* to = GetFabric();
    if (!from || !from->front || !to) {
        ST_ASSERT(false);
        return;
    }
    textureOffset = source.textureOffset;
    grainAngle = ReduceGrainAngle(source.grainAngle);
    to->CopyFrom(*from, false);
}

void PrintTexture::ResetTextureTransform(int face, Texture* texture)
{
    Fabric* f = GetFabric();
    if (!f || !f->front) {
        ST_ASSERT(false);
        return;
    }
    grainAngle = 0.0f;
    Vector2 size = initialSize;
    float width = 0.0f, height = 0.0f;
    if (size.x == 0.0f && size.y == 0.0f && texture && texture->GetPhysicalSize(width, height))
        size = Vector2(width, height);
    // A read print whose image has no resolution keeps the size it has.
    if (size.x != 0.0f || size.y != 0.0f) f->SetFaceTextureSize(face, size);
    CentreImage(*f);
}

void PrintTexture::CentreImage(Fabric& f)
{
    UpdateBoundingBox(false);
    const Vector2 frontSize = f.GetFaceTextureSize(0);
    textureOffset = TransformPoint2D(GetInverseWorldMatrix(), Box.Centre()) -
                    Vector2(frontSize.x * 0.5f, frontSize.y * 0.5f);
}

bool PrintTexture::BindFrontTexture()
{
    Material* front = GetMaterial(0);
    Texture* texture = front ? front->FindTextureByType(0) : nullptr;
    if (!texture) return false;
    if (MatMesh* mesh = GetMatShape(0)) mesh->SetMaterial(front);
    ResetTextureTransform(0, texture);
    return true;
}

void PrintTexture::ComputeMeshTextureCoordinates()
{
    const uint32_t n = Mesh2D::vertexCount;
    std::vector<Vector2> coordinates(n);
    Material* front = GetMaterial(0);
    if (n > 0 && Mesh2D::positions.size() >= n && front && front->FindTextureByType(0)) {
        const Matrix3 inverse = GetInverseWorldMatrix();
        for (uint32_t i = 0; i < n; ++i) coordinates[i] = TransformPoint2D(inverse, Mesh2D::positions[i]);
    }
    Mesh2D::textureCoordinates = std::move(coordinates);
}

void PrintTexture::InitDefaults()
{
    kind = KindPrintTexture;
    name = QStringLiteral("PrintTexture");
    Mesh2D::Clear();
    Mesh2D::vertexCount = 0;
    Mesh2D::triangleCount = 0;
    bindings.clear();
    side = FrontSide;
    Color = Vector3(0.31f, 0.59f, 0.44f);
    initialSize = Vector2();
}

QStringList PrintTexture::SideLabels()
{
    return {QCoreApplication::translate("PrintTexture", "Both"),
            QCoreApplication::translate("PrintTexture", "Front"),
            QCoreApplication::translate("PrintTexture", "Back")};
}

} // namespace Sartorine
