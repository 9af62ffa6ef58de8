/*
 * Builds the property page of the selected sewing styles, embeds the stitch and seam-allowance
 * pages in it, and opens and saves their three kinds of preset file. SetElements cleans the
 * selection once and hands the same list to the rows and to both embedded pages. The six header
 * buttons all end in OpenOrSave, which stops the 3D view's timer, finds a path and passes it to
 * the page or loader concerned. A loaded style file is read into a separate object first, then
 * copied into the selected styles as one undo step. Loads and the embedded pages' signals lead to
 * the icon updates, which finish by telling the main window to refresh its style icons.
 */
#include "app/properties/SewingStylePropertyWidget.h"

#include "app/dialogs/FileDialog.h"
#include "app/properties/MultiStitchPropertyWidget.h"
#include "app/properties/PagePuckering.h"
#include "app/properties/STComboBox.h"
#include "app/properties/STEditorT.h"
#include "app/properties/StitchPropertyWidget.h"
#include "app/properties/SeamAllowancePropertyWidget.h"
#include "app/widgets/STPropertyItem.h"
#include "core/Failure.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View3DBase.h"
#include "document/ElementLibraryRecords.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "sewing/SewingStyleProperty.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSpacerItem>
#include <QToolButton>

#include <memory>

namespace Sartorine {

namespace {

// Held as plain text and passed through tr where it is shown, by OpenOrSave and by
// SaveSewingStyleFile, so both refusals read the same.
const char kSewingStyleMultipleSelection[] =
    "Failed to load the property to save due to multiple selection. Please select only one item on the Sewing "
    "Style List!!";

// Equal minimum and maximum heights pin the label at 25 pixels while its width stays free.
QLabel* SewingStyleHeaderLabel(const QString& text, QWidget* parent, bool highlighted)
{
    auto* label = new QLabel(text, parent);
    label->setMinimumSize(0, 25);
    label->setMaximumSize(QWIDGETSIZE_MAX, 25);
    label->setAutoFillBackground(true);
    if (highlighted) label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String("#FFC44C")));
    return label;
}

QPushButton* SewingStyleTextButton(const char* name, const QString& text, const char* icon, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(73, 19);
    button->setIcon(QIcon(QLatin1String(icon)));
    button->setIconSize(QSize(19, 19));
    button->setAutoFillBackground(true);
    return button;
}

// which: "open" or "save".
QToolButton* SewingStyleToolButton(const char* name, const char* which, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(19, 19);
    button->setIconSize(QSize(19, 19));
    const QString w = QLatin1String(which);
    // One arg call fills all three markers: "open" gives property_btn_open_none.png at rest,
    // property_btn_open_over.png under the mouse and property_btn_open_on.png while pressed. An
    // image set must have all three names for a new value of which to work.
    button->setStyleSheet(
        QStringLiteral("QToolButton {background-image: url(:Vestoria/Resources/Property/property_btn_%1_none.png);} "
                       "QToolButton:hover {background-repeat: no-repeat; background-image: "
                       "url(:Vestoria/Resources/Property/property_btn_%1_over.png); }QToolButton:pressed "
                       "{background-repeat: no-repeat; background-image: "
                       "url(:Vestoria/Resources/Property/property_btn_%1_on.png); }")
            .arg(w));
    return button;
}

// Takes the buttons as QAbstractButton so that the text buttons of the style header and the icon
// buttons of the other two share one layout. The expanding spacer keeps the label at the left and
// pushes both buttons to the right edge.
QWidget* SewingStyleHeaderRow(QLabel* label, QAbstractButton* open, QAbstractButton* save, QWidget* row)
{
    auto* layout = new QHBoxLayout(row);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(open);
    layout->addWidget(save);
    return row;
}

// Gives the page's scroll area a minimum height equal to what its contents ask for now. The height
// is not tracked afterwards, so this has to be called again whenever the contents may have
// changed. A page without a scroll area, or with an empty one, is left alone.
void FitEmbeddedSewingStylePage(PropertyEditorUtil& page)
{
    QScrollArea* area = page.ScrollArea();
    QWidget* contents = area ? area->widget() : nullptr;
    if (!contents) return;
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setMinimumHeight(contents->sizeHint().height());
    page.AskRowsWidth();
}

} // namespace

SewingStylePropertyWidget::SewingStylePropertyWidget(QWidget* parent) : QWidget(parent)
{
    // Has to come first: the rows below are added to baseLayout, and InitPage sets both embedded
    // page pointers to null, which would lose pages built before it.
    InitPage();
    parentWidget_ = parent;

    auto* styleItem = new STPropertyItem(baseLayout->parentWidget());
    styleItem->AddWidget(CreateSewingStyleHeader());
    AddToLayout(styleItem, baseLayout);

    nameRow = new STEditorT<SewingStyleProperty, QString>(&SewingStyleProperty::SetName, &Element::GetName, tr("Name"),
                                                          this);
    AddPropertyItem(nameRow, baseLayout, true);

    auto* stitchItem = new STPropertyItem(baseLayout->parentWidget());
    stitchItem->AddWidget(CreateStitchHeader());
    AddToLayout(stitchItem, baseLayout);
    // Built in its row's box: moved there built, it would be restyled whole.
    multiStitchPage = new MultiStitchPropertyWidget(stitchItem->SubParent());
    stitchItem->AddSubWidget(multiStitchPage);
    stitchItem->ShowSubItem(true);

    auto* seamItem = new STPropertyItem(baseLayout->parentWidget());
    seamItem->AddWidget(CreateSeamAllowanceHeader());
    AddToLayout(seamItem, baseLayout);
    AddSpacer(baseLayout);

    // This page only supplies the widgets; its preset, render type, type and puckering rows are
    // moved one by one into this page's items below.
    seamAllowancePage = new SeamAllowancePropertyWidget(this);
    if (seamAllowancePage) {
        // The preset row is the parent of the others: render type, type and the puckering group
        // hang under it, and the puckering page hangs under the group.
        STPropertyItem* presetItem = AddSubPropertyItem(seamItem, seamAllowancePage->preset, false);
        seamAllowancePage->preset->SetOwnerRow(presetItem);
        presetItem->AddSubWidget(seamAllowancePage->renderType);
        presetItem->AddSubWidget(seamAllowancePage->type);
        puckeringGroup = AddGroup(tr("Puckering"));
        if (presetItem && puckeringGroup) {
            presetItem->AddSubWidget(puckeringGroup);
            puckeringGroup->AddSubWidget(seamAllowancePage->puckering);
        }
        // The sub-items are opened from here on, after everything has been put in them, so the
        // page starts fully unfolded.
        seamItem->ShowSubItem(true);
        if (puckeringGroup) puckeringGroup->ShowSubItem(true);
        presetItem->ShowSubItem(true);
    }
    AddSpacer(baseLayout);

    // Kept in a list because the destructor cuts exactly these. A new connection that leads to a
    // thumbnail update belongs here too.
    thumbnailConnections = {
        connect(multiStitchPage, &MultiStitchPropertyWidget::UpdateThumbnailSignal, this,
                &SewingStylePropertyWidget::OnUpdateThumbnail),
        connect(multiStitchPage, &MultiStitchPropertyWidget::RecalculateAndUpdateThumbnailSignal, this,
                &SewingStylePropertyWidget::OnRecalculateAndUpdateThumbnail),
        connect(seamAllowancePage, &SeamAllowancePropertyWidget::UpdateThumbnailSignal, this,
                &SewingStylePropertyWidget::OnUpdateThumbnail),
    };
    connect(seamAllowancePage, &SeamAllowancePropertyWidget::PuckeringPresetEnabled, this,
            &SewingStylePropertyWidget::OnPresetEnabled);
    // Stitch tabs can be built after SetElements has fitted the page, so each newly built tab
    // triggers another fit.
    connect(multiStitchPage, &MultiStitchPropertyWidget::StitchTabBuilt, this,
            &SewingStylePropertyWidget::FitMultiStitchPage);
}

SewingStylePropertyWidget::~SewingStylePropertyWidget()
{
    // The QWidget destructor deletes child widgets after this body has run. Cutting the
    // connections now means that a thumbnail signal sent during that teardown cannot call a slot
    // of a page whose own members are already gone.
    for (const QMetaObject::Connection& c : thumbnailConnections) disconnect(c);
}

void SewingStylePropertyWidget::InitPage()
{
    SetupPageUi(this, tr("SewingStyleProperty"), true);
    if (!layout()) new QGridLayout(this);
    setWindowFlags(Qt::FramelessWindowHint);
    pathText.clear();
    multiStitchPage = nullptr;
    seamAllowancePage = nullptr;
}

// The style header has captioned buttons and a plain label; the stitch and seam-allowance headers
// use icon-only buttons and a highlighted label.
QWidget* SewingStylePropertyWidget::CreateSewingStyleHeader()
{
    auto* row = new QWidget(this);
    sewingStyleOpen = SewingStyleTextButton("btnSewingStyleOpen", tr("Open"),
                                            ":Vestoria/Resources/Property/property_txtbtn_icon_open_none.png", row);
    sewingStyleSave = SewingStyleTextButton("btnSewingStyleSave", tr("Save"),
                                            ":Vestoria/Resources/Property/property_txtbtn_icon_save_none.png", row);
    SewingStyleHeaderRow(SewingStyleHeaderLabel(tr("Sewing Style"), row, false), sewingStyleOpen, sewingStyleSave, row);
    connect(sewingStyleOpen, &QAbstractButton::clicked, this, &SewingStylePropertyWidget::OnPressOpenSewingStyle);
    connect(sewingStyleSave, &QAbstractButton::clicked, this, &SewingStylePropertyWidget::OnPressSaveSewingStyle);
    return row;
}

QWidget* SewingStylePropertyWidget::CreateStitchHeader()
{
    auto* row = new QWidget(this);
    stitchOpen = SewingStyleToolButton("btnStitchOpen", "open", row);
    stitchSave = SewingStyleToolButton("btnStitchSave", "save", row);
    SewingStyleHeaderRow(SewingStyleHeaderLabel(tr("Stitch"), row, true), stitchOpen, stitchSave, row);
    connect(stitchOpen, &QAbstractButton::clicked, this, &SewingStylePropertyWidget::OnPressOpenMultiStitchPreset);
    connect(stitchSave, &QAbstractButton::clicked, this, &SewingStylePropertyWidget::OnPressSaveMultiStitchPreset);
    return row;
}

QWidget* SewingStylePropertyWidget::CreateSeamAllowanceHeader()
{
    auto* row = new QWidget(this);
    seamOpen = SewingStyleToolButton("btnSeamOpen", "open", row);
    seamSave = SewingStyleToolButton("btnSeamSave", "save", row);
    SewingStyleHeaderRow(SewingStyleHeaderLabel(tr("Seam Allowance"), row, true), seamOpen, seamSave, row);
    connect(seamOpen, &QAbstractButton::clicked, this, &SewingStylePropertyWidget::OnPressOpenSeamAllowancePreset);
    connect(seamSave, &QAbstractButton::clicked, this, &SewingStylePropertyWidget::OnPressSaveSeamAllowancePreset);
    return row;
}

QString SewingStylePropertyWidget::SewingStyleFileFilter()
{
    return QStringLiteral("Sewing Style Preset Files (*.SEW *.sew)");
}

QString SewingStylePropertyWidget::MultiStitchFileFilter()
{
    return QStringLiteral("Multi Stitch Preset Files (*.MSTP *.mstp)");
}

// Returns a new list at each call, so a loop over it is not disturbed when the page's own element
// list is replaced meanwhile.
std::vector<Element*> SewingStylePropertyWidget::LiveElements() const
{
    std::vector<Element*> list = PageElements();
    RemoveDuplicateElements(list);
    return list;
}

void SewingStylePropertyWidget::SetElements(const std::vector<Element*>& list)
{
    KeepPageElements(list);
    // With nothing to show the page only hides; its rows and embedded pages are not given the
    // empty list and keep what they had.
    if (elements.empty()) {
        hide();
        return;
    }
    show();
    RemoveDuplicateElements(elements);
    // The sub-pages may keep the list: each gets a copy.
    const std::vector<Element*> shown = elements;
    for (STSubPropertyItemT* row : registered) row->SetElements(shown);
    multiStitchPage->SetElements(shown);
    // Comes after the stitch page has taken the list, because the heights are read from the size
    // its contents ask for at this moment.
    FitMultiStitchPage();
    seamAllowancePage->SetElements(shown);
}

void SewingStylePropertyWidget::FitMultiStitchPage()
{
    // The multi-stitch page and its stitch tabs scroll on their own and ask
    // for no height; in this page's box they are as tall as their rows, and
    // this page scrolls. The inner pages first: the outer one's rows hold
    // them.
    for (StitchPropertyWidget* tab : multiStitchPage->tabs)
        if (tab) FitEmbeddedSewingStylePage(*tab);
    FitEmbeddedSewingStylePage(*multiStitchPage);
}

// In all these calls mode 0 opens and mode 1 saves; OpenOrSave treats any value other than 0 as a
// save.
void SewingStylePropertyWidget::OnPressOpenSewingStyle() { OpenOrSaveSewingStyle(0); }
void SewingStylePropertyWidget::OnPressSaveSewingStyle() { OpenOrSaveSewingStyle(1); }
void SewingStylePropertyWidget::OnPressOpenMultiStitchPreset() { OpenOrSaveMultiStitchPreset(0); }
void SewingStylePropertyWidget::OnPressSaveMultiStitchPreset() { OpenOrSaveMultiStitchPreset(1); }
void SewingStylePropertyWidget::OnPressOpenSeamAllowancePreset() { OpenOrSaveSeamAllowancePreset(0); }
void SewingStylePropertyWidget::OnPressSaveSeamAllowancePreset() { OpenOrSaveSeamAllowancePreset(1); }

void SewingStylePropertyWidget::OpenOrSaveSewingStyle(int mode) { OpenOrSave(PresetFile::SewingStyle, mode); }
void SewingStylePropertyWidget::OpenOrSaveMultiStitchPreset(int mode) { OpenOrSave(PresetFile::MultiStitch, mode); }
void SewingStylePropertyWidget::OpenOrSaveSeamAllowancePreset(int mode)
{
    OpenOrSave(PresetFile::SeamAllowance, mode);
}

// Runs in three steps: choose the settings key and filter for the kind of file, get a path, then
// act on it. A save of a whole sewing style leaves this route early, since SaveSewingStyleFile
// does that work and no path comes back here.
void SewingStylePropertyWidget::OpenOrSave(PresetFile file, int mode)
{
    MainFrameBase* frame = MainFrame();
    View3DBase* view3D = frame ? frame->GetView3D() : nullptr;
    if (frame) frame->ResetViewInteraction();
    // The timer stays off while a dialog is open and the preset is applied. Every way out from
    // here on has to start it again, as the early return for a multiple selection and the end of
    // the method both do.
    if (view3D) view3D->SetTimerRunning(false);

    // Each kind has a key of its own, so the folder last used for one kind does not change where
    // the dialogs of the others start.
    QString key, filter;
    switch (file) {
    case PresetFile::SewingStyle:
        key = QStringLiteral("CurrentSEWFilePath");
        filter = SewingStyleFileFilter();
        break;
    case PresetFile::MultiStitch:
        key = QStringLiteral("CurrentMSTPFilePath");
        filter = MultiStitchFileFilter();
        break;
    case PresetFile::SeamAllowance:
        key = QStringLiteral("CurrentSAPFilePath");
        filter = SeamAllowancePropertyWidget::PresetFileFilter();
        break;
    }
    QSettings folders(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path"));
    // A key that was never written gives an empty string, and the dialogs then start in the
    // application folder.
    QString folder = folders.value(key).toString();

    QString path;
    bool asked = true;
    if (mode == 0) {
        if (folder.isEmpty()) folder = GetApplicationFolder();
        path = FileDialog::GetOpenFileName(this, tr("Open file"), folder, filter);
    } else if (file == PresetFile::SewingStyle) {
        // The main window asks for the path itself.
        SaveSewingStyleFile();
        // Keeps the block below from storing a folder or loading anything for a save that has been
        // handled already.
        asked = false;
    } else if (LiveElements().size() > 1) {
        ShowMessageBox(tr(kSewingStyleMultipleSelection));
        if (frame) frame->ResetViewInteraction();
        if (view3D) view3D->SetTimerRunning(true);
        return;
    } else {
        if (folder.isEmpty()) folder = GetApplicationFolder();
        path = FileDialog::GetSaveFileName(this, tr("Save file"), folder, filter);
    }

    // A cancelled dialog gives an empty path, and then neither the stored folder nor pathText
    // changes.
    if (asked && !path.isEmpty()) {
        // Only the folder is remembered, with a slash put back because absolutePath ends without
        // one: /work/presets/flat.sap is stored as /work/presets/.
        folders.setValue(key, QFileInfo(path).absolutePath() + QLatin1Char('/'));
        pathText = path;
        switch (file) {
        // Reached for opening only, as a save has cleared asked. The page is then given its own
        // elements again so that every row and embedded page shows the loaded values.
        case PresetFile::SewingStyle: {
            LoadSewingStyleFile(path);
            const std::vector<Element*> list = LiveElements();
            SetElements(list);
            break;
        }
        case PresetFile::MultiStitch:
            if (mode == 0) multiStitchPage->LoadMultiStitchPreset(path);
            else multiStitchPage->SaveMultiStitchPreset(path);
            break;
        case PresetFile::SeamAllowance:
            if (mode == 0) seamAllowancePage->LoadSeamAllowancePreset(path);
            else seamAllowancePage->SaveSeamAllowancePreset(path);
            break;
        }
    }
    // A style file is left out here because LoadSewingStyleFile updates the thumbnails itself once
    // the styles have changed.
    if (file != PresetFile::SewingStyle) OnUpdateThumbnail();

    if (frame) frame->ResetViewInteraction();
    if (view3D) view3D->SetTimerRunning(true);
}

// Order matters: check and read the file, copy the old contents, overwrite the styles, refresh the
// seams and the main window, record the undo step, and rebuild the icons last. A return before the
// copying leaves every style as it was.
void SewingStylePropertyWidget::LoadSewingStyleFile(const QString& path)
{
    if (path.isEmpty()) return;
    // The reader says nothing of a file it cannot open; one chosen here is
    // worth a word.
    if (!QFileInfo(path).isReadable()) {
        ShowMessageBox(QCoreApplication::translate("PresetFile", "Failed to load Sewing Style preset"));
        return;
    }
    // Read aside: a file the reader refuses changes no style.
    auto loaded = std::make_unique<SewingStyleProperty>();
    if (!loaded->LoadPreset(path)) return;

    std::vector<SewingStyleProperty*> targets;
    // Elements of another type are passed over; if no style is left, nothing is copied and no undo
    // step is made.
    for (Element* element : LiveElements())
        if (auto* style = dynamic_cast<SewingStyleProperty*>(element)) targets.push_back(style);
    if (!targets.empty()) {
        std::vector<SewingStyleProperty*> saved;
        saved.reserve(targets.size());
        // All copies are taken before the first style is overwritten, and saved[i] belongs to
        // targets[i]; the undo step receives both lists in that order.
        for (SewingStyleProperty* target : targets) {
            auto* copy = new SewingStyleProperty;
            copy->CopyWhole(*target);
            saved.push_back(copy);
        }
        // Every selected style receives the same contents: with three styles selected, one file
        // fills all three.
        for (SewingStyleProperty* target : targets) target->CopyFrom(*loaded);
        MainFrameBase* frame = MainFrame();
        PatternEditor* editor = gLibrary.GetPatternEditor();
        // Done once after all styles are filled, so the seams and lines are rebuilt from the final
        // values and not once per style.
        if (editor) RefreshSeamsAndThickLines(*editor);
        // The file's name came with its style.
        if (frame) frame->RefreshSewingStyleNames();
        if (frame) frame->ShowSewingStyleSelectionProperties();
        if (editor) {
            // The copies go to the undo step, while targets is passed without a move. Without an
            // editor there is no step to take the copies, so the other branch deletes them.
            editor->AddUndo(new UnReLoadElement<SewingStyleProperty>(editor, std::move(saved), targets));
        } else {
            for (SewingStyleProperty* copy : saved) delete copy;
        }
    }
    loaded.reset();
    OnUpdateThumbnail();
    if (MainFrameBase* frame = MainFrame())
        if (View3DBase* view = frame->GetView3D()) view->RequestRedraw(false);
}

void SewingStylePropertyWidget::SaveSewingStyleFile()
{
    const std::vector<Element*> list = LiveElements();
    if (list.size() > 1) {
        ShowMessageBox(tr(kSewingStyleMultipleSelection));
        return;
    }
    auto* style = list.empty() ? nullptr : dynamic_cast<SewingStyleProperty*>(list.front());
    // Covers both an empty selection and a single element that is not a sewing style; nothing is
    // written and no message appears.
    if (!style) return;
    // The style's name becomes the suggested file name, so a style called Flat is offered as
    // Flat.sew.
    if (MainFrameBase* frame = MainFrame()) frame->SaveFileOfKind(48, 0, style->name + QStringLiteral(".sew"), true);
}

// Rebuilds the icon of each selected style first and then refreshes the main window once; the
// other order would show the old icons.
void SewingStylePropertyWidget::OnUpdateThumbnail()
{
    for (Element* element : LiveElements())
        if (auto* style = dynamic_cast<SewingStyleProperty*>(element)) style->RebuildIcon(false);
    if (MainFrameBase* frame = MainFrame()) frame->RefreshSewingStyleIcons();
}

// Takes the same two steps as OnUpdateThumbnail but calls UpdateThumbnail on each style in place
// of RebuildIcon; the stitch page picks between them by the signal it sends.
void SewingStylePropertyWidget::OnRecalculateAndUpdateThumbnail()
{
    for (Element* element : LiveElements())
        if (auto* style = dynamic_cast<SewingStyleProperty*>(element)) style->UpdateThumbnail();
    if (MainFrameBase* frame = MainFrame()) frame->RefreshSewingStyleIcons();
}

void SewingStylePropertyWidget::OnPresetEnabled(bool on)
{
    // Switching the group also switches the widgets inside it, so the puckering rows need no
    // handling of their own.
    if (puckeringGroup) puckeringGroup->setEnabled(on);
}

} // namespace Sartorine
