#include "core/VersionInfo.h"
#include "document/Library.h"
#include "scene/SceneGraph.h"
#include "scene/Transformer3D.h"
#include "scene/Camera.h"
#include "scene/SimulationProperties.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Sartorine;

// Writes or removes the two preferences of the default view; the test run
// keeps its settings in a folder of its own.
void SetViewPreferences(bool present, float height, float tilt)
{
    QSettings settings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("preference"));
    settings.beginGroup(QStringLiteral("Etc"));
    if (present) {
        settings.setValue(QStringLiteral("camera_axisY_position"), height);
        settings.setValue(QStringLiteral("camera_axisX_angle"), tilt);
    } else {
        settings.remove(QStringLiteral("camera_axisY_position"));
        settings.remove(QStringLiteral("camera_axisX_angle"));
    }
    settings.endGroup();
    settings.sync();
}

// The first view looks along -z from (0, 920, 3000) with or without the
// preferences; they only shape the later preset views.
TEST(SceneGraphCamera, FirstViewAndThePreferencesOfThePresetViews)
{
    struct Case {
        bool present;
        float height, tilt;
    } cases[] = {{false, 0, 0}, {true, 150, 20}, {true, -80, -10}};
    for (const Case& k : cases) {
        SetViewPreferences(k.present, k.height, k.tilt);
        int cameraId = 0;
        {
            SceneGraph scene;
            ASSERT_NE(scene.root, nullptr);
            EXPECT_EQ(scene.root->name, "3D Simulation");
            ASSERT_EQ(scene.root->children.size(), 1u);
            Camera* camera = scene.camera;
            ASSERT_EQ(scene.root->children[0], camera);
            EXPECT_EQ(camera->parent, scene.root);
            EXPECT_EQ(camera->owner, scene.root);
            cameraId = camera->id;

            Matrix4 view;
            view[13] = -920.0f;
            view[14] = -3000.0f;
            for (int i = 0; i < 16; ++i) {
                // The tilt of the preset view leaves float noise behind.
                EXPECT_NEAR(camera->localMatrix[i], view[i], 1e-3f) << i << " " << k.tilt;
                EXPECT_NEAR(camera->worldMatrix[i], view[i], 1e-3f) << i;
            }
            EXPECT_FLOAT_EQ(camera->defaultViewOffset.y, k.height);
            EXPECT_FLOAT_EQ(camera->defaultViewAngles.x, k.tilt);
            EXPECT_FLOAT_EQ(scene.floorHeight, gLibrary.simulationProperties.solver.groundHeight - 0.1f);

            camera->ResetToDefaultView(3000.0f);
            const float t = k.tilt * 3.14159265f / 180.0f;
            const Vector3 eye = camera->GetEyePosition();
            EXPECT_NEAR(eye.y, k.height - 3000.0f * std::sin(t), 1e-2f);
            EXPECT_NEAR(eye.z, 3000.0f * std::cos(t), 1e-2f);
        }
        // The scene deletes every node below its root, the camera included.
        EXPECT_EQ(ElementIdMap().count(static_cast<unsigned>(cameraId)), 0u);
    }
    SetViewPreferences(false, 0, 0);
}

} // namespace
