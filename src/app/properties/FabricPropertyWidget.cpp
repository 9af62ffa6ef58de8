/*
 * Edits the selected fabrics: name, opacity, the materials of three faces and the physical
 * properties, with buttons that load, save or reset parts of them. SetElements fills the rows and
 * sub-pages from the list the page was given, whereas the button handlers ask gLibrary afresh for
 * the selected fabrics. Handlers that change fabrics collect the old values before writing, add
 * one undo step and then refill the page. File dialogs run with the view timer stopped and start
 * in a remembered folder.
 */
#include "app/properties/FabricPropertyWidget.h"

#include "app/dialogs/FileDialog.h"
#include "app/properties/PageMaterial.h"
#include "app/properties/PagePhysical.h"
#include "app/widgets/STEditImage.h"
#include "app/widgets/STPropertyItem.h"
#include "app/widgets/STTabWidget.h"
#include "core/Failure.h"
#include "core/SelectionSnapshot.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "core/frame/MainFrameBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "undo/UnReFaceMaterialRecords.h"
#include "undo/UnReSetParameter.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QToolButton>

namespace Sartorine {

namespace {

// The button has no parent yet; it gets one when AddHeader puts it into the header's layout. The
// same holds for TextButton.
QToolButton* ToolButton(const char* name, const char* stem)
{
    auto* button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(19, 19);
    button->setIconSize(QSize(19, 19));
    button->setStyleSheet(PropertyButtonStyle(stem));
    return button;
}

QPushButton* TextButton(const QString& text, const char* name, const char* icon)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setFixedSize(73, 19);
    button->setAutoFillBackground(true);
    button->setIconSize(QSize(19, 19));
    button->setIcon(QIcon(QStringLiteral(":/Vestoria/Resources/Property/") + QLatin1String(icon)));
    return button;
}

// Asks the library each time, so the result follows the present selection and not the list the
// page last showed. Anything that is not a Fabric is dropped.
std::vector<Fabric*> SelectedFabrics()
{
    std::vector<Element*> selected;
    gLibrary.CollectSelectedFabrics(selected);
    std::vector<Fabric*> out;
    for (Element* element : selected)
        if (auto* fabric = dynamic_cast<Fabric*>(element)) out.push_back(fabric);
    return out;
}

// The same selection left as Element pointers, the form SetElements takes when a handler refills
// the page.
std::vector<Element*> SelectedFabricElements()
{
    std::vector<Element*> selected;
    gLibrary.CollectSelectedFabrics(selected);
    return selected;
}

// Remembered folders of the page's dialogs, group "Path".
QString RememberedFolder(const char* key)
{
    QSettings store(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path"));
    const QString folder = store.value(QLatin1String(key)).toString();
    // Until a folder has been stored under the key, the dialog starts in the application folder.
    return folder.isEmpty() ? GetApplicationFolder() : folder;
}

void RememberFolder(const char* key, const QString& path)
{
    QSettings store(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path"));
    // Only the folder is kept, with a closing slash: "/data/cloth/a.zfab" is stored as
    // "/data/cloth/".
    store.setValue(QLatin1String(key), QFileInfo(path).path() + QStringLiteral("/"));
}

// No frame is simulated or drawn while a dialog of the page is open.
struct ViewTimerStopped {
    ViewTimerStopped()
    {
        if (MainFrameBase* frame = MainFrame()) frame->ResetAndStopViewTimer();
    }
    // Restarting in the destructor covers every way out of a handler, including the early return
    // after a cancelled dialog. As the object lives to the end of the handler, the timer also
    // stays stopped while the file is read or written.
    ~ViewTimerStopped()
    {
        if (MainFrameBase* frame = MainFrame()) frame->ResetAndStartViewTimer();
    }
};

} // namespace

FabricPropertyWidget::FabricPropertyWidget(QWidget* parent) : QWidget(parent)
{
    SetupPageUi(this, tr("FabricProperty"), true);
    if (!layout()) new QGridLayout(this);
    setWindowFlags(Qt::FramelessWindowHint);

    fabricOpen = TextButton(tr("Open"), "btnFabricOpen", "obj_txtbtn_icon_open_overpress.png");
    fabricSave = TextButton(tr("Save"), "btnFabricSave", "property_txtbtn_icon_save_none.png");
    AddHeader(tr("Fabric"), false, {fabricOpen, fabricSave});
    connect(fabricOpen, &QPushButton::clicked, this, &FabricPropertyWidget::OnFabricOpen);
    connect(fabricSave, &QPushButton::clicked, this, &FabricPropertyWidget::OnFabricSave);

    nameRow = new STEditorT<Fabric, QString>(&Fabric::SetFabricName, &Fabric::GetFabricName, tr("Name"), this);
    nameRow->setObjectName(QStringLiteral("Name"));
    nameRow->recordUndo = true;
    AddPropertyItem(nameRow, BaseLayout(), true);

    materialReset = ToolButton("btnMaterialReset", "property_btn_reset");
    STPropertyItem* material = AddHeader(tr("Material"), true, {materialReset});
    connect(materialReset, &QToolButton::clicked, this, &FabricPropertyWidget::OnResetMaterial);
    // The faces are built where they will sit: moved there built, each
    // would be restyled whole.
    materialTabs = new STTabWidget;
    material->AddSubWidget(materialTabs);
    frontPage = new PageMaterial(materialTabs->PageParent(), true);
    // The 1 and 2 given for back and side are the numbers OnResetMaterial uses for the same faces,
    // where the front is 0.
    backPage = new PageMaterial(materialTabs->PageParent(), true, 1, 31);
    sidePage = new PageMaterial(materialTabs->PageParent(), true, 2, 31);
    materialTabs->TabWidget()->addTab(frontPage, QStringLiteral("Front"));
    materialTabs->TabWidget()->addTab(backPage, QStringLiteral("Back"));
    materialTabs->TabWidget()->addTab(sidePage, QStringLiteral("Side"));
    material->ShowSubItem(true);

    opacityRow = new STSpinSliderT<Fabric, int>(&Fabric::SetOpacity, &Fabric::GetOpacityPercent, tr("Opacity"), this);
    opacityRow->SetRange(0, 100);
    AddPropertyItem(opacityRow, BaseLayout(), true);
    opacityRow->setObjectName(QStringLiteral("Opacity"));

    physicalOpen = ToolButton("btnPhysicalOpen", "property_btn_open");
    physicalSave = ToolButton("btnPhysicalSave", "property_btn_save");
    STPropertyItem* physical = AddHeader(tr("Physical Property"), true, {physicalOpen, physicalSave});
    connect(physicalOpen, &QToolButton::clicked, this, &FabricPropertyWidget::OnPressOpen);
    connect(physicalSave, &QToolButton::clicked, this, &FabricPropertyWidget::OnPressSave);
    physicalPage = new PagePhysical(physical->SubParent());
    physical->AddSubWidget(physicalPage);
    physical->ShowSubItem(true);

    AddSpacer(BaseLayout());
}

// Builds a title with its buttons pushed to the right edge by an expanding spacer, and adds it at
// the end of the page. The item is returned so that the caller can hang a sub-page under the
// title, as the material and physical parts do.
STPropertyItem* FabricPropertyWidget::AddHeader(const QString& title, bool coloured, std::vector<QWidget*> buttons)
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title, header);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    label->setMinimumHeight(25);
    label->setMaximumHeight(25);
    label->setAutoFillBackground(true);
    if (coloured) label->setStyleSheet(QStringLiteral("color: %1;").arg(QStringLiteral("#FFC44C")));
    row->addWidget(label);
    row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (QWidget* button : buttons) row->addWidget(button);
    auto* item = new STPropertyItem;
    item->AddWidget(header);
    AddToLayout(item, BaseLayout());
    return item;
}

void FabricPropertyWidget::SetElements(const std::vector<Element*>& list)
{
    Element* first = KeepShownElements(this, list);
    // The new list is already kept when this returns, but the rows go on showing the former values
    // if the first element is neither a pattern nor a fabric.
    if (!first || (first->kind != KindPattern && first->kind != KindFabric)) return;
    // The rows and sub-pages get a copy, which stays unchanged even if elements is replaced during
    // the refresh.
    const std::vector<Element*> shown = elements;
    for (STSubPropertyItemT* row : RegisteredWidgets()) row->SetElements(shown);
    // The tabs and the physical page are not among the registered rows, so they have to be given
    // the selection separately.
    materialTabs->SetElements(shown);
    physicalPage->SetElements(shown);
}

void FabricPropertyWidget::OnFabricOpen()
{
    ViewTimerStopped stopped;
    const QString path = FileDialog::GetOpenFileName(this, tr("Open file"), RememberedFolder("CurrentFabricFilePath"),
                                                     QStringLiteral("Fabric Files (*.fab *.zfab *.FAB *.ZFAB)"));
    if (path.isEmpty()) return;
    // Stored before the file is read, so the next dialog opens in this folder even if loading
    // fails.
    RememberFolder("CurrentFabricFilePath", path);
    // A temporary library lists just the selected fabrics, so the file is loaded for them and not
    // for the document's whole library.
    FabricLibrary chosen(false);
    if (FabricLibrary* library = DocumentFabrics()) {
        std::vector<Fabric*> selected;
        library->CollectSelected(selected);
        for (Fabric* fabric : selected) chosen.push_back(fabric);
    }
    // No fabric to read into: nothing to load and no step.
    if (!chosen.empty()) chosen.LoadFabricFile(path, true);
    // SetElements takes a reference and rewrites the member elements. Passing the member itself
    // would let the argument change during the call, so a copy is passed.
    const std::vector<Element*> list = elements;
    SetElements(list);
}

// With several fabrics selected, the first one gives the proposed file name: a fabric called Denim
// proposes "Denim.zfab". With none selected nothing happens.
void FabricPropertyWidget::OnFabricSave()
{
    const std::vector<Fabric*> fabrics = SelectedFabrics();
    if (fabrics.empty()) return;
    if (MainFrameBase* frame = MainFrame())
        frame->SaveFileOfKind(44, 0, fabrics.front()->GetFabricName() + QStringLiteral(".zfab"), false);
}

void FabricPropertyWidget::OnPressOpen() { PresetFile(0); }
void FabricPropertyWidget::OnPressSave() { PresetFile(1); }

// Mode 0 opens a preset and any other mode saves one. Both share a remembered folder and a file
// filter, so a preset just saved is found at once when opening.
void FabricPropertyWidget::PresetFile(int mode)
{
    ViewTimerStopped stopped;
    const QString folder = RememberedFolder("CurrentPSPFilePath");
    const QString filter = QStringLiteral("Physical Property Files (*.PSP *.psp)");
    const QString path = mode == 0 ? FileDialog::GetOpenFileName(this, tr("Open file"), folder, filter)
                                   : FileDialog::GetSaveFileName(this, tr("Save file"), folder, filter);
    if (path.isEmpty()) return;
    RememberFolder("CurrentPSPFilePath", path);
    if (mode == 0)
        LoadPhysicalPreset(path);
    else
        SavePhysicalPreset(path);
    // The page is refilled after loading and saving alike, whatever the result; the copy is needed
    // for the same reason as in OnFabricOpen.
    const std::vector<Element*> list = elements;
    SetElements(list);
}

// Gives every selected fabric the properties read from the file, as one undo step. Both failures,
// no fabric or an unreadable file, return false before any fabric is touched, so they leave
// neither a partial change nor a step.
bool FabricPropertyWidget::LoadPhysicalPreset(const QString& path)
{
    const std::vector<Fabric*> fabrics = SelectedFabrics();
    if (fabrics.empty()) return false;
    // The file is read into a separate object, so a read that fails halfway cannot leave its
    // values in a fabric.
    PatternPhysicalProperty preset;
    if (!LoadPhysicalPropertyPreset(preset, path)) {
        ShowMessageBox(tr("The physical property file cannot be read."));
        return false;
    }
    std::vector<PatternPhysicalProperty> before;
    before.reserve(fabrics.size());
    // All old values are gathered before the first write, and before[i] must belong to fabrics[i]
    // for undo to restore the right one.
    for (Fabric* fabric : fabrics) before.push_back(fabric->GetPhysicalProperty());
    for (Fabric* fabric : fabrics) fabric->SetPhysicalProperty(preset);
    if (PatternEditor* editor = gLibrary.GetPatternEditor())
        editor->AddUndo(new UnReSetParameter<Fabric, PatternPhysicalProperty>(
            editor, fabrics, std::move(before), &Fabric::GetPhysicalProperty, &Fabric::SetPhysicalProperty, 0));
    // The page is refilled from the current selection, which may differ from the list it was
    // showing.
    SetElements(SelectedFabricElements());
    return true;
}

// A preset holds a single set of properties, so only the first selected fabric is written. The
// result is false without a selection, and otherwise whatever the writer returns.
bool FabricPropertyWidget::SavePhysicalPreset(const QString& path)
{
    const std::vector<Fabric*> fabrics = SelectedFabrics();
    if (fabrics.empty()) return false;
    return SavePhysicalPropertyPreset(fabrics.front()->GetPhysicalProperty(), path);
}

// Puts the faces of the selected fabrics back to a default-built Material and records what they
// held. The lists changed, faces and saved run in parallel, one entry for each reset face: a
// fabric whose front and back are both reset appears twice in changed, with faces 0 and 1.
void FabricPropertyWidget::OnResetMaterial()
{
    const Material reference;
    const std::vector<Fabric*> fabrics = SelectedFabrics();
    std::vector<SelectionSnapshot> before, after;
    // The selection is captured before and after the reset, so that the undo record has both
    // states.
    CollectSelectedElements(before);
    std::vector<Fabric*> changed;
    std::vector<uint32_t> faces;
    std::vector<Material> saved;
    for (Fabric* fabric : fabrics)
        for (int face = 0; face < 3; ++face) {
            // The front is always considered, back and side only while they are separate. A fabric
            // with just a separate back has faces 0 and 1 checked and face 2 passed over.
            if ((face == 1 && !fabric->separateBack) || (face == 2 && !fabric->separateSide)) continue;
            Material* m = fabric->GetMaterial(face);
            // A face that already equals the default is left out, so resetting an untouched fabric
            // adds no step.
            if (!m || reference.IsEqual(*m)) continue;
            // The material itself lives on until the store's sweep; the
            // record keeps a copy of what it was.
            if (face != 0) fabric->SetSeparateFace(false, face);
            // The copy must be taken before CopyFrom, which overwrites the only other holder of
            // the old values.
            saved.push_back(*m);
            m->CopyFrom(reference);
            faces.push_back(uint32_t(face));
            changed.push_back(fabric);
        }
    CollectSelectedElements(after);
    if (changed.empty()) return;
    // This walks the selected fabrics and not changed, where a fabric can stand up to three times.
    // The update comes after all faces are reset, so patterns and thumbnail take the final
    // materials in one pass.
    for (Fabric* fabric : fabrics) {
        fabric->ApplyToPatterns();
        fabric->UpdateThumbnail();
    }
    if (PatternEditor* editor = gLibrary.GetPatternEditor())
        editor->AddUndo(new UnReResetMaterial(editor, changed, faces, saved, before, after));
    SetElements(SelectedFabricElements());
}

} // namespace Sartorine
