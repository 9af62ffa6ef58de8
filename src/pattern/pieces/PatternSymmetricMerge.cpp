// Pattern: merging a half piece with its mirror twin. The piece unfolds on
// the fold line and the twin, carried onto the new half for the while,
// hands over its prints and the seams that ran on it.
#include "pattern/pieces/Pattern.h"

#include "core/Failure.h"
#include "core/Geometry2D.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/EditingState.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"
#include "sewing/SeamLinePair.h"

namespace Sartorine {

namespace {

Vector2 WorldDirection(const Shape2D& shape, const Line& line, Vector2& start)
{
    const Matrix3 world = shape.GetWorldMatrix();
    start = line.start ? TransformPoint2D(world, line.start->position) : Vector2();
    const Vector2 end = line.end ? TransformPoint2D(world, line.end->position) : start;
    Vector2 d = end - start;
    const float length = d.Length();
    return length > 1e-5f ? d * (1.0f / length) : Vector2(1, 0);
}

bool IsOnPattern(const SeamLine& line, const Pattern* pattern)
{
    Shape2D* shape = line.OwnerShape;
    return shape && (shape == pattern || shape->GetOwnerPattern() == pattern);
}

// Whether a stretch on the outline runs over line f: from its start line to
// its end line, backwards unless it runs forward.
bool CrossesFold(const SeamLine& o, const Shape2D& twin, long f)
{
    const long m = long(twin.Lines.size());
    const long a = twin.Lines.IndexOf(o.StartLine);
    const long b = twin.Lines.IndexOf(o.EndLine);
    if (a < 0 || b < 0 || m == 0) return true;
    if (a == b) {
        if (a == f) return true;
        const bool within = o.Forward ? o.StartT < o.EndT : o.StartT > o.EndT;
        return !within;
    }
    const long step = o.Forward ? 1 : m - 1;
    for (long i = a, walked = 0; walked <= m; i = (i + step) % m, ++walked) {
        if (i == f) return true;
        if (i == b) return false;
    }
    return true;
}

} // namespace

Pattern* Pattern::GetMergeTwin()
{
    if (Pattern* twin = GetSymmetricTwin()) return twin;
    if (LinkedSourceId == 0) return nullptr;
    auto* source = dynamic_cast<Pattern*>(GetLinkedSource());
    return source && source != this ? source->GetSymmetricTwin() : nullptr;
}

bool Pattern::MergeSymmetricTwin(ShapeGeometrySnapshot& snapshot, Line* foldLine, PatternList& removed,
                                 Shape2DList& newShapes, PrintTextureList& newPrints,
                                 DummyShape2DList& newDummies, SeamLinePairList& newPairs,
                                 SeamLinePairList& oldPairs, float& angle, Vector2& offset,
                                 std::map<Line*, Line*>& lineMap)
{
    Pattern* twin = GetMergeTwin();
    if (!twin || twin == this || !foldLine || !Lines.Contains(foldLine)) return false;

    RenumberChildren();
    Lines.UpdateIndices();
    const long f = Lines.IndexOf(foldLine);
    Vector2 foldStart;
    Vector2 dp = WorldDirection(*this, *foldLine, foldStart);
    twin->Lines.UpdateIndices();
    if (size_t(f) >= twin->Lines.size()) {
        stAssert(false, "Pattern", 11000);
        return false;
    }
    Line* twinFold = twin->Lines[size_t(f)];
    Vector2 twinStart;
    Vector2 dt = WorldDirection(*twin, *twinFold, twinStart);
    angle = GetAngleBetween2D(dt, dp);

    Point* foldStartPoint = foldLine->start;
    Point* foldEndPoint = foldLine->end;
    if (!UnfoldOnLine(snapshot, foldLine, newShapes, newDummies, true)) return false;

    // The twin over the new half: its fold line starts where this one's
    // does and runs its way.
    twin->RotateLinked(angle, Vector2());
    Vector2 carriedStart;
    WorldDirection(*twin, *twinFold, carriedStart);
    offset = foldStart - carriedStart;
    twin->TranslateLinked(offset);

    if (twin->printTextures && printTextures)
        for (PrintTexture* source : *twin->printTextures) {
            if (!source) continue;
            // The carried twin lies on the new half already, so its prints
            // keep their world place there, in this pattern's coordinates.
            auto* print = new PrintTexture(*source);
            print->TransformPoints(
                GetInverseWorldMatrix().Multiply(twin->GetWorldMatrix()).Multiply(source->matrix));
            print->matrix = Matrix3::Identity();
            print->owner = this;
            AddChild(print);
            print->UpdateAll();
            printTextures->push_back(print);
            newPrints.push_back(print);
        }

    twin->TranslateLinked(Vector2() - offset);
    twin->RotateLinked(-angle, Vector2());
    removed.push_back(twin);

    lineMap.clear();
    RenumberChildren();
    twin->RenumberChildren();
    Lines.UpdateIndices();
    const size_t n = Lines.size();
    const size_t m = twin->Lines.size();
    if (size_t(f) >= n || Lines[size_t(f)]->start != foldStartPoint) {
        stAssert(false, "Pattern", 11000);
        return false;
    }
    // The twin's lines backwards from the one before its fold line, the new
    // half's forwards from the fold's place.
    if (Lines[size_t(f)]->end != foldEndPoint) {
        size_t i = size_t(f);
        size_t k = (m + size_t(f) - 1) % m;
        for (size_t entered = 0; entered < n; ++entered) {
            lineMap[twin->Lines[k]] = Lines[i];
            if (Lines[i]->end == foldEndPoint) break;
            k = (m + k - 1) % m;
            i = (i + 1) % n;
        }
    }

    EditingState* editor = Editing();
    if (!editor) {
        stAssert(false, "Pattern", 11000);
        return true;
    }
    SeamLinePairList& pairs = editor->EditedSeamPairs();
    const size_t pairCount = pairs.size();
    for (size_t j = 0; j < pairCount; ++j) {
        SeamLinePair* pair = pairs[j];
        if (!pair) continue;
        for (int side = 0; side < 2; ++side) {
            SeamLine& o = side == 0 ? pair->firstLine : pair->secondLine;
            if (!IsOnPattern(o, twin)) continue;
            const SeamLine& other = side == 0 ? pair->secondLine : pair->firstLine;
            oldPairs.push_back(pair);
            SeamLine made;
            if (o.OwnerShape == twin) {
                if (CrossesFold(o, *twin, f) || o.IsWholeOutline()) break;
                auto start = lineMap.find(o.StartLine);
                auto end = lineMap.find(o.EndLine);
                if (start == lineMap.end() || end == lineMap.end()) {
                    stAssert(false, "Pattern", 11000);
                    break;
                }
                // The new half's lines run the other way round: each end at
                // its mirror place, so the pair's ends still meet as before.
                made.SetWithColor(this, o.Color, start->second, end->second, 1.0f - o.StartT,
                                  1.0f - o.EndT, !o.Forward);
                made.NormalizeEnds();
            } else {
                const long at = twin->innerShapes.IndexOf(o.OwnerShape);
                Shape2D* copy = at >= 0 && size_t(at) < newShapes.size() ? newShapes[size_t(at)] : nullptr;
                const long ls = o.OwnerShape->Lines.IndexOf(o.StartLine);
                const long le = o.OwnerShape->Lines.IndexOf(o.EndLine);
                if (!copy || ls < 0 || le < 0 || size_t(ls) >= copy->Lines.size() ||
                    size_t(le) >= copy->Lines.size()) {
                    stAssert(false, "Pattern", 11000);
                    break;
                }
                made.SetWithColor(copy, o.Color, copy->Lines[size_t(ls)], copy->Lines[size_t(le)], o.StartT,
                                  o.EndT, o.Forward);
            }
            auto* replacement = side == 0 ? new SeamLinePair(made, other) : new SeamLinePair(other, made);
            ++replacement->referenceCount;
            newPairs.push_back(replacement);
            pairs.push_back(replacement);
            break;
        }
    }
    return true;
}

} // namespace Sartorine
