// A top as a user drafts it for the default avatar (the generated west
// woman, opened from its avatar file with its pose, volumes and points):
// front and back 500 x 650 mm (or flared to a wider hem) with 220 mm armholes at the top of their
// sides and 150 mm shoulders, two sleeves tapering from a 440 mm cap to a
// 300 mm cuff over 550 mm, ten seams (sides and shoulders top to top, each
// sleeve's cap halves into the armholes underarm to shoulder, each sleeve's
// underarm), placed on the Front, Back, Left Sleeve and Right Sleeve points
// and made the store's garment, simulating. Header only, on the library and
// the generated avatar files (MannequinFiles.h); the drape suites and the
// drape benchmark share it.
#pragma once

#include "support/DraftedGarment.h"
#include "support/MannequinFiles.h"

#include "avatar/Arrangement.h"
#include "document/AvatarFile.h"
#include "files/GarmentFile.h"
#include "scene/SceneGraph.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace VstTest {

// The top's pieces. Front and back: lines 0 hem, 1 and 7 the sides below
// the armholes (1 up, 7 down), 2 and 6 the armholes (2 up, 6 down), 3 and 5
// the shoulders (3 inwards, 5 outwards), 4 the neckline. Sleeve: 0 cuff,
// 1 and 4 the underarm sides (1 cuff to cap, 4 cap to cuff), 2 and 3 the
// halves of the cap (2 from its corner to its middle, 3 from its middle to
// its other corner).
inline constexpr float kBodyWidth = 500.0f, kBodyLength = 650.0f, kArmhole = 220.0f, kShoulder = 150.0f;
inline constexpr float kCap = 2.0f * kArmhole, kCuff = 300.0f, kSleeveLength = 550.0f;

// hem: the hem's width, the sides running straight from it to the armholes
// (a flared piece when wider than the chest).
inline std::vector<Sartorine::Vector2> BodyPiece(float x0, float hem = kBodyWidth)
{
    const float w = kBodyWidth, h = kBodyLength, side = h - kArmhole, flare = 0.5f * (hem - w);
    return {{x0 - flare, 0},      {x0 + w + flare, 0},        {x0 + w, side},     {x0 + w, h},
            {x0 + w - kShoulder, h}, {x0 + kShoulder, h}, {x0, h}, {x0, side}};
}

inline std::vector<Sartorine::Vector2> SleevePiece(float x0)
{
    const float inset = 0.5f * (kCap - kCuff);
    return {{x0 + inset, 0}, {x0 + inset + kCuff, 0}, {x0 + kCap, kSleeveLength}, {x0 + 0.5f * kCap, kSleeveLength},
            {x0, kSleeveLength}};
}

inline Sartorine::Vector3 LineMiddle3D(const Sartorine::Pattern& p, int line)
{
    const std::vector<uint32_t>& v = p.Lines[size_t(line)]->meshVertices;
    Sartorine::Vector3 sum;
    for (uint32_t i : v) sum += p.vertices[i];
    return v.empty() ? sum : sum / float(v.size());
}

// The mesh vertex of the piece nearest to a 2D point.
inline uint32_t NearestVertex(const Sartorine::Pattern& p, const Sartorine::Vector2& q)
{
    uint32_t best = 0;
    float bestDistance = 1e30f;
    for (uint32_t v = 0; v < p.Mesh2D::vertexCount; ++v) {
        const float d = (p.positions[v] - q).Length();
        if (d < bestDistance) bestDistance = d, best = v;
    }
    return best;
}

class SleevedTop {
public:
    SleevedTop() = default;
    ~SleevedTop()
    {
        using namespace Sartorine;
        if (gLibrary.currentClothController) gLibrary.RemoveClothController(gLibrary.currentClothController);
        gLibrary.avatar.Unload();
        gLibrary.ClearSceneProps();
        scene.reset();
    }

    SleevedTop(const SleevedTop&) = delete;
    SleevedTop& operator=(const SleevedTop&) = delete;

    // False when the avatar, the sync or the garment failed.
    bool Build(const Sartorine::PatternPhysicalProperty& fabric, float distance)
    {
        using namespace Sartorine;
        if (!LoadAvatarFile(*scene, MannequinFile(QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt")),
                            false, true))
            return false;
        doc.fabric->SetPhysicalProperty(fabric);
        // Laid out side by side, a flared piece's hem clear of the next.
        const float flare = std::max(0.0f, 0.5f * (hemWidth - kBodyWidth));
        const float sleeveAt[2] = {1200.0f + 4.0f * flare, 1750.0f + 4.0f * flare};
        front = doc.Add(BodyPiece(flare, hemWidth), distance);
        back = doc.Add(BodyPiece(600.0f + 3.0f * flare, hemWidth), distance);
        sleeves[0] = doc.Add(SleevePiece(sleeveAt[0]), distance);
        sleeves[1] = doc.Add(SleevePiece(sleeveAt[1]), distance);
        if (!doc.Sync()) return false;
        auto place = [](Pattern* p, const char* point) {
            for (int i = 0; i < gLibrary.arrangements.Count(); ++i)
                if (gLibrary.arrangements[size_t(i)]->name == QLatin1String(point)) p->SelectArrangementPoint(i);
        };
        place(front, "Front");
        place(back, "Back");
        place(sleeves[0], "Left Sleeve");
        place(sleeves[1], "Right Sleeve");
        for (Pattern* p : {front, back, sleeves[0], sleeves[1]}) p->ApplyArrangement(false);
        // Side and shoulder seams top to top: the front's right edge (2D) is
        // wrapped next to the back's left edge.
        doc.Sew(front, 1, true, back, 7, false);
        doc.Sew(front, 7, true, back, 1, false);
        doc.Sew(front, 3, true, back, 5, false);
        doc.Sew(front, 5, true, back, 3, false);
        // Each sleeve into the armhole on its side of the body: the cap half
        // nearer the front into the front's armhole, underarm to shoulder.
        const bool frontRightOnLeft = LineMiddle3D(*front, 2).x > 0.0f;
        for (int k = 0; k < 2; ++k) {
            Pattern* s = sleeves[k];
            const bool onLeft = k == 0;
            const int frontArmhole = onLeft == frontRightOnLeft ? 2 : 6;
            const int backArmhole = frontArmhole == 2 ? 6 : 2;
            // Front line 2 runs underarm to shoulder, line 6 shoulder to
            // underarm; cap half 2 runs corner (underarm) to middle, 3 middle
            // to corner.
            const bool half2Front = (LineMiddle3D(*s, 2).z > LineMiddle3D(*s, 3).z) != capHalvesSwapped;
            const int frontHalf = half2Front ? 2 : 3, backHalf = half2Front ? 3 : 2;
            auto runsUp = [](int line) { return line == 2; }; // underarm to shoulder
            doc.Sew(front, frontArmhole, true, s, frontHalf, runsUp(frontArmhole) == runsUp(frontHalf));
            doc.Sew(back, backArmhole, true, s, backHalf, runsUp(backArmhole) == runsUp(backHalf));
            doc.Sew(s, 1, true, s, 4, false);
            capMiddle[k] = NearestVertex(*s, Vector2(sleeveAt[k] + 0.5f * kCap, kSleeveLength));
            cuffMiddle[k] = NearestVertex(*s, Vector2(sleeveAt[k] + 0.5f * kCap, 0.0f));
        }
        if (!doc.Sync()) return false;
        CollectColliders(nullptr, colliders);
        garment = doc.MakeGarment(colliders);
        return garment != nullptr;
    }

    // The widest gap (mm) between the paired vertices of each seam.
    std::vector<float> SeamGaps() const
    {
        using namespace Sartorine;
        std::vector<float> gaps;
        for (const SeamLinePair* pair : doc.editor.seamLinePairs) {
            const Pattern* a = SeamLinePair::OwningPattern(pair->firstLine);
            const Pattern* b = SeamLinePair::OwningPattern(pair->secondLine);
            const std::vector<uint32_t>& va = pair->firstLine.MeshVertexIndices;
            const std::vector<uint32_t>& vb = pair->secondLine.MeshVertexIndices;
            float widest = 0.0f;
            for (size_t k = 0; k < std::min(va.size(), vb.size()); ++k)
                widest = std::max(widest, (a->vertices[va[k]] - b->vertices[vb[k]]).Length());
            gaps.push_back(widest);
        }
        return gaps;
    }

    // Cap to cuff of sleeve k in 3D over the same in 2D.
    double SleeveShare(int k) const
    {
        using namespace Sartorine;
        const Pattern& s = *sleeves[k];
        const float flat = (s.positions[capMiddle[k]] - s.positions[cuffMiddle[k]]).Length();
        return double((s.vertices[capMiddle[k]] - s.vertices[cuffMiddle[k]]).Length() / flat);
    }

    std::unique_ptr<Sartorine::SceneGraph> scene = std::make_unique<Sartorine::SceneGraph>();
    DraftedGarment doc;
    Sartorine::Pattern* front = nullptr;
    Sartorine::Pattern* back = nullptr;
    Sartorine::Pattern* sleeves[2] = {}; // on the body's left (+x) and right
    uint32_t capMiddle[2] = {}, cuffMiddle[2] = {};
    std::vector<Sartorine::Mesh*> colliders;
    Sartorine::ClothController* garment = nullptr;
    // Each cap's half nearer the back sewn into the front armhole and the
    // other into the back's (set before Build): the sleeve must turn inside
    // out to take its seams.
    bool capHalvesSwapped = false;
    // The front's and back's hem width (set before Build).
    float hemWidth = kBodyWidth;
};

} // namespace VstTest
