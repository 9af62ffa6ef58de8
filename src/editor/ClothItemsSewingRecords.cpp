// Seam-line pairs from the sewing records of another system's pattern file,
// found on the garment's patterns by identity.
#include "editor/ClothItems.h"

#include "editor/PatternEditor.h"
#include "editor/SewingRecord.h"
#include "pattern/curves/Line.h"
#include "pattern/seams/SeamLine.h"

#include "sewing/SeamLinePair.h"

#include <cmath>
#include <memory>

namespace Sartorine {

namespace {

// The first line whose three identity parts all agree wins; a match on two of them is not enough.
// Null entries in the list are skipped, and null is returned when nothing matches.
Line* LineOfShape(const Shape2D& shape, const ElementIdentity& wanted)
{
    for (Line* line : shape.Lines)
        if (line && line->identity.first == wanted.first && line->identity.second == wanted.second &&
            line->identity.flag == wanted.flag)
            return line;
    return nullptr;
}

// A side counts as found only when both start and end are set; shape alone may be filled in while
// a line is still missing. The pointers refer to the pattern's own objects, so nobody frees them
// through this struct.
struct FoundSide {
    Shape2D* shape = nullptr;
    Line* start = nullptr;
    Line* end = nullptr;
};

// Turns one recorded side into live pointers: the pattern's outline is asked directly, an inner
// shape is first looked up by identity and then searched line by line. Failure shows as a null
// start or end, which the caller has to test.
FoundSide FindSide(Pattern& pattern, const SewingSideRecord& side)
{
    FoundSide found;
    const ElementIdentity none;
    // These references are bound before the size test, so a short list falls back to the local
    // empty identity instead of indexing past the end.
    const ElementIdentity& startId = side.lines.size() > 0 ? side.lines[0].line : none;
    const ElementIdentity& endId = side.lines.size() > 1 ? side.lines[1].line : none;
    if (side.lines.size() < 2) return found;
    if (!side.onInnerShape) {
        found.shape = &pattern;
        found.start = pattern.FindLineByIdentity(startId);
        found.end = pattern.FindLineByIdentity(endId);
        return found;
    }
    found.shape = pattern.innerShapes.FindByIdentity(side.innerShape);
    if (!found.shape) return found;
    found.start = LineOfShape(*found.shape, startId);
    found.end = LineOfShape(*found.shape, endId);
    // One line found on the named shape already settles the search: if the other is null the
    // caller refuses the side, so a seam never mixes lines of two shapes. Only a named shape
    // holding neither line leads to its mirrored copies.
    if (found.start || found.end) return found;
    // A shape mirrored from the named one carries its lines' identities: the
    // first such shape that holds both lines is the side's. Going on past it
    // would let a later shape without them lose the seam.
    for (Shape2D* inner : pattern.innerShapes) {
        if (!inner || inner->MirrorSourceNumber != side.innerShape.first) continue;
        Line* start = LineOfShape(*inner, startId);
        Line* end = LineOfShape(*inner, endId);
        if (start && end) {
            found.shape = inner;
            found.start = start;
            found.end = end;
            break;
        }
    }
    return found;
}

} // namespace

// ok is written only on failure, so the caller must set it to true first. Both patterns and all
// four end lines must be found before anything is allocated; the new pair then belongs to the
// caller. Sides after the second are ignored.
SeamLinePair* ClothItems::CreateSeamLinePairFromRecord(const SewingRecord& record, bool& ok) const
{
    if (record.sides.size() < 2) {
        ok = false;
        return nullptr;
    }
    Pattern* first = patterns.FindByGid(record.sides[0].pattern);
    Pattern* second = patterns.FindByGid(record.sides[1].pattern);
    if (!first || !second) {
        ok = false;
        return nullptr;
    }
    const FoundSide a = FindSide(*first, record.sides[0]);
    const FoundSide b = FindSide(*second, record.sides[1]);
    // Passing this test also proves that each side has at least two line entries, because FindSide
    // leaves start and end null otherwise. The indexing of lines[0] and lines[1] below relies on
    // that.
    if (!a.start || !a.end || !b.start || !b.end) {
        ok = false;
        return nullptr;
    }
    auto* pair = new SeamLinePair();
    const Vector3 red(1, 0, 0);
    pair->firstLine.SetWithColor(a.shape, red, a.start, a.end, record.sides[0].lines[0].parameter,
                                 record.sides[0].lines[1].parameter, !record.sides[0].reversed);
    pair->secondLine.SetWithColor(b.shape, red, b.start, b.end, record.sides[1].lines[0].parameter,
                                  record.sides[1].lines[1].parameter, !record.sides[1].reversed);
    return pair;
}

namespace {

// Two nulls are equal through the pointer test, one null against a line is different, and two
// distinct objects are equal when all three identity parts agree.
bool SameSewnLine(const Line* a, const Line* b)
{
    if (a == b) return true;
    return a && b && a->identity.first == b->identity.first &&
           a->identity.second == b->identity.second && a->identity.flag == b->identity.flag;
}

} // namespace

// Builds a temporary pair from the record and copies over only the fields that differ. changed is
// raised but never cleared, so one flag can gather the result of several calls. A record that
// cannot be resolved leaves the pair as it was.
void ClothItems::UpdateSeamLinePairFromAmx(SeamLinePair& pair, const SewingRecord& record,
                                           bool& changed) const
{
    bool ok = true;
    std::unique_ptr<SeamLinePair> built(CreateSeamLinePairFromRecord(record, ok));
    if (!ok || !built) return;
    SeamLine& a = pair.firstLine;
    SeamLine& b = pair.secondLine;
    const SeamLine& fa = built->firstLine;
    const SeamLine& fb = built->secondLine;
    auto copy = [&changed](auto& to, const auto& from) {
        to = from;
        changed = true;
    };
    if (a.OwnerShape != fa.OwnerShape) copy(a.OwnerShape, fa.OwnerShape);
    if (b.OwnerShape != fb.OwnerShape) copy(b.OwnerShape, fb.OwnerShape);
    if (!SameSewnLine(a.StartLine, fa.StartLine)) copy(a.StartLine, fa.StartLine);
    if (!SameSewnLine(a.EndLine, fa.EndLine)) copy(a.EndLine, fa.EndLine);
    if (!SameSewnLine(b.StartLine, fb.StartLine)) copy(b.StartLine, fb.StartLine);
    if (!SameSewnLine(b.EndLine, fb.EndLine)) copy(b.EndLine, fb.EndLine);
    // Rounding noise must not count as an edit: 0.5 against 0.500005 keeps the old value, while
    // 0.5 against 0.5001 is copied and raises changed.
    constexpr float kParameterTolerance = 0.00001f;
    auto parameter = [&](float& to, float from) {
        if (std::fabs(to - from) > kParameterTolerance) copy(to, from);
    };
    parameter(a.StartT, fa.StartT);
    parameter(a.EndT, fa.EndT);
    parameter(b.StartT, fb.StartT);
    parameter(b.EndT, fb.EndT);
    // The fold is kept as the sine of half the angle's distance from 180 degrees: 180 gives 0, 270
    // gives about 0.707, 360 gives 1 and 0 gives -1. AddSeamLinePairsFromRecords uses the same
    // formula, and the two must stay alike.
    const float fold = std::sin((record.foldAngle - 180.0f) / 360.0f * 3.14159265f);
    if (pair.GetFoldValue() != fold) {
        pair.SetFoldAngle(fold);
        changed = true;
    }
    if (a.Forward != fa.Forward) copy(a.Forward, fa.Forward);
    if (b.Forward != fb.Forward) copy(b.Forward, fb.Forward);
}

// A record that cannot be resolved is skipped without stopping the others.
void PatternEditor::AddSeamLinePairsFromRecords(const std::vector<SewingRecord>& records)
{
    ClothItems additions;
    for (const SewingRecord& record : records) {
        bool ok = true;
        SeamLinePair* pair = CreateSeamLinePairFromRecord(record, ok);
        if (!ok || !pair) continue;
        // CreateSeamLinePairFromRecord sets only the two seam lines, so identity and fold are
        // filled in here.
        pair->identity = record.identity;
        pair->SetFoldAngle(std::sin((record.foldAngle - 180.0f) / 360.0f * 3.14159265f));
        additions.seamLinePairs.push_back(pair);
    }
    ResetEditState();
    // One step; the pairs join the garment and the store there.
    ChangePatternsWithUndo(additions, FabricLibrary(), SewingStylePropertyLibrary(), {});
}

} // namespace Sartorine
