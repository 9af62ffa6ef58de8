// QtView2D: the 2D pattern window's scene, shown by the View2DWidget. It owns
// the pattern editor (hung under the scene root while it lives), lets it
// paint the whole window with OpenGL as the background, converts pointer
// positions to pattern millimetres (y up) and hands every mouse, wheel and
// key event to the editor's current tool, adding what needs the window: the
// tool slots of the form's actions, the cursor of the tool, click-or-drag
// creation, the value dialogs (through Dialogs()) and the context menus.
// Slots of commands not built yet are declared and do nothing. GUI thread
// only.
#pragma once

#include "core/Vector2.h"
#include "core/frame/View2DBase.h"

#include <array>
#include <optional>

#include <QCursor>
#include <QGraphicsScene>
#include <QPointF>
#include <QString>

namespace Ui {
class VestoriaClass;
}

class QAction;
class QWidget;

namespace Sartorine {

class MainFrameBase;
class PatternEditor;

// The commands of the 2D window whose editor operations come later: each
// says "This command is not available yet.".
// clang-format off
#define VST_VIEW2D_LATER_SLOTS(X)
// clang-format on

class QtView2D : public QGraphicsScene, public View2DBase {
    Q_OBJECT
public:
    // Pick tolerance in pixels, as the window's picks ask.
    static constexpr float kPickPixels = 8.0f;
    // The cursor kind at construction (the arrow) and the wheel's.
    static constexpr int kStartCursorKind = 13;
    static constexpr int kZoomCursorKind = 2;

    // The window (the dialogs' parent, the placement switch) and its form
    // may be null; then no dialog has a parent and every action reads as
    // unchecked.
    QtView2D(QWidget* mainWindow, MainFrameBase* frame, Ui::VestoriaClass* form);
    ~QtView2D() override;

    // Keeps the main frame and the window, makes the editor and hangs it
    // under the scene root, where the store finds it.
    void AttachEditor(QWidget* mainWindow, MainFrameBase* frame);
    // The widget the cursor is set on (the view's); null leaves the cursor.
    void SetWidget(QWidget* widget) { cursorWidget = widget; }

    void RequestRedraw() override;
    void DeletePattern() override;
    // By tool mode: every seam pair in the sewing modes, else every pattern
    // (a locked one gives its unlocked inner shapes instead). In placement
    // on fabric, the patterns of the tool's fabric.
    void SelectAll() override;

    // The scene point in pattern millimetres; presses, double clicks and
    // releases use whole pixels, moves, wheel and drops keep the fractions.
    Vector2 PixelToPattern(const QPointF& scenePoint, bool wholePixels) const;
    // The window's 8 pixels in millimetres.
    float PickTolerance() const;

    // The cursor of m_CursorKind on the widget.
    void UpdateCursor();
    // The cursor of a kind: a picture of the table with its hot spot, a Qt
    // resize shape, or the arrow for every kind not listed.
    static QCursor CursorOf(int kind);
    // The table's picture path of a kind; empty for the shapes and the arrow.
    static QString CursorPicture(int kind);
    // The tool bar's refresh ends here: the inner-shape lock follows the tool.
    void SyncInnerShapeLockWithTool();
    // "Image File (...)" of the print-texture tool's file dialog.
    static QString ImageFileFilter();

    PatternEditor* Editor() const { return patternEditor; }
    MainFrameBase* Frame() const { return mainFrame; }
    int CursorKind() const { return cursorKind; }
    int PaintedWidth() const { return paintedWidth; }
    int PaintedHeight() const { return paintedHeight; }
    unsigned PressedButtons() const { return pressedButtons; }
    bool IsClick() const { return isClick; }
    void SetCursorKind(int kind) { cursorKind = kind; }
    const QString& PrintTextureFile() const { return printTextureFile; }
    void SetPrintTextureFile(const QString& path) { printTextureFile = path; }

public Q_SLOTS:
    void OnDeletePattern();
    // The outline commands on the editor's selection and hovered line or
    // point, each one step; nothing without an editor. The merge first
    // brings the 3D meshes up to date.
    void OnUnfold();
    void OnSymmetricMerge();
    void OnBringForward();
    void OnBringToFront();
    void OnSendBackward();
    void OnSendToBack();
    void OnConvertToCurvePoint();
    void OnConvertToSegmentPoint();
    // In the simulation work mode only.
    void OnRemoveSymmetryOnSelectedPattern();
    // The copy-as commands fill the clipboard; the conversions, the clone
    // and the traces record their own step. The redraw is the 2D view's for
    // the copies and conversions, none for the clone and the traces.
    void OnCopyAsInnerShapeFromShapeAndPattern();
    void OnCopyAsPatternFromShapeAndPattern();
    void OnConvertToHole();
    void OnConvertToInternalShape();
    void OnLayerPatternCloning();
    void OnCreateTracePattern();
    void OnCreateTraceInnerShape();
    // The split dialog on the current shape's hovered line, in the point
    // tool for its run; the tool in use before comes back whatever the
    // answer.
    void OnSplitLineByPopupMenu();
    // The editor alone selected, its properties shown.
    void OnPatterneditorProperty();
    // The fabrics of the selected shapes back to the default fabric as one
    // step; no editor needed, no redraw.
    void OnResetFabric();
    void OnPatternCreate();
    void OnCreateRectanglePattern();
    void OnCreateDart();
    void OnCreateInnerPolygon();
    void OnCreateInnerRectangle();
    void OnSegmentSewing();
    void OnFreeSewing();
    void OnPatternEdit();
    void OnPointAdd();
    void OnSeamModify();
    void OnChangeToCurve();
    void OnEditTexture();
    void OnInsertPrintTexture();
    void OnEditCurvePoint();
    void OnCreateCirclePattern();
    void OnCreateInnerCircle();
    void OnInsertMemo();
    void OnTransformShape();
    void OnSetSubLayer();
    void OnEditGrainLine();
    void OnEditSeamTaping();
    void OnEditPlacementOnFabric();
    void OnShowGrainLine();
    // Display toggles: each stores its action's checked state in the editor.
    void OnShowLineLength();
    void OnShowSeamLineLength();
    void OnShowMesh();
    void OnShowPatternTexture();
    void OnShow2dSeamline();
    void OnShowStitchLines();
    void OnShowPickedPoint();
    void OnShowSeamAllowance();
    void OnViewGrid();
    void OnActivateGrid();
    void OnActivateSnapping();
    void OnShowPatternName();
    void OnViewDummyShape();
    void OnShowMemo();
    // View and editing commands: one editor operation each, which records
    // its own undo step.
    void OnPatternFitScreen();
    void OnSelectedPatternFitScreen();
    void OnZoomToSelected();
    // Redraws both views.
    void OnDeleteTexture();
    void OnFlipTextureHorizontally();
    void OnFlipTextureVertically();
    void OnReflectLr();
    void OnReflectUd();
    void OnTurnLeftIn90();
    void OnTurnRightIn90();
    void OnDeleteBaseLine();
    // Every pattern, or every inner shape, locked or unlocked as one step.
    void OnPatternLock(bool locked);
    void OnInnerShapeLock(bool locked);
    // The topstitch tools, each with its action checked: edit (tool mode
    // 29), segment (27) and free (28).
    void OnEditStitch();
    void OnSegmentStitching();
    void OnFreeStitching();
    // These stitch and trace commands have no effect in the pattern window.
    void OnTraceShape();
    void OnSeamLineStitching();
    void OnFreeHem();
    void OnDeleteAllBaseLines();
    // Seam-line commands of the pair and pattern menus: one editor
    // operation each, recording its own step; no redraw of their own.
    void OnShowSeamLine();
    void OnHideSeamLine();
    void OnShowAllSeamLines();
    void OnShowSeamLineConnectedToPattern();
    void OnHideSeamLineConnectedToPattern();
    void OnActivateSeamLine();
    void OnDeActivateSeamLine();
    void OnActivateAllSeamLinePairList();
    void OnActivateAllConnectedSeamLine();
    void OnDeActivateAllConnectedSeamLine();
    // The selected pairs' seams, one step (none when nothing changed).
    void OnShowSeam();
    void OnHideSeam();
    // The current shape's stitch lines, or the selected ones: the stitches,
    // then the decorations, two steps.
    void OnDeleteStitchLines();
    void OnDeleteStitchLine();
    // Redraws the window.
    void OnReverseSeamLine();
    // The style direction needs a current seam line, the side one of the
    // current pair's two; both redraw the window.
    void OnChangingSewingStyleDirection();
    void OnChangingSewingStyleSeamSide();
    // Outline stitches, then decorations, around the selected shapes: two
    // steps; no redraw.
    void OnCreateStitchOnSelectedShapes();
    // The selected lines' taping removed; redraws the window.
    void OnDeleteSeamTaping();
    // Select every element of the current shape's type and kind that shares
    // its value; one selection step when the selection changed.
    void OnSelectAllWithSameFabric();
    void OnSelectAllWithSameLayer();
    void OnSelectAllWithSameParticleDistance();
    void OnSelectAllShapeWithSameFoldAngle();
    void OnSelectAllShapeWithSameFoldStrength();
    void OnSelectAllShapeWithSameFoldRendering();
    // The same over the seam line pairs, from the current pair.
    void OnSelectAllSeamWithSameFoldAngle();
    void OnSelectAllSeamWithSameFoldStrength();
#define VST_DECLARE_SLOT(name) void name();
    VST_VIEW2D_LATER_SLOTS(VST_DECLARE_SLOT)
#undef VST_DECLARE_SLOT

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;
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
    bool Checked(QAction* action) const;
    // The toggles' common end: with the editor, the flag takes the action's
    // checked state and the 2D view redraws.
    void StoreToggle(QAction* action, bool PatternEditor::*flag);
    void StoreDisplayBits(QAction* action, int bits);
    void ScaleSelection(const Vector2& factors);
    void TurnSelection(float degrees);
    // The order and point-kind commands' common end, with the redraw.
    void ChangeOrder(int command);
    void ToggleCurvePoint();
    // The common tool slot: nothing unless the action is checked and the
    // editor exists; the 3D view redraws too unless only2D.
    void EnterTool(QAction* action, int mode, bool only2D = false);
    // 2D, then the 3D view when there is one.
    void RedrawBothViews();
    // The select-alike commands' reference: the current shape when it is a
    // pattern, or any current shape; both views redraw when there is one.
    template <class Get> void SelectPatternsAlike(Get get);
    template <class Get> void SelectShapesAlike(Get get);
    // The dialogs' parent: the pattern-window dock, else the window.
    QWidget* DialogParent() const;
    void StopTimer();
    void StartTimer();
    // The common start of the mouse handlers: false when the event was the
    // base's or (with needsEditor) there is no editor.
    bool BeginMouse(QGraphicsSceneEvent* event, bool needsEditor);
    // Press steps 4 (move by distance) and 6 (seam length entry); true when
    // the seam length entry ran and the press ends there.
    void MoveByDistance();
    bool SeamLengthEntry(QGraphicsSceneMouseEvent* event);
    void PressFollowUps(QGraphicsSceneMouseEvent* event, const Vector2& point);
    // Release step 3; false when a dialog was cancelled (the release ends).
    bool CreateByClickOrDrag();
    // Release step 6: the main window's menu for the code.
    void PopupMenu(int code, const QPoint& screen, const Vector2& point);

    MainFrameBase* mainFrame = nullptr;
    PatternEditor* patternEditor = nullptr; // owned
    int cursorKind = kStartCursorKind;
    int paintedHeight = 0;
    int paintedWidth = 0;
    QWidget* mainWindow = nullptr;
    bool isClick = true;
    unsigned pressedButtons = 0;
    Ui::VestoriaClass* form = nullptr; // not owned
    QWidget* cursorWidget = nullptr;
    QPointF leftPressScreen; // where the left button went down
    QPointF previousScenePos;
    bool hasPreviousScenePos = false;
    int appliedCursorKind = -1;
    // The image the print-texture tool places with its next click.
    QString printTextureFile;
};

} // namespace Sartorine
