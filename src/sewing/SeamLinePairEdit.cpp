// SeamLinePairList: the editing geometry of the sewing tools: the checks
// before a seam is accepted, the proportional division of segment sewing,
// the snapping of seam ends, hover, picking with its pop-up menu, and the
// rectangle selection.
#include "sewing/SeamLinePair.h"

#include "core/Failure.h"
#include "core/Matrix3.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/LineList.h"
#include "pattern/shapes/Shape2D.h"

#include <QAction>
#include <QColor>
#include <QIcon>
#include <QMenu>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace Sartorine {

namespace {

// Blocks until the menu closes and returns the index of the chosen entry, or -1 if it was
// dismissed. Actions are stored in the order of `entries`, so an action's position is also the
// entry's index.
int ShowPickMenu(const QPoint& at, const std::vector<SeamPickMenuEntry>& entries)
{
    QMenu menu;
    std::vector<QAction*> actions;
    for (const SeamPickMenuEntry& e : entries)
        actions.push_back(menu.addAction(
            QIcon(QPixmap::fromImage(SeamLinePairList::MakePickIcon(e.color))), e.text));
    QAction* chosen = menu.exec(at);
    const auto it = std::find(actions.begin(), actions.end(), chosen);
    return chosen && it != actions.end() ? int(it - actions.begin()) : -1;
}

// Returns a reference so that SetPickMenuChooser can replace the function in place. Until then the
// built-in menu is used.
SeamLinePairList::PickMenuChooser& PickChooser()
{
    static SeamLinePairList::PickMenuChooser chooser = ShowPickMenu;
    return chooser;
}

// The pairs a query looks at: all, or all but the last.
size_t PairsToScan(const SeamLinePairList& list, bool excludeLast)
{
    // The empty test matters: size() - 1 on an empty list would wrap to a huge count.
    return excludeLast && !list.empty() ? list.size() - 1 : list.size();
}

// The code of ParametricLine::HitTestEnds for a world point; the body
// counts only where the shape's outline passes within the radius.
int HitSeamLine(const SeamLine& line, const Vector2& point, float radius)
{
    const Shape2D* shape = line.OwnerShape;
    if (!shape) return 0;
    const Matrix3 world = shape->GetWorldMatrix();
    Vector2 nearest;
    float local = 0.0f;
    // The search runs in the shape's own coordinates, but the distance is measured after mapping
    // back to world space, so the radius means the same on a scaled shape.
    const Line* outline =
        shape->Lines.FindNearestLine(TransformPoint2D(shape->GetInverseWorldMatrix(), point),
                                     nearest, local);
    const bool near = outline && (TransformPoint2D(world, nearest) - point).Length() < radius;
    // NaN stands for "no position on the outline". The call is still made because an end may be
    // hit even when the outline's nearest point is too far away.
    const float at = near ? outline->ToListParameter(local) : std::numeric_limits<float>::quiet_NaN();
    const int code = line.HitTestEnds(point, at, radius);
    // Code 3 is the hit on the body, the one result that needs the outline nearby. End codes pass
    // through unchanged.
    return code == 3 && !near ? 0 : code;
}

// Share of its outline the seam line covers, whole closed loops included.
float CoveredFraction(const SeamLine& line)
{
    // Dereferences the owner and both end lines unchecked, so callers must test IsValid first, as
    // DivideLineInProportion does.
    const LineList& lines = line.OwnerShape->Lines;
    const float s = line.StartLine->ToListParameter(line.StartT);
    const float e = line.EndLine->ToListParameter(line.EndT);
    // On a closed outline the parameters 0 and 1 are the same point, so a full loop may appear as
    // 0 to 1, 1 to 0 or two equal values. WholeLoop then tells it from an empty stretch.
    const bool ends = s == e || (s == 0.0f && e == 1.0f) || (s == 1.0f && e == 0.0f);
    if (lines.IsClosed() && line.WholeLoop && ends) return 1.0f;
    return ParametricLine::ParameterSpan(s, e, line.Forward);
}

// Two parallel arrays in the form SnapParameter takes: entry i of one belongs to entry i of the
// other. Add through the methods to keep them the same length.
struct SnapCandidates {
    std::vector<Line*> lines;
    std::vector<float> parameters;
    void AddEnds(const ParametricLine& p)
    {
        Add(p.StartLine, p.StartT);
        Add(p.EndLine, p.EndT);
    }
    void Add(Line* line, float t)
    {
        lines.push_back(line);
        parameters.push_back(t);
    }
};

// The seam lines of the list on one shape, in list order (first, then
// second line of each pair).
using SeamLinesOnShape = std::vector<const SeamLine*>;

// The seam lines of one shape, a stretch of a longer list.
struct SeamLineRange {
    // A half-open range of borrowed pointers into a vector, valid only until that vector grows or
    // is cleared.
    const SeamLine* const* first;
    const SeamLine* const* last;
    const SeamLine* const* begin() const { return first; }
    const SeamLine* const* end() const { return last; }
};

SeamLineRange AllOf(const SeamLinesOnShape& lines)
{
    if (lines.empty()) return {nullptr, nullptr};
    return {lines.data(), lines.data() + lines.size()};
}

// Snaps an end of seamLine against the ends of the other seam lines on its
// shape and its own other end.
void SnapEndAgainst(const SeamLineRange& onShape, SeamLine* seamLine, LineList* lines,
                    Line* endLine, float& t, float tolerance, bool isStart)
{
    // Kept from call to call (GUI thread only): a drag snaps at every move.
    static SnapCandidates candidates;
    // Clearing drops the last call's candidates but keeps the memory. As the lists are shared
    // between calls, this function must not be entered again while it runs.
    candidates.lines.clear();
    candidates.parameters.clear();
    for (const SeamLine* s : onShape) {
        // The end being moved is left out, since it would find itself at distance zero and never
        // move. Its opposite end stays in as a target.
        if (s == seamLine) {
            if (isStart)
                candidates.Add(s->EndLine, s->EndT);
            else
                candidates.Add(s->StartLine, s->StartT);
        } else {
            candidates.AddEnds(*s);
        }
    }
    lines->SnapParameter(candidates.lines, candidates.parameters, *endLine, t, tolerance, true);
}

// Needs a seam line with an owner shape. The start is snapped first, so the end is then tested
// against the start's new position, and the ends are normalised once both have settled.
void SnapEndsAgainst(const SeamLineRange& onShape, SeamLine* seamLine, float tolerance)
{
    LineList* lines = &seamLine->OwnerShape->Lines;
    if (seamLine->StartLine)
        SnapEndAgainst(onShape, seamLine, lines, seamLine->StartLine, seamLine->StartT, tolerance,
                       true);
    if (seamLine->EndLine)
        SnapEndAgainst(onShape, seamLine, lines, seamLine->EndLine, seamLine->EndT, tolerance,
                       false);
    seamLine->NormalizeEnds();
}

} // namespace

bool SeamLinePairList::CoversLine(const Shape2D* shape, const Line* line, bool excludeLast) const
{
    for (size_t i = 0, n = PairsToScan(*this, excludeLast); i < n; ++i) {
        const SeamLinePair* pair = elements[i];
        if (pair && (pair->firstLine.OverlapsLine(shape, line) ||
                     pair->secondLine.OverlapsLine(shape, line)))
            return true;
    }
    return false;
}

bool SeamLinePairList::OverlapsLine(const ParametricLine* line) const
{
    // The last pair is always left out here, unlike in CoversLine, where the caller decides.
    for (size_t i = 0, n = PairsToScan(*this, true); i < n; ++i) {
        const SeamLinePair* pair = elements[i];
        if (pair && (pair->firstLine.Overlaps(line, false) || pair->secondLine.Overlaps(line, false)))
            return true;
    }
    return false;
}

// The first valid match in list order decides. When nothing matches, `direction` keeps the value
// the caller gave it.
bool SeamLinePairList::FindSecondLineDirection(const Shape2D* shape, bool& direction,
                                               bool excludeLast) const
{
    for (size_t i = 0, n = PairsToScan(*this, excludeLast); i < n; ++i) {
        const SeamLinePair* pair = elements[i];
        if (!pair || !pair->secondLine.IsValid(false) || pair->secondLine.OwnerShape != shape)
            continue;
        direction = pair->secondLine.Forward;
        return true;
    }
    return false;
}

bool SeamLinePairList::HasMarkedLine() const
{
    for (const SeamLinePair* pair : elements)
        if (pair && (pair->firstLine.Marked || pair->secondLine.Marked)) return true;
    return false;
}

// Shares `line` out among the first lines of this list's pairs, in the ratio of the lengths their
// second lines cover. `existing` only supplies snap targets. Second lines of 10, 30 and 60 units
// give cumulative fractions 0.1, 0.4 and 1, so the parts cover 10, 30 and 60 percent of `line`.
void SeamLinePairList::DivideLineInProportion(const SeamLinePairList& existing,
                                              ParametricLine* line, bool excludeLast,
                                              float tolerance)
{
    // Two pairs are the minimum, so at least one remains when the last is excluded and
    // `cumulative.back()` below is valid.
    if (size() < 2 || !line) return;
    const size_t m = excludeLast ? size() - 1 : size();
    // Checked up front, so a null pair stops the division before any pair has been changed.
    for (size_t k = 0; k < m; ++k)
        if (!elements[k]) return;

    std::vector<float> cumulative(m);
    float sum = 0.0f;
    for (size_t k = 0; k < m; ++k) {
        const SeamLine& second = elements[k]->secondLine;
        // An invalid second line adds nothing to the sum, so its pair gets the same fraction as
        // its predecessor and an empty part.
        if (second.IsValid(false)) sum += CoveredFraction(second) * second.OwnerShape->Lines.totalLength;
        cumulative[k] = sum;
    }
    // No length to share out: the pending pairs stay as they are.
    if (!(sum > 0.0f) || !std::isfinite(sum)) return;
    for (float& f : cumulative) f /= sum;
    cumulative.back() = 1.0f;

    Shape2D* shape = line->OwnerShape;
    if (!shape) {
        stAssert(false, "SeamLinePair", 1713);
        return;
    }
    const LineList& lines = shape->Lines;
    SnapCandidates candidates;
    candidates.AddEnds(*line);
    for (const SeamLinePair* pair : existing) {
        if (!pair) continue;
        for (const SeamLine* s : {&pair->firstLine, &pair->secondLine})
            if (s->OwnerShape == shape) candidates.AddEnds(*s);
    }
    // Read before the loop, because SetWithColor overwrites the first pair's first line in the
    // opening step.
    const bool firstWasWhole = elements[0]->firstLine.IsWholeOutline(false);

    // Fractions along `line` are converted to parameters of the whole outline. c is the start of
    // the current part and f its end.
    float c = line->ToListParameter(0.0f);
    for (size_t k = 0; k < m; ++k) {
        SeamLinePair& pair = *elements[k];
        const float f = line->ToListParameter(cumulative[k]);
        float startT = 0.0f, endT = 0.0f;
        Line* startLine = lines.FindLineAt(c, startT);
        Line* endLine = lines.FindLineAt(f, endT);
        if (!startLine || !endLine) return;
        // Only inner division points are snapped. The start of the first part and the end of the
        // last stay on the ends of `line`, and a tolerance of 0 turns snapping off.
        if (k > 0 && tolerance != 0.0f)
            lines.SnapParameter(candidates.lines, candidates.parameters, *startLine, startT,
                                tolerance, false);
        if (k + 1 < m && tolerance != 0.0f)
            lines.SnapParameter(candidates.lines, candidates.parameters, *endLine, endT, tolerance,
                                false);
        pair.firstLine.SetWithColor(shape, pair.secondLine.Color, startLine, endLine, startT, endT,
                                    line->Forward);
        const float length = pair.firstLine.GetLength(false);
        // A part as long as the whole outline counts as a full loop only in the first pair, and
        // only if that pair already was one.
        if (length == lines.totalLength && !(k == 0 && firstWasWhole))
            pair.firstLine.WholeLoop = false;
        // With a tolerance of 5, a part 3 units long is marked and one of exactly 5 is not. Both
        // lines carry the flag, which HasMarkedLine and ConnectorColor read.
        const bool marked = tolerance > length;
        pair.firstLine.Marked = pair.secondLine.Marked = marked;
        // The unsnapped f is carried on, so the next part looks up and snaps the same division
        // point as this one and the two still meet.
        c = f;
    }
}

// Works on the `endLine` and `t` passed in, not on the ends stored in seamLine. The seam line's
// own opposite end is a target only if it belongs to this list.
void SeamLinePairList::SnapSeamLineEnd(SeamLine* seamLine, LineList* lines, Line* endLine,
                                       float& t, float tolerance, bool isStart)
{
    if (!seamLine || !lines || !endLine) return;
    static SeamLinesOnShape onShape;
    onShape.clear();
    for (const SeamLinePair* pair : elements) {
        if (!pair) continue;
        for (const SeamLine* s : {&pair->firstLine, &pair->secondLine})
            if (s == seamLine || s->OwnerShape == seamLine->OwnerShape) onShape.push_back(s);
    }
    SnapEndAgainst(AllOf(onShape), seamLine, lines, endLine, t, tolerance, isStart);
}

void SeamLinePairList::SnapSeamLineEnds(SeamLine* seamLine, float tolerance)
{
    if (!seamLine || !seamLine->OwnerShape) return;
    static SeamLinesOnShape onShape;
    onShape.clear();
    for (const SeamLinePair* pair : elements) {
        if (!pair) continue;
        for (const SeamLine* s : {&pair->firstLine, &pair->secondLine})
            if (s == seamLine || s->OwnerShape == seamLine->OwnerShape) onShape.push_back(s);
    }
    SnapEndsAgainst(AllOf(onShape), seamLine, tolerance);
}

void SeamLinePairList::SnapAllSeamLineEnds(float tolerance)
{
    // Every end meets only the seam lines of its own shape: the lines are
    // sorted by shape once (in list order within one), so the whole pass
    // stays linear in the pairs. The lists are kept from sync to sync.
    using ByShape = std::pair<const Shape2D*, const SeamLine*>;
    thread_local std::vector<ByShape> byShape;
    thread_local SeamLinesOnShape sorted;
    byShape.clear();
    for (const SeamLinePair* pair : elements)
        if (pair)
            for (const SeamLine* s : {&pair->firstLine, &pair->secondLine})
                byShape.emplace_back(s->OwnerShape, s);
    // Unrelated pointers have no guaranteed order under the built-in operator, while std::less
    // gives a total one. The sort and the binary search must use the same comparison.
    const std::less<const Shape2D*> less;
    std::stable_sort(byShape.begin(), byShape.end(),
                     [&](const ByShape& a, const ByShape& b) { return less(a.first, b.first); });
    // `sorted` mirrors byShape position by position, so offsets found in one can be used in the
    // other.
    sorted.clear();
    for (const ByShape& b : byShape) sorted.push_back(b.second);
    // Lines are snapped in place, in list order. The ranges hold pointers, so later lines meet the
    // ends already moved by earlier ones; changing the order can change the result.
    for (SeamLinePair* pair : elements) {
        if (!pair) continue;
        for (SeamLine* s : {&pair->firstLine, &pair->secondLine}) {
            if (!s->OwnerShape) continue;
            const auto from = std::lower_bound(
                byShape.begin(), byShape.end(), s->OwnerShape,
                [&](const ByShape& b, const Shape2D* v) { return less(b.first, v); });
            auto to = from;
            while (to != byShape.end() && to->first == s->OwnerShape) ++to;
            const SeamLine* const* base = sorted.data();
            // If byShape holds shapes A, B, B, B, a line on B gets offsets 1 to 4 and so meets
            // just the three lines of B.
            SnapEndsAgainst({base + (from - byShape.begin()), base + (to - byShape.begin())}, s,
                            tolerance);
        }
    }
}

void SeamLinePairList::UpdateHoverHighlight(const Shape2D* shape, const Vector2& point, float radius)
{
    // Flags are cleared in a separate pass over all pairs, hidden ones included, so a pair hidden
    // while highlighted does not keep its connectors.
    for (SeamLinePair* pair : elements)
        if (pair) pair->highlighted = false;
    for (SeamLinePair* pair : elements) {
        if (!pair || !pair->show) continue;
        for (const SeamLine* s : {&pair->firstLine, &pair->secondLine})
            if (s->OwnerShape == shape && HitSeamLine(*s, point, radius) != 0)
                pair->highlighted = true;
    }
}

// Finds the seam line under the point. One hit is taken directly, several go to the menu unless an
// earlier menu choice is among them. On false, the picked pair, line and end are left empty.
bool SeamLinePairList::PickSeamLine(const Shape2D* shape, const Vector2& point, float radius,
                                    const QPointF& screenPosition)
{
    // The old pick is saved before the reset because it decides below whether the menu can be
    // skipped.
    SeamLinePair* const previousPair = pickedPair;
    SeamLine* const previousLine = pickedLine;
    pickedPair = nullptr;
    pickedLine = nullptr;
    pickedEnd = 0;

    struct Candidate {
        SeamLinePair* pair;
        SeamLine* line;
        int code;
    };
    std::vector<Candidate> candidates;
    for (SeamLinePair* pair : elements) {
        if (!pair || !pair->interactive || !pair->show) continue;
        for (SeamLine* s : {&pair->firstLine, &pair->secondLine}) {
            if (s->OwnerShape != shape) continue;
            if (const int code = HitSeamLine(*s, point, radius)) candidates.push_back({pair, s, code});
        }
    }
    if (candidates.empty()) return false;
    const auto take = [this](SeamLinePair* pair, SeamLine* line, int code) {
        pickedPair = pair;
        pickedLine = line;
        pickedEnd = code;
    };
    if (candidates.size() == 1) {
        ClearMenuChoiceExcept(previousLine);
        take(candidates[0].pair, candidates[0].line, candidates[0].code);
        return true;
    }
    // Clicking the same stack again keeps the line chosen from the menu earlier, with a fresh end
    // code. Clearing spares previousLine, so its Picked flag is still there for the test.
    if (previousLine) {
        for (const Candidate& c : candidates) {
            ClearMenuChoiceExcept(previousLine);
            if (c.line == previousLine && previousLine->Picked) {
                take(previousPair, previousLine, c.code);
                return true;
            }
        }
    }
    std::vector<SeamPickMenuEntry> entries;
    // Entries follow the order of the candidates, so the index the chooser returns refers to both
    // lists.
    for (const Candidate& c : candidates) entries.push_back({c.pair->name, c.line->Color});
    const QPoint at(int(screenPosition.x()), int(screenPosition.y()));
    const int chosen = PickChooser() ? PickChooser()(at, entries) : -1;
    if (chosen < 0 || size_t(chosen) >= entries.size()) return false;
    for (const Candidate& c : candidates) {
        if (c.pair->name != entries[size_t(chosen)].text) continue;
        take(c.pair, c.line, c.code);
        // Remembers the menu choice, which lets the next pick at this spot skip the menu.
        c.line->Picked = true;
    }
    return true;
}

// Passing null spares no line and clears the flag on every one.
void SeamLinePairList::ClearMenuChoiceExcept(const SeamLine* keep)
{
    for (SeamLinePair* pair : elements) {
        if (!pair) continue;
        for (SeamLine* s : {&pair->firstLine, &pair->secondLine})
            if (s != keep) s->Picked = false;
    }
}

bool SeamLinePairList::CollectSeamLinesInRect(const Vector2& corner1, const Vector2& corner2,
                                              std::vector<SeamLine*>& out) const
{
    out.clear();
    // The corners may come in any order: (5,1) and (2,8) become lo (2,1) and hi (5,8).
    const Vector2 lo(std::min(corner1.x, corner2.x), std::min(corner1.y, corner2.y));
    const Vector2 hi(std::max(corner1.x, corner2.x), std::max(corner1.y, corner2.y));
    for (SeamLinePair* pair : elements) {
        if (!pair || !pair->interactive || !pair->show) continue;
        // The two lines are tested separately, so a pair can contribute none, one or both. The
        // pointers in `out` still belong to the pairs.
        for (SeamLine* s : {&pair->firstLine, &pair->secondLine})
            if (s->OwnerShape && s->EndsInsideRect(lo, hi)) out.push_back(s);
    }
    return !out.empty();
}

QImage SeamLinePairList::MakePickIcon(const Vector3& color)
{
    QImage icon(8, 8, QImage::Format_ARGB32);
    // Components are expected within 0 to 1 and are truncated, so 0.5 becomes 127. Alpha 178 of
    // 255 is about 70 percent opaque.
    icon.fill(QColor(int(color.x * 255.0f), int(color.y * 255.0f), int(color.z * 255.0f), 178));
    return icon;
}

// An empty chooser restores the built-in menu instead of leaving PickSeamLine with nothing to
// call.
void SeamLinePairList::SetPickMenuChooser(PickMenuChooser chooser)
{
    PickChooser() = chooser ? std::move(chooser) : PickMenuChooser(ShowPickMenu);
}

} // namespace Sartorine
