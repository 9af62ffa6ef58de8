#include "app/browsers/AnimationEditor.h"

#include "avatar/AnimationController.h"
#include "core/Failure.h"
#include "document/Library.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace Sartorine {

namespace {
QActionGroup* GroupOf(QWidget* mainWindow, std::initializer_list<const char*> names)
{
    auto* group = new QActionGroup(mainWindow);
    for (const char* name : names)
        if (auto* action =
                mainWindow->findChild<QAction*>(QLatin1String(name), Qt::FindDirectChildrenOnly))
            group->addAction(action);
    return group;
}

QWidget* FixedSpacer(QWidget* parent)
{
    auto* spacer = new QWidget(parent);
    spacer->setFixedSize(20, 20);
    spacer->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return spacer;
}

QDoubleSpinBox* RangeField(QWidget* parent)
{
    auto* field = new QDoubleSpinBox(parent);
    field->setDecimals(0);
    field->setRange(0.0, 999999.0);
    field->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return field;
}
} // namespace

AnimationEditor::AnimationEditor(QWidget* mainWindow)
    : QDockWidget(mainWindow), mainWindow(mainWindow)
{
    speedButton = new QToolButton(this);
    speedButton->setObjectName(QStringLiteral("playSpeedButton"));
    BuildRightToolBar();
    if (!mainWindow) return;
    speedGroup = GroupOf(mainWindow, {"action_QuarterTime", "action_harfTime", "action_normalTime",
                                      "action_2Times", "action_4Times", "action_8Times"});
    connect(speedGroup, SIGNAL(triggered(QAction*)), this, SLOT(OnSpeedChanged(QAction*)));
    connect(speedGroup, SIGNAL(triggered(QAction*)), this, SLOT(OnSpeedIconChangedSlot(QAction*)));
    playTypeGroup =
        GroupOf(mainWindow, {"action_PlayType_Frame_Stepping", "action_PlayType_Real_Time"});
    connect(playTypeGroup, SIGNAL(triggered(QAction*)), this, SLOT(OnChangedPlayType(QAction*)));
    connect(playTypeGroup, SIGNAL(triggered(QAction*)), this,
            SLOT(OnChangedPlayTypeIcon(QAction*)));
}

void AnimationEditor::SetSimulationQuality(const QString& name)
{
    const char* command = nullptr;
    if (name == QLatin1String("Normal")) command = "actionNormal_Simulation";
    if (name == QLatin1String("Complete")) command = "actionComplete_Simulation";
    if (!command || !mainWindow) return;
    if (auto* action = mainWindow->findChild<QAction*>(QLatin1String(command))) action->trigger();
}

// The tool bar's items that exist so far, in their order: the speed button,
// then the play range and its unit.
void AnimationEditor::BuildRightToolBar()
{
    auto* content = new QWidget(this);
    auto* rightColumn = new QWidget(content);
    auto* bar = new QToolBar(rightColumn);
    bar->setObjectName(QStringLiteral("m_pRightTool"));
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    bar->setMinimumHeight(55);
    bar->setIconSize(QSize(42, 43));

    displayUnitBox = new QComboBox(this);
    displayUnitBox->addItem(tr("Frame"));
    displayUnitBox->addItem(tr("Second"));
    startLabel = new QLabel(tr("Start Frame : "), bar);
    endLabel = new QLabel(tr("End Frame : "), bar);
    for (QLabel* label : {startLabel, endLabel})
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    startField = RangeField(bar);
    endField = RangeField(bar);

    bar->addWidget(speedButton);
    bar->addSeparator();
    bar->addWidget(FixedSpacer(bar));
    bar->addWidget(startLabel);
    bar->addWidget(startField);
    bar->addWidget(FixedSpacer(bar));
    bar->addWidget(endLabel);
    bar->addWidget(endField);
    bar->addSeparator();
    bar->addWidget(new QLabel(tr("Display Unit "), bar));
    bar->addWidget(displayUnitBox);

    auto* rightGrid = new QGridLayout(rightColumn);
    rightGrid->setContentsMargins(0, 0, 0, 0);
    rightGrid->setSpacing(0);
    rightGrid->addWidget(bar, 0, 0);
    auto* contentGrid = new QGridLayout(content);
    contentGrid->setContentsMargins(0, 0, 0, 0);
    contentGrid->setSpacing(0);
    contentGrid->addWidget(rightColumn);
    setWidget(content);

    connect(displayUnitBox, SIGNAL(currentIndexChanged(QString)), this,
            SLOT(OnChangeDisplayMode(QString)));
    connect(startField, SIGNAL(valueChanged(double)), this, SLOT(OnSetStartTime(double)));
    connect(endField, SIGNAL(valueChanged(double)), this, SLOT(OnSetEndTime(double)));
    for (QDoubleSpinBox* field : {startField, endField})
        connect(field, SIGNAL(editingFinished()), this, SLOT(OnAdjustStartAndEndValue()));
}

bool AnimationEditor::InSeconds() const { return displayUnitBox->currentIndex() == 1; }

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
    if (!rangeShown || start != shownStart || end != shownEnd) {
        // The fields hold the values in their range and decimals; the
        // animation keeps its own.
        const QSignalBlocker quietStart(startField);
        const QSignalBlocker quietEnd(endField);
        startField->setValue(start);
        endField->setValue(end);
        shownStart = start;
        shownEnd = end;
        rangeShown = true;
    }
    // Not from a field: a start after the end is left for the user's edit.
    OnAdjustStartAndEndValue();
}

void AnimationEditor::OnChangeDisplayMode(const QString&)
{
    const bool seconds = InSeconds();
    startLabel->setText(seconds ? tr("Start Time : ") : tr("Start Frame : "));
    endLabel->setText(seconds ? tr("End Time : ") : tr("End Frame : "));
    for (QDoubleSpinBox* field : {startField, endField}) {
        const QSignalBlocker quiet(field);
        field->setDecimals(seconds ? 2 : 0);
    }
    rangeShown = false;
    RefreshRange();
}

// The field now shows the animation's time, as a refresh would.
void AnimationEditor::TakeFieldValue(const QDoubleSpinBox* field, float& time, float& shown)
{
    const float unit = SecondsPerUnit();
    time = float(field->value()) * unit;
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

void AnimationEditor::OnAdjustStartAndEndValue()
{
    if (startField->value() <= endField->value()) {
        // Kept whole (toward zero): a refused edit gives back 3 for 3.25.
        lastStart = static_cast<int>(startField->value());
        lastEnd = static_cast<int>(endField->value());
        return;
    }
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

} // namespace Sartorine
