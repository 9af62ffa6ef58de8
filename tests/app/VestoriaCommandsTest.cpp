// The main window's commands: the one table of connections against the form
// and its receivers, the slots they reach and in which order, key routing and
// the held-key table, the named commands, the dock check actions and the
// small slots.
#include "app/browsers/AnimationEditor.h"
#include "app/browsers/SelectTreeCtrl.h"
#include "app/dialogs/ColorDialog.h"
#include "app/dialogs/PrintDialog.h"
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/DummyMainFrame.h"
#include "app/mainwindow/Vestoria.h"
#include "app/mainwindow/VestoriaCommandTable.h"
#include "app/widgets/PlacementOnFabricTabBar.h"
#include "app/widgets/STDialog.h"
#include "app/widgets/STDockWidget.h"
#include "app/widgets/STDockingBar.h"
#include "app/widgets/STMainDockWidget.h"
#include "app/widgets/STToolBar.h"
#include "avatar/AnimationController.h"
#include "avatar/DeformableBodyAnimation.h"
#include "core/DialogMessageBox.h"
#include "core/Failure.h"
#include "core/HeldKeys.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "core/frame/View2DBase.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/curves/SubLayer.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/pieces/PatternList.h"
#include "sewing/SeamLinePair.h"
#include "SharedWindow.h"
#include "support/FakeConverter.h"
#include "support/ScriptedFileDialogs.h"
#include "support/TestSeams.h"
#include "undo/UnReModeRecords.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <utility>

// Qt's slot-call hook (what its test library's signal logging uses): it
// reports every slot a signal runs through a by-name connection.
struct QSignalSpyCallbackSet {
    typedef void (*BeginCallback)(QObject* caller, int index, void** argv);
    typedef void (*EndCallback)(QObject* caller, int index);
    BeginCallback signal_begin_callback, slot_begin_callback;
    EndCallback signal_end_callback, slot_end_callback;
};
void Q_DECL_IMPORT qt_register_signal_spy_callbacks(QSignalSpyCallbackSet* callback_set);

using namespace Sartorine;

// Stand-ins with the scenes' slots, so every row of the table has both ends.
class StandIn3DScene : public QObject {
    Q_OBJECT
public:
    int keyPresses = 0;
    bool event(QEvent* event) override
    {
        // Like a view's scene, it takes the keys it is given.
        if (event->type() != QEvent::KeyPress) return QObject::event(event);
        ++keyPresses;
        event->accept();
        return true;
    }

public Q_SLOTS:
    void OnCancelGhostMeasure() {}
    void OnPlaySimulationAndAnimation() {}
    void OnSyncOption() {}
    void OnMovePattern() {}
    void OnBoxSelection() {}
    void OnLassoSelection() {}
    void OnRollUpX() {}
    void OnRollUpY() {}
    void OnBoxPinning() {}
    void OnLassoPinning() {}
    void OnRemovePin() {}
    void OnRemoveAllPins() {}
    void OnAttachToAvatar() {}
    void OnAttachAllPinsToAvatar() {}
    void OnDetachFromAvatar() {}
    void OnDetachAllPinsFromAvatar() {}
    void OnPress() {}
    void OnActivatePatternWithSeamLine() {}
    void OnSetFreezePattern() {}
    void OnSetUnFreezePattern() {}
    void OnPatternStrengthen() {}
    void OnQuadrangulateSelected() {}
    void OnTriangulateSelected() {}
    void OnFlipNormal() {}
    void OnResetTo2DArrangementForAllPatterns() {}
    void OnResetTo2DArrangementForSelectedPatterns() {}
    void OnRearrangeAllPatterns() {}
    void OnRearrangeSelectedPatterns() {}
    void OnReverseX() {}
    void OnReverseY() {}
    void OnArrangePlane() {}
    void OnFlipWrapDirection() {}
    void OnSuperimposeUnder() {}
    void OnSuperimposeOver() {}
    void OnEditBasting() {}
    void OnTack() {}
    void OnTackOnAvatar() {}
    void OnEditTexture3D() {}
    void OnInsertPrintTexture3D() {}
    void OnCreateButton() {}
    void OnCreateButtonHole() {}
    void OnCreatePiping() {}
    void OnToggleMotionPlay() {}
    void OnMeasureEdit() {}
    void OnCreateBasicTapeMeasure() {}
    void OnCreateSurfaceTapeMeasure() {}
    void OnCreateHeightMeasure() {}
    void OnCreateBasicCircumMeasure() {}
    void OnCreateSurfaceCircumMeasure() {}
    void OnAvatarProperty() {}
    void OnFreePen() {}
    void OnPolyPen() {}
    void OnComment() {}
    void OnSketchEdit() {}
    void OnRecordAnimation() {}
    void OnClickedPlayButton() {}
    void OnMotionRepeat() {}
    void OnCamFront() {}
    void OnCamBack() {}
    void OnCamLeft() {}
    void OnCamRight() {}
    void OnCamTop() {}
    void OnCamBottom() {}
    void OnCamFrontRight() {}
    void OnHide3DPattern() {}
    void OnShowAll3DPattern() {}
    void OnClothHide() {}
    void OnShowContactPoint() {}
    void OnClothFixedpoint() {}
    void OnShowPatternName() {}
    void OnClothSeamline() {}
    void OnShowSeamlineSpring() {}
    void OnAvatarHide() {}
    void OnShowArrangement() {}
    void OnShowPan() {}
    void OnAvatarXRay() {}
    void OnMeasureHide() {}
    void OnDoubleSidedRendering() {}
    void OnHideAllPiping() {}
    void OnAvatarFill() {}
    void OnAvatarOnlyFill() {}
    void OnAvatarWireframe() {}
    void OnClothThick() {}
    void OnClothTexture() {}
    void OnClothFill() {}
    void OnClothWireframe() {}
    void OnClothPressure() {}
    void OnStrainMap() {}
    void OnFitMap() {}
    void OnShowBackgroundTexture() {}
    void OnShowShadow() {}
    void OnShowLight() {}
    void OnShowWind() {}
    void OnShowWindowSize() {}
    void OnCartoonRendering() {}
    void OnRenderStereo() {}
    void OnSetScreenGizmoMode() {}
    void OnSetLocalGizmoMode() {}
    void OnSetWorldGizmoMode() {}
    void OnNormalSimulation() {}
    void OnCompleteSimulation() {}
    void OnSimulationProperty() {}
    void OnActivate3DPattern() {}
    void OnActivateWind() {}
    void OnBestSimulation() {}
    void OnCreateBaseLine() {}
    void OnCreateCircumMeasure() {}
    void OnCreatePin() {}
    void OnCreateTapeMeasure() {}
    void OnDeleteSketchShape() {}
    void OnEditBaseLine() {}
    void OnEditPatternIn3D() {}
    void OnEditSeamLinesIn3D() {}
    void OnFreeSewingIn3D() {}
    void OnLightPreset0() {}
    void OnLightPreset1() {}
    void OnLightPreset2() {}
    void OnLightPreset3() {}
    void OnMultiplePinning() {}
    void OnMultipleSelection() {}
    void OnSewingThreadRedColor() {}
    void OnRemoveAllPinsOnSelectedPatterns() {}
    void OnSetScaleGizmoMode() {}
    void OnSewingThreadSeamLineColor() {}
    void OnSegmentSewingIn3D() {}
    void OnSetWindProperty() {}
    void OnSolidifySelectedPatterns() {}
    void OnPatternFit3DScreen() {}
    void OnShowMemo() {}
    void OnHideSelectedPiping() {}
};

class StandIn2DScene : public QObject {
    Q_OBJECT
public:
    int keyPresses = 0;
    bool event(QEvent* event) override
    {
        // Like a view's scene, it takes the keys it is given.
        if (event->type() != QEvent::KeyPress) return QObject::event(event);
        ++keyPresses;
        event->accept();
        return true;
    }

public Q_SLOTS:
    void OnPatternEdit() {}
    void OnTransformShape() {}
    void OnChangeToCurve() {}
    void OnEditCurvePoint() {}
    void OnPointAdd() {}
    void OnUnfold() {}
    void OnCopyAsPatternFromShapeAndPattern() {}
    void OnCopyAsInnerShapeFromShapeAndPattern() {}
    void OnLayerPatternCloning() {}
    void OnReflectLr() {}
    void OnReflectUd() {}
    void OnTurnRightIn90() {}
    void OnTurnLeftIn90() {}
    void OnBringForward() {}
    void OnBringToFront() {}
    void OnSendBackward() {}
    void OnSendToBack() {}
    void OnDeleteAllBaseLines() {}
    void OnEditGrainLine() {}
    void OnPatternCreate() {}
    void OnCreateRectanglePattern() {}
    void OnCreateCirclePattern() {}
    void OnCreateInnerPolygon() {}
    void OnCreateInnerRectangle() {}
    void OnCreateInnerCircle() {}
    void OnCreateDart() {}
    void OnTraceShape() {}
    void OnCreateTracePattern() {}
    void OnCreateTraceInnerShape() {}
    void OnSetSubLayer() {}
    void OnSeamModify() {}
    void OnSegmentSewing() {}
    void OnFreeSewing() {}
    void OnReverseSeamLine() {}
    void OnChangingSewingStyleDirection() {}
    void OnChangingSewingStyleSeamSide() {}
    void OnActivateSeamLine() {}
    void OnDeActivateSeamLine() {}
    void OnActivateAllSeamLinePairList() {}
    void OnResetFabric() {}
    void OnEditTexture() {}
    void OnDeleteTexture() {}
    void OnFlipTextureHorizontally() {}
    void OnFlipTextureVertically() {}
    void OnInsertPrintTexture() {}
    void OnEditStitch() {}
    void OnFreeStitching() {}
    void OnSegmentStitching() {}
    void OnPatternFitScreen() {}
    void OnShowPatternName() {}
    void OnViewDummyShape() {}
    void OnShowLineLength() {}
    void OnShowMesh() {}
    void OnShowPickedPoint() {}
    void OnShowGrainLine() {}
    void OnShowSeamAllowance() {}
    void OnShow2dSeamline() {}
    void OnShowSeamLineLength() {}
    void OnShowSeamLine() {}
    void OnHideSeamLine() {}
    void OnShowAllSeamLines() {}
    void OnShowPatternTexture() {}
    void OnShowStitchLines() {}
    void OnViewGrid() {}
    void OnActivateSnapping() {}
    void OnActivateGrid() {}
    void OnPatterneditorProperty() {}
    void OnActivateAllConnectedSeamLine() {}
    void OnCreateStitchOnSelectedShapes() {}
    void OnDeActivateAllConnectedSeamLine() {}
    void OnDeletePattern() {}
    void OnDeleteStitchLine() {}
    void OnDeleteStitchLines() {}
    void OnHideSeamLineConnectedToPattern() {}
    void OnSelectAllSeamWithSameFoldAngle() {}
    void OnSelectAllSeamWithSameFoldStrength() {}
    void OnSelectAllShapeWithSameFoldAngle() {}
    void OnSelectAllShapeWithSameFoldRendering() {}
    void OnSelectAllShapeWithSameFoldStrength() {}
    void OnSelectAllWithSameFabric() {}
    void OnSelectAllWithSameLayer() {}
    void OnSelectAllWithSameParticleDistance() {}
    void OnShowSeamLineConnectedToPattern() {}
    void OnSelectedPatternFitScreen() {}
    void OnShowMemo() {}
    void OnConvertToCurvePoint() {}
    void OnConvertToHole() {}
    void OnConvertToInternalShape() {}
    void OnConvertToSegmentPoint() {}
    void OnDeleteSeamTaping() {}
    void OnEditSeamTaping() {}
    void OnInsertMemo() {}
    void OnSplitLineByPopupMenu() {}
    void OnSymmetricMerge() {}
};

namespace {

// The slots run on watched receivers, as "objectName::signature".
struct SlotLog {
    static SlotLog*& Current()
    {
        static SlotLog* log = nullptr;
        return log;
    }
    static void OnSlot(QObject* receiver, int index, void**)
    {
        SlotLog* log = Current();
        if (!log || index < 0 || !log->watched.count(receiver)) return;
        const QByteArray signature = receiver->metaObject()->method(index).methodSignature();
        if (log->wanted.count({receiver, signature})) log->calls.push_back({receiver, signature});
    }
    std::set<QObject*> watched;
    std::set<std::pair<QObject*, QByteArray>> wanted;
    std::vector<std::pair<QObject*, QByteArray>> calls;
};

class SlotHook {
public:
    explicit SlotHook(SlotLog& log)
    {
        SlotLog::Current() = &log;
        callbacks = {nullptr, &SlotLog::OnSlot, nullptr, nullptr};
        qt_register_signal_spy_callbacks(&callbacks);
    }
    ~SlotHook()
    {
        qt_register_signal_spy_callbacks(nullptr);
        SlotLog::Current() = nullptr;
    }

private:
    QSignalSpyCallbackSet callbacks;
};

std::vector<const CommandRow*> AllRows()
{
    std::size_t count = 0;
    const CommandRow* rows = CommandRows(&count);
    std::vector<const CommandRow*> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(rows + i);
    return out;
}

class CommandsTest : public ::testing::Test {
protected:
    CommandsTest()
    {
        FillStartupVersionInfo(VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           VstTest::MakeScratchFolder());
        previousConverter = InstallConverter(std::make_unique<VstTest::FakeConverter>(true));
        previousPresenter = DialogMessageBox::SetPresenter(
            [this](DialogMessageBox& box) { messages << box.GetText(); });
        previousDialogPresenter = STDialog::SetPresenter([this](STDialog& dialog) {
            dialogs << dialog.objectName() + QLatin1Char(' ') +
                           (dialog.parent() ? dialog.parent()->objectName() : QString());
            return int(QDialog::Rejected);
        });
        previousPrintPresenter =
            PrintDialog::SetPresenter(
                [](QPrinter&, QWidget*, const PrintDialog::Setup&) { return false; });
        // The preview and the colour dialog answer at once, as cancelled.
        previousPreviewPresenter = PrintPreview::SetPresenter([](QPrintPreviewDialog&) {});
        previousColorPresenter = ColorDialog::SetPresenter(
            [](const QColor&, QWidget*, const QString&, QColorDialog::ColorDialogOptions) {
                return QColor();
            });
        previousMode = gLibrary.workMode;
        scene3D.setObjectName("QtView3D");
        scene2D.setObjectName("QtView2D");
        scene3D.keyPresses = scene2D.keyPresses = 0;
        Vestoria::InstallSceneStandIns(&scene3D, &scene2D);
        HeldKeys.Clear();
    }
    ~CommandsTest() override
    {
        window.reset();
        VstTest::SharedWindow::Done();
        Vestoria::InstallSceneStandIns(nullptr, nullptr);
        HeldKeys.Clear();
        gLibrary.workMode = previousMode;
        DialogMessageBox::SetPresenter(previousPresenter);
        STDialog::SetPresenter(previousDialogPresenter);
        PrintDialog::SetPresenter(previousPrintPresenter);
        PrintPreview::SetPresenter(previousPreviewPresenter);
        ColorDialog::SetPresenter(previousColorPresenter);
        InstallConverter(std::move(previousConverter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }
    static void TearDownTestSuite() { VstTest::SharedWindow::Release(); }
    // The suite's window, as fresh, over the stand-in scenes.
    Vestoria& Make() { return VstTest::SharedWindow::Get(); }
    // A window of the test's own: for tests that change what the shared
    // window does not put back, or that build over other scenes or editors.
    Vestoria& MakeOwn()
    {
        window = std::make_unique<Vestoria>(nullptr, nullptr, nullptr, QString());
        return *window;
    }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<ConverterRunner> previousConverter;
    DialogMessageBox::Presenter previousPresenter;
    STDialog::Presenter previousDialogPresenter;
    PrintDialog::Presenter previousPrintPresenter;
    PrintPreview::Presenter previousPreviewPresenter;
    ColorDialog::Presenter previousColorPresenter;
    QStringList dialogs;
    int previousMode = 1;
    QStringList messages;
    // Every file dialog a command opens is cancelled.
    VstTest::ScriptedFileDialogs fileDialogs;
    // The shared window's connections outlive a test: so do their scenes.
    static StandIn3DScene& Scene3D()
    {
        static StandIn3DScene scene;
        return scene;
    }
    static StandIn2DScene& Scene2D()
    {
        static StandIn2DScene scene;
        return scene;
    }
    StandIn3DScene& scene3D = Scene3D();
    StandIn2DScene& scene2D = Scene2D();
    std::unique_ptr<Vestoria> window;
};

// Emits one signal with plain arguments; an action-carrying signal gets the
// row's action.
void Emit(QObject* sender, const QByteArray& signal, QAction* action)
{
    const int index = sender->metaObject()->indexOfSignal(signal);
    ASSERT_GE(index, 0) << signal.constData();
    const QMetaMethod method = sender->metaObject()->method(index);
    bool off = false;
    int zero = 0;
    QString empty;
    if (signal.endsWith("(bool)"))
        method.invoke(sender, Qt::DirectConnection, Q_ARG(bool, off));
    else if (signal.endsWith("(QAction*)"))
        method.invoke(sender, Qt::DirectConnection, Q_ARG(QAction*, action));
    else if (signal.endsWith("(int)"))
        method.invoke(sender, Qt::DirectConnection, Q_ARG(int, zero));
    else if (signal.endsWith("(QString)"))
        method.invoke(sender, Qt::DirectConnection, Q_ARG(QString, empty));
    else
        method.invoke(sender, Qt::DirectConnection);
}

} // namespace

// Every sender of the table is in the form; only rows whose receiver does not
// exist (no title frame, no single-instance application, no measure tree as
// shipped) are left out, and nothing failed to connect.
TEST_F(CommandsTest, TableSendersExistAndOnlyAbsentReceiversAreSkipped)
{
    Vestoria& w = Make();
    EXPECT_TRUE(w.CommandFailures().isEmpty()) << w.CommandFailures().join('\n').toStdString();
    QStringList expectedSkips;
    for (const CommandRow* row : AllRows()) {
        SCOPED_TRACE(Vestoria::DescribeCommand(*row).toStdString());
        // The sizing author's actions go with their switch, off as shipped.
        bool authoringAction =
            !w.avatarSizingLoader && row->senderKind == CommandRow::Sender::Action &&
            (qstrcmp(row->sender, "actionAvatar_Sizing_Loader") == 0 ||
             qstrcmp(row->sender, "action_Avatar_Create_3D_Body_Model") == 0);
        // So does the seam-allowance toggle, with the sewing-style extras.
        const bool allowanceToggle = row->senderKind == CommandRow::Sender::Action &&
                                     qstrcmp(row->sender, "actionShow_SeamAllowance") == 0;
        if (allowanceToggle) {
            EXPECT_EQ(w.CommandSender(*row), nullptr);
            EXPECT_EQ(w.actionShow_SeamAllowance, nullptr);
        }
        authoringAction = authoringAction || allowanceToggle;
        if (row->senderKind != CommandRow::Sender::Application && !authoringAction) {
            EXPECT_NE(w.CommandSender(*row), nullptr);
        }
        // The measure tree is built only with its feature switch, off as shipped.
        const bool absent = row->receiver == CommandRow::Receiver::TitleFrame ||
                            row->senderKind == CommandRow::Sender::Application ||
                            (row->receiver == CommandRow::Receiver::MeasureTree && !w.measureTree) ||
                            authoringAction;
        if (absent) expectedSkips << Vestoria::DescribeCommand(*row);
        if (!absent) {
            EXPECT_NE(w.CommandReceiver(*row), nullptr);
        }
    }
    EXPECT_EQ(w.SkippedCommands(), expectedSkips);
}

// The union of the table's own connections and those the window's builders
// make: each signal of the table runs exactly the slots its rows name, once
// each, in row order (actionDelete: OnDelete before the measure tree).
TEST_F(CommandsTest, EverySignalRunsItsRowsSlotsOnceInRowOrder)
{
    Vestoria& w = MakeOwn();
    SlotLog log;
    struct Signal {
        QObject* sender;
        QByteArray signal;
        QAction* action;
        std::vector<std::pair<QObject*, QByteArray>> expected;
    };
    std::vector<Signal> signals_;
    std::map<std::pair<QObject*, QByteArray>, std::size_t> bySignal;
    for (const CommandRow* row : AllRows()) {
        QObject* sender = w.CommandSender(*row);
        QObject* receiver = w.CommandReceiver(*row);
        if (!sender || !receiver) continue;
        const QByteArray signal = QMetaObject::normalizedSignature(row->signal);
        const std::pair<QObject*, QByteArray> key{sender, signal};
        auto found = bySignal.find(key);
        if (found == bySignal.end()) {
            found = bySignal.emplace(key, signals_.size()).first;
            QAction* action = row->senderKind == CommandRow::Sender::GroupOf
                                  ? w.findChild<QAction*>(QLatin1String(row->sender))
                                  : nullptr;
            signals_.push_back({sender, signal, action, {}});
        }
        const std::pair<QObject*, QByteArray> call{receiver,
                                                   QMetaObject::normalizedSignature(row->slot)};
        auto& expected = signals_[found->second].expected;
        // The six speed entries share one group: one connection, listed per entry.
        if (std::find(expected.begin(), expected.end(), call) == expected.end())
            expected.push_back(call);
        log.watched.insert(receiver);
        log.wanted.insert(call);
    }
    ASSERT_GT(signals_.size(), 150u);
    SlotHook hook(log);
    for (const Signal& s : signals_) {
        log.calls.clear();
        const QString name = s.sender->objectName();
        SCOPED_TRACE(name.toStdString() + " " + s.signal.constData());
        Emit(s.sender, s.signal, s.action);
        std::vector<std::pair<QObject*, QByteArray>> direct;
        // Slots a slot sets off (a dock hidden, a tool bar shown) are not the
        // signal's own.
        for (const auto& call : log.calls)
            if (std::find(s.expected.begin(), s.expected.end(), call) != s.expected.end())
                direct.push_back(call);
        const auto named = [](const std::pair<QObject*, QByteArray>& call) {
            return call.first->objectName().toStdString() + "::" + call.second.toStdString();
        };
        std::vector<std::string> got, want;
        for (const auto& call : direct) got.push_back(named(call));
        for (const auto& call : s.expected) want.push_back(named(call));
        EXPECT_EQ(got, want);
    }
}

// The commands a user uses most, written out here and not read from the
// table: each action runs its own slot and none of the others of the list
// (Redo never runs Undo, a tool never enters another's).
TEST_F(CommandsTest, TheMostUsedCommandsRunTheirOwnSlotAndNoOther)
{
    Vestoria& w = Make();
    struct Row {
        const char* action;
        QObject* receiver;
        const char* slot;
    };
    const Row rows[] = {
        {"action_EditUndo", &w, "OnEditUndo()"},
        {"action_EditRedo", &w, "OnEditRedo()"},
        {"actionSave_Over", &w, "OnFileSaveover()"},
        {"action_FileSaveCloth", &w, "OnFileSaveCloth()"},
        {"actionSave_Project", &w, "OnFileSaveProject()"},
        {"action_FileOpen", &w, "OnFileLoad()"},
        {"action_FileLoadCloth", &w, "OnFileLoadCloth()"},
        {"action_EditCopy", &w, "OnEditCopy()"},
        {"action_EditPaste", &w, "OnEditPaste()"},
        {"actionDelete", &w, "OnDelete()"},
        {"action_Select_All", &w, "OnSelectAll()"},
        {"action_PatternEdit", &scene2D, "OnPatternEdit()"},
        {"action_TransformShape", &scene2D, "OnTransformShape()"},
        {"action_PatternCreate", &scene2D, "OnPatternCreate()"},
        {"action_CreateRectanglePattern", &scene2D, "OnCreateRectanglePattern()"},
        {"actionCreate_Circle_Pattern", &scene2D, "OnCreateCirclePattern()"},
        {"action_CreateInnerPolygon", &scene2D, "OnCreateInnerPolygon()"},
        {"action_CreateInnerRectangle", &scene2D, "OnCreateInnerRectangle()"},
        {"actionCreate_Inner_Circle", &scene2D, "OnCreateInnerCircle()"},
        {"action_CreateDart", &scene2D, "OnCreateDart()"},
        {"action_PointAdd", &scene2D, "OnPointAdd()"},
        {"action_ChangeToCurve", &scene2D, "OnChangeToCurve()"},
        {"action_Edit_Curve_Point", &scene2D, "OnEditCurvePoint()"},
        {"action_SeamAdd", &scene2D, "OnSegmentSewing()"},
        {"actionFree_Sewing", &scene2D, "OnFreeSewing()"},
        {"action_SeamModify", &scene2D, "OnSeamModify()"},
        {"action_EditTexture", &scene2D, "OnEditTexture()"},
    };
    SlotLog log;
    log.watched = {&w, &scene2D, &scene3D};
    for (const Row& r : rows) log.wanted.insert({r.receiver, QByteArray(r.slot)});
    SlotHook hook(log);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.action);
        auto* action = w.findChild<QAction*>(QLatin1String(r.action));
        ASSERT_NE(action, nullptr);
        // Wiring, whatever the work mode leaves enabled.
        action->setEnabled(true);
        log.calls.clear();
        action->trigger();
        const std::vector<std::pair<QObject*, QByteArray>> expected{{r.receiver, r.slot}};
        std::vector<std::string> got;
        for (const auto& call : log.calls) got.push_back(call.second.toStdString());
        EXPECT_TRUE(log.calls == expected) << ::testing::PrintToString(got);
    }
}

TEST_F(CommandsTest, NamedRowsOfTheTable)
{
    std::map<std::string, std::vector<std::string>> slotsOf;
    for (const CommandRow* row : AllRows())
        if (row->senderKind == CommandRow::Sender::Action)
            slotsOf[row->sender].push_back(
                std::string(row->slot) +
                (row->receiverName ? std::string(" ") + row->receiverName : std::string()));
    using V = std::vector<std::string>;
    EXPECT_EQ(slotsOf["actionDelete"],
              (V{"OnDelete()", "OnCancelGhostMeasure()", "OnDeleteMeasure()"}));
    EXPECT_EQ(slotsOf["action_ToolBarSync"], (V{"setVisible(bool) Pattern Sync ToolBar",
                                                "setVisible(bool) Pattern Sync ToolBar 2"}));
    for (const char* name : {"actionDelete_Point", "actionDelete_Line", "action_Delete_SeamLine",
                             "actionDelete_Print_Overlay", "action_DeletePiping"})
        EXPECT_EQ(slotsOf[name], V{"OnDeletePattern()"}) << name;
    for (const char* name :
         {"actionDelete_Sketch", "actionDelete_Line_Sketch", "actionDelete_Point_Sketch"})
        EXPECT_EQ(slotsOf[name], V{"OnDeleteSketchShape()"}) << name;
    EXPECT_EQ(slotsOf["action_AppExit"], V{"close()"});
    int languages = 0;
    for (const auto& entry : slotsOf)
        if (entry.second == V{"OnChangeLanguage()"}) ++languages;
    EXPECT_EQ(languages, 10);
}

TEST_F(CommandsTest, SyncToolBarActionShowsAndHidesBothSyncBars)
{
    Vestoria& w = Make();
    STToolBar* first = w.ToolBar("Pattern Sync ToolBar");
    STToolBar* second = w.ToolBar("Pattern Sync ToolBar 2");
    ASSERT_TRUE(first && second && w.action_ToolBarSync->isCheckable());
    w.action_ToolBarSync->setChecked(true);
    w.action_ToolBarSync->trigger();
    EXPECT_TRUE(first->isHidden());
    EXPECT_TRUE(second->isHidden());
    w.action_ToolBarSync->trigger();
    EXPECT_FALSE(first->isHidden());
    EXPECT_FALSE(second->isHidden());
}

// A language other than the one in force is stored for the next start, and
// the command says so.
TEST_F(CommandsTest, ALanguageChoiceSaysItTakesEffectAtTheNextStart)
{
    Vestoria& w = Make();
    ASSERT_NE(w.actionEnglish, nullptr);
    messages.clear();
    w.actionEnglish->trigger();
    EXPECT_EQ(messages, QStringList{QLatin1String("You need to restart the program for the changes to take effect.")});
}

namespace {

// A watcher of the key presses a widget receives.
class KeyCounter : public QObject {
public:
    int presses = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) ++presses;
        return false;
    }
};

} // namespace

// Keys the hosts hand on: pressed keys are held (also while repeating),
// released ones are not, except an auto-repeated release; with no view
// scene focused the key is only recorded. In animation mode a press also
// reaches the animation editor.
TEST_F(CommandsTest, HostKeysFollowTheHeldKeyTable)
{
    Vestoria& w = Make();
    ASSERT_TRUE(w.hostWidget3D && w.hostWidget2D && w.animationEditor);
    KeyCounter editorKeys;
    w.animationEditor->installEventFilter(&editorKeys);
    struct Step {
        QWidget* host;
        int mode;
        QEvent::Type type;
        int key;
        bool autoRepeat;
        bool heldAfter;
        int editorPresses; // the animation editor's count after the step
    };
    const int space = Qt::Key_Space, w_ = Qt::Key_W;
    const Step steps[] = {
        {w.hostWidget3D, 1, QEvent::KeyPress, space, false, true, 0},
        {w.hostWidget3D, 1, QEvent::KeyPress, space, true, true, 0},
        {w.hostWidget3D, 1, QEvent::KeyRelease, space, true, true, 0},
        {w.hostWidget3D, 1, QEvent::KeyRelease, space, false, false, 0},
        {w.hostWidget2D, 0, QEvent::KeyPress, w_, false, true, 1},
        {w.hostWidget2D, 0, QEvent::KeyRelease, w_, false, false, 1},
        {w.hostWidget2D, 2, QEvent::KeyPress, 0x7fffffff, false, true, 1},
        {w.hostWidget2D, 2, QEvent::KeyRelease, 0x7fffffff, false, false, 1},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(n++);
        gLibrary.workMode = s.mode;
        QKeyEvent event(s.type, s.key, Qt::NoModifier, QString(), s.autoRepeat);
        QCoreApplication::sendEvent(s.host, &event);
        EXPECT_EQ(HeldKeys.IsHeld(s.key), s.heldAfter);
        EXPECT_EQ(editorKeys.presses, s.editorPresses);
    }
}

// "K" is the key of both topstitch tools, which Qt alone would take for no
// command: one press chooses one of the two, the next press the other.
TEST_F(CommandsTest, TheTopstitchToolsSharedKeyChoosesOneThenTheOther)
{
    Vestoria& w = Make();
    ASSERT_TRUE(w.actionSegment_Stitching && w.actionFree_Stitching);
    EXPECT_EQ(w.actionSegment_Stitching->shortcut(), QKeySequence(Qt::Key_K));
    EXPECT_EQ(w.actionFree_Stitching->shortcut(), QKeySequence(Qt::Key_K));
    for (QAction* tool : {w.actionSegment_Stitching, w.actionFree_Stitching}) tool->setEnabled(true);
    SlotLog log;
    log.watched = {&scene2D};
    log.wanted = {{&scene2D, "OnSegmentStitching()"}, {&scene2D, "OnFreeStitching()"}};
    SlotHook hook(log);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_K);
    QTest::keyClick(&w, Qt::Key_K);
    std::set<QByteArray> chosen;
    for (const auto& call : log.calls) chosen.insert(call.second);
    EXPECT_EQ(log.calls.size(), 2u);
    EXPECT_EQ(chosen, (std::set<QByteArray>{"OnSegmentStitching()", "OnFreeStitching()"}));
}

// A key whose press opened another window (a message box says what the
// command needs) is let go there: the window must not keep it held once it
// is no longer the active one, or the views take it as held for good.
TEST_F(CommandsTest, AKeyLetGoInAnotherWindowIsNotLeftHeld)
{
    Vestoria& w = Make();
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // A key no command takes, so that no shortcut answers the press.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F20, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
    ASSERT_TRUE(HeldKeys.IsHeld(Qt::Key_F20));
    QWidget box;
    box.show();
    QApplication::setActiveWindow(&box);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    QTest::keyRelease(&box, Qt::Key_F20);
    EXPECT_FALSE(HeldKeys.IsHeld(Qt::Key_F20));
}

// A key released while the 3D pin menu is open: recorded, and the menu does
// not get it.
TEST_F(CommandsTest, PinMenuHandsKeyReleasesOn)
{
    Vestoria& w = Make();
    ASSERT_NE(w.menu3DPin, nullptr);
    HeldKeys.Set(Qt::Key_Space, true);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QString(), true);
    // The filter takes the event: the menu's own handling never sees it.
    EXPECT_TRUE(QCoreApplication::sendEvent(w.menu3DPin, &release));
    EXPECT_FALSE(HeldKeys.IsHeld(Qt::Key_Space));
}

// While sketching, typed keys are kept from the menu shortcuts except undo,
// redo, copy, paste, Control+R and the two deletion keys; in other modes
// the window leaves shortcut overrides to Qt.
TEST_F(CommandsTest, SketchModeHoldsBackShortcutsButTheEditingChords)
{
    Vestoria& w = Make();
    struct Chord {
        int mode;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool heldBack;
    };
    const Chord chords[] = {
        {2, Qt::Key_A, Qt::NoModifier, true},
        {2, Qt::Key_Z, Qt::NoModifier, true},
        {2, Qt::Key_S, Qt::ControlModifier, true},
        {2, Qt::Key_Z, Qt::ControlModifier, false},
        {2, Qt::Key_Y, Qt::ControlModifier, false},
        {2, Qt::Key_C, Qt::ControlModifier, false},
        {2, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, false},
        {2, Qt::Key_R, Qt::ControlModifier, false},
        {2, Qt::Key_Delete, Qt::NoModifier, false},
        {2, Qt::Key_Backspace, Qt::NoModifier, false},
        {1, Qt::Key_A, Qt::NoModifier, false},
        {3, Qt::Key_A, Qt::NoModifier, false},
    };
    for (const Chord& c : chords) {
        SCOPED_TRACE(QKeySequence(c.key | int(c.modifiers)).toString().toStdString() + " mode " +
                     std::to_string(c.mode));
        gLibrary.workMode = c.mode;
        QKeyEvent event(QEvent::ShortcutOverride, c.key, c.modifiers);
        event.ignore();
        QCoreApplication::sendEvent(&w, &event);
        EXPECT_EQ(event.isAccepted(), c.heldBack);
    }
}

TEST_F(CommandsTest, NamedCommandWordsAreExactAndReachRealSlots)
{
    Vestoria& w = Make();
    const struct {
        const char* word;
        const char* slot; // null: no command
    } cases[] = {
        {"save", "OnFileSave()"},
        {"open", "OnFileLoad()"},
        {"undo", "OnEditUndo()"},
        {"redo", "OnEditRedo()"},
        {"simulation", "OnChangeToSimulationMode(bool)"},
        {"animation", "OnChangeToAnimationMode(bool)"},
        {"sketch", "OnChangeToSketchMode(bool)"},
        {"placement_on_fabric", "OnChangeToPlacementOnFabricMode(bool)"},
        {"Save", nullptr},
        {"SAVE", nullptr},
        {"save ", nullptr},
        {"placement on fabric", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const Vestoria::NamedCommand* named = Vestoria::FindNamedCommand(QLatin1String(c.word));
        if (!c.slot) {
            EXPECT_EQ(named, nullptr);
            continue;
        }
        ASSERT_NE(named, nullptr);
        const QByteArray signature =
            QByteArray(named->slot) + (named->takesRecordUndo ? "(bool)" : "()");
        EXPECT_EQ(signature, QByteArray(c.slot));
        EXPECT_GE(w.metaObject()->indexOfSlot(signature), 0);
    }
    // An unknown word changes nothing.
    const int mode = gLibrary.workMode;
    w.RunNamedCommand(QStringLiteral("Save"), true);
    EXPECT_EQ(gLibrary.workMode, mode);
    EXPECT_TRUE(messages.isEmpty());
}

// "Spec Sheet" outside sketch mode only says so; unchecking a dock tucked
// into the right docking bar in this mode takes its entry away and clears
// this mode's flag only.
TEST_F(CommandsTest, DockCheckActions)
{
    Vestoria& w = MakeOwn();
    ASSERT_TRUE(w.sketchListDock && w.libraryDock && w.rightDockingBar);
    w.show();
    gLibrary.workMode = 1;
    w.sketchListDock->hide();
    w.action_Window_SketchList->setChecked(false);
    w.action_Window_SketchList->setChecked(true);
    EXPECT_EQ(messages, QStringList{"Comment mode only."});
    EXPECT_TRUE(w.sketchListDock->isHidden());

    messages.clear();
    w.action_Library->setChecked(true);
    w.libraryDock->dockArea = Qt::RightDockWidgetArea;
    w.libraryDock->SetHiddenInMode(1, true);
    w.libraryDock->SetHiddenInMode(3, true);
    const int entries = w.rightDockingBar->Entries().size();
    w.rightDockingBar->AddDock(w.libraryDock);
    ASSERT_EQ(w.rightDockingBar->Entries().size(), entries + 1);
    w.action_Library->setChecked(false);
    EXPECT_EQ(w.rightDockingBar->Entries().size(), entries);
    EXPECT_FALSE(w.libraryDock->IsHiddenInMode(1));
    EXPECT_TRUE(w.libraryDock->IsHiddenInMode(3));
    EXPECT_TRUE(w.libraryDock->isHidden());
    // Checked again in a mode where it is not tucked away: it shows.
    w.action_Library->setChecked(true);
    EXPECT_FALSE(w.libraryDock->isHidden());
    EXPECT_TRUE(messages.isEmpty());
}

// The two view docks follow their window actions; a dock moved to the top
// keeps its docking bar, one moved to a side takes that side's.
TEST_F(CommandsTest, ViewDockSlots)
{
    Vestoria& w = MakeOwn();
    w.show();
    w.action_WindowCloth->setCheckable(true);
    w.action_WindowPattern->setCheckable(true);
    w.action_WindowCloth->setChecked(false);
    w.OnShow3DWindow();
    EXPECT_TRUE(w.dockWidget3D->isHidden());
    w.action_WindowCloth->setChecked(true);
    w.OnShow3DWindow();
    EXPECT_FALSE(w.dockWidget3D->isHidden());
    w.action_WindowPattern->setChecked(false);
    w.OnShow2DWindow();
    EXPECT_TRUE(w.dockWidget2D->isHidden());

    STDockWidget* dock = w.libraryDock;
    STDockWidgetTitleBar* bar = dock->TitleBar();
    ASSERT_NE(bar, nullptr);
    bar->dockingBar = w.rightDockingBar;
    const struct {
        Qt::DockWidgetArea area;
        STDockingBar* expected;
    } moves[] = {
        {Qt::TopDockWidgetArea, w.rightDockingBar},
        {Qt::LeftDockWidgetArea, w.leftDockingBar},
        {Qt::BottomDockWidgetArea, w.leftDockingBar},
        {Qt::RightDockWidgetArea, w.rightDockingBar},
    };
    for (const auto& move : moves) {
        Q_EMIT dock->dockLocationChanged(move.area);
        EXPECT_EQ(bar->dockingBar, move.expected) << move.area;
        EXPECT_EQ(dock->dockArea, int(move.area));
    }
}

namespace {

std::vector<Vector2> Square(float x, float y, float side)
{
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

} // namespace

// The pattern window's slots on the window's own 2D view. Copy: a whole
// pattern once, a loose inner shape of another baked into editor
// coordinates, the pastes enabled after it. Remove symmetry: only in
// simulation mode, one step that undo links again. The size combo's slot:
// one step per switch, "No size data." and no step without sizes.
TEST_F(CommandsTest, PatternWindowSlotsCopyUnlinkAndSwitchSizes)
{
    Vestoria& w = Make();
    View2DBase* view = w.GetView2D();
    ASSERT_NE(view, nullptr);
    auto* editor = dynamic_cast<PatternEditor*>(view->editor);
    ASSERT_NE(editor, nullptr);
    editor->ClearUndoStack();
    auto a = std::make_unique<Pattern>(Square(0, 0, 100));
    auto b = std::make_unique<Pattern>(Square(200, 0, 100));
    auto inner =
        std::make_unique<Shape2D>(Square(20, 20, 10), std::vector<int>(4, 0), nullptr, true, false);
    // Moved by (5, -3) through its matrix only.
    inner->matrix[6] += 5.0f;
    inner->matrix[7] -= 3.0f;
    editor->patterns.push_back(a.get());
    editor->patterns.push_back(b.get());
    b->innerShapes.push_back(inner.get());
    gLibrary.workMode = 1;

    // Copy, with nothing selected and then with a whole and a part.
    w.OnEditCopy();
    EXPECT_TRUE(editor->copiedPatterns.empty());
    EXPECT_TRUE(editor->copiedShapes.empty());
    EXPECT_FALSE(w.action_EditPaste->isEnabled());
    a->SelectAllPointsAndLines();
    inner->Points[0]->selected = true;
    w.OnEditCopy();
    ASSERT_EQ(editor->copiedPatterns.size(), 1u);
    EXPECT_EQ(editor->copiedPatterns[0]->Points.size(), 4u);
    ASSERT_EQ(editor->copiedShapes.size(), 1u);
    Shape2D* baked = editor->copiedShapes[0];
    EXPECT_EQ(baked->matrix, Matrix3::Identity());
    EXPECT_FLOAT_EQ(baked->Points[0]->position.x, 25.0f);
    EXPECT_FLOAT_EQ(baked->Points[0]->position.y, 17.0f);
    EXPECT_TRUE(w.action_EditPaste->isEnabled());
    EXPECT_TRUE(w.action_EditSymmetricPaste->isEnabled());
    EXPECT_TRUE(editor->undoStack.empty()) << "copying records nothing";
    // The sources change; the clipboard keeps what was copied.
    const Vector2 corner = a->Points[0]->position;
    a->Points[0]->position = corner + Vector2(-30, 0);
    EXPECT_FLOAT_EQ(editor->copiedPatterns[0]->Points[0]->position.x, corner.x);

    // Remove symmetry: both sides selected, the first in garment order
    // unlinks the pair.
    a->LinkTwin(b.get());
    b->SelectAllPointsAndLines();
    for (int mode : {0, 2, 3}) {
        gLibrary.workMode = mode;
        w.OnRemoveSymmetry();
        EXPECT_EQ(a->GetTwin(), b.get()) << mode;
    }
    EXPECT_TRUE(editor->undoStack.empty());
    gLibrary.workMode = 1;
    w.OnRemoveSymmetry();
    EXPECT_EQ(a->GetTwin(), nullptr);
    EXPECT_EQ(b->GetTwin(), nullptr);
    ASSERT_EQ(editor->undoStack.size(), 1u);
    EXPECT_EQ(editor->undoStack[0]->GetUpdateLevel(), 0);
    // The pair was recorded once, from the side first in garment order.
    b->primary = true;
    editor->Undo();
    EXPECT_EQ(a->GetTwin(), b.get());
    EXPECT_EQ(b->GetTwin(), a.get());
    EXPECT_TRUE(a->primary);
    EXPECT_FALSE(b->primary);
    editor->Redo();
    EXPECT_EQ(a->GetTwin(), nullptr);
    editor->ClearUndoStack();

    // Graded sizes.
    messages.clear();
    w.OnChangeSize(1);
    EXPECT_EQ(messages, QStringList{"No size data."});
    EXPECT_TRUE(editor->undoStack.empty());
    editor->patterns.sizeNames = {QStringLiteral("S"), QStringLiteral("M")};
    a->Points[1]->sizePositions = {Vector2(100, 0), Vector2(110, 0)};
    w.OnChangeSize(1);
    EXPECT_FLOAT_EQ(a->Points[1]->position.x, 110.0f);
    EXPECT_EQ(editor->patterns.currentSize, 1);
    ASSERT_EQ(editor->undoStack.size(), 1u);
    editor->Undo();
    EXPECT_FLOAT_EQ(a->Points[1]->position.x, 100.0f);
    EXPECT_EQ(editor->patterns.currentSize, 0);
    editor->Redo();
    EXPECT_EQ(editor->patterns.currentSize, 1);
    EXPECT_EQ(editor->undoStack.size(), 1u);

    editor->ClearUndoStack();
    editor->copiedPatterns.Clear(true);
    editor->copiedShapes.Clear(true);
    editor->patterns.sizeNames.clear();
    editor->patterns.currentSize = 0;
    b->innerShapes.Clear(false);
    editor->patterns.Clear(false);
}

// Simulate with no pattern at all starts nothing: it says what it needs. A
// drawn pattern (synchronised by the start), a stop and the animation mode's
// play say nothing.
TEST_F(CommandsTest, SimulateWithNothingToSimulateSaysSo)
{
    Vestoria& w = Make();
    PatternEditor* editor = gLibrary.GetPatternEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->patterns.empty());
    QAction* simulate = w.action_SimStop;
    ASSERT_TRUE(simulate && simulate->isCheckable());
    const QString said = QStringLiteral("There is nothing to simulate: draw or open a pattern first.");
    const struct Case {
        const char* name;
        int mode;
        bool pattern;
        bool starting;
        bool says;
    } cases[] = {
        {"an empty garment", 1, false, true, true},
        {"a drawn pattern", 1, true, true, false},
        {"a stop", 1, false, false, false},
        {"the animation mode's play", 0, false, true, false},
    };
    Pattern drawn(Square(0, 0, 100));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gLibrary.workMode = c.mode;
        if (c.pattern) editor->patterns.push_back(&drawn);
        simulate->setChecked(!c.starting);
        messages.clear();
        simulate->trigger();
        EXPECT_EQ(messages.contains(said), c.says) << messages.join('|').toStdString();
        if (c.pattern) editor->patterns.elements.pop_back();
        simulate->setChecked(false);
    }
}

// Play, Go To Start and Go To End say what they need only when the time
// line holds no animation to play: a recording or a motion that is paused
// (the controller stopped, as a recording leaves it) is one.
TEST_F(CommandsTest, PlaybackCommandsSayTheyNeedAnAnimationOnlyWithoutOne)
{
    Vestoria& w = Make();
    AnimationController& motion = gLibrary.MainAnimation();
    ASSERT_TRUE(motion.instances.empty());
    const bool wasRunning = motion.running;
    const QString said = QStringLiteral("There is no motion or animation to play: open one first.");
    const struct Case {
        const char* name;
        bool animation, enabled, running, says;
    } cases[] = {
        {"nothing on the time line", false, false, true, true},
        {"a paused recording", true, true, false, false},
        {"a playing recording", true, true, true, false},
        {"a recording switched off", true, false, false, true},
    };
    gLibrary.workMode = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.animation) {
            auto* recorded = new DeformableBodyAnimation(QStringLiteral("Cloth"));
            recorded->enabled = c.enabled;
            motion.AddAnimation(recorded, 0.0f, false);
        }
        for (const char* name : {"actionAnimation_Play", "actionGo_to_Start", "actionGo_to_End"}) {
            QAction* action = w.findChild<QAction*>(name);
            ASSERT_TRUE(action) << name;
            motion.running = c.running;
            messages.clear();
            action->trigger();
            EXPECT_EQ(messages.contains(said), c.says) << name << ": " << messages.join('|').toStdString();
            if (action->isCheckable()) action->setChecked(false);
        }
        motion.ClearAnimations();
    }
    motion.running = wasRunning;
}

// What joins copied items comes along, moved onto the copies: the seams and
// layer links between copied patterns (not those to a pattern left behind),
// and, when no pattern is copied, the seams between copied inner shapes.
TEST_F(CommandsTest, CopyCarriesTheSeamsAndLayersBetweenCopiedItems)
{
    Vestoria& w = Make();
    PatternEditor* editor = gLibrary.GetPatternEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(w.GetView2D()->editor, editor);
    std::vector<std::unique_ptr<Pattern>> patterns;
    for (float x : {0.0f, 200.0f, 400.0f}) {
        patterns.push_back(std::make_unique<Pattern>(Square(x, 0, 100)));
        editor->patterns.push_back(patterns.back().get());
    }
    Pattern* a = patterns[0].get();
    Pattern* b = patterns[1].get();
    Pattern* c = patterns[2].get();
    std::vector<std::unique_ptr<Shape2D>> inners;
    for (float x : {420.0f, 460.0f}) {
        inners.push_back(std::make_unique<Shape2D>(Square(x, 20, 20), std::vector<int>(4, 0),
                                                   nullptr, true, false));
        c->innerShapes.push_back(inners.back().get());
    }
    std::vector<std::unique_ptr<SeamLinePair>> pairs;
    const auto sew = [&](Shape2D* first, Shape2D* second) {
        pairs.push_back(std::make_unique<SeamLinePair>());
        const Vector3 red(1, 0, 0);
        pairs.back()->firstLine.SetWithColor(first, red, first->Lines[0], first->Lines[0], 0, 1,
                                             true);
        pairs.back()->secondLine.SetWithColor(second, red, second->Lines[2], second->Lines[2], 1, 0,
                                              false);
        editor->seamLinePairs.push_back(pairs.back().get());
    };
    sew(a, b);
    sew(a, c);
    sew(inners[0].get(), inners[1].get());
    SubLayer joined, toTheRest;
    joined.first = b;
    joined.second = a;
    joined.direction = false;
    toTheRest.first = a;
    toTheRest.second = c;
    editor->subLayers = {joined, toTheRest};
    gLibrary.workMode = 1;

    a->SelectAllPointsAndLines();
    b->SelectAllPointsAndLines();
    inners[0]->Points[0]->selected = true;
    inners[1]->Points[0]->selected = true;
    w.OnEditCopy();
    ASSERT_EQ(editor->copiedPatterns.size(), 2u);
    Pattern* copyA = editor->copiedPatterns[0];
    Pattern* copyB = editor->copiedPatterns[1];
    EXPECT_EQ(editor->copiedShapes.size(), 2u);
    ASSERT_EQ(editor->copiedSeamLinePairs.size(), 1u);
    EXPECT_EQ(editor->copiedSeamLinePairs[0]->firstLine.OwnerShape, copyA);
    EXPECT_EQ(editor->copiedSeamLinePairs[0]->secondLine.OwnerShape, copyB);
    ASSERT_EQ(editor->copiedSubLayers.size(), 1u);
    EXPECT_EQ(editor->copiedSubLayers[0].first, copyB);
    EXPECT_EQ(editor->copiedSubLayers[0].second, copyA);
    EXPECT_FALSE(editor->copiedSubLayers[0].direction);

    // Only the inner shapes: their own seam, on their copies.
    a->Deselect();
    b->Deselect();
    w.OnEditCopy();
    EXPECT_TRUE(editor->copiedPatterns.empty());
    EXPECT_TRUE(editor->copiedSubLayers.empty());
    ASSERT_EQ(editor->copiedShapes.size(), 2u);
    ASSERT_EQ(editor->copiedSeamLinePairs.size(), 1u);
    EXPECT_EQ(editor->copiedSeamLinePairs[0]->firstLine.OwnerShape, editor->copiedShapes[0]);
    EXPECT_EQ(editor->copiedSeamLinePairs[0]->secondLine.OwnerShape, editor->copiedShapes[1]);

    editor->copiedSeamLinePairs.Clear(true);
    editor->copiedSubLayers.clear();
    editor->copiedPatterns.Clear(true);
    editor->copiedShapes.Clear(true);
    editor->seamLinePairs.Clear(false);
    editor->subLayers.clear();
    c->innerShapes.Clear(false);
    editor->patterns.Clear(false);
}

// A print copied on its own can be pasted, plainly or mirrored, but not
// symmetrically (that needs patterns).
TEST_F(CommandsTest, CopiedPrintAloneEnablesThePlainPastes)
{
    Vestoria& w = Make();
    View2DBase* view = w.GetView2D();
    ASSERT_NE(view, nullptr);
    auto* editor = dynamic_cast<PatternEditor*>(view->editor);
    ASSERT_NE(editor, nullptr);
    auto a = std::make_unique<Pattern>(Square(0, 0, 100));
    auto* print = new PrintTexture(a.get(), 10, 10, Vector2(50, 50));
    a->AddChild(print);
    a->printTextures->push_back(print);
    editor->patterns.push_back(a.get());
    gLibrary.workMode = 1;
    print->Select();
    w.OnEditCopy();
    EXPECT_TRUE(editor->copiedPatterns.empty());
    ASSERT_EQ(editor->copiedPrintTextures.size(), 1u);
    EXPECT_TRUE(w.action_EditPaste->isEnabled());
    EXPECT_TRUE(w.action_EditMirrorPaste->isEnabled());
    EXPECT_FALSE(w.action_EditSymmetricPaste->isEnabled());
    editor->copiedPrintTextures.Clear(true);
    editor->patterns.Clear(false);
}

// Without the 2D view's scene the copy neither copies nor touches the paste
// actions.
TEST_F(CommandsTest, CopyWithoutThePatternWindowDoesNothing)
{
    Vestoria& w = Make();
    ASSERT_NE(w.view2D, nullptr);
    PatternEditor* editor = gLibrary.GetPatternEditor();
    ASSERT_NE(editor, nullptr);
    auto a = std::make_unique<Pattern>(Square(0, 0, 100));
    editor->patterns.push_back(a.get());
    a->SelectAllPointsAndLines();
    w.action_EditPaste->setEnabled(true);
    // The window as it stands before its 2D view is made.
    View2DWidget* kept = std::exchange(w.view2D, nullptr);
    ASSERT_EQ(w.GetView2D(), nullptr);
    w.OnEditCopy();
    w.view2D = kept;
    EXPECT_TRUE(editor->copiedPatterns.empty());
    EXPECT_TRUE(w.action_EditPaste->isEnabled());
    editor->patterns.Clear(false);
}

// The two copies of the pattern window's menus fill the clipboard through
// the 2D view; the paste actions follow it at once, as after Copy, so that
// Ctrl+V (a disabled action's shortcut does nothing) pastes what they made.
TEST_F(CommandsTest, CopyAsPatternOrInternalShapeEnablesThePaste)
{
    Vestoria::InstallSceneStandIns(nullptr, nullptr);
    Vestoria& w = MakeOwn();
    View2DBase* view = w.GetView2D();
    ASSERT_NE(view, nullptr);
    auto* editor = dynamic_cast<PatternEditor*>(view->editor);
    ASSERT_NE(editor, nullptr);
    auto a = std::make_unique<Pattern>(Square(0, 0, 100));
    auto hole =
        std::make_unique<Shape2D>(Square(20, 20, 10), std::vector<int>(4, 0), nullptr, true, false);
    editor->patterns.push_back(a.get());
    a->innerShapes.push_back(hole.get());
    a->AddChild(hole.get());
    gLibrary.workMode = 1;
    const struct {
        QAction* action;
        bool wholePattern;
        size_t patterns, shapes;
    } cases[] = {
        {w.action_Copy_As_Pattern, false, 1, 0},
        {w.action_Copy_As_Internal_Polygon, true, 0, 1},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.action, nullptr);
        SCOPED_TRACE(c.action->objectName().toStdString());
        a->Deselect();
        hole->Deselect();
        (c.wholePattern ? static_cast<Shape2D*>(a.get()) : hole.get())->SelectAllPointsAndLines();
        editor->ClearPatternClipboard();
        w.UpdateCopyPasteMenu();
        ASSERT_FALSE(w.action_EditPaste->isEnabled());
        c.action->trigger();
        EXPECT_EQ(editor->copiedPatterns.size(), c.patterns);
        EXPECT_EQ(editor->copiedShapes.size(), c.shapes);
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.action_EditPaste->isEnabled(); }, 5000));
        EXPECT_TRUE(w.action_EditMirrorPaste->isEnabled());
    }
    a->RemoveChild(hole.get());
    a->innerShapes.Clear(false);
    editor->ClearPatternClipboard();
    editor->patterns.Clear(false);
}

namespace {

int failedChecks = 0;
void CountFailedCheck(const char*, int) { ++failedChecks; }

} // namespace

// A recorded tab change is one step even when the tab stays; undoing it puts
// the tab back through the quiet change, which records nothing.
TEST_F(CommandsTest, PlacementTabChangesAreOneStepAndUndoQuietly)
{
    ASSERT_EQ(gLibrary.GetPatternEditor(), nullptr);
    PatternEditor editor;
    gLibrary.root.AddChild(&editor);
    Vestoria& w = MakeOwn();
    PlacementOnFabricTabBar* bar = w.placementOnFabricTabBar;
    ASSERT_NE(bar, nullptr);
    bar->addTab(QStringLiteral("first"));
    bar->addTab(QStringLiteral("second"));
    bar->setCurrentIndex(0);
    editor.ClearUndoStack();

    // The user's click: the bar changes its tab, then its slot records it,
    // with the selection it cleared.
    auto selected = std::make_unique<Pattern>(Square(0, 0, 50));
    selected->SelectAllPointsAndLines();
    bar->setCurrentIndex(1);
    ASSERT_EQ(editor.undoStack.size(), 1u);
    auto* record = dynamic_cast<UnReChangePlacementOnFabricTab*>(editor.undoStack.back());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->tabBefore, 0);
    EXPECT_EQ(record->tabAfter, 1);
    EXPECT_FALSE(record->selectionBefore.empty());
    EXPECT_TRUE(record->selectionAfter.empty());
    EXPECT_FALSE(selected->IsSelected());
    record->Undo(&editor);
    EXPECT_EQ(bar->currentIndex(), 0);
    EXPECT_TRUE(selected->IsEntirelySelected(false));
    record->Redo(&editor);
    EXPECT_EQ(bar->currentIndex(), 1);
    EXPECT_FALSE(selected->IsSelected());
    EXPECT_EQ(editor.undoStack.size(), 1u);
    w.ChangePlacementTab(1);
    ASSERT_EQ(editor.undoStack.size(), 2u);
    record = dynamic_cast<UnReChangePlacementOnFabricTab*>(editor.undoStack.back());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->tabAfter, 1);

    record->Undo(&editor);
    EXPECT_EQ(bar->currentIndex(), 0);
    record->Redo(&editor);
    EXPECT_EQ(bar->currentIndex(), 1);
    EXPECT_EQ(editor.undoStack.size(), 2u);
    // The quiet change leaves the bar's own recording in place.
    bar->setCurrentIndex(0);
    EXPECT_EQ(editor.undoStack.size(), 3u);

    editor.ClearUndoStack();
    editor.DetachFromParent();
}

TEST_F(CommandsTest, PlacementTabChangeWithoutPatternEditorFailsTheCheck)
{
    Vestoria& w = Make();
    // The window's own editor taken off the root for the check.
    PatternEditor* own = gLibrary.GetPatternEditor();
    ASSERT_NE(own, nullptr);
    own->DetachFromParent();
    ASSERT_EQ(gLibrary.GetPatternEditor(), nullptr);
    failedChecks = 0;
    const AssertHandler previous = SetAssertHandler(&CountFailedCheck);
    w.ChangePlacementTab(1);
    SetAssertHandler(previous);
    gLibrary.root.AddChild(own);
    EXPECT_EQ(failedChecks, 1);
}

// The mode record swaps its stored mode on every undo and redo and asks the
// window for the quiet switch by the mode's word.
TEST_F(CommandsTest, ModeRecordSwapsItsStoredMode)
{
    Vestoria& w = MakeOwn();
    (void)w;
    EXPECT_STREQ(UnReChangeMode::ModeWord(0), "animation");
    EXPECT_STREQ(UnReChangeMode::ModeWord(1), "simulation");
    EXPECT_STREQ(UnReChangeMode::ModeWord(2), "sketch");
    EXPECT_STREQ(UnReChangeMode::ModeWord(3), "placement_on_fabric");
    EXPECT_STREQ(UnReChangeMode::ModeWord(4), "");
    for (int mode = 0; mode < 4; ++mode)
        EXPECT_NE(Vestoria::FindNamedCommand(QLatin1String(UnReChangeMode::ModeWord(mode))),
                  nullptr);
    gLibrary.workMode = 1;
    UnReChangeMode record(nullptr, 2, {}, {});
    record.Undo(nullptr);
    EXPECT_EQ(record.storedMode, 1);
    gLibrary.workMode = 2;
    record.Redo(nullptr);
    EXPECT_EQ(record.storedMode, 2);
}

TEST_F(CommandsTest, GridBrightnessRunsItsDialogOnTheWindow)
{
    Vestoria& w = Make();
    w.action_3D_Grid_Brightness->trigger();
    // The form's own name.
    EXPECT_EQ(dialogs, QStringList{"Dialog " + w.objectName()});
}

// Without stand-ins the rows of both scenes reach the window's own scenes.
TEST_F(CommandsTest, WithoutStandInsTheRowsReachTheWindowsScenes)
{
    Vestoria::InstallSceneStandIns(nullptr, nullptr);
    Vestoria& w = MakeOwn();
    ASSERT_NE(w.Scene3D(), nullptr);
    ASSERT_NE(w.Scene2D(), nullptr);
    int rows2D = 0, rows3D = 0;
    for (const CommandRow* row : AllRows()) {
        const bool skipped = w.SkippedCommands().contains(Vestoria::DescribeCommand(*row));
        // The seam-allowance toggle goes with the sewing-style extras.
        if (qstrcmp(row->sender, "actionShow_SeamAllowance") == 0) {
            EXPECT_TRUE(skipped);
            continue;
        }
        if (row->receiver == CommandRow::Receiver::Scene2D) {
            ++rows2D;
            EXPECT_FALSE(skipped) << Vestoria::DescribeCommand(*row).toStdString();
        } else if (row->receiver == CommandRow::Receiver::Scene3D) {
            ++rows3D;
            EXPECT_FALSE(skipped) << Vestoria::DescribeCommand(*row).toStdString();
        }
    }
    EXPECT_GT(rows2D + rows3D, 200);
    EXPECT_TRUE(w.CommandFailures().isEmpty());
    EXPECT_FALSE(w.SkippedCommands().contains(
        QStringLiteral("actionDelete triggered() -> Vestoria OnDelete()")));
}

// The focused host's scene gets the key, the 2D one first; with the focus
// elsewhere no scene does, and the key is still held.
TEST_F(CommandsTest, KeysGoToTheFocusedHostsScene)
{
    Vestoria& w = MakeOwn();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const struct {
        QWidget* focus;
        int presses3D, presses2D;
    } cases[] = {
        {w.hostWidget3D, 1, 0},
        {w.hostWidget2D, 0, 1},
        {w.menuBar(), 0, 0},
    };
    for (const auto& c : cases) {
        scene3D.keyPresses = scene2D.keyPresses = 0;
        c.focus->setFocusPolicy(Qt::StrongFocus);
        c.focus->setFocus();
        ASSERT_TRUE(c.focus->hasFocus()) << c.focus->objectName().toStdString();
        HeldKeys.Clear();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F20, Qt::NoModifier);
        QCoreApplication::sendEvent(c.focus == w.menuBar() ? w.hostWidget3D : c.focus, &press);
        EXPECT_TRUE(HeldKeys.IsHeld(Qt::Key_F20));
        EXPECT_EQ(scene3D.keyPresses, c.presses3D) << c.focus->objectName().toStdString();
        EXPECT_EQ(scene2D.keyPresses, c.presses2D) << c.focus->objectName().toStdString();
        // A press a shortcut takes shows only its override: held in a view.
        HeldKeys.Clear();
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_F21, Qt::NoModifier);
        override.ignore();
        QCoreApplication::sendEvent(&w, &override);
        EXPECT_EQ(HeldKeys.IsHeld(Qt::Key_F21), c.focus != w.menuBar());
    }
}

#include "VestoriaCommandsTest.moc"

// The window closed while its capture dialog is open and the 3D dock floated
// for it: nothing of it stays behind, and the next window works.
TEST_F(CommandsTest, ClosingTheWindowWhileCapturingLeavesNothingBehind)
{
    for (const bool events : {false, true}) {
        SCOPED_TRACE(events ? "events handled before closing" : "closed at once");
        const QWidgetList before = QApplication::topLevelWidgets();
        Vestoria& w = MakeOwn();
        w.actionTurntable_Video_Capture->trigger();
        w.actionFree_View_Video_Capture->trigger();
        // The window's own top-level widgets, the capture dialog among them.
        QList<QPointer<QWidget>> own;
        QPointer<QWidget> dialog;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (before.contains(top)) continue;
            own << top;
            if (top->objectName() == QLatin1String("DialogVideoCapture")) dialog = top;
        }
        const QPointer<STMainDockWidget> dock = w.dockWidget3D;
        ASSERT_TRUE(dialog && dock);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dock->isFloating());
        if (events) QCoreApplication::processEvents();
        window.reset();
        EXPECT_EQ(QApplication::activeWindow(), nullptr);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), nullptr);
        for (const QPointer<QWidget>& top : own) EXPECT_TRUE(top.isNull());
    }
    // The next window shows and takes the activation.
    Vestoria& next = MakeOwn();
    next.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
    next.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&next));
}
