/*
 * Shows and edits one SimulationProperties object, the first element of the list given to
 * SetElements. The constructor builds the rows in page order, and each row reads and writes
 * through a getter and setter pair of that class. Two edits change many settings at once, choosing
 * a preset and opening an .smp file: both take a copy of the values first, hand it to an
 * UnReSetSimulationProperties step, and refill the page and redraw the views afterwards.
 * SetElements also passes the preset's name on to the main window's quality actions and the
 * animation editor. The main window may be null, and its uses are guarded.
 */
#include "app/properties/SimulationPropertyWidget.h"

#include "app/browsers/AnimationEditor.h"
#include "app/dialogs/FileDialog.h"
#include "app/mainwindow/Vestoria.h"
#include "app/properties/STCheckbox.h"
#include "app/properties/STComboBox.h"
#include "app/properties/STDoubleSpinbox.h"
#include "app/properties/STSpinbox.h"
#include "app/widgets/STPropertyItem.h"
#include "core/Failure.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "scene/SimulationProperties.h"
#include "undo/UnReSetSimulationProperties.h"

#include <QAction>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QSpinBox>

#include <limits>

namespace Sartorine {

namespace {

using SimCombo = STComboBoxT<SimulationProperties, int>;
using SimDouble = STDoubleSpinboxT<SimulationProperties, float>;
using SimCount = STSpinboxT<SimulationProperties, unsigned int>;
using SimCheck = STCheckboxT<SimulationProperties, bool>;

QString SimulationPageText(const char* text)
{
    return QCoreApplication::translate("SimulationPropertyWidget", text);
}

// A preset rewrites the settings at once: its step keeps them whole on both
// sides, so undo restores what the preset overwrote, from any preset name.
class SimulationPresetRow : public SimCombo {
public:
    // GetPresetNames is passed through a cast that names the exact signature, the one without
    // arguments that returns a QStringList, so the compiler has a single function to take the
    // address of.
    SimulationPresetRow(const QString& text, QWidget* parent)
        : SimCombo(&SimulationProperties::SetPresetIndex, &SimulationProperties::GetPresetIndex,
                   static_cast<QStringList (*)()>(&SimulationProperties::GetPresetNames), text, parent)
    {
    }

    void OnCurrentIndexChanged(int index) override
    {
        // A combo box reports index -1 when nothing is selected, for example after it is cleared;
        // that is not a choice of preset.
        if (index < 0) return;
        std::vector<SimulationProperties*> targets = this->CollectTargets<SimulationProperties>();
        if (targets.empty()) return;
        // From here to the end the row's own signals are off, so that refilling the page, which
        // sets this combo again, does not come back as another edit. Both early returns stand
        // before this line, so neither leaves the row disconnected.
        this->SetConnected(false);
        Q_EMIT this->STCurrentIndexChanged(index);
        SimulationProperties& settings = gLibrary.simulationProperties;
        // The copy must be taken before SetPresetIndex, which overwrites the settings; taken
        // later, undo would only bring back the preset's own values.
        SimulationProperties::Values before = settings.GetValues();
        targets.front()->SetPresetIndex(index);
        // Without a pattern editor the preset still applies, but no undo step is recorded. The
        // copy is moved into the step, so it must not be read after this.
        if (PatternEditor* editor = gLibrary.GetPatternEditor())
            editor->AddUndo(new UnReSetSimulationProperties(editor, &settings, std::move(before)));
        this->RedrawViews();
        // A preset changes values that other rows show, so the whole page is refilled and not just
        // this row. The link is set by SetPageLink in the page's constructor; without it the other
        // rows would go on showing the old numbers.
        if (this->pageLink) {
            const std::vector<Element*> list = this->LiveElementList();
            this->pageLink->SetElements(list);
        }
        this->SetConnected(true);
    }
};

// The setters clamp: after an edit the row shows what was stored.
class SimulationCountRow : public SimCount {
public:
    using SimCount::SimCount;
    // The base class must store the typed number first; the refill then reads it back through the
    // getter. In the other order the row would show the value from before the edit.
    void OnEditingFinished() override
    {
        SimCount::OnEditingFinished();
        const std::vector<Element*> list = this->LiveElementList();
        this->SetElements(list);
    }
};

class SimulationValueRow : public SimDouble {
public:
    // The decimal rows of this page are all made through this constructor, so the true handed to
    // the base class and the link to itself hold for every one of them.
    SimulationValueRow(Setter setter, Getter getter, const QString& text, QWidget* parent)
        : SimDouble(setter, getter, true, text, parent)
    {
        this->AddLinkedItem(this);
    }
};

// Makes a decimal row with its own limits. The other overload, without minimum and maximum, leaves
// the limits alone, so the number of arguments decides which rows are bounded here.
SimDouble* SimulationDoubleRow(void (SimulationProperties::*setter)(float),
                               float (SimulationProperties::*getter)() const, const char* label, int decimals,
                               double minimum, double maximum, QWidget* parent)
{
    auto* row = new SimulationValueRow(setter, getter, SimulationPageText(label), parent);
    // Changing decimals or range can round or clamp the box's value and emit a change signal; the
    // row is disconnected so that building the page does not write to the settings.
    row->SetConnected(false);
    // The decimals must be set before the range, because QDoubleSpinBox rounds the limits to its
    // current decimals. With two decimals still in force, a minimum of 0.000001 would be rounded
    // to 0 and the time step could be set to zero.
    row->doubleSpinBox->setDecimals(decimals);
    row->doubleSpinBox->setRange(minimum, maximum);
    row->SetConnected(true);
    return row;
}

// Height and Avoidance Stiffness keep the box's own range.
SimDouble* SimulationDoubleRow(void (SimulationProperties::*setter)(float),
                               float (SimulationProperties::*getter)() const, const char* label, int decimals,
                               QWidget* parent)
{
    // The new decimals can round the value already in the box, so the row is disconnected here
    // too.
    auto* row = new SimulationValueRow(setter, getter, SimulationPageText(label), parent);
    row->SetConnected(false);
    row->doubleSpinBox->setDecimals(decimals);
    row->SetConnected(true);
    return row;
}

// The box counts in int while the setter takes an unsigned number, so the minimum must not be
// negative: a value of -1 would arrive as a huge count. The callers in this page all pass 1.
SimCount* SimulationIntegerRow(void (SimulationProperties::*setter)(unsigned int),
                               unsigned int (SimulationProperties::*getter)() const, const char* label, int minimum,
                               int maximum, QWidget* parent)
{
    auto* row = new SimulationCountRow(setter, getter, SimulationPageText(label), parent);
    row->SetConnected(false);
    row->spinBox->setRange(minimum, maximum);
    row->SetConnected(true);
    return row;
}

SimCheck* SimulationCheckRow(void (SimulationProperties::*setter)(bool), bool (SimulationProperties::*getter)() const,
                             const char* label, QWidget* parent)
{
    return new SimCheck(setter, getter, SimulationPageText(label), parent);
}

// Equal minimum and maximum sizes pin the button at 73 by 19, so a longer translated text does not
// widen it. The icon argument is only a file name; the resource folder is added here.
QPushButton* SimulationHeaderButton(const QString& text, const char* name, const char* icon, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setMinimumSize(73, 19);
    button->setMaximumSize(73, 19);
    button->setAutoFillBackground(true);
    button->setIcon(QIcon(QStringLiteral(":/Vestoria/Resources/Property/%1").arg(QLatin1String(icon))));
    button->setIconSize(QSize(19, 19));
    return button;
}

} // namespace

SimulationPropertyWidget::SimulationPropertyWidget(QWidget* parent, Vestoria* mainWindow_)
    : QWidget(parent), mainWindow(mainWindow_)
{
    // The page is set up before anything is added to baseLayout. After that the order of the calls
    // is the order of the rows on the page.
    SetupPage();
    auto* header = new STPropertyItem;
    header->AddWidget(CreateHeaderRow());
    AddToLayout(header, baseLayout);

    // Serves as an open upper limit that still fits the float setters. Gravity uses it with both
    // signs, since it may point either way, while air damping starts at 0.
    const float largest = std::numeric_limits<float>::max();
    preset = new SimulationPresetRow(SimulationPageText("Preset"), this);
    AddPropertyItem(preset, baseLayout, true);
    // Lets the preset row refill this whole page after a choice; the other rows have no such link.
    preset->SetPageLink(this);
    // Six decimals are needed for the lower limit of 0.000001 to be shown and typed; the same
    // holds for the CG residual below.
    timeStep = SimulationDoubleRow(&SimulationProperties::SetTimeStep, &SimulationProperties::GetTimeStep, "Time Step",
                                   6, 0.000001, 100.0, this);
    AddPropertyItem(timeStep, baseLayout, true);
    subSteps = SimulationIntegerRow(&SimulationProperties::SetSubStepCount, &SimulationProperties::GetSubStepCount,
                                    "Number of Simulation", 1, 50, this);
    AddPropertyItem(subSteps, baseLayout, true);
    // The names function supplies the combo's entries and the getter and setter work with the
    // index, so the order of the names must match the meaning of the stored numbers.
    cgFinishCondition = new SimCombo(&SimulationProperties::SetCgFinishCondition,
                                     &SimulationProperties::GetCgFinishCondition,
                                     &SimulationProperties::GetCgFinishConditionNames,
                                     SimulationPageText("CG Finish Condition"), this);
    AddPropertyItem(cgFinishCondition, baseLayout, true);
    cgIterations = SimulationIntegerRow(&SimulationProperties::SetCgIterationCount,
                                        &SimulationProperties::GetCgIterationCount, "CG Iteration Count", 1, 200, this);
    AddPropertyItem(cgIterations, baseLayout, true);
    cgResidual = SimulationDoubleRow(&SimulationProperties::SetCgResidual, &SimulationProperties::GetCgResidual,
                                     "CG Residual", 6, 0.000001, 1.0, this);
    AddPropertyItem(cgResidual, baseLayout, true);
    selfCollisionIterations = SimulationIntegerRow(&SimulationProperties::SetSelfCollisionIterationCount,
                                                   &SimulationProperties::GetSelfCollisionIterationCount,
                                                   "Self Collision Iteration Count", 1, 10, this);
    AddPropertyItem(selfCollisionIterations, baseLayout, true);
    airDamping = SimulationDoubleRow(&SimulationProperties::SetAirDamping, &SimulationProperties::GetAirDamping,
                                     "Air Damping", 1, 0.0, largest, this);
    AddPropertyItem(airDamping, baseLayout, true);
    gravity = SimulationDoubleRow(&SimulationProperties::SetGravity, &SimulationProperties::GetGravity, "Gravity", 2,
                                  -largest, largest, this);
    AddPropertyItem(gravity, baseLayout, true);
    // Writes through SetThreadCount but reads through GetCpuCount. The row is refilled after an
    // edit, so it ends up showing what GetCpuCount returns, not necessarily the number typed.
    cpuCount = SimulationIntegerRow(&SimulationProperties::SetThreadCount, &SimulationProperties::GetCpuCount,
                                    "Number Of CPU In Use", 1, 1000000, this);
    AddPropertyItem(cpuCount, baseLayout, true);

    // Unlike the three detection groups below, this one gets no ShowSubItem call and stays as
    // AddGroup leaves it.
    STPropertyItem* ground = AddGroup(SimulationPageText("Ground"));
    groundCollision = SimulationCheckRow(&SimulationProperties::SetGroundCollision,
                                         &SimulationProperties::GetGroundCollision, "Collision", this);
    AddSubPropertyItem(ground, groundCollision, true);
    groundHeight = SimulationDoubleRow(&SimulationProperties::SetGroundHeight, &SimulationProperties::GetGroundHeight,
                                       "Height", 2, this);
    AddSubPropertyItem(ground, groundHeight, true);

    // Labels such as "Triangle-Vertex", "Vertex-Triangle" and "Edge-Edge" appear in more than one
    // of these groups. Only the setter and getter pair tells the rows apart, so check the pair,
    // not the label, when changing one.
    STPropertyItem* avatar = AddGroup(SimulationPageText("Avatar-Cloth Collision Detection"));
    avatarTriangleVertex = SimulationCheckRow(&SimulationProperties::SetAvatarClothTriangleVertex,
                                              &SimulationProperties::GetAvatarClothTriangleVertex, "Triangle-Vertex",
                                              this);
    AddSubPropertyItem(avatar, avatarTriangleVertex, true);
    avatarVertexTriangle = SimulationCheckRow(&SimulationProperties::SetAvatarClothVertexTriangle,
                                              &SimulationProperties::GetAvatarClothVertexTriangle, "Vertex-Triangle",
                                              this);
    AddSubPropertyItem(avatar, avatarVertexTriangle, true);
    avatar->ShowSubItem(true);

    STPropertyItem* self = AddGroup(SimulationPageText("Self-Collision Detection"));
    selfTriangleVertex = SimulationCheckRow(&SimulationProperties::SetSelfCollisionTriangleVertex,
                                            &SimulationProperties::GetSelfCollisionTriangleVertex, "Triangle-Vertex",
                                            this);
    AddSubPropertyItem(self, selfTriangleVertex, true);
    selfEdgeEdge = SimulationCheckRow(&SimulationProperties::SetSelfCollisionEdgeEdge,
                                      &SimulationProperties::GetSelfCollisionEdgeEdge, "Edge-Edge", this);
    AddSubPropertyItem(self, selfEdgeEdge, true);
    // Made by the overload without limits, so only the number of decimals is set here.
    avoidanceStiffness = SimulationDoubleRow(&SimulationProperties::SetAvoidanceStiffness,
                                             &SimulationProperties::GetAvoidanceStiffness, "Avoidance Stiffness", 6,
                                             this);
    AddSubPropertyItem(self, avoidanceStiffness, true);
    self->ShowSubItem(true);

    STPropertyItem* proximity = AddGroup(SimulationPageText("Proximity Detection"));
    proximityVertexTriangle = SimulationCheckRow(&SimulationProperties::SetProximityVertexTriangle,
                                                 &SimulationProperties::GetProximityVertexTriangle, "Vertex-Triangle",
                                                 this);
    AddSubPropertyItem(proximity, proximityVertexTriangle, true);
    proximityEdgeEdge = SimulationCheckRow(&SimulationProperties::SetProximityEdgeEdge,
                                           &SimulationProperties::GetProximityEdgeEdge, "Edge-Edge", this);
    AddSubPropertyItem(proximity, proximityEdgeEdge, true);
    proximity->ShowSubItem(true);

    intersectionResolution = SimulationCheckRow(&SimulationProperties::SetIntersectionResolution,
                                                &SimulationProperties::GetIntersectionResolution,
                                                "Intersection Resolution", this);
    AddPropertyItem(intersectionResolution, baseLayout, true);
    layerBasedCollision = SimulationCheckRow(&SimulationProperties::SetLayerBasedCollision,
                                             &SimulationProperties::GetLayerBasedCollision,
                                             "Layer-Based Collision Detection", this);
    AddPropertyItem(layerBasedCollision, baseLayout, true);
    // Comes last so that the spacer lies below all the rows; a row added after it would be
    // separated from the others.
    AddSpacer(baseLayout);
}

SimulationPropertyWidget::~SimulationPropertyWidget() = default;

void SimulationPropertyWidget::SetupPage()
{
    SetupPageUi(this, SimulationPageText("SimulationProperty"), true);
    // Adds a grid only when SetupPageUi has left the page without a layout, since a widget can
    // hold just one.
    if (!layout()) new QGridLayout(this);
    setWindowFlags(Qt::FramelessWindowHint);
}

// Returns a widget without a parent; the constructor puts it into the header item. Both buttons
// are children of this row, so the openButton and saveButton pointers are good only as long as the
// row lives.
QWidget* SimulationPropertyWidget::CreateHeaderRow()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(SimulationPageText("Simulation Property"), row);
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    title->setMinimumSize(0, 25);
    title->setMaximumSize(16777215, 25);
    title->setAutoFillBackground(true);
    layout->addWidget(title);
    // The expanding spacer takes up the spare width and pushes the two buttons to the right edge.
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    openButton = SimulationHeaderButton(SimulationPageText("Open"), "btnOpen", "property_txtbtn_icon_open_none.png", row);
    saveButton = SimulationHeaderButton(SimulationPageText("Save"), "btnSave", "property_txtbtn_icon_save_none.png", row);
    layout->addWidget(openButton);
    layout->addWidget(saveButton);
    connect(openButton, &QPushButton::clicked, this, &SimulationPropertyWidget::OnSimulationOpen);
    connect(saveButton, &QPushButton::clicked, this, &SimulationPropertyWidget::OnSimulationSave);
    return row;
}

// An empty list, a null first element and an element of another class all give null, so SaveFile
// and LoadFile need only one test.
SimulationProperties* SimulationPropertyWidget::FirstSettings() const
{
    return elements.empty() ? nullptr : dynamic_cast<SimulationProperties*>(elements.front());
}

void SimulationPropertyWidget::SetElements(const std::vector<Element*>& list)
{
    // Only the first element counts for the page. If it is null or not a SimulationProperties, the
    // rows, the quality actions and the animation editor are left as they were.
    Element* first = list.empty() ? nullptr : list.front();
    if (!KeepShownElements(this, list)) return;
    auto* settings = dynamic_cast<SimulationProperties*>(first);
    if (!settings) return;
    if (mainWindow) {
        const QString& name = settings->presetName;
        // Only these three names have an action in the main window. With any other preset name the
        // pointer is null and the action checked before stays checked.
        QAction* quality = name == QLatin1String("Complete") ? mainWindow->actionComplete_Simulation
                           : name == QLatin1String("Normal") ? mainWindow->actionNormal_Simulation
                           : name == QLatin1String("Best")   ? mainWindow->actionBest_Simulation
                                                             : nullptr;
        // setChecked emits toggled but not triggered, so code that listens for a user's click on
        // the action is not run by a refill.
        if (quality) quality->setChecked(true);
    }
    for (STSubPropertyItemT* row : registered) row->SetElements(elements);
    // The animation editor gets the name as it is, including names that have no quality action.
    if (mainWindow && mainWindow->animationEditor) mainWindow->animationEditor->SetSimulationQuality(settings->presetName);
}

void SimulationPropertyWidget::OpenOrSaveFile(bool save)
{
    // The view timer is stopped while the dialog is open and the file is handled. There is no
    // early return between this line and the restart at the end, and a new one would leave the
    // timer stopped.
    if (mainWindow) mainWindow->ResetAndStopViewTimer();
    // The second argument is QSettings' application name, so the remembered folder is kept under
    // "Path". Opening and saving share one key: a file saved in one folder makes the next open
    // dialog start there.
    QSettings paths(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path"));
    QString folder = paths.value(QStringLiteral("CurrentSMPFilePath")).toString();
    // With no folder remembered yet, the dialog starts in the application's folder.
    if (folder.isEmpty()) folder = GetApplicationFolder() + QLatin1Char('/');
    const QString path =
        save ? FileDialog::GetSaveFileName(this, SimulationPageText("Save File"), folder,
                                           QStringLiteral("Simulation Property File (*.smp)"))
             : FileDialog::GetOpenFileName(this, SimulationPageText("Open File"), folder,
                                           QStringLiteral("Simlation Property File (*.smp)"));
    // An empty path means the dialog was cancelled; the remembered folder is then left unchanged.
    if (!path.isEmpty()) {
        // Stores the folder with a closing slash: "/work/presets/soft.smp" is remembered as
        // "/work/presets/". This happens before the file is read or written, so the folder is kept
        // even if that fails.
        paths.setValue(QStringLiteral("CurrentSMPFilePath"), QFileInfo(path).absolutePath() + QLatin1Char('/'));
        if (save) SaveFile(path);
        else LoadFile(path);
    }
    if (mainWindow) mainWindow->ResetAndStartViewTimer();
}

bool SimulationPropertyWidget::SaveFile(const QString& path)
{
    // With no settings on the page it returns false without a message; the message box is shown
    // only when writing fails.
    SimulationProperties* settings = FirstSettings();
    if (!settings) return false;
    if (!settings->WriteSmpFile(path)) {
        ShowMessageBox(SimulationPageText("Failed to save the simulation property file \"%1\".").arg(path));
        return false;
    }
    // SetElements gets a copy, because it replaces the member list that would otherwise also be
    // its argument. Saving adds no undo step and redraws no views.
    const std::vector<Element*> list = elements;
    SetElements(list);
    return true;
}

bool SimulationPropertyWidget::LoadFile(const QString& path)
{
    SimulationProperties* settings = FirstSettings();
    if (!settings) return false;
    // Taken before the read, which overwrites the settings. If the read fails, the copy is simply
    // dropped and no undo step is made.
    SimulationProperties::Values before = settings->GetValues();
    // The reader leaves the settings alone when the file is not one it reads.
    if (!settings->ReadSmpFile(path)) {
        ShowMessageBox(SimulationPageText("Failed to read the simulation property file \"%1\".").arg(path));
        return false;
    }
    // The step is added only after a successful read, so a refused file leaves nothing to undo.
    // Without a pattern editor the loaded values stay, but cannot be undone.
    if (PatternEditor* editor = gLibrary.GetPatternEditor())
        editor->AddUndo(new UnReSetSimulationProperties(editor, settings, std::move(before)));
    const std::vector<Element*> list = elements;
    SetElements(list);
    // The loaded values are already in the settings and the rows by now, so the views are drawn
    // with the new state.
    STSubPropertyItemT::RedrawViews();
    return true;
}

// Both slots go through OpenOrSaveFile, so they share the timer handling and the remembered
// folder; the argument is true for saving.
void SimulationPropertyWidget::OnSimulationOpen() { OpenOrSaveFile(false); }

void SimulationPropertyWidget::OnSimulationSave() { OpenOrSaveFile(true); }

} // namespace Sartorine
