/*
 * Builds the animation timeline dock and turns its controls into changes of the main animation
 * controller held by gLibrary. The play and speed commands are the main window's own actions,
 * looked up by object name, so their names here must match those on the window. Times are kept in
 * seconds in the controller and converted only for the start and end fields, through
 * SecondsPerUnit. Field edits go to the controller as the value changes, and the order check
 * follows when editing finishes. Programmatic changes to the fields block signals, except the
 * put-back after a refused edit, which relies on them. Zoom sets one pixels-per-second scale and
 * moves the track pane's left edge to suit.
 */
#include "app/browsers/AnimationEditor.h"

#include "app/browsers/TimeLineCell.h"
#include "avatar/AnimationController.h"
#include "core/Failure.h"
#include "core/form/VestoriaClass.h"
#include "document/Library.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QKeyEvent>
#include <QMenu>
#include <QSlider>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>

#include <QCoreApplication>
#include <QIcon>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {
// Collects the named actions that are direct children of the window into one group owned by owner.
// mainWindow must not be null. A name that is not found is skipped, so the group may be smaller
// than the list, or empty.
QActionGroup* GroupOf(QObject* owner, QWidget* mainWindow, std::initializer_list<const char*> names)
{
    // QActionGroup is exclusive by default, so checking one of its checkable actions unchecks the
    // others.
    auto* group = new QActionGroup(owner);
    for (const char* name : names)
        if (auto* action =
                mainWindow->findChild<QAction*>(QLatin1String(name), Qt::FindDirectChildrenOnly))
            group->addAction(action);
    return group;
}

// Ties a speed command's object name to its playback factor and to the stem of its icon files.
struct Speed {
    const char* action;
    float factor;
    const char* stem;
};
// FillRightToolBar lists the same action names for the speed group. A name there without a row
// here reaches the assert in OnSpeedChanged, and a row here without a name there is not in the
// group.
const Speed kSpeeds[] = {
    {"action_QuarterTime", 0.25f, "ani_btn_025x"}, {"action_harfTime", 0.5f, "ani_btn_05x"},
    {"action_normalTime", 1.0f, "ani_btn_1x"},     {"action_2Times", 2.0f, "ani_btn_2x"},
    {"action_4Times", 4.0f, "ani_btn_4x"},         {"action_8Times", 8.0f, "ani_btn_8x"},
};

// Finds the table row by exact, case-sensitive object name. The result points into the static
// table and stays valid; null means no action or an unlisted name.
const Speed* SpeedOf(const QAction* action)
{
    if (!action) return nullptr;
    for (const Speed& speed : kSpeeds)
        if (action->objectName() == QLatin1String(speed.action)) return &speed;
    return nullptr;
}

QIcon SpeedIcon(const char* stem)
{
    const QString base = QStringLiteral(":Vestoria/Resources/Animation/") + QLatin1String(stem);
    QIcon icon;
    icon.addFile(base + QStringLiteral("_none.png"), QSize(), QIcon::Normal, QIcon::Off);
    icon.addFile(base + QStringLiteral("_over.png"), QSize(), QIcon::Normal, QIcon::On);
    icon.addFile(base + QStringLiteral("_on.png"), QSize(), QIcon::Active, QIcon::Off);
    return icon;
}

// A column of the splitter: its tool bar over its pane, without gaps.
void StackInColumn(QWidget* column, QWidget* bar, QWidget* pane)
{
    auto* grid = new QGridLayout(column);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(bar, 0, 0);
    grid->addWidget(pane, 1, 0);
}

QWidget* FixedSpacer(QWidget* parent)
{
    auto* spacer = new QWidget(parent);
    spacer->setFixedSize(20, 20);
    spacer->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return spacer;
}

// A start or end field in whole frames; OnChangeDisplayMode changes the decimals when seconds are
// shown. The range clamps what the field holds, so a negative time cannot be typed.
QDoubleSpinBox* RangeField(QWidget* parent)
{
    auto* field = new QDoubleSpinBox(parent);
    field->setDecimals(0);
    field->setRange(0.0, 999999.0);
    field->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return field;
}
} // namespace

// Creates the widgets first and connects them last, so the starting zoom, quality and unit set
// while building run none of the slots.
AnimationEditor::AnimationEditor(QWidget* mainWindow)
    : QDockWidget(mainWindow), mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("dockWidgetAnimationEditor"));
    auto* content = new QWidget(this);
    // Both panes must exist before the columns are built, since StackInColumn puts them into the
    // columns' grids.
    trackPane = new TimeLineCell(this, QStringLiteral("track"));
    layerPane = new TimeLineCell(this, QStringLiteral("layer"));
    QWidget* left = BuildLeftColumn(content);
    QWidget* right = BuildRightColumn(content);
    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setSizes({195, 700});
    auto* contentGrid = new QGridLayout(content);
    contentGrid->setContentsMargins(0, 0, 0, 0);
    contentGrid->setSpacing(0);
    contentGrid->addWidget(splitter);
    setWidget(content);
    // Floatable is left out, so the dock can be closed and moved between dock areas but not torn
    // off as a window.
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    setWindowTitle(tr("Animation Editor"));
    deleteAction = new QAction(tr("Delete"), this);
    contextMenu = new QMenu(this);
    contextMenu->addAction(deleteAction);

    connect(zoomSlider, SIGNAL(valueChanged(int)), this, SLOT(OnSliderEvent(int)));
    connect(displayUnitBox, SIGNAL(currentIndexChanged(QString)), this,
            SLOT(OnChangeDisplayMode(QString)));
    // The groups stay null when there is no main window to take the actions from.
    if (speedGroup) {
        // Two slots hang on the same signal: the first changes the controller, the second only the
        // button. Qt runs them in the order they were connected.
        connect(speedGroup, SIGNAL(triggered(QAction*)), this, SLOT(OnSpeedChanged(QAction*)));
        connect(speedGroup, SIGNAL(triggered(QAction*)), this,
                SLOT(OnSpeedIconChangedSlot(QAction*)));
    }
    if (playTypeGroup) {
        connect(playTypeGroup, SIGNAL(triggered(QAction*)), this,
                SLOT(OnChangedPlayType(QAction*)));
        connect(playTypeGroup, SIGNAL(triggered(QAction*)), this,
                SLOT(OnChangedPlayTypeIcon(QAction*)));
    }
    connect(qualityBox, SIGNAL(currentIndexChanged(QString)), this,
            SLOT(OnChangeSimulationProperty(QString)));
    connect(deleteAction, SIGNAL(triggered()), this, SLOT(OnDeleteSelectedAnimation()));
    connect(startField, SIGNAL(valueChanged(double)), this, SLOT(OnSetStartTime(double)));
    connect(endField, SIGNAL(valueChanged(double)), this, SLOT(OnSetEndTime(double)));
    // valueChanged fires during typing, when a half-typed end may be below the start, so the order
    // is checked only once editing is finished.
    for (QDoubleSpinBox* field : {startField, endField})
        connect(field, SIGNAL(editingFinished()), this, SLOT(OnAdjustStartAndEndValue()));
}

QWidget* AnimationEditor::BuildLeftColumn(QWidget* content)
{
    auto* column = new QWidget(content);
    column->setMinimumWidth(80);
    column->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto* bar = new QToolBar(column);
    bar->setObjectName(QStringLiteral("m_pLeftTool"));
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    bar->setMinimumHeight(55);
    auto* title = new QLabel(QStringLiteral("ANIMATION EDITOR"), bar);
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    bar->addWidget(title);
    StackInColumn(column, bar, layerPane);
    return column;
}

QWidget* AnimationEditor::BuildRightColumn(QWidget* content)
{
    // Level 5 matches the header's starting scale of 30 and zoomLevel of 5. The slider is not
    // connected yet, so these must be kept equal by hand.
    zoomSlider = new QSlider(Qt::Horizontal, this);
    zoomSlider->setRange(1, 6);
    zoomSlider->setValue(5);
    zoomSlider->setTickInterval(1);
    zoomSlider->setFixedWidth(120);
    auto* column = new QWidget(content);
    auto* bar = new QToolBar(column);
    bar->setObjectName(QStringLiteral("m_pRightTool"));
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    bar->setMinimumHeight(55);
    bar->setIconSize(QSize(42, 43));
    // InSeconds tests for index 1, so the order of these two items matters; their texts are
    // translated and are not compared.
    displayUnitBox = new QComboBox(this);
    displayUnitBox->addItem(tr("Frame"));
    displayUnitBox->addItem(tr("Second"));
    qualityBox = new QComboBox(this);
    // These texts are not translated because OnChangeSimulationProperty and SelectQualityItem
    // compare them literally.
    qualityBox->addItem(QStringLiteral("Complete"));
    qualityBox->addItem(QStringLiteral("Normal"));
    qualityBox->setCurrentIndex(1);
    FillRightToolBar(bar);
    StackInColumn(column, bar, trackPane);
    return column;
}

// Fills the right tool bar from the window's actions and the widgets made by BuildRightColumn. The
// zoom slider, unit box and quality box must therefore exist before this is called.
void AnimationEditor::FillRightToolBar(QToolBar* bar)
{
    // Actions are sought only among the window's direct children, while the menu lookup below
    // searches the whole tree under it.
    const auto action = [this](const char* name) -> QAction* {
        return mainWindow ? mainWindow->findChild<QAction*>(QLatin1String(name),
                                                           Qt::FindDirectChildrenOnly)
                          : nullptr;
    };
    // The window's form holds its menus wherever its menu bar stands: in the
    // title frame the bar and its menus are the title bar's, not the window's.
    const auto* form = dynamic_cast<const Ui::VestoriaClass*>(mainWindow);
    const auto menu = [this](const char* name) -> QMenu* {
        return mainWindow ? mainWindow->findChild<QMenu*>(QLatin1String(name)) : nullptr;
    };
    if (mainWindow) {
        playTypeGroup =
            GroupOf(this, mainWindow, {"action_PlayType_Frame_Stepping", "action_PlayType_Real_Time"});
        speedGroup = GroupOf(this, mainWindow,
                             {"action_QuarterTime", "action_harfTime", "action_normalTime",
                              "action_2Times", "action_4Times", "action_8Times"});
    }
    playTypeButton = new QToolButton(bar);
    playTypeButton->setObjectName(QStringLiteral("playTypeButton"));
    // setMenu does not take ownership, so the button shares the menu with its other users.
    if (QMenu* types = form ? form->menu_Animation_Play_Type : menu("menu_Animation_Play_Type"))
        playTypeButton->setMenu(types);
    playTypeButton->setPopupMode(QToolButton::InstantPopup);
    playTypeButton->setStyleSheet(
        QStringLiteral("background: %1; font: %2; color: %3; width: 100px; height: 20px;")
            .arg(QStringLiteral("#1D1D1F"), QStringLiteral("11px"), QStringLiteral("#F5F5F9")));
    // setChecked does not emit triggered, so the play type slots do not run from here and the
    // button's text is set by hand below.
    if (QAction* stepping = action("action_PlayType_Frame_Stepping")) stepping->setChecked(true);
    playTypeButton->setText(QStringLiteral("Frame Stepping"));
    speedButton = new QToolButton(bar);
    speedButton->setObjectName(QStringLiteral("playSpeedButton"));
    if (QMenu* speeds = form ? form->menuPlay_Speed : menu("menuPlay_Speed"))
        speedButton->setMenu(speeds);
    speedButton->setPopupMode(QToolButton::InstantPopup);
    speedButton->setIcon(SpeedIcon("ani_btn_1x"));

    startLabel = new QLabel(tr("Start Frame : "), bar);
    endLabel = new QLabel(tr("End Frame : "), bar);
    for (QLabel* label : {startLabel, endLabel})
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    startField = RangeField(bar);
    endField = RangeField(bar);
    auto* zoomIn = new QLabel(bar);
    zoomIn->setObjectName(QStringLiteral("zoomIn"));
    zoomIn->setPixmap(QPixmap(QStringLiteral(":Vestoria/Resources/Animation/ani_img_zoomin.png")));
    auto* zoomOut = new QLabel(bar);
    zoomOut->setObjectName(QStringLiteral("zoomOut"));
    zoomOut->setPixmap(QPixmap(QStringLiteral(":Vestoria/Resources/Animation/ani_img_zoomout.png")));
    auto* stretch = new QWidget(bar);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    // Adds the window's own action, so its enabled and checked state show here too. A command that
    // is not found leaves no button.
    const auto addAction = [&](const char* name) {
        if (QAction* a = action(name)) bar->addAction(a);
    };
    bar->addWidget(FixedSpacer(bar));
    addAction("action_RecordAnimation");
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral("Simulation Quality "), bar));
    bar->addWidget(qualityBox);
    bar->addWidget(stretch);
    addAction("actionGo_to_Start");
    addAction("actionAnimation_Play");
    addAction("actionGo_to_End");
    addAction("actionRepeat");
    bar->addWidget(speedButton);
    bar->addSeparator();
    bar->addWidget(playTypeButton);
    bar->addWidget(FixedSpacer(bar));
    bar->addWidget(startLabel);
    bar->addWidget(startField);
    bar->addWidget(FixedSpacer(bar));
    bar->addWidget(endLabel);
    bar->addWidget(endField);
    bar->addSeparator();
    bar->addWidget(new QLabel(tr("Display Unit "), bar));
    bar->addWidget(displayUnitBox);
    bar->addWidget(zoomIn);
    bar->addWidget(zoomSlider);
    bar->addWidget(zoomOut);
}

void AnimationEditor::SelectQualityItem(const QString& name)
{
    // Without the blocker the index change would call OnChangeSimulationProperty and trigger the
    // quality command. findText returns -1 for an unknown text, which clears the selection.
    const QSignalBlocker quiet(qualityBox);
    qualityBox->setCurrentIndex(qualityBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void AnimationEditor::SetSimulationQuality(const QString& name) { SelectQualityItem(name); }

void AnimationEditor::OnChangeSimulationProperty(const QString& name)
{
    const char* command = nullptr;
    if (name == QLatin1String("Normal")) command = "actionNormal_Simulation";
    if (name == QLatin1String("Complete")) command = "actionComplete_Simulation";
    if (command && mainWindow)
        if (auto* action = mainWindow->findChild<QAction*>(QLatin1String(command))) action->trigger();
    SelectQualityItem(name);
}

bool AnimationEditor::InSeconds() const { return displayUnitBox->currentIndex() == 1; }

// Multiply a displayed value by this to get seconds, divide seconds by it to get the displayed
// value. At 30 frames a second it is 1/30, so 1.5 s shows as frame 45.
float AnimationEditor::SecondsPerUnit() const
{
    if (InSeconds()) return 1.0f;
    // A rate of 0 is read as one frame a second rather than divided by.
    return 1.0f / float(std::max(gLibrary.MainAnimation().framesPerSecond, 1u));
}

void AnimationEditor::RefreshRange()
{
    const AnimationController& animation = gLibrary.MainAnimation();
    const float unit = SecondsPerUnit();
    const float start = animation.startTime / unit;
    const float end = animation.endTime / unit;
    // rangeShown is false before the first call and after a unit change, which forces a fill even
    // when the numbers happen to be equal, such as a range of 0 to 0.
    if (!rangeShown || start != shownStart || end != shownEnd) {
        // The fields hold the values in their range and decimals; the
        // animation keeps its own.
        const QSignalBlocker quietStart(startField);
        // Unblocked, setValue would send the clamped and rounded number back through OnSetEndTime
        // and overwrite the animation's exact time.
        const QSignalBlocker quietEnd(endField);
        startField->setValue(start);
        endField->setValue(end);
        shownStart = start;
        shownEnd = end;
        rangeShown = true;
    }
    // Not from a field: a start after the end is left for the user's edit.
    OnAdjustStartAndEndValue();
    trackPane->UpdateScrollRange();
    layerPane->UpdateScrollRange();
}

void AnimationEditor::OnChangeDisplayMode(const QString&)
{
    const bool seconds = InSeconds();
    startLabel->setText(seconds ? tr("Start Time : ") : tr("Start Frame : "));
    endLabel->setText(seconds ? tr("End Time : ") : tr("End Frame : "));
    for (QDoubleSpinBox* field : {startField, endField}) {
        // Going from 2 decimals to 0 rounds the value, 2.75 to 3 for instance, and that change
        // must not reach the animation.
        const QSignalBlocker quiet(field);
        field->setDecimals(seconds ? 2 : 0);
    }
    trackPane->secondsFlag = seconds ? 1 : 0;
    trackPane->update();
    // The fields still hold numbers of the old unit, so RefreshRange has to write them again.
    rangeShown = false;
    RefreshRange();
}

// The field now shows the animation's time, as a refresh would.
void AnimationEditor::TakeFieldValue(const QDoubleSpinBox* field, float& time, float& shown)
{
    const float unit = SecondsPerUnit();
    time = float(field->value()) * unit;
    // Computed just as RefreshRange does it, so the next refresh finds no difference and does not
    // rewrite the field while the user is typing in it.
    shown = time / unit;
    if (isVisible()) repaint();
}

void AnimationEditor::OnSetStartTime(double)
{
    TakeFieldValue(startField, gLibrary.MainAnimation().startTime, shownStart);
}

void AnimationEditor::OnSetEndTime(double)
{
    TakeFieldValue(endField, gLibrary.MainAnimation().endTime, shownEnd);
}

// Accepts the range or puts back the edited field. With 10 to 50 accepted, an end of 5 brings the
// message and returns to 50. Equal values are accepted.
void AnimationEditor::OnAdjustStartAndEndValue()
{
    if (startField->value() <= endField->value()) {
        // Kept whole (toward zero): a refused edit gives back 3 for 3.25.
        lastStart = static_cast<int>(startField->value());
        lastEnd = static_cast<int>(endField->value());
        return;
    }
    // sender() names the field only when its signal made the call. From RefreshRange it is
    // normally something else or null, and the method returns without a message.
    auto* field = qobject_cast<QDoubleSpinBox*>(sender());
    if (field != startField && field != endField) return;
    // The box takes the focus, which would finish the editing again.
    disconnect(field, SIGNAL(editingFinished()), this, SLOT(OnAdjustStartAndEndValue()));
    ShowMessageBox(tr("End Frame's value should be higher than the Start Frame's"));
    // Through its value connection the animation takes the value back too.
    field->setValue(field == endField ? lastEnd : lastStart);
    field->setFocus();
    connect(field, SIGNAL(editingFinished()), this, SLOT(OnAdjustStartAndEndValue()));
}

void AnimationEditor::OnSliderEvent(int level)
{
    // Each level down doubles the scale: level 6 gives 15 pixels per second, level 5 gives 30 and
    // level 1 gives 480. The clamp holds the same limits.
    scale = std::min(std::max(15.0f * std::pow(2.0f, float(6 - level)), 15.0f), 480.0f);
    const AnimationController& main = gLibrary.MainAnimation();
    // During a recording the time to centre on is the recording animation's, not the main one's.
    const float t = main.recording ? gLibrary.RecordingAnimation().currentTime : main.currentTime;
    // The current time comes to the middle of the track.
    trackPane->leftEdgeTime = std::max(t - float(trackPane->width()) / scale * 0.5f, 0.0f);
    // Called after both the scale and the left edge are set. For a pane 600 pixels wide at scale
    // 30, half the width is 10 s, so a time of 25 s puts the left edge at 15 s and a time of 4 s
    // clamps it to 0.
    trackPane->UpdateScrollRange();
    zoomLevel = level;
    update();
    trackPane->update();
    layerPane->update();
}

void AnimationEditor::wheelEvent(QWheelEvent* event)
{
    if (!hasFocus()) setFocus();
    // The slider keeps the value within 1 to 6 and signals only a real change, so OnSliderEvent
    // does not run when the wheel turns past an end.
    zoomSlider->setValue(zoomSlider->value() + (event->angleDelta().y() > 0 ? 1 : -1));
    trackPane->UpdateScrollRange();
    event->accept();
}

void AnimationEditor::keyPressEvent(QKeyEvent* event)
{
    // Outside the animation mode the key travels on to the parent.
    if (gLibrary.workMode != 0) {
        event->ignore();
        return;
    }
    QCoreApplication::sendEvent(trackPane, event);
}

void AnimationEditor::showEvent(QShowEvent* event)
{
    QDockWidget::showEvent(event);
    // The work mode is read each time the dock is shown; nothing here follows a mode change while
    // it stays visible.
    setEnabled(gLibrary.workMode != 1);
}

void AnimationEditor::OnSpeedChanged(QAction* action)
{
    const Speed* speed = SpeedOf(action);
    if (!speed) stAssert(false, "AnimationEditor", 241);
    // If the assert returns, an action without a table row plays at normal speed, and the icon
    // slot below leaves the button without an icon.
    gLibrary.MainAnimation().playbackSpeed = speed ? speed->factor : 1.0f;
}

void AnimationEditor::OnSpeedIconChangedSlot(QAction* action)
{
    const Speed* speed = SpeedOf(action);
    if (!speed) stAssert(false, "AnimationEditor", 416);
    speedButton->setIcon(speed ? SpeedIcon(speed->stem) : QIcon());
}

// Tells the two modes apart by object name; any other action leaves the mode as it was. The play
// clock is restarted only on choosing real time.
void AnimationEditor::OnChangedPlayType(QAction* action)
{
    if (!action) return;
    AnimationController& main = gLibrary.MainAnimation();
    if (action->objectName() == QLatin1String("action_PlayType_Frame_Stepping")) {
        main.realTimePlayback = false;
    } else if (action->objectName() == QLatin1String("action_PlayType_Real_Time")) {
        main.realTimePlayback = true;
        main.RestartPlayClock();
    }
}

void AnimationEditor::OnChangedPlayTypeIcon(QAction* action)
{
    if (!action) return;
    if (action->objectName() == QLatin1String("action_PlayType_Frame_Stepping"))
        playTypeButton->setText(QStringLiteral("Frame Stepping"));
    else if (action->objectName() == QLatin1String("action_PlayType_Real_Time"))
        playTypeButton->setText(QStringLiteral("Real Time"));
}

void AnimationEditor::OnDeleteSelectedAnimation()
{
    // The rows go first, so that both scroll ranges are worked out from the animations that
    // remain.
    gLibrary.MainAnimation().RemoveSelectedAnimations();
    layerPane->UpdateScrollRange();
    trackPane->UpdateScrollRange();
    layerPane->update();
    trackPane->update();
}

void AnimationEditor::OnVScrollChange(int value)
{
    // Both panes get the same offsets, which keeps each layer's name level with its track.
    // rowOffset counts rows and pixelOffset is the same distance in pixels, so a value of 3 means
    // three row heights.
    for (TimeLineCell* pane : {trackPane, layerPane}) {
        pane->rowOffset = value;
        pane->pixelOffset = int(float(value) * float(TimeLineCell::kRowHeight));
        pane->update();
    }
}

// Goes through the track pane's SetCurrentTime rather than writing the controller's time here;
// OnMoveLastFrame does the same with the end of the range.
void AnimationEditor::OnMoveFirstFrame() { trackPane->SetCurrentTime(gLibrary.MainAnimation().startTime); }

void AnimationEditor::OnMoveLastFrame() { trackPane->SetCurrentTime(gLibrary.MainAnimation().endTime); }

} // namespace Sartorine
