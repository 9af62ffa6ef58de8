// Piping: a cord sewn into seams (element kind 48), carried by a narrow strip
// pattern along outline stretches of the garment. Owned by the garment
// container's piping list. A piping built or read from a file holds one
// reference on its strip and on each of its seam pairs, dropped when it
// goes. GUI thread only.
#pragma once

#include "core/Element.h"
#include "pattern/seams/ParametricLineGroup.h"
#include "sewing/SeamLinePair.h"

#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace Sartorine {

// Pi as the pipings' circumference and tube angles take it.
constexpr float kPipingPi = 3.1415927f;

class GarmentLink;
class PatternList;
class PipingPattern;
class Transformer;

// Where a new strip and its seam pairs are listed: the pattern editor's
// lists and node, and the library's pair list when there is one.
struct PipingLists {
    PatternList& patterns;
    Transformer* editorNode;
    SeamLinePairList& seamPairs;
    PatternList* libraryPatterns;
    SeamLinePairList* librarySeamPairs;
};

class Piping : public Element, public ParametricLineGroup {
public:
    Piping();
    ~Piping() override;

    // The piping record of the garment body. The strip and the pairs are
    // stored by their list positions: the caller renumbers the patterns
    // (PatternList::UpdateIndices) and writes each pair's position into its
    // listIndex first. False without a strip or when a write fails.
    bool Write(FILE* file) const;
    // The record of a garment body whose patterns start at firstPattern of
    // patterns and whose pairs start at firstPair of pairs; the stretches'
    // shapes are the container's patterns from firstPattern on. Files before
    // 235 carry none: true, nothing read. False, the piping unchanged, on a
    // short record, a strip that is not a piping strip of the list or a pair
    // index past the pairs.
    bool Read(FILE* file, unsigned version, const PatternList& patterns,
              const SeamLinePairList& pairs, Transformer* container, int firstPattern,
              int firstPair);
    // Makes the strip for the stretches (length their total, circumference
    // pi x width), lists it, and on a garment places it and sews it.
    // False, nothing changed, when a strip or pairs exist already (internal
    // check) or when the stretches have no length.
    bool BuildPattern(const PipingLists& lists, GarmentLink* garment);
    // On a garment: the strip's mesh onto the cloth and its seam pairs;
    // without one nothing.
    void Rebuild3D(const PipingLists& lists, GarmentLink* garment);
    // Per stretch two pairs, the stretch to the share of each long edge of
    // the strip that covers the same share of the cord: not interactive,
    // sewn, listed in the editor's and the library's lists and here.
    void CreateSeamPairs(const PipingLists& lists);
    // When not yet placed: the strip onto the garment's cloth, its pairs
    // sewn. A strip on nothing (stretches without length) stays where it
    // is, placed all the same. One not meshed yet, or whose stretches have
    // no draped place yet (the garment's render shapes give it), stays
    // unplaced for the next try.
    void PlaceIn3D(GarmentLink& garment);
    // The strip's bending rest shape that of a straight tube, its draped
    // positions kept; only for a meshed, simulated strip of a garment with
    // simulation data.
    void SetTubeRestShape(GarmentLink& garment);
    // The cord inside the strip: pairs of strip vertices (2D mesh indices,
    // first < second) about half way round the cord from each other, with
    // their distance on the round cord, which is the cord's width for two
    // points straight across. The strip's bending alone does not hold a
    // tube this narrow open; springs on these pairs do. Cleared and empty
    // without a meshed strip.
    void CordCorePairs(std::vector<std::pair<uint32_t, uint32_t>>& pairs,
                       std::vector<float>& restLengths) const;

    // Its stretches in the pattern window, a wide light band under the
    // line while selected; nothing while hidden.
    void Draw2D();
    // Its stretches on the draped garment, a wide light band under them
    // while selected; nothing while hidden. The colour, line and depth
    // state are left as found.
    void Draw3D();
    // The hidden flag; the strip and its render shape are shown exactly when
    // it is clear. A garment file or a failed build can leave a piping
    // without a strip or a strip without a render shape: then only what
    // exists changes.
    void SetHidden(bool value);
    bool IsHidden() const { return hidden; }
    // Shows or hides the strip in 3D and its render shape, the piping's own
    // flag untouched; false, nothing changed, without a strip.
    bool ShowStripIn3D(bool shown);

    // The property page's operations; each needs the strip (internal check
    // otherwise, nothing changed). A new width sets the strip's
    // circumference and scales its 2D frame across the cord by width / 3
    // (the strip is built for the default width); a new width or particle
    // distance has the strip placed on the cloth again.
    float GetWidth() const { return width; }
    void SetWidth(float value);
    float GetParticleDistance() const { return particleDistance; }
    void SetParticleDistance(float value);
    // The strip fabric's opacity in percent, rounded (truncating would
    // read a 40 set back as 39); 0 without strip or fabric.
    int GetOpacity() const;
    void SetOpacity(int percent);

    PipingPattern* pattern = nullptr; // the strip
    SeamLinePairList seamPairs;       // sew the strip to the garment
    bool placed = false;              // the strip's 3D mesh lies on the cloth
    float width = 3.0f;               // mm, the cord's diameter
    float particleDistance = 3.0f;    // mm, the strip's mesh resolution
    bool hidden = false;

private:
    void DropReferences();
    bool holdsReferences_ = false; // Read took them
};

} // namespace Sartorine
