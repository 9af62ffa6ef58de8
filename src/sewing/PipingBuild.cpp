// Piping: the strip made, placed round its stretches, sewn to them and
// given the rest shape of a tube.
#include "sewing/Piping.h"

#include "core/Failure.h"
#include "core/Vector3.h"
#include "pattern/pieces/GarmentLink.h"
#include "pattern/pieces/PatternList.h"
#include "pattern/pieces/PipingPattern.h"
#include "pattern/seams/ParametricLine.h"
#include "scene/Transformer.h"

#include <cmath>
#include <vector>

namespace Sartorine {

namespace {

const Vector3 kSeamColour(1.0f, 0.0f, 0.0f);

} // namespace

bool Piping::BuildPattern(const PipingLists& lists, GarmentLink* garment)
{
    stAssert(!pattern && seamPairs.empty(), "Piping", 5);
    if (pattern || !seamPairs.empty()) return false;
    UpdateFractions();
    const float length = GetTotalLength();
    // No strip can run along stretches without length.
    if (!(length > 0.0f) || !std::isfinite(length)) return false;
    auto* strip = new PipingPattern(length, width * kPipingPi);
    strip->particleDistance = particleDistance;
    DropReferences();
    pattern = strip;
    ++pattern->referenceCount;
    holdsReferences_ = true;
    Rebuild3D(lists, garment);
    // Listed as AddPattern lists a pattern, without its geometry update: a
    // fresh strip has no outline segments until the sync builds them with
    // its mesh.
    lists.patterns.push_back(strip);
    ++strip->referenceCount;
    if (lists.editorNode) lists.editorNode->AddChild(strip);
    if (lists.libraryPatterns) lists.libraryPatterns->push_back(strip);
    placed = false;
    return true;
}

void Piping::Rebuild3D(const PipingLists& lists, GarmentLink* garment)
{
    stAssert(pattern != nullptr, "Piping", 6);
    if (!pattern || !garment) return;
    pattern->MapMeshOntoCloth(*garment, *this);
    CreateSeamPairs(lists);
}

void Piping::CreateSeamPairs(const PipingLists& lists)
{
    if (Stretches.empty() || !pattern) return;
    PipingPattern& strip = *pattern;
    if (strip.Lines.size() < 4 || !(strip.length > 0.0f)) return;
    Line* first = strip.Lines[PipingPattern::kFirstSewnEdge];
    Line* second = strip.Lines[PipingPattern::kSecondSewnEdge];
    float b = 0.0f;
    for (const ParametricLine* s : Stretches) {
        if (!s) continue;
        const float covered = s->IsValid() ? s->GetLength() : 0.0f;
        const float e = std::min(b + covered / strip.length, 1.0f);
        SeamLine a, c, edge1, edge3;
        a.SetWithColor(s->OwnerShape, kSeamColour, s->StartLine, s->EndLine, s->StartT, s->EndT,
                       s->Forward);
        c.SetWithColor(s->OwnerShape, kSeamColour, s->StartLine, s->EndLine, s->StartT, s->EndT,
                       s->Forward);
        edge1.SetWithColor(&strip, kSeamColour, first, first, b, e, true);
        edge3.SetWithColor(&strip, kSeamColour, second, second, 1.0f - b, 1.0f - e, false);
        for (SeamLinePair* pair : {new SeamLinePair(a, edge1), new SeamLinePair(c, edge3)}) {
            pair->interactive = false;
            pair->sewn = true;
            lists.seamPairs.push_back(pair);
            if (lists.librarySeamPairs) lists.librarySeamPairs->push_back(pair);
            ++pair->referenceCount;
            seamPairs.push_back(pair);
            if (holdsReferences_) ++pair->referenceCount;
        }
        b = e;
    }
}

void Piping::PlaceIn3D(GarmentLink& garment)
{
    if (placed || !pattern) return;
    UpdateFractions();
    const bool onNothing = !(pattern->length > 0.0f) || !(GetTotalLength() > 0.0f);
    if (!onNothing && !pattern->MapMeshOntoCloth(garment, *this)) return;
    for (SeamLinePair* pair : seamPairs)
        if (pair) pair->sewn = true;
    if (garment.HasSimulationData()) garment.SyncPatternVertices(garment.IndexOf(pattern));
    placed = true;
}

void Piping::SetTubeRestShape(GarmentLink& garment)
{
    if (!pattern || pattern->Mesh2D::vertexCount == 0 || !pattern->Mesh3D::vertices) return;
    // A file may keep a strip whose piping runs along nothing: no tube.
    if (Stretches.empty()) return;
    if (!(pattern->active || pattern->frozen) || !garment.HasSimulationData()) return;
    PipingPattern& strip = *pattern;
    const int index = garment.IndexOf(&strip);
    if (index < 0 || !(strip.length > 0.0f) || !(strip.circumference > 0.0f)) return;
    if (Fractions.size() != Stretches.size() + 1) UpdateFractions();

    const uint32_t n = std::min<uint32_t>(strip.Mesh2D::vertexCount, strip.Mesh3D::vertexCount);
    std::vector<Vector3> saved(strip.Mesh3D::vertices.get(), strip.Mesh3D::vertices.get() + n);
    // The cord's own radius: a tube of any other radius stretches the
    // strip round it by another factor than along it, and on a strip meshed
    // as any pattern is (not in rows along the cord) the rest bends it
    // gives are then not those of the cord as placed.
    const float radius = strip.circumference / 6.2831855f;
    const float c = strip.circumference;
    auto onTube = [&](float x, float y) {
        const float angle = y / c * 2.0f * kPipingPi;
        return Vector3(x, radius * std::cos(angle), radius * std::sin(angle));
    };
    std::vector<bool> sides(Stretches.size(), false);
    for (size_t i = 0; i < Stretches.size(); ++i) {
        const float xm = (0.5f * (Fractions[i] + Fractions[i + 1]) - 0.5f) * strip.length;
        const Vector3 q1 = onTube(xm - 0.1f, 0.5f * c), q2 = onTube(xm + 0.1f, 0.5f * c);
        const Vector3 q3 = onTube(xm, 0.5f * c - 0.1f);
        Vector3 normal = (q2 - q1).Cross(q3 - q1);
        if (normal.Length() < 1e-5f) normal = Vector3(1.0f, 0.0f, 0.0f);
        // As on the cloth: the strip's fronts face away from the axis.
        sides[i] = normal.Dot(Vector3(xm, 0.0f, 0.0f) - q1) < 0.0f;
    }
    for (uint32_t v = 0; v < n && v < strip.positions.size(); ++v) {
        const Vector2 q = strip.positions[v];
        const float d = std::min(std::max((0.5f * strip.length + q.x) / strip.length, 0.0f), 1.0f);
        Vector3 p = onTube(q.x, q.y);
        if (sides[FindLineIndex(d)]) p.z = -p.z;
        strip.Mesh3D::vertices[v] = p;
    }
    garment.SyncPatternVertices(index);
    garment.ResetPatternBendingRestAngles(strip);
    std::copy(saved.begin(), saved.end(), strip.Mesh3D::vertices.get());
    garment.SyncPatternVertices(index);
    strip.MarkChanged();
}

} // namespace Sartorine
