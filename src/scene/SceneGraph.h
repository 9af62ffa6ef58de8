// SceneGraph: the scene record of the 3D view: owns the 3D root node "3D
// Simulation" (and through it the view camera), the render resources the view
// creates and the display settings its passes read. First base of the 3D
// view, lives as long as it. GUI thread only, GL context current for drawing.
#pragma once

#include <QString>

#include <cstdint>
#include <set>
#include <vector>

namespace cwc {
class glShader;
class glShaderManager;
} // namespace cwc

namespace Sartorine {

class Camera;
class CPBuffer;
class FramebufferObject;
class Light;
class PartialPhysicalPropertyHelper;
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

    // The steps of one frame (the 3D view's RenderScene calls them).
    // Lights, the programs' uniforms, the opaque pass, the floor, the blended
    // pass and the node extras, in that order.
    void RenderMainPass(float width, float height, bool stereo, bool leftEye);
    void DrawSceneObjects();
    // Whether a draw since the lit programs were built for the scene gave a
    // kind to a texture unit they do not sample.
    bool LitProgramsMissTextureUnits() const;
    // Depth of the scene seen from the first shadow-casting light; kept
    // from the last frame while what it shows is unchanged (ShadowSceneKey).
    void RenderShadowMap();
    // A hash of everything the shadow pass reads for this light: the light,
    // the scene centre, the map, the floor, and every node and render shape
    // that draws into the map with its geometry versions, matrices and
    // visibility. known is false when some object the pass draws cannot be
    // described (its map is then drawn every frame). stillKey (may be null)
    // takes the part of the key without the shapes a controller moves (the
    // garment's): while only those change, the map is drawn again only over
    // their texels of before and of now.
    uint64_t ShadowSceneKey(const Light& light, bool& known, uint64_t* stillKey = nullptr) const;
    // The shadow unit's texture matrix, from eye space to the shadow map;
    // false without a shadow light.
    bool SetupShadowTexture(bool stereo, bool leftEye);
    void DrawBackground();
    void DrawFloor();
    // Only the part of the floor the shadow map lies over, for the lit pass;
    // false (nothing drawn) when that part cannot be told.
    bool DrawFloorUnderShadowMap(const Light& light);
    void UpdateLightUniforms();
    // Rebuilds the property buffer when the viewport size changed.
    void UpdatePartialPropertyBuffer();
    Light* FindShadowLight() const;
    bool ShadowsDrawn() const { return viewShadow && shadowsActive != 0; }
    // Uniforms of a lit program at the start of a frame and after set-up.
    void SetUpProgramUniforms(cwc::glShader* program);
    // Each sampler of a program on a unit of its own.
    static void SetProgramSamplers(cwc::glShader* program);
    // The main and cartoon programs are built for the scene's count of
    // enabled lights (their loop then has a fixed length, which the software
    // renderers shade several times faster), for which of them are point
    // lights and for whether a mesh reads the property buffer this frame;
    // built again when any of these changes.
    void FitLitProgramsToLights();
    // The copy path's shadow map: the largest power of two within the
    // smaller window side, at most 1024.
    static int CopyPathShadowSize(int width, int height);
    // The framebuffer map's size for a view where one pixel covers
    // `pixelMillimetres` at the scene's centre: the smallest power of two
    // whose texel is at most two thirds of that pixel, within [64, limit].
    // Finer texels change no pixel of the shadow; each texel fewer is depth
    // the software renderers clear, draw and copy on every moving frame.
    static int ViewShadowSize(float pixelMillimetres, int limit);
    // What one pixel of the frame covers at the scene's centre, in mm.
    float CentrePixelMillimetres() const;

    Camera* camera = nullptr;
    int modeValue = 0;
    cwc::glShaderManager* shaderManager = nullptr; // owned
    // The main or the cartoon program; null with shaders off.
    cwc::glShader* currentProgram = nullptr;
    cwc::glShader* mainProgram = nullptr;
    cwc::glShader* cartoonProgram = nullptr;
    cwc::glShader* partialPropertyProgram = nullptr;
    PartialPhysicalPropertyHelper* partialPropertyBuffer = nullptr; // owned
    int partialBufferWidth = 0;
    int partialBufferHeight = 0;
    int partialBufferBuilds = 0; // how often the buffer was (re)built
    // Frames that drew the property pass; those whose pass would have
    // stored only the garment's own normals skip it.
    int propertyPassDraws = 0;
    // The first property frame dumps the buffer, but only into a folder a
    // debug setting names (VST_PROPERTY_DUMP_FOLDER); empty: never.
    bool dumpPending = true;
    QString dumpFolder;
    bool viewShadow = false;
    int shadowsActive = 0;
    bool cartoon = false;
    int shadowTextureUnit = 0;                      // the unit's index (0 = GL_TEXTURE0)
    FramebufferObject* shadowFramebuffer = nullptr; // owned
    CPBuffer* shadowPBuffer = nullptr;              // owned
    unsigned shadowDepthTexture = 0;
    int shadowMapWidth = 1024;
    int shadowMapHeight = 1024;
    // The largest framebuffer map the driver took; 0: no framebuffer map.
    int shadowMapLimit = 0;
    // Off, the framebuffer map keeps its largest size whatever the view
    // (tests and benchmarks compare the two).
    bool shadowMapFollowsView = true;
    // The key of the scene the map holds; keptShadowValid false: none.
    uint64_t keptShadowKey = 0;
    bool keptShadowValid = false;
    int shadowMapDraws = 0; // how often the map was drawn
    int shadowMapPartDraws = 0; // of those, over the moving garment's texels only
    // Off, a moving garment draws the whole map again (tests and benchmarks
    // compare the two).
    bool shadowMapPartsAllowed = true;
    uint64_t keptShadowStillKey = 0;
    // The texels the moving shapes covered in the kept map (x0, y0, x1, y1,
    // the ends past the last), and the world box of the rest.
    int keptMovingTexels[4] = {};
    bool keptMovingTexelsKnown = false;
    float keptStillLow[3] = {};
    float keptStillHigh[3] = {};
    // The depth of the still casters alone (the map without the garment),
    // for a framebuffer target: made the first time the garment moves alone,
    // drawn again when the still key changed, and copied back over a part
    // before the garment alone is drawn there.
    FramebufferObject* stillShadowFramebuffer = nullptr; // owned
    unsigned stillShadowTexture = 0;
    int stillShadowWidth = 0;
    int stillShadowHeight = 0;
    uint64_t stillShadowKey = 0;
    bool stillShadowValid = false;
    bool stillShadowFailed = false; // could not be made: parts draw everything
    // The world box of what the kept map was drawn from, when every object
    // in it is a render shape: the floor can be in shadow only below it.
    bool shadowCastersBounded = false;
    float shadowCasterLow[3] = {};
    float shadowCasterHigh[3] = {};
    int litProgramLights = -1; // the light count the lit programs are built for
    int litProgramPointLights = -1; // their point lights' slots, bit per slot
    bool litProgramReadsLayer = true; // whether they read the property buffer
    int litProgramTextureUnits = -1; // the material texture units they sample
    int litProgramBuilds = 0; // how often they were built for the scene
    int sampleCount = 0; // GL_SAMPLES of the window
    // The framebuffer the frame draws into (the widget's), bound again after
    // the offscreen passes.
    int frameTarget = 0;
    // The size of the frame being drawn; the copy path's shadow map fits it.
    int frameWidth = 0;
    int frameHeight = 0;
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
    bool doubleSidedLighting = false;
    // Set by the main window while it grabs a frame: alpha keeps its highest.
    bool capturing = false;
    bool lightGizmosShown = false;
    float floorHeight = -0.1f;
    float floorHalfWidth = 10000.0f;
    float floorNearZ = 10000.0f;
    float floorFarZ = -10000.0f;
    // The lit pass draws only the floor's part under the shadow map; off,
    // the whole floor (tests compare the two).
    bool floorClippedToShadowMap = true;
    int integers[2] = {1, 1};

private:
    // The programs, the offscreen targets and the shadow texture.
    void ReleaseRenderResources();
    // The still casters' target at the map's size; false when it cannot be
    // made (nothing kept then).
    bool MakeStillShadowTarget();
    void ReleaseStillShadowTarget();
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
