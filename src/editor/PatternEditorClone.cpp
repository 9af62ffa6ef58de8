// PatternEditor: layer cloning. Each entirely selected pattern gets a clone
// that lies on it in 3D, pushed out along the vertex normals by the
// simulation thickness, and beside it in the pattern window; the clone is
// sewn to its source around the whole outline (and each inner shape to its
// copy), so the two layers drape together. One whole-garment undo step.
#include "editor/PatternEditor.h"

#include "core/Failure.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"
#include "pattern/seams/SeamLine.h"
#include "scene/ColorScheme.h"
#include "sewing/SeamLinePair.h"

namespace Sartorine {

namespace {

// Where a clone lies in the pattern window, beside its source.
const Vector2 kCloneOffset(50.0f, -50.0f);

} // namespace

void PatternEditor::ClonePatternLayer()
{
    PatternList sources;
    for (Pattern* pattern : patterns)
        if (pattern && pattern->IsEntirelySelected(true)) sources.push_back(pattern);
    if (sources.empty()) return;

    ClothItems additions;
    for (Pattern* source : sources) {
        auto* clone = new Pattern(*source, false, kCloneOffset, true, true, false, 0);
        clone->SelectExclusive(false, false, true);
        additions.patterns.push_back(clone);
    }
    SewClonesToSources(sources, additions.patterns, additions.seamLinePairs);
    ChangePatternsWithUndo(additions, FabricLibrary(), SewingStylePropertyLibrary(), SymmetricPairs());
}

void PatternEditor::SewClonesToSources(const PatternList& sources, const PatternList& clones,
                                       SeamLinePairList& out)
{
    if (sources.size() != clones.size()) {
        stAssert(false, "Source/PatternEditor/PatternEditor", 11000);
        return;
    }
    for (size_t i = 0; i < sources.size(); ++i) {
        Pattern* source = sources[i];
        Pattern* clone = clones[i];
        if (!source || !clone) continue;
        SewWholeOutlines(source, clone, out);
        const size_t inner = std::min(source->innerShapes.size(), clone->innerShapes.size());
        for (size_t j = 0; j < inner; ++j)
            SewWholeOutlines(source->innerShapes[j], clone->innerShapes[j], out);
    }
}

void PatternEditor::SewWholeOutlines(Shape2D* shapeA, Shape2D* shapeB, SeamLinePairList& out)
{
    if (!shapeA || !shapeB || shapeA->Lines.empty() || shapeB->Lines.empty()) return;
    const Vector3 colour = SeamColorPalette[seamCounter % SeamPaletteSize];
    // From the first line's start to the last line's end: once around.
    const auto wholeOutline = [&](Shape2D* shape, SeamLine& side) {
        side.SetWithColor(shape, colour, shape->Lines[0], shape->Lines[shape->Lines.size() - 1], 0.0f, 1.0f, true);
        side.ReleaseSewingStyle();
    };
    SeamLine a;
    SeamLine b;
    wholeOutline(shapeA, a);
    wholeOutline(shapeB, b);
    ++seamCounter;
    out.push_back(new SeamLinePair(a, b));
}

} // namespace Sartorine
