#include "app/browsers/AnimationEditor.h"

#include <QAction>
#include <QActionGroup>
#include <QToolButton>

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
} // namespace

AnimationEditor::AnimationEditor(QWidget* mainWindow)
    : QDockWidget(mainWindow), mainWindow(mainWindow)
{
    speedButton = new QToolButton(this);
    speedButton->setObjectName(QStringLiteral("playSpeedButton"));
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

} // namespace Sartorine
