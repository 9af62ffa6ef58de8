/*
 * Builds a print on a pattern piece, copies it, places its image and writes it to XML. Where the
 * image lies is given by the texture offset, the grain angle and the fabric's front texture size;
 * a reset or a centred copy derives the offset from that size, while a plain copy takes all three
 * over. Texture coordinates are the mesh vertices brought back into the print's own frame, and
 * they must be computed before the render mesh can take them. Twins are paired by position in the
 * two patterns' print lists, so list order matters.
 */
#include "pattern/pieces/PrintTexture.h"

#include "core/Failure.h"
#include "core/SmallHelpers.h"
#include "core/XmlTextWriter.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/GarmentLink.h"
#include "pattern/pieces/Pattern.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace Sartorine {

PrintTexture::PrintTexture() : FabricShape2D(0, 1, 0) { InitDefaults(); }

PrintTexture::PrintTexture(Transformer2D* owner, float width, float height, const Vector2& centre)
    : FabricShape2D(0, 1, 0)
{
    // The corners lie half a size either side of the centre: 80 x 50 around (100, 60) gives x from
    // 60 to 140 and y from 35 to 85.
    const float w = 0.5f * width;
    const float h = 0.5f * height;
    const std::vector<Vector2> corners = {Vector2(centre.x - w, centre.y - h),
                                          Vector2(centre.x + w, centre.y - h),
                                          Vector2(centre.x + w, centre.y + h),
                                          Vector2(centre.x - w, centre.y + h)};
    InitFromPointsStraight(corners, owner, true, false, false);
    InitDefaults();
    // Set last, because InitDefaults puts initialSize back to (0, 0).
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
    // Without a front texture the copy keeps the source's offset and grain angle as
    // CopyPrintValues left them.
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
    // InitDefaults also resets the side and the initial size and empties the mesh, so the source's
    // values have to be assigned after it. The copy starts without a mesh until BuildPrintMesh
    // fills one.
    InitDefaults();
    name = sourceName;
    initialSize = source.initialSize;
    side = source.side;
    Fabric* from = source.GetFabric();
    Fabric* to = GetFabric();
    // On this return the outline, side and initial size are already copied, but the fabric, offset
    // and angle are not.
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
    // The size counts as unset only when both parts are 0; the image's physical size is then the
    // fallback.
    if (size.x == 0.0f && size.y == 0.0f && texture && texture->GetPhysicalSize(width, height))
        size = Vector2(width, height);
    // A read print whose image has no resolution keeps the size it has.
    if (size.x != 0.0f || size.y != 0.0f) f->SetFaceTextureSize(face, size);
    // Comes after the size is set, because the centring reads the front face's texture size.
    CentreImage(*f);
}

void PrintTexture::CentreImage(Fabric& f)
{
    UpdateBoundingBox(false);
    const Vector2 frontSize = f.GetFaceTextureSize(0);
    // The box is in world positions, so its centre is first taken into the print's frame. The
    // offset is the image's minimum corner: a centre at (100, 60) there and a 40 x 20 image give
    // (80, 50).
    textureOffset = TransformPoint2D(GetInverseWorldMatrix(), Box.Centre()) -
                    Vector2(frontSize.x * 0.5f, frontSize.y * 0.5f);
}

bool PrintTexture::BindFrontTexture()
{
    Material* front = GetMaterial(0);
    Texture* texture = front ? front->FindTextureByType(0) : nullptr;
    if (!texture) return false;
    // A missing render mesh is no failure: the image is still placed and the result is true.
    if (MatMesh* mesh = GetMatShape(0)) mesh->SetMaterial(front);
    ResetTextureTransform(0, texture);
    return true;
}

void PrintTexture::ComputeMeshTextureCoordinates()
{
    const uint32_t n = Mesh2D::vertexCount;
    // One entry per vertex, starting at (0, 0), so a valid vertex index stays valid here even
    // without a texture.
    std::vector<Vector2> coordinates(n);
    Material* front = GetMaterial(0);
    if (n > 0 && Mesh2D::positions.size() >= n && front && front->FindTextureByType(0)) {
        const Matrix3 inverse = GetInverseWorldMatrix();
        // Offset and grain angle are not worked in here; the coordinates are plain positions in
        // the print's frame.
        for (uint32_t i = 0; i < n; ++i) coordinates[i] = TransformPoint2D(inverse, Mesh2D::positions[i]);
    }
    Mesh2D::textureCoordinates = std::move(coordinates);
}

void PrintTexture::BuildRenderMeshes(int face)
{
    MatMesh* mesh = GetMatShape(face);
    if (!mesh) return;
    mesh->RebuildTextureSlots();
    GarmentLink* cloth = CurrentGarment();
    if (!cloth) {
        ST_ASSERT(false);
        return;
    }
    // The thick display draws a print on its own layers, 3 to 5.
    const int type = CombineFlagAndTypeIndex(cloth->DisplayMode() != 0, side);
    if (Mesh2D::textureCoordinates.empty()) return;
    // Three indices per triangle, so 2 triangles need 6. The widening to size_t comes before the
    // multiplication, which therefore cannot wrap at 32 bits.
    const size_t corners = size_t(Mesh2D::triangleCount) * 3;
    if (corners > Mesh2D::triangles.size()) return;
    // The call below gets bare pointers and no vertex count, so each index is checked against the
    // coordinates first; one bad index leaves the render mesh's coordinates as they were.
    for (size_t k = 0; k < corners; ++k)
        if (Mesh2D::triangles[k] >= Mesh2D::textureCoordinates.size()) return;
    // The cast relies on Vector2 being exactly two packed floats.
    mesh->SetTextureCoordinates(uint32_t(corners),
                                reinterpret_cast<const float*>(Mesh2D::textureCoordinates.data()),
                                Mesh2D::triangles.data(), face, type);
}

void PrintTexture::WriteXml(XmlTextWriter& writer)
{
    writer.writeStartElement("OverlayTexture");
    writer.writeAttribute("GID", identity.first);
    WriteXmlPlacement(writer);
    Material* front = GetMaterial(0);
    Texture* texture = front ? front->FindTextureByType(0) : nullptr;
    Fabric* f = GetFabric();
    // Without a front texture the image attributes are left out, and the element still carries its
    // GID, its placement and what the shape writes.
    if (texture && f) {
        const Vector2 size = f->GetFaceTextureSize(0);
        writer.writeAttribute("TranslationX", textureOffset.x);
        writer.writeAttribute("TranslationY", textureOffset.y);
        writer.writeAttribute("ScaleX", size.x);
        writer.writeAttribute("ScaleY", size.y);
        writer.writeAttribute("Angle", grainAngle);
        writer.writeAttribute("Path", texture->GetFilePath());
    }
    Shape2D::WriteXml(writer, false);
    writer.writeEndElement();
}

void PrintTextureList::RemoveSelected()
{
    // One pass per print at most, each taking the first selected one out.
    const size_t passes = elements.size();
    for (size_t pass = 0; pass < passes; ++pass) {
        // The search starts afresh on each pass because erasing invalidates the iterator. With 3
        // prints of which 2 are selected, the third pass finds none and ends the loop.
        auto found = std::find_if(elements.begin(), elements.end(),
                                  [](PrintTexture* t) { return t && t->IsSelected(); });
        if (found == elements.end()) break;
        PrintTexture* print = *found;
        print->DetachFromParent();
        if (MatShape* render = print->GetRenderShape()) render->DetachFromParent();
        // Only the pointer leaves the list; the print itself is not deleted here.
        elements.erase(found);
    }
}

void PrintTextureList::WriteXml(XmlTextWriter& writer) const
{
    for (PrintTexture* print : elements)
        if (print) print->WriteXml(writer);
}

// Leaves the texture offset, grain angle and fabric alone; callers that need other values set them
// afterwards.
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

SymmetricElement* PrintTexture::GetTwin()
{
    auto* pattern = dynamic_cast<Pattern*>(GetOwnerPattern());
    auto* twin = pattern ? dynamic_cast<Pattern*>(pattern->GetTwin()) : nullptr;
    // Equal counts also keep the index found below within the twin's list: with 3 prints here and
    // 2 there, no print has a twin.
    if (!twin || !pattern->printTextures || !twin->printTextures ||
        twin->printTextures->size() != pattern->printTextures->size())
        return nullptr;
    const int i = pattern->printTextures->IndexOf(this);
    if (i < 0) return nullptr;
    return (*twin->printTextures)[size_t(i)];
}

QStringList PrintTexture::GetFaceNames()
{
    return {QCoreApplication::translate("PrintTexture", "Both"),
            QCoreApplication::translate("PrintTexture", "Front"),
            QCoreApplication::translate("PrintTexture", "Back")};
}

} // namespace Sartorine
