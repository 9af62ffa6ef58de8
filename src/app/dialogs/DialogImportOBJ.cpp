// DialogImportOBJ: the form, the operations' set-up, the remembered options
// and the object lists.
#include "app/dialogs/DialogImportOBJ.h"

#include "app/widgets/STFrame.h"
#include "app/widgets/STGroupFrame.h"
#include "avatar/SkinController.h"
#include "cloth/ClothController.h"
#include "core/Failure.h"
#include "core/TitleBar.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "graphics/ClothShape.h"
#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/seams/ThickRegion.h"
#include "scene/Transformer3D.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>

namespace Sartorine {

namespace {

// The scale of one unit of the file in percent of a millimetre (import), or
// of one millimetre in percent of a file unit (export, single precision as
// stored), with the export field's decimals.
struct Unit {
    // One file unit in percent of a millimetre: an inch is 25.4 mm, so 2540.
    double importValue;
    // The inverse for export: one millimetre is 100 / 25.4, about 3.937 percent of an inch.
    float exportValue;
    // The spin box rounds to these decimals, so they also set how exact the exported scale is.
    int exportDecimals;
};
// The index is the button id in unitGroup: mm, cm, inch, feet, m, 8 feet, 8.6 feet. The units
// array in the constructor and kBodyUnitNames must keep the same order.
const Unit kUnits[] = {
    {100.0, 100.0f, 1},           {1000.0, 10.0f, 3},           {2540.0, 100.0f / 25.4f, 3},
    {30480.0, 100.0f / 304.8f, 6}, {100000.0, 0.1f, 6},          {243840.0, 100.0f / 2438.4f, 6},
    {262128.0, 100.0f / 2621.28f, 6},
};
// The id of rb_scale, the freely typed scale. It is also the number of entries in kUnits, so loops
// over the fixed units stop before it.
constexpr int kUserScale = 7;

// Null for a code with no title, such as 4, 9 or a number past 21. SetUpOperation takes null to
// mean an unknown operation and then leaves the groups as the form made them.
const char* Title(int operation)
{
    switch (operation) {
    case 0: return "Import COLLADA Avatar";
    case 1: return "Import OBJ Avatar";
    case 2: return "Load COLLADA Scenes/Props";
    case 3: return "Load OBJ Scenes/Props";
    case 5: return "Load Morph Target";
    case 6: return "Import OBJ To Garment";
    case 7: return "Import COLLADA";
    case 8: return "Import OBJ";
    case 10: return "Import Maya Cache (.mc)";
    case 11: return "Import Point Cache (.pc2)";
    case 12: return "Import MDD Cache (.mdd)";
    case 13: return "Load STL";
    case 14: return "Load STL Avatar";
    case 15: return "Load FBX";
    case 16:
    case 21: return "Export OBJ";
    case 17: return "Export OBJ Animation";
    case 18: return "Export Maya Cache (.mc)";
    case 19: return "Export Point Cache (.pc2)";
    case 20: return "Export MDD Cache (.mdd)";
    default: return nullptr;
    }
}

// A code outside these ranges counts as an export, which decides the settings group, the meaning
// of the scale and what OnSetValue collects.
bool IsImportCode(int operation)
{
    return (operation >= 0 && operation <= 3) || (operation >= 5 && operation <= 8) ||
           (operation >= 10 && operation <= 15);
}

// Returns the titled frame and hands back through inner the plain frame the controls go into. The
// caller installs a layout on inner and adds the returned frame to the column.
STGroupFrame* GroupFrame(QWidget* parent, const char* name, QWidget*& inner)
{
    auto* frame = new STGroupFrame(parent);
    frame->setObjectName(QLatin1String(name));
    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(0, 0, 0, 0);
    auto* sub = new QFrame(frame);
    sub->setObjectName(QLatin1String(name) + QStringLiteral("_Inner"));
    box->addWidget(sub);
    inner = sub;
    return frame;
}

// The row has its layout from the start, so Radio and Check can append to it directly.
QFrame* Row(QWidget* parent, const char* name)
{
    auto* row = new QFrame(parent);
    row->setObjectName(QLatin1String(name));
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    return row;
}

// Appends itself to the parent's layout if there is one, so the layout must be installed before
// the call; otherwise the button is parented but not placed. Call order is display order.
QRadioButton* Radio(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QRadioButton(text, parent);
    button->setObjectName(QLatin1String(name));
    if (parent->layout()) parent->layout()->addWidget(button);
    return button;
}

// Places itself in the parent's layout just as Radio does.
QCheckBox* Check(QWidget* parent, const char* name, const QString& text)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    if (parent->layout()) parent->layout()->addWidget(box);
    return box;
}

// Splits a name into its prefix and trailing decimal number.
void SplitName(const QString& name, QString& prefix, qulonglong& number)
{
    // Walks back over ASCII digits from the end: "Sleeve12" splits into "Sleeve" and 12, while
    // "007" gives an empty prefix and 7.
    int i = name.size();
    while (i > 0 && name[i - 1] >= QLatin1Char('0') && name[i - 1] <= QLatin1Char('9')) --i;
    prefix = name.left(i);
    // No trailing digits count as 0, and so does a number too large for 64 bits, as toULongLong
    // returns 0 on overflow.
    number = i < name.size() ? name.mid(i).toULongLong() : 0;
}

} // namespace

// Compares the prefixes by locale first and the numbers only when those are equal, so "Sleeve2"
// comes before "Sleeve10". "A1" and "A01" are equivalent: neither is less, which std::sort accepts
// but leaves in no fixed order.
bool DialogImportOBJ::NaturalLess(const QString& a, const QString& b)
{
    QString pa, pb;
    qulonglong na = 0, nb = 0;
    SplitName(a, pa, na);
    SplitName(b, pb, nb);
    const int c = QString::localeAwareCompare(pa, pb);
    return c < 0 || (c == 0 && na < nb);
}

// The steps depend on each other: the form first, then the button groups and their ids, then the
// operation's set-up, the lists, the connections, and last the remembered options, which are put
// in by clicking buttons and so need the slots connected.
DialogImportOBJ::DialogImportOBJ(QWidget* parent, int code, Transformer3D* sceneRoot)
    : STDialog(parent), operation(code)
{
    BuildForm();
    // The dialog then resizes itself as groups and rows are shown or hidden.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Lets eventFilter keep Return in the scale box from pressing the default OK button.
    scaleSpin->installEventFilter(this);
    okButton->setAutoDefault(true);
    okButton->setDefault(true);
    frame_Object->SetTitle(QStringLiteral("Object"));
    frame_ObjectType->SetTitle(QStringLiteral("Object Type"));
    frame_FPS->SetTitle(QStringLiteral("FPS"));
    frame_Scale->SetTitle(QStringLiteral("Scale"));
    frame_AxisConversion->SetTitle(QStringLiteral("Axis Conversion"));
    frame_Animation->SetTitle(QStringLiteral("Animation"));
    frame_File->SetTitle(QStringLiteral("File"));
    titleBar = new TitleBar(this, windowTitle());
    // The layout's menu bar slot puts the title bar above the contents, as the frameless window
    // has none of its own. It must exist before SetUpOperation, which writes its caption.
    layout()->setMenuBar(titleBar);

    // These ids go out unchanged as ExportOptions::weld: 0 for Unweld and 2 for Weld. BuildForm
    // adds the buttons without ids, so they are set here.
    buttonGroup->setId(radioButtonUnweld, 0);
    buttonGroup->setId(radioButtonWeld, 2);
    // Id 0 is Thin and 1 is Thick, passed on as ExportOptions::thickness.
    thicknessGroup = new QButtonGroup(this);
    thicknessGroup->addButton(radioButtonThin, 0);
    thicknessGroup->addButton(radioButtonThick, 1);
    radioButtonThin->setChecked(true);
    // Ids 0, 1 and 2 become ImportOptions::loadAs, and LoadsBody compares with 0, so the order is
    // part of the meaning.
    objectTypeGroup = new QButtonGroup(this);
    objectTypeGroup->addButton(ui_Option1, 0);
    objectTypeGroup->addButton(ui_Option2, 1);
    objectTypeGroup->addButton(ui_Option3, 2);
    ui_Option1->setChecked(true);
    unitGroup = new QButtonGroup(this);
    // In the order of kUnits, not of the form's grid: feet comes before metres here.
    QRadioButton* units[] = {rb_mm, rb_cm, rb_inch, rb_feet, rb_m, rb_8feet, rb_8_6_feet, rb_scale};
    for (int id = 0; id < 8; ++id) unitGroup->addButton(units[id], id);
    rb_mm->setChecked(true);
    labelFrameCount->setEnabled(false);
    ui_editFrameCount->setEnabled(false);
    frame_FPS->hide();
    frameRateGroup = new QButtonGroup(this);
    frameRateGroup->addButton(radioButton24, 0);
    frameRateGroup->addButton(radioButton30, 1);
    frameRateGroup->addButton(radioButton60, 2);
    radioButton30->setChecked(true);
    DirectInputBox->setValue(radioButton30->text().toDouble());

    // Sets isImport, which the list filling, the settings and the unit slots read afterwards.
    SetUpOperation();
    // Without a scene root both lists stay empty.
    if (sceneRoot) {
        if (IsExportList()) FillExportList(sceneRoot);
        if (isImport) FillCacheList();
    }
    resize(minimumSize());

    // Direct connections run in the order they are made, so accept() comes first, then OnSetValue,
    // then the saving, all within the one click. The options are complete when exec() has
    // returned, but not yet while accepted() is being emitted.
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(okButton, &QPushButton::clicked, this, &DialogImportOBJ::OnSetValue);
    connect(okButton, &QPushButton::clicked, this, &DialogImportOBJ::OnSaveCurrentRegistry);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Connected to clicked(), which setChecked() does not emit: code that changes these buttons
    // with setChecked() has to update the weld row itself.
    for (QRadioButton* b : {radioButtonSingleObject, radioButtonMultipleObjects, radioButtonThin,
                            radioButtonThick})
        connect(b, &QRadioButton::clicked, this, &DialogImportOBJ::UpdateFrameObjectInnerState);
    // Uses clicked() so that OnListItemSelectionChanged can tick or untick this box without
    // rewriting the rows.
    connect(ui_AllSelection, &QCheckBox::clicked, this, &DialogImportOBJ::OnSelectAll);
    // The loop stops before rb_scale, which has its own slot because it opens the spin box instead
    // of locking it.
    for (int id = 0; id < kUserScale; ++id)
        connect(units[id], &QRadioButton::clicked, this, &DialogImportOBJ::OnSelectMeasureUnit);
    for (QRadioButton* b : {radioButton24, radioButton30, radioButton60})
        connect(b, &QRadioButton::clicked, this, &DialogImportOBJ::OnSelectFps);
    connect(checkBoxAutoScale, &QCheckBox::clicked, this, &DialogImportOBJ::OnCheckAutoScale);
    for (QComboBox* c : {comboBoxFromXTo, comboBoxFromYTo, comboBoxFromZTo})
        connect(c, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &DialogImportOBJ::OnChangeXYZ, Qt::UniqueConnection);
    connect(ui_Option3, &QRadioButton::toggled, this,
            &DialogImportOBJ::OnChangeLoadObjectTypeButtonGroup);
    if (IsCacheImport())
        connect(ui_listWidget, &QListWidget::itemClicked, this,
                &DialogImportOBJ::OnChangeShapeListWidgetItem);
    // Connected after FillExportList, so giving the rows their first check states does not run the
    // slot.
    if (IsExportList())
        connect(ui_listWidget, &QListWidget::itemChanged, this,
                &DialogImportOBJ::OnListItemSelectionChanged);
    connect(rb_scale, &QRadioButton::clicked, this, &DialogImportOBJ::OnSelectScaleSpin);
    connect(resetButton, &QPushButton::clicked, this, &DialogImportOBJ::OnLoadDefaultSetting);
    // The size note follows every change of the scale and of the load type.
    connect(scaleSpin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &DialogImportOBJ::UpdateSizeNote);
    // Uses toggled() so that a change made by code reaches the note as well.
    connect(checkBoxAutoScale, &QCheckBox::toggled, this, &DialogImportOBJ::UpdateSizeNote);
    connect(objectTypeGroup, QOverload<int, bool>::of(&QButtonGroup::idToggled), this,
            &DialogImportOBJ::UpdateSizeNote);
    connect(buttonSizeUnit, &QPushButton::clicked, this, &DialogImportOBJ::OnUseSuggestedUnit);

    // After the connections, as it relies on click() running the slots that set the scale and the
    // frame rate.
    OnLoadCurrentRegistry();
    // Follows the loading, since a remembered Thick must give way when a quad-meshed pattern is to
    // be exported.
    if (IsExportList()) ApplyThinRule();
    InstallSpinBoxFilters();
}

// Creates the groups for all the operations at once; SetUpOperation then hides those the current
// one does not use. This way the other methods can read a control without asking whether it
// exists, even when it is hidden.
void DialogImportOBJ::BuildForm()
{
    setObjectName(QStringLiteral("ImportOBJ"));
    setWindowTitle(QCoreApplication::translate("ImportOBJ", "Import OBJ"));
    resize(754, 959);
    setSizeGripEnabled(true);
    auto tr = [](const char* text) { return QCoreApplication::translate("ImportOBJ", text); };

    auto* top = new QVBoxLayout(this);
    auto* outer = new STOutterFrame(this);
    auto* column = new QVBoxLayout(outer);
    top->addWidget(outer);
    QWidget* inner = nullptr;

    // Each GroupFrame call points inner at the new group's content frame, so controls must be made
    // before the next call moves it on.
    frame_Object = GroupFrame(outer, "frame_Object", inner);
    auto* objectBox = new QVBoxLayout(inner);
    ui_AllSelection = Check(inner, "ui_AllSelection", tr("Select All"));
    ui_AllSelection->setChecked(true);
    ui_listWidget = new QListWidget(inner);
    ui_listWidget->setObjectName(QStringLiteral("ui_listWidget"));
    ui_listWidget->setMinimumWidth(258);
    objectBox->addWidget(ui_listWidget);
    frameSingleObject = Row(inner, "frameSingleObject");
    radioButtonSingleObject = Radio(frameSingleObject, "radioButtonSingleObject", tr("Single Object"));
    radioButtonMultipleObjects =
        Radio(frameSingleObject, "radioButtonMultipleObjects", tr("Multiple Objects"));
    radioButtonSingleObject->setChecked(true);
    buttonGroup_2 = new QButtonGroup(this);
    buttonGroup_2->addButton(radioButtonSingleObject);
    buttonGroup_2->addButton(radioButtonMultipleObjects);
    frameWeldingType = Row(inner, "frameWeldingType");
    radioButtonUnweld = Radio(frameWeldingType, "radioButtonUnweld", tr("Unweld"));
    radioButtonWeld = Radio(frameWeldingType, "radioButtonWeld", tr("Weld"));
    radioButtonWeld->setChecked(true);
    buttonGroup = new QButtonGroup(this);
    buttonGroup->addButton(radioButtonUnweld);
    buttonGroup->addButton(radioButtonWeld);
    frameThickType = Row(inner, "frameThickType");
    radioButtonThin = Radio(frameThickType, "radioButtonThin", tr("Thin"));
    radioButtonThick = Radio(frameThickType, "radioButtonThick", tr("Thick"));
    objectBox->addWidget(frameSingleObject);
    objectBox->addWidget(frameWeldingType);
    objectBox->addWidget(frameThickType);
    // Check finds objectBox as inner's layout; called after the three rows were added, it puts the
    // box below them.
    ui_MatchingUVLayOut = Check(inner, "ui_MatchingUVLayOut", tr("Unified UV Coordinates"));
    column->addWidget(frame_Object);

    frame_ObjectType = GroupFrame(outer, "frame_ObjectType", inner);
    // The layout installs itself on inner, where Radio finds it through parent->layout(), so no
    // pointer is kept.
    new QVBoxLayout(inner);
    ui_Option1 = Radio(inner, "ui_Option1", tr("Load as Avatar"));
    ui_Option2 = Radio(inner, "ui_Option2", tr("Load as Scenes && Props"));
    ui_Option3 = Radio(inner, "ui_Option3", tr("Load as Morph Target"));
    labelFrameCount = new QLabel(tr("Morphing Frame Count"), inner);
    labelFrameCount->setObjectName(QStringLiteral("labelFrameCount"));
    QFont small = labelFrameCount->font();
    small.setPointSize(11);
    labelFrameCount->setFont(small);
    ui_editFrameCount = new QSpinBox(inner);
    ui_editFrameCount->setObjectName(QStringLiteral("ui_editFrameCount"));
    ui_editFrameCount->setRange(0, 999);
    ui_editFrameCount->setValue(30);
    inner->layout()->addWidget(labelFrameCount);
    inner->layout()->addWidget(ui_editFrameCount);
    column->addWidget(frame_ObjectType);

    frame_FPS = GroupFrame(outer, "frame_FPS", inner);
    new QHBoxLayout(inner);
    radioButton24 = Radio(inner, "radioButton24", QStringLiteral("24"));
    radioButton30 = Radio(inner, "radioButton30", QStringLiteral("30"));
    radioButton60 = Radio(inner, "radioButton60", QStringLiteral("60"));
    DirectInputBox = new QDoubleSpinBox(inner);
    DirectInputBox->setObjectName(QStringLiteral("DirectInputBox"));
    DirectInputBox->setSuffix(QStringLiteral(" FPS"));
    DirectInputBox->setRange(0.0, 999.99);
    DirectInputBox->setDecimals(2);
    DirectInputBox->setValue(30.0);
    inner->layout()->addWidget(DirectInputBox);
    column->addWidget(frame_FPS);

    frame_Scale = GroupFrame(outer, "frame_Scale", inner);
    auto* scaleBox = new QVBoxLayout(inner);
    auto* unitFrame = new QFrame(inner);
    unitFrame->setObjectName(QStringLiteral("frame_Unit_Inner"));
    auto* grid = new QGridLayout(unitFrame);
    // Makes one unit button in its grid cell. The cell has no bearing on the id, which the
    // constructor assigns.
    auto unit = [&](const char* name, const QString& text, int row, int col) {
        auto* b = new QRadioButton(text, unitFrame);
        b->setObjectName(QLatin1String(name));
        grid->addWidget(b, row, col);
        return b;
    };
    rb_mm = unit("rb_mm", tr("mm (Default)"), 0, 0);
    rb_cm = unit("rb_cm", tr("cm (DAZ Studio)"), 1, 0);
    rb_inch = unit("rb_inch", tr("in"), 2, 0);
    rb_m = unit("rb_m", tr("m"), 3, 0);
    rb_feet = unit("rb_feet", tr("ft"), 0, 1);
    rb_8feet = unit("rb_8feet", tr("8 ft (Poser)"), 1, 1);
    rb_8_6_feet = unit("rb_8_6_feet", tr("8.6 ft (Poser)"), 2, 1);
    // Has no text because scaleSpin stands beside it in the same grid row and serves as its label.
    rb_scale = unit("rb_scale", QString(), 3, 1);
    scaleSpin = new QDoubleSpinBox(unitFrame);
    scaleSpin->setObjectName(QStringLiteral("scaleSpin"));
    scaleSpin->setSuffix(QStringLiteral("%"));
    scaleSpin->setRange(0.0, 100000000.0);
    // Six decimals are needed for small export scales: 8.6 ft is about 0.038149 percent, which two
    // decimals would turn into 0.04.
    scaleSpin->setDecimals(6);
    scaleSpin->setValue(100.0);
    scaleSpin->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(scaleSpin, 3, 2);
    scaleBox->addWidget(unitFrame);
    checkBoxAutoScale = Check(inner, "checkBoxAutoScale", tr("Auto Scale"));
    frameSizeNote = Row(inner, "frameSizeNote");
    labelSizeNote = new QLabel(frameSizeNote);
    labelSizeNote->setObjectName(QStringLiteral("labelSizeNote"));
    labelSizeNote->setWordWrap(true);
    labelSizeNote->setMinimumWidth(220);
    buttonSizeUnit = new QPushButton(frameSizeNote);
    buttonSizeUnit->setObjectName(QStringLiteral("buttonSizeUnit"));
    // Push buttons in a dialog are auto-default; this one must not take Return over from OK when
    // it has the focus.
    buttonSizeUnit->setAutoDefault(false);
    frameSizeNote->layout()->addWidget(labelSizeNote);
    frameSizeNote->layout()->addWidget(buttonSizeUnit);
    scaleBox->addWidget(frameSizeNote);
    frameSizeNote->hide();
    column->addWidget(frame_Scale);

    frame_AxisConversion = GroupFrame(outer, "frame_AxisConversion", inner);
    auto* axes = new QGridLayout(inner);
    // Captures inner by reference, so it builds into the group that is current when it is called.
    // Signals are not connected yet, so setting the index runs no slot.
    auto combo = [&](const char* name, const QStringList& items, int index, int col) {
        auto* c = new QComboBox(inner);
        c->setObjectName(QLatin1String(name));
        c->addItems(items);
        c->setCurrentIndex(index);
        axes->addWidget(c, 0, col);
        return c;
    };
    const QStringList xyz{QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")};
    comboBoxFromXTo = combo("comboBoxFromXTo", xyz, 0, 0);
    // The texts differ from the other two boxes, but indices 0, 1 and 2 still mean X, Y and Z, and
    // the index is what the code reads.
    comboBoxFromYTo = combo("comboBoxFromYTo",
                            {QStringLiteral("X (Up)"), QStringLiteral("Y (Up)"), QStringLiteral("Z (Up)")},
                            1, 1);
    comboBoxFromZTo = combo("comboBoxFromZTo", xyz, 2, 2);
    auto invert = [&](const char* name, int col) {
        auto* box = new QCheckBox(tr("Invert"), inner);
        box->setObjectName(QLatin1String(name));
        axes->addWidget(box, 1, col);
        return box;
    };
    checkBoxInvertX = invert("checkBoxInvertX", 0);
    checkBoxInvertY = invert("checkBoxInvertY", 1);
    checkBoxInvertZ = invert("checkBoxInvertZ", 2);
    column->addWidget(frame_AxisConversion);

    frame_Animation = GroupFrame(outer, "frame_Animation", inner);
    new QVBoxLayout(inner);
    EntireRegion = Radio(inner, "EntireRegion", tr("Entire Region"));
    PlayRegion = Radio(inner, "PlayRegion", tr("Play Region Only"));
    EntireRegion->setChecked(true);
    column->addWidget(frame_Animation);

    frame_File = GroupFrame(outer, "frame_File", inner);
    new QVBoxLayout(inner);
    compress_obj = Check(inner, "compress_obj", tr("Save with texture files (.zip)"));
    column->addWidget(frame_File);
    column->addStretch();

    auto* buttons = new QHBoxLayout;
    // Adds to the bottom row in call order; the stretch added between the calls pushes OK and
    // Cancel to the right, away from Reset.
    auto button = [&](const char* name, const QString& text, const char* icon) {
        auto* b = new QPushButton(QIcon(QLatin1String(icon)), text, this);
        b->setObjectName(QLatin1String(name));
        b->setMinimumSize(73, 29);
        buttons->addWidget(b);
        return b;
    };
    resetButton = button("resetButton", tr("RESET"), ":/Vestoria/Resources/Popup/pop_btn_obj_dialog_reset.png");
    buttons->addStretch();
    okButton = button("okButton", tr("OK"), ":/Vestoria/Resources/Popup/pop_txtbtn1_icon_ok_none.png");
    cancelButton =
        button("cancelButton", tr("CANCEL"), ":/Vestoria/Resources/Popup/pop_txtbtn1_icon_cancel_none.png");
    top->addLayout(buttons);

    // Choosing Multiple Objects disables the weld row and checks Unweld. On the way back Unweld
    // receives setChecked(false), which an exclusive group ignores for its checked button, so
    // Unweld stays until Weld is chosen.
    connect(radioButtonSingleObject, &QRadioButton::toggled, frameWeldingType, &QWidget::setEnabled);
    connect(radioButtonMultipleObjects, &QRadioButton::toggled, radioButtonUnweld,
            &QRadioButton::setChecked);
}

// Turns the operation code into the visible groups and preset choices. It runs before the
// constructor connects its slots, so whatever a slot would have updated is set here by hand.
void DialogImportOBJ::SetUpOperation()
{
    isImport = IsImportCode(operation);
    const int o = operation;
    const bool known = Title(o) != nullptr;
    if (known) {
        // Every named operation shows only its own groups.
        for (STGroupFrame* g : {frame_Object, frame_ObjectType, frame_FPS, frame_Scale,
                                frame_AxisConversion, frame_Animation, frame_File})
            g->hide();
    }
    // Hidden for all at first; the OBJ exports, codes 16 and 21, show it again.
    frameThickType->hide();
    // COLLADA (0, 2, 7), the caches (10 to 12), STL (13) and everything from 16 up, the exports,
    // show no Auto Scale box.
    const bool noAutoScale = o == 0 || o == 2 || o == 7 || (o >= 10 && o <= 13) || o >= 16;
    if (known) {
        frame_Scale->show();
        if (noAutoScale) checkBoxAutoScale->hide();
        // The COLLADA codes and FBX show no axis choice.
        if (o != 0 && o != 2 && o != 7 && o != 15) frame_AxisConversion->show();
    }
    // For codes with a fixed load type the button is checked although its group stays hidden,
    // because ReadImportOptions takes loadAs from it.
    switch (o) {
    case 0:
    case 1:
    case 14:
    case 15: ui_Option1->setChecked(true); break;
    case 2:
    case 3: ui_Option2->setChecked(true); break;
    case 5:
        // Only the frame count of the type group, enabled.
        frame_ObjectType->show();
        ui_Option1->hide();
        ui_Option2->hide();
        ui_Option3->hide();
        // Makes loadAs 2. The toggled() slot that enables the frame count is not connected yet,
        // hence the two calls below.
        ui_Option3->setChecked(true);
        labelFrameCount->setEnabled(true);
        ui_editFrameCount->setEnabled(true);
        break;
    case 7:
    case 8:
    case 13: {
        frame_ObjectType->show();
        // Comes back through OnChangeLoadObjectTypeButtonGroup when Load as Morph Target is
        // checked.
        labelFrameCount->hide();
        ui_editFrameCount->hide();
        // A morph target needs a loaded avatar to apply to, and COLLADA does not offer it at all.
        const bool noMorph = o == 7 || !gLibrary.avatar.root;
        if (noMorph) {
            ui_Option3->hide();
            ui_Option3->setEnabled(false);
        }
        break;
    }
    case 10:
    case 11:
    case 12:
        // Only the list remains in this group, for choosing the skin mesh that receives the cache.
        frame_Object->show();
        ui_AllSelection->hide();
        frameSingleObject->hide();
        frameWeldingType->hide();
        ui_MatchingUVLayOut->hide();
        // Of the three caches only Point Cache asks for a frame rate.
        if (o == 11) frame_FPS->show();
        break;
    case 16:
    case 21:
        frame_Object->show();
        frameThickType->show();
        frame_File->show();
        // In an export of the selection the rows start from what is selected, so Select All does
        // not start ticked.
        if (o == 21) ui_AllSelection->setChecked(false);
        break;
    case 17:
    case 18:
    case 19:
    case 20:
        // The animated exports show no list, but keep the weld and single-object choices and add
        // the region to export.
        frame_Object->show();
        ui_AllSelection->hide();
        ui_listWidget->hide();
        frame_Animation->show();
        // Code 17, the OBJ sequence, offers no packing into a zip.
        if (o != 17) frame_File->show();
        break;
    default: break;
    }
    if (known) {
        // The window list names the operation too, not the form's "Import OBJ".
        const QString title = QCoreApplication::translate("DialogImportOBJ", Title(o));
        titleBar->captionLabel->setText(title);
        setWindowTitle(title);
    }
}

namespace {

// Lengths a body may have (millimetres), a toddler's to the tallest man's,
// and the one a unit is offered for. Narrower than the tenfold step of two
// units: a body in centimetres read in millimetres (17.5 cm) is told.
constexpr double kShortestBody = 700.0;
constexpr double kTallestBody = 2800.0;
constexpr double kBodyHeight = 1700.0;

// Picks unit and precision by size: 17.5 reads "17.5 mm", 1750 reads "1.75 m" and 250000 reads
// "250 m". Below one millimetre two significant digits are kept, so a tiny model does not read as
// 0.
QString BodyLengthText(double mm)
{
    if (mm < 1.0) return QStringLiteral("%1 mm").arg(mm, 0, 'g', 2);
    if (mm < 100.0) return QStringLiteral("%1 mm").arg(mm, 0, 'f', 1);
    if (mm < 100000.0) return QStringLiteral("%1 m").arg(mm / 1000.0, 0, 'f', 2);
    return QStringLiteral("%1 m").arg(mm / 1000.0, 0, 'f', 0);
}

// Indexed by unit id like kUnits; the typed scale, id 7, has no entry and must not be looked up
// here.
const char* const kBodyUnitNames[] = {"mm", "cm", "in", "ft", "m", "8 ft (Poser)", "8.6 ft (Poser)"};

} // namespace

// True when the operation can load a body and Load as Avatar, id 0, is the checked type. Props and
// morph targets therefore get no size note.
bool DialogImportOBJ::LoadsBody() const
{
    const int o = operation;
    const bool bodyCode = o == AvatarCollada || o == AvatarObj || o == Collada || o == Obj ||
                          o == Stl || o == AvatarStl || o == Fbx;
    return bodyCode && objectTypeGroup && objectTypeGroup->checkedId() == 0;
}

// The extent is in file units and autoScale is the length in millimetres Auto Scale would give one
// of them. Zero, negative, infinite or NaN input is stored as 0, which means unknown and keeps the
// note hidden.
void DialogImportOBJ::SetModelSize(double extent, double autoScale)
{
    modelExtent = std::isfinite(extent) && extent > 0.0 ? extent : 0.0;
    autoScaleMillimetres = std::isfinite(autoScale) && autoScale > 0.0 ? autoScale : 0.0;
    UpdateSizeNote();
}

// The size under the current settings, or 0 when unknown. An extent of 175 at 100 percent gives
// 175 mm, and at 1000 percent, the centimetre unit, 1750 mm.
double DialogImportOBJ::ModelMillimetres() const
{
    if (modelExtent <= 0.0) return 0.0;
    if (checkBoxAutoScale->isChecked()) return modelExtent * autoScaleMillimetres;
    return modelExtent * scaleSpin->value() * 0.01;
}

void DialogImportOBJ::UpdateSizeNote()
{
    if (!frameSizeNote) return;
    // Cleared first, so a hidden note leaves no old suggestion behind for OnUseSuggestedUnit.
    suggestedUnit = -1;
    const double size = ModelMillimetres();
    const bool out = LoadsBody() && size > 0.0 && (size < kShortestBody || size > kTallestBody);
    if (out) {
        // Once shown, the note keeps its room: the dialog's size follows its
        // contents, and a note taken away under the pointer would pull OK
        // and Cancel up to where the pointer just was.
        QSizePolicy policy = frameSizeNote->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        frameSizeNote->setSizePolicy(policy);
    }
    frameSizeNote->setVisible(out);
    if (!out) return;
    // The unit whose body comes nearest a human height.
    double best = 0.0;
    // For an extent of 1, metres give 1000 mm, 8 ft gives 2438.4 and 8.6 ft gives 2621.28; the
    // other units fall outside the body range. The distances from 1700 are about 0.53, 0.36 and
    // 0.43, so 8 ft is suggested.
    for (int id = 0; id < kUserScale; ++id) {
        const double at = modelExtent * kUnits[id].importValue * 0.01;
        if (at < kShortestBody || at > kTallestBody) continue;
        // The logarithm compares ratios: half the height is as far off as double.
        const double off = std::fabs(std::log(at / kBodyHeight));
        // The strict comparison keeps the earlier unit on a tie; a negative suggestedUnit lets the
        // first fitting one in.
        if (suggestedUnit < 0 || off < best) suggestedUnit = id, best = off;
    }
    QString text = size < kShortestBody
                       ? tr("At this scale the model measures %1: shorter than a body.")
                       : tr("At this scale the model measures %1: taller than a body.");
    text = text.arg(BodyLengthText(size));
    // With no fitting unit the note states the size alone and the button is hidden.
    if (suggestedUnit >= 0)
        text += QLatin1Char(' ') +
                tr("In %1 it measures %2.")
                    .arg(QLatin1String(kBodyUnitNames[suggestedUnit]),
                         BodyLengthText(modelExtent * kUnits[suggestedUnit].importValue * 0.01));
    labelSizeNote->setText(text);
    buttonSizeUnit->setVisible(suggestedUnit >= 0);
    if (suggestedUnit >= 0)
        buttonSizeUnit->setText(tr("Use %1").arg(QLatin1String(kBodyUnitNames[suggestedUnit])));
}

void DialogImportOBJ::OnUseSuggestedUnit()
{
    // Copied because the clicks below change the scale and so run UpdateSizeNote, which resets
    // suggestedUnit.
    const int id = suggestedUnit;
    if (id < 0) return;
    // A unit chosen by hand: Auto Scale goes off first.
    if (checkBoxAutoScale->isChecked()) checkBoxAutoScale->click();
    // OnCheckAutoScale has enabled the unit buttons again by now; click() does nothing on a
    // disabled button. The click fills in the scale through OnSelectMeasureUnit.
    if (QAbstractButton* b = unitGroup->button(id)) b->click();
}

// Percent to factor, so 1000 becomes 10. FBX multiplies in single precision and the others in
// double before rounding, which can differ in the last bit.
float DialogImportOBJ::ScaleFactor() const
{
    return operation == Fbx ? float(scaleSpin->value()) * 0.01f : float(scaleSpin->value() * 0.01);
}

// The caller passes two arrays of three. The axes come from the stored indices, which OnChangeXYZ
// and OnSetValue keep in step with the boxes, while the inversions are read from the boxes
// directly.
void DialogImportOBJ::ReadAxes(int* axes, bool* invert) const
{
    axes[0] = xAxisIndex;
    axes[1] = yAxisIndex;
    axes[2] = zAxisIndex;
    invert[0] = checkBoxInvertX->isChecked();
    invert[1] = checkBoxInvertY->isChecked();
    invert[2] = checkBoxInvertZ->isChecked();
}

// Call it after OK: the target mesh is chosen in OnSetValue and stays null when no row is ticked.
ImportOptions DialogImportOBJ::ReadImportOptions() const
{
    ImportOptions o;
    o.scale = ScaleFactor();
    o.autoScale = checkBoxAutoScale->isChecked();
    ReadAxes(o.axes, o.invert);
    o.loadAs = objectTypeGroup->checkedId();
    o.frameCount = ui_editFrameCount->value();
    o.frameRate = float(DirectInputBox->value());
    o.target = selectedSkinMesh;
    return o;
}

// After OK the objects are those left ticked; before it the list still holds all that
// FillExportList collected.
ExportOptions DialogImportOBJ::ReadExportOptions() const
{
    ExportOptions o;
    o.objects = exportObjects;
    o.scale = ScaleFactor();
    o.weld = buttonGroup->checkedId();
    o.thickness = thicknessGroup->checkedId();
    o.unifiedUV = ui_MatchingUVLayOut->isChecked();
    ReadAxes(o.axes, o.invert);
    o.singleObject = radioButtonSingleObject->isChecked();
    o.zipWithTextures = compress_obj->isChecked();
    o.entireRegion = EntireRegion->isChecked();
    return o;
}

// ---- Slots ----

void DialogImportOBJ::OnSetValue()
{
    // Takes the axes and the ticked rows when OK is clicked, before the caller reads the options.
    xAxisIndex = comboBoxFromXTo->currentIndex();
    yAxisIndex = comboBoxFromYTo->currentIndex();
    zAxisIndex = comboBoxFromZTo->currentIndex();
    if (isImport) {
        // Cleared first, so no ticked row means no target. Row numbers are indices into
        // skinMeshes, and the first ticked row wins.
        selectedSkinMesh = nullptr;
        for (int row = 0; row < ui_listWidget->count() && row < int(skinMeshes.size()); ++row)
            if (ui_listWidget->item(row)->checkState() == Qt::Checked) {
                selectedSkinMesh = skinMeshes[size_t(row)];
                break;
            }
        return;
    }
    // Rows follow listedObjects, which is sorted for display, whereas exportObjects is in
    // collecting order. Removing the unticked ones by pointer keeps that collecting order for the
    // export.
    std::vector<const MatShape*> checked;
    for (int row = 0; row < ui_listWidget->count() && row < int(listedObjects.size()); ++row)
        if (ui_listWidget->item(row)->checkState() == Qt::Checked)
            checked.push_back(listedObjects[size_t(row)]);
    // Sorted by address only for the binary_search below.
    std::sort(checked.begin(), checked.end());
    // The list can only shrink here: an object dropped once is not put back by a later call.
    exportObjects.erase(std::remove_if(exportObjects.begin(), exportObjects.end(),
                                       [&](const MatShape* s) {
                                           return !std::binary_search(checked.begin(),
                                                                      checked.end(), s);
                                       }),
                        exportObjects.end());
}

void DialogImportOBJ::OnSelectMeasureUnit()
{
    const int id = unitGroup->checkedId();
    // Skips the typed scale, id 7, and -1 for no checked button.
    if (id < 0 || id >= kUserScale) return;
    const Unit& u = kUnits[id];
    if (isImport) {
        scaleSpin->setValue(u.importValue);
    } else {
        // Decimals go first, because setValue rounds to those in force: with the one decimal of
        // mm, an inch's 3.937 would become 3.9.
        scaleSpin->setDecimals(u.exportDecimals);
        scaleSpin->setValue(double(u.exportValue));
    }
    // The value belongs to the unit now; OnSelectScaleSpin opens the box for typing again.
    scaleSpin->setEnabled(false);
}

// Starts an import at the unit stated for the file, given as its length in millimetres: 10 makes
// 1000 percent and picks cm. Does nothing for exports, for a length that is not positive and
// finite, or while Auto Scale is on.
void DialogImportOBJ::StartAtFileUnit(double millimetres)
{
    if (!isImport || !std::isfinite(millimetres) || millimetres <= 0.0 || checkBoxAutoScale->isChecked())
        return;
    const double percent = millimetres * 100.0;
    // Keeps the scale in force until now, so that OnSaveCurrentRegistry can write it back if the
    // user leaves the file's unit alone.
    rememberedUnit = unitGroup->checkedId();
    rememberedPercent = scaleSpin->value();
    // The tolerance is relative, since a product such as 304.8 * 100 need not equal 30480 exactly.
    // Ending at 7 means no fixed unit matches.
    int id = 0;
    while (id < kUserScale && std::fabs(kUnits[id].importValue - percent) > 1e-6 * percent) ++id;
    if (id < kUserScale) {
        unitGroup->button(id)->click();
    } else {
        // The click comes first: it enables the box and sets six decimals before the value is
        // rounded to them.
        rb_scale->click();
        scaleSpin->setValue(std::min(percent, scaleSpin->maximum()));
    }
    // Read back from the controls, after any rounding by the spin box, so the exact comparison at
    // saving holds.
    fileUnit = unitGroup->checkedId();
    fileUnitPercent = scaleSpin->value();
}

void DialogImportOBJ::OnCheckAutoScale()
{
    const bool on = checkBoxAutoScale->isChecked();
    // Uses setChecked() rather than click(), so OnSelectMeasureUnit does not run; the 100 percent
    // is set below.
    if (on) rb_mm->setChecked(true);
    for (QAbstractButton* b : unitGroup->buttons()) b->setEnabled(!on);
    if (on) scaleSpin->setValue(100.0);
    scaleSpin->setEnabled(!on);
}

// Keeps the three axes different by swapping. With X, Y, Z at 0, 1, 2, setting the first box to 2
// finds the third already there and gives it the first one's previous 0, ending at 2, 1, 0.
void DialogImportOBJ::OnChangeXYZ(int)
{
    QComboBox* combos[3] = {comboBoxFromXTo, comboBoxFromYTo, comboBoxFromZTo};
    int* previous[3] = {&xAxisIndex, &yAxisIndex, &zAxisIndex};
    // Otherwise the swap's own setCurrentIndex would run this slot again before the stored indices
    // are up to date.
    for (QComboBox* c : combos) c->blockSignals(true);
    // Gives 3 when the sender is none of the boxes; then nothing is swapped and the indices are
    // just stored.
    const int changed = int(std::find(combos, combos + 3, sender()) - combos);
    if (changed < 3) {
        const int index = combos[changed]->currentIndex();
        for (int k = 0; k < 3; ++k)
            if (k != changed && combos[k]->currentIndex() == index) {
                // The stored index still holds the value from before the change, because it is
                // updated at the very end.
                combos[k]->setCurrentIndex(*previous[changed]);
                break;
            }
    }
    for (QComboBox* c : combos) c->blockSignals(false);
    for (int k = 0; k < 3; ++k) *previous[k] = combos[k]->currentIndex();
}

void DialogImportOBJ::OnSelectAll()
{
    const Qt::CheckState state = ui_AllSelection->isChecked() ? Qt::Checked : Qt::Unchecked;
    // Each setCheckState emits itemChanged and so runs OnListItemSelectionChanged; the flag stops
    // it from changing Select All halfway through the loop. Its thickness handling still runs for
    // each row.
    settingAllRows = true;
    for (int row = 0; row < ui_listWidget->count(); ++row) ui_listWidget->item(row)->setCheckState(state);
    settingAllRows = false;
}

// Makes the check boxes act like radio buttons. The clicked row ends up ticked even if the click
// itself had just unticked it.
void DialogImportOBJ::OnChangeShapeListWidgetItem(QListWidgetItem* item)
{
    for (int row = 0; row < ui_listWidget->count(); ++row) {
        QListWidgetItem* each = ui_listWidget->item(row);
        each->setCheckState(each == item ? Qt::Checked : Qt::Unchecked);
    }
}

void DialogImportOBJ::OnSelectFps()
{
    // The rate is the button's own text, so a button connected here must be labelled with a plain
    // number.
    if (auto* button = qobject_cast<QAbstractButton*>(sender()))
        DirectInputBox->setValue(button->text().toDouble());
}

// Receives the new state of Load as Morph Target, the one type that uses a frame count.
void DialogImportOBJ::OnChangeLoadObjectTypeButtonGroup(bool on)
{
    labelFrameCount->setEnabled(on);
    ui_editFrameCount->setEnabled(on);
    labelFrameCount->setVisible(on);
    ui_editFrameCount->setVisible(on);
}

// Multiple Objects and Thick both force Unweld and lock the row. Dropping both unlocks it but
// leaves Unweld checked.
void DialogImportOBJ::UpdateFrameObjectInnerState()
{
    if (radioButtonMultipleObjects->isChecked() || radioButtonThick->isChecked()) {
        radioButtonUnweld->setChecked(true);
        frameWeldingType->setEnabled(false);
    } else {
        frameWeldingType->setEnabled(true);
    }
}

// Mostly clicks rather than sets, so the slots bring the dependent controls along. The stored
// settings stay untouched until OK.
void DialogImportOBJ::OnLoadDefaultSetting()
{
    radioButtonSingleObject->click();
    // With Single Object and Thin both chosen the weld row is enabled again, which the Weld test
    // below depends on.
    radioButtonThin->click();
    if (radioButtonWeld->isEnabled()) radioButtonWeld->setChecked(true);
    ui_Option1->setChecked(true);
    ui_MatchingUVLayOut->setChecked(false);
    // Must come before the click on rb_mm, which would have no effect while Auto Scale disables
    // the unit buttons.
    if (checkBoxAutoScale->isChecked()) checkBoxAutoScale->click();
    radioButton30->click();
    EntireRegion->click();
    rb_mm->click();
    // Each change may swap another box through OnChangeXYZ, yet the three end right: 2, 0, 1
    // becomes 0, 2, 1 and then 0, 1, 2.
    comboBoxFromXTo->setCurrentIndex(0);
    comboBoxFromYTo->setCurrentIndex(1);
    comboBoxFromZTo->setCurrentIndex(2);
    for (QCheckBox* box : {checkBoxInvertX, checkBoxInvertY, checkBoxInvertZ, compress_obj})
        box->setChecked(false);
    if (checkBoxAutoScale->isChecked()) checkBoxAutoScale->click();
}

// Imports share one settings group and exports another. It runs after accept() has hidden the
// dialog, so the File group is tested with isHidden(), which a hidden window does not change;
// isVisible() would already be false.
void DialogImportOBJ::OnSaveCurrentRegistry()
{
    QSettings settings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("DialogOBJ"));
    settings.beginGroup(isImport ? QStringLiteral("Import") : QStringLiteral("Export"));
    settings.setValue(QStringLiteral("MultipleOption"), radioButtonMultipleObjects->isChecked());
    settings.setValue(QStringLiteral("WeldOption"), radioButtonWeld->isChecked());
    // The animated exports have no thickness: they keep the OBJ export's.
    if (isImport || IsExportList())
        settings.setValue(QStringLiteral("ThickOption"), radioButtonThick->isChecked());
    // True when the unit and value from StartAtFileUnit were left as they were. One file's unit is
    // then not remembered for the next import: the earlier unit and value are written instead.
    const bool fileUnitKept = fileUnit >= 0 && unitGroup->checkedId() == fileUnit &&
                              scaleSpin->value() == fileUnitPercent &&
                              !checkBoxAutoScale->isChecked();
    settings.setValue(QStringLiteral("ScaleOption"),
                      fileUnitKept ? rememberedUnit : unitGroup->checkedId());
    settings.setValue(QStringLiteral("ScaleUserValue"),
                      fileUnitKept ? rememberedPercent : scaleSpin->value());
    settings.setValue(QStringLiteral("FrameValue"), frameRateGroup->checkedId());
    settings.setValue(QStringLiteral("UserFrameValue"), DirectInputBox->value());
    settings.setValue(QStringLiteral("UnifiedUVOption"), ui_MatchingUVLayOut->isChecked());
    settings.setValue(QStringLiteral("AutoScale"), checkBoxAutoScale->isChecked());
    settings.beginGroup(QStringLiteral("AxisOption"));
    settings.setValue(QStringLiteral("X Axis"), comboBoxFromXTo->currentIndex());
    settings.setValue(QStringLiteral("Y Axis"), comboBoxFromYTo->currentIndex());
    settings.setValue(QStringLiteral("Z Axis"), comboBoxFromZTo->currentIndex());
    settings.setValue(QStringLiteral("Invert X"), checkBoxInvertX->isChecked());
    settings.setValue(QStringLiteral("Invert Y"), checkBoxInvertY->isChecked());
    settings.setValue(QStringLiteral("Invert Z"), checkBoxInvertZ->isChecked());
    // Leaves AxisOption, so that FileOption is written directly in the Import or Export group.
    settings.endGroup();
    // The OBJ sequence shows no File group: it keeps the others' choice.
    if (!frame_File->isHidden())
        settings.setValue(QStringLiteral("FileOption"), compress_obj->isChecked());
}

// Reads what OnSaveCurrentRegistry wrote, so the keys, defaults and nested group of the two must
// match.
void DialogImportOBJ::OnLoadCurrentRegistry()
{
    QSettings settings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("DialogOBJ"));
    settings.beginGroup(isImport ? QStringLiteral("Import") : QStringLiteral("Export"));
    disconnect(radioButtonSingleObject, &QRadioButton::clicked, this,
               &DialogImportOBJ::UpdateFrameObjectInnerState);
    disconnect(radioButtonThin, &QRadioButton::clicked, this,
               &DialogImportOBJ::UpdateFrameObjectInnerState);
    // A damaged value reads as its default; an id outside its group keeps
    // the current button.
    auto flag = [&](const char* key, bool fallback) {
        const QVariant v = settings.value(QLatin1String(key));
        return v.canConvert<bool>() && v.isValid() ? v.toBool() : fallback;
    };
    // Whole numbers go through here too and are cut to int by the callers; text that is no number,
    // infinity and NaN give the fallback.
    auto number = [&](const char* key, double fallback) {
        bool ok = false;
        const double v = settings.value(QLatin1String(key), fallback).toDouble(&ok);
        return ok && std::isfinite(v) ? v : fallback;
    };
    if (flag("MultipleOption", false))
        radioButtonMultipleObjects->setChecked(true);
    else
        radioButtonSingleObject->setChecked(true);
    // Only an operation that shows the thickness takes it: a remembered
    // Thick would otherwise lock the weld of the animated exports unseen.
    if (IsExportList() && flag("ThickOption", false))
        radioButtonThick->setChecked(true);
    else
        radioButtonThin->setChecked(true);
    const bool weld = flag("WeldOption", true);
    // The rule of UpdateFrameObjectInnerState, repeated because setChecked() above emitted no
    // clicked() to run it.
    if (radioButtonMultipleObjects->isChecked() || radioButtonThick->isChecked()) {
        radioButtonUnweld->setChecked(true);
        frameWeldingType->setEnabled(false);
    } else if (weld) {
        radioButtonWeld->setChecked(true);
    } else {
        radioButtonUnweld->setChecked(true);
    }
    const int unit = int(number("ScaleOption", 0));
    // The click fills in the unit's scale. An id with no button returns null, and the unit stays
    // as it is.
    if (QAbstractButton* b = unitGroup->button(unit)) b->click();
    // After the click, which raised the decimals to six; an export's mm setting would round the
    // remembered value to one.
    if (unit == kUserScale) scaleSpin->setValue(number("ScaleUserValue", 100.0));
    if (QAbstractButton* b = frameRateGroup->button(int(number("FrameValue", 1)))) b->click();
    // After the frame rate click, which has just put that button's rate into the box and would
    // otherwise overwrite a typed one.
    DirectInputBox->setValue(number("UserFrameValue", 30.0));
    ui_MatchingUVLayOut->setChecked(flag("UnifiedUVOption", false));
    // Clicked only when the state differs, as a click toggles it. It follows the scale because
    // switching Auto Scale on sets mm and 100 percent.
    if (checkBoxAutoScale->isChecked() != flag("AutoScale", false)) checkBoxAutoScale->click();
    settings.beginGroup(QStringLiteral("AxisOption"));
    const int axes[3] = {int(number("X Axis", 0)), int(number("Y Axis", 1)), int(number("Z Axis", 2))};
    QComboBox* combos[3] = {comboBoxFromXTo, comboBoxFromYTo, comboBoxFromZTo};
    // Out-of-range axes are skipped; each accepted one runs OnChangeXYZ, which swaps away a clash
    // with another box.
    for (int k = 0; k < 3; ++k)
        if (axes[k] >= 0 && axes[k] < 3) combos[k]->setCurrentIndex(axes[k]);
    checkBoxInvertX->setChecked(flag("Invert X", false));
    checkBoxInvertY->setChecked(flag("Invert Y", false));
    checkBoxInvertZ->setChecked(flag("Invert Z", false));
    settings.endGroup();
    // A remembered packing would otherwise zip an OBJ sequence unseen.
    compress_obj->setChecked(!frame_File->isHidden() && flag("FileOption", false));
    // Restores the two connections cut at the start; without them a click on Single Object or Thin
    // would no longer unlock the weld row.
    connect(radioButtonSingleObject, &QRadioButton::clicked, this,
            &DialogImportOBJ::UpdateFrameObjectInnerState);
    connect(radioButtonThin, &QRadioButton::clicked, this,
            &DialogImportOBJ::UpdateFrameObjectInnerState);
}

// The box keeps the last unit's value as the starting point for typing.
void DialogImportOBJ::OnSelectScaleSpin()
{
    scaleSpin->setEnabled(true);
    scaleSpin->setDecimals(6);
}

void DialogImportOBJ::OnListItemSelectionChanged(QListWidgetItem* item)
{
    const int row = ui_listWidget->row(item);
    // A row outside listedObjects has no object to look at.
    if (row < 0 || row >= int(listedObjects.size())) return;
    // Select All is ticked only while every row is: ticked over an unticked
    // row it claimed what is not so, and its click then unticked them all.
    if (!settingAllRows) {
        bool every = true;
        for (int r = 0; every && r < ui_listWidget->count(); ++r)
            every = ui_listWidget->item(r)->checkState() == Qt::Checked;
        // setChecked() emits no clicked(), so OnSelectAll does not run and the other rows keep
        // their state.
        ui_AllSelection->setChecked(every);
    }
    if (item->checkState() == Qt::Checked) {
        // A ticked quad-meshed object forces Thin and takes the choice away.
        if (IsQuadMeshedObject(listedObjects[size_t(row)])) {
            radioButtonThin->click();
            frameThickType->hide();
        }
        return;
    }
    // After an untick, one remaining ticked quad-meshed row is enough to keep the thickness
    // hidden.
    for (int r = 0; r < ui_listWidget->count() && r < int(listedObjects.size()); ++r)
        if (ui_listWidget->item(r)->checkState() == Qt::Checked &&
            IsQuadMeshedObject(listedObjects[size_t(r)]))
            return;
    frameThickType->show();
}

bool DialogImportOBJ::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && IsAutoAccept() && event->type() == QEvent::WindowActivate) {
        // OK itself, so the options are taken and remembered as by a click.
        QTimer::singleShot(AutoAcceptDelayMs, okButton, &QPushButton::click);
        // The activation event is consumed once the delayed click is scheduled.
        return true;
    }
    // Return is swallowed in the scale box, so finishing a number does not press OK.
    if (watched == scaleSpin && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    return STDialog::eventFilter(watched, event);
}

// ---- Object lists ----

namespace {
// Null at any step, whether object, shape or pattern, gives null.
Pattern* PatternOf(const MatShape* object)
{
    return object && object->shape ? object->shape->GetPattern() : nullptr;
}
} // namespace

// A print's row follows the print's selection, a stitch band's row its
// line's; a band carried by its pattern's shape has no box of its own.
int DialogImportOBJ::TrimRowState(const MatShape* object)
{
    // Returns the row's check state for an export of the selection, or -1 when neither a print nor
    // a band's owner line is found.
    Shape* source = object ? object->shape : nullptr;
    if (!source) return -1;
    if (PrintTexture* print = source->GetPrintTexture()) return print->IsSelected() ? Qt::Checked : Qt::Unchecked;
    auto* cloth = dynamic_cast<ClothShape*>(source);
    ThickRegion* region = cloth ? cloth->GetThickRegion() : nullptr;
    if (region && region->OwnerLine) return region->OwnerLine->IsSelected() ? Qt::Checked : Qt::Unchecked;
    return -1;
}

// An object that belongs to no pattern, such as an avatar's shape, is never counted as
// quad-meshed.
bool DialogImportOBJ::IsQuadMeshedObject(const MatShape* object) const
{
    const Pattern* pattern = PatternOf(object);
    return pattern && pattern->quadCount != 0;
}

// Decides the thickness row when the dialog opens; later ticks are handled by
// OnListItemSelectionChanged. One quad-meshed pattern to be exported is enough to force Thin.
void DialogImportOBJ::ApplyThinRule()
{
    frameThickType->show();
    ClothController* cloth = gLibrary.currentClothController;
    if (!cloth) return;
    for (Pattern* pattern : cloth->patterns) {
        if (!pattern || pattern->quadCount == 0) continue;
        // In an export of the selection, unselected patterns have no say.
        if (operation == ExportSelectedObj && !pattern->IsSelected()) continue;
        radioButtonThin->click();
        frameThickType->hide();
        return;
    }
}

// Fills two lists: listedObjects, where the index must equal the row number, and exportObjects in
// collecting order. Each addRow therefore needs its push_back to listedObjects in the same
// sequence, or a tick would apply to another object.
void DialogImportOBJ::FillExportList(Transformer3D* sceneRoot)
{
    const bool selectedOnly = operation == ExportSelectedObj;
    auto addRow = [&](MatShape* object, const QString& text, int state) {
        auto* item = new QListWidgetItem(text, ui_listWidget);
        // With -1 the row gets no check box; its checkState() then reads as Unchecked.
        if (state >= 0) item->setCheckState(Qt::CheckState(state));
        (void)object;
    };
    // A full export starts with these rows ticked, an export of the selection with the selected
    // ones.
    auto stateOf = [&](bool selected) {
        return selectedOnly ? int(selected ? Qt::Checked : Qt::Unchecked) : int(Qt::Checked);
    };
    ClothController* cloth = gLibrary.currentClothController;
    if (cloth) {
        // Patterns, listed in natural order of their names.
        const size_t first = listedObjects.size();
        for (Pattern* pattern : cloth->patterns)
            if (MatShape* shape = pattern ? pattern->GetRenderShape() : nullptr) {
                exportObjects.push_back(shape);
                listedObjects.push_back(shape);
            }
        // Rows show the pattern's name, and the shape's own name only when there is no pattern.
        auto nameOf = [](const MatShape* s) {
            const Pattern* p = PatternOf(s);
            return p ? p->name : s->name;
        };
        std::sort(listedObjects.begin() + std::ptrdiff_t(first), listedObjects.end(),
                  [&](const MatShape* a, const MatShape* b) { return NaturalLess(nameOf(a), nameOf(b)); });
        for (size_t i = first; i < listedObjects.size(); ++i) {
            Pattern* p = PatternOf(listedObjects[i]);
            addRow(listedObjects[i], nameOf(listedObjects[i]), stateOf(p && p->IsSelected()));
        }
        // Per pattern its prints, then the bands of its own thick lines and
        // of its inner shapes' lines, under the prints' and lines' names.
        std::vector<MatShape*> trims;
        std::vector<QString> names;
        for (Pattern* pattern : cloth->patterns) {
            if (!pattern) continue;
            if (pattern->printTextures) CollectMatShapesOfPatterns(*pattern->printTextures, trims, names);
            pattern->ThickLines.CollectThickRegionSceneObjects(trims, names);
            for (Shape2D* inner : pattern->innerShapes)
                if (inner) inner->ThickLines.CollectThickRegionSceneObjects(trims, names);
        }
        // Names are matched to trims by index, so unequal counts would label the wrong objects. On
        // a mismatch the filling stops, with just the patterns listed.
        if (trims.size() != names.size()) {
            stAssert(false, "DialogImportOBJ.cpp", 1512);
            return;
        }
        // Sorts indices instead of the two vectors, which keeps each name with its object and lets
        // exportObjects take the trims in collecting order.
        std::vector<size_t> order(trims.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return NaturalLess(names[a], names[b]); });
        exportObjects.insert(exportObjects.end(), trims.begin(), trims.end());
        for (size_t i : order) {
            listedObjects.push_back(trims[i]);
            addRow(trims[i], names[i], selectedOnly ? TrimRowState(trims[i]) : int(Qt::Checked));
        }
    }
    // Every other shown shape (avatar, accessories, props) by element id.
    std::map<int, MatShape*> shapes;
    sceneRoot->CollectMatShapes(shapes, true);
    for (const auto& entry : shapes) {
        MatShape* shape = entry.second;
        const Shape* source = shape ? shape->shape : nullptr;
        // Shapes under a cloth controller are left out here, as the pattern part above deals with
        // the garment. A shape with no controller stays in, since dynamic_cast of null gives null.
        if (!source || dynamic_cast<ClothController*>(source->controller)) continue;
        exportObjects.push_back(shape);
        listedObjects.push_back(shape);
        addRow(shape, shape->name, stateOf(shape->IsSelected()));
    }
}

// Lists the avatar's skin meshes as targets for a cache; without an avatar the list stays empty.
void DialogImportOBJ::FillCacheList()
{
    if (!gLibrary.avatar.root) return;
    std::vector<SkinController*> skins;
    CollectSkinControllers(gLibrary.avatar.root, skins);
    for (SkinController* skin : skins) {
        // Pushed along with its row, so the row number finds the mesh again in OnSetValue.
        skinMeshes.push_back(skin);
        auto* item = new QListWidgetItem(
            skin->name + QStringLiteral("     ") + QString::number(skin->GetVertexCount()), ui_listWidget);
        // Setting a state is what gives the row its check box. None starts ticked, so the target
        // stays null until a row is clicked.
        item->setCheckState(Qt::Unchecked);
    }
}

} // namespace Sartorine
