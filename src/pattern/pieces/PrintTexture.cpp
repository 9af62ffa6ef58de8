#include "pattern/pieces/PrintTexture.h"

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

PrintTexture::~PrintTexture() = default;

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
