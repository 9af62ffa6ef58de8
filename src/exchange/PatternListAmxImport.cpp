// The import of AMX parts into the garment: one pattern per placed side of
// a part, with its inner shapes, base lines, buttons, link marks and notches,
// unfolded on its fold lines and turned to its placement's axis; then the
// textures and arrangement points the file's arrangement names.
#include "pattern/pieces/PatternList.h"

#include "core/Failure.h"
#include "core/Matrix3.h"
#include "core/SmallHelpers.h"
#include "core/StoreHooks.h"
#include "editor/PatternEditor.h"
#include "exchange/AmxFile.h"
#include "exchange/AmxOutlineRecords.h"
#include "graphics/ResourceLibrary.h"
#include "pattern/curves/DummyShape2D.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"

#include <QCoreApplication>

#include <cmath>
#include <memory>
#include <unordered_set>

namespace Sartorine {

namespace {

// Free functions have no tr of their own, so the texts are looked up under PatternList's context.
QString AmxImportTr(const char* text) { return QCoreApplication::translate("PatternList", text); }

std::vector<Vector2> PointsOf(const AmxElement& e)
{
    std::vector<Vector2> points;
    points.reserve(e.points.size());
    for (const AmxPoint* p : e.points) points.emplace_back(p->x, p->y);
    return points;
}

// Same order and length as PointsOf, so kind i belongs to point i.
std::vector<int> KindsOf(const AmxElement& e)
{
    std::vector<int> kinds;
    kinds.reserve(e.points.size());
    for (const AmxPoint* p : e.points) kinds.push_back(p->kind);
    return kinds;
}

// The part's outline, its closing duplicate dropped; false (nothing to make)
// without identities.
bool PartOutline(const AmxPart& part, AmxOutlineRecords& outline)
{
    GatherAmxOutlineRecords(part.seamLines, outline);
    if (outline.points.size() != outline.kinds.size()) stAssert(false, "PatternList", 11000);
    if (outline.lineIdentities.empty()) return false;
    if (outline.points.size() >= 2) {
        const Vector2 d = outline.points.front() - outline.points.back();
        // An outline that repeats its first point at the end, such as a square given as five
        // points, is left with four. Points and kinds are shortened together to stay parallel. Two
        // coinciding points shrink to one, which IsOpenLine then calls a line and which is too
        // short for a carrier.
        if (std::sqrt(d.x * d.x + d.y * d.y) < 1e-5f && outline.points.size() > 1) {
            outline.points.pop_back();
            outline.kinds.pop_back();
        }
    }
    return true;
}

// Decides between a pattern and a carrier: an outline needs three points and two corners (kind 0)
// to bound an area here. A triangle of three corners passes, while a loop of many curve points
// with a single corner is treated as a line.
bool IsOpenLine(const AmxOutlineRecords& outline)
{
    int corners = 0;
    for (int k : outline.kinds)
        if (k == 0) ++corners;
    return outline.points.size() < 3 || corners < 2;
}

// A base line of the pattern, given in world coordinates and kept in the
// pattern's frame.
DummyShape2D* NewBaseLine(const std::vector<Vector2>& points, const std::vector<int>& kinds,
                          Shape2D& frame, Pattern* owner)
{
    // The source is a local without a parent, holding the points as given; the copy made against
    // the frame is what survives, and the caller has to put it in an owning list.
    DummyShape2D source(points, kinds, nullptr, DummyShape2D::ORDINARY, false);
    auto* line = new DummyShape2D();
    line->CopyFrom(source, false, Vector2(), &frame, false);
    line->owner = owner;
    line->dummyType = DummyShape2D::ORDINARY;
    line->kind = KindDummyShape2D;
    line->IsHole = false;
    line->FoldRendering = false;
    line->HidePoints = true;
    line->Color = DummyShape2D::DefaultColor();
    return line;
}

// The same pointer goes into both lists, but only ownedDummyShapes is marked as owner. A null
// pattern is ignored.
void AddBaseLine(Pattern* pattern, const std::vector<Vector2>& points, const std::vector<int>& kinds)
{
    if (!pattern) return;
    DummyShape2D* line = NewBaseLine(points, kinds, *pattern, pattern);
    pattern->dummyShapes.push_back(line);
    pattern->ownedDummyShapes.push_back(line);
    pattern->ownedDummyShapes.ownsElements = true;
}

// Does not enter the shape in ownedInnerShapes: ImportExchangeShapes fills that list once, after
// the last inner shape of a placement.
void AddInnerShape(Pattern* pattern, Shape2D* shape)
{
    pattern->AddChild(shape);
    shape->owner = pattern;
    shape->UpdateAll();
    pattern->innerShapes.push_back(shape);
}

// The carrier of a part that is only a line: a rectangle 15 mm clear of
// the line on every side, holding it as a base line.
void AddCarrier(PatternList& list, PatternEditor* editor, const AmxPart& part,
                const AmxOutlineRecords& outline)
{
    // A local pattern made only to measure the line and to be copied from. A line from (0, 0) to
    // (100, 0) gets a carrier from (-15, -15) to (115, 15).
    Pattern line(outline.points, outline.kinds);
    line.UpdateBoundingBox(true);
    const Vector2 lo = line.Box.Min, hi = line.Box.Max;
    auto* carrier = new Pattern(std::vector<Vector2>{{lo.x - 15.0f, lo.y - 15.0f},
                                                     {hi.x + 15.0f, lo.y - 15.0f},
                                                     {hi.x + 15.0f, hi.y + 15.0f},
                                                     {lo.x - 15.0f, hi.y + 15.0f}});
    carrier->name = part.name;
    auto* held = new DummyShape2D();
    // The line must be copied into the carrier, as the local pattern ends with this function.
    held->CopyFrom(line, false, Vector2(), carrier, false);
    held->owner = carrier;
    held->dummyType = DummyShape2D::ORDINARY;
    held->kind = KindDummyShape2D;
    held->IsHole = false;
    held->FoldRendering = false;
    held->HidePoints = true;
    held->Color = DummyShape2D::DefaultColor();
    carrier->dummyShapes.push_back(held);
    carrier->ownedDummyShapes.push_back(held);
    carrier->ownedDummyShapes.ownsElements = true;
    // Called last, so the list receives the carrier with its name and base line in place.
    // Placements play no part: a line part gives one carrier, in the outline's own coordinates.
    list.AddPattern(carrier, editor);
}

// The candidate of one side, or null with its message.
std::unique_ptr<Pattern> SideCandidate(const std::vector<Vector2>& points,
                                       const AmxOutlineRecords& outline)
{
    auto candidate = std::make_unique<Pattern>(points, outline.kinds, outline.lineIdentities,
                                               outline.mirrorIdentities);
    // Nothing is reported here: ImportExchangeShapes files a problem for a null result, while
    // AmxFileMakesPatterns simply tries the next placement.
    if (!candidate->CheckValidity(false)) candidate.reset();
    return candidate;
}

// The patterns of one placement. The second side is the first's mirror
// image about the vertical through its box centre, and its marks with it.
struct MadeSides {
    // Either pointer stays null when its side is not placed or its outline was refused, so each
    // use has to test it.
    Pattern* first = nullptr;
    Pattern* second = nullptr;
    // Taken from the box before any unfolding and not renewed afterwards, so later marks are
    // mirrored about the same line as the earlier ones.
    float mirrorX = 0.0f;
};

std::vector<Vector2> OnSecondSide(const MadeSides& sides, std::vector<Vector2> points)
{
    // With mirrorX at 50, a point at x = 30 goes to 70 and one at 50 stays. The points come by
    // value, so the caller's list is still fit for the first side.
    for (Vector2& p : points) p.x = 2.0f * sides.mirrorX - p.x;
    return points;
}

} // namespace

// A dry run of ImportExchangeShapes with the same tests in the same order, stopping at the first
// success. Candidates are thrown away, nothing is added to the list and no problem is reported.
bool PatternList::AmxFileMakesPatterns(const AmxFile& file)
{
    for (const auto& part : file.parts) {
        AmxOutlineRecords outline;
        if (!PartOutline(*part, outline)) continue;
        if (IsOpenLine(outline)) {
            if (outline.points.size() >= 2) return true;
            continue;
        }
        for (const auto& placement : part->placements) {
            if (!placement->normalPlaced && !placement->mirrorPlaced) continue;
            std::vector<Vector2> points = outline.points;
            MirrorAmxPlacementPoints(nullptr, points, *placement);
            if (SideCandidate(points, outline)) return true;
        }
    }
    return false;
}

// Works part by part in a fixed order: make the sides, add the inner shapes and base lines,
// unfold, add the notches, turn. The file's points are unturned, so everything placed by them has
// to be in before the turn at the end. A bad part, shape or side is reported and skipped, and the
// import goes on with the rest.
void PatternList::ImportExchangeShapes(PatternEditor* editor, AmxFile& file)
{
    ShowStoreProgress(60);
    for (const auto& partRecord : file.parts) {
        AmxPart& part = *partRecord;
        AmxOutlineRecords outline;
        if (!PartOutline(part, outline)) {
            file.ReportProblem(AmxImportTr("Invalid file format."));
            continue;
        }
        if (IsOpenLine(outline)) {
            if (outline.points.size() >= 2) AddCarrier(*this, editor, part, outline);
            continue;
        }

        // The sides, per placement; every pattern made is turned at the end.
        std::vector<MadeSides> sides(part.placements.size());
        float angle = 0.0f;
        // Entry i of sides belongs to placement i in all the loops below, including placements
        // that yield no pattern.
        for (size_t i = 0; i < part.placements.size(); ++i) {
            const AmxPosition& placement = *part.placements[i];
            std::vector<Vector2> points = outline.points;
            // Changes the points in place and returns the angle. Marks added later go through the
            // same call with the same placement, so that they land where the outline did.
            angle = MirrorAmxPlacementPoints(editor, points, placement);
            auto make = [&](bool mirrored) -> Pattern* {
                const ElementIdentity& id = mirrored ? placement.mirrorIdentity : placement.identity;
                // The candidate only proves the outline valid and supplies the box; the pattern
                // kept is a second object built from it. Both sides start from the same points, so
                // a bad outline with both sides placed is reported twice, once under each
                // identity.
                std::unique_ptr<Pattern> candidate = SideCandidate(points, outline);
                if (!candidate) {
                    file.ReportProblem(AmxImportTr("Invalid Pattern.") + QString::number(id.first));
                    return nullptr;
                }
                // The box has to be brought up to date before its centre is read as the mirror
                // line.
                candidate->UpdateBoundingBox(false);
                sides[i].mirrorX = candidate->Box.Centre().x;
                auto* pattern = new Pattern(*candidate, mirrored, Vector2(), false, false, false, 0);
                pattern->name = part.name;
                pattern->identity = id;
                AddPattern(pattern, editor);
                return pattern;
            };
            if (placement.normalPlaced) sides[i].first = make(false);
            if (placement.mirrorPlaced) sides[i].second = make(true);
        }

        // Each made side of placement i with the points taken onto it.
        auto eachSide = [&](size_t i, const std::vector<Vector2>& points, const auto& apply) {
            // The first side takes the points as they are, the second their mirror image, so
            // callers prepare each mark just once per placement.
            if (sides[i].first) apply(sides[i].first, points);
            if (sides[i].second) apply(sides[i].second, OnSecondSide(sides[i], points));
        };

        for (size_t i = 0; i < part.placements.size(); ++i) {
            const AmxPosition& placement = *part.placements[i];
            // Inner shapes.
            for (const auto& group : part.internalLines) {
                AmxOutlineRecords shape;
                GatherAmxOutlineRecords(group->elements, shape);
                MirrorAmxPlacementPoints(editor, shape.points, placement);
                // Only this group is dropped; the part's other shapes are still made.
                if (shape.lineIdentities.empty()) {
                    file.ReportProblem(AmxImportTr("Invalid file format."));
                    continue;
                }
                // The sine of half the angle's departure from 180 degrees: 180 gives 0, 360 gives
                // 1, 0 gives -1 and 90 gives about -0.71.
                const float fold =
                    std::sin((group->foldAngle - 180.0f) / 360.0f * 3.14159265f);
                eachSide(i, shape.points, [&](Pattern* pattern, const std::vector<Vector2>& at) {
                    auto* inner = new Shape2D(at, shape.kinds, pattern, group->closed,
                                              group->hole, shape.lineIdentities);
                    inner->identity = group->identity;
                    AddInnerShape(pattern, inner);
                    inner->SetFoldAngleSine(fold);
                });
            }
            // Separate lines.
            for (const auto& line : part.outlines) {
                // Fewer than two points make no line; such an element is passed over without a
                // report.
                if (line->points.size() < 2) continue;
                std::vector<Vector2> points = PointsOf(*line);
                MirrorAmxPlacementPoints(editor, points, placement);
                const std::vector<int> kinds = KindsOf(*line);
                eachSide(i, points, [&](Pattern* pattern, const std::vector<Vector2>& at) {
                    AddBaseLine(pattern, at, kinds);
                });
            }
            // Buttons: their lines, and their circle.
            for (const auto& button : part.buttons) {
                for (const auto& line : button->lines) {
                    if (line->points.size() < 2) continue;
                    std::vector<Vector2> points = PointsOf(*line);
                    MirrorAmxPlacementPoints(editor, points, placement);
                    eachSide(i, points, [](Pattern* pattern, const std::vector<Vector2>& at) {
                        AddInnerShape(pattern, new Shape2D(at, pattern, false, false, false));
                    });
                }
                // A button without a circle still keeps the lines made above.
                if (!button->hasEllipse) continue;
                std::vector<Vector2> circle;
                std::vector<int> kinds;
                BuildCirclePoints(button->centreX, button->centreY, button->radius, circle, kinds);
                MirrorAmxPlacementPoints(editor, circle, placement);
                eachSide(i, circle, [](Pattern* pattern, const std::vector<Vector2>& at) {
                    AddInnerShape(pattern, new Shape2D(at, pattern, true, false, false));
                });
            }
            for (Pattern* pattern : {sides[i].first, sides[i].second}) {
                if (!pattern) continue;
                // Replaces the owned list with all inner shapes made so far, so it has to follow
                // the shapes and the buttons. Base lines need no such step, since AddBaseLine
                // enters each one as owned.
                pattern->ownedInnerShapes.elements = pattern->innerShapes.elements;
                pattern->ownedInnerShapes.ownsElements = true;
            }
            // Link marks.
            for (const AmxElementList& marks : part.linkMarks)
                for (const auto& mark : marks) {
                    // Link marks end up as base lines, just like the separate lines.
                    if (mark->points.size() < 2) continue;
                    std::vector<Vector2> points = PointsOf(*mark);
                    MirrorAmxPlacementPoints(editor, points, placement);
                    const std::vector<int> kinds = KindsOf(*mark);
                    eachSide(i, points, [&](Pattern* pattern, const std::vector<Vector2>& at) {
                        AddBaseLine(pattern, at, kinds);
                    });
                }
        }

        // Fold lines: the first side unfolded about each flagged line.
        for (size_t i = 0; i < part.placements.size(); ++i) {
            AmxPosition& placement = *part.placements[i];
            Pattern* pattern = sides[i].first;
            if (!pattern) continue;
            for (const auto& element : part.seamLines) {
                if (!element->mirrorLine) continue;
                // Looked up by identity for each element, not kept from before, because an earlier
                // unfolding may have changed the pattern's lines. A line no longer found is
                // skipped.
                Line* fold = pattern->FindLineByIdentity(element->identity);
                if (!fold) continue;
                const Matrix3 world = pattern->GetWorldMatrix();
                // The ends are stored in world coordinates before the unfolding, which can change
                // the line. With several flagged lines the placement keeps the ends of the last
                // one found. Without an editor the ends are still recorded but nothing is
                // unfolded.
                placement.foldStart = TransformPoint2D(world, fold->GetPointAt(0.0f));
                placement.foldEnd = TransformPoint2D(world, fold->GetPointAt(1.0f));
                if (editor) editor->Unfold(pattern, fold, false);
            }
        }

        // Notches, in each pattern's own frame.
        std::vector<Vector2> notchPoints;
        // The points of all notches go into one flat list; which notch or line they came from is
        // not kept.
        for (const auto& notch : part.notches)
            for (const auto& line : notch->lines)
                for (const AmxPoint* p : line->points) notchPoints.emplace_back(p->x, p->y);
        if (!notchPoints.empty())
            for (size_t i = 0; i < part.placements.size(); ++i) {
                std::vector<Vector2> points = notchPoints;
                MirrorAmxPlacementPoints(editor, points, *part.placements[i]);
                eachSide(i, points, [](Pattern* pattern, const std::vector<Vector2>& at) {
                    // The points are in world coordinates while notchPoints is kept in the
                    // pattern's frame. The inverse has to be taken before the turn below, as these
                    // points are still unturned.
                    const Matrix3 inverse = pattern->GetInverseWorldMatrix();
                    for (const Vector2& p : at)
                        pattern->notchPoints.push_back(TransformPoint2D(inverse, p));
                });
            }

        // Turned to the axis, the mirrored side the other way.
        const float degrees = angle * 180.0f / 3.14159265f;
        for (const MadeSides& made : sides) {
            if (made.first) made.first->RotateAboutOrigin(degrees);
            if (made.second) made.second->RotateAboutOrigin(-degrees);
        }
    }
    ShowStoreProgress(90);
    // Comes after the last part, when no further problem can be reported by this import.
    file.FinishProblems();
}

// Has to run after the import, because a texture is loaded only if a pattern of its entry's
// identity is found in the list.
void PatternList::LoadAmxBaseImages(const AmxFile& file, PatternEditor* editor) const
{
    (void)editor;
    std::unordered_set<const AmxTexture*> loaded;
    for (const auto& entry : file.arrangementEntries) {
        const AmxTexture* texture = entry->texture;
        if (!texture || texture->path.isEmpty() || loaded.count(texture)) continue;
        // Tested before the texture is marked as loaded: an entry without a pattern must not keep
        // a later entry with one from loading the same texture.
        if (!FindByGid(entry->identity)) continue;
        loaded.insert(texture);
        Resources().AddTextureFromFile(texture->path, QString());
    }
}

// Needs the patterns in the list already, since entries find theirs by identity. Entries are
// applied in the order of the library's names, not of the file; one whose placement matches no
// name leaves its pattern alone.
void PatternList::ApplyAmxArrangement(const AmxFile& file) const
{
    // The names in library order, the last entry being "not assigned".
    const QStringList names = Pattern::GetArrangementPointNames();
    // Written as i + 1 < size, the loop leaves out the last name and does nothing for an empty
    // list. The index doubles as the number of the arrangement point.
    for (int i = 0; i + 1 < names.size(); ++i)
        for (const auto& entry : file.arrangementEntries) {
            if (entry->placement != names[i]) continue;
            Pattern* pattern = FindByGid(entry->identity);
            if (!pattern) continue;
            pattern->SelectArrangementPoint(i);
            // Moves an offset centred on 50 to one centred on 0 with twice the step: 50 gives 0, 0
            // gives -100, 100 gives 100.
            pattern->SetArrangementOffset(float(entry->offset - 50) * 2.0f);
            pattern->SetArrangementOrientation(entry->orientation);
        }
}

} // namespace Sartorine
