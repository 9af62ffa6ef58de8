// The generated avatar file opened as the program opens it, with a GL
// context for its texture: one avatar whose skeleton starts at the pelvis,
// whose main skin is the body's with every joint bound and textured by the
// packed picture, the hair on the head tip, the volumes and points by name.
#include "support/AvatarScene.h"
#include "support/GLTestContext.h"
#include "support/MannequinFiles.h"
#include "support/OpenedMannequin.h"

#include "avatar/Arrangement.h"
#include "avatar/Pan.h"
#include "document/AvatarFile.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/Shape.h"
#include "graphics/Texture.h"
#include "scene/Joint.h"

#include <gtest/gtest.h>

#include <set>

using namespace Sartorine;
using namespace VstTest;

namespace {

class MannequinAvatarFile : public AvatarScene {
protected:
    GLTestContext gl;
};

TEST_F(MannequinAvatarFile, OpensWithItsSkinTextureHairVolumesAndPoints)
{
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.MakeCurrent();
    ASSERT_TRUE(LoadAvatarFile(*scene, MannequinFile(QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt")), false,
                               false));
    EXPECT_TRUE(Texts().empty());
    ExpectOpenedMannequin([this](const QString& name) { return Find(name); });

    // Each point lies on its side of its volume, seen from the volume's
    // middle: the body faces +z, its left is +x.
    const struct {
        const char* point;
        Vector3 direction;
    } sides[] = {{"Front", {0, 0, 1}}, {"Back", {0, 0, -1}}, {"Left", {1, 0, 0}},
                 {"Right", {-1, 0, 0}}, {"Left Sleeve", {0, 1, 0}}, {"Right Sleeve", {0, 1, 0}},
                 {"Left Leg", {0, 0, 1}}, {"Right Leg", {0, 0, 1}}, {"Front Hip", {0, 0, 1}},
                 {"Back Hip", {0, 0, -1}}};
    float frontHeight = 0.0f, hipHeight = 0.0f;
    for (const auto& side : sides) {
        SCOPED_TRACE(side.point);
        const Arrangement* point = nullptr;
        for (const Arrangement* a : gLibrary.arrangements)
            if (a->name == QLatin1String(side.point)) point = a;
        ASSERT_TRUE(point);
        const Pan* pan = nullptr;
        for (const Pan* p : gLibrary.pans)
            if (p->name == point->boundingVolumeName) pan = p;
        ASSERT_TRUE(pan);
        Matrix4 frame;
        pan->GetSurfaceFrame(frame, Vector2(point->positionX * pan->GetPerimeter(), point->positionY * pan->height));
        const Vector3 middle = pan->localMatrix.TransformPoint(Vector3(0, 0, 0));
        const Vector3 at(frame(0, 3), frame(1, 3), frame(2, 3));
        // Seen across the volume's axis: a point above or below the middle
        // faces its side as much as one level with it.
        Vector3 axis = pan->localMatrix.TransformPoint(Vector3(0, 1, 0)) - middle;
        NormalizeVec3(axis);
        Vector3 out = at - middle;
        out = out - axis * out.Dot(axis);
        NormalizeVec3(out);
        EXPECT_GT(out.Dot(side.direction), 0.9f);
        if (point->name == QLatin1String("Front")) frontHeight = at.y;
        if (point->name == QLatin1String("Front Hip")) hipHeight = at.y;
    }
    // The hip points stand well below the middle of the torso.
    EXPECT_LT(hipHeight, frontHeight - 150.0f);
}

} // namespace
