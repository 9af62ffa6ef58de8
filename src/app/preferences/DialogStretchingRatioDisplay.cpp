/*
 * Builds and drives the dialog that chooses the garment map's type, range, pressure unit and shown
 * directions. The state lives in gLibrary.mapDisplay, with pressures in kPa and strains as
 * fractions; conversion to the shown unit or to percent happens only at the controls. Edits go
 * from a control's handler into those settings and then ask the 3D view to redraw, while a change
 * of type is passed to the view's current tool. UpdateControls carries the settings back to the
 * controls and must do so with the handlers disconnected, or its own changes would count as edits.
 */
#include "app/preferences/DialogStretchingRatioDisplay.h"

#include "core/TitleBar.h"
#include "core/frame/AvatarWindowAction.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View3DBase.h"
#include "document/Library.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Ui {

namespace {

// Adds a radio button without text; retranslateUi supplies that later. The parent widget owns the
// button, the row only places it.
QRadioButton* MapRadio(QWidget* parent, QHBoxLayout* row, const char* name)
{
    auto* button = new QRadioButton(parent);
    button->setObjectName(QLatin1String(name));
    row->addWidget(button);
    return button;
}

QDoubleSpinBox* MapRangeBox(QWidget* parent, const char* name)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    box->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    // Reports a typed number once it is finished. Otherwise typing 150 would send 1 and 15 first,
    // and the minimum and maximum rules could replace the value midway.
    box->setKeyboardTracking(false);
    box->setDecimals(2);
    // The limits apply to the number shown, whatever its unit. A stored 300 kPa would be 3061.22
    // gf/cm2 and shows as 2000, while the setting itself stays at 300.
    box->setRange(-2000.0, 2000.0);
    return box;
}

// The row fixes the order from top to bottom; the text again comes from retranslateUi.
QCheckBox* MapDirectionBox(QWidget* parent, QGridLayout* grid, const char* name, int row)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    grid->addWidget(box, row, 0);
    return box;
}

} // namespace

void DialogStretchingRatioDisplay::setupUi(QDialog* dialog)
{
    // A name given by the caller beforehand is kept.
    if (dialog->objectName().isEmpty()) dialog->setObjectName(QStringLiteral("DialogStretchingRatioDisplay"));
    dialog->resize(261, 332);
    dialog->setSizeGripEnabled(true);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(10);
    verticalLayout->setContentsMargins(4, 4, 4, 10);

    groupBox = new QGroupBox(dialog);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    verticalLayout_2 = new QVBoxLayout(groupBox);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    horizontalLayout_3 = new QHBoxLayout;
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    radioButtonStress = MapRadio(groupBox, horizontalLayout_3, "radioButtonStress");
    radioButtonStrain = MapRadio(groupBox, horizontalLayout_3, "radioButtonStrain");
    radioButtonFit = MapRadio(groupBox, horizontalLayout_3, "radioButtonFit");
    verticalLayout_2->addLayout(horizontalLayout_3);
    gridLayout_2 = new QGridLayout;
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    label = new QLabel(groupBox);
    label->setObjectName(QStringLiteral("label"));
    gridLayout_2->addWidget(label, 1, 0);
    doubleSpinBoxMin = MapRangeBox(groupBox, "doubleSpinBoxMin");
    doubleSpinBoxMin->setFocusPolicy(Qt::WheelFocus);
    gridLayout_2->addWidget(doubleSpinBoxMin, 1, 1);
    label_2 = new QLabel(groupBox);
    label_2->setObjectName(QStringLiteral("label_2"));
    gridLayout_2->addWidget(label_2, 2, 0);
    doubleSpinBoxMax = MapRangeBox(groupBox, "doubleSpinBoxMax");
    gridLayout_2->addWidget(doubleSpinBoxMax, 2, 1);
    verticalLayout_2->addLayout(gridLayout_2);
    verticalLayout->addWidget(groupBox);

    groupBox_3 = new QGroupBox(dialog);
    groupBox_3->setObjectName(QStringLiteral("groupBox_3"));
    horizontalLayout = new QHBoxLayout(groupBox_3);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    radioButton_kPa = MapRadio(groupBox_3, horizontalLayout, "radioButton_kPa");
    radioButton_gfcm2 = MapRadio(groupBox_3, horizontalLayout, "radioButton_gfcm2");
    radioButton_mmHg = MapRadio(groupBox_3, horizontalLayout, "radioButton_mmHg");
    verticalLayout->addWidget(groupBox_3);

    groupBox_2 = new QGroupBox(dialog);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    gridLayout = new QGridLayout(groupBox_2);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    checkBoxWeftStretching = MapDirectionBox(groupBox_2, gridLayout, "checkBoxWeftStretching", 0);
    checkBoxWarpStretching = MapDirectionBox(groupBox_2, gridLayout, "checkBoxWarpStretching", 1);
    checkBoxShearing = MapDirectionBox(groupBox_2, gridLayout, "checkBoxShearing", 2);
    verticalLayout->addWidget(groupBox_2);

    // Has to follow the creation of the widgets, since it sets text on them through their
    // pointers.
    retranslateUi(dialog);
    // The unit matters to the stress map only.
    QObject::connect(radioButtonStress, &QRadioButton::toggled, groupBox_3, &QWidget::setEnabled);
    // Leaving Strain or Fit enables the unit box for a moment, but the newly checked radio signals
    // after the old one and decides. Going from Strain to Fit, for example, ends with the box
    // disabled. These connections belong to the layout and are not cut by DisconnectControls.
    QObject::connect(radioButtonStrain, &QRadioButton::toggled, groupBox_3, &QWidget::setDisabled);
    QObject::connect(radioButtonFit, &QRadioButton::toggled, groupBox_3, &QWidget::setDisabled);
    QMetaObject::connectSlotsByName(dialog);
}

void DialogStretchingRatioDisplay::retranslateUi(QDialog* dialog)
{
    // The context string is part of the lookup key, so it must match the translation files. A text
    // without a translation is shown as written here.
    const auto tr = [](const char* text) {
        return QCoreApplication::translate("DialogStretchingRatioDisplay", text);
    };
    dialog->setWindowTitle(tr("Stress/Strain Map Properties"));
    groupBox->setTitle(tr("Type and Range"));
    radioButtonStress->setText(tr("Stress"));
    radioButtonStrain->setText(tr("Strain"));
    radioButtonFit->setText(tr("Fit"));
    label->setText(tr("Min"));
    label_2->setText(tr("Max"));
    groupBox_3->setTitle(tr("Unit"));
    radioButton_kPa->setText(tr("kPa"));
    radioButton_gfcm2->setText(tr("gf/cm2"));
    radioButton_mmHg->setText(tr("mmHg"));
    groupBox_2->setTitle(tr("Display"));
    checkBoxWeftStretching->setText(tr("Weft"));
    checkBoxWarpStretching->setText(tr("Warp"));
    checkBoxShearing->setText(tr("Shearing"));
}

} // namespace Ui

namespace Sartorine {

DialogStretchingRatioDisplay::DialogStretchingRatioDisplay(QWidget* mainWindow)
    : STDialog(mainWindow), mainFrame(dynamic_cast<MainFrameBase*>(mainWindow))
{
    // Creates the controls that the button groups below take in, so it has to come first.
    setupUi(this);
    titleBar = InstallTitleBar();
    typeGroup = new QButtonGroup(this);
    // The ids follow mapKind: 0 stress, 1 strain, 2 fit.
    typeGroup->addButton(radioButtonStress, 0);
    typeGroup->addButton(radioButtonStrain, 1);
    typeGroup->addButton(radioButtonFit, 2);
    typeGroup->setExclusive(true);
    unitGroup = new QButtonGroup(this);
    unitGroup->addButton(radioButton_kPa, 0);
    unitGroup->addButton(radioButton_gfcm2, 0);
    unitGroup->addButton(radioButton_mmHg, 0);
    unitGroup->setExclusive(true);
    InstallSpinBoxFilters();
}

// Multiplies a stored kPa value into the shown unit: 10 kPa becomes 102.04 gf/cm2 or 75.10 mmHg.
// Any unit other than 0 and 1 counts as mmHg.
float DialogStretchingRatioDisplay::DisplayFactor(int unit)
{
    switch (unit) {
    case 0: return 1.0f;
    case 1: return 10.204082f;
    default: return 7.510204f;
    }
}

// The way back, from the shown unit to kPa: 100 gf/cm2 gives 9.8 kPa. Each factor is the rounded
// inverse of the one in DisplayFactor, so the two must be changed together.
float DialogStretchingRatioDisplay::EntryFactor(int unit)
{
    switch (unit) {
    case 0: return 1.0f;
    case 1: return 0.098f;
    default: return 0.13315217f;
    }
}

// The constructor connects no handlers; the first show does, through UpdateControls. Later shows
// pick up settings that changed while the dialog was hidden.
void DialogStretchingRatioDisplay::showEvent(QShowEvent* event)
{
    STDialog::showEvent(event);
    UpdateControls();
}

void DialogStretchingRatioDisplay::UpdateControls()
{
    // Setting a value below would otherwise run the edit handlers and store the rounded number. A
    // minimum of 1 kPa shows as 10.20 gf/cm2, and reading that back would make it 0.9996 kPa.
    DisconnectControls();
    const MapDisplaySettings& map = gLibrary.mapDisplay;
    if (map.mapKind == 0) {
        const float factor = DisplayFactor(map.pressureUnit);
        doubleSpinBoxMin->setValue(double(map.pressureMin * factor));
        doubleSpinBoxMax->setValue(double(map.pressureMax * factor));
        const QString suffix = map.pressureUnit == 0   ? QStringLiteral(" kPa")
                               : map.pressureUnit == 1 ? QStringLiteral(" gf/cm2")
                                                       : QStringLiteral(" mmHg");
        doubleSpinBoxMin->setSuffix(suffix);
        doubleSpinBoxMax->setSuffix(suffix);
    } else {
        // Strain and fit share one range, shown in percent: 0.05 appears as 5.00 %.
        doubleSpinBoxMin->setValue(double(map.strainMin * 100.0f));
        doubleSpinBoxMax->setValue(double(map.strainMax * 100.0f));
        doubleSpinBoxMin->setSuffix(QStringLiteral(" %"));
        doubleSpinBoxMax->setSuffix(QStringLiteral(" %"));
    }
    // The check boxes report through toggled, which setChecked also emits, so they depend on the
    // disconnect above as well.
    checkBoxWeftStretching->setChecked(map.flags[0]);
    checkBoxWarpStretching->setChecked(map.flags[1]);
    checkBoxShearing->setChecked(map.flags[2]);
    (map.mapKind == 0 ? radioButtonStress : map.mapKind == 1 ? radioButtonStrain : radioButtonFit)
        ->setChecked(true);
    (map.pressureUnit == 0 ? radioButton_kPa : map.pressureUnit == 1 ? radioButton_gfcm2 : radioButton_mmHg)
        ->setChecked(true);
    // Also the place where handlers are first attached, so no path may leave this method without
    // reaching it.
    ConnectControls();
}

void DialogStretchingRatioDisplay::ConnectControls()
{
    // Prevents doubled handlers should this run while the controls are still connected.
    const auto unique = Qt::UniqueConnection;
    using D = DialogStretchingRatioDisplay;
    // The radios use clicked, which comes from the user and not from setChecked, so showing a
    // setting never asks the tool for a mode.
    connect(radioButtonStress, &QRadioButton::clicked, this, &D::OnClickStress, unique);
    connect(radioButtonStrain, &QRadioButton::clicked, this, &D::OnClickStrain, unique);
    connect(radioButtonFit, &QRadioButton::clicked, this, &D::OnClickFit, unique);
    connect(radioButton_kPa, &QRadioButton::clicked, this, &D::OnClick_kPa, unique);
    connect(radioButton_gfcm2, &QRadioButton::clicked, this, &D::OnClick_gfcm2, unique);
    connect(radioButton_mmHg, &QRadioButton::clicked, this, &D::OnClick_mmHg, unique);
    connect(doubleSpinBoxMin, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &D::OnChangeMin, unique);
    connect(doubleSpinBoxMax, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &D::OnChangeMax, unique);
    connect(checkBoxWeftStretching, &QCheckBox::toggled, this, &D::OnSetWeftStretching, unique);
    connect(checkBoxWarpStretching, &QCheckBox::toggled, this, &D::OnSetWarpStretching, unique);
    connect(checkBoxShearing, &QCheckBox::toggled, this, &D::OnSetShearing, unique);
}

// Has to list the same pairs as ConnectControls. A pair missing here would stay live during
// UpdateControls and write displayed values back into the settings.
void DialogStretchingRatioDisplay::DisconnectControls()
{
    using D = DialogStretchingRatioDisplay;
    disconnect(radioButtonStress, &QRadioButton::clicked, this, &D::OnClickStress);
    disconnect(radioButtonStrain, &QRadioButton::clicked, this, &D::OnClickStrain);
    disconnect(radioButtonFit, &QRadioButton::clicked, this, &D::OnClickFit);
    disconnect(radioButton_kPa, &QRadioButton::clicked, this, &D::OnClick_kPa);
    disconnect(radioButton_gfcm2, &QRadioButton::clicked, this, &D::OnClick_gfcm2);
    disconnect(radioButton_mmHg, &QRadioButton::clicked, this, &D::OnClick_mmHg);
    disconnect(doubleSpinBoxMin, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &D::OnChangeMin);
    disconnect(doubleSpinBoxMax, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &D::OnChangeMax);
    disconnect(checkBoxWeftStretching, &QCheckBox::toggled, this, &D::OnSetWeftStretching);
    disconnect(checkBoxWarpStretching, &QCheckBox::toggled, this, &D::OnSetWarpStretching);
    disconnect(checkBoxShearing, &QCheckBox::toggled, this, &D::OnSetShearing);
}

void DialogStretchingRatioDisplay::RequestMapRedraw()
{
    // Without a main frame or a 3D view the request is dropped; the settings have been changed by
    // then all the same.
    if (View3DBase* view = mainFrame ? mainFrame->GetView3D() : nullptr) view->RequestRedraw(false);
}

void DialogStretchingRatioDisplay::AskToolForRenderMode(int mode)
{
    // Only a tool that may switch the map acts; the radios then show what
    // the settings hold.
    View3DBase* view = mainFrame ? mainFrame->GetView3D() : nullptr;
    if (view && view->currentAction) view->currentAction->SetClothRenderMode(mode);
    // The click has already checked the radio. If there is no tool, or the tool left mapKind
    // alone, this puts the old choice back; if the kind changed, it also brings in that kind's
    // range and suffix.
    UpdateControls();
}

// These numbers are the tool's render modes and differ from mapKind: Strain asks for mode 6, while
// its mapKind is 1.
void DialogStretchingRatioDisplay::OnClickStress() { AskToolForRenderMode(5); }
void DialogStretchingRatioDisplay::OnClickStrain() { AskToolForRenderMode(6); }
void DialogStretchingRatioDisplay::OnClickFit() { AskToolForRenderMode(7); }

// Only the display changes, as the stored range stays in kPa. With a maximum of 50 kPa, switching
// to gf/cm2 makes UpdateControls show 510.20.
void DialogStretchingRatioDisplay::SetUnit(int unit)
{
    gLibrary.mapDisplay.pressureUnit = unit;
    UpdateControls();
    RequestMapRedraw();
}

void DialogStretchingRatioDisplay::OnClick_kPa() { SetUnit(0); }
void DialogStretchingRatioDisplay::OnClick_gfcm2() { SetUnit(1); }
void DialogStretchingRatioDisplay::OnClick_mmHg() { SetUnit(2); }

// Keeps the minimum below the maximum by moving the minimum, never the maximum.
void DialogStretchingRatioDisplay::OnChangeMin(double value)
{
    MapDisplaySettings& map = gLibrary.mapDisplay;
    if (map.mapKind == 0) {
        const float v = float(value) * EntryFactor(map.pressureUnit);
        // Compared in kPa, and the gap is 1 kPa whatever unit is shown. With a maximum of 100 kPa,
        // entering 1100 gf/cm2 gives 107.8, so the minimum becomes 99 and the box shows 1010.20.
        if (v >= map.pressureMax) {
            map.pressureMin = map.pressureMax - 1.0f;
            // The corrected number must not come back as a fresh edit, which would store its
            // rounded form and ask for a second redraw.
            DisconnectControls();
            doubleSpinBoxMin->setValue(double(map.pressureMin * DisplayFactor(map.pressureUnit)));
            ConnectControls();
        } else {
            map.pressureMin = v;
        }
    } else {
        const float v = float(value) * 0.01f;
        // The same rule on fractions, with a gap of one percentage point: against a maximum of
        // 0.20, entering 25 stores 0.19 and shows 19.00.
        if (v >= map.strainMax) {
            map.strainMin = map.strainMax - 0.01f;
            DisconnectControls();
            doubleSpinBoxMin->setValue(double(map.strainMin * 100.0f));
            ConnectControls();
        } else {
            map.strainMin = v;
        }
    }
    RequestMapRedraw();
}

// The counterpart of OnChangeMin: here the minimum stands and the maximum gives way.
void DialogStretchingRatioDisplay::OnChangeMax(double value)
{
    MapDisplaySettings& map = gLibrary.mapDisplay;
    if (map.mapKind == 0) {
        const float v = float(value) * EntryFactor(map.pressureUnit);
        // An equal value is refused too, so the range never becomes empty. With a minimum of 50
        // kPa, entering 40 kPa stores 51.
        if (map.pressureMin >= v) {
            map.pressureMax = map.pressureMin + 1.0f;
            DisconnectControls();
            doubleSpinBoxMax->setValue(double(map.pressureMax * DisplayFactor(map.pressureUnit)));
            ConnectControls();
        } else {
            map.pressureMax = v;
        }
    } else {
        const float v = float(value) * 0.01f;
        // With a minimum of 0.05, entering 3 percent stores 0.06 and shows 6.00.
        if (map.strainMin >= v) {
            map.strainMax = map.strainMin + 0.01f;
            DisconnectControls();
            doubleSpinBoxMax->setValue(double(map.strainMax * 100.0f));
            ConnectControls();
        } else {
            map.strainMax = v;
        }
    }
    RequestMapRedraw();
}

void DialogStretchingRatioDisplay::OnSetWeftStretching(bool on)
{
    // The flag positions are shared with UpdateControls: 0 weft, 1 warp, 2 shearing. Each is
    // switched on its own, so all three may be off together.
    gLibrary.mapDisplay.flags[0] = on;
    RequestMapRedraw();
}

void DialogStretchingRatioDisplay::OnSetWarpStretching(bool on)
{
    gLibrary.mapDisplay.flags[1] = on;
    RequestMapRedraw();
}

void DialogStretchingRatioDisplay::OnSetShearing(bool on)
{
    gLibrary.mapDisplay.flags[2] = on;
    RequestMapRedraw();
}

} // namespace Sartorine
