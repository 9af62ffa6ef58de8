// A body just loaded is seen whole and large in the 3D view whatever unit
// its file was read in: the camera frames it from the front, with the near
// and far planes holding it, while a body of human size keeps the view a
// user knows.
#include "document/AvatarLoading.h"
#include "scene/Camera.h"
#include "support/AvatarScene.h"
#include "support/FbxBody.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace Sartorine;
using namespace VstTest;

namespace {

// A standing box body 0.5 m wide, 1.7 m tall and 0.3 m deep, its feet at
// the origin, written in a unit of so many file units per metre.
std::string BoxBodyObj(double unitsPerMetre)
{
    const double x = 0.25 * unitsPerMetre, y = 1.7 * unitsPerMetre, z = 0.15 * unitsPerMetre;
    std::string out;
    for (int k = 0; k < 8; ++k)
        out += "v " + std::to_string(k & 1 ? x : -x) + " " + std::to_string(k & 2 ? y : 0.0) + " " +
               std::to_string(k & 4 ? z : -z) + "\n";
    const int faces[12][3] = {{1, 3, 4}, {1, 4, 2}, {5, 6, 8}, {5, 8, 7}, {1, 2, 6}, {1, 6, 5},
                              {3, 7, 8}, {3, 8, 4}, {1, 5, 7}, {1, 7, 3}, {2, 4, 8}, {2, 8, 6}};
    for (const auto& f : faces)
        out += "f " + std::to_string(f[0]) + " " + std::to_string(f[1]) + " " + std::to_string(f[2]) + "\n";
    return out;
}

// How much of the view the box fills (the larger of its shares of the view's
// width and height), 0 when a corner lies outside the view or the depth
// range.
double FramedShareOfView(const Camera& camera, const Vector3& low, const Vector3& high)
{
    double left = 1e30, right = -1e30, bottom = 1e30, top = -1e30;
    for (int k = 0; k < 8; ++k) {
        const Vector3 p(k & 1 ? high.x : low.x, k & 2 ? high.y : low.y, k & 4 ? high.z : low.z);
        const Vector3 e = camera.localMatrix.TransformPoint(p);
        if (!(-e.z > camera.nearDistance && -e.z < camera.farDistance)) return 0.0;
        const double x = double(e.x) * camera.nearDistance / -e.z / camera.halfWidth;
        const double y = double(e.y) * camera.nearDistance / -e.z / camera.halfHeight;
        if (std::fabs(x) > 1.0 || std::fabs(y) > 1.0) return 0.0;
        left = std::min(left, x), right = std::max(right, x);
        bottom = std::min(bottom, y), top = std::max(top, y);
    }
    return std::max(right - left, top - bottom) / 2.0;
}

} // namespace

using AvatarFraming = AvatarScene;

TEST_F(AvatarFraming, ABodyInAnyUnitIsSeenWholeAndLarge)
{
    const struct {
        const char* name;
        double unitsPerMetre; // of the file
        float scale;          // millimetres per file unit chosen
        bool autoScale;
        bool preset;          // the usual view
    } cases[] = {
        {"millimetres at mm", 1000.0, 1.0f, false, true},
        {"centimetres at mm", 100.0, 1.0f, false, false},
        {"metres at mm", 1.0, 1.0f, false, false},
        {"inches at mm", 39.37, 1.0f, false, false},
        {"metres at m", 1.0, 1000.0f, false, true},
        {"millimetres at m", 1000.0, 1000.0f, false, false},
        {"metres with Auto Scale", 1.0, 1.0f, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene->camera->SetViewport(0, 0, 612, 846);
        const QString path = Write("body.obj", BoxBodyObj(c.unitsPerMetre));
        ASSERT_TRUE(LoadAvatarModel(*scene, path, c.scale, c.autoScale, 0, 1, 2, false, false, false,
                                    false, true));
        Vector3 low, high;
        ASSERT_TRUE(gLibrary.avatar.GetBoundingBox(low, high));
        const double share = FramedShareOfView(*scene->camera, low, high);
        EXPECT_GT(share, 0.3) << "box " << low.x << " " << low.y << " " << high.x << " " << high.y;
        // The camera looks at the body's middle from the front.
        const Vector3 eye = scene->camera->GetEyePosition();
        EXPECT_NEAR(eye.x, (low.x + high.x) * 0.5f, 1e-3f * (high.y - low.y));
        EXPECT_GT(eye.z, high.z);
        if (c.preset) {
            EXPECT_NEAR(eye.z - (low.z + high.z) * 0.5f, 3000.0f, 1.0f);
            EXPECT_FLOAT_EQ(scene->camera->nearDistance, Camera::kDefaultNear);
            EXPECT_FLOAT_EQ(scene->camera->farDistance, Camera::kDefaultFar);
        }
    }
}

// The FBX import frames its body as the other readers do: the test grid of
// 20 file units read at a millimetre each.
TEST_F(AvatarFraming, AnFbxBodyIsFramedToo)
{
    scene->camera->SetViewport(0, 0, 612, 846);
    const QString path = dir.filePath("grid.fbx");
    ASSERT_TRUE(FbxBody().Write(path, kFbxFormat));
    ASSERT_TRUE(LoadFbxAvatar(*scene, path, 1.0f, false));
    Vector3 low, high;
    ASSERT_TRUE(gLibrary.avatar.GetBoundingBox(low, high));
    EXPECT_GT(FramedShareOfView(*scene->camera, low, high), 0.3);
}
