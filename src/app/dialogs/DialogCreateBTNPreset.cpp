/*
 * Runs a small form that writes a button preset to a file the user picks. The constructor builds
 * the widgets, then the title bar, then the connections. The import, thumbnail and image buttons
 * fill three path strings kept in the dialog; the preset button reads them together with the
 * current form values and hands the lot to WriteButtonPresetFile. Methods that open a file dialog
 * hold a guard object that stops the main frame's view timer meanwhile. Saving leaves the form
 * open, so several presets can be written from one set of choices.
 */
#include "app/dialogs/DialogCreateBTNPreset.h"

#include "app/dialogs/FileDialog.h"
#include "core/DialogMessageBox.h"
#include "core/TitleBar.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "core/frame/MainFrameBase.h"
#include "sewing/ButtonPresetFile.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Sartorine {

namespace {

// Marks a path that is not chosen or was cancelled. OnMakePreset compares objPath with it and the
// text itself is passed on to the writer, so an empty string is no equal replacement.
const char kNoChosenFile[] = "NULL";

const char kPresetImageFilter[] =
    "*.jpg *.jpeg *.png *.bmp *.wbmp *.psd *.ico *.tga *.tif *.tiff *.gif *.mng *.jng *.dds *.hdr *.koa *.lbm "
    "*.iff *.pbm *.pcd *.pcx *.pgm *.ppm *.ras *.cut *.xmb *.xpm *.sgi *.g3 *.exr *j2k *.jp2 *.pfm *.pict *.pct";

// Stops the 3D view while a file dialog runs.
class PausedPresetView {
public:
    // A null frame is accepted and makes both ends of the guard do nothing, which covers a dialog
    // whose parent is not a MainFrameBase.
    explicit PausedPresetView(MainFrameBase* frame) : frame_(frame)
    {
        if (!frame_) return;
        frame_->ResetViewInteraction();
        frame_->SetViewTimerRunning(false);
    }
    // Starts the timer again on every way out of the scope, early returns included. No earlier
    // state is remembered, so guards must not be nested: the inner one would restart the timer
    // while the outer one is still alive.
    ~PausedPresetView()
    {
        if (!frame_) return;
        frame_->ResetViewInteraction();
        frame_->SetViewTimerRunning(true);
    }
    PausedPresetView(const PausedPresetView&) = delete;
    PausedPresetView& operator=(const PausedPresetView&) = delete;

private:
    MainFrameBase* frame_;
};

// The start folder under the key, read and never written.
QString PresetStartFolder(const char* key)
{
    // A missing key gives an invalid QVariant, whose string is empty, so it ends in the same
    // fallback to the application folder as a stored empty string.
    const QString stored = QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path"))
                               .value(QLatin1String(key))
                               .toString();
    return stored.isEmpty() ? GetApplicationFolder() : stored;
}

QLabel* PresetRowLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFixedSize(65, 25);
    return label;
}

QFrame* PresetLine(QWidget* parent, QFrame::Shape shape)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A row: its label, a vertical line and, for gap, a fixed 20 x 25 gap.
QHBoxLayout* PresetRow(QWidget* parent, QVBoxLayout* column, const char* labelName, const QString& text, bool gap)
{
    // The row is handed back unfinished: the caller adds its own fields behind the line. addLayout
    // gives the row to the column, so nothing here has to be deleted by hand.
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(PresetRowLabel(parent, labelName, text));
    row->addWidget(PresetLine(parent, QFrame::VLine));
    if (gap) row->addItem(new QSpacerItem(20, 25, QSizePolicy::Fixed, QSizePolicy::Fixed));
    column->addLayout(row);
    return row;
}

} // namespace

DialogCreateBTNPreset::DialogCreateBTNPreset(QWidget* parent) : STDialog(parent)
{
    setObjectName(QStringLiteral("DialogCreateBTNPreset"));
    // Must come first: it creates the grid that layout() returns below and the buttons that are
    // connected at the end.
    BuildForm();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    titleBar = new TitleBar(this, tr("Define as a Preset Button"));
    layout()->setMenuBar(titleBar);
    // Null when the parent is of another type; only the pausing of the view depends on it.
    mainFrame = dynamic_cast<MainFrameBase*>(parent);
    objPath = thumbnailPath = imagePath = QString::fromLatin1(kNoChosenFile);
    // Runs after the title bar is in the layout, so its height counts too. The result replaces the
    // size set in BuildForm.
    adjustSize();
    connect(pushButtonImportOBJ, &QPushButton::clicked, this, &DialogCreateBTNPreset::OnImportOBJ);
    connect(pushButtonMakePreset, &QPushButton::clicked, this, &DialogCreateBTNPreset::OnMakePreset);
    connect(pushButtonThumbnail, &QPushButton::clicked, this, &DialogCreateBTNPreset::OnMakeThumbnail);
    connect(pushButtonClose, &QPushButton::clicked, this, &DialogCreateBTNPreset::OnClose);
    // clicked comes from user action and not from setChecked, so these two slots stay silent when
    // code changes the choice. The caption set in BuildForm already matches the checked head
    // button.
    connect(radioButtonButtonHead, &QRadioButton::clicked, this, &DialogCreateBTNPreset::OnCheckButtonHead);
    connect(radioButtonButtonHole, &QRadioButton::clicked, this, &DialogCreateBTNPreset::OnCheckButtonHole);
    connect(pushButtonLoadImage, &QPushButton::clicked, this, &DialogCreateBTNPreset::OnLoadImage);
}

void DialogCreateBTNPreset::BuildForm()
{
    resize(467, 323);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(6, 6, 6, 6);
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(page, 0, 0);

    QHBoxLayout* name = PresetRow(page, column, "labelName", tr("Name"), true);
    lineEditName = new QLineEdit(tr("Custom Button"), page);
    lineEditName->setObjectName(QStringLiteral("lineEditName"));
    lineEditName->setFixedHeight(25);
    name->addWidget(lineEditName);
    auto* rename = new QLabel(page);
    rename->setObjectName(QStringLiteral("label_7"));
    rename->setFixedSize(25, 25);
    rename->setPixmap(QPixmap(QStringLiteral(":/Vestoria/Resources/Property/property__btn_rename_none.png")));
    name->addWidget(rename);
    column->addWidget(PresetLine(page, QFrame::HLine));

    QHBoxLayout* type1 = PresetRow(page, column, "labelType1", tr("Type 1"), true);
    // Both radio buttons share the parent page, and Qt makes such siblings exclusive: checking one
    // unchecks the other. OnMakePreset relies on this when it tests just the hole button.
    radioButtonButtonHead = new QRadioButton(tr("Button Head"), page);
    radioButtonButtonHead->setObjectName(QStringLiteral("radioButtonButtonHead"));
    radioButtonButtonHead->setChecked(true);
    radioButtonButtonHole = new QRadioButton(tr("Button Hole"), page);
    radioButtonButtonHole->setObjectName(QStringLiteral("radioButtonButtonHole"));
    type1->addWidget(radioButtonButtonHead);
    type1->addWidget(radioButtonButtonHole);
    column->addWidget(PresetLine(page, QFrame::HLine));

    QHBoxLayout* type2 = PresetRow(page, column, "labelType2", tr("Type 2"), true);
    comboBoxType2 = new QComboBox(page);
    comboBoxType2->setObjectName(QStringLiteral("comboBoxType2"));
    comboBoxType2->addItem(tr("Basic Button"));
    type2->addWidget(comboBoxType2);
    column->addWidget(PresetLine(page, QFrame::HLine));

    QHBoxLayout* thumbnail = PresetRow(page, column, "labelThumbnail", tr("Thumbnail"), false);
    auto* panel = new QWidget(page);
    panel->setFixedHeight(95);
    auto* panelColumn = new QVBoxLayout(panel);
    pushButtonThumbnail = new QPushButton(panel);
    pushButtonThumbnail->setObjectName(QStringLiteral("pushButtonThumbnail"));
    pushButtonThumbnail->setFixedSize(70, 70);
    labelThumbnailSize = new QLabel(tr("37px X 37px"), panel);
    labelThumbnailSize->setObjectName(QStringLiteral("labelThumbnailSize"));
    labelThumbnailSize->setFixedSize(70, 25);
    panelColumn->addWidget(pushButtonThumbnail);
    panelColumn->addWidget(labelThumbnailSize);
    thumbnail->addWidget(panel);
    thumbnail->addStretch();
    column->addWidget(PresetLine(page, QFrame::HLine));

    QHBoxLayout* scale = PresetRow(page, column, "labelScale", tr("Scale"), true);
    doubleSpinBoxScale = new QDoubleSpinBox(page);
    doubleSpinBoxScale->setObjectName(QStringLiteral("doubleSpinBoxScale"));
    doubleSpinBoxScale->setMinimum(1.0);
    doubleSpinBoxScale->setValue(1.0);
    doubleSpinBoxScale->setFixedHeight(25);
    scale->addWidget(doubleSpinBoxScale);
    column->addWidget(PresetLine(page, QFrame::HLine));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    // Takes the member pointer by reference, so the new button lands in the dialog's own field. A
    // width of 0 leaves the size to the layout, as for the image button.
    auto addButton = [&](QPushButton*& button, const char* objectName, const QString& text, int width) {
        button = new QPushButton(text, page);
        button->setObjectName(QLatin1String(objectName));
        if (width > 0) button->setFixedSize(width, 25);
        buttons->addWidget(button);
    };
    auto gap = [&] { buttons->addItem(new QSpacerItem(10, 25, QSizePolicy::Expanding, QSizePolicy::Minimum)); };
    addButton(pushButtonImportOBJ, "pushButtonImportOBJ", tr("Import OBJ"), 75);
    gap();
    addButton(pushButtonLoadImage, "pushButtonLoadImage", tr("Image"), 0);
    gap();
    addButton(pushButtonMakePreset, "pushButtonMakePreset", tr("Define preset button head"), 160);
    gap();
    addButton(pushButtonClose, "pushButtonClose", tr("Close"), 75);
    column->addLayout(buttons);
}

QString DialogCreateBTNPreset::ChooseFile(const char* key, const QString& filter)
{
    // Cancelling returns the placeholder and OnImportOBJ assigns the result as it is, so a
    // cancelled dialog also drops a model chosen earlier.
    PausedPresetView paused(mainFrame);
    const QString chosen = FileDialog::GetOpenFileName(this, tr("Open File"), PresetStartFolder(key), filter);
    return chosen.isEmpty() ? QString::fromLatin1(kNoChosenFile) : chosen;
}

void DialogCreateBTNPreset::ChooseImage(QString& path, bool show)
{
    PausedPresetView paused(mainFrame);
    const QString chosen = FileDialog::GetOpenFileName(this, tr("Open File"), PresetStartFolder("CurrentImageFilePath"),
                                                       QLatin1String(kPresetImageFilter));
    path = chosen.isEmpty() ? QString::fromLatin1(kNoChosenFile) : chosen;
    if (chosen.isEmpty()) return;
    // An unreadable picture is reported by the loader; the choice stays.
    QPixmap picture;
    // The load stands before the test of show because it also serves as the check: with show
    // unset, a broken file is still reported and only the icon is skipped.
    if (!LoadImageToPixmap(picture, chosen) || !show) return;
    pushButtonThumbnail->setIconSize(QSize(70, 70));
    pushButtonThumbnail->setIcon(QIcon(picture));
}

void DialogCreateBTNPreset::OnImportOBJ() { objPath = ChooseFile("CurrentOBJFilePath", tr("OBJ Files (*.obj)")); }

void DialogCreateBTNPreset::OnMakeThumbnail() { ChooseImage(thumbnailPath, true); }

void DialogCreateBTNPreset::OnLoadImage() { ChooseImage(imagePath, false); }

void DialogCreateBTNPreset::OnMakePreset()
{
    const bool head = !radioButtonButtonHole->isChecked();
    // A button head is its model: without one there is nothing to define.
    if (head && objPath == QLatin1String(kNoChosenFile)) return;
    // Created after the check above, so a refused click leaves the view running. It lives to the
    // end of the method and so also covers the writing and the error box.
    PausedPresetView paused(mainFrame);
    const QString target =
        FileDialog::GetSaveFileName(this, tr("Save File"), PresetStartFolder(head ? "CurrentBTNFilePath" : "CurrentBTHFilePath"),
                                    head ? tr("BTN Files (*.btn)") : tr("BTH Files (*.bth)"));
    if (target.isEmpty()) return;
    // The paths go in as they are, placeholder included. For a button hole objPath is passed too,
    // chosen or not.
    const ButtonPresetOutcome outcome =
        WriteButtonPresetFile(target, head, lineEditName->text(), comboBoxType2->currentIndex(),
                              doubleSpinBoxScale->value(), thumbnailPath, objPath, imagePath);
    if (outcome == ButtonPresetOutcome::Written) return;
    DialogMessageBox box(head ? tr("Failed to save BTN file") : tr("Failed to save BTH file"), 2, this, QString());
    box.exec();
}

void DialogCreateBTNPreset::OnClose() { close(); }

// Changes the caption alone; the kind is read from the radio buttons when saving.
void DialogCreateBTNPreset::OnCheckButtonHead() { pushButtonMakePreset->setText(tr("Define preset button head")); }

void DialogCreateBTNPreset::OnCheckButtonHole() { pushButtonMakePreset->setText(tr("Define preset button hole")); }

} // namespace Sartorine
