// Inner shapes, prints and memos placed by a click. The first two are tried
// on a copy of the pattern, so a pattern they would make invalid shows the
// check's message and stays as it was.
#include "editor/PatternEditor.h"

#include "core/Failure.h"
#include "editor/GarmentStore.h"
#include "graphics/Material.h"
#include "pattern/curves/Memo.h"
#include "pattern/pieces/CurvedPattern.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"

#include <QCoreApplication>

#include <cmath>
#include <memory>

namespace Sartorine {

namespace {

// The caller owns the copy, so whatever a trial adds to it goes when the unique_ptr leaves scope,
// and each early return after a failed check needs no clean-up.
std::unique_ptr<Pattern> TrialCopy(Pattern& pattern)
{
    return std::make_unique<Pattern>(pattern, false, Vector2(), false, false, false, 0);
}

} // namespace

// Starts a quarter turn past the x axis, at (centre.x, centre.y + radius), and goes once round
// without repeating the first point, so the caller has to treat the outline as closed. Both output
// lists are emptied first and end up equally long.
void BuildCirclePoints(const Vector2& centre, float radius, std::vector<Vector2>& points,
                       std::vector<int>& kinds)
{
    // Each count is a multiple of four, which the kinds below rely on: with 12 points, k = 0, 3, 6
    // and 9 get kind 0 and the eight between them kind 2.
    const int count = radius < 5.0f ? 12 : radius < 10.0f ? 16 : 20;
    points.clear();
    kinds.clear();
    for (int k = 0; k < count; ++k) {
        const double turn = double(k) / double(count);
        const double angle = 2.0 * M_PI * turn + M_PI / 2.0;
        points.emplace_back(centre.x + float(radius * std::cos(angle)),
                            centre.y + float(radius * std::sin(angle)));
        // Quarter turns land on whole points for every count.
        kinds.push_back((k * 4) % count == 0 ? 0 : 2);
    }
}

// Only the first point decides which pattern receives the shape; whether the rest fits is left to
// the trial in AddTriedInnerShape.
void PatternEditor::AddInnerShapeFromPoints(const Vector2& firstPoint,
                                            const std::vector<Vector2>& points,
                                            const std::vector<int>& kinds, bool isHole)
{
    Transformer* picked = PickShape(firstPoint, PickTolerance(), false, 20, &camera);
    if (!picked) {
        ShowMessageBox(QCoreApplication::translate("PatternEditor",
                                                   "Inner shape should be inside of pattern."));
        return;
    }
    // An empty kinds list means kind 0 for every point; a filled one is passed on as it is and
    // should hold one entry per point.
    const std::vector<int> pointKinds = kinds.empty() ? std::vector<int>(points.size(), 0) : kinds;
    AddTriedInnerShape(OwningPattern(picked), points, pointKinds, true, isHole);
}

// Builds the shape twice from the same points: one for the copy, which dies with it, and one for
// the real pattern, made only after the check has passed. A null pattern is ignored without a
// message.
void PatternEditor::AddTriedInnerShape(Pattern* pattern, const std::vector<Vector2>& points,
                                       const std::vector<int>& kinds, bool closed, bool isHole)
{
    if (!pattern) return;
    std::unique_ptr<Pattern> trial = TrialCopy(*pattern);
    auto* trialShape = new Shape2D(points, kinds, trial.get(), closed, isHole);
    trialShape->IsHole = isHole;
    trial->AddChild(trialShape);
    trial->innerShapes.push_back(trialShape);
    trial->ownedInnerShapes.push_back(trialShape); // the copy deletes it
    if (!trial->CheckValidity(true)) return;
    // The trial shape can't be reused, since it was built for the copy and is deleted with it.
    auto* shape = new Shape2D(points, kinds, pattern, closed, isHole);
    shape->IsHole = isHole;
    AddInnerShapeWithUndo(pattern, shape);
}

void PatternEditor::AddInnerShapeFromDrawing(Shape2D* shape)
{
    AddTriedInnerShape(OwningPattern(shape), drawnPoints, drawnPointKinds, true, false);
}

// Unlike AddInnerShapeFromDrawing this adds an open shape. The last drawn point is set to kind 0
// in the member list itself, so the change outlasts the call.
void PatternEditor::AddInnerShapeFromDrawingWithCorner(Shape2D* shape)
{
    if (!drawnPointKinds.empty()) drawnPointKinds.back() = 0;
    AddTriedInnerShape(OwningPattern(shape), drawnPoints, drawnPointKinds, false, false);
}

// The print goes to usePosition's position or else to the last press point. Curved patterns are
// refused without a message. The image plays no part in the trial, which judges only size and
// place.
void PatternEditor::AddPrintTexture(Shape2D* shape, const QString& imagePath, float width,
                                    float height, const Vector2& position, bool usePosition)
{
    const Vector2 at = usePosition ? position : pressPoint;
    Pattern* pattern = OwningPattern(shape);
    if (!pattern || dynamic_cast<CurvedPattern*>(pattern)) return;

    std::unique_ptr<Pattern> trial = TrialCopy(*pattern);
    auto* trialPrint = new PrintTexture(trial.get(), width, height, at);
    trial->AddChild(trialPrint);
    // A pattern without prints may have no list at all, so the copy gets an owning one before the
    // push.
    if (!trial->printTextures) trial->printTextures = std::make_unique<PrintTextureList>(true);
    trial->printTextures->push_back(trialPrint); // the copy's list deletes it
    if (!trial->CheckValidity(true)) return;

    auto* print = new PrintTexture(pattern, width, height, at);
    if (!print->GetFabric()) stAssert(false, "Source/PatternEditor/PatternEditor", 11000);
    Material* material = print->GetMaterial(0);
    // Without a store the print is still added, only its material gets no image.
    if (GarmentStore* store = DocumentStore()) store->SetMaterialTextureFromFile(material, imagePath);
    AddPrintTextureWithUndo(pattern, print);
    print->BindFrontTexture();
}

// The memo is stored with the clicked shape but also built with the pattern that shape belongs to,
// so a shape for which no pattern is found gets no memo.
void PatternEditor::AddMemo(Shape2D* shape, const QString& text, const Vector2& position)
{
    if (!shape) return;
    Pattern* pattern = shape->kind == KindPattern ? dynamic_cast<Pattern*>(shape) : nullptr;
    if (!pattern) {
        // The search for the pattern starts at the parent and uses the owner only when there is no
        // parent.
        Transformer* start = shape->parent ? shape->parent : shape->owner;
        pattern = start ? dynamic_cast<Pattern*>(Element::FindOwnerPattern(start)) : nullptr;
    }
    if (!pattern) return;
    shape->Memos.memos.push_back(std::make_unique<Memo>(pattern, shape, text, position));
}

} // namespace Sartorine
