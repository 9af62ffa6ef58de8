// QtView3D: the 3D window's scene, a Qt graphics scene shown by the
// View3DWidget, and the 3D view. Its background painting draws every frame
// and re-arms the tick; its slots are the 3D window's commands that the main
// window's menus and tool bars call (their checked states read from the
// form's actions). Commands of tools and panels not built yet are declared
// and do nothing. GUI thread only.
#pragma once

#include "cloth/ClothControllerDisplayState.h"
#include "view/OverlayIcons.h"
#include "view/View3D.h"

#include <array>
#include <optional>
#include <vector>

#include <QCursor>
#include <QGraphicsScene>
#include <QPointer>
#include <QtPlugin>

class QAction;
class QMenu;
class QTimer;

// The cast by name reaches the view part too.
Q_DECLARE_INTERFACE(Sartorine::View3DBase, "Sartorine::View3DBase")

namespace Ui {
class VestoriaClass;
}

namespace Sartorine {

class ClothController;
class Element;
class Pattern;
class SeamLinePair;
class View3DWidget;
class WindController;

// The commands defined empty: those marked later among the slots, whose
// tools, panels or pattern operations come later, and those with no effect
// in the scene. The menu's switches and tools whose drawing or tool is still
// to come are not among them: they say so (NotAvailableYet).
#define VST_VIEW3D_LATER_SLOTS(X)                                                                  \
    X(OnDeleteMeasure) X(OnCancelWholeGhostMeasure) X(OnCutAvatar) X(OnDeletePiping)

class QtView3D : public QGraphicsScene, public View3D {
    Q_OBJECT
    Q_INTERFACES(Sartorine::View3DBase)
public:
    // Sets the main frame, the view's and the program's, and keeps the form
    // (not owned). The render resources are made with the first frame, when
    // the widget's GL context is current.
    QtView3D(MainFrameBase* frame, Ui::VestoriaClass* form, View3DWidget* widget, int useShader,
             int viewShadow);
    ~QtView3D() override;

    void RequestRedraw(bool force) override;
    // The widget's cursor from the cursor code.
    void UpdateCursor() override;
    const QCursor& CursorOf(int code);
    void* GetWidget() override;
    void CreateTimer() override;
    void SetTimerRunning(bool running) override;
    bool IsTimerActive() const override;
    // The garment made anew from the editor's patterns and seams, hung
    // under the scene's root with its render shapes; none without patterns.
    void RebuildClothController(PatternEditor* editor) override;
    void ClearClothController() override;

    // The camera glides to look at the elements' centre from the side they
    // face, at the distance where their bounding sphere fills the view.
    void ZoomToElements(const std::vector<Element*>& elements);

    // The overlay icon panels over the picture, folded, at the offset in the
    // scene (which owns them): switches for the actions, or an icon group
    // of the menu's exclusive choices (none for a null menu).
    CheckIconPanel* CreateCheckIconPanel(const QList<QAction*>& actions, const QPointF& offset,
                                         int kind);
    GroupIconPanel* CreateIconGroup(QMenu* menu, const QPointF& offset, int kind);
    // Kept by the main window: the garment and avatar switches, then the
    // garment and avatar rendering-style groups.
    std::array<QPointer<BasePanel>, 4> overlayPanels;

    bool windowSizeShown = false;
    bool measuresShown = false;
    bool MeasuresShown() const override { return measuresShown; }
    // Frames painted by the widget, drawing disabled or not.
    int paintedFrames = 0;

    // The element the current tool picked; with ...OrStrip a picked piping
    // gives its strip pattern, anything else but a pattern gives null.
    Element* PickedElement();
    Pattern* PickedPatternOrStrip();
    // The picked pattern's state for the 3D context menu's labels; "flat"
    // is false only for a picked curved pattern.
    bool IsPickedPatternFlat();
    bool IsPickedPatternActive();
    bool IsPickedPatternFrozen();
    bool IsPickedPatternStrengthened();
    // The freeze commands' body: nothing without a garment or a picked
    // pattern or piping; one undo step when a pattern changed.
    void SetSelectedPatternsFrozen(bool freeze);
    // The seam pairs of the selected patterns (of the one pattern) switched
    // to the state and appended: activation only towards an active or
    // frozen pattern, deactivation whatever the other side is.
    void SetSeamPairsActiveForSelectedPatterns(std::vector<SeamLinePair*>& changed, ClothController& cloth,
                                               bool activate);
    void SetSeamPairsActiveForPattern(Pattern* pattern, std::vector<SeamLinePair*>& changed,
                                      ClothController& cloth, bool activate);
    // Per garment pattern whether its current mesh has quads and whether it
    // will: with quad the selected ones join, without they leave. True when
    // any pattern's two bits differ.
    bool CollectMeshKindChanges(bool quad, std::vector<bool>& oldBits, std::vector<bool>& newBits);

public Q_SLOTS:
    // In the command table's order; the slots marked later do nothing yet.
    void OnPlaySimulationAndAnimation();
    void OnClickedPlayButton();
    // The garment's movement recorded as an animation (animation mode).
    void OnRecordAnimation();
    // Simulation mode and back to animation mode, playing.
    void OnPlayAnimation();
    // Tool mode 0, the move tool.
    void OnMovePattern();
    // The seam press, mode 17.
    void OnPress();
    // The basting tool, mode 22.
    void OnEditBasting();
    // The tack tools, modes 20 and 21.
    void OnTack();
    void OnTackOnAvatar();
    // This and the seam-line, free and segment sewing commands below: the
    // pattern editor's own modes in the 3D window (no 3D tool there), 3D
    // modes 7, 11, 10 and 9.
    void OnEditPatternIn3D();
    // The box and lasso selection and pinning tools, modes 13 to 16, only
    // with a garment to work on.
    void OnMultipleSelection();
    void OnMultiplePinning();
    void OnBoxSelection();
    void OnLassoSelection();
    void OnBoxPinning();
    void OnLassoPinning();
    void OnEditSeamLinesIn3D();
    void OnFreeSewingIn3D();
    void OnSegmentSewingIn3D();
    // The piping tool, mode 18, only with a garment.
    void OnCreatePiping();
    // The button and button-hole tools, modes 23 and 24, only with a
    // garment.
    void OnCreateButton();
    void OnCreateButtonHole();
    // Tool mode 6, the texture tool, while its action is enabled and checked.
    void OnEditTexture3D();
    // The 2D-to-3D synchronisation switch; the action ends up checked
    // exactly when the editor is in sync.
    void OnSyncOption();
    void OnSimulationProperty();
    void OnAvatarProperty();
    void OnFastSimulation();
    void OnNormalSimulation();
    void OnCompleteSimulation();
    void OnBestSimulation();
    void OnToggleMotionPlay();
    void OnMotionRepeat();
    void OnCamFront();
    void OnCamBack();
    void OnCamLeft();
    void OnCamRight();
    void OnCamTop();
    void OnCamBottom();
    void OnCamFrontRight();
    // The picked element of a picking tool with what it collects, framed in
    // a one-second glide; else the orbit target goes to the origin.
    void OnZoomToSelected();
    void OnShowShadow();
    // The display menu's cloth styles, carried out by the current tool.
    void OnClothThick();
    void OnClothTexture();
    void OnClothFill();
    void OnClothWireframe();
    void OnClothPressure();
    void OnStrainMap();
    void OnFitMap();
    // The garment's seam lines, the avatar's measures and the avatar shown
    // or hidden after their actions; the seam lines' meshes are rebuilt
    // when they come on. Nothing without a garment or an avatar.
    void OnClothSeamline();
    void OnClothHide();
    // The avatar's measures drawn over the scene while checked.
    void OnMeasureHide();
    // The pipings' strips in 3D: all of them (with the pattern editor), or
    // the selected pipings hidden as one undo step.
    void OnHideAllPiping();
    void OnHideSelectedPiping();
    void OnAvatarHide();
    void OnAvatarFill();
    void OnAvatarOnlyFill();
    void OnAvatarWireframe();
    void OnAvatarXRay();
    // This and the seam-spring, fixed-point, memo and pattern-name commands
    // below: the garment's display flag from the triggering action (the 2D
    // and 3D menus share some); nothing without a garment.
    void OnShowContactPoint();
    // The selected pins taken away, and pins at every selected particle of
    // the garment (the selection cleared first); both views redrawn after.
    // Nothing at all without a garment.
    void OnRemovePin();
    void OnCreatePin();
    // The garment's pins (all, or the selected ones) held on the avatar's
    // nearest triangle or let go again; nothing without a garment.
    void OnAttachAllPinsToAvatar();
    void OnDetachAllPinsFromAvatar();
    void OnAttachToAvatar();
    void OnDetachFromAvatar();
    // Every pin of the garment, or of its selected patterns, taken away;
    // the tool's gizmo hidden. Nothing without a garment.
    void OnRemoveAllPins();
    void OnRemoveAllPinsOnSelectedPatterns();
    void OnShowPan();
    void OnShowArrangement();
    // The selected measures shown or hidden as one undo step.
    void OnShowMeasure();
    void OnHideMeasure();
    // The picked pattern with the other selected ones (or the picked
    // pattern's selected particles with the others') turned by pi about
    // the vertical (X) or the x axis (Y); the selected particles mirrored
    // across the plane x or y through their mean; the selected patterns'
    // faces flipped after a sync. One undo step each, none when nothing
    // changed.
    void OnReverseX();
    void OnReverseY();
    void OnFlipNormal();
    void OnRollUpX();
    void OnRollUpY();
    // The selected patterns hidden in 3D, or every pattern shown; the
    // selected ones (with the picked one's state deciding) taken in or out
    // of the simulation, also with their seam pairs, frozen, unfrozen or
    // strengthened. One undo step each (hide, show and strengthen also
    // when nothing changed, the others only when something did).
    void OnHide3DPattern();
    void OnShowAll3DPattern();
    void OnActivate3DPattern();
    void OnActivatePatternWithSeamLine();
    void OnPatternStrengthen();
    // The selected patterns laid over or under their sewn neighbours.
    void OnSuperimposeOver();
    void OnSuperimposeUnder();
    void OnSetFreezePattern();
    void OnSetUnFreezePattern();
    // The selected patterns (with their symmetric twins) flat or curved on
    // their arrangement points, by the last selected one; one undo step.
    void OnArrangePlane();
    void OnRenderStereo();
    void OnDoubleSidedRendering();
    void OnLightPreset0();
    void OnLightPreset1();
    void OnLightPreset2();
    void OnLightPreset3();
    void OnShowSeamlineSpring();
    void OnClothFixedpoint();
    void OnShowBackgroundTexture();
    void OnShowWindowSize();
    // The garment's patterns (or its selected ones) laid out flat in front
    // of the avatar again, their arrangement points dropped, or placed on
    // their arrangement points again; frozen and inactive ones stay. One
    // cloth-shape undo step; the simulation stops.
    void OnResetTo2DArrangementForAllPatterns();
    void OnRearrangeAllPatterns();
    void OnResetTo2DArrangementForSelectedPatterns();
    void OnRearrangeSelectedPatterns();
    // The selected patterns wrapped the other way round; one undo step,
    // none with nothing selected.
    void OnFlipWrapDirection();
    void OnShowLineLength();
    void OnShowMemo();
    void OnShowLight();
    // The selected patterns' current shape becomes their bending rest
    // shape, once the simulation data exist; no undo step.
    void OnSolidifySelectedPatterns();
    // The gizmo mode of the view's gizmo tools, kept in the settings.
    void OnSetWorldGizmoMode();
    void OnSetLocalGizmoMode();
    void OnSetScreenGizmoMode();
    void OnSetScaleGizmoMode();
    // The wind source switched on or off, shown or hidden, by its action;
    // nothing without one.
    void OnActivateWind();
    void OnShowWind();
    // The scene's wind source selected alone and shown in the properties.
    void OnSetWindProperty();
    void OnShowPatternName();
    void OnSewingThreadRedColor();
    void OnSewingThreadSeamLineColor();
    void OnDeleteMeasure();  // no effect
    void OnCancelGhostMeasure();
    void OnCancelWholeGhostMeasure();  // no effect
    // An image chosen (the dialog opens in the folder of the last one) to
    // be placed as a print texture: the pattern window's print mode and the
    // 3D texture mode. The timer rests while the dialog is open.
    void OnInsertPrintTexture3D();
    void OnCartoonRendering();
    // Every pattern of the garment framed from the current viewing
    // direction; without patterns the orbit target goes to the origin.
    void OnPatternFit3DScreen();
    // The selected patterns (and the selected pipings' strips) get a quad or
    // a triangle mesh with the next sync; one undo step at the rebuilding
    // level.
    void OnQuadrangulateSelected();
    void OnTriangulateSelected();
    // Tool modes 25 and 26: base lines drawn across the cloth, and their
    // selection and deletion.
    void OnCreateBaseLine();
    void OnEditBaseLine();
    // Declared by the scene, with no effect in it.
    void OnMeasureEdit();  // not available yet
    void OnCreateBasicTapeMeasure();  // not available yet
    void OnCreateSurfaceTapeMeasure();  // not available yet
    void OnCreateBasicCircumMeasure();  // not available yet
    void OnCreateSurfaceCircumMeasure();  // not available yet
    void OnCreateHeightMeasure();  // not available yet
    void OnCreateTapeMeasure();
    void OnCreateCircumMeasure();
    void OnCutAvatar();
    void OnFreePen();
    void OnPolyPen();
    void OnComment();
    void OnSketchEdit();
    void OnDeleteSketchShape();
    void OnDeletePiping();

private Q_SLOTS:
    void OnTimer();

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    // The input events (QtView3DInput.cpp).
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;

private:
    bool Checked(const QAction* action) const;
    // The checked state of the action that sent the command, else of the
    // given one.
    bool SenderChecked(const QAction* fallback) const;
    // A display flag of the garment set from its action, with a repaint;
    // nothing without a garment.
    void SetClothFlag(bool ClothControllerDisplayState::*flag, const QAction* action);
    // A command whose drawing or tool is still to come says so; a switch
    // of its own it would have flipped goes back, so the menu claims
    // nothing (a member of a group keeps the group's choice).
    void NotAvailableYet();
    // The common start of the input events: true when a graphics item took
    // the event; otherwise the scene accepts it itself.
    static bool SceneTookEvent(QEvent* event);
    void Redraw2D();
    // The orientation commands' two bodies, by axis.
    void ReverseSelection(const Vector3& axis);
    void RollUpSelection(const Vector3& axis);
    // Sketch mode's key table: the current sketch layer takes the keys.
    void SketchKeyPress(QKeyEvent* event);
    // Sketch mode's mouse (QtView3DSketch.cpp): the current layer takes the
    // window point in its own coordinates; a press with no current layer
    // makes one unless the tool is the edit tool.
    void SketchMousePress(const Vector2& pos, bool doubleClick);
    void SketchMouseMove(const Vector2& pos, const Vector2& before, bool anyButton);
    void SketchMouseRelease(const Vector2& pos);
    // Every layer takes the sketch tool mode.
    void SetSketchTool(int mode);
    // The pattern window waits for a graphic to be placed by a 3D click.
    bool GraphicWaiting() const;
    // The tools pick in GL selection mode inside the mouse and drop events:
    // the widget's context is made current first.
    void MakeContextCurrent();
    // The "Add Graphic" placement: the graphic waiting in the pattern
    // window goes onto the pattern under the click, through the rectangle
    // dialog; then the transform tool and mode 0.
    void PlaceWaitingGraphic(const Vector2& pos);
    void ClothStyle(int mode);
    // The gizmo mode stored, written to the settings and handed to the
    // current tool when it carries a gizmo.
    void SetGizmoModeOfTools(int mode);
    // A tool mode that needs a garment: nothing without one.
    void SetClothToolMode(int mode);
    // Enters a pattern-editor mode: the action checked and enabled, the
    // editor in sync (synchronised first when it is not).
    void EnterEditorMode(const QAction* action, bool deselect, int editorMode, int mode3D);
    void LightPreset(int preset);
    void QualityPreset(const char* name);
    void SetAvatarMode(const QAction* action, int mode);
    // The body of the four reset and re-place commands.
    void RearrangePatterns(bool selectedOnly, bool resetTo2D);
    // The scene's wind source, or null.
    WindController* SceneWind() const;
    // The visibility of the two freeze actions, except in animation mode.
    void ShowFreezeActions(bool freezeShown);
    void ConvertSelectedPatternsMesh(bool quad);

    Ui::VestoriaClass* form = nullptr; // not owned
    View3DWidget* widget = nullptr;    // the widget that owns the scene
    QTimer* timer = nullptr;           // a child of the scene
    int useShaderOption = 0;
    int viewShadowOption = 0;
    bool renderResourcesReady = false;
    // Built once per code, as the cursor is set on every mouse move; the
    // last one serves every code without a picture of its own.
    std::array<std::optional<QCursor>, 95> cursors;
};

} // namespace Sartorine
