// SeamLineStitchShape2DPair: construction, range fitting, drawing and the
// pair and list records.
#include <GL/glew.h>

#include "sewing/SeamLineStitchShape2DPair.h"

#include "core/RecordStream.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/LineList.h"
#include "pattern/shapes/Shape2D.h"
#include "sewing/SeamLinePair.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Sartorine {

SeamLineStitchShape2DPair::SeamLineStitchShape2DPair() { Init(); }

SeamLineStitchShape2DPair::SeamLineStitchShape2DPair(SeamLinePair* pair,
                                                     const SeamLineStitchShape2DPair& source)
{
    Init();
    seamPair = pair;
    CopyFrom(source);
    for (int i = 0; i < 2; ++i) {
        const StitchShape2D& s = source.shapes[i];
        StitchShape2D& d = shapes[i];
        // CopyFrom leaves the shapes alone, so each side's stretch is copied field by field here.
        // The outline and lines are shared with the source by pointer, and the mesh is not copied.
        d.OwnerShape = s.OwnerShape;
        d.StartLine = s.StartLine;
        d.EndLine = s.EndLine;
        d.StartT = s.StartT;
        d.EndT = s.EndT;
        d.Forward = s.Forward;
        // The ends are normalized only when the outline and both lines are known; a source that
        // was never fitted gives an unfitted copy.
        if (d.OwnerShape && d.StartLine && d.EndLine) d.NormalizeEnds();
    }
}

SeamLineStitchShape2DPair::~SeamLineStitchShape2DPair() { Reset(); }

void SeamLineStitchShape2DPair::Init()
{
    kind = KindStitchRecord;
    Element::name = QStringLiteral("Stitch_%1").arg(id);
    seamPair = nullptr;
    from = 0.0f;
    to = 1.0f;
    for (StitchShape2D& s : shapes) {
        s.renderElementId = 0;
        // Points back into this object, which holds because copy construction and assignment are
        // deleted.
        s.ownerProperty = this;
    }
}

void SeamLineStitchShape2DPair::CopyFrom(const SeamLineStitchShape2DPair& source)
{
    if (&source == this) return;
    StitchProperty::CopyFrom(source);
    from = source.from;
    to = source.to;
    seamPair = source.seamPair;
}

// The look from StitchProperty stays. A caller that needs the range or the seam pair afterwards
// has to save it first, as RebuildStitchShapes does.
void SeamLineStitchShape2DPair::Reset()
{
    to = 1.0f;
    seamPair = nullptr;
    from = 0.0f;
    for (StitchShape2D& s : shapes) {
        s.ClearPath();
        s.Mesh2D::Clear();
        s.vertexCount = 0;
        s.triangleCount = 0;
        s.vertexCells.clear();
    }
}

void SeamLineStitchShape2DPair::SetRange(SeamLinePair* pair, float a, float b)
{
    // The binding is made even when the function then returns early, in which case from and to
    // keep their old values.
    seamPair = pair;
    if (!pair) return;
    const SeamLine* lines[2] = {&pair->firstLine, &pair->secondLine};
    for (const SeamLine* line : lines)
        if (!line->OwnerShape || !line->StartLine || !line->EndLine) return;
    // The order of a and b does not matter for the stored range: 0.75 and 0.25 give from 0.25 and
    // to 0.75.
    from = std::min(a, b);
    to = std::max(a, b);
    // The whole seam takes the seam line's own ends unchanged, with no conversion to outline
    // parameters and back.
    if (a == 0.0f && b == 1.0f) {
        for (int i = 0; i < 2; ++i) {
            const SeamLine& l = *lines[i];
            shapes[i].Reposition(l.OwnerShape, l.StartLine, l.EndLine, l.StartT, l.EndT, l.Forward);
        }
        return;
    }
    for (int i = 0; i < 2; ++i) {
        const SeamLine& l = *lines[i];
        const float s = l.StartLine->ToListParameter(l.StartT);
        const float e = l.EndLine->ToListParameter(l.EndT);
        // Parameters run from 0 to 1 round the outline, so a stretch across the origin gives a
        // negative span. Forward from 0.9 to 0.2 gives -0.7, which becomes 0.3. Equal ends mean
        // the full outline, span 1.
        float span = l.Forward ? e - s : s - e;
        if (span < 0.0f) span += 1.0f;
        if (span == 0.0f) span = 1.0f;
        // Fractions are measured from the seam line's start in its own direction. With start 0.9
        // and span 0.3, the range 0.5..1 gives 1.05 and 1.2, which the loop below wraps to 0.05
        // and 0.2. One step of 1 is enough while start, span and fractions lie within 0..1.
        float ends[2] = {l.Forward ? s + span * from : s - span * from,
                         l.Forward ? s + span * to : s - span * to};
        Line* endLines[2] = {nullptr, nullptr};
        float locals[2] = {0.0f, 0.0f};
        for (int k = 0; k < 2; ++k) {
            if (ends[k] > 1.0f) ends[k] -= 1.0f;
            else if (ends[k] < 0.0f) ends[k] += 1.0f;
            endLines[k] = l.OwnerShape->Lines.FindLineAt(ends[k], locals[k]);
        }
        // A side whose ends find no line keeps its old stretch, and the other side is still
        // fitted.
        if (!endLines[0] || !endLines[1]) continue;
        shapes[i].Reposition(l.OwnerShape, endLines[0], endLines[1], locals[0], locals[1], l.Forward);
    }
}

void SeamLineStitchShape2DPair::UpdateRenderTextureCoordinates(bool face)
{
    for (StitchShape2D& s : shapes) s.StitchShape2D::UpdateRenderTextureCoordinates(face);
}

Material* SeamLineStitchShape2DPair::GetMaterial() { return front; }

// The face makes no difference; both overloads give the front material.
Material* SeamLineStitchShape2DPair::GetMaterial(int) { return front; }

void SeamLineStitchShape2DPair::Select()
{
    Element::Select();
    for (StitchShape2D& s : shapes) s.SelectedPart = 3;
}

void SeamLineStitchShape2DPair::Deselect()
{
    Element::Deselect();
    for (StitchShape2D& s : shapes) s.Deselect();
}

void SeamLineStitchShape2DPair::Draw2D(bool textured, bool display, bool outlineOnly)
{
    // Set before any drawing so that hits in selection mode carry this stitch's id. OpenGL needs a
    // name already on the stack for this call and ignores it outside selection mode.
    glLoadName(static_cast<GLuint>(id));
    if (display)
        for (const StitchShape2D& s : shapes) s.DrawOutline(outlineOnly, display);
    if (!textured || !display || !front) return;
    // No attributes are pushed in this function itself, so the closing glPopAttrib relies on this
    // call for its push. A return added between the two would leave the attribute stack
    // unbalanced.
    BeginMaterialDrawing(textured);
    for (const StitchShape2D& s : shapes) s.DrawCells(textured);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glPopAttrib();
}

// ReadBinary and SeamLinePair::SkipStitchPairRecord both depend on this order, so the three have
// to change together.
bool SeamLineStitchShape2DPair::WriteBinary(FILE* file) const
{
    if (!file || !StitchProperty::Write(file)) return false;
    for (const StitchShape2D& s : shapes)
        if (!s.ParametricLine::WriteBinary(file) || !s.Mesh2D::WriteBinary(file)) return false;
    RecordWriter out(file);
    out.WriteFloat(from);
    out.WriteFloat(to);
    return out.Ok();
}

bool SeamLineStitchShape2DPair::ReadBinary(FILE* file, unsigned version, SeamLinePair* pair,
                                           const QString& folder)
{
    if (!file) return false;
    seamPair = pair;
    if (!ReadRecord(file, folder, version)) return false;
    // Up to version 81 the two fractions follow the look directly. Above it, each side needs the
    // outline of its seam line, so the seam pair's lines must have been read before its stitches.
    if (version > 81) {
        if (!pair) return false;
        Shape2D* owners[2] = {pair->firstLine.OwnerShape, pair->secondLine.OwnerShape};
        const int meshVersion = static_cast<int>(std::min(version, 0x7fffffffu));
        for (int i = 0; i < 2; ++i) {
            // The side's stretch names lines of its seam line's outline.
            if (!owners[i] || !shapes[i].ReadBinaryOnShape(file, version, owners[i]) ||
                !shapes[i].ReadFaces(file, meshVersion) || !shapes[i].ReadVertices(file, meshVersion))
                return false;
        }
    }
    RecordReader in(file);
    // Read into locals, so that from and to change only when both values are present and finite.
    float a = 0.0f, b = 0.0f;
    if (!in.ReadFloat(a) || !in.ReadFloat(b) || !std::isfinite(a) || !std::isfinite(b)) return false;
    from = a;
    to = b;
    return true;
}

void SeamLineStitchShape2DPairList::DrawForPicking(bool display)
{
    // Each pair loads its own id as the pick name before it draws, so one pass tells the stitches
    // apart.
    for (SeamLineStitchShape2DPair* p : elements)
        if (p) p->Draw2D(true, display, false);
}

void SeamLineStitchShape2DPairList::DeselectAll()
{
    for (SeamLineStitchShape2DPair* p : elements)
        if (p) p->Element::Deselect();
}

bool SeamLineStitchShape2DPairList::WriteBinary(FILE* file) const
{
    if (!file) return false;
    uint32_t count = 0;
    // Counts just the entries the loop below writes, so a null leaves no gap in the file.
    for (const SeamLineStitchShape2DPair* p : elements)
        if (p) ++count;
    RecordWriter out(file);
    out.WriteU32(count);
    if (!out.Ok()) return false;
    for (const SeamLineStitchShape2DPair* p : elements)
        if (p && !p->WriteBinary(file)) return false;
    return true;
}

bool SeamLineStitchShape2DPairList::ReadBinary(FILE* file, unsigned version, SeamLinePair* pair,
                                               const QString& folder)
{
    if (!file) return false;
    RecordReader in(file);
    uint32_t count = 0;
    // Every pair ends with its two fractions at least.
    if (!in.ReadCount(count, 8)) return false;
    // Holds the pairs until the whole list has been read. A failure on a later one frees them and
    // leaves this list as it was.
    std::vector<std::unique_ptr<SeamLineStitchShape2DPair>> kept;
    for (uint32_t i = 0; i < count; ++i) {
        auto p = std::make_unique<SeamLineStitchShape2DPair>();
        if (!p->ReadBinary(file, version, pair, folder)) return false;
        // The test comes after the full record has been read, so a dropped pair does not upset the
        // position of the next one. Of three records, one with an empty mesh on a single side
        // leaves two pairs in the list.
        if (p->shapes[0].vertexCount != 0 && p->shapes[1].vertexCount != 0)
            kept.push_back(std::move(p));
    }
    for (auto& p : kept) push_back(p.release());
    return true;
}

} // namespace Sartorine
