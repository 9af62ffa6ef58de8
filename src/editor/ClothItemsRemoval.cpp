// The garment container's removal passes: what the delete command takes out
// of the garment and the items that lose their patterns or shapes with it.
// Each pass tests membership against a set built once, so a pass stays
// linear in its list.
#include "editor/ClothItems.h"

#include "pattern/curves/Line.h"
#include "pattern/seams/ParametricBasePolyline.h"
#include "pattern/seams/SeamLine.h"
#include "sewing/Tack.h"
#include "sewing/TackOnAvatar.h"

#include <algorithm>
#include <unordered_set>

namespace Sartorine {

namespace {

std::unordered_set<const Pattern*> PatternSet(const PatternList& patterns)
{
    return std::unordered_set<const Pattern*>(patterns.begin(), patterns.end());
}

// Patterns and their inner shapes go into one set as Shape2D pointers, so that a seam line's
// OwnerShape can be looked up without knowing which of the two it is.
std::unordered_set<const Shape2D*> ShapeSet(const PatternList& patterns)
{
    std::unordered_set<const Shape2D*> shapes;
    for (const Pattern* p : patterns) {
        if (!p) continue;
        shapes.insert(p);
        shapes.insert(p->innerShapes.begin(), p->innerShapes.end());
    }
    return shapes;
}

bool SeamLineIntactIn(const SeamLine& line, const std::unordered_set<const Shape2D*>& shapes)
{
    const Shape2D* shape = line.OwnerShape;
    // An owner outside the set is rejected by its address alone, before the next statement reads
    // its Lines.
    if (!shape || !shapes.count(shape)) return false;
    return line.StartLine && line.EndLine && shape->Lines.Contains(line.StartLine) &&
           shape->Lines.Contains(line.EndLine);
}

bool EndsOnListed(const std::vector<ParametricPoint>& ends,
                  const std::unordered_set<const Pattern*>& listed)
{
    // An empty list of ends passes, so a tack side without ends does not get the tack removed.
    return std::all_of(ends.begin(), ends.end(), [&](const ParametricPoint& end) {
        return end.pattern && listed.count(end.pattern);
    });
}

// Erases in place the items the test fails, in one walk.
template <typename T, typename Keep> void EraseFailing(std::vector<T>& items, Keep keep)
{
    // The test runs once per item, which the extracting passes rely on: their tests also append
    // the rejected item to the output, and a second call would list it twice.
    items.erase(std::remove_if(items.begin(), items.end(), [&](const T& item) { return !keep(item); }),
                items.end());
}

} // namespace

bool ClothItems::ContainsPattern(const Pattern* pattern) const
{
    return pattern && patterns.Contains(pattern);
}

bool ClothItems::IsSeamLineIntact(const SeamLine& seamLine) const
{
    // Builds the whole shape set for a single answer; to check many seam lines, build it once as
    // ExtractIncompleteSeamLinePairs does.
    return SeamLineIntactIn(seamLine, ShapeSet(patterns));
}

void ClothItems::ExtractIncompleteSeamLinePairs(SeamLinePairList& out)
{
    const std::unordered_set<const Shape2D*> shapes = ShapeSet(patterns);
    EraseFailing(seamLinePairs.elements, [&](SeamLinePair* pair) {
        if (pair && SeamLineIntactIn(pair->firstLine, shapes) &&
            SeamLineIntactIn(pair->secondLine, shapes))
            return true;
        // Null entries end up here too, so the output can contain null pairs.
        out.push_back(pair);
        return false;
    });
}

void ClothItems::ExtractOrphanSubLayers(std::vector<SubLayer>& out)
{
    const std::unordered_set<const Pattern*> listed = PatternSet(patterns);
    auto isListed = [&](const Shape2D* s) {
        // A sub-layer side that is an inner shape, or null, casts to null and makes the layer an
        // orphan.
        const auto* p = dynamic_cast<const Pattern*>(s);
        return p && listed.count(p);
    };
    EraseFailing(subLayers, [&](const SubLayer& layer) {
        if (isListed(layer.first) && isListed(layer.second)) return true;
        out.push_back(layer);
        return false;
    });
}

void ClothItems::RemoveOrphanBastings()
{
    const std::unordered_set<const Pattern*> listed = PatternSet(patterns);
    EraseFailing(bastings, [&](Basting* basting) {
        if (auto* tack = dynamic_cast<Tack*>(basting))
            return EndsOnListed(tack->firstEnds, listed) && EndsOnListed(tack->secondEnds, listed);
        if (auto* tack = dynamic_cast<TackOnAvatar*>(basting))
            return EndsOnListed(tack->clothEnds, listed);
        // Null entries and bastings of other kinds stay in the list.
        return true;
    });
}

void ClothItems::RemoveOrphanBasePolylines()
{
    const std::unordered_set<const Pattern*> listed = PatternSet(patterns);
    EraseFailing(basePolylines, [&](ParametricBasePolyline* line) {
        if (!line || line->Points.empty()) return true;
        const Point* first = line->Points[0];
        // Only the first point decides. A null first point, or one whose owner is not itself a
        // pattern, leaves host null and the polyline is taken out.
        const auto* host = first ? dynamic_cast<const Pattern*>(first->GetOwner()) : nullptr;
        return host && listed.count(host);
    });
}

void ClothItems::RemoveSelectedItems(PatternList& removedPatterns, SeamLinePairList& removedPairs,
                                     std::vector<SubLayer>& removedSubLayers,
                                     std::vector<UndoPatternAndShape>& patternSnapshots,
                                     std::vector<ShapeGeometrySnapshot>& shapeSnapshots)
{
    // The removed patterns are those the list's own pass takes out: a locked
    // pattern stays in the garment and must not come back twice on undo.
    const std::vector<Pattern*> before = patterns.elements;
    patterns.RemoveDeletedPatterns();
    const std::unordered_set<const Pattern*> kept = PatternSet(patterns);
    // Comparing with the copy keeps the original order: from A, B, C with B and C selected but C
    // locked, only B is appended.
    for (Pattern* p : before)
        if (p && !kept.count(p)) removedPatterns.push_back(p);

    // The output lists may already hold entries from the caller, so the loops below start at these
    // indices and leave the older ones alone.
    const size_t firstSnapshot = patternSnapshots.size();
    const size_t firstShape = shapeSnapshots.size();
    for (Pattern* p : patterns)
        if (p) p->CollectDeletionUndo(patternSnapshots, shapeSnapshots);
    for (size_t i = firstSnapshot; i < patternSnapshots.size(); ++i) {
        UndoPatternAndShape& snapshot = patternSnapshots[i];
        Pattern* p = snapshot.pattern;
        if (!p) continue;
        p->RemoveDeletedInnerShapes();
        if (p->printTextures) {
            auto& prints = p->printTextures->elements;
            const std::unordered_set<PrintTexture*> going(snapshot.printsAfter.begin(),
                                                          snapshot.printsAfter.end());
            prints.erase(std::remove_if(prints.begin(), prints.end(),
                                        [&](PrintTexture* t) { return going.count(t) != 0; }),
                         prints.end());
            // The prints are detached but not deleted, because the snapshot's printsAfter still
            // names them.
            for (PrintTexture* t : snapshot.printsAfter)
                if (t) t->DetachFromParent();
        }
        p->RemoveDeletedDummyShapes();
    }

    // Points in two passes: every shape decides on its own marks first.
    std::vector<Shape2D*> shortened;
    for (size_t i = firstShape; i < shapeSnapshots.size(); ++i) {
        Shape2D* shape = shapeSnapshots[i].shape;
        const bool tooFew = shape && shape->HasSelection(true) && shape->MarkSelectedForDeletion();
        // A null placeholder is stored for a shape that is not to be shortened, so both lists stay
        // parallel: with firstShape at 2, snapshot 4 belongs to slot 2.
        shortened.push_back(shape && !tooFew ? shape : nullptr);
    }
    for (size_t i = firstShape; i < shapeSnapshots.size(); ++i) {
        Shape2D* shape = shortened[i - firstShape];
        if (!shape) continue;
        // Starts as null, so a call that makes no line list leaves newLines empty.
        LineList* made = nullptr;
        shape->DeleteMarkedPoints(made);
        shapeSnapshots[i].newLines.reset(made);
    }

    // These passes come last because they judge by the lists as they now stand; run earlier, they
    // would keep items whose pattern, inner shape or line was still about to go.
    ExtractIncompleteSeamLinePairs(removedPairs);
    ExtractOrphanSubLayers(removedSubLayers);
    RemoveOrphanBastings();
    RemoveOrphanBasePolylines();
}

} // namespace Sartorine
