// The sizing author's dialog: its form, the refreshes from the avatar and
// the edits that go straight into it. The body table shows the matrix with
// body row 0 at the bottom, so every step from a table row to the avatar
// goes through SizingLoaderBodyRow.
#include "app/avatareditor/DialogAvatarSizingLoader.h"

#include "app/dialogs/FileDialog.h"
#include "app/dialogs/SaveOption.h"
#include "app/widgets/STFrame.h"
#include "avatar/Avatar.h"
#include "avatar/SkinController.h"
#include "core/DialogMessageBox.h"
#include "core/Failure.h"
#include "core/TitleBar.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "core/frame/MainFrameBase.h"
#include "document/AvatarLoading.h"
#include "document/Library.h"
#include "scene/Transformer3D.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace Sartorine {

namespace {

// SizingLoaderChooser wraps this in QLatin1String, so the path has to stay within Latin-1.
const char* const kSizingLoaderOpenIcon =
    ":/Vestoria/Resources/Property/property_btn_open_none.png";
// Where a stored joint index sits in its measurement's list: rows skip the
// invalid ones, so a row's place is not its index in the list.
constexpr int kStoredPositionRole = Qt::UserRole + 1;

// One key serves the four file commands, so the folder picked for a .dae file is the one offered
// next for an .avs file, and the other way round.
QString SizingLoaderFolderKey() { return QStringLiteral("LastAvatarSizingFilePath"); }

// QSettings can be neither copied nor moved, so the object has to be built in the return statement
// itself; returning a named local would not compile. Each call opens the store anew, and the
// callers use it as a temporary.
QSettings SizingLoaderPathStore()
{
    return QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path"));
}

// Table row r of n shows body row n - 1 - r, and back the same way.
int SizingLoaderBodyRow(int tableRow, int rowCount) { return rowCount - 1 - tableRow; }

// This count is the upper bound for joint indices in the dialog: an index is valid when it is
// below it, and the code here tests against it before asking the skin for a joint name.
size_t SizingLoaderJointCount(const SkinController& skin) { return skin.jointNodes.size(); }

// The label is returned without a parent. The layout it is added to hands it to the widget that
// owns the layout, which then deletes it; the other small factories below work the same way.
QLabel* SizingLoaderSectionTitle(const QString& text)
{
    auto* title = new QLabel(text);
    QFont font = title->font();
    font.setPointSize(9);
    font.setBold(true);
    title->setFont(font);
    return title;
}

QLabel* SizingLoaderTitleIcon()
{
    auto* icon = new QLabel;
    icon->setPixmap(QPixmap(QStringLiteral(":/Vestoria/Resources/Popup/pop_icon_titlename.png")));
    return icon;
}

QPushButton* SizingLoaderButton(const QString& text, int minWidth, int minHeight)
{
    auto* button = new QPushButton(text);
    // A push button inside a QDialog is auto-default unless told otherwise, so pressing Enter in a
    // spin box could click it. Turning that off keeps Enter from starting a command such as
    // Create.
    button->setAutoDefault(false);
    button->setMinimumSize(minWidth, minHeight);
    return button;
}

QPushButton* SizingLoaderChooser()
{
    auto* button = new QPushButton;
    button->setFixedSize(19, 19);
    button->setIcon(QIcon(QLatin1String(kSizingLoaderOpenIcon)));
    button->setIconSize(QSize(19, 19));
    return button;
}

// Two decimals and a lower bound of zero apply to what the box shows, not to the stored limit: a
// limit of 12.346 appears as 12.35. The refreshes therefore mute the box while filling it, so the
// rounded number does not travel back into the avatar.
QDoubleSpinBox* SizingLoaderRangeBox()
{
    auto* box = new QDoubleSpinBox;
    box->setRange(0.0, 100000000.0);
    box->setDecimals(2);
    return box;
}

// Frees a tree LoadColladaBody read: its skins leave the garment's
// collision and their nodes, so the purge takes them with it.
void FreeSizingLoaderTree(Transformer3D* tree)
{
    // The skins have to be gathered while the tree is still whole, because the nodes that lead to
    // them are deleted further down.
    std::vector<SkinController*> skins;
    CollectSkinControllers(tree, skins);
    for (SkinController* skin : skins) {
        gLibrary.RemoveClothCollider(skin);
        // The cast gives null when the skin has no parent or when its parent is not a
        // Transformer3D; there is then no node to take it from and the loop goes on.
        if (auto* node = dynamic_cast<Transformer3D*>(skin->parent)) node->RemoveController(skin);
    }
    // Children go first, then the root leaves its own parent so that nothing above still points at
    // it when it is deleted. The purge comes last, once the nodes that referred to the elements
    // are gone.
    tree->DeleteChildrenRecursive();
    tree->DetachFromParent();
    delete tree;
    gLibrary.DeleteUnreferencedElements();
}

} // namespace

// Builds the widgets by hand and connects them, but reads nothing from the avatar: the contents
// arrive with showEvent, which runs OnUpdateUI each time the dialog is shown. Widgets made without
// a parent get one when their layout is added to a frame or page.
DialogAvatarSizingLoader::DialogAvatarSizingLoader(QWidget* mainWindow)
    : STDialog(mainWindow),
      mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("DialogAvatarSizingLoader"));
    setWindowTitle(tr("Avatar Size Loader"));
    resize(606, 749);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 10);
    auto* outer = new STOutterFrame(this);
    auto* outerLayout = new QVBoxLayout(outer);
    layout->addWidget(outer);

    const auto titled = [](QBoxLayout* into, QLabel* title) {
        auto* row = new QHBoxLayout;
        row->addWidget(SizingLoaderTitleIcon());
        row->addWidget(title);
        row->addStretch();
        into->addLayout(row);
    };

    // The main skin controller.
    auto* skinFrame = new STSubFrame(outer);
    auto* skinLayout = new QVBoxLayout(skinFrame);
    label_22 = SizingLoaderSectionTitle(tr("Main Skin Controller"));
    titled(skinLayout, label_22);
    auto* skinRow = new QHBoxLayout;
    lineEditBodySkinController = new QLineEdit;
    toolButtonSkinControllerList = SizingLoaderChooser();
    skinRow->addWidget(lineEditBodySkinController);
    skinRow->addWidget(toolButtonSkinControllerList);
    skinLayout->addLayout(skinRow);
    outerLayout->addWidget(skinFrame);

    // The body space.
    auto* spaceFrame = new STSubFrame(outer);
    auto* spaceLayout = new QVBoxLayout(spaceFrame);
    label_23 = SizingLoaderSectionTitle(tr("Body Space"));
    titled(spaceLayout, label_23);
    auto* sizeRow = new QHBoxLayout;
    spinBoxRow = new QSpinBox;
    spinBoxColumn = new QSpinBox;
    // The limit of 99 also clamps what OnUpdateUI writes into these boxes: a matrix of 120 rows
    // would show as 99 here while the table still lists the 120. Zero is allowed and reaches
    // InitBodyMatrix; the table refresh copes with an empty matrix.
    for (QSpinBox* box : {spinBoxRow, spinBoxColumn}) {
        box->setRange(0, 99);
        box->setValue(0);
    }
    pushButtonCreateBodyMatrix = SizingLoaderButton(tr("Create"), 73, 21);
    sizeRow->addWidget(new QLabel(tr("Row")));
    sizeRow->addWidget(spinBoxRow);
    sizeRow->addWidget(new QLabel(tr("Column")));
    sizeRow->addWidget(spinBoxColumn);
    sizeRow->addWidget(pushButtonCreateBodyMatrix);
    spaceLayout->addLayout(sizeRow);
    tableWidgetBodyMatrix = new QTableWidget;
    tableWidgetBodyMatrix->horizontalHeader()->hide();
    tableWidgetBodyMatrix->verticalHeader()->hide();
    tableWidgetBodyMatrix->horizontalHeader()->setStretchLastSection(true);
    tableWidgetBodyMatrix->verticalHeader()->setStretchLastSection(true);
    spaceLayout->addWidget(tableWidgetBodyMatrix);
    auto* bodyButtons = new QHBoxLayout;
    pushButtonLoadBody = SizingLoaderButton(tr("Load Body File (.dae)"), 140, 21);
    pushButtonSetCurrentBody = SizingLoaderButton(tr("Set Current Body"), 110, 21);
    bodyButtons->addWidget(pushButtonLoadBody);
    bodyButtons->addWidget(pushButtonSetCurrentBody);
    bodyButtons->addStretch();
    spaceLayout->addLayout(bodyButtons);
    auto* valueRow = new QHBoxLayout;
    // Makes one titled table, adds it to the shared row and returns it so the caller can keep the
    // pointer. It can start without rows because FillValueTable sets the row count and, since it
    // clears the table, the header texts as well.
    const auto valueTable = [&](const QString& title, const QString& header) {
        auto* column = new QVBoxLayout;
        titled(column, SizingLoaderSectionTitle(title));
        auto* table = new QTableWidget(0, 2);
        table->setHorizontalHeaderLabels({header, tr("Value")});
        table->horizontalHeader()->setStretchLastSection(true);
        column->addWidget(table);
        valueRow->addLayout(column);
        return table;
    };
    tableWidgetLengthMeasurement = valueTable(tr("Length Measurments"), tr("Length"));
    tableWidgetFatnessMeasurement = valueTable(tr("Width Measurements"), tr("Width"));
    spaceLayout->addLayout(valueRow);
    outerLayout->addWidget(spaceFrame);

    // The measurement definitions and the segments.
    tabWidget_2 = new QTabWidget(outer);
    tabWidget = new QTabWidget;
    auto* lengthPage = new QWidget;
    auto* lengthGrid = new QGridLayout(lengthPage);
    listWidgetLength = new QListWidget;
    listWidgetLength->setMinimumWidth(120);
    doubleSpinBoxLengthMin = SizingLoaderRangeBox();
    doubleSpinBoxLengthMax = SizingLoaderRangeBox();
    checkBoxFixFirstJoint = new QCheckBox(tr("Fix First Joint"));
    listWidgetJointIndex = new QListWidget;
    pushButtonAddJointIndex = SizingLoaderButton(tr("<"), 73, 21);
    pushButtonDeleteJointIndex = SizingLoaderButton(tr("Delete"), 73, 21);
    listWidgetAvatarJoint = new QListWidget;
    // Several joints can be marked at once, and OnAddJointIndex adds the whole selection in one
    // go.
    listWidgetAvatarJoint->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lengthGrid->addWidget(new QLabel(tr("List")), 0, 0);
    lengthGrid->addWidget(listWidgetLength, 1, 0, 4, 1);
    auto* rangeForm = new QFormLayout;
    rangeForm->addRow(tr("Min"), doubleSpinBoxLengthMin);
    rangeForm->addRow(tr("Max"), doubleSpinBoxLengthMax);
    rangeForm->addRow(checkBoxFixFirstJoint);
    lengthGrid->addLayout(rangeForm, 1, 1);
    lengthGrid->addWidget(new QLabel(tr("Joint Index List")), 0, 2);
    lengthGrid->addWidget(listWidgetJointIndex, 1, 2, 4, 1);
    auto* jointButtons = new QVBoxLayout;
    jointButtons->addWidget(pushButtonAddJointIndex);
    jointButtons->addWidget(pushButtonDeleteJointIndex);
    jointButtons->addStretch();
    lengthGrid->addLayout(jointButtons, 1, 3);
    lengthGrid->addWidget(new QLabel(tr("Avatar Joint List")), 0, 4);
    lengthGrid->addWidget(listWidgetAvatarJoint, 1, 4, 4, 1);
    auto* widthPage = new QWidget;
    auto* widthGrid = new QGridLayout(widthPage);
    listWidgetFatness = new QListWidget;
    doubleSpinBoxFatnessMin = SizingLoaderRangeBox();
    doubleSpinBoxFatnessMax = SizingLoaderRangeBox();
    widthGrid->addWidget(new QLabel(tr("List")), 0, 0);
    widthGrid->addWidget(listWidgetFatness, 1, 0);
    auto* widthForm = new QFormLayout;
    widthForm->addRow(tr("Min"), doubleSpinBoxFatnessMin);
    widthForm->addRow(tr("Max"), doubleSpinBoxFatnessMax);
    widthGrid->addLayout(widthForm, 1, 1);
    tabWidget->addTab(lengthPage, tr("Length"));
    tabWidget->addTab(widthPage, tr("Width"));
    // Index 1 is the page added second, so a tab inserted before it would change which page opens
    // first. The same holds for the outer tab widget below.
    tabWidget->setCurrentIndex(1);
    auto* segmentPage = new QWidget;
    auto* segmentGrid = new QGridLayout(segmentPage);
    listWidgetBodySegment = new QListWidget;
    segmentGrid->addWidget(new QLabel(tr("List")), 0, 0);
    segmentGrid->addWidget(listWidgetBodySegment, 1, 0);
    auto* segmentForm = new QFormLayout;
    const auto withChooser = [](QLineEdit* edit, QPushButton* chooser) {
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(chooser);
        return row;
    };
    lineEditVertexCount = new QLineEdit;
    lineEditJointIndex0 = new QLineEdit;
    toolButtonJointIndex0 = SizingLoaderChooser();
    lineEditJointName0 = new QLineEdit;
    lineEditJointIndex1 = new QLineEdit;
    toolButtonJointIndex1 = SizingLoaderChooser();
    lineEditJointName1 = new QLineEdit;
    lineEditFatnessIndex = new QLineEdit;
    toolButtonFatnessIndex = SizingLoaderChooser();
    lineEditFatnessName = new QLineEdit;
    segmentForm->addRow(tr("Vertex Count"), lineEditVertexCount);
    segmentForm->addRow(tr("Joint Index 0"),
                        withChooser(lineEditJointIndex0, toolButtonJointIndex0));
    segmentForm->addRow(tr("Joint Name 0"), lineEditJointName0);
    segmentForm->addRow(tr("Joint Index 1"),
                        withChooser(lineEditJointIndex1, toolButtonJointIndex1));
    segmentForm->addRow(tr("Joint Name 1"), lineEditJointName1);
    segmentForm->addRow(tr("Width Index"),
                        withChooser(lineEditFatnessIndex, toolButtonFatnessIndex));
    segmentForm->addRow(tr("Width Name"), lineEditFatnessName);
    segmentGrid->addLayout(segmentForm, 1, 1);
    pushButtonLoadBodySegment = SizingLoaderButton(tr("Load Body Segment File (.dae)"), 190, 21);
    segmentGrid->addWidget(pushButtonLoadBodySegment, 2, 1);
    tabWidget_2->addTab(tabWidget, tr("Measurement List"));
    tabWidget_2->addTab(segmentPage, tr("Segment List"));
    tabWidget_2->setCurrentIndex(1);
    outerLayout->addWidget(tabWidget_2);

    // The code converts no units: StoreValue puts the typed number into the body as it stands, so
    // this line is what tells the author which unit to type.
    label_19 = new QLabel(
        tr("* All measurements should be given in millimeter as the default unit is millimeter."));
    outerLayout->addWidget(label_19);
    auto* buttons = new QHBoxLayout;
    saveButton = SizingLoaderButton(tr("SAVE"), 73, 29);
    saveButton->setIcon(
        QIcon(QStringLiteral(":/Vestoria/Resources/Popup/pop_txtbtn1_icon_save_none.png")));
    openButton = SizingLoaderButton(tr("OPEN"), 73, 29);
    openButton->setIcon(
        QIcon(QStringLiteral(":/Vestoria/Resources/Popup/pop_txtbtn1_icon_open_none.png")));
    closeButton = SizingLoaderButton(tr("CLOSE"), 73, 29);
    closeButton->setIcon(QIcon(QLatin1String(DialogMessageBox::CancelIconPath)));
    buttons->addStretch();
    for (QPushButton* b : {saveButton, openButton, closeButton}) buttons->addWidget(b);
    outerLayout->addLayout(buttons);

    titleBar = InstallTitleBar();
    // These edits are displays. The refreshes fill them, and the joint, width and skin values
    // change through the chooser buttons, so no handler listens to their text and nothing typed
    // there can drift from the avatar.
    for (QLineEdit* edit :
         {lineEditVertexCount, lineEditJointIndex0, lineEditJointIndex1, lineEditFatnessIndex,
          lineEditBodySkinController, lineEditJointName0, lineEditJointName1, lineEditFatnessName})
        edit->setReadOnly(true);
    // Has to come after the last widget is made, since the links use the widget pointers as
    // senders.
    ConnectSignals();
    // The four-argument arg fills the places in one pass: %1 is the background shared by lists,
    // corner button and headers, %2 the cell font, %3 the header font and %4 the shared text
    // colour.
    setStyleSheet(QStringLiteral("QTableView, QListView {background: %1; font: %2; color: %4;}"
                                 "QTableView QTableCornerButton::section {background: %1;}"
                                 "QHeaderView::section {background: %1; font: %3; color: %4;}")
                      .arg(QStringLiteral("#1D1D1F"), QStringLiteral("11px"),
                           QStringLiteral("bold 11px"), QStringLiteral("#707073")));
    InstallSpinBoxFilters();
}

// ---- Connections ----

void DialogAvatarSizingLoader::Connect(int link)
{
    // Connecting a link that is already live changes nothing, so a handler cannot end up running
    // twice for one signal. Qt honours this flag for member function slots but not for lambdas, so
    // a new handler has to be a member too.
    const auto unique = Qt::UniqueConnection;
    using D = DialogAvatarSizingLoader;
    // The cases here and in Disconnect must stay matched. A new Link needs a case in both
    // switches, because the flag set at the end marks it live whether or not a case was found.
    switch (Link(link)) {
    case kLinkSkinList:
        connect(toolButtonSkinControllerList, &QPushButton::clicked, this,
                &D::OnSetBodySkinController, unique);
        break;
    case kLinkCreate:
        connect(pushButtonCreateBodyMatrix, &QPushButton::clicked, this, &D::OnCreateBodyMatrix,
                unique);
        break;
    case kLinkBodyCurrent:
        // OnUpdateBody takes no arguments, which Qt allows: it finds the new cell through
        // CurrentBody instead of using the items the signal carries.
        connect(tableWidgetBodyMatrix, &QTableWidget::currentItemChanged, this, &D::OnUpdateBody,
                unique);
        break;
    case kLinkBodyName:
        // itemChanged is emitted for text set by code as well as for text typed by the user, so
        // the refreshes that fill this table mute the link first. The two value tables need the
        // same care.
        connect(tableWidgetBodyMatrix, &QTableWidget::itemChanged, this, &D::OnSetBodyName, unique);
        break;
    case kLinkLoadBody:
        connect(pushButtonLoadBody, &QPushButton::clicked, this, &D::OnLoadBody, unique);
        break;
    case kLinkSetCurrentBody:
        connect(pushButtonSetCurrentBody, &QPushButton::clicked, this, &D::OnSetCurrentBody,
                unique);
        break;
    case kLinkLengthValue:
        connect(tableWidgetLengthMeasurement, &QTableWidget::itemChanged, this,
                &D::OnSetLengthValue, unique);
        break;
    case kLinkFatnessValue:
        connect(tableWidgetFatnessMeasurement, &QTableWidget::itemChanged, this,
                &D::OnSetFatnessValue, unique);
        break;
    case kLinkLengthList:
        connect(listWidgetLength, &QListWidget::currentItemChanged, this, &D::OnUpdateBodyLength,
                unique);
        break;
    case kLinkLengthMin:
        // In Qt 5 valueChanged has a QString overload as well, so the double one must be picked
        // explicitly. The slots drop the argument and read the spin box.
        connect(doubleSpinBoxLengthMin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &D::OnSetLengthMin, unique);
        break;
    case kLinkLengthMax:
        connect(doubleSpinBoxLengthMax, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &D::OnSetLengthMax, unique);
        break;
    case kLinkFixFirstJoint:
        connect(checkBoxFixFirstJoint, &QCheckBox::toggled, this, &D::OnSetFixFirstJoint, unique);
        break;
    case kLinkAddJoint:
        connect(pushButtonAddJointIndex, &QPushButton::clicked, this, &D::OnAddJointIndex, unique);
        break;
    case kLinkDeleteJoint:
        connect(pushButtonDeleteJointIndex, &QPushButton::clicked, this, &D::OnDeleteJointIndex,
                unique);
        break;
    case kLinkFatnessList:
        connect(listWidgetFatness, &QListWidget::currentItemChanged, this, &D::OnUpdateBodyFatness,
                unique);
        break;
    case kLinkFatnessMin:
        connect(doubleSpinBoxFatnessMin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &D::OnSetFatnessMin, unique);
        break;
    case kLinkFatnessMax:
        connect(doubleSpinBoxFatnessMax, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &D::OnSetFatnessMax, unique);
        break;
    case kLinkSegmentList:
        connect(listWidgetBodySegment, &QListWidget::currentItemChanged, this,
                &D::OnUpdateBodySegment, unique);
        break;
    case kLinkJoint0:
        connect(toolButtonJointIndex0, &QPushButton::clicked, this, &D::OnSetJointIndex0, unique);
        break;
    case kLinkJoint1:
        connect(toolButtonJointIndex1, &QPushButton::clicked, this, &D::OnSetJointIndex1, unique);
        break;
    case kLinkFatnessIndex:
        connect(toolButtonFatnessIndex, &QPushButton::clicked, this, &D::OnSetFatnessIndex, unique);
        break;
    case kLinkLoadSegment:
        connect(pushButtonLoadBodySegment, &QPushButton::clicked, this, &D::OnLoadBodySegment,
                unique);
        break;
    case kLinkSave: connect(saveButton, &QPushButton::clicked, this, &D::OnSave, unique); break;
    case kLinkOpen: connect(openButton, &QPushButton::clicked, this, &D::OnLoad, unique); break;
    case kLinkClose: connect(closeButton, &QPushButton::clicked, this, &D::close, unique); break;
    }
    // This flag is the dialog's own record of the connection, and Muted relies on it. Connecting
    // or disconnecting a link elsewhere would leave the flag out of step, and a later Muted would
    // restore the wrong state.
    live[size_t(link)] = true;
}

// Cuts the one signal and slot pair of a link. Unlike blockSignals on the widget, this leaves
// other listeners of the same signal working. Calling it for a link that is not connected does no
// harm; Qt reports that nothing was cut.
void DialogAvatarSizingLoader::Disconnect(int link)
{
    using D = DialogAvatarSizingLoader;
    switch (Link(link)) {
    case kLinkSkinList:
        disconnect(toolButtonSkinControllerList, &QPushButton::clicked, this,
                   &D::OnSetBodySkinController);
        break;
    case kLinkCreate:
        disconnect(pushButtonCreateBodyMatrix, &QPushButton::clicked, this, &D::OnCreateBodyMatrix);
        break;
    case kLinkBodyCurrent:
        disconnect(tableWidgetBodyMatrix, &QTableWidget::currentItemChanged, this,
                   &D::OnUpdateBody);
        break;
    case kLinkBodyName:
        disconnect(tableWidgetBodyMatrix, &QTableWidget::itemChanged, this, &D::OnSetBodyName);
        break;
    case kLinkLoadBody:
        disconnect(pushButtonLoadBody, &QPushButton::clicked, this, &D::OnLoadBody);
        break;
    case kLinkSetCurrentBody:
        disconnect(pushButtonSetCurrentBody, &QPushButton::clicked, this, &D::OnSetCurrentBody);
        break;
    case kLinkLengthValue:
        disconnect(tableWidgetLengthMeasurement, &QTableWidget::itemChanged, this,
                   &D::OnSetLengthValue);
        break;
    case kLinkFatnessValue:
        disconnect(tableWidgetFatnessMeasurement, &QTableWidget::itemChanged, this,
                   &D::OnSetFatnessValue);
        break;
    case kLinkLengthList:
        disconnect(listWidgetLength, &QListWidget::currentItemChanged, this,
                   &D::OnUpdateBodyLength);
        break;
    case kLinkLengthMin:
        disconnect(doubleSpinBoxLengthMin, QOverload<double>::of(&QDoubleSpinBox::valueChanged),
                   this, &D::OnSetLengthMin);
        break;
    case kLinkLengthMax:
        disconnect(doubleSpinBoxLengthMax, QOverload<double>::of(&QDoubleSpinBox::valueChanged),
                   this, &D::OnSetLengthMax);
        break;
    case kLinkFixFirstJoint:
        disconnect(checkBoxFixFirstJoint, &QCheckBox::toggled, this, &D::OnSetFixFirstJoint);
        break;
    case kLinkAddJoint:
        disconnect(pushButtonAddJointIndex, &QPushButton::clicked, this, &D::OnAddJointIndex);
        break;
    case kLinkDeleteJoint:
        disconnect(pushButtonDeleteJointIndex, &QPushButton::clicked, this, &D::OnDeleteJointIndex);
        break;
    case kLinkFatnessList:
        disconnect(listWidgetFatness, &QListWidget::currentItemChanged, this,
                   &D::OnUpdateBodyFatness);
        break;
    case kLinkFatnessMin:
        disconnect(doubleSpinBoxFatnessMin, QOverload<double>::of(&QDoubleSpinBox::valueChanged),
                   this, &D::OnSetFatnessMin);
        break;
    case kLinkFatnessMax:
        disconnect(doubleSpinBoxFatnessMax, QOverload<double>::of(&QDoubleSpinBox::valueChanged),
                   this, &D::OnSetFatnessMax);
        break;
    case kLinkSegmentList:
        disconnect(listWidgetBodySegment, &QListWidget::currentItemChanged, this,
                   &D::OnUpdateBodySegment);
        break;
    case kLinkJoint0:
        disconnect(toolButtonJointIndex0, &QPushButton::clicked, this, &D::OnSetJointIndex0);
        break;
    case kLinkJoint1:
        disconnect(toolButtonJointIndex1, &QPushButton::clicked, this, &D::OnSetJointIndex1);
        break;
    case kLinkFatnessIndex:
        disconnect(toolButtonFatnessIndex, &QPushButton::clicked, this, &D::OnSetFatnessIndex);
        break;
    case kLinkLoadSegment:
        disconnect(pushButtonLoadBodySegment, &QPushButton::clicked, this, &D::OnLoadBodySegment);
        break;
    case kLinkSave: disconnect(saveButton, &QPushButton::clicked, this, &D::OnSave); break;
    case kLinkOpen: disconnect(openButton, &QPushButton::clicked, this, &D::OnLoad); break;
    case kLinkClose: disconnect(closeButton, &QPushButton::clicked, this, &D::close); break;
    }
    live[size_t(link)] = false;
}

// Runs through the link numbers from 0, so the Link values have to be contiguous and end just
// below kConnectionCount.
void DialogAvatarSizingLoader::ConnectSignals()
{
    for (int i = 0; i < kConnectionCount; ++i) Connect(i);
}

// Clears every live flag as well, so a Muted made afterwards finds nothing to restore until
// ConnectSignals has run again. OnUpdateUI builds on this.
void DialogAvatarSizingLoader::DisconnectSignals()
{
    for (int i = 0; i < kConnectionCount; ++i) Disconnect(i);
}

// Turns the listed links off for the lifetime of the object, so code can fill widgets without its
// own handlers answering. The dialog must outlive the object, which holds a reference to it.
DialogAvatarSizingLoader::Muted::Muted(DialogAvatarSizingLoader& dialog,
                                       std::initializer_list<Link> links)
    : dialog(dialog)
{
    for (Link link : links) {
        // The state has to be read before Disconnect clears it. For the same reason a link must
        // not be listed twice: the second reading would find false, overwrite the first, and the
        // link would stay off.
        restore[size_t(link)] = dialog.live[size_t(link)];
        dialog.Disconnect(link);
    }
}

// Reconnects just the links that were live at the start, on early returns too, which is what makes
// nesting work. Inside OnUpdateUI they were already off, so the inner object restores none and
// they wait for ConnectSignals.
DialogAvatarSizingLoader::Muted::~Muted()
{
    for (int i = 0; i < kConnectionCount; ++i)
        if (restore[size_t(i)]) dialog.Connect(i);
}

// ---- Current selections ----

BodyLength* DialogAvatarSizingLoader::CurrentBodyLength() const
{
    // The list is filled in the order of bodyLengths, so its row is the index; with nothing
    // selected the row is -1 and the result is null. The pointer leads into a vector and goes
    // stale when the vector is rebuilt or resized, so handlers ask again each time instead of
    // keeping it. The width and segment versions below follow the same rule.
    const int row = listWidgetLength->currentRow();
    auto& lengths = gLibrary.avatar.bodyLengths;
    return row >= 0 && size_t(row) < lengths.size() ? &lengths[size_t(row)] : nullptr;
}

BodyFatness* DialogAvatarSizingLoader::CurrentBodyFatness() const
{
    const int row = listWidgetFatness->currentRow();
    auto& fatnesses = gLibrary.avatar.bodyFatnesses;
    return row >= 0 && size_t(row) < fatnesses.size() ? &fatnesses[size_t(row)] : nullptr;
}

BodySegment* DialogAvatarSizingLoader::CurrentBodySegment() const
{
    const int row = listWidgetBodySegment->currentRow();
    auto& segments = gLibrary.avatar.bodySegments;
    return row >= 0 && size_t(row) < segments.size() ? &segments[size_t(row)] : nullptr;
}

// Gives the chosen cell in avatar order, not table order: with 4 rows, table row 0 comes back as
// body row 3. The outputs count only when the result is true.
bool DialogAvatarSizingLoader::CurrentCell(int& row, int& column) const
{
    // The test is for an item, not for a body. OnUpdateBodyMatrix gives empty slots an item too,
    // so a slot without a body can be chosen as the target of OnLoadBody.
    if (!tableWidgetBodyMatrix->currentItem()) return false;
    row =
        SizingLoaderBodyRow(tableWidgetBodyMatrix->currentRow(), tableWidgetBodyMatrix->rowCount());
    column = tableWidgetBodyMatrix->currentColumn();
    return row >= 0 && column >= 0;
}

// Null means either no chosen cell or a cell for which the avatar has no body; callers that must
// tell the two apart test currentItem themselves.
Body* DialogAvatarSizingLoader::CurrentBody() const
{
    int row = 0, column = 0;
    return CurrentCell(row, column) ? gLibrary.avatar.GetBodySample(row, column) : nullptr;
}

// ---- Refreshes ----

void DialogAvatarSizingLoader::showEvent(QShowEvent*) { OnUpdateUI(); }

// Reloads the whole dialog from the avatar with the handlers off. It must run through to
// ConnectSignals: a return added in between would leave every button and list dead.
void DialogAvatarSizingLoader::OnUpdateUI()
{
    DisconnectSignals();
    const Avatar& avatar = gLibrary.avatar;
    if (avatar.mainSkinController)
        lineEditBodySkinController->setText(avatar.mainSkinController->name);
    // The first row is tested before its size is used, and that size stands for the column count
    // of the whole matrix, which is taken as rectangular. With no matrix the boxes keep their
    // numbers.
    if (!avatar.bodyMatrix.empty() && !avatar.bodyMatrix.front().empty()) {
        spinBoxRow->setValue(int(avatar.bodyMatrix.size()));
        spinBoxColumn->setValue(int(avatar.bodyMatrix.front().size()));
    }
    OnUpdateBodyMatrix();
    OnUpdateMeasurementList();
    OnUpdateBodySegmentList();
    ConnectSignals();
}

// Rebuilds the body table from nothing. With an empty matrix the return inside the block leaves
// the whole function, so the table stays empty and OnUpdateBody is not called; the muted links
// come back all the same.
void DialogAvatarSizingLoader::OnUpdateBodyMatrix()
{
    {
        // Filling cells emits itemChanged, and clearing can change the current item. Unmuted,
        // OnSetBodyName and OnUpdateBody would run against a half-built table.
        Muted quiet(*this, {kLinkBodyCurrent, kLinkBodyName});
        // clear() drops items and header texts but keeps the table's size, so the row and column
        // counts are set to zero separately.
        tableWidgetBodyMatrix->clear();
        tableWidgetBodyMatrix->setRowCount(0);
        tableWidgetBodyMatrix->setColumnCount(0);
        Avatar& avatar = gLibrary.avatar;
        if (avatar.bodyMatrix.empty() || avatar.bodyMatrix.front().empty()) return;
        const int rows = int(avatar.bodyMatrix.size());
        const int columns = int(avatar.bodyMatrix.front().size());
        tableWidgetBodyMatrix->setRowCount(rows);
        tableWidgetBodyMatrix->setColumnCount(columns);
        QStringList rowLabels, columnLabels;
        // With 3 rows the labels read 2, 1, 0 from top to bottom, the body row each table row
        // stands for.
        for (int r = 0; r < rows; ++r) rowLabels << QString::number(SizingLoaderBodyRow(r, rows));
        for (int c = 0; c < columns; ++c) columnLabels << QString::number(c);
        tableWidgetBodyMatrix->setVerticalHeaderLabels(rowLabels);
        tableWidgetBodyMatrix->setHorizontalHeaderLabels(columnLabels);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                // A slot without a body still gets an item with empty text; without it CurrentCell
                // would treat the slot as not chosen.
                const Body* body = avatar.GetBodySample(SizingLoaderBodyRow(r, rows), c);
                tableWidgetBodyMatrix->setItem(r, c,
                                               new QTableWidgetItem(body ? body->name : QString()));
            }
    }
    OnUpdateBody();
}

// Lists one row per definition and matches the values by position, so names and values must be in
// the same order. With 5 names and 3 values, rows 3 and 4 get an empty value cell.
void DialogAvatarSizingLoader::FillValueTable(QTableWidget* table, const QString& header,
                                              const std::vector<QString>& names,
                                              const std::vector<float>& values, Link link)
{
    // Each setItem below emits itemChanged, which would send the cell back through StoreValue and
    // replace the stored number with its shortened text.
    Muted quiet(*this, {link});
    // Also removes the header texts, which is why both are set again below.
    table->clear();
    table->setRowCount(int(names.size()));
    table->setColumnCount(2);
    table->setHorizontalHeaderItem(0, new QTableWidgetItem(header));
    table->setHorizontalHeaderItem(1, new QTableWidgetItem(tr("Value")));
    for (size_t i = 0; i < names.size(); ++i) {
        table->setItem(int(i), 0, new QTableWidgetItem(names[i]));
        // A body holding fewer values than definitions shows the rest empty.
        const QString value =
            i < values.size() ? QString::number(double(values[i]), 'g', 6) : QString();
        // The text has six significant digits, so 1234.567 reads 1234.57. The body keeps the full
        // float unless the user edits the cell.
        table->setItem(int(i), 1, new QTableWidgetItem(value));
    }
}

// Shows the values of the chosen body. Without a body or a selected length definition neither
// table is touched; without a selected width definition the length table alone is refreshed.
void DialogAvatarSizingLoader::OnUpdateBody()
{
    Avatar& avatar = gLibrary.avatar;
    const Body* body = CurrentBody();
    const int lengthRow = listWidgetLength->currentRow();
    // The selected row only decides whether the table is filled; the rows listed are the full set
    // of definitions, whichever one is selected.
    if (!body || lengthRow < 0 || size_t(lengthRow) >= avatar.bodyLengths.size()) return;
    std::vector<QString> names;
    for (const BodyLength& length : avatar.bodyLengths) names.push_back(length.name);
    FillValueTable(tableWidgetLengthMeasurement, tr("Length"), names, body->lengthValues,
                   kLinkLengthValue);
    const int fatnessRow = listWidgetFatness->currentRow();
    if (fatnessRow < 0 || size_t(fatnessRow) >= avatar.bodyFatnesses.size()) return;
    names.clear();
    for (const BodyFatness& fatness : avatar.bodyFatnesses) names.push_back(fatness.name);
    FillValueTable(tableWidgetFatnessMeasurement, tr("Width"), names, body->fatnessValues,
                   kLinkFatnessValue);
}

// Fills both definition lists, selects the first entry of each and then refreshes the details
// once. OnUpdateBody depends on that selection, as it fills nothing while no length is selected.
void DialogAvatarSizingLoader::OnUpdateMeasurementList()
{
    Avatar& avatar = gLibrary.avatar;
    {
        // The block ends the muting before the details are refreshed. Without it, clear and
        // setCurrentRow would each set off OnUpdateBodyLength while the list is still changing.
        Muted quiet(*this, {kLinkLengthList});
        listWidgetLength->clear();
        for (const BodyLength& length : avatar.bodyLengths) listWidgetLength->addItem(length.name);
        if (listWidgetLength->count() > 0) listWidgetLength->setCurrentRow(0);
    }
    OnUpdateBodyLength();
    {
        Muted quiet(*this, {kLinkFatnessList});
        listWidgetFatness->clear();
        for (const BodyFatness& fatness : avatar.bodyFatnesses)
            listWidgetFatness->addItem(fatness.name);
        if (listWidgetFatness->count() > 0) listWidgetFatness->setCurrentRow(0);
    }
    OnUpdateBodyFatness();
}

void DialogAvatarSizingLoader::OnUpdateBodyLength()
{
    const SkinController* skin = gLibrary.avatar.mainSkinController;
    const BodyLength* length = CurrentBodyLength();
    // Joint names come from the main skin, so without one the length details stay as they are.
    if (!skin || !length) return;
    {
        // Otherwise setValue would call OnSetLengthMin or OnSetLengthMax, and a stored 12.346
        // would be overwritten with the 12.35 the box shows.
        Muted quiet(*this, {kLinkLengthMin, kLinkLengthMax, kLinkFixFirstJoint});
        doubleSpinBoxLengthMin->setValue(double(length->lengthMin));
        doubleSpinBoxLengthMax->setValue(double(length->lengthMax));
        checkBoxFixFirstJoint->setChecked(length->fixFirstJoint);
    }
    const size_t jointCount = SizingLoaderJointCount(*skin);
    listWidgetJointIndex->clear();
    QStringList invalid;
    for (size_t k = 0; k < length->jointIndices.size(); ++k) {
        const uint32_t index = length->jointIndices[k];
        // Take stored indices 2, 70 and 5 with a skin of 60 joints: 2 and 5 get rows 0 and 1,
        // carrying the stored places 0 and 2, while 70 gets no row and is reported at the end.
        if (index >= jointCount) {
            invalid << QString::number(index);
            continue;
        }
        auto* item = new QListWidgetItem(QString::number(index) + QLatin1Char(' ') +
                                         skin->JointName(index));
        item->setData(kStoredPositionRole, int(k));
        listWidgetJointIndex->addItem(item);
    }
    listWidgetAvatarJoint->clear();
    // One row per joint in skin order makes the row number the joint index. OnAddJointIndex relies
    // on this, so the list must not be sorted or filtered.
    for (size_t j = 0; j < jointCount; ++j)
        listWidgetAvatarJoint->addItem(skin->JointName(j));
    // The messages wait until both lists are complete, one message for each index that was left
    // out.
    for (const QString& index : invalid)
        ShowMessageBox(QObject::tr("Invalid joint index: ") + index + QLatin1Char(' '));
}

void DialogAvatarSizingLoader::OnUpdateBodyFatness()
{
    const BodyFatness* fatness = CurrentBodyFatness();
    if (!gLibrary.avatar.mainSkinController || !fatness) return;
    // Stays in force to the end of the function and keeps the rounded box values from being
    // written back, as for the lengths.
    Muted quiet(*this, {kLinkFatnessMin, kLinkFatnessMax});
    doubleSpinBoxFatnessMin->setValue(double(fatness->fatnessMin));
    doubleSpinBoxFatnessMax->setValue(double(fatness->fatnessMax));
}

void DialogAvatarSizingLoader::OnUpdateBodySegmentList()
{
    {
        // Muting keeps OnUpdateBodySegment from running during the refill; it is called once after
        // the block, when row 0 is selected or the list is empty.
        Muted quiet(*this, {kLinkSegmentList});
        listWidgetBodySegment->clear();
        for (const BodySegment& segment : gLibrary.avatar.bodySegments)
            listWidgetBodySegment->addItem(segment.name);
        if (listWidgetBodySegment->count() > 0) listWidgetBodySegment->setCurrentRow(0);
    }
    OnUpdateBodySegment();
}

void DialogAvatarSizingLoader::OnUpdateBodySegment()
{
    const BodySegment* segment = CurrentBodySegment();
    if (!segment) return;
    const Avatar& avatar = gLibrary.avatar;
    const SkinController* skin = avatar.mainSkinController;
    lineEditVertexCount->setText(QString::number(segment->vertexIndices.size()));
    // The joint index is signed, so a negative value has to be caught before the cast. An index of
    // -1 shows as the number -1 beside an empty name, and so does any index the skin does not
    // reach, or a missing skin.
    const auto jointName = [skin](int32_t index) {
        return skin && index >= 0 && size_t(index) < SizingLoaderJointCount(*skin)
                   ? skin->JointName(size_t(index))
                   : QString();
    };
    lineEditJointIndex0->setText(QString::number(segment->jointIndex0));
    lineEditJointIndex1->setText(QString::number(segment->jointIndex1));
    lineEditJointName0->setText(jointName(segment->jointIndex0));
    lineEditJointName1->setText(jointName(segment->jointIndex1));
    lineEditFatnessIndex->setText(QString::number(segment->fatnessIndex));
    // The width index is unsigned, so the upper bound is the one test needed before reading the
    // name.
    lineEditFatnessName->setText(segment->fatnessIndex < avatar.bodyFatnesses.size()
                                     ? avatar.bodyFatnesses[segment->fatnessIndex].name
                                     : QString());
}

// ---- Edits ----

void DialogAvatarSizingLoader::OnCreateBodyMatrix()
{
    // The refreshes read the avatar rather than the two boxes, so the table shows what
    // InitBodyMatrix really left there.
    gLibrary.avatar.InitBodyMatrix(spinBoxRow->value(), spinBoxColumn->value());
    OnUpdateBodyMatrix();
    OnUpdateMeasurementList();
}

void DialogAvatarSizingLoader::OnSetCurrentBody()
{
    int row = 0, column = 0;
    // CurrentCell returns true only for a row and column of at least 0, so the casts to unsigned
    // cannot wrap. The row is already in body order.
    if (CurrentCell(row, column))
        gLibrary.avatar.SelectBodySample(uint32_t(row), uint32_t(column), false);
}

// Takes the text from the current cell instead of the changed one. The two agree while the user
// types, so code that writes to a cell of this table has to mute the link. In a slot without a
// body the text is not stored.
void DialogAvatarSizingLoader::OnSetBodyName()
{
    Body* body = CurrentBody();
    if (body) body->name = tableWidgetBodyMatrix->currentItem()->text();
}

// Takes one edited cell into the body's values, or puts the old number back when the text cannot
// be read. The caller passes the link of the table it serves, so that the correction does not come
// back as a new edit.
void DialogAvatarSizingLoader::StoreValue(QTableWidget* table, QTableWidgetItem* item,
                                          std::vector<float>& values, Link link)
{
    // Column 0 holds the definition's name; an edit there changes no value.
    if (!item || item->column() != 1) return;
    const size_t row = size_t(item->row());
    // Rows past the end of the values are the ones shown empty. Typing there does not lengthen the
    // vector: with 3 values, an edit in row 4 is ignored.
    if (row >= values.size()) return;
    bool ok = false;
    // toFloat reads the C locale whatever the system language is, so 1.5 is accepted and 1,5 is
    // refused. The number is not held to the definition's min and max.
    const float value = item->text().trimmed().toFloat(&ok);
    if (ok) {
        values[row] = value;
        return;
    }
    // Not a number: the stored value stays and shows again.
    Muted quiet(*this, {link});
    Q_UNUSED(table);
    // Muting matters here: the text just written is a valid number, so a second pass through
    // StoreValue would accept it and turn a stored 1234.567 into 1234.57.
    item->setText(QString::number(double(values[row]), 'g', 6));
}

void DialogAvatarSizingLoader::OnSetLengthValue(QTableWidgetItem* item)
{
    // The value rows survive a rebuild of the body table, which drops its current cell, so an edit
    // can arrive with no cell chosen.
    if (!tableWidgetBodyMatrix->currentItem()) {
        DialogMessageBox(tr("Select body first."), 2, nullptr, QString()).exec();
        return;
    }
    if (Body* body = CurrentBody())
        StoreValue(tableWidgetLengthMeasurement, item, body->lengthValues, kLinkLengthValue);
}

void DialogAvatarSizingLoader::OnSetFatnessValue(QTableWidgetItem* item)
{
    if (!tableWidgetBodyMatrix->currentItem()) {
        DialogMessageBox(tr("Select body first."), 2, nullptr, QString()).exec();
        return;
    }
    // CurrentBody is null when the chosen slot holds no body; the edit is then dropped without a
    // message.
    if (Body* body = CurrentBody())
        StoreValue(tableWidgetFatnessMeasurement, item, body->fatnessValues, kLinkFatnessValue);
}

void DialogAvatarSizingLoader::OnSetLengthMin()
{
    // Runs on each change of the box, so typing 120 may store 1 and 12 on the way. Min and max are
    // not compared with each other, and min can pass max while the author is still editing.
    if (BodyLength* length = CurrentBodyLength())
        length->lengthMin = float(doubleSpinBoxLengthMin->value());
}

void DialogAvatarSizingLoader::OnSetLengthMax()
{
    if (BodyLength* length = CurrentBodyLength())
        length->lengthMax = float(doubleSpinBoxLengthMax->value());
}

void DialogAvatarSizingLoader::OnSetFixFirstJoint()
{
    if (BodyLength* length = CurrentBodyLength())
        length->fixFirstJoint = checkBoxFixFirstJoint->isChecked();
}

void DialogAvatarSizingLoader::OnSetFatnessMin()
{
    if (BodyFatness* fatness = CurrentBodyFatness())
        fatness->fatnessMin = float(doubleSpinBoxFatnessMin->value());
}

void DialogAvatarSizingLoader::OnSetFatnessMax()
{
    if (BodyFatness* fatness = CurrentBodyFatness())
        fatness->fatnessMax = float(doubleSpinBoxFatnessMax->value());
}

void DialogAvatarSizingLoader::OnAddJointIndex()
{
    BodyLength* length = CurrentBodyLength();
    // These pointers belong to the list and die when OnUpdateBodyLength clears it, so that refresh
    // has to come after the loop.
    const QList<QListWidgetItem*> selected = listWidgetAvatarJoint->selectedItems();
    if (!length || selected.isEmpty()) return;
    for (QListWidgetItem* item : selected) {
        // The row is the joint index because the list shows the joints in skin order.
        const uint32_t index = uint32_t(listWidgetAvatarJoint->row(item));
        // An index already stored is skipped and new ones go to the end: with 2 and 5 stored,
        // adding rows 5 and 7 gives 2, 5, 7.
        if (std::find(length->jointIndices.begin(), length->jointIndices.end(), index) ==
            length->jointIndices.end())
            length->jointIndices.push_back(index);
    }
    OnUpdateBodyLength();
}

void DialogAvatarSizingLoader::OnDeleteJointIndex()
{
    BodyLength* length = CurrentBodyLength();
    QListWidgetItem* item = listWidgetJointIndex->currentItem();
    if (!length || !item) return;
    // The row's own place in the stored list, which skips no invalid index.
    const int position = item->data(kStoredPositionRole).toInt();
    // With 2, 70 and 5 stored and 70 invalid, deleting visible row 1 erases place 2, the joint 5,
    // as intended; the row number itself would have hit 70.
    if (position >= 0 && size_t(position) < length->jointIndices.size())
        length->jointIndices.erase(length->jointIndices.begin() + position);
    // The refresh is needed even for correct indexing: after an erase, the places kept in the
    // later rows are one too high until the list is rebuilt.
    OnUpdateBodyLength();
}

// Shows a modal list and returns the chosen row, which callers use as an index into texts. The
// result is -1 when the user cancels or accepts with nothing selected, and chosenText is then left
// untouched.
int DialogAvatarSizingLoader::RunSelector(QWidget* parent, const QStringList& texts,
                                          QString* chosenText)
{
    DialogSelector selector(parent);
    selector.listWidget->addItems(texts);
    if (selector.exec() != QDialog::Accepted) return -1;
    QListWidgetItem* current = selector.listWidget->currentItem();
    if (!current) return -1;
    if (chosenText) *chosenText = current->text();
    return selector.listWidget->currentRow();
}

void DialogAvatarSizingLoader::OnSetBodySkinController()
{
    Avatar& avatar = gLibrary.avatar;
    std::vector<SkinController*> skins;
    // Without a root the list of skins stays empty and the selector opens with no entries.
    if (avatar.root) CollectSkinControllers(avatar.root, skins);
    QStringList names;
    for (const SkinController* skin : skins) names << skin->name;
    QString chosen;
    if (RunSelector(this, names, &chosen) < 0) return;
    // The skin is found by name, not by row, so when two skins share a name the first one
    // collected is taken whichever was clicked.
    for (SkinController* skin : skins)
        if (skin->name == chosen) {
            avatar.mainSkinController = skin;
            lineEditBodySkinController->setText(skin->name);
            // The joint names and the range of valid indices depend on the main skin, so the
            // length details have to be built again.
            OnUpdateMeasurementList();
            return;
        }
}

// Shared by both joint buttons: 0 writes the segment's first joint, and another value its second.
// The names are listed in joint order, so the chosen row is stored as the index.
void DialogAvatarSizingLoader::SetSegmentJoint(int which)
{
    const SkinController* skin = gLibrary.avatar.mainSkinController;
    if (!skin) return;
    QStringList names;
    for (size_t j = 0; j < SizingLoaderJointCount(*skin); ++j)
        names << skin->JointName(j);
    const int row = RunSelector(this, names);
    // Fetched after the selector has closed, because the pointer leads into the avatar's vector
    // and events are handled while the selector is open.
    BodySegment* segment = CurrentBodySegment();
    if (row < 0 || !segment) return;
    (which == 0 ? segment->jointIndex0 : segment->jointIndex1) = row;
    OnUpdateBodySegment();
}

void DialogAvatarSizingLoader::OnSetJointIndex0() { SetSegmentJoint(0); }

void DialogAvatarSizingLoader::OnSetJointIndex1() { SetSegmentJoint(1); }

void DialogAvatarSizingLoader::OnSetFatnessIndex()
{
    QStringList names;
    for (const BodyFatness& fatness : gLibrary.avatar.bodyFatnesses) names << fatness.name;
    const int row = RunSelector(this, names);
    BodySegment* segment = CurrentBodySegment();
    if (row < 0 || !segment) return;
    // The names were listed in the order of bodyFatnesses, so the row is the index; the test above
    // has already ruled out -1.
    segment->fatnessIndex = uint32_t(row);
    OnUpdateBodySegment();
}

// ---- File commands ----

void DialogAvatarSizingLoader::RunFileCommand(bool save, const char* title, const char* filter,
                                              const std::function<void(const QString&)>& operation)
{
    // The cast gives null when the main window is missing or is not a MainFrameBase; the command
    // then runs without touching a timer.
    auto* frame = dynamic_cast<MainFrameBase*>(mainWindow);
    // Pauses the view timer while the file dialog and the operation run. The restart is the last
    // statement, so keep early returns out of this function; a return inside the operation leaves
    // just the operation.
    if (frame) frame->ResetAndStopViewTimer();
    // On first use nothing is stored and the folder is an empty string.
    const QString folder = SizingLoaderPathStore().value(SizingLoaderFolderKey()).toString();
    const QString caption = QObject::tr(title);
    const QString filterText = QLatin1String(filter);
    const QString path = save ? FileDialog::GetSaveFileName(this, caption, folder, filterText)
                              : FileDialog::GetOpenFileName(this, caption, folder, filterText);
    // An empty path means the user cancelled. CheckSavePath is asked for saves alone and can still
    // stop the command; in both cases neither the folder nor the avatar changes.
    if (!path.isEmpty() && (!save || CheckSavePath(path))) {
        QString chosenFolder;
        GetDirectoryWithSlash(path, chosenFolder);
        // Stored before the operation runs, so the folder is remembered even when the file then
        // fails to load.
        SizingLoaderPathStore().setValue(SizingLoaderFolderKey(), chosenFolder);
        operation(path);
    }
    if (frame) frame->ResetAndStartViewTimer();
}

void DialogAvatarSizingLoader::OnSave()
{
    RunFileCommand(true, "Save Avatar Size File", "Avatar Size File (*.avs)",
                   [](const QString& path) { gLibrary.avatar.SaveAvatarSizeFile(path); });
}

void DialogAvatarSizingLoader::OnLoad()
{
    RunFileCommand(false, "Load Avatar Size File", "Avatar Size File (*.avs)",
                   [this](const QString& path) {
                       gLibrary.avatar.LoadAvatarSizeFile(path, false);
                       // Runs whatever became of the load, so the dialog shows what the avatar
                       // holds now. The whole dialog is refreshed because the matrix, the
                       // definitions and the segments may have changed together.
                       OnUpdateUI();
                   });
}

void DialogAvatarSizingLoader::OnLoadBodySegment()
{
    RunFileCommand(false, "Open File", "COLLADA File (*.dae)", [this](const QString& path) {
        // The list is rebuilt on success alone; after a failure the rows and the selection stay
        // where they were.
        if (gLibrary.avatar.LoadBodySegments(path)) {
            ShowMessageBox(QObject::tr("Completed succesfully"));
            OnUpdateBodySegmentList();
        } else {
            ShowMessageBox(QObject::tr("Failed to Load"));
        }
    });
}

// Reads a body file into a temporary tree, lets the user pick a skin, checks that its joints match
// the main skin and stores the result in the chosen cell. The tree is freed whether or not the
// body was stored.
void DialogAvatarSizingLoader::OnLoadBody()
{
    int row = 0, column = 0;
    // The cell is settled before the file dialog opens. The lambda below holds row and column by
    // reference, which works because RunFileCommand calls it before returning.
    if (!CurrentCell(row, column)) {
        ShowMessageBox(tr("Select body first."));
        return;
    }
    RunFileCommand(false, "Open File", "COLLADA File (*.dae)", [&](const QString& path) {
        Avatar& avatar = gLibrary.avatar;
        const SkinController* mainSkin = avatar.mainSkinController;
        // Without a main skin there is nothing to compare joints with, so the file is not even
        // read and the command ends in the failure message.
        Transformer3D* tree = mainSkin ? LoadColladaBody(path) : nullptr;
        bool stored = false;
        QString bodyName;
        if (tree) {
            std::vector<SkinController*> skins;
            CollectSkinControllers(tree, skins);
            QStringList names;
            for (const SkinController* skin : skins) names << skin->name;
            QString chosenName;
            SkinController* chosen = nullptr;
            // Cancelling leaves chosen null, which makes same false and ends in the same message
            // as a failed load. As above, the first skin with the chosen name is taken.
            if (RunSelector(nullptr, names, &chosenName) >= 0)
                for (SkinController* skin : skins)
                    if (skin->name == chosenName) {
                        chosen = skin;
                        break;
                    }
            // Stored joint indices have to mean the same joint in both skins, so the names must
            // agree in order as well as in number: hip, knee against knee, hip is refused. Equal
            // counts also keep j within the chosen skin in the loop below.
            bool same =
                chosen && SizingLoaderJointCount(*chosen) == SizingLoaderJointCount(*mainSkin);
            for (size_t j = 0; same && j < SizingLoaderJointCount(*mainSkin); ++j)
                same = chosen->JointName(j) == mainSkin->JointName(j);
            if (same) {
                // Has to come before SetBodySample, which is handed the positions and joints of
                // this skin, so that the sample is taken after skinning.
                chosen->ApplySkinning(true, 0.0f);
                bodyName = QFileInfo(path).fileName();
                if (avatar.root) {
                    avatar.SetBodySample(row, column, bodyName, chosen->jointNodes,
                                         chosen->positions);
                    stored = avatar.GetBodySample(row, column) != nullptr;
                }
            }
            // The pointers in skins and chosen lead into the tree and must not be used after this
            // call. bodyName and stored are kept outside the tree for the steps below.
            FreeSizingLoaderTree(tree);
        }
        if (!stored) {
            ShowMessageBox(QObject::tr("Failed to Load"));
            return;
        }
        ShowMessageBox(QObject::tr("Completed succesfully"));
        if (QTableWidgetItem* cell = tableWidgetBodyMatrix->currentItem()) {
            // The name has already gone to SetBodySample, so the cell text is set without calling
            // OnSetBodyName.
            Muted quiet(*this, {kLinkBodyName});
            cell->setText(bodyName);
        }
        // The cell has not changed, so currentItemChanged does not fire; the value tables have to
        // be told to show the new body.
        OnUpdateBody();
    });
}

} // namespace Sartorine
