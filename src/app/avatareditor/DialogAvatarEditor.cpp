// The avatar editor: construction, the style page's selection by families
// and loaded files, its stored style record, the size page's refresh from
// the avatar, and its window behaviour.
#include "app/avatareditor/DialogAvatarEditor.h"

#include "app/avatareditor/AvatarEditorLists.h"
#include "app/dialogs/FileDialog.h"
#include "app/mainwindow/Vestoria.h"
#include "core/DialogMessageBox.h"
#include "core/Failure.h"
#include "core/STProgressManager.h"
#include "core/TitleBar.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "document/AvatarFile.h"
#include "document/AvatarLoading.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "scene/SceneGraph.h"
#include "scene/Transformer3D.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace Sartorine {

namespace {

using Form = Ui_DialogAvatarEditor;

// Runs the avatar editor's two pages. On the style page a chosen row is checked and its file
// loaded into the scene, with hair and shoe choices kept in the settings; a loaded avatar reports
// back which rows fit its family. On the size page a slider moves its spin box, whose slot
// converts the value to millimetres, writes it into the shared avatar in gLibrary, resizes the
// body and sets the slider again. A refresh writes many controls, so signals are disconnected
// first, ranges set before values, and signals reconnected last.
constexpr int kSizePage = 1;

// A length row of the size page: its slider (null for the spin-only rows),
// its spin box and the length value and range record it shows.
struct SizeRow {
    // Pointers to members of the form, so one constant table serves the dialog through
    // this->*r.slider and this->*r.spin.
    QSlider* Form::*slider;
    QDoubleSpinBox* Form::*spin;
    // Indexes two parallel arrays of the avatar: the body's current values and the range records
    // with their minimum and maximum.
    int value;
};

// In the order the ranges are set.
const SizeRow kLengthRows[] = {
    {&Form::horizontalSliderToNeck, &Form::doubleSpinBoxToNeck, Body::ToNeck},
    {&Form::horizontalSliderToWaist, &Form::doubleSpinBoxToWaist, Body::ToWaist},
    {&Form::horizontalSliderToHip, &Form::doubleSpinBoxToHip, Body::ToHip},
    {&Form::horizontalSliderToKnee, &Form::doubleSpinBoxToKnee, Body::ToKnee},
    {&Form::horizontalSliderNeckLength, &Form::doubleSpinBoxNeckLength, Body::NeckLength},
    {nullptr, &Form::doubleSpinBoxHeadLength, Body::HeadLength},
    {&Form::horizontalSliderArmLength, &Form::doubleSpinBoxArmLength, Body::LeftArmLength},
    {&Form::horizontalSliderUpperArmLength, &Form::doubleSpinBoxUpperArmLength,
     Body::LeftUpperArmLength},
    {&Form::horizontalSliderShoulderWidth, &Form::doubleSpinBoxShoulderWidth, Body::ShoulderWidth},
};

// The 17 girth rows, by girth index.
const SizeRow kGirthRows[] = {
    {&Form::horizontalSliderHead, &Form::doubleSpinBoxHead, 0},
    {&Form::horizontalSliderNeck, &Form::doubleSpinBoxNeck, 1},
    {&Form::horizontalSliderUpperChest, &Form::doubleSpinBoxUpperChest, 2},
    {&Form::horizontalSliderUpperBack, &Form::doubleSpinBoxUpperBack, 3},
    {&Form::horizontalSliderChest, &Form::doubleSpinBoxChest, 4},
    {&Form::horizontalSliderWaist, &Form::doubleSpinBoxWaist, 5},
    {&Form::horizontalSliderHip, &Form::doubleSpinBoxHip, 6},
    {&Form::horizontalSliderBicep, &Form::doubleSpinBoxBicep, 7},
    {&Form::horizontalSliderElbow, &Form::doubleSpinBoxElbow, 8},
    {&Form::horizontalSliderForearm, &Form::doubleSpinBoxForearm, 9},
    {&Form::horizontalSliderWrist, &Form::doubleSpinBoxWrist, 10},
    {&Form::horizontalSliderHand, &Form::doubleSpinBoxHand, 11},
    {&Form::horizontalSliderThigh, &Form::doubleSpinBoxThigh, 12},
    {&Form::horizontalSliderKnee, &Form::doubleSpinBoxKnee, 13},
    {&Form::horizontalSliderCalf, &Form::doubleSpinBoxCalf, 14},
    {&Form::horizontalSliderAnkle, &Form::doubleSpinBoxAnkle, 15},
    {&Form::horizontalSliderFoot, &Form::doubleSpinBoxFoot, 16},
};

// The girth that stands for the whole body's width: the fatness controls show it and SetBodySize
// takes it. It must stay the index of the Waist row in kGirthRows.
constexpr int kWaist = 5;

// The 25 measurements in the order their signals are connected: the
// slots' names, the controls, and the body value each writes (arm lengths
// to both sides).
struct MeasurementRow {
    // Spliced into slot names at run time, so it must equal the slot's name exactly; a misspelt
    // one compiles and shows up just as a failed connection.
    const char* name;
    QSlider* Form::*slider;
    QDoubleSpinBox* Form::*spin;
    bool length; // a length value, else a girth
    int value;
    // Written together with value but not read back: the page shows the left arm for both.
    int mirrored; // the other side's value, or -1
};

// The slot macro below picks rows by number, so a row inserted here shifts the later slots. Table
// order is not girth order: Chest is row 11 with girth 4, UpperBack row 12 with girth 3.
const MeasurementRow kMeasurements[] = {
    {"ToNeck", &Form::horizontalSliderToNeck, &Form::doubleSpinBoxToNeck, true, Body::ToNeck, -1},
    {"ToWaist", &Form::horizontalSliderToWaist, &Form::doubleSpinBoxToWaist, true, Body::ToWaist, -1},
    {"ToHip", &Form::horizontalSliderToHip, &Form::doubleSpinBoxToHip, true, Body::ToHip, -1},
    {"ToKnee", &Form::horizontalSliderToKnee, &Form::doubleSpinBoxToKnee, true, Body::ToKnee, -1},
    {"NeckLength", &Form::horizontalSliderNeckLength, &Form::doubleSpinBoxNeckLength, true, Body::NeckLength, -1},
    {"ArmLength", &Form::horizontalSliderArmLength, &Form::doubleSpinBoxArmLength, true, Body::LeftArmLength, Body::RightArmLength},
    {"UpperArmLength", &Form::horizontalSliderUpperArmLength, &Form::doubleSpinBoxUpperArmLength, true, Body::LeftUpperArmLength, Body::RightUpperArmLength},
    {"ShoulderWidth", &Form::horizontalSliderShoulderWidth, &Form::doubleSpinBoxShoulderWidth, true, Body::ShoulderWidth, -1},
    {"Head", &Form::horizontalSliderHead, &Form::doubleSpinBoxHead, false, 0, -1},
    {"Neck", &Form::horizontalSliderNeck, &Form::doubleSpinBoxNeck, false, 1, -1},
    {"UpperChest", &Form::horizontalSliderUpperChest, &Form::doubleSpinBoxUpperChest, false, 2, -1},
    {"Chest", &Form::horizontalSliderChest, &Form::doubleSpinBoxChest, false, 4, -1},
    {"UpperBack", &Form::horizontalSliderUpperBack, &Form::doubleSpinBoxUpperBack, false, 3, -1},
    {"Waist", &Form::horizontalSliderWaist, &Form::doubleSpinBoxWaist, false, 5, -1},
    {"Hip", &Form::horizontalSliderHip, &Form::doubleSpinBoxHip, false, 6, -1},
    {"Bicep", &Form::horizontalSliderBicep, &Form::doubleSpinBoxBicep, false, 7, -1},
    {"Elbow", &Form::horizontalSliderElbow, &Form::doubleSpinBoxElbow, false, 8, -1},
    {"Forearm", &Form::horizontalSliderForearm, &Form::doubleSpinBoxForearm, false, 9, -1},
    {"Wrist", &Form::horizontalSliderWrist, &Form::doubleSpinBoxWrist, false, 10, -1},
    {"Hand", &Form::horizontalSliderHand, &Form::doubleSpinBoxHand, false, 11, -1},
    {"Thigh", &Form::horizontalSliderThigh, &Form::doubleSpinBoxThigh, false, 12, -1},
    {"Knee", &Form::horizontalSliderKnee, &Form::doubleSpinBoxKnee, false, 13, -1},
    {"Calf", &Form::horizontalSliderCalf, &Form::doubleSpinBoxCalf, false, 14, -1},
    {"Ankle", &Form::horizontalSliderAnkle, &Form::doubleSpinBoxAnkle, false, 15, -1},
    {"Foot", &Form::horizontalSliderFoot, &Form::doubleSpinBoxFoot, false, 16, -1},
};

QByteArray SliderSlot(const char* name)
{
    // The leading 1 is what Qt's SLOT macro puts before a slot name. ToNeck gives
    // 1OnUpdateToNeckFromSlider(int).
    return QByteArray("1OnUpdate") + name + "FromSlider(int)";
}

// The slot takes no argument although the signal carries a double, which Qt allows; the handler
// reads the box itself.
QByteArray SpinSlot(const char* name) { return QByteArray("1OnUpdate") + name + "FromSpin()"; }


// The model names' family prefixes; the index is the avatar row.
const char* const kFamilyStems[] = {"woman_east_body_V0_", "woman_west_body_V0_",
                                    "man_east_body_V0_", "man_west_body_V0_", "kid_small_V0_"};

// The family tags each avatar row shows among the accessories.
const QStringList& FamilyTags(int family)
{
    // Indexed without a check, so callers must pass 0 to 5: FilterAccessoryLists tests that range,
    // and RestoreAvatarStyle tests against the six avatar rows.
    static const QStringList tags[] = {
        {QStringLiteral("woman"), QStringLiteral("woman_east")},
        {QStringLiteral("woman"), QStringLiteral("woman_west")},
        {QStringLiteral("man"), QStringLiteral("man_east")},
        {QStringLiteral("man"), QStringLiteral("man_west")},
        {QStringLiteral("kid")},
        {QStringLiteral("etc")},
    };
    return tags[family];
}

QString Organization() { return VersionInfo::Instance().GetOrganizationName(); }
const QString kStore = QStringLiteral("AvatarEditor");

// Slider position 0..99 of a value in its range, truncated. A range
// without width, or a value that is no number, puts the slider at 0 rather
// than dividing by zero or converting NaN.
int SliderPosition(float value, float minimum, float maximum)
{
    const float width = maximum - minimum;
    // The test is written as a negation so that a NaN width fails it as well.
    if (!(width > 0.0f)) return 0;
    // 1700 in a range of 1500 to 2000 gives 0.4 * 99 = 39.6, so position 39.
    const float position = (value - minimum) / width * 99.0f;
    if (!(position > 0.0f)) return 0;
    return position >= 99.0f ? 99 : static_cast<int>(position);
}

float ValueAt(const std::vector<float>& values, int index)
{
    // An index outside the array reads as 0, so a body with fewer values can still be shown.
    return index >= 0 && size_t(index) < values.size() ? values[size_t(index)] : 0.0f;
}

void SelectFirstWithFileName(QListWidget* list, const QString& path)
{
    // Folders are ignored, so a full path from a load still matches the relative path a row
    // carries.
    const QString name = QFileInfo(path).fileName();
    for (int row = 0; row < list->count(); ++row)
        if (QFileInfo(list->item(row)->whatsThis()).fileName() == name) {
            list->item(row)->setSelected(true);
            return;
        }
}

void HideAndDeselectAll(QListWidget* list)
{
    for (int row = 0; row < list->count(); ++row) {
        // StoreSelectedRows looks at hidden rows too, so a row must lose its selection as it is
        // hidden.
        list->item(row)->setSelected(false);
        list->item(row)->setHidden(true);
    }
}

// Gives AvatarStyle/ST_Hair_Index for ST_Hair_Index, the same key that WriteClearedStyleRecord
// reaches through beginGroup.
QString StylePath(const char* key) { return QStringLiteral("AvatarStyle/") + QLatin1String(key); }

// The avatar's model: the one child of the avatar node. Hair and shoes go
// onto it only then; null without an avatar or with several models.
Transformer* SingleAvatarModel()
{
    Transformer3D* avatar = gLibrary.avatar.root;
    return avatar && avatar->children.size() == 1 ? avatar->children[0] : nullptr;
}

// The first accessory node of the model's subtree, in pre-order, whose name
// the test accepts.
Transformer3D* FirstAccessory(Transformer* model, bool (*named)(const QString&))
{
    std::vector<Transformer*> nodes;
    Transformer::CollectSubtree(model, nodes);
    for (Transformer* node : nodes) {
        auto* node3D = dynamic_cast<Transformer3D*>(node);
        // The accessory flag is tested before the name, so a part of the avatar itself with a
        // similar name is not picked.
        if (node3D && node3D->accessory && named(node3D->name)) return node3D;
    }
    return nullptr;
}

void ShowLoadFailure()
{
    DialogMessageBox box(QCoreApplication::translate("DialogAvatarEditor",
                                                     "Failed to load the DAE file. Please check "
                                                     "out the DAE file."),
                         2, nullptr, QString());
    box.exec();
}

void BeginProgress()
{
    if (gLibrary.progress) gLibrary.progress->Begin(true);
}

void EndProgress()
{
    if (gLibrary.progress) gLibrary.progress->End();
}

// The rows of a list stored as its index and path for the style record.
void StoreSelectedRows(QListWidget* list, const char* indexKey, const char* pathKey, int& index)
{
    QSettings store(Organization(), kStore);
    for (int row = 0; row < list->count(); ++row) {
        // With several rows selected the last would win, and with none the stored record stays as
        // it was; ChooseRowAt leaves exactly one selected before this runs.
        if (!list->item(row)->isSelected()) continue;
        store.setValue(StylePath(indexKey), row);
        store.setValue(StylePath(pathKey), list->item(row)->whatsThis());
        index = row;
    }
}

const char* const kSectionOpen =
    "QPushButton {border-image: url(:Vestoria/Resources/Popup/pop_btn_section_open_none.png) 1; "
    "border-width: 1px;}QPushButton:hover {border-image: "
    "url(:Vestoria/Resources/Popup/pop_btn_section_open_over.png) 1;}";

} // namespace

struct DialogAvatarEditor::Measurement : MeasurementRow {};

DialogAvatarEditor::DialogAvatarEditor(Vestoria* mainWindow, bool sizingEnabled)
    : STDialog(mainWindow)
{
    setupUi(this);
    setObjectName(QStringLiteral("DialogAvatarEditor"));
    for (QSlider* slider : findChildren<QSlider*>()) {
        // eventFilter decides what the wheel does on these controls. StrongFocus lets them take
        // the focus by click or Tab but not by the wheel, so scrolling past a control does not
        // catch it.
        slider->installEventFilter(this);
        slider->setFocusPolicy(Qt::StrongFocus);
    }
    for (QDoubleSpinBox* spin : findChildren<QDoubleSpinBox*>()) {
        spin->installEventFilter(this);
        spin->setFocusPolicy(Qt::StrongFocus);
    }
    normalCursor = cursor();
    handCursor =
        QCursor(QPixmap(QStringLiteral(":/Vestoria/Resources/Cursors/Hand_Select.png")), 0, 0);
    // The lists keep a pointer to this editor and use its cursors and handlers on mouse events;
    // the page widget is their Qt parent.
    avatarList = new AvatarListWidget(scrollAreaWidgetContents_100, this);
    hairList = new HairListWidget(scrollAreaWidgetContents_100, this);
    shoesList = new ShoesListWidget(scrollAreaWidgetContents_100, this);
    avatarListGridLayout->addWidget(avatarList);
    hairListGridLayout->addWidget(hairList);
    shoesListGridLayout->addWidget(shoesList);
    for (QPushButton* button : {closeButton, openButton, saveButton}) {
        button->setEnabled(false);
        button->hide();
    }
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    StyleSeparatorLines();
    titleBar = new TitleBar(this, windowTitle());
    // The window has no system frame, so its own bar sits in the layout's menu bar slot, above the
    // pages.
    layout()->setMenuBar(titleBar);
    this->mainWindow = mainWindow;
    this->sizingEnabled = sizingEnabled;
    // removeTab takes the page out of view but does not delete it, so the sizing controls stay
    // valid. Their signals are then not connected, and showEvent checks sizingEnabled before it
    // compares page numbers.
    if (!sizingEnabled) avatarEditor->removeTab(kSizePage);
    setTabOrder(closeButton, openButton);
    setTabOrder(openButton, saveButton);
    DefaultSettingCheckBox->hide();

    connect(avatarEditor, SIGNAL(currentChanged(int)), this, SLOT(OnCurrentIndexChanged(int)));
    if (sizingEnabled) {
        connect(avatarSizeOpenButton, SIGNAL(clicked()), this, SLOT(OnAvatarSizeLoad()));
        connect(avatarSizeSaveButton, SIGNAL(clicked()), this, SLOT(OnAvatarSizeSave()));
    }
    connect(avatarListButton, SIGNAL(clicked()), this, SLOT(OnClickAvatarListButton()));
    connect(hairListButton, SIGNAL(clicked()), this, SLOT(OnClickHairListButton()));
    connect(shoesListButton, SIGNAL(clicked()), this, SLOT(OnClickShoesListButton()));
    connect(DialogOpenCheckBox, SIGNAL(stateChanged(int)), this,
            SLOT(OnRegistryDialogOpenCheckBoxState(int)));
    unit = 3;
    ConnectSizingSignals();
    ApplyStyleSheets();
    UpdateSectionButtonStyles();
    InstallSpinBoxFilters();
}

void DialogAvatarEditor::SelectItemsForLoadedAvatar(const QString& modelPath,
                                                    const QString& hairPath,
                                                    const QString& shoesPath)
{
    // Starts from nothing selected and the accessory rows hidden; for a name outside the known
    // families that is also the final state.
    ClearAvatarListSelection();
    // Cuts a version and extension of seven characters: woman_west_body_V0_2_7.dae loses 2_7.dae
    // and leaves woman_west_body_V0_. The minimum is there because chopped must not be given more
    // than the length.
    const QString stem = QFileInfo(modelPath).fileName().chopped(
        std::min(7, QFileInfo(modelPath).fileName().size()));
    const auto* match = std::find_if(std::begin(kFamilyStems), std::end(kFamilyStems),
                                     [&](const char* s) { return stem == QLatin1String(s); });
    if (match == std::end(kFamilyStems)) return;
    // The position among the stems is the family, the avatar row and the tag list at once.
    const int family = int(match - std::begin(kFamilyStems));
    avatarList->item(family)->setSelected(true);
    // Filtering deselects the accessory rows, so it has to come before the two selections below.
    FilterAccessoryLists(family);
    avatarIndex = family;
    SelectFirstWithFileName(hairList, hairPath);
    SelectFirstWithFileName(shoesList, shoesPath);
}

void DialogAvatarEditor::WriteSettings()
{
    // Settings and the in-memory indices are reset together, so neither keeps a choice that the
    // other has dropped.
    WriteClearedStyleRecord();
    avatarIndex = hairIndex = shoesIndex = NoRow;
}

bool DialogAvatarEditor::StoredKeepSettingAtStart()
{
    // Reads the store directly, without using the dialog's own flag; a key that was not yet
    // written counts as false.
    return QSettings(Organization(), kStore).value(QStringLiteral("defaultSettingCheckBox"), false).toBool();
}

void DialogAvatarEditor::WriteClearedStyleRecord()
{
    QSettings store(Organization(), kStore);
    store.beginGroup(QStringLiteral("AvatarStyle"));
    // The text NULL stands for no file, here and in the library's file records; -1 stands for no
    // row, and RestoreAvatarStyle skips it.
    const QString none = QStringLiteral("NULL");
    store.setValue(QStringLiteral("ST_Avatar_Index"), -1);
    store.setValue(QStringLiteral("ST_Current_Avatar_Path"), none);
    store.setValue(QStringLiteral("ST_Hair_Index"), -1);
    store.setValue(QStringLiteral("ST_Current_Hair_Path"), none);
    store.setValue(QStringLiteral("ST_Shoes_Index"), -1);
    store.setValue(QStringLiteral("ST_Current_Shoes_Path"), none);
    for (const char* key : {"ST_Glasses_Index", "ST_BraceletOrWatch_Index", "ST_Neckless_Index",
                            "ST_Earring_Index", "ST_Miscellaneous_Index"})
        store.setValue(QLatin1String(key), -1);
    store.endGroup();
}

void DialogAvatarEditor::ReadSettings()
{
    QWidget* top = mainWindow ? mainWindow->window() : nullptr;
    if (top) {
        const QRect outer = top->geometry();
        // QRect's right is left + width - 1, hence the + 1 here and in the heights.
        const int width = outer.right() - outer.left() + 1;
        const int mainHeight = mainWindow->geometry().bottom() - mainWindow->geometry().top() + 1;
        const int ownHeight = geometry().bottom() - geometry().top() + 1;
        // The vertical place centres the dialog on the main window: top 40, main height 1000 and
        // own height 600 give 40 + 500 - 300 = 240. The horizontal one divides first: width 1920
        // gives 174 * 6 = 1044.
        move(width / 11 * 6, outer.top() + mainHeight / 2 - ownHeight / 2);
    }
    const QSettings store(Organization(), kStore);
    keepSettingAtStart =
        store.value(QStringLiteral("defaultSettingCheckBox"), DefaultSettingCheckBox->isChecked())
            .toBool();
    dontShowAtStart =
        store.value(QStringLiteral("dialogOpenCheckBox"), DialogOpenCheckBox->isChecked()).toBool();
    {
        // Showing what was read writes nothing back.
        const QSignalBlocker quiet(DialogOpenCheckBox);
        DefaultSettingCheckBox->setChecked(keepSettingAtStart);
        DialogOpenCheckBox->setChecked(dontShowAtStart);
    }
    for (QPushButton* button :
         {slimShortPushButton, heavyShortPushButton, slimTallPushButton, heavyTallPushButton})
        button->setStyleSheet(QStringLiteral("QPushButton {border-image: url(NULL); border: 0px "
                                             "solid transparent;} QPushButton:pressed {padding: "
                                             "0px;}"));
}

void DialogAvatarEditor::RestoreAvatarStyle()
{
    // Relies on ReadSettings having run, which sets this flag. With it off, the record is cleared
    // and the lists return to nothing selected.
    if (!keepSettingAtStart) {
        WriteSettings();
        ClearAvatarListSelection();
        return;
    }
    const QSettings store(Organization(), kStore);
    const int avatar = store.value(StylePath("ST_Avatar_Index"), -1).toInt();
    // -1, or a row number past the end of the list, restores nothing.
    if (avatar < 0 || avatar >= avatarList->count()) return;
    avatarList->item(avatar)->setSelected(true);
    // Filtering deselects accessory rows, so the stored ones are selected after it. Just
    // highlights come back here; no file is loaded.
    FilterAccessoryLists(avatar);
    // An accessory row comes back when the avatar's family shows it: the
    // rows tagged "woman_west" belong to the west woman as much as "woman".
    const QStringList& tags = FamilyTags(avatar);
    for (const auto& list : {std::make_pair(static_cast<QListWidget*>(hairList), "ST_Hair_Index"),
                             std::make_pair(static_cast<QListWidget*>(shoesList),
                                            "ST_Shoes_Index")}) {
        const int row = store.value(StylePath(list.second), -1).toInt();
        if (row >= 0 && row < list.first->count() &&
            tags.contains(list.first->item(row)->statusTip()))
            list.first->item(row)->setSelected(true);
    }
}

bool DialogAvatarEditor::OnSelectAvatar(QListWidgetItem* item)
{
    // Cleared before the checks, so after a refused avatar row the record is empty too.
    WriteSettings();
    const QString relative = item ? item->whatsThis() : QString();
    const QString full = GetApplicationFolder() + relative;
    if (relative.isEmpty()) {
        ShowLoadFailure();
        return false;
    }
    if (!QFileInfo::exists(full)) {
        ShowMessageBox(tr("File not found."));
        return false;
    }
    mainWindow->ResetViewInteraction();
    // The timer is held while the scene is being replaced and started again after the progress has
    // ended.
    mainWindow->SetViewTimerRunning(false);
    BeginProgress();
    // A view of another class gives null; then nothing is loaded, and the avatar's recorded path
    // stays as it was.
    auto* scene = dynamic_cast<SceneGraph*>(mainWindow->GetView3D());
    // The file's model reports its paths back: SelectItemsForLoadedAvatar
    // selects the row of its family.
    const bool loaded = scene && LoadAvatarFile(*scene, full, false, false);
    // The file brings its own arrangement points and volumes: every tree of
    // the browser is made again, as the window's avatar open does.
    mainWindow->RefreshObjectBrowser(nullptr);
    if (loaded) gLibrary.avatarFile.SetFilePath(full);
    EndProgress();
    mainWindow->ResetViewInteraction();
    mainWindow->SetViewTimerRunning(true);
    // True keeps ChooseRowAt from restoring the earlier highlight, which
    // SelectItemsForLoadedAvatar may have replaced during the load.
    return true;
}

void DialogAvatarEditor::LoadAccessoryFile(const QString& path, STFileInfo& record)
{
    // Progress and the view timer are left to the caller, so a pair of shoes loads under a single
    // progress run.
    auto* scene = dynamic_cast<SceneGraph*>(mainWindow->GetView3D());
    if (scene) LoadAccessory(*scene, path, 1.0f, false, 0, 1, 2, false, false, false);
    mainWindow->RefreshSceneTree(nullptr);
    record.SetFilePath(path);
}

bool DialogAvatarEditor::OnSelectHair(QListWidgetItem* item)
{
    Transformer* model = SingleAvatarModel();
    // Hair hangs on the avatar's one model, so without exactly one the press is refused and
    // ChooseRowAt restores the highlight.
    if (!model || !item) return false;
    const QString relative = item->whatsThis();
    const QString full = GetApplicationFolder() + relative;
    if (relative.isEmpty()) {
        ShowLoadFailure();
        return false;
    }
    // Tested before the file check, because none is a marker and not a file name.
    if (relative == QLatin1String("none")) {
        hairIndex = NoRow;
        if (Transformer3D* hair = FirstAccessory(model, IsHairName)) {
            RemoveAccessory(hair);
            if (View3DBase* view = mainWindow->GetView3D()) view->RequestRedraw(false);
            mainWindow->RefreshPropertyPanel();
            gLibrary.hairFile.SetFilePath(QStringLiteral("NULL"));
        }
        return true;
    }
    if (!QFileInfo::exists(full)) {
        ShowMessageBox(tr("File not found."));
        return false;
    }
    // Finds the row through the selection ChooseRowAt has just made, so the item itself need not
    // be passed.
    StoreSelectedRows(hairList, "ST_Hair_Index", "ST_Current_Hair_Path", hairIndex);
    // Kept relative to the program folder; the library record gets the full path.
    hairPath = relative;
    mainWindow->ResetAndStopViewTimer();
    BeginProgress();
    LoadAccessoryFile(full, gLibrary.hairFile);
    EndProgress();
    mainWindow->ResetAndStartViewTimer();
    return true;
}

bool DialogAvatarEditor::OnSelectShoes(QListWidgetItem* item)
{
    Transformer* model = SingleAvatarModel();
    if (!model || !item) return false;
    const QString relative = item->whatsThis();
    if (relative.isEmpty()) {
        ShowLoadFailure();
        return false;
    }
    if (relative == QLatin1String("none")) {
        shoesIndex = NoRow;
        // Looked up again after each removal: taking off "ST_Shoes" may take
        // a foot with it.
        while (Transformer3D* shoe = FirstAccessory(model, IsShoeName)) {
            // The name is read before the removal, after which shoe is no longer used; it tells
            // which foot's record to clear.
            if (shoe->name == QLatin1String("shoes_l"))
                gLibrary.leftShoeFile.SetFilePath(QStringLiteral("NULL"));
            else if (shoe->name == QLatin1String("shoes_r"))
                gLibrary.rightShoeFile.SetFilePath(QStringLiteral("NULL"));
            RemoveAccessory(shoe);
            if (View3DBase* view = mainWindow->GetView3D()) view->RequestRedraw(false);
            mainWindow->RefreshPropertyPanel();
        }
        return true;
    }
    StoreSelectedRows(shoesList, "ST_Shoes_Index", "ST_Current_Shoes_Path", shoesIndex);
    leftShoesPath = relative;
    // The right shoe is found by name: man_boots_l.dae gives man_boots_r.dae. The copy is needed
    // because replace changes the string in place, and relative is const.
    rightShoesPath = QString(relative).replace(QStringLiteral("l.dae"), QStringLiteral("r.dae"),
                                               Qt::CaseInsensitive);
    const QString folder = GetApplicationFolder();
    mainWindow->ResetAndStopViewTimer();
    BeginProgress();
    LoadAccessoryFile(folder + leftShoesPath, gLibrary.leftShoeFile);
    LoadAccessoryFile(folder + rightShoesPath, gLibrary.rightShoeFile);
    EndProgress();
    mainWindow->ResetAndStartViewTimer();
    RefreshRender3D();
    return true;
}

void DialogAvatarEditor::RefreshRender3D()
{
    if (View3DBase* view = mainWindow->GetView3D()) view->RequestRedraw(false);
    View2DBase* view2D = mainWindow->GetView2D();
    // The pattern view has its own display list of the avatar, which has to be rebuilt before the
    // redraw or it would show the old shape.
    if (auto* editor = view2D ? dynamic_cast<PatternEditor*>(view2D->editor) : nullptr) {
        editor->RebuildAvatarDisplayList();
        view2D->RequestRedraw();
    }
}

void DialogAvatarEditor::ClearAvatarListSelection()
{
    for (int row = 0; row < avatarList->count(); ++row) avatarList->item(row)->setSelected(false);
    HideAccessoryItems();
}

void DialogAvatarEditor::HideAccessoryItems()
{
    HideAndDeselectAll(hairList);
    HideAndDeselectAll(shoesList);
}

void DialogAvatarEditor::FilterAccessoryLists(int family)
{
    if (family < 0 || family > 5) return;
    const QStringList& tags = FamilyTags(family);
    for (QListWidget* list :
         {static_cast<QListWidget*>(hairList), static_cast<QListWidget*>(shoesList)})
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem* item = list->item(row);
            item->setSelected(false);
            // An exact match: family 1 shows rows tagged woman and woman_west, while woman_east
            // stays hidden.
            item->setHidden(!tags.contains(item->statusTip()));
        }
}

float DialogAvatarEditor::ToDisplayUnit(float millimetres) const
{
    // The codes are 0 metres, 1 feet, 2 inches, 3 centimetres, and anything else millimetres; with
    // code 3, 1700 shows as 170. ToMillimetres must stay the inverse of this.
    switch (unit) {
    case 0: return millimetres / 1000.0f;
    case 1: return millimetres / 304.8f;
    case 2: return millimetres / 25.4f;
    case 3: return millimetres / 10.0f;
    default: return millimetres;
    }
}

void DialogAvatarEditor::UpdateSpinBoxRanges()
{
    const Avatar& avatar = gLibrary.avatar;
    const auto setRange = [this](QDoubleSpinBox* spin, float minimum, float maximum) {
        // Ranges are held in the display unit, so they must be set again after a unit change. Qt
        // clamps the shown value to a new range and may emit valueChanged, so the slots have to be
        // disconnected by then.
        spin->setRange(ToDisplayUnit(minimum), ToDisplayUnit(maximum));
    };
    setRange(doubleSpinBoxHeight, avatar.GetMinHeight(), avatar.GetMaxHeight());
    // A record the avatar lacks leaves its box's range as it was.
    if (size_t(kWaist) < avatar.bodyFatnesses.size())
        setRange(doubleSpinBoxFatness, avatar.bodyFatnesses[kWaist].fatnessMin,
                 avatar.bodyFatnesses[kWaist].fatnessMax);
    for (const SizeRow& r : kLengthRows)
        if (size_t(r.value) < avatar.bodyLengths.size())
            setRange(this->*r.spin, avatar.bodyLengths[size_t(r.value)].lengthMin,
                     avatar.bodyLengths[size_t(r.value)].lengthMax);
    for (const SizeRow& r : kGirthRows)
        if (size_t(r.value) < avatar.bodyFatnesses.size())
            setRange(this->*r.spin, avatar.bodyFatnesses[size_t(r.value)].fatnessMin,
                     avatar.bodyFatnesses[size_t(r.value)].fatnessMax);
    // The back length has no range record; the form's 0 to 99.99 would cut
    // it off in millimetres. It is never longer than the way to the neck.
    if (size_t(Body::ToNeck) < avatar.bodyLengths.size())
        setRange(doubleSpinBoxBackLength, 0.0f, avatar.bodyLengths[Body::ToNeck].lengthMax);
}

// Every sizing control to its slot, each once; between the disconnect and
// this, the page is only written, never read back into the avatar.
void DialogAvatarEditor::ConnectSizingSignals()
{
    if (!sizingEnabled) return;
    // With the unique flag a second call adds no duplicate, which would otherwise run a slot twice
    // per change.
    const auto unique = Qt::UniqueConnection;
    connect(unitComboBox, SIGNAL(currentIndexChanged(int)), this, SLOT(OnChangeUnit(int)), unique);
    connect(slimShortPushButton, SIGNAL(clicked()), this, SLOT(OnClickSlimShortPushButton()),
            unique);
    connect(heavyShortPushButton, SIGNAL(clicked()), this, SLOT(OnClickHeavyShortPushButton()),
            unique);
    connect(slimTallPushButton, SIGNAL(clicked()), this, SLOT(OnClickSlimTallPushButton()),
            unique);
    connect(heavyTallPushButton, SIGNAL(clicked()), this, SLOT(OnClickHeavyTallPushButton()),
            unique);
    connect(sliderHeight, SIGNAL(valueChanged(int)), this, SLOT(OnSetHeightFromSlider(int)),
            unique);
    connect(sliderFatness, SIGNAL(valueChanged(int)), this, SLOT(OnSetFatnessFromSlider(int)),
            unique);
    connect(doubleSpinBoxHeight, SIGNAL(valueChanged(double)), this, SLOT(OnSetHeightFromSpin()),
            unique);
    connect(doubleSpinBoxFatness, SIGNAL(valueChanged(double)), this,
            SLOT(OnSetFatnessFromSpin()), unique);
    // Slots are connected by name, built from the row, so a new measurement needs a table row and
    // a slot pair but no line here.
    for (const MeasurementRow& m : kMeasurements)
        connect(this->*m.slider, SIGNAL(valueChanged(int)), this, SliderSlot(m.name).constData(),
                unique);
    for (const MeasurementRow& m : kMeasurements)
        connect(this->*m.spin, SIGNAL(valueChanged(double)), this, SpinSlot(m.name).constData(),
                unique);
}

// Must mirror ConnectSizingSignals pair for pair: a connection left out here would let a refresh
// write rounded display values back into the body.
void DialogAvatarEditor::DisconnectSizingSignals()
{
    if (!sizingEnabled) return;
    disconnect(unitComboBox, SIGNAL(currentIndexChanged(int)), this, SLOT(OnChangeUnit(int)));
    disconnect(slimShortPushButton, SIGNAL(clicked()), this, SLOT(OnClickSlimShortPushButton()));
    disconnect(heavyShortPushButton, SIGNAL(clicked()), this,
               SLOT(OnClickHeavyShortPushButton()));
    disconnect(slimTallPushButton, SIGNAL(clicked()), this, SLOT(OnClickSlimTallPushButton()));
    disconnect(heavyTallPushButton, SIGNAL(clicked()), this, SLOT(OnClickHeavyTallPushButton()));
    disconnect(sliderHeight, SIGNAL(valueChanged(int)), this, SLOT(OnSetHeightFromSlider(int)));
    disconnect(sliderFatness, SIGNAL(valueChanged(int)), this, SLOT(OnSetFatnessFromSlider(int)));
    disconnect(doubleSpinBoxHeight, SIGNAL(valueChanged(double)), this,
               SLOT(OnSetHeightFromSpin()));
    disconnect(doubleSpinBoxFatness, SIGNAL(valueChanged(double)), this,
               SLOT(OnSetFatnessFromSpin()));
    for (const MeasurementRow& m : kMeasurements) {
        disconnect(this->*m.slider, SIGNAL(valueChanged(int)), this,
                   SliderSlot(m.name).constData());
        disconnect(this->*m.spin, SIGNAL(valueChanged(double)), this,
                   SpinSlot(m.name).constData());
    }
}

float DialogAvatarEditor::ToMillimetres(double shown) const
{
    static const float factors[] = {1000.0f, 304.8f, 25.4f, 10.0f, 1.0f};
    // 170 with unit 3 gives 1700. The result is as precise as the number in the box, since the
    // spin box rounds to its decimals.
    return (unit >= 0 && unit <= 3 ? factors[unit] : 1.0f) * float(shown);
}

void DialogAvatarEditor::MoveSpinToSlider(QDoubleSpinBox* spin, int position)
{
    // 99 is the end of the range exactly, not the sum's rounding of it.
    const double minimum = spin->minimum(), maximum = spin->maximum();
    // The inverse of SliderPosition: a box from 150 to 200 at position 33 gives 150 + 50 * 33 /
    // 99, about 166.67.
    const float value =
        position == 99 ? float(maximum) : float(minimum + (maximum - minimum) * position / 99.0);
    // The change runs the box's own slot, which does the sizing. If the box already holds this
    // value, Qt emits nothing and the body stays as it is.
    spin->setValue(value);
}

void DialogAvatarEditor::OnMeasurementSpin(const Measurement& m)
{
    Avatar& avatar = gLibrary.avatar;
    Body& body = avatar.currentBody;
    std::vector<float>& values = m.length ? body.lengthValues : body.fatnessValues;
    const float v = ToMillimetres((this->*m.spin)->value());
    // Both arms get the same value. An index of -1 or one beyond the body's array is skipped.
    for (int index : {m.value, m.mirrored})
        if (index >= 0 && size_t(index) < values.size()) values[size_t(index)] = v;
    // Applied before anything is shown, so the height, waist and back length read below come from
    // the sized body.
    avatar.ApplyBodySizing();
    QSlider* slider = this->*m.slider;
    // Only this slider's connections come down: its position must not feed
    // back into the spin box it came from.
    disconnect(slider, nullptr, this, nullptr);
    // The slider follows the box rather than the body, so the typed number and the handle's place
    // agree.
    const float shown = ToMillimetres((this->*m.spin)->value());
    if (m.length && size_t(m.value) < avatar.bodyLengths.size())
        slider->setValue(SliderPosition(shown, avatar.bodyLengths[size_t(m.value)].lengthMin,
                                        avatar.bodyLengths[size_t(m.value)].lengthMax));
    else if (!m.length && size_t(m.value) < avatar.bodyFatnesses.size())
        slider->setValue(SliderPosition(shown, avatar.bodyFatnesses[size_t(m.value)].fatnessMin,
                                        avatar.bodyFatnesses[size_t(m.value)].fatnessMax));
    // Restores the one connection that ConnectSizingSignals gives this slider and that was just
    // taken down.
    connect(slider, SIGNAL(valueChanged(int)), this, SliderSlot(m.name).constData(),
            Qt::UniqueConnection);
    // The back length is the distance from waist to neck, so it is refreshed when either of these
    // two rows was edited.
    if (m.length && (m.value == Body::ToNeck || m.value == Body::ToWaist))
        doubleSpinBoxBackLength->setValue(ToDisplayUnit(body.GetWaistToNeckLength()));
    // The height and width controls show the total height and the Waist
    // that a field may have just changed; a stale one would size the body
    // back on its next step. Shown only: their own slots would re-blend it.
    {
        const QSignalBlocker quietHeight(doubleSpinBoxHeight), quietFatness(doubleSpinBoxFatness),
            quietHeightSlider(sliderHeight), quietFatnessSlider(sliderFatness);
        ShowHeightAndFatness();
    }
    RefreshRender3D();
}

void DialogAvatarEditor::OnSetHeightFromSlider(int position)
{
    // Goes through the box: its changed value triggers OnSetHeightFromSpin, which does the sizing.
    MoveSpinToSlider(doubleSpinBoxHeight, position);
}

void DialogAvatarEditor::OnSetFatnessFromSlider(int position)
{
    MoveSpinToSlider(doubleSpinBoxFatness, position);
}

void DialogAvatarEditor::OnSetHeightFromSpin()
{
    Avatar& avatar = gLibrary.avatar;
    // SetBodySize takes height and waist together, so the present waist is passed along to hold it
    // while the height changes.
    const float waist = ValueAt(avatar.currentBody.fatnessValues, kWaist);
    avatar.SetBodySize(ToMillimetres(doubleSpinBoxHeight->value()), waist);
    // The new height may change other measurements, and writing them with live slots would turn
    // each shown value into an edit.
    DisconnectSizingSignals();
    // Read back from the body, so the slider shows the height reached rather than the one asked
    // for. The height box itself is left as typed.
    sliderHeight->setValue(SliderPosition(avatar.currentBody.GetTotalHeight(),
                                          avatar.GetMinHeight(), avatar.GetMaxHeight()));
    OnUpdateLengthAndFatnessUI();
    ConnectSizingSignals();
    RefreshRender3D();
}

void DialogAvatarEditor::OnSetFatnessFromSpin()
{
    Avatar& avatar = gLibrary.avatar;
    // Mirror of the height slot: the current height is held and the waist takes the box's value.
    avatar.SetBodySize(avatar.currentBody.GetTotalHeight(),
                       ToMillimetres(doubleSpinBoxFatness->value()));
    DisconnectSizingSignals();
    sliderFatness->setValue(WaistSliderPosition());
    OnUpdateLengthAndFatnessUI();
    ConnectSizingSignals();
    RefreshRender3D();
}

// Makes the slider slot and the spin slot of one measurement, which differ from the others just by
// row. N must be the name in row ROW, because the connections are made from that name: if
// OnUpdateChestFromSpin used row 12 instead of 11, typing a chest girth would write the upper
// back.
#define VST_MEASUREMENT_SLOTS(N, ROW)                                                             \
    void DialogAvatarEditor::OnUpdate##N##FromSlider(int position)                               \
    {                                                                                            \
        MoveSpinToSlider(this->*kMeasurements[ROW].spin, position);                              \
    }                                                                                            \
    void DialogAvatarEditor::OnUpdate##N##FromSpin()                                             \
    {                                                                                            \
        OnMeasurementSpin(static_cast<const Measurement&>(kMeasurements[ROW]));                  \
    }
VST_MEASUREMENT_SLOTS(ToNeck, 0)
VST_MEASUREMENT_SLOTS(ToWaist, 1)
VST_MEASUREMENT_SLOTS(ToHip, 2)
VST_MEASUREMENT_SLOTS(ToKnee, 3)
VST_MEASUREMENT_SLOTS(NeckLength, 4)
VST_MEASUREMENT_SLOTS(ArmLength, 5)
VST_MEASUREMENT_SLOTS(UpperArmLength, 6)
VST_MEASUREMENT_SLOTS(ShoulderWidth, 7)
VST_MEASUREMENT_SLOTS(Head, 8)
VST_MEASUREMENT_SLOTS(Neck, 9)
VST_MEASUREMENT_SLOTS(UpperChest, 10)
VST_MEASUREMENT_SLOTS(Chest, 11)
VST_MEASUREMENT_SLOTS(UpperBack, 12)
VST_MEASUREMENT_SLOTS(Waist, 13)
VST_MEASUREMENT_SLOTS(Hip, 14)
VST_MEASUREMENT_SLOTS(Bicep, 15)
VST_MEASUREMENT_SLOTS(Elbow, 16)
VST_MEASUREMENT_SLOTS(Forearm, 17)
VST_MEASUREMENT_SLOTS(Wrist, 18)
VST_MEASUREMENT_SLOTS(Hand, 19)
VST_MEASUREMENT_SLOTS(Thigh, 20)
VST_MEASUREMENT_SLOTS(Knee, 21)
VST_MEASUREMENT_SLOTS(Calf, 22)
VST_MEASUREMENT_SLOTS(Ankle, 23)
VST_MEASUREMENT_SLOTS(Foot, 24)
#undef VST_MEASUREMENT_SLOTS

void DialogAvatarEditor::OnSetBody(BODYTYPE type)
{
    // BODYTYPE serves as the row number, so its values must run from SlimShort at 0 to HeavyTall
    // at 3; the row gives the two sample coordinates.
    static const int cells[][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    if (type < SlimShort || type > HeavyTall) return;
    gLibrary.avatar.SelectBodySample(uint32_t(cells[type][0]), uint32_t(cells[type][1]), true);
    // A sample may change any measurement, so the whole page is rewritten with its slots off.
    DisconnectSizingSignals();
    ShowHeightAndFatness();
    OnUpdateLengthAndFatnessUI();
    ConnectSizingSignals();
    RefreshRender3D();
}

void DialogAvatarEditor::OnClickSlimShortPushButton() { OnSetBody(SlimShort); }
void DialogAvatarEditor::OnClickHeavyShortPushButton() { OnSetBody(HeavyShort); }
void DialogAvatarEditor::OnClickSlimTallPushButton() { OnSetBody(SlimTall); }
void DialogAvatarEditor::OnClickHeavyTallPushButton() { OnSetBody(HeavyTall); }

int DialogAvatarEditor::WaistSliderPosition() const
{
    const Avatar& avatar = gLibrary.avatar;
    if (size_t(kWaist) >= avatar.bodyFatnesses.size()) return 0;
    return SliderPosition(ValueAt(avatar.currentBody.fatnessValues, kWaist),
                          avatar.bodyFatnesses[kWaist].fatnessMin,
                          avatar.bodyFatnesses[kWaist].fatnessMax);
}

// Silences nothing itself: the caller must have blocked or disconnected these four controls, or
// showing a value would size the body with it.
void DialogAvatarEditor::ShowHeightAndFatness()
{
    const Avatar& avatar = gLibrary.avatar;
    const Body& body = avatar.currentBody;
    const float height = body.GetTotalHeight();
    doubleSpinBoxHeight->setValue(ToDisplayUnit(height));
    doubleSpinBoxFatness->setValue(ToDisplayUnit(ValueAt(body.fatnessValues, kWaist)));
    sliderHeight->setValue(SliderPosition(height, avatar.GetMinHeight(), avatar.GetMaxHeight()));
    sliderFatness->setValue(WaistSliderPosition());
}

void DialogAvatarEditor::RefreshFromAvatar()
{
    // The order is fixed: slots off, ranges, values, slots on. Ranges come first, because a value
    // set under an old range, say in another unit, would be clamped to it.
    DisconnectSizingSignals();
    UpdateSpinBoxRanges();
    if (gLibrary.avatar.HasValidBodySpaceData()) {
        ShowHeightAndFatness();
        OnUpdateLengthAndFatnessUI();
    }
    ConnectSizingSignals();
}

void DialogAvatarEditor::OnUpdateLengthAndFatnessUI()
{
    const Avatar& avatar = gLibrary.avatar;
    const Body& body = avatar.currentBody;
    // No lengths means no sized body to show, so the controls keep what they have.
    if (body.lengthValues.empty()) return;
    // Boxes are written before sliders, and the slots are expected to be disconnected, as the two
    // would otherwise drive each other.
    for (const SizeRow& r : kLengthRows)
        (this->*r.spin)->setValue(ToDisplayUnit(ValueAt(body.lengthValues, r.value)));
    doubleSpinBoxBackLength->setValue(ToDisplayUnit(body.GetWaistToNeckLength()));
    for (const SizeRow& r : kGirthRows)
        (this->*r.spin)->setValue(ToDisplayUnit(ValueAt(body.fatnessValues, r.value)));
    // The head length has no slider, hence the null test; a value without a range record leaves
    // its slider alone.
    for (const SizeRow& r : kLengthRows)
        if (r.slider && size_t(r.value) < avatar.bodyLengths.size())
            (this->*r.slider)
                ->setValue(SliderPosition(ValueAt(body.lengthValues, r.value),
                                          avatar.bodyLengths[size_t(r.value)].lengthMin,
                                          avatar.bodyLengths[size_t(r.value)].lengthMax));
    for (const SizeRow& r : kGirthRows)
        if (size_t(r.value) < avatar.bodyFatnesses.size())
            (this->*r.slider)
                ->setValue(SliderPosition(ValueAt(body.fatnessValues, r.value),
                                          avatar.bodyFatnesses[size_t(r.value)].fatnessMin,
                                          avatar.bodyFatnesses[size_t(r.value)].fatnessMax));
}

namespace {

const QString kPathStore = QStringLiteral("Path");
const QString kSizeFolderKey = QStringLiteral("LastAvatarSizingFilePath");

// The chosen file's folder, remembered with its "/" for the next dialog.
void RememberSizeFolder(const QString& path)
{
    QString folder;
    GetDirectoryWithSlash(path, folder);
    QSettings(Organization(), kPathStore).setValue(kSizeFolderKey, folder);
}

QString SizeFolder()
{
    return QSettings(Organization(), kPathStore).value(kSizeFolderKey).toString();
}

} // namespace

void DialogAvatarEditor::OnAvatarSizeSave()
{
    // Held while the dialog is open and restarted on the way out, after a cancel too.
    mainWindow->ResetAndStopViewTimer();
    const QString path = FileDialog::GetSaveFileName(this, tr("Save File"), SizeFolder(),
                                                     tr("Avatar Size File (*.avs)"));
    // A cancelled dialog gives an empty path; the folder is remembered once CheckSavePath has
    // accepted the file.
    if (!path.isEmpty() && CheckSavePath(path)) {
        RememberSizeFolder(path);
        gLibrary.avatar.SaveAvatarSizeFile(path);
    }
    mainWindow->ResetAndStartViewTimer();
}

void DialogAvatarEditor::OnAvatarSizeLoad()
{
    mainWindow->ResetAndStopViewTimer();
    const QString path = FileDialog::GetOpenFileName(this, tr("Open File"), SizeFolder(),
                                                     tr("Avatar Size File (*.avs)"));
    if (!path.isEmpty()) {
        RememberSizeFolder(path);
        // Both tests are needed: a file may load and still leave the avatar without usable body
        // data, and then the page stays as it was.
        if (gLibrary.avatar.LoadAvatarSizeFile(path, true) &&
            gLibrary.avatar.HasValidBodySpaceData()) {
            // showEvent may have disabled the controls when no data was there, so they are enabled
            // again before they are filled.
            SetSizingControlsEnabled(true);
            RefreshFromAvatar();
            RefreshRender3D();
        }
    }
    mainWindow->ResetAndStartViewTimer();
}

void DialogAvatarEditor::SetSizingControlsEnabled(bool on)
{
    // Disabling a scroll area disables the controls inside it, so the boxes and sliders need no
    // calls of their own.
    for (QWidget* w :
         std::initializer_list<QWidget*>{bodySpaceScrollArea, heightScrollArea, lengthScrollArea,
                                         widthScrollArea, unitComboBox})
        w->setEnabled(on);
}

// Also called by OnCurrentIndexChanged with a null event, so the parameter must stay unused. It
// acts just when the size page is the current one in a visible dialog, and reads the avatar
// afresh, since it may have changed while the page was out of sight.
void DialogAvatarEditor::showEvent(QShowEvent*)
{
    // Not the base dialog's: the editor keeps its own place.
    if (!sizingEnabled || avatarEditor->currentIndex() != kSizePage || !isVisible()) return;
    if (gLibrary.avatar.HasValidBodySpaceData()) {
        SetSizingControlsEnabled(true);
        RefreshFromAvatar();
    } else {
        SetSizingControlsEnabled(false);
        ShowMessageBox(tr("No avatar size data"));
    }
}

void DialogAvatarEditor::OnCurrentIndexChanged(int) { showEvent(nullptr); }

void DialogAvatarEditor::OnClickAvatarListButton()
{
    // The flag just picks the button's picture and is flipped apart from the list's own
    // visibility, so the two must start out in agreement.
    avatarListShown = !avatarListShown;
    // isHidden asks whether this list itself was hidden. isVisible would also be false while the
    // dialog is not shown, and could not serve for the toggle then.
    avatarList->setVisible(avatarList->isHidden());
    UpdateSectionButtonStyles();
}

void DialogAvatarEditor::OnClickHairListButton()
{
    hairListShown = !hairListShown;
    hairList->setVisible(hairList->isHidden());
    UpdateSectionButtonStyles();
}

void DialogAvatarEditor::OnClickShoesListButton()
{
    shoesListShown = !shoesListShown;
    shoesList->setVisible(shoesList->isHidden());
    UpdateSectionButtonStyles();
}

void DialogAvatarEditor::OnRegistryDialogOpenCheckBoxState(int)
{
    // Stored at once, under the key ReadSettings reads; ReadSettings blocks this signal while it
    // sets the box.
    dontShowAtStart = DialogOpenCheckBox->isChecked();
    QSettings(Organization(), kStore)
        .setValue(QStringLiteral("dialogOpenCheckBox"), dontShowAtStart);
}

void DialogAvatarEditor::OnChangeUnit(int index)
{
    // Combo index 0 to 3 becomes unit 1 to 4: feet, inches, centimetres, millimetres. Metres, unit
    // 0, cannot be chosen here. At index 0, 1700 mm shows as 1700 / 304.8, about 5.58.
    if (index >= 0 && index <= 3) unit = index + 1;
    // The body stays in millimetres; just ranges and shown values are converted again, with the
    // slots off so the conversion edits nothing.
    RefreshFromAvatar();
}

bool DialogAvatarEditor::eventFilter(QObject* watched, QEvent* event)
{
    // A spin box takes the wheel only while it has the focus, a slider
    // never: otherwise the wheel scrolls the page.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(watched)) {
        if (event->type() == QEvent::Wheel) {
            // The focus policy doubles as the focus marker: the FocusIn and FocusOut lines below
            // switch it, so WheelFocus here means the box has the focus.
            if (spin->focusPolicy() == Qt::WheelFocus) {
                event->accept();
                // False passes the event on to the box, which then steps its value.
                return false;
            }
            // Ignored and yet filtered: the control does not see the event, and Qt offers it to
            // the parent, so the page scrolls.
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::FocusIn) spin->setFocusPolicy(Qt::WheelFocus);
        if (event->type() == QEvent::FocusOut) spin->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    // The filter is installed on the form's QSlider objects, so the page's scroll bars, which
    // share the abstract base class, keep their wheel.
    if (qobject_cast<QAbstractSlider*>(watched) && event->type() == QEvent::Wheel) {
        event->ignore();
        return true;
    }
    return STDialog::eventFilter(watched, event);
}

void DialogAvatarEditor::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Hides the dialog instead of rejecting it as QDialog would, and then unticks the main
        // window's action; isVisible is false by then.
        hide();
        if (mainWindow && mainWindow->action_AvatarStyle)
            mainWindow->action_AvatarStyle->setChecked(isVisible());
        break;
    // QDialog would press its default button on these keys; its handler is not called from here
    // for any key.
    case Qt::Key_Return:
    case Qt::Key_Enter: event->ignore(); break;
    default: break;
    }
}

void DialogAvatarEditor::closeEvent(QCloseEvent* event)
{
    // Closing does not pass through the Escape branch, so the action is unticked here as well.
    if (mainWindow && mainWindow->action_AvatarStyle)
        mainWindow->action_AvatarStyle->setChecked(false);
    event->accept();
}

void DialogAvatarEditor::UpdateSectionButtonStyles()
{
    const QString closed =
        QStringLiteral("QPushButton {border-image: "
                       "url(:Vestoria/Resources/Popup/pop_btn_section_close_none.png) 1; "
                       "border-width: 1px;}QPushButton:hover {border-image: "
                       "url(:Vestoria/Resources/Popup/pop_btn_section_close_over.png) 1;}");
    avatarListButton->setStyleSheet(
        avatarListShown
            ? QStringLiteral("QPushButton {border-image: "
                             "url(:Vestoria/Resources/Popup/pop_btn_section_open_none.png) 1; "
                             "border-width: 1px;}QPushButton:hover {border-image: "
                             "url(:Vestoria/Resources/Popup/pop_btn_section_open_over.png) ;}")
            : closed);
    hairListButton->setStyleSheet(hairListShown ? QString(QLatin1String(kSectionOpen)) : closed);
    shoesListButton->setStyleSheet(
        shoesListShown
            ? QString(QLatin1String(kSectionOpen))
            : QStringLiteral("QPushButton {border-image: "
                             "url(:Vestoria/Resources/Popup/pop_btn_section_close_none.png); "
                             "border-width: 1px;}QPushButton:hover {border-image: "
                             "url(:Vestoria/Resources/Popup/pop_btn_section_close_over.png);}"));
}

void DialogAvatarEditor::StyleSeparatorLines()
{
    const QString line = QStringLiteral("border: none; background-image: url(%1); "
                                        "background-repeat: repeat-x;")
                             .arg(QStringLiteral(":Vestoria/Resources/Common/img_line.png"));
    // Many form widgets are QFrames, scroll areas and lists among them, so the name prefix line
    // picks out the separators.
    for (QFrame* frame : findChildren<QFrame*>()) {
        if (!frame->objectName().startsWith(QLatin1String("line"))) continue;
        // line_32 takes another picture and repeats it downwards; the others repeat theirs across.
        frame->setStyleSheet(
            frame->objectName().compare(QLatin1String("line_32"), Qt::CaseInsensitive) == 0
                ? QStringLiteral("border: none; background-image: "
                                 "url(:Vestoria/Resources/Popup/pop_img_line.png); "
                                 "background-repeat: repeat-y;")
                : line);
        frame->setFrameShadow(QFrame::Plain);
    }
}

void DialogAvatarEditor::ApplyStyleSheets()
{
    // One sheet on the dialog: the panels' rules name their widgets, and a
    // sheet of their own on each restyled its whole subtree again.
    const QString areas =
        QStringLiteral("QFrame#bodySpaceScrollArea {background: %1; border: none;}"
                       "QFrame#heightScrollArea {background: %1; border: none;}"
                       "QFrame#widthScrollArea {background: %1; border: none;}"
                       "QFrame#lengthScrollArea {background: %1; border: none;}"
                       "QFrame#scrollArea_100 {background: %2; border: none;}")
            .arg(QStringLiteral("#1D1D1F"), QStringLiteral("#2C2C2E"));
    // Kept with its placeholders and pasted four times below; the one arg call there fills them
    // all, as arg replaces each occurrence of a number.
    const QString block = QStringLiteral("background: %1; border-top: 1px solid %2; border-left: "
                                         "1px solid %2; border-bottom: 1px solid %3; "
                                         "border-right: 0px;");
    const QString contents =
        (QStringLiteral("QWidget#scrollAreaWidgetContents_5 {") + block +
         QStringLiteral("}QWidget#scrollAreaWidgetContents {") + block +
         QStringLiteral("}QWidget#scrollAreaWidgetContents_4 {") + block +
         QStringLiteral("}QWidget#scrollAreaWidgetContents_2 {") + block +
         QStringLiteral("}QWidget#scrollAreaWidgetContents_100 {background: %4; border: none;}"))
            .arg(QStringLiteral("#1D1D1F"), QStringLiteral("#000000"), QStringLiteral("#0C0C0D"),
                 QStringLiteral("#2C2C2E"));
    // Ends in a slash, since %6 stands directly before the file names.
    const QString popup = QStringLiteral(":Vestoria/Resources/Popup/");
    // Below the title frame's own sheet the dialog has a sheet style already,
    // and a sheet set on it unpolished restyles nothing: the scroll areas and
    // contents the form polished as it set them in would keep the palette's
    // Window (light grey while the window is inactive). Set on the polished
    // dialog, the sheet restyles its whole subtree.
    ensurePolished();
    // Arguments go into the first part alone; areas and contents are already filled in and are
    // appended after the arg call. The avatar list's rules match the object name that CommonLook
    // sets.
    setStyleSheet(
        QStringLiteral(
            "QDialog {background: %1; border: 1px solid %2;}"
            "QPushButton {border-image: url(%6pop_txtbtn1_bg_none.png) 5;}"
            "QPushButton:hover {border-image: url(%6pop_txtbtn1_bg_over.png) 5;}"
            "QPushButton:pressed {border-image: url(%6pop_txtbtn1_bg_press.png) 5;}"
            "QTabWidget QPushButton {border-image: url(%6pop_txtbtn2_bg_none.png) 5;}"
            "QTabWidget QPushButton:hover {border-image: url(%6pop_txtbtn2_bg_over.png) 5;}"
            "QTabWidget QPushButton:pressed {border-image: url(%6pop_txtbtn2_bg_press.png) 5;}"
            "QCheckBox#DialogOpenCheckBox {background: %3; border: none;}"
            "QListView {background: %3; border-top: 1px solid %4; border-left: 1px solid %4; "
            "border-bottom: 1px solid %5; border-right: 0px;}"
            "QListView::item:selected, QListView::item:selected:hover {background-image: "
            "url(%6pop_btn_img_avtstyle_select.png); background-repeat: none; "
            "background-position: top;}"
            "QListView::item:hover {background-image: url(%6pop_btn_img_avtstyle_over.png); "
            "background-repeat: none; background-position: top;}"
            "QListView#avatarListWidget::item:selected, "
            "QListView#avatarListWidget::item:selected:hover {background-position: bottom;}"
            "QListView#avatarListWidget::item:hover {background-position: bottom;}")
            .arg(QStringLiteral("#202021"), QStringLiteral("#000000"), QStringLiteral("#1D1D1F"),
                 QStringLiteral("#000000"), QStringLiteral("#0C0C0D"), popup) +
        areas + contents);
}

} // namespace Sartorine
