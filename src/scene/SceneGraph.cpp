#include <GL/glew.h>

#include "scene/SceneGraph.h"

#include "core/VersionInfo.h"
#include "graphics/Texture.h"
#include "scene/Library.h"
#include "scene/Transformer3D.h"
#include "view/Camera.h"

#include <QSettings>

namespace Sartorine {

SceneGraph::SceneGraph()
{
    root = new Transformer3D(QStringLiteral("3D Simulation"));
    camera = nullptr;
    CreateDefaultCamera();
    // The ground height of the simulation settings is 0 until they carry one.
    floorHeight = 0.0f - 0.1f;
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
    const float axisY = settings.value(QStringLiteral("camera_axisY_position"), 0.0f).toFloat();
    const float axisX = settings.value(QStringLiteral("camera_axisX_angle"), 0.0f).toFloat();
    settings.endGroup();
    (void)axisY;
    (void)axisX;
    auto* node = new Camera;
    root->AddChild(node);
    node->owner = root;
    node->UpdateAll();
    node->UpdateWorldMatrix();
    camera = node;
    Matrix4 eye;
    eye[12] = 0.0f;
    eye[13] = 920.0f;
    eye[14] = 3000.0f;
    camera->SetLocalMatrix(eye);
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
        gLibrary.textures.DeleteUnreferenced();
        gLibrary.images.DeleteUnreferenced();
    }
    backgroundTexture = gLibrary.AddTextureFromFile(path, QString());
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
