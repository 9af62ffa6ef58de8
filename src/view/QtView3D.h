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

class View3DWidget;

// The commands defined empty: those marked later among the slots, whose
// tools, panels or pattern operations come later, and those with no effect
// in the scene. The menu's switches and tools whose drawing or tool is still
// to come are not among them: they say so (NotAvailableYet).
#define VST_VIEW3D_LATER_SLOTS(X)                                                                  \
    X(OnEditBasting) X(OnTack) X(OnTackOnAvatar) X(OnMultipleSelection) X(OnMultiplePinning)       \
    X(OnCreatePiping) X(OnCreateButton) X(OnCreateButtonHole) X(OnEditTexture3D)                   \
    X(OnAttachAllPinsToAvatar) X(OnDetachAllPinsFromAvatar) X(OnAttachToAvatar)                    \
    X(OnDetachFromAvatar) X(OnHide3DPattern) X(OnShowAll3DPattern)                                 \
    X(OnActivate3DPattern) X(OnActivatePatternWithSeamLine) X(OnPatternStrengthen)                 \
    X(OnSuperimposeOver) X(OnSuperimposeUnder) X(OnSetFreezePattern) X(OnSetUnFreezePattern)       \
    X(OnArrangePlane)                                                                              \
    X(OnFlipWrapDirection) X(OnSolidifySelectedPatterns) X(OnActivateWind) X(OnDeleteMeasure)      \
    X(OnCancelWholeGhostMeasure) X(OnInsertPrintTexture3D) X(OnQuadrangulateSelected)              \
    X(OnTriangulateSelected) X(OnCreateBaseLine) X(OnEditBaseLine) X(OnCreateTapeMeasure)          \
    X(OnCreateCircumMeasure) X(OnCutAvatar) X(OnFreePen) X(OnPolyPen) X(OnComment)                 \
    X(OnSketchEdit) X(OnDeleteSketchShape) X(OnDeletePiping)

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
    void OnPress();  // not available yet
    void OnEditBasting();  // later
    void OnTack();  // later
    void OnTackOnAvatar();  // later
    // This and the seam-line, free and segment sewing commands below: the
    // pattern editor's own modes in the 3D window (no 3D tool there), 3D
    // modes 7, 11, 10 and 9.
    void OnEditPatternIn3D();
    void OnMultipleSelection();  // later
    void OnMultiplePinning();  // later
    void OnBoxSelection();  // not available yet
    void OnLassoSelection();  // not available yet
    void OnBoxPinning();  // not available yet
    void OnLassoPinning();  // not available yet
    void OnEditSeamLinesIn3D();
    void OnFreeSewingIn3D();
    void OnSegmentSewingIn3D();
    void OnCreatePiping();  // later
    void OnCreateButton();  // later
    void OnCreateButtonHole();  // later
    void OnEditTexture3D();  // later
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
    void OnAttachAllPinsToAvatar();  // later
    void OnDetachAllPinsFromAvatar();  // later
    void OnAttachToAvatar();  // later
    void OnDetachFromAvatar();  // later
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
    void OnHide3DPattern();  // later
    void OnShowAll3DPattern();  // later
    void OnActivate3DPattern();  // later
    void OnActivatePatternWithSeamLine();  // later
    void OnPatternStrengthen();  // later
    void OnSuperimposeOver();  // later
    void OnSuperimposeUnder();  // later
    void OnSetFreezePattern();  // later
    void OnSetUnFreezePattern();  // later
    void OnArrangePlane();  // later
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
    void OnFlipWrapDirection();  // later
    void OnShowLineLength();
    void OnShowMemo();
    void OnShowLight();
    void OnSolidifySelectedPatterns();  // later
    // The gizmo mode of the view's gizmo tools, kept in the settings.
    void OnSetWorldGizmoMode();
    void OnSetLocalGizmoMode();
    void OnSetScreenGizmoMode();
    void OnSetScaleGizmoMode();
    void OnActivateWind();  // later
    void OnShowWind();  // not available yet
    // The scene's wind source selected alone and shown in the properties.
    void OnSetWindProperty();
    void OnShowPatternName();
    void OnSewingThreadRedColor();
    void OnSewingThreadSeamLineColor();
    void OnDeleteMeasure();  // no effect
    void OnCancelGhostMeasure();
    void OnCancelWholeGhostMeasure();  // no effect
    void OnInsertPrintTexture3D();  // later
    void OnCartoonRendering();
    // Every pattern of the garment framed from the current viewing
    // direction; without patterns the orbit target goes to the origin.
    void OnPatternFit3DScreen();
    void OnQuadrangulateSelected();  // later
    void OnTriangulateSelected();  // later
    void OnCreateBaseLine();  // later
    void OnEditBaseLine();  // later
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
    // Enters a pattern-editor mode: the action checked and enabled, the
    // editor in sync (synchronised first when it is not).
    void EnterEditorMode(const QAction* action, bool deselect, int editorMode, int mode3D);
    void LightPreset(int preset);
    void QualityPreset(const char* name);
    void SetAvatarMode(const QAction* action, int mode);
    // The body of the four reset and re-place commands.
    void RearrangePatterns(bool selectedOnly, bool resetTo2D);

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
