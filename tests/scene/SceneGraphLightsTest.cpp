// The scene's light presets and gizmo flag, and the start-up project load
// with a recording loader.
#include "core/FileContainer.h"
#include "core/Utility.h"
#include "document/Library.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/SceneGraph.h"
#include "scene/SimulationProperties.h"
#include "scene/Transformer3D.h"
#include "scene/WindController.h"
#include "support/RecordingFrame.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Sartorine;

// Picks the lights from the root's direct children by their kind tag, which is what makes the
// static_cast valid. Child order is kept, and the preset test relies on it to match lights with
// rows. The scene still owns the nodes.
std::vector<Light*> Lights(const SceneGraph& scene)
{
    std::vector<Light*> out;
    for (Transformer* child : scene.root->children)
        if (child && child->kind == KindLight) out.push_back(static_cast<Light*>(child));
    return out;
}

// One expected light. Ambient and specular hold a single value for all three colour channels; only
// diffuse differs by channel.
struct LightRow {
    float x, y, z;
    float ambient, diffuse[3], specular;
    bool eyeFixed, shadow;
};

TEST(SceneGraphLights, PresetsBuildTheirLightsInOrder)
{
    const std::vector<LightRow> presets[4] = {
        {{0, 0, 1, 0.4f, {0.4f, 0.4f, 0.4f}, 0.2f, true, false},
         {1500, 3000, 1500, 0.2f, {0.8f, 0.8f, 0.8f}, 0.5f, false, true}},
        {{-0.5f, 0.2f, 0, 0.8f, {0.3f, 0.3f, 0.3f}, 0.2f, false, false},
         {1500, 3000, 1500, 0.2f, {0.6f, 0.6f, 0.6f}, 0.4f, false, true}},
        {{-0.5f, 0.1f, -0.5f, 0.4f, {0.3f, 0.3f, 0.2f}, 0.1f, false, false},
         {-0.5f, 0.2f, 0.3f, 0.4f, {0.3f, 0.2f, 0.3f}, 0.2f, false, false},
         {1500, 3000, 1500, 0.2f, {0.3f, 0.3f, 0.6f}, 0.5f, false, true}},
        {{-0.5f, 0.1f, -0.5f, 0.4f, {0.3f, 0.3f, 0.1f}, 0.3f, false, false},
         {-0.5f, 0.2f, 0.3f, 0.4f, {0.1f, 0.3f, 0.1f}, 0.3f, false, false},
         {1500, 3000, 1500, 0.2f, {0.2f, 0.2f, 0.6f}, 0.5f, false, true}},
    };
    SceneGraph scene;
    // Every order of changes ends with exactly the preset's lights.
    for (int preset : {0, 3, 1, 2, 0}) {
        scene.SetLightPreset(preset);
        // Fetched anew after each change. The counts run 2, 3, 2, 3, 2, so the list has to shrink
        // as well as grow, and preset 0 must come back intact.
        const std::vector<Light*> lights = Lights(scene);
        const std::vector<LightRow>& rows = presets[preset];
        // Fatal, because the loop below indexes lights by row.
        ASSERT_EQ(lights.size(), rows.size()) << preset;
        for (size_t i = 0; i < rows.size(); ++i) {
            const Light& l = *lights[i];
            const LightRow& r = rows[i];
            const std::string what = "preset " + std::to_string(preset) + " light " + std::to_string(i);
            // The translation holds the row's numbers unscaled, even (1500, 3000, 1500), although
            // every preset light is directional.
            const Vector3 t = l.localMatrix.GetTranslation();
            EXPECT_FLOAT_EQ(t.x, r.x) << what;
            EXPECT_FLOAT_EQ(t.y, r.y) << what;
            EXPECT_FLOAT_EQ(t.z, r.z) << what;
            EXPECT_TRUE(l.directional) << what;
            EXPECT_TRUE(l.enabled) << what;
            for (int c = 0; c < 3; ++c) {
                EXPECT_FLOAT_EQ(l.ambient[c], r.ambient) << what;
                EXPECT_FLOAT_EQ(l.diffuse[c], r.diffuse[c]) << what;
                EXPECT_FLOAT_EQ(l.specular[c], r.specular) << what;
            }
            EXPECT_FLOAT_EQ(l.ambient[3], 1.0f) << what;
            EXPECT_FLOAT_EQ(l.diffuse[3], 1.0f) << what;
            EXPECT_EQ(l.attachedOnCamera, r.eyeFixed) << what;
            EXPECT_EQ(l.castsShadow, r.shadow) << what;
            EXPECT_EQ(l.parent, scene.root) << what;
        }
    }
    // The camera is no light and stays.
    EXPECT_EQ(scene.camera->parent, scene.root);
}

TEST(SceneGraphLights, AnUnknownPresetKeepsTheLightsAndReappliesTheGizmoFlag)
{
    SceneGraph scene;
    scene.SetLightPreset(2);
    for (Light* l : Lights(scene)) EXPECT_FALSE(l->shown) << "gizmos start hidden";
    scene.SetLightGizmosShown(true);
    std::vector<Light*> before = Lights(scene);
    for (Light* l : before) EXPECT_TRUE(l->shown);
    // One light is put out of step with the scene's flag, so the first unknown preset has
    // something to correct.
    before.front()->shown = false;
    for (int preset : {4, -1}) {
        scene.SetLightPreset(preset);
        // Compares pointers: the same light objects must remain, not equal new ones.
        EXPECT_EQ(Lights(scene), before);
        for (Light* l : Lights(scene)) EXPECT_TRUE(l->shown) << preset;
    }
    scene.SetLightGizmosShown(false);
    // Preset 1 builds new lights, which must take the hidden state from the scene's stored flag.
    scene.SetLightPreset(1);
    for (Light* l : Lights(scene)) EXPECT_FALSE(l->shown);
    // A null light is ignored, which leaves the two lights of preset 1.
    scene.AddLight(nullptr);
    EXPECT_EQ(Lights(scene).size(), 2u);
}

// What the loader was handed, and what the scene held when it was called.
struct LoaderCall {
    QString path;
    bool pathIsFile = false;
    QByteArray content;
    bool propertiesAdded = false;
    size_t lights = 0;
};
// Global because the loader is installed as a plain function address and has no object to record
// into. SetUp empties it before each test.
std::vector<LoaderCall> gCalls;

// Stands in for the project loader. It reads the file and the scene during the call, since an
// unpacked copy is gone once LoadStartupProject returns.
void RecordingLoader(SceneGraph& scene, const QString& path, PatternEditor*, bool pathIsFile)
{
    QFile f(path);
    LoaderCall call;
    call.path = path;
    call.pathIsFile = pathIsFile;
    if (f.open(QIODevice::ReadOnly)) call.content = f.readAll();
    const auto& objects = scene.root->sceneObjects.elements;
    call.propertiesAdded = std::find(objects.begin(), objects.end(), &gLibrary.simulationProperties) !=
                           objects.end();
    call.lights = Lights(scene).size();
    gCalls.push_back(call);
}

// Runs a start-up load with the recording loader and a counting frame in place of the global ones.
// Loader, frame and wind controller are process-wide, so each is saved in SetUp and put back in
// TearDown.
class StartupProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        gCalls.clear();
        previousLoader = SetProjectFileLoader(&RecordingLoader);
        previousFrame = gLibrary.mainFrame;
        previousWind = gLibrary.currentWindController;
        gLibrary.mainFrame = &frame;
        // Checked last: TearDown runs even after a fatal failure here, and by now it has the saved
        // values to restore.
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        // The scene goes first, as its root still lists the wind controller that is deleted below.
        scene.reset();
        // The store's list owns the wind controller the load made.
        WindController* wind = gLibrary.currentWindController;
        // A controller that was there before the test is not this fixture's to delete. One made by
        // the load leaves the list before it dies, so the list keeps no dangling pointer.
        if (wind && wind != previousWind) {
            auto& listed = gLibrary.controllers.elements;
            listed.erase(std::remove(listed.begin(), listed.end(), wind), listed.end());
            delete wind;
        }
        gLibrary.currentWindController = previousWind;
        // The frame is a member of the fixture and dies with it, so the library must stop pointing
        // to it.
        gLibrary.mainFrame = previousFrame;
        SetProjectFileLoader(previousLoader);
    }
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.path() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is flushed and closed when f goes out of scope, so the caller gets the path of
        // a complete file.
        f.write(bytes);
        return path;
    }
    QString WriteProject(const QByteArray& payload)
    {
        const QString path = folder.path() + "/start.zprj";
        FileContainer c(path, StorageWholeFile, FileKindZprj, "w");
        // The container takes its payload from a file, hence the temporary one. Save runs only if
        // the payload was taken.
        EXPECT_TRUE(c.TakePayloadFromFile(Write("payload.tmp", payload)) && c.Save());
        return path;
    }
    // What a load sets up whether or not the project file could be read: the simulation
    // properties, a new wind controller and one sewing style.
    void ExpectDefaultContents()
    {
        const auto& objects = scene->root->sceneObjects.elements;
        EXPECT_NE(std::find(objects.begin(), objects.end(), &gLibrary.simulationProperties),
                  objects.end());
        WindController* wind = gLibrary.currentWindController;
        // Had the load made no controller, the pointer would still equal the saved one. A failure
        // here leaves only this helper; the calling test goes on.
        ASSERT_NE(wind, previousWind);
        EXPECT_NE(std::find(objects.begin(), objects.end(), wind), objects.end());
        EXPECT_TRUE(gLibrary.controllers.Contains(wind));
        // Each test has its own frame, so 1 means a single call during this load.
        EXPECT_EQ(frame.sewingStylesAdded, 1);
    }

    struct Frame : VstTest::ThumbnailFrame {
        void AddSewingStyle() override { ++sewingStylesAdded; }
        int sewingStylesAdded = 0;
    } frame;
    QTemporaryDir folder;
    // Built together with the fixture, so before SetUp installs the loader and the frame.
    std::unique_ptr<SceneGraph> scene = std::make_unique<SceneGraph>();
    ProjectFileLoader previousLoader = nullptr;
    MainFrameBase* previousFrame = nullptr;
    WindController* previousWind = nullptr;
};

TEST_F(StartupProject, AContainerIsUnpackedForTheLoaderAndItsCopyRemoved)
{
    const QString path = WriteProject("project payload");
    scene->LoadStartupProject(path, nullptr);
    ExpectDefaultContents();
    ASSERT_EQ(gCalls.size(), 1u);
    const LoaderCall& call = gCalls[0];
    // The loader gets a temporary unpacked copy, and pathIsFile is false to tell it apart from the
    // user's own file.
    EXPECT_NE(call.path, path);
    EXPECT_FALSE(call.pathIsFile);
    EXPECT_EQ(call.content, QByteArray("project payload"));
    EXPECT_TRUE(call.propertiesAdded);
    EXPECT_EQ(call.lights, 0u) << "the lights come after the load";
    EXPECT_FALSE(QFileInfo::exists(call.path));
    // The copy's folder has to go too, while the project itself stays.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(call.path).absolutePath()));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(Lights(*scene).size(), 2u);
}

TEST_F(StartupProject, APlainFileIsLoadedItself)
{
    const QString path = Write("plain.zprj", "not a container");
    scene->LoadStartupProject(path, nullptr);
    ExpectDefaultContents();
    ASSERT_EQ(gCalls.size(), 1u);
    // Without a container there is nothing to unpack: the loader gets the original path, with
    // pathIsFile true.
    EXPECT_EQ(gCalls[0].path, path);
    EXPECT_TRUE(gCalls[0].pathIsFile);
    EXPECT_EQ(Lights(*scene).size(), 2u);
}

// A container whose payload cannot be unpacked stops the load with the
// default contents in place and nothing read.
TEST_F(StartupProject, AContainerThatCannotBeUnpackedStopsBeforeTheLoad)
{
    const QString path = WriteProject(QByteArray(4000, 'x'));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(f.size() - 2000)); // the payload cut short
    // Closed so that the shortened file is on disk before the container code opens it.
    f.close();
    {
        // Confirms that the cut hit the payload and not the header. With an unreadable header the
        // file might pass for a plain one, and the test would cover the wrong case.
        FileContainer probe(path, StorageWholeFile, FileKindZprj, "r");
        ASSERT_TRUE(probe.headerValid) << "the header still reads";
    }
    scene->LoadStartupProject(path, nullptr);
    ExpectDefaultContents();
    EXPECT_TRUE(gCalls.empty());
    // The lights are set after the loader has run, so a load that stops earlier leaves 0 instead
    // of 2.
    EXPECT_TRUE(Lights(*scene).empty());
}

} // namespace
