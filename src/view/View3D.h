// View3D: the 3D view's core apart from its widget: the scene with its
// camera and lights, the current tool (owned), and the 15 ms tick that runs
// the last start-up steps once, steps the simulation (with its pre-stages),
// the recording or the playback, at most once per painted frame, captures
// video frames and writes the speed line. The widget side (timer, repaint,
// cursor) is the subclass's. Reaches the document through Session(),
// Drawing() and MainFrame(); times on PerfCounter. GUI thread only.
#pragma once

#include "cloth/solver/FrameRateCounter.h"
#include "core/frame/AvatarWindowAction.h"
#include "core/frame/View3DBase.h"
#include "scene/DrawContext.h"
#include "scene/SceneGraph.h"
#include "view/PreStages.h"

#include <QString>

#include <cstdint>

namespace Sartorine {

class ClothController;
class Element;
class MainFrameBase;
class Text;
class ToolFactory;
struct Vector2;

class View3D : public SceneGraph, public View3DBase {
public:
    View3D();
    ~View3D() override;
    View3D(const View3D&) = delete;
    View3D& operator=(const View3D&) = delete;

    // One timer tick; nothing at all while the last frame is not painted.
    void Tick();
    // One simulation step of the garment (or one pre-stage); writes the
    // animation time the step aims at.
    void StepSimulation(float* targetTime);
    void SetSimulating(bool on, bool mark) override;
    // A snapshot taken once the simulated animation reaches its end.
    void ScheduleEndSnapshot(const QString& folder, int width, int height, float angle,
                             bool allAround, const QString& name, int extra1, int extra2);
    // Starts or stops recording the garment's movement as an animation; only
    // in animation mode.
    void SetAnimationRecording(bool on);
    // Creates the GL resources of the scene once, with the view's GL context
    // current: the programs (with "useShader"), the shadow target (with
    // "viewShadow" too), the background and the unit-sphere list, and
    // publishes them to the drawing code.
    void InitRenderResources(bool useShader, bool viewShadow);
    // A view started without shadows makes its shadow target when the
    // shadow switch is first turned on, with the programs loaded; GL
    // context current.
    void EnsureShadowTarget();
    // The programs' samplers and start uniforms, for the unit count now
    // published.
    void SetUpPrograms();
    // One frame of the scene into the bound framebuffer of that size, mono or
    // red (left eye) and cyan (right eye).
    void RenderScene(unsigned width, unsigned height, bool stereo) override;
    bool StereoShown() const override { return stereo; }
    bool HasAdvancedShader() const override { return partialPropertyProgram != nullptr; }
    // The GL part of a painted frame: the scene, the ground grid, then the
    // frame-drawn flag. Nothing at all while drawing is disabled.
    void Draw(float width, float height);
    // The 3 m floor grid of 10 cm cells and its two axes, on y = 0.
    void DrawGroundGrid();
    // The current sketch layer over the scene, in sketch mode.
    void DrawSketchOverlay(int width, int height);
    // The statistics and remaining-time lines and the map legend, in pixels
    // over the camera's viewport.
    void DrawHud();
    // What the fit map's legend reports of the cloth (fractions of its area).
    struct FitStatistics {
        float tight = 0.0f;
        float cantWear = 0.0f;
        int tightSpots = 0;
        int cantWearSpots = 0;
    };
    // The map legend of a viewport of that size; its texts only with a font.
    void DrawLegend(int width, int height, Text* font, const FitStatistics& fit);
    // The cloth's fit rows as the legend shows them: the tight row (above
    // 20 kPa) and the can't-wear row (above 100 kPa), as last computed by a
    // step or a display-mode change.
    static FitStatistics FitStatisticsOf(const ClothController& cloth);
    static constexpr int kHudTextSize = 64;
    // The legend's top, middle and bottom values: pressure (kind 0) in the
    // unit, else strain in percent.
    static void FormatLegendValues(const MapDisplaySettings& map, const char* unit,
                                   char (&values)[3][kHudTextSize]);
    // The fit map's tight and can't-wear coverage and spot lines.
    static void FormatFitTexts(const FitStatistics& fit, char (&texts)[4][kHudTextSize]);

    // The end of a painted frame: the tick may step again. A frame painted
    // while drawing is disabled drew nothing and sets nothing.
    void OnFramePainted();
    // The simulation steps the tick has run so far.
    int SimulationSteps() const { return simulationSteps; }

    // ---- The current tool and its input (View3DTools.cpp) ----
    // Installs the factory (not owned) and, without a tool, builds the tool
    // of the current mode.
    void SetToolFactory(ToolFactory* factory);
    ToolFactory* GetToolFactory() const { return toolFactory; }
    // The only place the tool is replaced; the same mode with a tool keeps it.
    void SetActionMode(int mode) override;
    // The mouse handed to the current tool with Shift and Ctrl of the held
    // keys; a used event redraws the 3D view and the 2D view. True when used.
    bool MousePress(const Vector2& pos, const AvatarWindowAction::Points& points);
    bool MouseMove(const Vector2& pos);
    bool MouseRelease(const Vector2& pos, const AvatarWindowAction::Points& points);
    // The camera dollies by the delta times the zoom increment, reversed with
    // the zoom direction set; cursor 2.
    void Wheel(float delta);
    // The tool's delete; true when something was deleted (then a redraw).
    bool DeleteSelected() override;
    // The select-all command of the 3D window (the current tool's); in
    // sketch mode it clears the selection.
    void SelectAll() override;
    // The cloth's render mode with its render shapes rebuilt; out (may be
    // null) takes the current cloth controller.
    void SetClothRenderMode(int mode) override { SetClothRenderMode(mode, nullptr); }
    void SetClothRenderMode(int mode, ClothController** out);
    void RefreshPickedPattern() override;
    void UpdatePickCenter() override;
    // The element a drop at the window point targets: the pattern (or the
    // print) of the cloth under it, selected with one selection step when
    // that changed the selection; null without a picking tool or a cloth.
    Element* PickDropTarget(float x, float y);
    // Deselects everything as one selection undo step (none when nothing
    // was selected).
    void DeselectAllWithUndo();
    // Every piping's strip hidden or shown in 3D, the scene's switch with
    // it; a piping without a strip is passed over. Needs the pattern editor.
    void SetAllPipingHidden(bool hidden);
    // The selected pipings hidden as one undo step; nothing without one.
    void HideSelectedPiping();
    // Asks for a 3D redraw and one of the 2D view; a used move in texture
    // editing (mode 6) or one that only moved the camera leaves the 2D view
    // alone.
    void RedrawAfterTool(bool move);

    MainFrameBase* mainFrame = nullptr; // not owned
    // A press not yet followed by a move past the click filter.
    bool pressPending = false;
    FrameRateCounter frameStopwatch{2}; // start, current and frequency: the tick period
    FrameRateCounter rateCounter{2};
    float simulationTime = 0.0f; // seconds in the last simulation step
    int simulationSteps = 0;     // the tick's simulation steps so far
    bool stereo = false;
    int paintedHeight = 0;
    int paintedWidth = 0;
    bool snapshotPending = false;
    QString snapshotFolder;
    int snapshotWidth = 0;
    int snapshotHeight = 0;
    float snapshotAngle = 0.0f;
    bool snapshotAllAround = false;
    QString snapshotName;
    int snapshotExtra[2] = {0, 0};
    float recordingStartTime = 0.0f; // the main controller's time a recording began at
    float phaseTimes[5] = {0, 0, 0, 0, 0}; // seconds: F, I, P, S, O of the speed line
    PreStages preStages;
    char speedText[256] = {};
    char remainingTimeText[256] = {};
    int cursorKind = 0;
    int gizmoMode = 1;
    bool frameDrawn = true;
    uint8_t gridGrey = 160;
    uint8_t axisGrey = 80;
    uint8_t gridAlpha = 100;
    uint8_t axisAlpha = 100;
    // The display switch of all pipings: set, their strips are hidden.
    bool pipingsHidden = false;

protected:
    // The pre-stages' progress display; the texts arrive untranslated.
    virtual void ShowStageProgress(const char* text, unsigned percent);
    virtual void EndStageProgress();

private:
    struct StageSink;
    ToolFactory* toolFactory = nullptr; // not owned
    // The HUD's texts, formatted in place each frame.
    char polyText[kHudTextSize] = {};
    char legendTexts[3][kHudTextSize] = {};
    char fitTexts[4][kHudTextSize] = {};
    char unitText[16] = {};
    int unitTextFor = -1; // the pressure unit unitText holds
    void LoadPrograms();
    void ChooseShadowTarget();
    bool shadowTargetTried = false;
    void WriteStatusTexts(double period);
};

} // namespace Sartorine
