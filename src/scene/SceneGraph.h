// SceneGraph: the scene record of the 3D view: owns the 3D root node "3D
// Simulation" (and through it the view camera), the render resources the view
// creates and the display settings its passes read. First base of the 3D
// view, lives as long as it. GUI thread only, GL context current for drawing.
#pragma once

#include <QString>

#include <set>
#include <vector>

namespace cwc {
class glShader;
class glShaderManager;
} // namespace cwc

namespace Sartorine {

class Camera;
class Light;
class PatternEditor;
class SceneGraph;
class Texture;
class Transformer3D;

// Reads a project file into the scene: the avatar, the garment and the files
// it names. pathIsFile tells that the path is the project file itself, not
// the unpacked payload of its container. The loader reports its own errors.
using ProjectFileLoader = void (*)(SceneGraph& scene, const QString& path, PatternEditor* editor,
                                   bool pathIsFile);
// Installs the loader LoadStartupProject calls (null: none, nothing is read)
// and gives the one it replaced.
ProjectFileLoader SetProjectFileLoader(ProjectFileLoader loader);

class SceneGraph {
public:
    SceneGraph();
    virtual ~SceneGraph();
    SceneGraph(const SceneGraph&) = delete;
    SceneGraph& operator=(const SceneGraph&) = delete;

    // Makes the view camera the first child of the root, looking along -z
    // from (0, 920, 3000); its preset views take the height offset and tilt
    // stored in the preferences.
    void CreateDefaultCamera();
    // The fixed GL state every 3D frame starts from.
    void SetDefaultGLState();
    // A path that cannot be loaded leaves no background texture.
    void SetBackgroundImage(const QString& path);

    // Hangs the light under the root; nothing for null.
    void AddLight(Light* light);
    // Replaces the root's lights by those of preset 0 to 3 (any other number
    // keeps them), then applies the gizmo flag again.
    void SetLightPreset(int preset);
    // Shows or hides the lights' gizmos; hidden lights still light.
    void SetLightGizmosShown(bool shown);
    // The first contents of the scene: the simulation properties, a wind
    // controller and a new sewing style, then the project at the path
    // (unpacked from its container when it is one), light preset 0 and the
    // stitch and seam-allowance presets. A container that cannot be unpacked
    // stops before anything is read.
    void LoadStartupProject(const QString& path, PatternEditor* editor);

    Camera* camera = nullptr;
    int modeValue = 0;
    cwc::glShaderManager* shaderManager = nullptr; // owned
    cwc::glShader* currentProgram = nullptr;
    cwc::glShader* defaultProgram = nullptr;
    cwc::glShader* secondProgram = nullptr;
    cwc::glShader* overlayProgram = nullptr;
    void* overlayObject = nullptr; // owned by the 3D view's overlay code
    int overlayViewportWidth = 0;
    int overlayViewportHeight = 0;
    bool overlayNeedsFirstUse = true;
    bool shadowsOn = false;
    int shadowValue = 0;
    bool shadowFlag = false;
    int shadowTextureUnit = 0;
    void* shadowFramebuffer = nullptr;
    void* offscreenBuffer = nullptr;
    int shadowMapWidth = 1024;
    int shadowMapHeight = 1024;
    Texture* backgroundTexture = nullptr; // one reference held
    float clearColor[4] = {0.4f, 0.4f, 0.4f, 1.0f};
    float secondColor[4] = {0.4f, 0.4f, 0.4f, 1.0f};
    bool backgroundShown = true;
    bool secondDisplayFlag = true;
    bool floorShown = true;
    std::set<int> sceneItemsA;
    std::vector<int> sceneItemsB;
    std::set<int> sceneItemsC;
    std::vector<int> sceneItemsD;
    std::vector<int> sceneItemsE;
    Transformer3D* root = nullptr;
    bool flags[5] = {true, false, false, false, false}; // [1]: double-sided lighting
    bool lightGizmosShown = false;
    float floorHeight = -0.1f;
    float floorHalfWidth = 10000.0f;
    float floorNearZ = 10000.0f;
    float floorFarZ = -10000.0f;
    int integers[2] = {1, 1};
};

// Avatar skin properties of the avatar property page, forwarded to the
// document's avatar.
float GetAvatarSkinOffset();
float GetAvatarStaticFriction();
float GetAvatarKineticFriction();
void SetAvatarSkinOffset(float value);
void SetAvatarStaticFriction(float value);
void SetAvatarKineticFriction(float value);

} // namespace Sartorine
