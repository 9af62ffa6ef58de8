// PatternEditor: outlines turned into other kinds. Copy as inner shape and
// copy as pattern fill the pattern clipboard with copies baked into editor
// coordinates (the garment does not change, so no undo step); the hole
// conversion flips closed inner shapes between holes and internal shapes,
// with their mirror twins, as one undo step once every owning pattern still
// passes its checks.
#include "editor/PatternEditor.h"

#include "core/Failure.h"
#include "pattern/curves/LineList.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"
#include "pattern/pieces/PrintTexture.h"
#include "sewing/SeamLinePair.h"
#include "editor/UnReConvertToHole.h"

#include <algorithm>

namespace Sartorine {

namespace {

// The copy stands alone in the window's frame: its points take the world
// matrix of the shape it was made from.
template <class Copy>
Copy* BakedIntoEditor(Copy* copy, const Shape2D& source)
{
    copy->TransformPoints(source.GetWorldMatrix());
    copy->matrix = Matrix3::Identity();
    copy->UpdateGeometry(false);
    return copy;
}

template <typename Visit>
void ForEachChildInnerShape(Pattern& pattern, const Visit& visit)
{
    for (Transformer* child : pattern.children) {
        auto* shape = dynamic_cast<Shape2D*>(child);
        if (shape && shape->kind == KindShape2D) visit(*shape);
    }
}

} // namespace

void PatternEditor::ClearPatternClipboard()
{
    // All five: prints or sub-layers of an older Copy must not come back
    // with a later paste.
    copiedPatterns.Clear(true);
    copiedShapes.Clear(true);
    copiedSeamLinePairs.Clear(true);
    copiedSubLayers.clear();
    copiedPrintTextures.Clear(true);
}

void PatternEditor::CopyAsInnerShapes()
{
    ClearPatternClipboard();
    for (Pattern* pattern : patterns) {
        if (!pattern) continue;
        if (pattern->IsEntirelySelected(false)) {
            // The outline only, not its inner shapes.
            copiedShapes.push_back(
                BakedIntoEditor(new Shape2D(*pattern, false, Vector2(), nullptr, false), *pattern));
            continue;
        }
        ForEachChildInnerShape(*pattern, [&](Shape2D& shape) {
            if (shape.IsEntirelySelected(false))
                copiedShapes.push_back(BakedIntoEditor(new Shape2D(shape, false, Vector2(), nullptr, false), shape));
        });
    }
}

void PatternEditor::CopyAsPatterns()
{
    ClearPatternClipboard();
    for (Pattern* pattern : patterns) {
        if (!pattern) continue;
        if (pattern->IsEntirelySelected(false)) {
            copiedPatterns.push_back(new Pattern(*pattern, false, Vector2(), true, false, true, 0));
            continue;
        }
        ForEachChildInnerShape(*pattern, [&](Shape2D& shape) {
            if (!shape.IsEntirelySelected(false) || !shape.Lines.IsClosed()) return;
            auto* made = new Pattern(shape, Vector2(), false);
            made->IsHole = false;
            copiedPatterns.push_back(BakedIntoEditor(made, shape));
        });
    }
}

void PatternEditor::ConvertInnerShapes(bool toHole)
{
    std::vector<Shape2D*> shapes;
    const auto listed = [&](const Shape2D* shape) {
        return std::find(shapes.begin(), shapes.end(), shape) != shapes.end();
    };
    for (Pattern* pattern : patterns) {
        if (!pattern) continue;
        for (Shape2D* inner : pattern->innerShapes) {
            if (!inner || inner->kind != KindShape2D || inner->IsHole == toHole || listed(inner) ||
                !inner->IsEntirelySelected(false) || !inner->Lines.IsClosed())
                continue;
            shapes.push_back(inner);
            auto* twin = dynamic_cast<Shape2D*>(inner->GetTwin());
            if (!twin || listed(twin)) continue;
            if (twin->IsHole == toHole) {
                stAssert(false, "Source/PatternEditor/PatternEditor", 11000);
                return;
            }
            shapes.push_back(twin);
        }
    }
    if (shapes.empty()) return;

    std::vector<bool> marksBefore;
    marksBefore.reserve(shapes.size());
    for (Shape2D* shape : shapes) {
        marksBefore.push_back(shape->identity.cleared);
        shape->IsHole = toHole;
        shape->identity.cleared = true;
    }
    std::vector<Pattern*> owners;
    for (Shape2D* shape : shapes) {
        auto* owner = dynamic_cast<Pattern*>(shape->GetOwnerPattern());
        if (!owner || std::find(owners.begin(), owners.end(), owner) != owners.end()) continue;
        owners.push_back(owner);
        if (owner->CheckValidity(true)) continue;
        // Refused: flags and identity marks as they were, so later merges
        // and refreshes still match the shapes by identity.
        for (size_t i = 0; i < shapes.size(); ++i) {
            shapes[i]->IsHole = !toHole;
            shapes[i]->identity.cleared = marksBefore[i];
        }
        return;
    }
    for (Shape2D* shape : shapes) shape->ResetColor();
    AddUndo(new UnReConvertToHole(this, shapes));
}

} // namespace Sartorine
