// DrawContext: the drawing state the model's draw code reads: the shared GL
// resources and shaders, the camera, the display unit, the 3D action and work
// modes, the map display settings and the redraw hook. The document store
// owns the program's one and installs it when it is built (SetDrawContext);
// without one, Drawing() answers a default context: no GL resources, shaders
// off, millimetres, no camera, no tool, and a redraw that does nothing. Tests
// may install their own. GUI thread only.
#pragma once

class QString;
struct GLUquadric;

namespace cwc {
class glShader;
class glShaderManager;
} // namespace cwc

namespace Sartorine {

class Camera;
struct Vector3;

// Settings of the strain and pressure map display.
struct MapDisplaySettings {
    float strainMax = 1.2f;
    float strainMin = 1.0f;
    float pressureMax = 100.0f;
    float pressureMin = 0.0f;
    int mapKind = 2;
    int pressureUnit = 0; // 0 kPa, 1 gf/cm2, other mmHg
    bool flags[3] = {true, true, true};
};

struct DrawContext {
    GLUquadric* quadric = nullptr;
    unsigned sphereList = 0;
    // A tool's GL selection pass is drawing: spheres are drawn with the
    // quadric, as llvmpipe's selection mode fails on replaying the list.
    bool selectionPass = false;
    // The sphere list, or 0 when it may not be called.
    unsigned SphereList() const { return selectionPass ? 0u : sphereList; }
    cwc::glShaderManager* shaderManager = nullptr;
    cwc::glShader* currentShader = nullptr;
    // The 3D view's property program (null when not loaded) and the window's
    // sample count, published with the manager by the render set-up.
    cwc::glShader* partialPropertyProgram = nullptr;
    int sampleCount = 0;
    bool shadersReady = false;
    bool offscreenReady = false;
    unsigned offscreenTexture = 0;
    // This frame skipped the property pass: every garment mesh's layer in it
    // would have been its own normal, which the lit program takes itself.
    bool propertyLayerOwn = false;
    // Display units: 0 m, 1 ft, 2 in, 3 cm, 4 mm (internal lengths are mm).
    int displayUnit = 4;
    int actionMode3D = 0;
    int workMode = 1;
    MapDisplaySettings mapDisplay;
    // The 3D view's overlay program (the one taking "positionOffset"), null
    // without one; the cloth's pins and marked particles draw through it.
    cwc::glShader* overlayProgram = nullptr;
    // Sewing threads and seam springs in each seam line's own colour, else
    // red.
    bool seamThreadOwnColours = true;
    // The scene's camera (null without one) and the views' redraw; a null
    // hook answers no camera and redraws nothing.
    Camera* (*findCamera)() = nullptr;
    void (*redrawViews)() = nullptr;
    // The centre of the loaded avatar's box; false (centre untouched) while
    // no avatar is loaded or no hook is installed.
    bool (*avatarCentre)(Vector3& centre) = nullptr;
    // Every element of the document deselected; null: the caller deselects
    // what it holds.
    void (*deselectAll)() = nullptr;

    // True when the program can take uniforms: shaders on and it is linked.
    bool ShadersInUse(const cwc::glShader* program) const;
    float ToDisplayUnit(float mm) const;
    float FromDisplayUnit(float value) const;
    QString GetUnitName() const;
    QString GetPressureUnitText() const;
    // The 3D action modes of the box and lasso particle selection and
    // pinning tools.
    static bool IsParticleAreaTool(int mode) { return mode >= 13 && mode <= 16; }
    bool IsParticleAreaTool() const { return IsParticleAreaTool(actionMode3D); }
    Camera* GetCamera() const { return findCamera ? findCamera() : nullptr; }
    // The scene camera's viewport size; false without a camera.
    bool ViewportSize(int& width, int& height) const;
    void RedrawViews() const
    {
        if (redrawViews) redrawViews();
    }
};

// Installs the context Drawing() answers; null puts the default back.
void SetDrawContext(DrawContext* context);
const DrawContext& Drawing();
// The installed context, for the render set-up that publishes its
// resources; null while none is installed.
DrawContext* InstalledDrawing();

} // namespace Sartorine
