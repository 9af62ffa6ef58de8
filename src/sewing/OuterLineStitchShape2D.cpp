// Construction of outer-line stitches and the operations of their list.
#include "sewing/OuterLineStitchShape2D.h"

#include "core/RecordStream.h"
#include "graphics/MatShape.h"
#include "meshing/Mesh2D.h"
#include "pattern/shapes/OuterLineStitchShape2DList.h"
#include "pattern/shapes/Shape2D.h"
#include "sewing/StitchProperty.h"

#include <algorithm>

namespace Sartorine {

OuterLineStitchShape2D::OuterLineStitchShape2D() { Init(); }

OuterLineStitchShape2D::OuterLineStitchShape2D(Shape2D& owner, const OuterLineStitchShape2D& source)
    : StitchShape2D(nullptr, &owner, source)
{
    Init();
    StitchValues look = source;
    const StitchValues defaults;
    look.face = defaults.face;
    look.auxiliaryFlag = defaults.auxiliaryFlag;
    look.lineDistance = defaults.lineDistance;
    look.used = defaults.used;
    static_cast<StitchValues&>(*this) = look;
    CopyFaceMaterialsFrom(&source, true);
}

OuterLineStitchShape2D::~OuterLineStitchShape2D() = default;

void OuterLineStitchShape2D::Init()
{
    kind = KindStitchRecord;
    Element::name = QStringLiteral("Stitch_%1").arg(id);
    ownerProperty = this;
}

Material* OuterLineStitchShape2D::GetMaterial(int) { return front; }

Material* OuterLineStitchShape2D::GetMaterial() { return GetLookMaterial(); }

Material* OuterLineStitchShape2D::GetLookMaterial()
{
    if (front) return front;
    MatMesh* mesh = GetMatShape(0);
    return mesh ? mesh->GetMaterial(0) : nullptr;
}

StitchProperty* OuterLineStitchShape2D::GetStitchProperty() { return this; }

void OuterLineStitchShape2D::UpdateTextureCoordinates()
{
    if (front && front->FindTextureByType(TextureTypeDiffuse)) StitchShape2D::UpdateTextureCoordinates();
}

void OuterLineStitchShape2D::UpdateRenderTextureCoordinates(bool face)
{
    StitchShape2D::UpdateRenderTextureCoordinates(face);
}

OuterLineStitchShape2DList::OuterLineStitchShape2DList(bool owns)
    : SuperVector<OuterLineStitchShape2D*>(owns)
{
}

OuterLineStitchShape2DList::~OuterLineStitchShape2DList()
{
    if (ownsElements) Clear(true);
    elements.clear();
}

OuterLineStitchShape2DList::OuterLineStitchShape2DList(const OuterLineStitchShape2DList& other)
    : SuperVector<OuterLineStitchShape2D*>(other)
{
}

OuterLineStitchShape2DList&
OuterLineStitchShape2DList::operator=(const OuterLineStitchShape2DList& other)
{
    SuperVector<OuterLineStitchShape2D*>::operator=(other);
    return *this;
}

void OuterLineStitchShape2DList::Clear(bool deleteElements)
{
    SuperVector<OuterLineStitchShape2D*>::Clear(deleteElements);
}

void OuterLineStitchShape2DList::AppendCopies(const OuterLineStitchShape2DList& source,
                                              Shape2D& owner)
{
    reserve(size() + source.size());
    for (const OuterLineStitchShape2D* stitch : source)
        if (stitch) push_back(new OuterLineStitchShape2D(owner, *stitch));
}

void OuterLineStitchShape2DList::RebuildAll()
{
    for (OuterLineStitchShape2D* stitch : elements)
        if (stitch) stitch->Regenerate();
}

bool OuterLineStitchShape2DList::WriteBinary(FILE* file) const
{
    if (!file) return false;
    const auto count = static_cast<uint32_t>(std::count_if(
        elements.begin(), elements.end(), [](const OuterLineStitchShape2D* s) { return s; }));
    RecordWriter head(file);
    head.WriteU32(count);
    if (!head.Ok()) return false;
    if (count == 0) return true;
    for (const OuterLineStitchShape2D* stitch : elements) {
        if (!stitch) continue;
        if (!stitch->StitchProperty::Write(file) || !stitch->ParametricLine::WriteBinary(file) ||
            !stitch->Mesh2D::WriteBinary(file))
            return false;
        RecordWriter flags(file);
        // Flip, extend start, extend end: one byte each, as the reader takes them.
        flags.WriteBool(false);
        flags.WriteBool(false);
        flags.WriteBool(false);
        if (!flags.Ok()) return false;
    }
    return true;
}

} // namespace Sartorine
