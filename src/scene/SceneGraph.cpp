/*
 * Builds and tears down the 3D scene record: root node, view camera, background texture, lights
 * and startup contents. The constructor makes the root, then the camera under it, and
 * LoadStartupProject later fills the tree, so lights, wind and simulation properties all hang from
 * the same root that the render passes walk. The light tables feed SetLightPreset, which replaces
 * the root's lights and reapplies the gizmo flag. The project reader is reached through one
 * function pointer shared by the whole program, and must be installed before LoadStartupProject
 * runs for a project to be read.
 */
#include <GL/glew.h>

#include "scene/SceneGraph.h"

#include "core/ContainerPayload.h"
#include "core/FileContainer.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "core/frame/MainFrameBase.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/Texture.h"
#include "document/Library.h"
#include "scene/Transformer3D.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/SimulationProperties.h"
#include "scene/WindController.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <iterator>

namespace Sartorine {

namespace {

ProjectFileLoader gProjectFileLoader = nullptr;

// The tables below fill this by position, so reordering the fields silently changes what each
// number means.
struct LightRow {
    Vector4 position;
    Vector4 ambient;
    Vector4 diffuse;
    Vector4 specular;
    bool eyeFixed;
    bool castsShadow;
};

constexpr Vector4 Grey(float g) { return {g, g, g, 1.0f}; }
constexpr Vector4 Colour(float r, float g, float b) { return {r, g, b, 1.0f}; }

// The lights of each preset, in the order they are added; the last of each
// is the one that casts shadows.
const LightRow kPreset0[] = {
    {{0.0f, 0.0f, 1.0f, 0.0f}, Grey(0.4f), Grey(0.4f), Grey(0.2f), true, false},
    {{1500.0f, 3000.0f, 1500.0f, 0.0f}, Grey(0.2f), Grey(0.8f), Grey(0.5f), false, true},
};
const LightRow kPreset1[] = {
    {{-0.5f, 0.2f, 0.0f, 0.0f}, Grey(0.8f), Grey(0.3f), Grey(0.2f), false, false},
    {{1500.0f, 3000.0f, 1500.0f, 0.0f}, Grey(0.2f), Grey(0.6f), Grey(0.4f), false, true},
};
const LightRow kPreset2[] = {
    {{-0.5f, 0.1f, -0.5f, 0.0f}, Grey(0.4f), Colour(0.3f, 0.3f, 0.2f), Grey(0.1f), false, false},
    {{-0.5f, 0.2f, 0.3f, 0.0f}, Grey(0.4f), Colour(0.3f, 0.2f, 0.3f), Grey(0.2f), false, false},
    {{1500.0f, 3000.0f, 1500.0f, 0.0f}, Grey(0.2f), Colour(0.3f, 0.3f, 0.6f), Grey(0.5f), false, true},
};
const LightRow kPreset3[] = {
    {{-0.5f, 0.1f, -0.5f, 0.0f}, Grey(0.4f), Colour(0.3f, 0.3f, 0.1f), Grey(0.3f), false, false},
    {{-0.5f, 0.2f, 0.3f, 0.0f}, Grey(0.4f), Colour(0.1f, 0.3f, 0.1f), Grey(0.3f), false, false},
    {{1500.0f, 3000.0f, 1500.0f, 0.0f}, Grey(0.2f), Colour(0.2f, 0.2f, 0.6f), Grey(0.5f), false, true},
};

struct PresetRows {
    const LightRow* rows;
    size_t count;
};

// Takes the array by reference so that N is deduced; a table can gain or lose a row without a
// count kept by hand.
template <size_t N> constexpr PresetRows Rows(const LightRow (&rows)[N]) { return {rows, N}; }

// The index is the preset number, and SetLightPreset takes its upper bound from the size of this
// array.
const PresetRows kPresets[] = {Rows(kPreset0), Rows(kPreset1), Rows(kPreset2), Rows(kPreset3)};

} // namespace

ProjectFileLoader SetProjectFileLoader(ProjectFileLoader loader)
{
    const ProjectFileLoader previous = gProjectFileLoader;
    gProjectFileLoader = loader;
    return previous;
}

SceneGraph::SceneGraph()
{
    root = new Transformer3D(QStringLiteral("3D Simulation"));
    camera = nullptr;
    CreateDefaultCamera();
    // Read once, here: a ground height of 0 puts the floor at -0.1.
    floorHeight = gLibrary.simulationProperties.solver.groundHeight - 0.1f;
    dumpFolder = qEnvironmentVariable("VST_PROPERTY_DUMP_FOLDER");
}

SceneGraph::~SceneGraph()
{
    // The camera is a child of the root and goes with the tree, so its pointer is only cleared,
    // not deleted.
    if (root) {
        root->DeleteChildrenRecursive();
        root->DetachFromParent();
        delete root;
        root = nullptr;
        camera = nullptr;
    }
    if (backgroundTexture) backgroundTexture->MinusRefer();
    backgroundTexture = nullptr;
    ReleaseRenderResources();
}

void SceneGraph::CreateDefaultCamera()
{
    // A key that is not stored reads as 0. Both values go into the camera's default view fields;
    // the starting view is set separately below.
    QSettings settings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("preference"));
    settings.beginGroup(QStringLiteral("Etc"));
    const float heightOffset = settings.value(QStringLiteral("camera_axisY_position"), 0.0f).toFloat();
    const float tilt = settings.value(QStringLiteral("camera_axisX_angle"), 0.0f).toFloat();
    settings.endGroup();

    auto* node = new Camera;
    node->defaultViewOffset = Vector3(0.0f, heightOffset, 0.0f);
    node->defaultViewAngles = Vector3(tilt, 0.0f, 0.0f);
    node->ResetToDefaultView(3000.0f);
    root->AddChild(node);
    camera = node;
    // The first view looks along -z, whatever tilt the preset views take.
    camera->SetEyePosition(Vector3(0.0f, 920.0f, 3000.0f));
    camera->SetOrientation(Vector3(0.0f, 1.0f, 0.0f), 0.0f);
    camera->UpdateWorldMatrix();
}

void SceneGraph::SetDefaultGLState()
{
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // OpenGL starts with a global ambient of 0.2; black leaves the ambient light to the scene's
    // own lights.
    const float ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glEnable(GL_NORMALIZE);
    glEnable(GL_LIGHTING);
    glEnable(GL_ALPHA_TEST);
    // Fragments with alpha of 0.01 or less write neither colour nor depth, so clear texels do not
    // hide what is drawn behind them later.
    glAlphaFunc(GL_GREATER, 0.01f);
}

void SceneGraph::SetBackgroundImage(const QString& path)
{
    // The scene's reference must be dropped before the purge, or the old texture would still count
    // as used. Textures go before images because a texture points at its image.
    if (backgroundTexture) {
        backgroundTexture->MinusRefer();
        Resources().textures.DeleteUnreferenced();
        Resources().images.DeleteUnreferenced();
    }
    backgroundTexture = Resources().AddTextureFromFile(path, QString());
    // Pairs with the MinusRefer here and in the destructor.
    if (backgroundTexture) ++backgroundTexture->referenceCount;
}

void SceneGraph::AddLight(Light* light)
{
    if (!light) return;
    root->AddChild(light);
}

void SceneGraph::SetLightPreset(int preset)
{
    if (preset >= 0 && preset < int(std::size(kPresets))) {
        root->DeleteChildLights();
        const PresetRows& p = kPresets[preset];
        // Row order matters: UpdateLightUniforms numbers the enabled lights in child order. With
        // all three enabled, preset 2 fills slots 0, 1 and 2, and the shadow index is 2.
        for (size_t i = 0; i < p.count; ++i) {
            const LightRow& r = p.rows[i];
            AddLight(new Light(r.position, r.ambient, r.diffuse, r.specular, r.eyeFixed, r.castsShadow));
        }
    }
    SetLightGizmosShown(lightGizmosShown);
}

// Shown gizmos cost drawing time: BoundShadowCasters and PropertyPassStoresOwnNormals both give up
// at a shown light, so a moving garment redraws the whole shadow map and the property pass is not
// skipped.
void SceneGraph::SetLightGizmosShown(bool shown)
{
    lightGizmosShown = shown;
    for (Transformer* child : root->children)
        if (child && child->kind == KindLight) child->shown = shown;
}

void SceneGraph::LoadStartupProject(const QString& path, PatternEditor* editor)
{
    root->AddSceneObject(&gLibrary.simulationProperties);
    // The library and the root are given the same controller.
    auto* wind = new WindController;
    gLibrary.AddController(wind);
    root->AddSceneObject(wind);
    if (MainFrameBase* frame = MainFrame()) frame->AddSewingStyle();

    {
        // A payload that cannot be written out stops the load as one that
        // cannot be opened does: nothing half-written is read.
        const ContainerPayload payload(path, FileKindZprj);
        // Returning here leaves the objects added above in the scene, but no preset lights, stitch
        // presets or seam-allowance presets.
        if (!payload.Ready()) return;
        // The last argument is inverted: a path that needed no unpacking gives true, meaning the
        // project file itself.
        if (gProjectFileLoader) gProjectFileLoader(*this, payload.Path(), editor, !payload.Unpacked());
    }

    // Runs after the loader, so preset 0 also replaces any lights the project put directly under
    // the root.
    SetLightPreset(0);
    gLibrary.LoadStitchPresets();
    gLibrary.LoadMultiStitchPresets();
    gLibrary.LoadSeamAllowancePresets();
}

// Avatar skin accessors --------------------------------------------------------

float GetAvatarSkinOffset() { return gLibrary.avatar.GetSkinOffset(); }
float GetAvatarStaticFriction() { return gLibrary.avatar.GetStaticFriction(); }
float GetAvatarKineticFriction() { return gLibrary.avatar.GetKineticFriction(); }
void SetAvatarSkinOffset(float value) { gLibrary.avatar.SetSkinOffset(value); }
void SetAvatarStaticFriction(float value) { gLibrary.avatar.SetStaticFriction(value); }
void SetAvatarKineticFriction(float value) { gLibrary.avatar.SetKineticFriction(value); }

} // namespace Sartorine
