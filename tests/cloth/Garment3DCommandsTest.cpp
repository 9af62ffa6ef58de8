// The 3D garment commands on the sewn rectangles above the sphere: pins
// held on the sphere and let go with their undo steps, the superimpose over
// and under, and the roll-up with its record.
#include "SphereDrape.h"

#include "cloth/TracePoint.h"
#include "core/DialogMessageBox.h"
#include "core/GroundTriangle.h"
#include "scene/SimulationProperties.h"
#include "sewing/Pin.h"
#include "support/DrapeTicks.h"
#include "support/TriangleQueries.h"
#include "undo/UnReAttachPins.h"
#include "undo/UnReRollUpPartialCloth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

using namespace Sartorine;

namespace {

class Garment3DCommands : public VstTest::SphereDrape {
protected:
    void Build() { garment->BuildSimulationData(std::vector<Mesh*>(garment->colliders)); }

    // A pin at the left pattern's vertex, selected alone.
    Pin* SelectedPinAt(uint32_t vertex)
    {
        garment->CreatePinsForSelection({{0, vertex}});
        Pin* pin = garment->FindPinAtParticle({0, vertex});
        EXPECT_NE(pin, nullptr);
        gLibrary.DeselectAll();
        if (pin) pin->Select();
        return pin;
    }

    // The left pattern's vertex nearest to the point above the sphere's top.
    uint32_t LeftVertexNear(float x, float z) const
    {
        uint32_t best = 0;
        float d = 1e30f;
        for (uint32_t v = 0; v < left->Mesh3D::vertexCount; ++v) {
            const float e = std::hypot(left->vertices[v].x - x, left->vertices[v].z - z);
            if (e < d) {
                d = e;
                best = v;
            }
        }
        return best;
    }

    size_t Steps() const { return editor.undoStack.size(); }
};

TEST_F(Garment3DCommands, AttachedPinsHoldTheirParticlesOnTheSphereUntilLetGo)
{
    BuildSewnGarment();
    Build();
    ASSERT_TRUE(garment->HasSimulationData());
    const uint32_t v = LeftVertexNear(-60.0f, 0.0f);
    Pin* pin = SelectedPinAt(v);
    ASSERT_NE(pin, nullptr);
    const Vector3 before = left->vertices[v];
    const int i = ParticleOf(0, v);
    ASSERT_GE(i, 0);
    const float half = 0.5f * left->GetSimulationThickness();

    const size_t steps = Steps();
    garment->AttachSelectedPinsToAvatar();
    ASSERT_EQ(Steps(), steps + 1);
    ASSERT_TRUE(pin->attached);
    EXPECT_EQ(pin->bodyIndex, 0);
    EXPECT_EQ(pin->bodyTriangleCount, int32_t(sphere.triangleCount));
    // On the sphere's surface, half the thickness off it.
    const Vector3 onSphere = sphere.PointOnTriangle(uint32_t(pin->triangle), pin->weights.x, pin->weights.y,
                                                    pin->weights.z, half);
    EXPECT_EQ(left->vertices[v], onSphere);
    EXPECT_NEAR(pin->weights.x + pin->weights.y + pin->weights.z, 1.0f, 1e-5f);
    EXPECT_LT(left->vertices[v].Length(), VstTest::ClothDropScene::kRadius + 10.0f);
    EXPECT_EQ(garment->positions[size_t(i)], left->vertices[v]);
    EXPECT_EQ(garment->vertices[size_t(i)].solid, &sphere);
    EXPECT_EQ(garment->constraintKinds[size_t(i)], DeforSartor::FixedConstraint);

    // Undo after the cloth moved: the particle is back where it was.
    left->vertices[v] = left->vertices[v] + Vector3(0.0f, 5.0f, 0.0f);
    editor.Undo();
    EXPECT_FALSE(pin->attached);
    EXPECT_EQ(left->vertices[v], before);
    EXPECT_EQ(garment->positions[size_t(i)], before);
    EXPECT_EQ(garment->vertices[size_t(i)].solid, nullptr);
    editor.Redo();
    EXPECT_TRUE(pin->attached);
    EXPECT_EQ(garment->vertices[size_t(i)].solid, &sphere);
    const Vector3 held = left->vertices[v];

    // Letting go keeps the particle fixed where it is.
    garment->DetachSelectedPinsFromAvatar();
    ASSERT_EQ(Steps(), steps + 2);
    EXPECT_FALSE(pin->attached);
    EXPECT_EQ(left->vertices[v], held);
    EXPECT_EQ(garment->vertices[size_t(i)].solid, nullptr);
    EXPECT_EQ(garment->constraintKinds[size_t(i)], DeforSartor::FixedConstraint);
    // Its undo attaches again by a fresh search.
    editor.Undo();
    EXPECT_TRUE(pin->attached);
    EXPECT_EQ(garment->vertices[size_t(i)].solid, &sphere);

    // Nothing left to let go: the "all" form records nothing, the selected
    // form an empty step.
    editor.Redo();
    const size_t now = Steps();
    garment->DetachAllPinsFromAvatar();
    EXPECT_EQ(Steps(), now);
    garment->DetachSelectedPinsFromAvatar();
    EXPECT_EQ(Steps(), now + 1);
}

TEST_F(Garment3DCommands, AnAttachedPinFollowsTheMovingBodyAndALetGoOneStays)
{
    BuildSewnGarment();
    Build();
    ASSERT_TRUE(garment->HasSimulationData());
    const uint32_t held = LeftVertexNear(-60.0f, 0.0f);
    const uint32_t plain = LeftVertexNear(-200.0f, 150.0f);
    Pin* plainPin = SelectedPinAt(plain);
    Pin* pin = SelectedPinAt(held);
    ASSERT_TRUE(pin && plainPin);
    garment->AttachSelectedPinsToAvatar();
    ASSERT_TRUE(pin->attached);
    ASSERT_FALSE(plainPin->attached);
    const size_t i = size_t(ParticleOf(0, held)), j = size_t(ParticleOf(0, plain));

    // The sphere rises 1 mm a sub-step, as the library steps a moving skin.
    DeforSartorProperties properties = gLibrary.simulationProperties.solver;
    garment->running = true;
    garment->PrepareCollision();
    auto rise = [&](int steps, float by) {
        for (int s = 0; s < steps; ++s) {
            sphere.ClearMovedFlag();
            sphere.SavePreviousPositions();
            for (Vector3& p : sphere.positions) p = p + Vector3(0.0f, by, 0.0f);
            sphere.moved = true;
            sphere.Advance(0.01f);
            garment->Step(0.01f, &properties);
            sphere.LatchMovedFlag();
        }
    };
    const Vector3 attachedAt = garment->positions[i], plainAt = garment->positions[j];
    rise(30, 1.0f);
    EXPECT_NEAR(garment->positions[i].y, attachedAt.y + 30.0f, 1.0f);
    EXPECT_NEAR(garment->positions[i].x, attachedAt.x, 1.0f);
    EXPECT_NEAR(garment->positions[i].z, attachedAt.z, 1.0f);
    EXPECT_EQ(garment->positions[j], plainAt) << "a pin not attached holds its place";

    // Let go, the body goes on rising: the particle stays where it was let go.
    gLibrary.DeselectAll();
    pin->Select();
    garment->DetachSelectedPinsFromAvatar();
    ASSERT_FALSE(pin->attached);
    const Vector3 letGo = garment->positions[i];
    rise(20, 1.0f);
    EXPECT_EQ(garment->positions[i], letGo);
    EXPECT_EQ(garment->positions[j], plainAt);
}

TEST_F(Garment3DCommands, TheNearestBodyIsTheFirstOfEqualsAndNeverTheFloor)
{
    BuildSewnGarment();
    SkinMesh twin;
    VstTest::BuildDropSphere(twin);
    GroundTriangle floor;
    Build();
    const uint32_t v = LeftVertexNear(-60.0f, 0.0f);
    Pin* pin = SelectedPinAt(v);
    ASSERT_NE(pin, nullptr);
    const Vector3 before = left->vertices[v];

    struct Case {
        const char* name;
        std::vector<Mesh*> colliders;
        bool attached;
        int32_t body;
    };
    const Case cases[] = {
        {"no body", {}, false, 0},
        {"only the floor", {&floor}, false, 0},
        {"the first of two equal bodies, after the floor", {&floor, &sphere, &twin}, true, 1},
    };
    // A pin whose vertex is not in the mesh is passed over.
    Pin outside;
    outside.vertex = int32_t(left->Mesh3D::vertexCount) + 5;
    left->pins.push_back(&outside);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        garment->colliders = k.colliders;
        left->vertices[v] = before;
        pin->attached = false;
        const size_t steps = Steps();
        garment->AttachAllPinsToAvatar();
        EXPECT_EQ(pin->attached, k.attached);
        EXPECT_EQ(Steps(), steps + (k.attached ? 1 : 0));
        if (k.attached) EXPECT_EQ(pin->bodyIndex, k.body);
        if (!k.attached) EXPECT_EQ(left->vertices[v], before);
        garment->AttachSelectedPinsToAvatar();
        EXPECT_EQ(Steps(), steps + (k.attached ? 2 : 1)); // recorded, even empty
        EXPECT_FALSE(outside.attached);
    }
    left->pins.elements.pop_back();
    garment->colliders = {&sphere};
}

// A garment as an open leaves it, before any simulation: the "all" commands
// attach and let go of its pins all the same (each one step, as with the
// data built), and the next build holds an attached pin on the sphere.
TEST_F(Garment3DCommands, PinsAttachAndLetGoBeforeTheFirstSimulation)
{
    BuildSewnGarment();
    const uint32_t v = LeftVertexNear(-60.0f, 0.0f);
    Pin* pin = SelectedPinAt(v);
    ASSERT_NE(pin, nullptr);
    ASSERT_FALSE(garment->HasSimulationData());
    const Vector3 before = left->vertices[v];
    const size_t steps = Steps();

    EXPECT_EQ(garment->DetachAllPinsFromAvatar(), 0);
    EXPECT_EQ(garment->AttachAllPinsToAvatar(), 1);
    EXPECT_TRUE(pin->attached);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_LT(left->vertices[v].Length(), VstTest::ClothDropScene::kRadius + 10.0f) << "on the sphere";
    editor.Undo();
    EXPECT_FALSE(pin->attached);
    EXPECT_EQ(left->vertices[v], before);
    editor.Redo();
    ASSERT_TRUE(pin->attached);
    EXPECT_EQ(garment->DetachAllPinsFromAvatar(), 1);
    EXPECT_FALSE(pin->attached);
    EXPECT_EQ(Steps(), steps + 2);
    editor.Undo();
    ASSERT_TRUE(pin->attached);

    Build();
    const int i = ParticleOf(0, v);
    ASSERT_GE(i, 0);
    EXPECT_EQ(garment->vertices[size_t(i)].solid, &sphere);
}

TEST_F(Garment3DCommands, RedoBindsToTheBodyItFoundAgainNotTheFirstCounts)
{
    BuildSewnGarment();
    Build();
    const uint32_t v = LeftVertexNear(-60.0f, 0.0f);
    Pin* pin = SelectedPinAt(v);
    ASSERT_NE(pin, nullptr);
    garment->AttachSelectedPinsToAvatar();
    ASSERT_TRUE(pin->attached);
    editor.Undo();
    // A finer body takes the sphere's place before the redo.
    SkinMesh finer;
    VstTest::BuildDropSphere(finer, VstTest::ClothDropScene::kRadius, 96, 48);
    garment->colliders = {&finer};
    editor.Redo();
    ASSERT_TRUE(pin->attached);
    EXPECT_EQ(pin->bodyTriangleCount, int32_t(finer.triangleCount));
    EXPECT_EQ(pin->bodyVertexCount, int32_t(finer.vertexCount));
    // A rebuild binds the pin to that body.
    garment->ResetSimulationData();
    Build();
    const int i = ParticleOf(0, v);
    ASSERT_GE(i, 0);
    EXPECT_EQ(garment->vertices[size_t(i)].solid, &finer);
    // A body of other counts: still attached, but bound to nothing.
    garment->colliders = {&sphere};
    garment->ResetSimulationData();
    Build();
    EXPECT_TRUE(pin->attached);
    EXPECT_EQ(garment->vertices[size_t(ParticleOf(0, v))].solid, nullptr);
    garment->colliders = {&sphere};
}

// The right rectangle folded over the left one along the seam, 20 mm above
// it, as a user would turn it before laying it on.
void FoldRightOverLeft(Pattern* right)
{
    Vector2 low(1e30f, 1e30f);
    for (const Vector2& q : right->positions) low = Vector2(std::min(low.x, q.x), std::min(low.y, q.y));
    for (uint32_t v = 0; v < right->Mesh3D::vertexCount; ++v) {
        const Vector2 q = right->positions[v] - low;
        right->vertices[v] = Vector3(-5.0f - q.x, 370.0f, 200.0f - q.y);
    }
}

TEST_F(Garment3DCommands, SuperimposeLaysThePatternOverOrUnderItsNeighbour)
{
    BuildSewnGarment();
    FoldRightOverLeft(right);
    Build();
    gLibrary.DeselectAll();
    right->Select();
    const std::vector<Vector3> folded = Positions(right), flat = Positions(left);
    const float s = 0.5f * (left->GetSimulationThickness() + right->GetSimulationThickness());
    for (const bool under : {false, true}) {
        SCOPED_TRACE(under ? "under" : "over");
        if (!right->IsSelected()) right->Select();
        if (!garment->HasSimulationData()) Build();
        const int steps = editor.currentUndoIndex;
        garment->Superimpose(under);
        EXPECT_EQ(editor.currentUndoIndex, steps + 1);
        // Every vertex on the flat neighbour, half the thicknesses off it,
        // straight over (or under) where it lay folded.
        for (uint32_t v = 0; v < right->Mesh3D::vertexCount; ++v) {
            ASSERT_NEAR(right->vertices[v].y, kHeight + (under ? -s : s), 1e-3f) << v;
            ASSERT_NEAR(right->vertices[v].x, folded[v].x, 1e-2f) << v;
            ASSERT_NEAR(right->vertices[v].z, folded[v].z, 1e-2f) << v;
        }
        EXPECT_EQ(Positions(left), flat);
        const int i = ParticleOf(1, 0);
        ASSERT_GE(i, 0);
        EXPECT_EQ(garment->positions[size_t(i)], right->vertices[0]);
        // Draped a while (onto the sphere's slopes), it stays on its side of
        // the neighbour: above (or below) the neighbour's nearest triangle,
        // along that triangle's upward normal; the seam pulls its own
        // vertices onto their partners.
        DeforSartorProperties properties;
        garment->StepN(DeforSartor::StepWithGravity, 12, properties.timeStep, &properties);
        int wrongSide = 0;
        const std::vector<uint32_t>& tri = left->Mesh2D::triangles;
        for (uint32_t v = 0; v < right->Mesh3D::vertexCount; ++v) {
            if (std::find(rightSide.begin(), rightSide.end(), v) != rightSide.end()) continue;
            const Vector3 x = right->vertices[v];
            float nearest = 1e30f;
            float side = 0.0f;
            for (size_t t = 0; t + 2 < tri.size(); t += 3) {
                const Vector3 &a = left->vertices[tri[t]], &b = left->vertices[tri[t + 1]], &c = left->vertices[tri[t + 2]];
                const Vector3 q = VstTest::ClosestOnTriangle(x, a, b, c);
                const float d = (x - q).Length();
                if (d >= nearest) continue;
                Vector3 n = (b - a).Cross(c - a);
                if (n.y < 0.0f) n = -n;
                nearest = d;
                side = (x - q).Dot(n);
            }
            if (side * (under ? -1.0f : 1.0f) <= 0.0f) ++wrongSide;
        }
        EXPECT_EQ(wrongSide, 0);
        // One undo puts every position back.
        editor.Undo();
        EXPECT_EQ(Positions(right), folded);
        std::copy(flat.begin(), flat.end(), left->vertices.get());
        garment->ResetSimulationData();
    }
}

// The right rectangle 150 mm wider than the left, folded over it: the part
// past the left one's outer side has nothing under it and is carried on flat
// from the triangles laid onto the neighbour, then drapes on its side.
// A garment synchronised and not simulated since has no solver data: its
// patterns are laid all the same, as one undo step.
TEST_F(Garment3DCommands, SuperimposeLaysAGarmentTheSolverDoesNotHoldYet)
{
    BuildSewnGarment();
    FoldRightOverLeft(right);
    ASSERT_FALSE(garment->HasSimulationData());
    gLibrary.DeselectAll();
    right->Select();
    const std::vector<Vector3> folded = Positions(right);
    const float s = 0.5f * (left->GetSimulationThickness() + right->GetSimulationThickness());
    const int steps = editor.currentUndoIndex;
    garment->Superimpose(false);
    EXPECT_EQ(editor.currentUndoIndex, steps + 1);
    for (uint32_t v = 0; v < right->Mesh3D::vertexCount; ++v) {
        ASSERT_NEAR(right->vertices[v].y, kHeight + s, 1e-3f) << v;
        ASSERT_NEAR(right->vertices[v].x, folded[v].x, 1e-2f) << v;
    }
}

TEST_F(Garment3DCommands, SuperimposeCarriesOnThePartReachingPastItsNeighbour)
{
    left = Rectangle(-0.5f * kGap - kWidth);
    right = Rectangle(0.5f * kGap, kWidth + 150.0f);
    leftSide = Side(left, kWidth);
    rightSide = Side(right, 0.0f);
    ASSERT_EQ(leftSide.size(), rightSide.size());
    seam = Sew(left, leftSide, right, rightSide, false);
    NewGarmentOnSphere();
    FoldRightOverLeft(right);
    Build();
    QStringList shown;
    const DialogMessageBox::Presenter kept =
        DialogMessageBox::SetPresenter([&](DialogMessageBox& box) { shown << box.GetText(); });
    gLibrary.DeselectAll();
    right->Select();
    const std::vector<Vector3> folded = Positions(right), flat = Positions(left);
    const float outer = -0.5f * kGap - kWidth;
    const float s = 0.5f * (left->GetSimulationThickness() + right->GetSimulationThickness());

    garment->Superimpose(false);
    EXPECT_TRUE(shown.isEmpty());
    DialogMessageBox::SetPresenter(kept);
    size_t past = 0;
    for (uint32_t v = 0; v < right->Mesh3D::vertexCount; ++v) {
        if (folded[v].x < outer - 1.0f) ++past;
        ASSERT_NEAR(right->vertices[v].y, kHeight + s, 1e-2f) << v;
        ASSERT_NEAR(right->vertices[v].x, folded[v].x, 5e-2f) << v;
        ASSERT_NEAR(right->vertices[v].z, folded[v].z, 5e-2f) << v;
    }
    EXPECT_GE(past, 4 * leftSide.size()) << "a good part of the pattern lies past its neighbour";
    EXPECT_EQ(Positions(left), flat);

    // Draped a while, the part laid over the neighbour stays on its side:
    // off the nearest neighbour vertex along that vertex's normal (the mean
    // of its triangles' normals, facing up as the flat pattern did).
    DeforSartorProperties properties;
    garment->StepN(DeforSartor::StepWithGravity, 12, properties.timeStep, &properties);
    auto normalAt = [&](uint32_t b) {
        Vector3 n;
        for (uint32_t t = 0; 3 * size_t(t) + 2 < left->Mesh2D::triangles.size(); ++t) {
            const uint32_t* c = left->Mesh2D::triangles.data() + 3 * size_t(t);
            if (c[0] == b || c[1] == b || c[2] == b) n += left->GetFaceNormal(t);
        }
        return n.y < 0.0f ? Vector3() - n : n;
    };
    size_t over = 0, wrongSide = 0;
    for (uint32_t v = 0; v < right->Mesh3D::vertexCount; ++v) {
        if (std::find(rightSide.begin(), rightSide.end(), v) != rightSide.end()) continue;
        if (folded[v].x < outer + kDistance) continue; // laid past or at the neighbour's edge
        const Vector3 x = right->vertices[v];
        ASSERT_TRUE(VstTest::IsFinite(x)) << v;
        uint32_t b = 0;
        for (uint32_t w = 1; w < left->Mesh3D::vertexCount; ++w)
            if ((left->vertices[w] - x).Length() < (left->vertices[b] - x).Length()) b = w;
        ++over;
        if ((x - left->vertices[b]).Dot(normalAt(b)) <= 0.0f) ++wrongSide;
    }
    EXPECT_GE(over, 4 * leftSide.size());
    EXPECT_EQ(wrongSide, 0u);
    editor.Undo();
    EXPECT_EQ(Positions(right), folded);
}

TEST_F(Garment3DCommands, SuperimposeLeavesWhatItCannotLayAndSaysSoOnce)
{
    BuildSewnGarment();
    FoldRightOverLeft(right);
    Build();
    const std::vector<Vector3> folded = Positions(right);
    QStringList shown;
    const DialogMessageBox::Presenter kept =
        DialogMessageBox::SetPresenter([&](DialogMessageBox& box) { shown << box.GetText(); });

    // Nothing selected: only the undo step.
    gLibrary.DeselectAll();
    size_t steps = Steps();
    garment->Superimpose(false);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Positions(right), folded);
    // Both selected: no unselected neighbour, nothing changes.
    right->Select();
    left->Select();
    garment->Superimpose(false);
    EXPECT_EQ(Positions(right), folded);
    EXPECT_TRUE(shown.isEmpty());
    left->Deselect();

    // A seam side of one vertex gives nothing to lay the pattern from.
    const std::vector<uint32_t> first = seam->firstLine.MeshVertexIndices;
    const std::vector<uint32_t> second = seam->secondLine.MeshVertexIndices;
    seam->firstLine.MeshVertexIndices.resize(1);
    seam->secondLine.MeshVertexIndices.resize(1);
    steps = Steps();
    garment->Superimpose(false);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Positions(right), folded);
    EXPECT_EQ(shown, QStringList{QStringLiteral("A pattern could not be laid onto the patterns it is sewn to.")});
    seam->firstLine.MeshVertexIndices = first;
    seam->secondLine.MeshVertexIndices = second;
    DialogMessageBox::SetPresenter(kept);
}

TEST_F(Garment3DCommands, RollUpMirrorsTheSelectionAndItsRecordIsItsOwnInverse)
{
    BuildSewnGarment();
    Build();
    // A strip of the left pattern along its outer side.
    std::set<std::pair<int, uint32_t>> strip;
    Vector3 centre;
    for (uint32_t v = 0; v < left->Mesh3D::vertexCount; ++v)
        if (left->vertices[v].x < -200.0f) {
            strip.insert({0, v});
            centre += left->vertices[v];
        }
    ASSERT_GE(strip.size(), 10u);
    centre = centre * (1.0f / float(strip.size()));
    garment->SelectParticles(strip);
    const std::vector<Vector3> before = Positions(left);
    garment->RollUpSelectedParticles(Vector3(0, 1, 0), 3.1415927f, Vector3(0, 0, 1), centre);
    for (const auto& [p, v] : strip) {
        EXPECT_NEAR(left->vertices[v].x, 2.0f * centre.x - before[v].x, 1e-3f) << v;
        EXPECT_EQ(left->vertices[v].y, before[v].y) << v;
        EXPECT_NEAR(left->vertices[v].z, before[v].z, 1e-3f) << v;
        EXPECT_EQ(garment->positions[size_t(ParticleOf(0, v))], left->vertices[v]);
    }
    const std::vector<Vector3> rolled = Positions(left);

    UnReRollUpPartialCloth record(&editor);
    record.particles.assign(strip.begin(), strip.end());
    for (const auto& [p, v] : strip) record.storedPositions.push_back(before[v]);
    // The sync flag turned since the record was made: undo then redo must
    // leave it as it is now.
    editor.syncFlag = !editor.syncFlag;
    const bool flag = editor.syncFlag;
    record.Undo(&editor);
    EXPECT_NE(editor.syncFlag, flag);
    EXPECT_EQ(Positions(left), before);
    record.Redo(&editor);
    EXPECT_EQ(Positions(left), rolled);
    EXPECT_EQ(editor.syncFlag, flag);
    record.Undo(&editor);
    EXPECT_EQ(Positions(left), before);
    editor.syncFlag = !editor.syncFlag;
    EXPECT_EQ(garment->positions[size_t(ParticleOf(0, strip.begin()->second))], before[strip.begin()->second]);
}

// Sewn, the two rectangles share one particle per seam vertex pair: a strip
// of the left one across the seam rolled up takes the right one's seam
// vertices along, and the record's undo and redo keep them together.
// The roll-up and its record take the selection as a sorted vector: it
// holds what the set holds, also when a pattern is listed twice, and
// selecting from it gives the selection the set gives.
TEST_F(Garment3DCommands, TheSelectionAsAVectorIsTheSetInOrder)
{
    BuildSewnGarment();
    Build();
    ASSERT_TRUE(garment->HasSimulationData());
    using Particles = std::set<ClothController::VertexPair>;
    const Particles chosen{{0, 1}, {0, 7}, {0, 3}, {1, 0}, {1, 5}};
    const auto selection = [&] {
        std::vector<std::set<uint32_t>> out;
        for (Pattern* p : garment->patterns) out.push_back(p->selectedParticles);
        return out;
    };
    const auto asSet = [&] {
        Particles out;
        garment->CollectSelectedVertices(out);
        return std::vector<ClothController::VertexPair>(out.begin(), out.end());
    };
    const auto asVector = [&] {
        std::vector<ClothController::VertexPair> out{{9, 9}};
        garment->CollectSelectedVertices(out);
        return out;
    };
    garment->SelectParticles(chosen);
    const auto bySet = selection();
    EXPECT_EQ(asVector(), std::vector<ClothController::VertexPair>(chosen.begin(), chosen.end()));
    garment->patterns.push_back(left);
    EXPECT_EQ(asVector(), asSet()) << "a pattern listed twice";
    garment->patterns.elements.pop_back();

    garment->SelectParticles(Particles{{0, 2}, {1, 4}});
    garment->SelectSortedParticles(std::vector<ClothController::VertexPair>(chosen.begin(), chosen.end()));
    EXPECT_EQ(selection(), bySet);
}

TEST_F(Garment3DCommands, RollUpMovesWeldedMembersAsOne)
{
    left = Rectangle(-0.5f * kGap - kWidth);
    right = Rectangle(0.5f * kGap);
    leftSide = Side(left, kWidth);
    rightSide = Side(right, 0.0f);
    ASSERT_EQ(leftSide.size(), rightSide.size());
    seam = Sew(left, leftSide, right, rightSide, true);
    NewGarmentOnSphere();
    Build();
    ASSERT_TRUE(garment->HasSimulationData());
    for (size_t k = 0; k < leftSide.size(); ++k) {
        ASSERT_GE(ParticleOf(0, leftSide[k]), 0);
        ASSERT_EQ(ParticleOf(0, leftSide[k]), ParticleOf(1, rightSide[k])) << k;
    }
    // The left pattern's strip along the seam, seam vertices included.
    std::set<std::pair<int, uint32_t>> strip;
    Vector3 centre;
    for (uint32_t v = 0; v < left->Mesh3D::vertexCount; ++v)
        if (left->vertices[v].x > -80.0f) {
            strip.insert({0, v});
            centre += left->vertices[v];
        }
    for (uint32_t v : leftSide) ASSERT_TRUE(strip.count({0, v})) << v;
    centre = centre * (1.0f / float(strip.size()));
    garment->SelectParticles(strip);
    const std::vector<Vector3> before[2] = {Positions(left), Positions(right)};

    auto together = [&](const char* when) {
        SCOPED_TRACE(when);
        for (size_t k = 0; k < leftSide.size(); ++k) {
            const Vector3 a = left->vertices[leftSide[k]];
            EXPECT_EQ(right->vertices[rightSide[k]], a) << k;
            EXPECT_EQ(garment->positions[size_t(ParticleOf(0, leftSide[k]))], a) << k;
        }
    };
    garment->RollUpSelectedParticles(Vector3(0, 1, 0), 3.1415927f, Vector3(0, 0, 1), centre);
    for (uint32_t v : leftSide)
        ASSERT_NEAR(left->vertices[v].x, 2.0f * centre.x - before[0][v].x, 1e-3f) << v;
    together("rolled up");
    // The right pattern's own vertices off the seam stay.
    for (uint32_t v = 0; v < right->Mesh3D::vertexCount; ++v)
        if (std::find(rightSide.begin(), rightSide.end(), v) == rightSide.end())
            ASSERT_EQ(right->vertices[v], before[1][v]) << v;
    const std::vector<Vector3> rolled[2] = {Positions(left), Positions(right)};

    UnReRollUpPartialCloth record(&editor);
    record.particles.assign(strip.begin(), strip.end());
    for (const auto& [p, v] : strip) record.storedPositions.push_back(before[0][v]);
    record.Undo(&editor);
    EXPECT_EQ(Positions(left), before[0]);
    EXPECT_EQ(Positions(right), before[1]);
    together("undone");
    record.Redo(&editor);
    EXPECT_EQ(Positions(left), rolled[0]);
    EXPECT_EQ(Positions(right), rolled[1]);
    together("redone");
    record.Undo(&editor);
    EXPECT_EQ(Positions(right), before[1]);
    together("undone again");
}

} // namespace
