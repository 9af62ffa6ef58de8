// Patterns built from, and updated by, the piece records of a pattern
// interchange file (PACX): one pattern per instance of a piece.
#include "pattern/pieces/PatternList.h"

#include "core/Failure.h"
#include "editor/ClothItems.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/DummyShape2D.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/SeamLine.h"
#include "pattern/shapes/InterchangeShapeRecord.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"
#include "sewing/SeamLinePair.h"

#include <QCoreApplication>

#include <memory>

namespace Sartorine {

namespace {

// The boundary as a shape record under the instance's identity.
InterchangeShapeRecord InstanceOutlineRecord(const InterchangePatternRecord& piece,
                                             const InterchangeInstanceRecord& instance)
{
    InterchangeShapeRecord record;
    record.identity = instance.identity;
    record.lineOption = piece.lineOption;
    record.matrix = instance.matrix;
    return record;
}

bool SameLineIdentity(const ElementIdentity& a, const ElementIdentity& b)
{
    return !a.cleared && !b.cleared && a.first == b.first && a.second == b.second &&
           a.flag == b.flag;
}

// The line of the shape's outline with the reference's identity; null for none.
Line* LineLike(const Shape2D& shape, const Line* reference)
{
    if (!reference) return nullptr;
    for (Line* line : shape.Lines)
        if (line && line != reference && SameLineIdentity(line->identity, reference->identity))
            return line;
    return nullptr;
}

// The seam line's ends moved onto the shape's lines of the same identities;
// true when one moved.
bool RepointSeamLine(SeamLine& seam, Shape2D& shape)
{
    bool moved = false;
    if (Line* line = LineLike(shape, seam.StartLine)) {
        seam.StartLine = line;
        moved = true;
    }
    if (Line* line = LineLike(shape, seam.EndLine)) {
        seam.EndLine = line;
        moved = true;
    }
    if (moved) seam.OwnerShape = &shape;
    return moved;
}

} // namespace

bool Pattern::InitFromInterchangeRecords(const InterchangePatternRecord& piece,
                                         const InterchangeInstanceRecord& instance,
                                         PatternEditor* editor, float unused)
{
    (void)unused;
    if (!InitFromInterchangeRecord(InstanceOutlineRecord(piece, instance), instance.matrix,
                                   piece.outline, false, false, piece.lineOption))
        return false;
    // After the outline: its builder gives the shape its default name and
    // the kind of a plain shape.
    kind = KindPattern;
    name = instance.name;
    innerShapes.AddShapesFromRecords(piece.innerShapes, this);
    notchPoints = piece.notchPoints;
    arrangement.SetFromPlacementRecord(instance.arrangement);
    // A piece drawn as one half opens along each line its link marks name.
    if (editor)
        for (const ElementIdentity& fold : piece.foldLines)
            if (Line* line = FindLineByIdentity(fold)) editor->Unfold(this, line, false);
    ownedInnerShapes.elements = innerShapes.elements;
    ownedInnerShapes.ownsElements = true;
    ownedDummyShapes.elements = dummyShapes.elements;
    ownedDummyShapes.ownsElements = true;
    ResetVertexFlags(true);
    MarkPinnedVertices();
    return true;
}

void Pattern::UpdateFromInterchangeRecords(const InterchangePatternRecord& piece,
                                           const InterchangeInstanceRecord& instance,
                                           ClothItems* items, bool& changed, bool repointSeams,
                                           std::vector<ShapeGeometrySnapshot>& snapshotList,
                                           ShapeGeometrySnapshot& snapshot, int sizeIndex,
                                           SeamLinePairList* removedPairs)
{
    const unsigned size = sizeIndex < 0 ? 0u : static_cast<unsigned>(sizeIndex);
    UpdateFromInterchangeRecord(InstanceOutlineRecord(piece, instance), instance.matrix,
                                piece.outline, false, false, piece.lineOption, changed,
                                snapshotList, snapshot, size);
    innerShapes.MergeFromRecords(piece.innerShapes, this, changed, snapshotList, snapshot, size);
    notchPoints = piece.notchPoints;

    if (repointSeams && items) {
        // Every line was built anew: a seam follows the line of the same
        // identity (mirrored lines included), on the outline or an inner shape.
        for (SeamLinePair* pair : items->seamLinePairs) {
            if (!pair) continue;
            for (SeamLine* seam : {&pair->firstLine, &pair->secondLine}) {
                if (RepointSeamLine(*seam, *this)) continue;
                for (Shape2D* inner : innerShapes)
                    if (inner && RepointSeamLine(*seam, *inner)) break;
            }
        }
    }
    if (items) {
        SeamLinePairList gone;
        items->ExtractIncompleteSeamLinePairs(gone);
        if (!gone.empty()) changed = true;
        for (SeamLinePair* pair : gone) {
            if (removedPairs) {
                removedPairs->push_back(pair);
                continue;
            }
            // The garment's reference goes; nothing else holds it then.
            if (!pair || pair->referenceCount == 0) continue;
            pair->MinusRefer();
            if (pair->referenceCount == 0) delete pair;
        }
        gone.Clear(false);
    }

    if (instance.hasArrangement) {
        if (Arrangement::FindDocumentPoint(instance.arrangement.name)) {
            Arrangement placed;
            placed.SetFromPlacementRecord(instance.arrangement);
            AssignArrangement(placed);
        }
    }

    dummyShapes.elements.clear();
    ownedInnerShapes.elements = innerShapes.elements;
    ownedInnerShapes.ownsElements = true;
    ownedDummyShapes.elements = dummyShapes.elements;
    ownedDummyShapes.ownsElements = true;
}

int PatternList::AddPatternsFromInterchange(const std::vector<InterchangePatternRecord>& pieces,
                                            PatternEditor* editor, float value)
{
    // A damaged file may hold hundreds of bad pieces: the first few are
    // reported one by one, the rest counted.
    constexpr int kShown = 10;
    int shown = 0;
    int held = 0;
    int added = 0;
    for (const InterchangePatternRecord& piece : pieces)
        for (const InterchangeInstanceRecord& instance : piece.instances) {
            auto pattern = std::make_unique<Pattern>();
            const bool report = shown < kShown;
            if (pattern->InitFromInterchangeRecords(piece, instance, editor, value) &&
                pattern->CheckValidity(report)) {
                AddPattern(pattern.release(), editor);
                ++added;
                continue;
            }
            if (!report) {
                ++held;
                continue;
            }
            ++shown;
            ShowMessageBox(QCoreApplication::translate("PatternList",
                                                       "Failed to load - Invalid Shape. "
                                                       "Pattern/InternalShape GID = ") +
                           QString::number(instance.identity.first) +
                           QCoreApplication::translate("PatternList", " Pattern Name : ") +
                           instance.name);
        }
    if (held > 0)
        ShowMessageBox(QCoreApplication::translate("PatternList",
                                                   "\u2026 and %1 more problems in this file.")
                           .arg(held));
    return added;
}

} // namespace Sartorine
