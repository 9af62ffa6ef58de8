// Pattern: unfolding a half piece across a line of its outline, with its
// notches, inner shapes and base lines mirrored onto the new half.
#include "pattern/pieces/Pattern.h"

#include "core/Failure.h"
#include "core/Geometry2D.h"
#include "pattern/curves/DummyShape2D.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"

namespace Sartorine {

namespace {

// The fold axis in world coordinates: the line's ends under the shape's
// world matrix.
void FoldAxis(const Shape2D& shape, const Line& fold, Vector2& a, Vector2& b)
{
    const Matrix3 world = shape.GetWorldMatrix();
    a = fold.start ? TransformPoint2D(world, fold.start->position) : Vector2();
    b = fold.end ? TransformPoint2D(world, fold.end->position) : a;
}

Vector2 ReflectAcrossFold(const Vector2& x, const Vector2& a, const Vector2& d)
{
    const Vector2 foot = a + d * (x - a).Dot(d);
    return foot * 2.0f - x;
}

} // namespace

void Pattern::MirrorNotches(Shape2D& shape, const Line* foldLine)
{
    if (!foldLine) return;
    Vector2 a, b;
    FoldAxis(shape, *foldLine, a, b);
    Vector2 d = b - a;
    const float length = d.Length();
    d = length > 1e-5f ? d * (1.0f / length) : Vector2(1, 0);
    std::vector<Vector2> positions;
    for (const Line* line : shape.Lines)
        if (line) line->EvaluateAttachedPoints(positions);
    if (positions.empty()) return;
    // Only the mirror images are attached: the notches already there keep
    // their lines.
    const Matrix3 world = shape.GetWorldMatrix();
    const Matrix3 inverse = shape.GetInverseWorldMatrix();
    // A notch on the fold's axis is its own image: it would be doubled.
    std::vector<Vector2> images;
    images.reserve(positions.size());
    for (const Vector2& p : positions) {
        const Vector2 at = TransformPoint2D(world, p);
        const Vector2 image = ReflectAcrossFold(at, a, d);
        if ((image - at).Length() > 1e-3f) images.push_back(TransformPoint2D(inverse, image));
    }
    if (!images.empty()) shape.AttachPointsToNearestLines(images, shape.Lines);
}

bool Pattern::UnfoldOnLine(ShapeGeometrySnapshot& snapshot, Line* foldLine, Shape2DList& newShapes,
                           DummyShape2DList& newDummies, bool selectNewPoints)
{
    if (!Shape2D::UnfoldOnLine(snapshot, foldLine, selectNewPoints)) return false;
    Vector2 a, b;
    FoldAxis(*this, *foldLine, a, b);
    MirrorNotches(*this, foldLine);

    const size_t sources = innerShapes.size();
    size_t made = 0;
    for (size_t i = 0; i < sources; ++i) {
        Shape2D* source = innerShapes[i];
        if (!source) continue;
        auto* copy = new Shape2D(*source, a, b, this);
        copy->kind = KindShape2D;
        copy->owner = this;
        // Each line marked as the mirror image of the line whose numbers it
        // carries.
        if (copy->Lines.size() == source->Lines.size())
            for (size_t j = 0; j < copy->Lines.size(); ++j) {
                copy->Lines[j]->identity = source->Lines[j]->identity;
                copy->Lines[j]->identity.flag = true;
            }
        AddChild(copy);
        copy->UpdateAll();
        innerShapes.push_back(copy);
        // The pattern owns what it ever held; the undo record only shows it.
        if (ownedInnerShapes.ownsElements) ownedInnerShapes.push_back(copy);
        newShapes.push_back(copy);
        ++made;
    }
    if (made != sources) stAssert(false, "Pattern", 11000);

    const size_t dummies = dummyShapes.size();
    for (size_t i = 0; i < dummies; ++i) {
        DummyShape2D* source = dummyShapes[i];
        if (!source) continue;
        auto* copy = new DummyShape2D();
        copy->InitMirrored(*source, a, b, this);
        copy->owner = this;
        copy->dummyType = source->dummyType;
        copy->kind = KindDummyShape2D;
        copy->IsHole = false;
        copy->FoldRendering = false;
        copy->Color = DummyShape2D::DefaultColor();
        dummyShapes.push_back(copy);
        if (ownedDummyShapes.ownsElements) ownedDummyShapes.push_back(copy);
        newDummies.push_back(copy);
    }
    // A piece read before its fabric has no textured mesh yet.
    if (GetFabric()) ComputeFaceTextureCoordinates(0);
    return true;
}

} // namespace Sartorine
