// Construction of outer-line stitches and the operations of their list.
#include "sewing/OuterLineStitchShape2D.h"

#include "core/RecordStream.h"
#include "meshing/Mesh2D.h"
#include "pattern/shapes/OuterLineStitchShape2DList.h"
#include "pattern/shapes/Shape2D.h"
#include "sewing/StitchProperty.h"

#include <algorithm>

namespace Sartorine {

namespace {

// The owner's line at the index the source line has in its own outline.
Line* LineAtSameIndex(const Shape2D* sourceShape, const Line* sourceLine, Shape2D& owner)
{
    if (!sourceShape || !sourceLine) return nullptr;
    const int i = sourceShape->Lines.IndexOf(sourceLine);
    if (i < 0 || static_cast<size_t>(i) >= owner.Lines.size()) return nullptr;
    return owner.Lines[static_cast<size_t>(i)];
}

} // namespace

OuterLineStitchShape2D::OuterLineStitchShape2D() { Init(); }

OuterLineStitchShape2D::OuterLineStitchShape2D(Shape2D& owner, const OuterLineStitchShape2D& source)
{
    Init();
    OwnerShape = &owner;
    StartLine = LineAtSameIndex(source.OwnerShape, source.StartLine, owner);
    EndLine = LineAtSameIndex(source.OwnerShape, source.EndLine, owner);
    StartT = source.StartT;
    EndT = source.EndT;
    Forward = source.Forward;
    WholeLoop = source.WholeLoop;
}

OuterLineStitchShape2D::~OuterLineStitchShape2D() = default;

void OuterLineStitchShape2D::Init()
{
    kind = KindStitchRecord;
    name = QStringLiteral("Stitch_%1").arg(id);
}

void OuterLineStitchShape2D::Rebuild() {}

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
        if (stitch) stitch->Rebuild();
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
    // The stitches keep no look or mesh of their own yet: the default look
    // and an empty mesh stand in their records.
    const StitchProperty look;
    const Mesh2D mesh;
    for (const OuterLineStitchShape2D* stitch : elements) {
        if (!stitch) continue;
        if (!look.Write(file) || !stitch->WriteBinary(file) || !mesh.WriteBinary(file)) return false;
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
