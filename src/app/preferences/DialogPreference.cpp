/*
 * Fills the preference pages from the menus, the stores, the held graphic options and gLibrary,
 * then connects the controls so that each change is stored by its own slot. The order in the
 * constructor matters: form, button group, menu tree, shortcuts, view controls, remaining pages,
 * and connections last, because signals such as valueChanged also fire on programmatic changes.
 * Some slots write the store and gLibrary themselves, others pass the value to the main window.
 * The main window may be null, in which case the steps that need it are skipped.
 */
#include "app/preferences/DialogPreference.h"

#include "app/dialogs/FileDialog.h"
#include "app/mainwindow/Vestoria.h"
#include "app/preferences/DialogGraphicOption.h"
#include "core/StoredValue.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "core/frame/View3DBase.h"
#include "document/Library.h"
#include "scene/Camera.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTreeWidget>

namespace Sartorine {

namespace {

// The values serve both as indexes into PreferenceStackedWidget and as the row given to
// OnShortcutAndMenuClickedSlot, so they must follow the order of the pages.
enum Page { ShortcutPage = 0, GraphicPage = 1, ViewControlsPage = 2, OthersPage = 3 };

QString Organization() { return VersionInfo::Instance().GetOrganizationName(); }

// Gives an empty string when no path is stored; the project slots compare against it to skip an
// unchanged path.
QString StoredProjectPath()
{
    return QSettings(Organization(), QStringLiteral("Path"))
        .value(QStringLiteral("projectFilePath"))
        .toString();
}

// Writes one key and leaves registryVersion and the values held by DialogGraphicOption alone.
// ReadSettings picks the key up when it next runs.
void StoreGraphicOption(const char* key, const QVariant& value)
{
    QSettings(Organization(), QStringLiteral("Graphic Option")).setValue(QLatin1String(key), value);
}

} // namespace

DialogPreference::DialogPreference(Vestoria* mainWindow)
    : STDialog(mainWindow), mainWindow(mainWindow)
{
    setupUi(this);
    InstallTitleBar();

    Shortcut->installEventFilter(this);
    Shortcut->header()->setDefaultSectionSize(230);
    PreferenceStackedWidget->setCurrentIndex(ShortcutPage);

    // The ids equal the levels 0 to 5, so the id a click delivers can be stored as samples without
    // conversion.
    antialiasingGroup = GroupAntialiasingButtons(
        this, {OffButton, XTwoButton, XFourButton, XEightButton, XSixTeenButton, XThirtyTwoButton});
    const DialogGraphicOption* held = mainWindow ? mainWindow->GraphicOption() : nullptr;
    // GetSamples stays within 0 to 5 because DialogGraphicOption bounds it on reading and on
    // writing, so the lookup finds a button.
    if (held) antialiasingGroup->button(held->GetSamples())->setChecked(true);

    // Takes the menus directly under the menu bar and leaves out those disabled at this moment.
    if (mainWindow && mainWindow->myMenuBar)
        for (QMenu* menu : mainWindow->myMenuBar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
            if (menu->isEnabled()) AddMenuToTree(menu);

    label_23->hide();
    label_23->setEnabled(false);
    label_24->hide();
    label_24->setEnabled(false);
    frame_Property_Inner->hide();
    checkBoxKeepTheLatestStitchProperties->hide();
    checkBoxKeepTheLatestStitchProperties->setEnabled(false);

    Shortcut->expandAll();

    // The tree must be filled first, since the index is built from its items without children.
    CollectLeafItems();
    if (mainWindow && mainWindow->myMenuBar) {
        QSettings settings(Organization(), QStringLiteral("preference"));
        // A menu without an object name keeps its rows in the tree, but no stored shortcuts are
        // loaded for it.
        for (QMenu* menu : mainWindow->myMenuBar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
            if (menu->isEnabled() && !menu->objectName().isEmpty()) LoadMenuShortcuts(menu, settings);
    }
    // The User preset: the bindings as stored now.
    LoadViewControlSettings(snapshot);
    // Stored Style Cad indexes need their entries to be shown.
    AddStyleCadEntries();
    // Runs after the snapshot is taken and while the Style Cad entries are present; without them a
    // stored index that points at one could not be selected.
    LoadViewControlPage();
    // Entry 4 keeps the Style Cad entries and locks the binding boxes. For any other preset the
    // entries are taken out again once loading is done.
    if (AVPresetComboBox->currentIndex() == 4)
        SetBindingBoxesEnabled(false);
    else
        RemoveStyleCadEntries();
    LoadGraphicOptionPage();
    LoadOthersPage();
    Connect();

    // Both colour markers occur three times; the two-argument arg replaces every occurrence in one
    // call.
    setStyleSheet(QStringLiteral("QListView#SelectListWidget {background: %1; border: none; color: "
                                 "%2;}QTreeView#Shortcut {background: %1; border: none; color: "
                                 "%2;}QHeaderView {background: %1; color: %2;}")
                      .arg(QStringLiteral("#202021"), QStringLiteral("#969699")));
    InstallSpinBoxFilters();
}

// The store comes before the held values here, because the slots of this page change only the
// store. A reopened dialog therefore shows the latest choice even though the held values are still
// those read earlier.
void DialogPreference::LoadGraphicOptionPage()
{
    const DialogGraphicOption* held = mainWindow ? mainWindow->GraphicOption() : nullptr;
    QSettings settings(Organization(), QStringLiteral("Graphic Option"));
    // Only the text true counts as on, which is what a stored bool converts to. An absent key
    // falls back to the held value, or to off without a main window.
    auto flag = [&](const char* key, bool heldValue) {
        const QString name = QLatin1String(key);
        if (!settings.contains(name)) return heldValue;
        return settings.value(name).toString() == QLatin1String("true");
    };
    ViewShadow->setChecked(flag("viewShadow", held && held->IsViewShadow()));
    UseShader->setChecked(flag("useShader", held && held->IsUseShader()));
    if (settings.contains(QStringLiteral("samples"))) {
        // A level outside 0..5 leaves the held level's button checked.
        const int level = StoredInt(settings.value(QStringLiteral("samples"))).value_or(-1);
        // Stored 3 checks X8. An unusable value becomes -1, which no button has as its id.
        if (QAbstractButton* button = antialiasingGroup->button(level)) button->setChecked(true);
    }
}

void DialogPreference::LoadOthersPage()
{
    ArrangeTypeComboBox->setCurrentIndex(gLibrary.arrangementType);
    spinBoxArrangementPointRadius->setValue(gLibrary.arrangementPointRadius);
    spinBoxParticleDistance->setValue(gLibrary.particleDistance);
    // Without a 3D view the two camera boxes keep the form's values.
    if (const Camera* camera = ViewCamera()) {
        cameraAxisYpos->setValue(camera->defaultViewOffset.y);
        cameraAxisXangle->setValue(camera->defaultViewAngles.x);
    }
    ProjectFilePath->setText(StoredProjectPath());
    // The codes match those the unit slots save: 2 inch, 3 centimeter, 4 millimeter. Any other
    // code leaves the form's choice.
    switch (gLibrary.displayUnit) {
    case 2: inchRadioButton->setChecked(true); break;
    case 3: centimeterRadioButton->setChecked(true); break;
    case 4: milimeterRadioButton->setChecked(true); break;
    default: break;
    }
    (gLibrary.meshType != 0 ? radioButton_quadrangle : radioButton_triangle)->setChecked(true);
    checkBoxKeepTheLatestStitchProperties->setChecked(gLibrary.keepStitchProperty);
}

// UniqueConnection keeps a second call from connecting a slot twice, which would store each change
// twice. Qt supports it only for member function slots, so a lambda cannot be added here in the
// same way.
void DialogPreference::Connect()
{
    const auto unique = Qt::UniqueConnection;
    connect(ProjectFileOpen, &QPushButton::clicked, this, &DialogPreference::OnOpenProjectFile, unique);
    connect(ProjectFilePath, &QLineEdit::editingFinished, this, &DialogPreference::OnSetProjectFile,
            unique);
    connect(spinBoxArrangementPointRadius, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &DialogPreference::OnArrangementPointRadiusValueChanged, unique);
    connect(spinBoxParticleDistance, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &DialogPreference::OnParticleDistanceValueChanged, unique);
    connect(antialiasingGroup, qOverload<int>(&QButtonGroup::buttonClicked), this,
            &DialogPreference::OnRegistryAntiAliasing, unique);
    // stateChanged drives the storing, while the clicked connection of UseShader below only
    // enables or disables the shadow box.
    connect(ViewShadow, &QCheckBox::stateChanged, this, &DialogPreference::OnRegistryViewShadow, unique);
    connect(UseShader, &QCheckBox::stateChanged, this, &DialogPreference::OnRegistryUseShader, unique);
    connect(ArrangeTypeComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DialogPreference::OnChangeArrangementType, unique);
    connect(inchRadioButton, &QRadioButton::clicked, this, &DialogPreference::OnUnitValueChangeToInch,
            unique);
    connect(centimeterRadioButton, &QRadioButton::clicked, this,
            &DialogPreference::OnUnitValueChangeToCentimeter, unique);
    connect(milimeterRadioButton, &QRadioButton::clicked, this,
            &DialogPreference::OnUnitValueChangeToMilimeter, unique);
    connect(radioButton_triangle, &QRadioButton::clicked, this,
            &DialogPreference::OnChangeMeshTypePreferenceToTriangle, unique);
    connect(radioButton_quadrangle, &QRadioButton::clicked, this,
            &DialogPreference::OnChangeMeshTypePreferenceToQuadrangle, unique);
    connect(checkBoxKeepTheLatestStitchProperties, &QCheckBox::clicked, this,
            &DialogPreference::OnKeepStitchProperty, unique);
    connect(cameraAxisYpos, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &DialogPreference::OnCameraAxisYPosValueChanged, unique);
    connect(cameraAxisXangle, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &DialogPreference::OnCameraAxisXAngleValueChanged, unique);
    connect(UseShader, &QCheckBox::clicked, this, &DialogPreference::OnUseShader, unique);
    // Closing through reject undoes nothing, as each change has already been handled by its slot.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject, unique);
    connect(initBtn, &QPushButton::clicked, this, &DialogPreference::OnSetDefaultShortcutKey, unique);
    ConnectTreeSignals();
    ConnectViewControlBoxes();
}

void DialogPreference::OnOpenProjectFile()
{
    // The file dialog opens in the last used project folder, or in the application folder when
    // none is stored.
    QString folder = QSettings(Organization(), QStringLiteral("Path"))
                         .value(QStringLiteral("CurrentProjectFilePath"))
                         .toString();
    if (folder.isEmpty()) folder = GetApplicationFolder();
    const QString path = FileDialog::GetOpenFileName(this, tr("Project File"), folder,
                                                     QStringLiteral("Project File (*.ZPrj)"));
    // setText does not raise editingFinished, so OnSetProjectFile does not run for a chosen file
    // and this method passes the path on itself.
    if (!path.isEmpty()) ProjectFilePath->setText(path);
    if (path != StoredProjectPath() && mainWindow) mainWindow->SetProjectFilePath(path);
}

// editingFinished also fires when the field merely loses focus, so the comparison keeps an
// unchanged path from being saved again.
void DialogPreference::OnSetProjectFile()
{
    const QString text = ProjectFilePath->text();
    if (text != StoredProjectPath() && mainWindow) mainWindow->SetProjectFilePath(text);
}

// The key lands under Etc, for example Etc/ParticleDistance. The store receives the full double,
// while the callers keep a float in gLibrary or the camera.
void DialogPreference::StoreEtc(const char* key, double value)
{
    QSettings settings(Organization(), QStringLiteral("preference"));
    settings.beginGroup(QStringLiteral("Etc"));
    settings.setValue(QLatin1String(key), value);
}

void DialogPreference::OnArrangementPointRadiusValueChanged(double value)
{
    StoreEtc("ArrangementPointRadius", value);
    gLibrary.arrangementPointRadius = float(value);
}

void DialogPreference::OnParticleDistanceValueChanged(double value)
{
    StoreEtc("ParticleDistance", value);
    gLibrary.particleDistance = float(value);
}

void DialogPreference::OnRegistryAntiAliasing(int id) { StoreGraphicOption("samples", id); }

// The stored bool reads back as the text true or false, the form LoadGraphicOptionPage compares
// with.
void DialogPreference::OnRegistryViewShadow(int state)
{
    StoreGraphicOption("viewShadow", state == Qt::Checked);
}

void DialogPreference::OnRegistryUseShader(int state)
{
    StoreGraphicOption("useShader", state == Qt::Checked);
}

// The store receives the index as it is, but gLibrary only 0 or 1: index 0 gives 0 and index 2
// would give 1.
void DialogPreference::OnChangeArrangementType(int index)
{
    QSettings settings(Organization(), QStringLiteral("preference"));
    settings.beginGroup(QStringLiteral("menu_3DCloth/menu_Pattern_Arrangement/check"));
    settings.setValue(QStringLiteral("actionArrange_to_Plane"), index);
    gLibrary.arrangementType = index != 0 ? 1 : 0;
}

// The three unit slots differ only in the code they pass; LoadOthersPage maps the same codes back
// to the buttons.
void DialogPreference::OnUnitValueChangeToInch()
{
    if (mainWindow) mainWindow->SaveUnitPreference(2);
}

void DialogPreference::OnUnitValueChangeToCentimeter()
{
    if (mainWindow) mainWindow->SaveUnitPreference(3);
}

void DialogPreference::OnUnitValueChangeToMilimeter()
{
    if (mainWindow) mainWindow->SaveUnitPreference(4);
}

// The reset button acts on shortcuts, so it is visible only while row 0 is selected.
void DialogPreference::OnShortcutAndMenuClickedSlot(int row)
{
    initBtn->setVisible(row == ShortcutPage);
}

void DialogPreference::OnChangeMeshTypePreferenceToTriangle()
{
    if (mainWindow) mainWindow->SaveMeshTypePreference(0);
}

void DialogPreference::OnChangeMeshTypePreferenceToQuadrangle()
{
    if (mainWindow) mainWindow->SaveMeshTypePreference(1);
}

// The slash in the key names the group, so this value sits beside those written by StoreEtc.
void DialogPreference::OnKeepStitchProperty()
{
    const bool keep = checkBoxKeepTheLatestStitchProperties->isChecked();
    QSettings settings(Organization(), QStringLiteral("preference"));
    settings.setValue(QStringLiteral("Etc/StitchProperty"), keep);
    if (mainWindow) mainWindow->SaveStitchPropertyPreference(keep);
    gLibrary.keepStitchProperty = keep;
}

// Callers must test the result for null: it needs a main window, a 3D view and a camera.
Camera* DialogPreference::ViewCamera() const
{
    return mainWindow && mainWindow->GetView3D() ? gLibrary.GetCamera() : nullptr;
}

// Uses mainWindow without a test, so call it only with a camera obtained from ViewCamera, which
// requires a main window. The reset makes the edited default visible at once.
void DialogPreference::ShowDefaultView(Camera& camera)
{
    camera.ResetToDefaultView(CameraResetDistance);
    mainWindow->RefreshSelectionViews(nullptr);
}

// The value is stored even without a 3D view. With one, the default must be changed before
// ShowDefaultView, which resets the camera to it.
void DialogPreference::OnCameraAxisYPosValueChanged(double value)
{
    StoreEtc("camera_axisY_position", value);
    if (Camera* camera = ViewCamera()) {
        camera->defaultViewOffset.y = float(value);
        ShowDefaultView(*camera);
    }
}

// Follows the same steps as the Y position, but changes the default angle instead of the offset.
void DialogPreference::OnCameraAxisXAngleValueChanged(double value)
{
    StoreEtc("camera_axisX_angle", value);
    if (Camera* camera = ViewCamera()) {
        camera->defaultViewAngles.x = float(value);
        ShowDefaultView(*camera);
    }
}

// Only the enabled state changes, not the tick, so stateChanged stays quiet and the stored
// viewShadow is kept.
void DialogPreference::OnUseShader() { ViewShadow->setEnabled(UseShader->isChecked()); }

} // namespace Sartorine
