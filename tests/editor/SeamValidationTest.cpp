#include "editor/PatternEditor.h"
#include "pattern/curves/Segment.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternMeshBuild.h"
#include "pattern/seams/SegmentSet.h"
#include "pattern/seams/UBP.h"
#include "sewing/ButtonHead.h"
#include "sewing/Pin.h"
#include "sewing/SeamLinePair.h"
#include "support/DocumentFixture.h"
#include "support/EditorGarment.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

constexpr float kParticleDistance = 10.0f;

class SeamValidation : public VstTest::Document {
protected:
    void SetUp() override
    {
        Document::SetUp();
        fabric = NewFabric("SeamValidationFabric");
    }
    void TearDown() override
    {
        for (SeamLinePair* p : editor.seamLinePairs) delete p;
        editor.seamLinePairs.elements.clear();
        for (Pattern* p : editor.patterns) {
            p->virtualSeamPointPairs.Clear(true);
            p->ClearSegments();
        }
        editor.segmentSets.Clear(true);
        Document::TearDown();
    }

    Pattern* Piece(const std::vector<Vector2>& outline, const char* name)
    {
        auto* p = new Pattern(outline);
        p->SetFabric(fabric);
        p->particleDistance = kParticleDistance;
        p->name = name;
        gLibrary.patterns.push_back(p);
        editor.patterns.push_back(p);
        return p;
    }
    Shape2D* Inner(Pattern* p, const std::vector<Vector2>& points, bool closed, bool hole)
    {
        FabricShape2D* s = AddInnerShape(p, fabric);
        s->InitFromPointsStraight(points, p, closed, hole, false);
        s->IsHole = hole;
        s->UpdateGeometry(false);
        return s;
    }
    // Line la of a, from its start to its end, to line lb of b, backward.
    SeamLinePair* Sew(Pattern* a, int la, Pattern* b, int lb)
    {
        auto* pair = new SeamLinePair;
        const Vector3 colour(1, 0, 0);
        pair->firstLine.SetWithColor(a, colour, a->Lines[size_t(la)], a->Lines[size_t(la)], 0.0f, 1.0f, true);
        pair->secondLine.SetWithColor(b, colour, b->Lines[size_t(lb)], b->Lines[size_t(lb)], 1.0f, 0.0f, false);
        editor.seamLinePairs.push_back(pair);
        return pair;
    }

    // What must hold after every successful run.
    void ExpectInvariants()
    {
        for (Pattern* p : editor.patterns) {
            std::vector<Shape2D*> shapes{p};
            for (Shape2D* s : p->innerShapes) shapes.push_back(s);
            for (Shape2D* shape : shapes) {
                // The segments follow one another along their shape.
                for (size_t k = 0; k < shape->Segments.size(); ++k) {
                    const Segment* s = shape->Segments[k];
                    EXPECT_LE(s->StartListParameter, s->EndListParameter);
                    if (k > 0)
                        EXPECT_EQ(shape->Segments[k - 1]->EndListParameter, s->StartListParameter);
                }
                for (const Segment* s : shape->Segments) {
                    ASSERT_GE(s->Entries.size(), 2u);
                    EXPECT_EQ(s->PointCount + 2, s->Entries.size());
                    for (size_t k = 0; k + 1 < s->Entries.size(); ++k)
                        EXPECT_NE(s->Entries[k]->GetRoot(), s->Entries[k + 1]->GetRoot());
                }
            }
            EXPECT_GT(p->Mesh2D::vertexCount, 0u) << p->name.toStdString();
        }
        for (SeamLinePair* pair : editor.seamLinePairs) {
            const auto& a = pair->firstLine.CoveredSegments;
            const auto& b = pair->secondLine.CoveredSegments;
            ASSERT_EQ(a.size(), b.size());
            for (size_t k = 0; k < a.size(); ++k) {
                EXPECT_EQ(a[k]->ContainingSet, b[k]->ContainingSet);
                EXPECT_FALSE(a[k]->SegmentFlag || b[k]->SegmentFlag);
                EXPECT_EQ(a[k]->Entries.size(), b[k]->Entries.size());
            }
        }
        EXPECT_TRUE(recorder.Failures().empty());
    }

    // Every representative of a pattern's segments is a vertex of its mesh.
    static bool MeshHoldsEveryPoint(Pattern* p)
    {
        std::vector<Shape2D*> shapes{p};
        for (Shape2D* s : p->innerShapes) shapes.push_back(s);
        for (Shape2D* shape : shapes)
            for (const Segment* s : shape->Segments) {
                if (s->SegmentFlag) continue;
                for (const UBPOnSegment* e : s->Entries) {
                    bool found = false;
                    const Vector2 at = e->GetRoot()->Position;
                    for (uint32_t v = 0; v < p->Mesh2D::vertexCount && !found; ++v)
                        found = (p->positions[v] - at).Length() < 1e-3f;
                    if (!found) return false;
                }
            }
        return true;
    }

    Fabric* fabric = nullptr;
    VstTest::AssertRecorder recorder;
    VstTest::ScriptedMessages messages;
};

} // namespace

TEST_F(SeamValidation, EmptyGarmentPasses)
{
    editor.syncFlag = true;
    EXPECT_TRUE(editor.ValidateAndBuildSeams());
    EXPECT_TRUE(editor.syncFlag);
}

TEST_F(SeamValidation, TwoPatternsSewnAlongOneSeam)
{
    Pattern* a = Piece(VstTest::Rectangle(0, 0, 100, 100), "A");
    Pattern* b = Piece(VstTest::Rectangle(150, 0, 100, 60), "B");
    SeamLinePair* seam = Sew(a, 1, b, 3);
    editor.syncFlag = true;
    ASSERT_TRUE(editor.ValidateAndBuildSeams());
    EXPECT_TRUE(editor.syncFlag);
    ExpectInvariants();
    // Both sides cut into the same pieces with as many mesh points each.
    const auto& first = seam->firstLine.CoveredSegments;
    const auto& second = seam->secondLine.CoveredSegments;
    ASSERT_FALSE(first.empty());
    size_t points = 0;
    for (size_t k = 0; k < first.size(); ++k) {
        points += first[k]->MeshPointIndices.size();
        EXPECT_EQ(first[k]->MeshPointIndices.size(), second[k]->MeshPointIndices.size());
        EXPECT_EQ(first[k]->OwnerPattern, a);
        EXPECT_EQ(second[k]->OwnerPattern, b);
    }
    // The longer side's density: 100 mm at 10 mm.
    EXPECT_GE(points, 10u);
    EXPECT_TRUE(MeshHoldsEveryPoint(a));
    EXPECT_TRUE(MeshHoldsEveryPoint(b));

    // A second run rebuilds the same from scratch.
    const size_t segmentsA = a->Segments.size(), setCount = editor.segmentSets.size();
    ASSERT_TRUE(editor.ValidateAndBuildSeams());
    EXPECT_EQ(a->Segments.size(), segmentsA);
    EXPECT_EQ(editor.segmentSets.size(), setCount);
    ExpectInvariants();
}

// The new mesh of a run names other triangles: a button's attachment points
// and the tack ends on its pattern are bound to it again at their places;
// an end on the button's own model keeps its triangle.
TEST_F(SeamValidation, AButtonKeepsItsPlaceOnThePatternsNewMesh)
{
    Pattern* a = Piece(VstTest::Rectangle(0, 0, 100, 100), "A");
    ASSERT_TRUE(editor.ValidateAndBuildSeams());
    const auto place = [](const ParametricPoint& q) {
        const Mesh2D& mesh = *q.pattern;
        Vector2 w;
        for (size_t k = 0; k < 3; ++k)
            w += mesh.positions[mesh.triangles[3 * size_t(q.triangle) + k]] * q.weights[k];
        return w;
    };
    ParametricPoint at;
    const float weights[3] = {0.2f, 0.3f, 0.5f};
    at.Set(a, int32_t(a->Mesh2D::triangleCount / 2), weights);
    const Vector2 there = place(at);
    auto head = std::make_unique<ButtonHead>();
    head->attachments.emplace_back(at, 0);
    head->attachments.front().points[1].Set(a, 0, weights);
    const Vector2 corner = place(head->attachments.front().points[1]);
    ParametricPoint own;
    own.pattern = head.get();
    own.triangle = 2;
    head->tacks.push_back(new Tack(own, at));
    a->buttons.push_back(head.get());

    a->particleDistance = 7.0f;
    ASSERT_TRUE(editor.ValidateAndBuildSeams());
    const ButtonAttachment& moved = head->attachments.front();
    const ParametricPoint* const atThere[] = {&moved.mainPoint, &moved.points[0], &moved.points[2],
                                              &head->tacks.front()->secondEnds.front()};
    for (const ParametricPoint* q : atThere) {
        ASSERT_GE(q->triangle, 0);
        const Vector2 now = place(*q);
        EXPECT_NEAR(now.x, there.x, 1e-3f);
        EXPECT_NEAR(now.y, there.y, 1e-3f);
    }
    const Vector2 now = place(moved.points[1]);
    EXPECT_NEAR(now.x, corner.x, 1e-3f);
    EXPECT_NEAR(now.y, corner.y, 1e-3f);
    EXPECT_EQ(head->tacks.front()->firstEnds.front().triangle, 2);
    a->buttons.clear();
}

TEST_F(SeamValidation, InnerLinesHolesAndLinesOffTheCloth)
{
    Pattern* p = Piece(VstTest::Rectangle(0, 0, 200, 200), "Front");
    // An inner line ending on the outline, a hole, and a line running out of
    // the pattern and into the hole.
    Shape2D* toEdge = Inner(p, {{50, 50}, {50, 0}}, false, false);
    Inner(p, VstTest::Rectangle(120, 120, 40, 40), true, true);
    Shape2D* across = Inner(p, {{150, 100}, {150, 140}, {150, 230}}, false, false);
    ASSERT_TRUE(editor.ValidateAndBuildSeams());
    ExpectInvariants();
    EXPECT_TRUE(MeshHoldsEveryPoint(p));
    // The inner line's end is the outline's point there.
    const Segment* last = toEdge->Segments[toEdge->Segments.size() - 1];
    const UBP* end = last->Entries[last->Entries.size() - 1]->GetRoot();
    EXPECT_TRUE(end->OnPatternOrHole);
    EXPECT_NEAR(end->Position.y, 0.0f, 1e-3f);
    // Inside the cloth, inside the hole, outside the pattern.
    bool inside = false, inHole = false, outside = false;
    for (const Segment* s : across->Segments) {
        const float y = 0.5f * (s->Entries[0]->GetRoot()->Position.y +
                                s->Entries[s->Entries.size() - 1]->GetRoot()->Position.y);
        if (y < 120) inside = inside || !s->SegmentFlag;
        else if (y < 160) inHole = inHole || s->SegmentFlag;
        else if (y > 200) outside = outside || s->SegmentFlag;
    }
    EXPECT_TRUE(inside);
    EXPECT_TRUE(inHole);
    EXPECT_TRUE(outside);
}

TEST_F(SeamValidation, RefusalsTurnSyncOffAndLeaveNothingDangling)
{
    struct Case {
        std::string name;
        std::vector<Vector2> hole; // of the second pattern; empty: a duplicated point
        std::string message;
    };
    const std::vector<Case> cases = {
        {"duplicated points",
         {},
         "Two successive points are duplicated. Please remove a point. (Pattern: 1, Points: 1 and "
         "2)"},
        {"hole on the outline", VstTest::Rectangle(0, 20, 20, 20),
         "Error code : W14005 - Outer lines are too close. Please move them apart.Pattern Name : "
         "B"},
        {"hole across the outline", VstTest::Rectangle(-7, 20, 20, 20),
         "Error code : W14006 - Outer lines are crossed. Please decrease the Particle "
         "Distance.Pattern Name : B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Pattern* a = Piece(VstTest::Rectangle(-150, 0, 100, 100), "A");
        Pattern* b = c.hole.empty()
                         ? Piece({{0, 0}, {100, 0}, {100, 0.05f}, {100, 100}, {0, 100}}, "B")
                         : Piece(VstTest::Rectangle(0, 0, 100, 100), "B");
        Shape2D* hole = c.hole.empty() ? nullptr : Inner(b, c.hole, true, true);
        SeamLinePair* seam = Sew(a, 1, b, 3 + (c.hole.empty() ? 1 : 0));
        editor.syncFlag = true;
        const size_t shown = messages.Shown().size();
        EXPECT_FALSE(editor.ValidateAndBuildSeams());
        EXPECT_FALSE(editor.syncFlag);
        ASSERT_EQ(messages.Shown().size(), shown + 1);
        EXPECT_EQ(messages.Shown().back().text.toStdString(), c.message);
        EXPECT_TRUE(editor.segmentSets.empty());
        EXPECT_TRUE(seam->firstLine.CoveredSegments.empty());
        EXPECT_TRUE(seam->secondLine.CoveredSegments.empty());
        if (!hole) continue;
        EXPECT_TRUE(a->Segments.empty());
        EXPECT_TRUE(hole->Segments.empty());

        // Fixed, and the seam edited before the next sync: nothing of the
        // refused run is read again.
        hole->InitFromPointsStraight(VstTest::Rectangle(40, 40, 20, 20), b, true, true, false);
        hole->UpdateGeometry(false);
        seam->secondLine.SetWithColor(b, Vector3(1, 0, 0), b->Lines[3], b->Lines[3], 0.8f, 0.0f, false);
        editor.syncFlag = true;
        ASSERT_TRUE(editor.ValidateAndBuildSeams());
        ExpectInvariants();
    }
}

TEST_F(SeamValidation, InnerLineAlongTheOutlineIsSewnToIt)
{
    Pattern* p = Piece(VstTest::Rectangle(0, 0, 100, 100), "Front");
    // 0.3 inside the lower edge: every point of it merges onto the outline,
    // and each of its pieces is sewn to the stretch of outline beside it.
    Shape2D* along = Inner(p, {{20, 0.3f}, {80, 0.3f}}, false, false);
    ASSERT_TRUE(editor.ValidateAndBuildSeams());
    ExpectInvariants();
    EXPECT_TRUE(MeshHoldsEveryPoint(p));
    ASSERT_GE(along->Segments.size(), 2u);
    for (const Segment* s : along->Segments) {
        bool shared = false;
        for (const Segment* o : p->Segments) shared = shared || o->ContainingSet == s->ContainingSet;
        EXPECT_TRUE(shared);
        for (const UBPOnSegment* e : s->Entries) EXPECT_NEAR(e->GetRoot()->Position.y, 0.0f, 1e-4f);
    }
}

// The run walks the garment pattern by pattern; a seam is cut, marked and
// measured on both its patterns whichever of them comes first in the list
// and whichever side it names first.
TEST_F(SeamValidation, SeamsAcrossPatternsInEitherListOrder)
{
    Pattern* a = Piece(VstTest::Rectangle(0, 0, 100, 100), "A");
    Pattern* b = Piece(VstTest::Rectangle(150, 0, 100, 60), "B");
    Pattern* c = Piece(VstTest::Rectangle(300, 0, 80, 80), "C");
    // First sides on a later pattern than their second sides, on an earlier
    // one, and a pattern in the middle sewn to both others.
    const std::vector<SeamLinePair*> seams = {Sew(c, 0, a, 2), Sew(b, 1, a, 3), Sew(a, 1, c, 3),
                                              Sew(c, 2, b, 0)};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(editor.ValidateAndBuildSeams());
        ExpectInvariants();
        for (SeamLinePair* seam : seams) {
            for (const SeamLine* side : {&seam->firstLine, &seam->secondLine}) {
                ASSERT_FALSE(side->CoveredSegments.empty());
                for (const Segment* s : side->CoveredSegments) {
                    EXPECT_EQ(s->OwnerPattern, side->GetPattern());
                    for (const UBPOnSegment* e : s->Entries) EXPECT_TRUE(e->GetRoot()->Sewn);
                }
            }
            const auto& first = seam->firstLine.CoveredSegments;
            const auto& second = seam->secondLine.CoveredSegments;
            for (size_t k = 0; k < first.size() && k < second.size(); ++k)
                EXPECT_EQ(first[k]->MeshPointIndices.size(), second[k]->MeshPointIndices.size());
        }
        for (Pattern* p : {a, b, c}) EXPECT_TRUE(MeshHoldsEveryPoint(p));
    }
}

namespace {

// What a run leaves for the cloth, free of the addresses it happened to
// use: every segment by pattern, shape and place with its range, flags and
// point positions; the members of its set; the sizes of the classes of
// boundary points; the segments under every seam side; each mesh's counts
// and its vertex positions in their numbering, which must not follow where
// the storage happened to lie.
std::vector<std::string> Snapshot(PatternEditor& editor)
{
    std::vector<std::string> out;
    std::map<const Segment*, std::string> name;
    const auto shapesOf = [](Pattern* p) {
        std::vector<Shape2D*> shapes{p};
        for (Shape2D* s : p->innerShapes) shapes.push_back(s);
        return shapes;
    };
    for (size_t i = 0; i < editor.patterns.size(); ++i) {
        const std::vector<Shape2D*> shapes = shapesOf(editor.patterns[i]);
        for (size_t j = 0; j < shapes.size(); ++j)
            for (size_t k = 0; k < shapes[j]->Segments.size(); ++k)
                name[shapes[j]->Segments[k]] =
                    std::to_string(i) + "." + std::to_string(j) + "." + std::to_string(k);
    }
    char text[96];
    for (size_t i = 0; i < editor.patterns.size(); ++i) {
        Pattern* p = editor.patterns[i];
        for (Shape2D* shape : shapesOf(p))
            for (const Segment* s : shape->Segments) {
                std::snprintf(text, sizeof text, " %.6f %.6f o%d f%d n%u:", s->StartListParameter,
                              s->EndListParameter, int(s->Orientation), int(s->SegmentFlag),
                              unsigned(s->PointCount));
                std::string line = name[s] + text;
                for (const UBPOnSegment* e : s->Entries) {
                    const UBP* r = e->GetRoot();
                    std::snprintf(text, sizeof text, " (%.4f %.4f s%d %.4f)", r->Position.x,
                                  r->Position.y, int(e->Sewn), e->ListParameter);
                    line += text;
                }
                std::vector<std::string> members;
                if (s->ContainingSet)
                    for (const Segment* m : s->ContainingSet->Segments) members.push_back(name[m]);
                std::sort(members.begin(), members.end());
                line += " set:";
                for (const std::string& m : members) line += " " + m;
                out.push_back(line);
            }
        // The size of every class of boundary points.
        std::vector<size_t> classes;
        for (const UBP* u : p->boundaryPoints)
            if (u && u->Parent == u) classes.push_back(u->Members.size());
        std::sort(classes.begin(), classes.end());
        std::string sizes = "classes " + std::to_string(i) + ":";
        for (size_t n : classes) sizes += " " + std::to_string(n);
        out.push_back(sizes);
        std::vector<std::pair<float, float>> at;
        for (uint32_t v = 0; v < p->Mesh2D::vertexCount; ++v)
            at.emplace_back(p->positions[v].x, p->positions[v].y);
        std::string mesh = "mesh " + std::to_string(i) + ": " +
                           std::to_string(p->Mesh2D::vertexCount) + " " +
                           std::to_string(p->Mesh2D::triangleCount);
        for (const auto& [x, y] : at) {
            std::snprintf(text, sizeof text, " %.4f,%.4f", x, y);
            mesh += text;
        }
        out.push_back(mesh);
    }
    for (SeamLinePair* pair : editor.seamLinePairs)
        for (const SeamLine* side : {&pair->firstLine, &pair->secondLine}) {
            std::string line = "side:";
            for (const Segment* s : side->CoveredSegments) line += " " + name[s];
            out.push_back(line);
        }
    return out;
}

} // namespace

// Every run reuses the boundary points, entries, segments and sets the last
// one left, also after a run of another garment state: the result is the
// first run's.
TEST_F(SeamValidation, RunsOverUsedStorageEqualTheFirstRun)
{
    struct Case {
        std::string name;
        std::function<void(Pattern*, Pattern*)> build;
    };
    const std::vector<Case> cases = {
        {"two patterns, one seam", [this](Pattern* a, Pattern* b) { Sew(a, 1, b, 3); }},
        {"inner lines, a hole and a line off the cloth",
         [this](Pattern* a, Pattern* b) {
             Inner(a, {{50, 50}, {50, 0}}, false, false);
             Inner(a, VstTest::Rectangle(60, 60, 20, 20), true, true);
             Inner(a, {{70, 30}, {70, 70}, {70, 130}}, false, false);
             Sew(a, 1, b, 3);
         }},
        {"an inner line along the outline", [this](Pattern* a, Pattern* b) {
             Inner(a, {{20, 0.3f}, {80, 0.3f}}, false, false);
             Sew(a, 1, b, 3);
         }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Pattern* a = Piece(VstTest::Rectangle(0, 0, 100, 100), "A");
        Pattern* b = Piece(VstTest::Rectangle(150, 0, 100, 60), "B");
        c.build(a, b);
        ASSERT_TRUE(editor.ValidateAndBuildSeams());
        ExpectInvariants();
        const std::vector<std::string> first = Snapshot(editor);

        ASSERT_TRUE(editor.ValidateAndBuildSeams());
        EXPECT_EQ(Snapshot(editor), first);

        // A second seam cuts more segments, sets and points; once it is
        // gone the storage it grew is reused.
        SeamLinePair* extra = Sew(a, 3, b, 1);
        ASSERT_TRUE(editor.ValidateAndBuildSeams());
        EXPECT_NE(Snapshot(editor), first);
        editor.seamLinePairs.elements.pop_back();
        delete extra;
        ASSERT_TRUE(editor.ValidateAndBuildSeams());
        ExpectInvariants();
        EXPECT_EQ(Snapshot(editor), first);
    }
}

// The re-mesh meshes the patterns side by side on the OpenMP team: it leaves
// what BuildMesh called on one pattern after another leaves, with a draped
// shape carried over, pins rebound and the seams' mesh points.
TEST_F(SeamValidation, PatternsMeshedSideBySideAsOneAfterAnother)
{
    std::vector<std::unique_ptr<Pin>> pins;
    const auto build = [&] {
        Pattern* a = Piece(VstTest::Rectangle(0, 0, 100, 100), "A");
        Pattern* b = Piece(VstTest::Rectangle(150, 0, 100, 60), "B");
        Pattern* c = Piece(VstTest::Rectangle(300, 0, 80, 80), "C");
        Inner(a, {{50, 50}, {50, 0}}, false, false);
        Inner(a, VstTest::Rectangle(60, 60, 20, 20), true, true);
        Inner(c, {{310, 10}, {370, 70}}, false, false);
        Sew(c, 0, a, 2);
        Sew(b, 1, a, 3);
        Sew(a, 1, c, 3);
        const bool valid = editor.ValidateAndBuildSeams();
        EXPECT_TRUE(valid);
        for (Pattern* p : editor.patterns) {
            for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) {
                const Vector2 at = p->positions[v];
                p->Mesh3D::vertices[v] = Vector3(at.x, 0.5f * at.y, 30.0f * std::sin(0.05f * at.x));
            }
            pins.push_back(std::make_unique<Pin>());
            pins.back()->vertex = 3;
            pins.back()->patternId = p->id;
            p->pins.push_back(pins.back().get());
        }
    };
    const auto state = [&] {
        std::vector<std::string> out = Snapshot(editor);
        char text[64];
        for (Pattern* p : editor.patterns) {
            std::string mesh = p->name.toStdString() + ":";
            for (uint32_t corner : p->triangles) mesh += " " + std::to_string(corner);
            for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) {
                const Vector3& at = p->Mesh3D::vertices[v];
                std::snprintf(text, sizeof text, " %.4f,%.4f,%.4f", at.x, at.y, at.z);
                mesh += text;
            }
            for (const Pin* pin : p->pins) mesh += " pin " + std::to_string(pin->vertex);
            for (const Segment* s : p->Segments)
                for (int32_t i : s->MeshPointIndices) mesh += " s" + std::to_string(i);
            for (const Line* line : p->Lines)
                for (uint32_t v : line->meshVertices) mesh += " l" + std::to_string(v);
            out.push_back(mesh);
        }
        return out;
    };
    const auto clear = [&] {
        for (Pattern* p : editor.patterns) p->pins.Clear(false);
        pins.clear();
        TearDown();
        SetUp();
    };

    build();
    for (Pattern* p : editor.patterns) p->BuildMesh(true, false);
    const std::vector<std::string> serial = state();
    clear();

    const int team = omp_get_max_threads();
    omp_set_num_threads(3);
    build();
    BuildPatternMeshes(editor.patterns, true, false);
    omp_set_num_threads(team);
    EXPECT_EQ(state(), serial);
    // The carry-over moved the vertices off the flat layout.
    EXPECT_NE(editor.patterns[0]->Mesh3D::vertices[1].z, 0.0f);
    EXPECT_TRUE(recorder.Failures().empty());
    for (Pattern* p : editor.patterns) p->pins.Clear(false);
}
