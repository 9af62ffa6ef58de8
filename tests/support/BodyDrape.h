// The first garment on a body, as the drape suite and the cloth benchmark
// build it: the skinned test body at drape size in the avatar (its skin is
// the collider), a torso volume bound to the pelvis and neck with its radii
// from the skin, the "Front" and "Back" Curved points on it, and two
// rectangles meshed by the mesher, each placed by its point at its first
// mesh, held by line pins near the middle of its upper edge and joined to
// the other by two seam pairs, activated and not yet sewn (top end to top
// end). Then the new garment of the store with its render shapes and
// simulating on. The sizes follow from the body: the garment is 10 % longer
// round than the skin, the seam gaps are 10 to 20 % of the widened
// perimeter. Header only, on the library and SkinnedBody.
#pragma once

#include "support/CoveredSeamPair.h"
#include "support/PatternMeshing.h"
#include "support/SkinnedBody.h"

#include "avatar/Arrangement.h"
#include "avatar/Pan.h"
#include "cloth/ClothController.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Segment.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/SegmentSet.h"
#include "scene/Joint.h"
#include "scene/Transformer3D.h"
#include "sewing/SeamLinePair.h"
#include "avatar/SkinController.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace VstTest {

class BodyDrape {
public:
    static constexpr float kOffset = 50.0f;        // mm off the skin's radius
    static constexpr float kPatternWidth = 530.0f; // mm, each pattern
    static constexpr float kPatternHeight = 500.0f;
    static constexpr float kPinReach = 20.0f; // from the upper edge's middle
    enum Side { Left, Right };

    // The body the garment goes on, already in the avatar: its skin, the two
    // joints the torso volume spans (their rest heights bound the skin
    // taken for its radii) and the patterns' height.
    struct Subject {
        Sartorine::SkinController* skin = nullptr;
        Sartorine::Transformer3D* lowJoint = nullptr;
        Sartorine::Transformer3D* highJoint = nullptr;
        std::vector<Sartorine::Vector3> restPositions;
        float patternHeight = kPatternHeight;
        // Takes the body out of the avatar before the store is cleared.
        std::function<void()> unload;
    };

    // The built-in body's segments around and rings up: the drape's own
    // for the suites that simulate on it, a coarser one for those that only
    // draw and pick it (the skin's collision data is most of the build).
    struct Tube {
        int segments, rings;
    };
    static constexpr Tube kDrapeBody{64, 100};
    static constexpr Tube kCoarseBody{24, 36};

    // The document store is initialised here and cleared by the destructor.
    explicit BodyDrape(float particleDistance = 20.0f, Tube tube = kDrapeBody)
        : distance(particleDistance)
    {
        Sartorine::gLibrary.Initialize();
        bodyOwned = std::make_unique<SkinnedBody>(tube.segments, tube.rings);
        bodyOwned->LoadIntoAvatar();
        subject_.skin = bodyOwned->skin;
        subject_.lowJoint = bodyOwned->joints[SkinnedBody::Pelvis];
        subject_.highJoint = bodyOwned->joints[SkinnedBody::Neck];
        subject_.restPositions = bodyOwned->restPositions;
        Build();
    }
    // On a body the caller loaded into the avatar after initialising the
    // store; the destructor still clears the store.
    BodyDrape(Subject subject, float particleDistance) : distance(particleDistance), subject_(std::move(subject))
    {
        Build();
    }

    void Build()
    {
        using namespace Sartorine;
        subject_.lowJoint->ComputeWorldFromRoot();
        subject_.highJoint->ComputeWorldFromRoot();
        low_ = subject_.lowJoint->worldMatrix.TransformPoint(Vector3(0, 0, 0)).y;
        high_ = subject_.highJoint->worldMatrix.TransformPoint(Vector3(0, 0, 0)).y;
        gLibrary.root.AddChild(&editor);
        fabric = new Fabric(QStringLiteral("BodyDrapeFabric"));
        gLibrary.AddFabric(fabric, false);
        MakeTorso();
        front = AddPoint(QStringLiteral("Front"), 0.0f);
        back = AddPoint(QStringLiteral("Back"), 0.5f);
        using Clock = std::chrono::steady_clock;
        for (int k = 0; k < 2; ++k) {
            patterns[k] = Rectangle(k == 0 ? QStringLiteral("Front") : QStringLiteral("Back"));
            const auto t0 = Clock::now();
            patterns[k]->BuildMesh(false, false);
            buildMeshMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            patterns[k]->ResetVertexFlags(true);
        }
        for (int k = 0; k < 2; ++k) {
            const auto t0 = Clock::now();
            patterns[k]->ApplyArrangement(false);
            applyArrangementMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            FindSides(k);
            PinUpperMiddle(k);
            placed[k].assign(patterns[k]->vertices.get(),
                             patterns[k]->vertices.get() + patterns[k]->Mesh3D::vertexCount);
        }
        seams[0] = Sew(patterns[0], sides[0][Left], patterns[1], sides[1][Right]);
        seams[1] = Sew(patterns[0], sides[0][Right], patterns[1], sides[1][Left]);

        garment = new ClothController(editor, {subject_.skin}, nullptr, 0, gLibrary.clothDisplayState);
        gLibrary.AddController(garment);
        garment->renderNode = new Transformer3D;
        garment->renderNode->name = QStringLiteral("Render Transformer");
        for (Pattern* p : garment->patterns) garment->BuildPatternRenderShape(p);
        const auto t0 = Clock::now();
        garment->BuildSimulationData();
        buildSimulationMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        garment->SetSimulating(true);
    }
    ~BodyDrape()
    {
        using namespace Sartorine;
        if (garment) gLibrary.RemoveClothController(garment);
        editor.ClearUndoStack();
        for (Sartorine::Pattern* p : editor.patterns) --p->referenceCount;
        for (SeamLinePair* p : editor.seamLinePairs) --p->referenceCount;
        editor.seamLinePairs.Clear(false);
        editor.DetachFromParent();
        editor.patterns.Clear(false);
        auto drop = [](auto& list, auto* element) {
            const auto it = std::find(list.begin(), list.end(), element);
            if (it != list.end()) list.erase(it);
        };
        drop(gLibrary.pans, torso.get());
        drop(gLibrary.arrangements, front);
        drop(gLibrary.arrangements, back);
        // The body leaves the avatar before the store is cleared.
        bodyOwned.reset();
        if (subject_.unload) subject_.unload();
        gLibrary.ClearAll();
    }
    BodyDrape(const BodyDrape&) = delete;
    BodyDrape& operator=(const BodyDrape&) = delete;

    float TorsoCentreHeight() const { return 0.5f * (low_ + high_); }
    float TorsoHeight() const { return high_ - low_; }

    Sartorine::PatternEditor editor;
    std::unique_ptr<SkinnedBody> bodyOwned;
    SkinnedBody& Body() const { return *bodyOwned; } // the built-in body only
    float distance;
    Sartorine::Fabric* fabric = nullptr;
    std::unique_ptr<Sartorine::Pan> torso;
    std::vector<std::unique_ptr<Sartorine::Arrangement>> points;
    Sartorine::Arrangement* front = nullptr;
    Sartorine::Arrangement* back = nullptr;
    // The skin's radius in x and z over the heights the garment covers.
    float skinRadiusX = 0.0f, skinRadiusZ = 0.0f;
    Sartorine::Pattern* patterns[2] = {};
    // Per pattern its long sides, each listed from the top end, and its
    // upper and lower edges.
    std::vector<uint32_t> sides[2][2];
    std::vector<uint32_t> upperEdge[2], lowerEdge[2];
    std::vector<uint32_t> pinned[2];
    std::vector<Sartorine::Vector3> placed[2]; // as the arrangement put them
    Sartorine::SeamLinePair* seams[2] = {};
    Sartorine::ClothController* garment = nullptr;
    double buildMeshMs = 0.0, applyArrangementMs = 0.0, buildSimulationMs = 0.0;

private:
    Subject subject_;
    // The two joints' rest heights: the volume spans them.
    float low_ = 0.0f, high_ = 0.0f;

    void MakeTorso()
    {
        using namespace Sartorine;
        for (const Vector3& p : subject_.restPositions) {
            if (p.y < low_ || p.y > high_) continue;
            skinRadiusX = std::max(skinRadiusX, std::fabs(p.x));
            skinRadiusZ = std::max(skinRadiusZ, std::fabs(p.z));
        }
        torso = std::make_unique<Pan>();
        torso->name = QStringLiteral("Torso");
        torso->jointName0 = subject_.lowJoint->name;
        torso->jointName1 = subject_.highJoint->name;
        torso->radiusX = skinRadiusX;
        torso->radiusY = skinRadiusZ;
        torso->RebuildOutline();
        const std::map<QString, Transformer*> nodes = {
            {torso->jointName0, subject_.lowJoint}, {torso->jointName1, subject_.highJoint}};
        torso->BindToJoints(true, nodes);
        gLibrary.pans.push_back(torso.get());
    }

    Sartorine::Arrangement* AddPoint(const QString& name, float x)
    {
        points.push_back(std::make_unique<Sartorine::Arrangement>());
        Sartorine::Arrangement* point = points.back().get();
        point->name = name;
        point->boundingVolumeName = torso->name;
        point->type = Sartorine::Arrangement::ArrangementCurved;
        point->positionX = x;
        point->positionY = 0.0f;
        point->offset = kOffset;
        Sartorine::gLibrary.arrangements.push_back(point);
        return point;
    }

    // Long sides vertical; its point selected before the first mesh.
    Sartorine::Pattern* Rectangle(const QString& pointName)
    {
        using namespace Sartorine;
        auto* p = new Pattern(std::vector<Vector2>{
            {0, 0}, {kPatternWidth, 0}, {kPatternWidth, subject_.patternHeight}, {0, subject_.patternHeight}});
        p->SetFabric(fabric);
        p->particleDistance = distance;
        gLibrary.patterns.push_back(p);
        editor.patterns.push_back(p);
        ++p->referenceCount;
        VstTest::PrepareForMeshing(*p, sets);
        for (int i = 0; i < gLibrary.arrangements.Count(); ++i)
            if (gLibrary.arrangements[size_t(i)]->name == pointName) p->SelectArrangementPoint(i);
        return p;
    }

    // The outline runs bottom, right, top, left in 2D; which 2D end is up
    // is read from the placed mesh.
    void FindSides(int k)
    {
        using namespace Sartorine;
        Pattern* p = patterns[k];
        auto list = [&](int line) { return p->Lines[size_t(line)]->meshVertices; };
        auto meanHeight = [&](const std::vector<uint32_t>& v) {
            double sum = 0.0;
            for (uint32_t i : v) sum += p->vertices[i].y;
            return v.empty() ? 0.0 : sum / double(v.size());
        };
        std::vector<uint32_t> bottom = list(0), right = list(1), top = list(2), left = list(3);
        const bool topUp = meanHeight(top) >= meanHeight(bottom);
        upperEdge[k] = topUp ? top : bottom;
        lowerEdge[k] = topUp ? bottom : top;
        // The right side runs up in 2D, the left one down.
        std::vector<uint32_t> rightDown(right.rbegin(), right.rend());
        std::vector<uint32_t> leftUp(left.rbegin(), left.rend());
        sides[k][Left] = topUp ? left : leftUp;
        sides[k][Right] = topUp ? rightDown : right;
    }

    void PinUpperMiddle(int k)
    {
        using namespace Sartorine;
        Pattern* p = patterns[k];
        const std::vector<uint32_t>& edge = upperEdge[k];
        if (edge.empty()) return;
        const Vector2 a = p->positions[edge.front()], b = p->positions[edge.back()];
        const Vector2 middle = (a + b) * 0.5f;
        for (uint32_t v : edge) {
            if ((p->positions[v] - middle).Length() > kPinReach) continue;
            Line* line = nullptr;
            PinList patternBefore, lineBefore;
            if (p->AddPinAtVertex(int(v), line, patternBefore, lineBefore, k + 1)) pinned[k].push_back(v);
        }
    }

    // A pair on the two outlines whose sides cover the vertex lists.
    Sartorine::SeamLinePair* Sew(Sartorine::Pattern* a, std::vector<uint32_t> first,
                                 Sartorine::Pattern* b, std::vector<uint32_t> second)
    {
        using namespace Sartorine;
        SeamLinePair* pair = MakeCoveredSeamPair(a, std::move(first), b, std::move(second), false, segments);
        gLibrary.seamLinePairs.push_back(pair);
        editor.seamLinePairs.push_back(pair);
        ++pair->referenceCount;
        return pair;
    }

    Sartorine::SegmentSetList sets;
    std::vector<std::unique_ptr<Sartorine::Segment>> segments;
};

} // namespace VstTest
