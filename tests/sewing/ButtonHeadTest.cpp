/*
 * Checks how a button head is attached to a pattern's 3D face, turned onto its surface, tied down
 * with tacks and selected through its host. The fixture supplies a host pattern and a parametric
 * point; a test gives the host one triangle, builds attachments from the point and places the
 * head. Placing reads the style's mesh and writes the head's own, so the style must outlive the
 * head and stay unchanged. Heads also count references on their style. Invalid input is expected
 * to leave outputs and meshes as they were, and some cases also record a failed internal check.
 */
#include "core/FileContainer.h"
#include "document/Library.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/ButtonHead.h"
#include "sewing/ButtonStyleBase.h"
#include "support/ButtonPresets.h"
#include "support/TestSeams.h"
#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Sartorine;

namespace {

class ButtonHeads : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The library is set up before the first pattern is made and cleared only after the host
        // is gone.
        gLibrary.Initialize();
        host = std::make_unique<Pattern>();
    }
    // The host's fabric goes before the store clears its lists.
    void TearDown() override
    {
        host.reset();
        gLibrary.ClearAll();
    }

    // A host whose only 3D face is (a, b, c), and a point on it.
    void SetHostFace(const Vector3& a, const Vector3& b, const Vector3& c)
    {
        // Vertices, indices and both counts are replaced together, so a test may call this
        // repeatedly. The corner order sets the normal, (b - a) x (c - a). The weights in the
        // point are not touched.
        host->Mesh3D::vertices.reset(new Vector3[3]{a, b, c});
        host->Mesh3D::vertexCount = 3;
        host->Mesh3D::triangleIndices.reset(new int32_t[3]{0, 1, 2});
        host->Mesh3D::triangleCount = 1;
        at.pattern = host.get();
        at.triangle = 0;
    }

    std::unique_ptr<Pattern> host;
    // Starts on corner a unless a test changes the weights.
    ParametricPoint at;
};

} // namespace

TEST_F(ButtonHeads, AttachmentsStartAtThePickedPoint)
{
    SetHostFace(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0));
    at.weights[0] = 0.2f;
    const ButtonAttachment a(at, 1);
    EXPECT_EQ(a.side, 1);
    EXPECT_TRUE(a.linked);
    EXPECT_EQ(a.rotationAngle, 0.0f);
    EXPECT_EQ(a.GetParametricPoint().weights[0], 0.2f);
    // The main point and all three further points start as copies of the picked one.
    for (unsigned k = 0; k < 3; ++k) {
        EXPECT_EQ(a.GetPoint(k).pattern, host.get());
        EXPECT_EQ(a.GetPoint(k).weights[0], 0.2f);
    }
    VstTest::AssertRecorder checks;
    // Index 3 is one past the end: it falls back to the first point and records exactly one failed
    // check.
    EXPECT_EQ(&a.GetPoint(3), &a.points[0]);
    EXPECT_EQ(checks.Failures().size(), 1u);
}

TEST_F(ButtonHeads, SurfaceFrameTurnsTheUpAxisOntoTheFaceNormal)
{
    struct Case {
        const char* label;
        Vector3 a, b, c;
        int side;
        Vector3 normal, axis;
        float tilt;
    };
    // The axis is up x normal, so +z gives (0, 1, 0) x (0, 0, 1) = (1, 0, 0), and the tilt is the
    // angle between the two in degrees. Side 1 negates the normal. When the normal is parallel to
    // up the axis is zero, and only the tilt tells up (0) from down (180).
    const Case cases[] = {
        {"facing +z", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, {0, 0, 1}, {1, 0, 0}, 90},
        {"against +z", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, {0, 0, -1}, {-1, 0, 0}, 90},
        {"facing up, any size", {0, 0, 0}, {0, 0, 5}, {5, 0, 0}, 0, {0, 1, 0}, {0, 0, 0}, 0},
        {"facing down", {0, 0, 0}, {5, 0, 0}, {0, 0, 5}, 0, {0, -1, 0}, {0, 0, 0}, 180},
        {"facing +x", {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0, {1, 0, 0}, {0, 0, -1}, 90},
        // A face without area has the fallback normal.
        {"degenerate", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 0, {1, 0, 0}, {0, 0, -1}, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetHostFace(c.a, c.b, c.c);
        ButtonHead head;
        head.attachments.emplace_back(at, c.side);
        Vector3 n, axis;
        float tilt = -1;
        ASSERT_TRUE(head.ComputeSurfaceFrame(n, axis, tilt));
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR((&n.x)[k], (&c.normal.x)[k], 1e-6f) << k;
            EXPECT_NEAR((&axis.x)[k], (&c.axis.x)[k], 1e-6f) << k;
        }
        EXPECT_NEAR(tilt, c.tilt, 1e-3f);
    }
}

TEST_F(ButtonHeads, NoSurfaceFrameWithoutAPlacedAttachment)
{
    SetHostFace(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0));
    ParametricPoint loose;
    ParametricPoint offFace = at;
    offFace.triangle = 1;
    ParametricPoint unset = at;
    unset.triangle = -1;
    // In order: no attachment at all, a default point never given a pattern, a triangle index
    // equal to the triangle count, and a negative index.
    const ParametricPoint* placements[] = {nullptr, &loose, &offFace, &unset};
    for (const ParametricPoint* p : placements) {
        ButtonHead head;
        if (p) head.attachments.emplace_back(*p, 0);
        // The sevens are markers: a failed call must leave all three outputs untouched.
        Vector3 n(7, 7, 7), axis(7, 7, 7);
        float tilt = 7;
        EXPECT_FALSE(head.ComputeSurfaceFrame(n, axis, tilt));
        EXPECT_EQ(n.x, 7.0f);
        EXPECT_EQ(axis.x, 7.0f);
        EXPECT_EQ(tilt, 7.0f);
    }
}

TEST_F(ButtonHeads, AButtonHoldsOneReferenceOnItsStyle)
{
    // Declared outside the block, so both styles are still alive when the head's destructor gives
    // its reference back.
    ButtonHeadStyle first;
    ButtonHeadStyle second;
    {
        ButtonHead head;
        head.SetStyle(&first);
        // Setting the same style again must not count twice.
        head.SetStyle(&first);
        EXPECT_EQ(first.referenceCount, 1u);
        head.SetStyle(&second);
        EXPECT_EQ(first.referenceCount, 0u);
        EXPECT_EQ(second.referenceCount, 1u);
    }
    EXPECT_EQ(second.referenceCount, 0u);
}

namespace {

// A head style whose model is one triangle (0, 0, 0), (0, 2, 0), (1, 0, 0),
// 3 mm above the surface.
void MakeStyleMesh(ButtonStyleBase& style)
{
    style.Mesh3D::vertices.reset(new Vector3[3]{{0, 0, 0}, {0, 2, 0}, {1, 0, 0}});
    style.Mesh3D::vertexCount = 3;
    style.Mesh3D::triangleIndices.reset(new int32_t[3]{0, 1, 2});
    style.Mesh3D::triangleCount = 1;
    style.heightOffset = 3.0f;
}

} // namespace

TEST_F(ButtonHeads, PlacingTurnsTheStyleModelOntoTheSurfaceAtItsPoint)
{
    struct Case {
        const char* label;
        Vector3 b, c; // the host face's corners after a
        int side;
        float rotation;
        Vector3 placed[3]; // the style's three vertices, relative to a
    };
    // Away from the origin, so a missing translation would show in each case.
    const Vector3 a(10, 20, 30);
    // Facing +x, the offset of 3 runs along x, so (0, 2, 0) lands at (3 + 2, 0, 0), and the
    // quarter turn about -z takes (1, 0, 0) to (3, -1, 0). Facing down, the frame has no axis; the
    // model makes a half turn about x, which is why (1, 0, 0) keeps its x and lands at (1, -3, 0).
    // The last case turns the model about its own up axis, taking x to -z.
    const Case cases[] = {
        {"facing up: no tilt", {0, 0, 5}, {5, 0, 0}, 0, 0, {{0, 3, 0}, {0, 5, 0}, {1, 3, 0}}},
        {"facing +x: 90 degrees about -z", {0, 1, 0}, {0, 0, 1}, 0, 0, {{3, 0, 0}, {5, 0, 0}, {3, -1, 0}}},
        {"facing +x, other side", {0, 1, 0}, {0, 0, 1}, 1, 0, {{-3, 0, 0}, {-5, 0, 0}, {-3, 1, 0}}},
        {"facing down: turned over", {5, 0, 0}, {0, 0, 5}, 0, 0, {{0, -3, 0}, {0, -5, 0}, {1, -3, 0}}},
        {"facing up, turned 90 about its axis", {0, 0, 5}, {5, 0, 0}, 0, 90, {{0, 3, 0}, {0, 5, 0}, {0, 3, -1}}},
    };
    ButtonHeadStyle style;
    MakeStyleMesh(style);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetHostFace(a, a + c.b, a + c.c);
        ButtonHead head;
        head.SetStyle(&style);
        head.attachments.emplace_back(at, c.side);
        head.attachments.front().rotationAngle = c.rotation;
        // Read before placing, because the check only asks that the value changes.
        const uint32_t revision = head.Mesh3D::revision;
        head.PlaceOnPattern(false);
        ASSERT_EQ(head.Mesh3D::vertexCount, 3u);
        ASSERT_EQ(head.Mesh3D::triangleCount, 1u);
        EXPECT_NE(head.Mesh3D::revision, revision) << "the pick index is rebuilt";
        for (int k = 0; k < 3; ++k) VstTest::ExpectNear(head.Mesh3D::vertices[k], a + c.placed[k], 1e-4f);
        // The style stays the source: placing again lands in the same place.
        head.PlaceOnPattern(true);
        for (int k = 0; k < 3; ++k) VstTest::ExpectNear(head.Mesh3D::vertices[k], a + c.placed[k], 1e-4f);
        // Still 2, not a placed height: the transform went into the head's copy.
        EXPECT_EQ(style.Mesh3D::vertices[1].y, 2.0f);
    }
}

TEST_F(ButtonHeads, PlacingKeepsOrReplacesTheHeadsMesh)
{
    SetHostFace(Vector3(0, 0, 0), Vector3(0, 0, 5), Vector3(5, 0, 0));
    ButtonHeadStyle style;
    MakeStyleMesh(style);
    ButtonHoleStyle hole; // outlives the head that refers to it
    MakeStyleMesh(hole);
    ButtonHead head;
    head.SetStyle(&style);
    head.attachments.emplace_back(at, 0);
    head.Mesh3D::vertices.reset(new Vector3[3]{});
    head.Mesh3D::vertexCount = 3;
    // Reversed against the style's 0, 1, 2, so the first index shows whose triangles the head
    // holds.
    head.Mesh3D::triangleIndices.reset(new int32_t[3]{2, 1, 0});
    head.Mesh3D::triangleCount = 1;

    head.PlaceOnPattern(true);
    EXPECT_EQ(head.Mesh3D::triangleIndices[0], 2) << "the head's own triangles are kept";
    VstTest::ExpectNear(head.Mesh3D::vertices[1], Vector3(0, 5, 0), 1e-5f);
    head.PlaceOnPattern(false);
    EXPECT_EQ(head.Mesh3D::triangleIndices[0], 0) << "the style's triangles are copied over";
    VstTest::ExpectNear(head.Mesh3D::vertices[1], Vector3(0, 5, 0), 1e-5f);

    // Without a place on a face, nothing moves; with a hole style, the
    // internal check fails and nothing changes.
    head.attachments.front().mainPoint.triangle = 4;
    // A marker value, to see whether a vertex is written. Triangle 4 does not exist on the
    // one-triangle host, so the call has no place to use.
    head.Mesh3D::vertices[1] = Vector3(7, 7, 7);
    head.PlaceOnPattern(true);
    EXPECT_EQ(head.Mesh3D::vertices[1].x, 7.0f);
    // Restores a valid place, so the hole style is the only reason left for the next call to fail.
    head.attachments.front().mainPoint.triangle = 0;
    head.SetStyle(&hole);
    VstTest::AssertRecorder checks;
    head.PlaceOnPattern(false);
    EXPECT_EQ(checks.Failures().size(), 1u);
    EXPECT_EQ(head.Mesh3D::vertices[1].x, 7.0f);
}

// A head made from the default preset at three points of the host face.
TEST_F(ButtonHeads, HeadFromAPresetTiesItselfWithBindThenChainTacks)
{
    // These corners give a normal of (0, 1, 0), so the head is placed without tilt.
    SetHostFace(Vector3(0, 0, 0), Vector3(100, 0, 0), Vector3(0, 0, -100));
    const QString folder = VstTest::MakeScratchFolder();
    const QString path = folder + "/head.btn";
    ASSERT_TRUE(VstTest::WriteButtonPreset(path, folder + "/work", VstTest::DefaultButtonFiles(false),
                                           FileKindBtn));
    // Allocated here and deleted at the end by the test itself: the count falling to 0 does not
    // delete the style.
    auto* style = new ButtonHeadStyle(path);
    ASSERT_TRUE(style->IsRead());
    std::vector<ParametricPoint> points(3, at);
    // One row per point, each summing to 1. The first row gives 0.25 * (100, 0, 0) + 0.25 * (0, 0,
    // -100) = (25, 0, -25).
    const float w[3][3] = {{0.5f, 0.25f, 0.25f}, {0.2f, 0.6f, 0.2f}, {0.2f, 0.2f, 0.6f}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) points[i].weights[k] = w[i][k];
    {
        ButtonHead head(style, points, {0, 0, 0});
        EXPECT_EQ(style->referenceCount, 1u);
        EXPECT_EQ(head.fabric, style->GetFabric());
        ASSERT_EQ(head.Mesh3D::triangleCount, style->Mesh3D::triangleCount);
        // The host face points up: the head sits its height offset above
        // the first point, untilted.
        Vector3 p;
        host->GetPointOnFace3D(&p, 0, w[0]);
        VstTest::ExpectNear(head.Mesh3D::vertices[0], style->Mesh3D::vertices[0] + p + Vector3(0, 4, 0), 1e-4f);
        // The render model's texture coordinates, one entry per 2D vertex.
        ASSERT_EQ(head.textureCoordinates.size(), size_t(head.Mesh2D::vertexCount));
        const auto& uv = head.textureCoordinates;
        // Searched for anywhere in the list, since the order of the 2D vertices is not part of the
        // check.
        EXPECT_NE(std::find(uv.begin(), uv.end(), Vector2(1.0f, 0.5f)), uv.end());
        EXPECT_NE(std::find(uv.begin(), uv.end(), Vector2(0.5f, 0.5f)), uv.end());

        head.RebuildTacks();
        // Three bind tacks, one per point, from the head's own mesh to the host, then two chain
        // tacks joining neighbouring points: 3 + (3 - 1) = 5.
        ASSERT_EQ(head.tacks.size(), 5u);
        for (unsigned k = 0; k < 3; ++k) {
            const Tack& t = *head.tacks[k];
            EXPECT_EQ(t.firstEnds[0].pattern, &head);
            EXPECT_EQ(t.firstEnds[0].triangle, int32_t(style->bindRecords[k].triangle));
            EXPECT_EQ(t.firstEnds[0].weights[1], style->bindRecords[k].w1);
            EXPECT_EQ(t.secondEnds[0].pattern, host.get());
        }
        // Chain tack j runs from point j to point j + 1, so the first one goes from weight 0.5 to
        // 0.2.
        for (unsigned j = 0; j < 2; ++j) {
            EXPECT_EQ(head.tacks[3 + j]->firstEnds[0].weights[0], w[j][0]);
            EXPECT_EQ(head.tacks[3 + j]->secondEnds[0].weights[0], w[j + 1][0]);
        }
        head.RebuildTacks();
        EXPECT_EQ(head.tacks.size(), 5u) << "a rebuild replaces the tacks";

        // Selected through its host.
        EXPECT_FALSE(head.IsEntirelySelected(false));
        // The head itself is never selected here; its answer comes from the pattern it is attached
        // to.
        host->Select();
        EXPECT_TRUE(head.HasValidAttachment());
        EXPECT_TRUE(head.IsEntirelySelected(false));
        host->Deselect();
    }
    EXPECT_EQ(style->referenceCount, 0u);
    delete style;
}

TEST_F(ButtonHeads, AHeadNeedsPointsAndOneSideEach)
{
    SetHostFace(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, -1));
    ButtonHeadStyle style;
    VstTest::AssertRecorder checks;
    // An empty point list, and below it two points with a single side, each fail one check. Such a
    // head stays without attachments and takes no reference on the style.
    ButtonHead none(&style, {}, {});
    ButtonHead uneven(&style, {at, at}, {0});
    EXPECT_EQ(checks.Failures().size(), 2u);
    EXPECT_TRUE(none.attachments.empty());
    EXPECT_TRUE(uneven.attachments.empty());
    EXPECT_EQ(style.referenceCount, 0u);
}
