#include <GL/glew.h>

#include "scene/SceneGraph.h"

#include "core/VersionInfo.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/Texture.h"
#include "document/Library.h"
#include "scene/Transformer3D.h"
#include "scene/Camera.h"
#include "scene/SimulationProperties.h"

#include <QSettings>

namespace Sartorine {

SceneGraph::SceneGraph()
{
    root = new Transformer3D(QStringLiteral("3D Simulation"));
    camera = nullptr;
    CreateDefaultCamera();
    floorHeight = gLibrary.simulationProperties.solver.groundHeight - 0.1f;
}

SceneGraph::~SceneGraph()
{
    if (root) {
        root->DeleteChildrenRecursive();
        root->DetachFromParent();
        delete root;
        root = nullptr;
        camera = nullptr;
    }
    if (backgroundTexture) backgroundTexture->MinusRefer();
    backgroundTexture = nullptr;
}

void SceneGraph::CreateDefaultCamera()
{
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
    const float ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glEnable(GL_NORMALIZE);
    glEnable(GL_LIGHTING);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.01f);
}

void SceneGraph::SetBackgroundImage(const QString& path)
{
    if (backgroundTexture) {
        backgroundTexture->MinusRefer();
        Resources().textures.DeleteUnreferenced();
        Resources().images.DeleteUnreferenced();
    }
    backgroundTexture = Resources().AddTextureFromFile(path, QString());
    if (backgroundTexture) ++backgroundTexture->referenceCount;
}

// Avatar skin accessors --------------------------------------------------------

float GetAvatarSkinOffset() { return gLibrary.avatar.GetSkinOffset(); }
float GetAvatarStaticFriction() { return gLibrary.avatar.GetStaticFriction(); }
float GetAvatarKineticFriction() { return gLibrary.avatar.GetKineticFriction(); }
void SetAvatarSkinOffset(float value) { gLibrary.avatar.SetSkinOffset(value); }
void SetAvatarStaticFriction(float value) { gLibrary.avatar.SetStaticFriction(value); }
void SetAvatarKineticFriction(float value) { gLibrary.avatar.SetKineticFriction(value); }

} // namespace Sartorine
