/*
 * Shows the library's fabrics as rows and turns clicks, drags and dropped files into changes of
 * the library. Refresh rebuilds the rows, while UpdateItems only recomputes the usage marks and
 * restyles the rows that exist. A row remembers the selection and the press point on mouse press;
 * the move may start a drag, and otherwise the release selects, with an undo step if the selection
 * changed. Rows hold a fabric id and their position in the list, so they are valid only until the
 * next Refresh. In placement mode adding, copying and dropping are off, and a click switches the
 * placement tab instead.
 */
#include "app/browsers/FabricListWidget.h"

#include "app/browsers/ListPresenters.h"
#include "app/browsers/STListWidget.h"
#include "app/mainwindow/Vestoria.h"
#include "app/widgets/PlacementOnFabricTabBar.h"
#include "pattern/pieces/EditingState.h"
#include "pattern/pieces/GarmentLink.h"
#include "core/Failure.h"
#include "core/STProgressManager.h"
#include "core/SelectionSnapshot.h"
#include "core/StoreHooks.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "undo/UnReFabricLibraryRecords.h"
#include "undo/UnReSelection.h"
#include "view/DropPayload.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>

#include <algorithm>
#include <memory>

namespace Sartorine {

namespace {

constexpr int kPlacementWorkMode = 3;

bool IsFabricFilePath(const QString& path)
{
    // The suffix is the text after the last dot, in lower case, so Denim.ZFAB counts as a fabric
    // file too.
    const QString extension = QFileInfo(path).suffix().toLower();
    return extension == QLatin1String("fab") || extension == QLatin1String("zfab");
}

bool IsPicturePath(const QString& path)
{
    // The path is wrapped in a payload only to reuse its image test, so the list keeps no picture
    // extensions of its own.
    DropPayload file;
    file.kind = DropPayload::File;
    file.path = path;
    return file.IsImageFile();
}

bool ProgressShowing()
{
    STProgressManager* progress = StoreProgress();
    return progress && progress->IsActive();
}

void RedrawBoth(Vestoria* mainWindow)
{
    if (!mainWindow) return;
    if (View2DBase* view = mainWindow->GetView2D()) view->RequestRedraw();
    if (View3DBase* view = mainWindow->GetView3D()) view->RequestRedraw(false);
}

// A new fabric's name that neither a live fabric nor one made earlier in
// the same drop has.
QString NextFabricName(const std::vector<Fabric*>& made)
{
    // The fabrics in made are not in the library yet, so the library may offer a name one of them
    // has already taken.
    QString name = gLibrary.MakeUniqueFabricName();
    auto taken = [&made](const QString& candidate) {
        return std::any_of(made.begin(), made.end(),
                           [&candidate](const Fabric* f) { return f->GetFabricName() == candidate; });
    };
    // Counting goes on from the number in the offered name: if FABRIC_7 is taken by an earlier
    // file, n is 7 and the next try is FABRIC_8. A name without the prefix starts the count at 0,
    // so the first try is FABRIC_1.
    int n = name.startsWith(QLatin1String("FABRIC_")) ? name.section('_', 1, 1).toInt() : 0;
    while (taken(name)) name = QStringLiteral("FABRIC_%1").arg(++n);
    return name;
}

} // namespace

// ---- FabricItemWidget ----

FabricItemWidget::FabricItemWidget(FabricListWidget* list, Vestoria* mainWindow, int fabricElementId)
    : QWidget(list),
      list(list),
      mainWindow(mainWindow),
      position(list ? list->RowCount() : -1),
      fabricElementId(fabricElementId)
{
    setObjectName(QStringLiteral("FabricItemWidget"));
    resize(299, 37);
    form = ListRowForm::Begin(this, "frame_Fabric", QMargins(0, 3, 0, 0), QMargins(0, 0, 0, 0));
    form.Finish(QSize(30, 15), "fabricName", 20);
    form.nameLabel->setFixedHeight(30);
    // The row's constant styles are the list's (one sheet for all rows): a
    // sheet per row made a refresh of 200 rows take a fifth of a second.

    setAcceptDrops(true);
    if (Fabric* fabric = GetFabric()) {
        form.picture->setPixmap(fabric->thumbnail.isNull() ? QPixmap() : QPixmap::fromImage(fabric->thumbnail));
        form.nameLabel->setText(fabric->GetFabricName());
    }
    UpdateNameWidth();
    form.deleteButton->hide();
    connect(form.deleteButton, &QPushButton::clicked, this, &FabricItemWidget::OnDeleteFabric);
}

// Null when the id is not positive, when the element is gone or when it is no fabric. Callers look
// the fabric up again in each handler and do not keep the pointer between events.
Fabric* FabricItemWidget::GetFabric() const
{
    return dynamic_cast<Fabric*>(fabricElementId > 0 ? FindElementById(unsigned(fabricElementId)) : nullptr);
}

void FabricItemWidget::RememberSelection()
{
    // Only ids are kept, because an element may be freed between this call and the moment Select
    // reads them.
    std::vector<SelectionSnapshot> selection;
    CollectSelectedElements(selection);
    rememberedSelection.clear();
    for (const SelectionSnapshot& s : selection)
        if (Element* element = s.GetElement()) rememberedSelection.push_back(element->GetId());
}

void FabricItemWidget::UpdateNameWidth()
{
    if (list) form.nameLabel->setMaximumWidth(form.NameRoom(list->width()));
}

void FabricItemWidget::ApplyState(bool inUse, bool selected, bool patternSelected)
{
    // The sheet is parsed only when the look changes.
    const int look = (inUse ? 4 : 0) + (selected ? 2 : 0) + (patternSelected ? 1 : 0);
    // The three flags make one number from 0 to 7: in use and selected without a selected pattern
    // is 4 + 2 = 6. An equal number means an equal sheet, so setting it again is skipped.
    if (look == shownLook) return;
    shownLook = look;
    shownSelected = selected;
    const char* background = selected ? "#1E1E1F" : "#2C2C2E";
    const char* colour = "#969699";
    const char* font = selected ? "bold 11px" : "11px";
    // A fabric not in use keeps the grey text even when selected. The amber text needs a fabric
    // that is in use and not selected itself, but worn by a selected pattern.
    if (inUse) {
        colour = "#F5F5F9";
        if (!selected && patternSelected) {
            colour = "#FFC44C";
            font = "bold 11px";
        }
    }
    form.frame->setStyleSheet(QStringLiteral("QFrame#frame_Fabric, QLabel#fabricName, QPushButton, QWidget#widget "
                                        "{background: %1; color: %2; font: %3; border: none;}")
                             .arg(QLatin1String(background), QLatin1String(colour), QLatin1String(font)));
}

void FabricItemWidget::mousePressEvent(QMouseEvent* event)
{
    // The press changes no selection, so a drag can start from a row without disturbing what is
    // selected. With the fabric gone, pressed stays false and the later move and release do
    // nothing.
    if (!GetFabric() || !list) return;
    RememberSelection();
    pressPosition = event->localPos();
    pressed = true;
}

void FabricItemWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed || !MovedBeyondClick(pressPosition, event->localPos())) return;
    Fabric* fabric = GetFabric();
    if (!fabric) return;
    // Cleared before the drag runs, so that a release arriving afterwards is not taken for a
    // click.
    pressed = false;
    // The 2D view reads the fabric's place in the store's list under the
    // program's own type.
    const int index = gLibrary.fabricList.IndexOf(fabric);
    auto* data = new QMimeData();
    // The data is the list index as decimal text, so index 4 is sent as "4". It is not the row's
    // position, as Refresh leaves some fabrics without a row. A fabric missing from the list sends
    // empty data.
    data->setData(QLatin1String(DropPayload::ItemMimeType()),
                  index >= 0 ? QByteArray::number(index) : QByteArray());
    ListPresenters::RunDrag(this, data);
}

void FabricItemWidget::Select(Qt::KeyboardModifiers modifiers)
{
    // The release handler has checked the fabric and the list and has called RememberSelection
    // just before; this method relies on all three.
    Fabric* fabric = GetFabric();
    std::vector<SelectionSnapshot> before;
    CollectSelectedElements(before);
    // The held keys are compared as a whole, so Shift and Ctrl together match neither test and act
    // as a plain click.
    const int held = int(modifiers & Qt::KeyboardModifierMask);
    const bool shift = held == int(Qt::ShiftModifier);
    const bool ctrl = held == int(Qt::ControlModifier);
    // Anything but fabrics selected, or a plain click: start afresh.
    const bool othersSelected = std::any_of(rememberedSelection.begin(), rememberedSelection.end(), [](int id) {
        const Element* element = FindElementById(unsigned(id));
        return element && element->GetKind() != KindFabric;
    });
    if (othersSelected || (!shift && !ctrl)) gLibrary.DeselectAll();
    const int anchor = list->Anchor();
    // The range works in both directions: anchor 5 and a click on row 2 select rows 2 to 5.
    // Without an anchor, Shift selects only the clicked row.
    if (shift && anchor >= 0) {
        for (int p = std::min(anchor, position); p <= std::max(anchor, position); ++p)
            if (Fabric* each = list->FabricAt(p)) each->Select();
    } else if (ctrl && fabric->IsSelected()) {
        fabric->Deselect();
    } else {
        fabric->Select();
    }
    // The anchor moves only to a row that ends up selected, so taking a row out with Ctrl leaves
    // the start of the next Shift range where it was.
    if (fabric->IsSelected()) list->SetAnchor(position);
    std::vector<SelectionSnapshot> after;
    CollectSelectedElements(after);
    list->UpdateItems();
    // Clicking the one fabric already selected leaves both snapshots the same, and then no undo
    // step is added.
    if (!IsSameSelection(before, after))
        if (PatternEditor* editor = gLibrary.GetPatternEditor())
            editor->AddUndo(new UnReSelection(editor, before, after));
}

void FabricItemWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressed) return;
    // Cleared before the tests below, so a release that is turned away cannot leave the row
    // waiting for a drag.
    pressed = false;
    Fabric* fabric = GetFabric();
    if (!fabric || !list || !gLibrary.GetPatternEditor()) return;
    const Qt::MouseButton button = event->button();
    if (button != Qt::LeftButton && button != Qt::RightButton) return;
    RememberSelection();
    std::vector<Element*> shown;
    if (list->InPlacementMode()) {
        // The tab of an in-use, textured fabric; the main window selects it
        // alone with its undo step.
        gLibrary.fabricList.MarkFabricsInUse();
        // The inUse flag tested below is fresh, as the marks were made again just above. Without a
        // main window there is no tab bar and the click changes no tab.
        PlacementOnFabricTabBar* bar = mainWindow ? mainWindow->placementOnFabricTabBar : nullptr;
        const Material* front = fabric->GetMaterial(0);
        if (bar && fabric->inUse && front && front->FindTextureByType(0)) {
            const int tab = bar->TabOf(fabric);
            if (tab >= 0) {
                mainWindow->ChangePlacementTab(tab);
                mainWindow->SetPlacementTab(tab);
            }
        }
    } else {
        Select(event->modifiers());
        gLibrary.CollectSelectedFabrics(shown);
    }
    RedrawBoth(mainWindow);
    if (mainWindow) mainWindow->ShowPropertiesAndRedraw(shown);
    // The right button has gone through the same selection as the left one by now, so Reset works
    // on the selection the click has produced.
    if (button != Qt::RightButton) return;
    QMenu menu;
    QAction* reset = menu.addAction(tr("Reset"));
    if (ListPresenters::RunMenu(menu, event->globalPos()) != reset) return;
    // Collected after the menu has closed, so no fabric pointers are held while it is open.
    std::vector<Fabric*> selected;
    gLibrary.fabricList.CollectSelected(selected);
    if (selected.empty()) return;
    // A temporary library of just the selected fabrics limits ResetFabric to them; called on the
    // store's list it would not be confined to the selection.
    FabricLibrary chosen(false);
    for (Fabric* each : selected) chosen.push_back(each);
    chosen.ResetFabric();
}

// The menu is opened by the release of the right button, so this event is swallowed to keep it
// from reaching the parent widgets.
void FabricItemWidget::contextMenuEvent(QContextMenuEvent*) {}

void FabricItemWidget::dragEnterEvent(QDragEnterEvent* event) { event->acceptProposedAction(); }

void FabricItemWidget::dragMoveEvent(QDragMoveEvent* event) { event->acceptProposedAction(); }

void FabricItemWidget::dragLeaveEvent(QDragLeaveEvent* event) { event->accept(); }

// A drop on a row changes existing fabrics, while a drop on the list itself makes new ones. Only
// the first of several files is used.
void FabricItemWidget::dropEvent(QDropEvent* event)
{
    if (ProgressShowing() || (list && list->InPlacementMode())) return;
    const QStringList paths = event->mimeData() ? DropPayload::LocalFiles(*event->mimeData()) : QStringList();
    Fabric* fabric = GetFabric();
    if (paths.isEmpty() || !fabric) return;
    const QString path = paths.front();
    if (IsFabricFilePath(path)) {
        FabricLibrary target(false);
        target.push_back(fabric);
        target.LoadFabricFile(path, true);
        if (list) list->Refresh();
    } else if (IsPicturePath(path)) {
        // With A and B selected, a picture dropped on A goes to both. Dropped on the unselected C
        // it goes to C alone, which becomes the selection.
        if (!fabric->IsSelected()) {
            gLibrary.DeselectAll();
            fabric->Select();
        }
        std::vector<Fabric*> selected;
        gLibrary.fabricList.CollectSelected(selected);
        int face = 0;
        gLibrary.ApplyImageToFabrics(path, selected, &face);
        if (list) list->Refresh();
    }
    event->acceptProposedAction();
}

void FabricItemWidget::OnDeleteFabric()
{
    Fabric* fabric = GetFabric();
    if (!fabric || !list) return;
    // The button of a selected row stands for the whole selection, and fabrics in use are left
    // out. On an unselected row it removes just that fabric.
    if (fabric->IsSelected())
        list->DeleteSelectedUnusedFabrics();
    else
        gLibrary.DeleteFabric(fabric);
    if (mainWindow)
        mainWindow->RefreshFabricList();
    else
        list->Refresh();
}

// ---- FabricListWidget ----

FabricListWidget::FabricListWidget(QWidget* parent, Vestoria* mainWindow)
    : QWidget(parent),
      container(parent),
      mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("FabricListWidget"));
    const ListForm form = ListForm::Build(this, "FabricListWidget", "frame_FabricListWidget", "FabricList");
    addButton = form.addButton;
    copyButton = form.copyButton;
    contents = form.contents;
    listLayout = form.listLayout;
    // The rows' own styles: their buttons, separator line and delete button.
    contents->setStyleSheet(ListRowsStyle("FabricItemWidget"));
    setAcceptDrops(true);
    // Has to follow the assignment of contents, which UpdateMaximumWidth uses without a null test.
    UpdateMaximumWidth();
    connect(addButton, &QPushButton::clicked, this, &FabricListWidget::OnAddFabric);
    connect(copyButton, &QPushButton::clicked, this, &FabricListWidget::OnCopyFabric);
    UpdateCopyButton();
}

bool FabricListWidget::InPlacementMode() const { return gLibrary.workMode == kPlacementWorkMode; }

FabricItemWidget* FabricListWidget::Row(int position) const
{
    return position >= 0 && size_t(position) < rows.size() ? rows[size_t(position)] : nullptr;
}

void FabricListWidget::Refresh()
{
    // The selection is saved before the rebuild and put back after it, before UpdateItems reads it
    // to style the new rows.
    std::vector<Element*> selected;
    gLibrary.CollectSelectedFabrics(selected);
    for (FabricItemWidget* row : rows) {
        listLayout->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    // Emptied before new rows are made, because a row takes its position from RowCount. Each must
    // also be pushed right after it is built, or two rows would share a position.
    rows.clear();
    for (Fabric* fabric : gLibrary.fabricList) {
        if (!fabric || !fabric->GetFlagA()) continue;
        auto* row = new FabricItemWidget(this, mainWindow, fabric->GetId());
        listLayout->addWidget(row);
        rows.push_back(row);
    }
    for (Element* element : selected) element->Select();
    UpdateItems();
    RefreshThumbnails();
    if (mainWindow && !selected.empty()) mainWindow->ShowPropertiesAndRedraw(selected);
}

void FabricListWidget::MarkHighlightedFabrics()
{
    // All marks are cleared first because the walk below only sets them; a fabric whose pattern
    // was deselected would otherwise stay highlighted.
    for (Fabric* fabric : gLibrary.fabricList)
        if (fabric) fabric->usedBySelected = false;
    // The patterns MarkFabricsInUse walks: the editor's and the garment's.
    auto mark = [](const PatternList& patterns) {
        for (Pattern* pattern : patterns)
            if (pattern && pattern->IsSelected())
                if (Fabric* fabric = pattern->GetFabric()) fabric->usedBySelected = true;
    };
    if (EditingState* editor = Editing()) mark(editor->EditedPatterns());
    if (GarmentLink* garment = CurrentGarment()) mark(garment->Patterns());
}

void FabricListWidget::UpdateItems()
{
    // Both kinds of marks are made again before the loop, since ApplyState and the delete buttons
    // read them from the fabrics.
    MarkHighlightedFabrics();
    gLibrary.fabricList.MarkFabricsInUse();
    addButton->setEnabled(!InPlacementMode());
    UpdateCopyButton();
    for (size_t p = 0; p < rows.size(); ++p) {
        FabricItemWidget* row = rows[p];
        Fabric* fabric = row->GetFabric();
        if (!fabric) continue;
        row->ApplyState(fabric->inUse, fabric->IsSelected(), fabric->usedBySelected);
        // The first fabric is never deleted from the list.
        row->DeleteButton()->setVisible(!fabric->inUse && p != 0);
        row->NameLabel()->setText(fabric->GetFabricName());
        row->UpdateNameWidth();
    }
}

void FabricListWidget::UpdateCopyButton()
{
    bool any = false;
    for (Fabric* fabric : gLibrary.fabricList) any = any || (fabric && fabric->GetFlagA() && fabric->IsSelected());
    copyButton->setEnabled(!InPlacementMode() && any);
}

void FabricListWidget::RefreshNames()
{
    for (FabricItemWidget* row : rows)
        if (Fabric* fabric = row->GetFabric()) {
            row->NameLabel()->setText(fabric->GetFabricName());
            row->UpdateNameWidth();
        }
}

void FabricListWidget::RefreshName(const Fabric* fabric)
{
    // A null fabric or one without a row gives index -1 and then a null row, so the body runs only
    // with a valid fabric.
    if (FabricItemWidget* row = Row(IndexOfFabric(fabric))) {
        row->NameLabel()->setText(fabric->GetFabricName());
        row->UpdateNameWidth();
    }
}

void FabricListWidget::RefreshThumbnails()
{
    // A row whose fabric is gone passes null, which RefreshThumbnail ignores.
    for (FabricItemWidget* row : rows) RefreshThumbnail(row->GetFabric());
}

void FabricListWidget::RefreshThumbnail(const Fabric* fabric)
{
    if (FabricItemWidget* row = Row(IndexOfFabric(fabric)))
        row->Picture()->setPixmap(fabric->thumbnail.isNull() ? QPixmap() : QPixmap::fromImage(fabric->thumbnail));
}

Fabric* FabricListWidget::FabricAt(int position) const
{
    FabricItemWidget* row = Row(position);
    return row ? row->GetFabric() : nullptr;
}

int FabricListWidget::IndexOfFabric(const Fabric* fabric) const
{
    if (!fabric) return -1;
    for (size_t p = 0; p < rows.size(); ++p)
        if (rows[p]->GetFabric() == fabric) return int(p);
    return -1;
}

std::vector<Element*> FabricListWidget::GetSelectedFabrics()
{
    // Besides collecting, this call refreshes the marks and the look of the rows. The result is in
    // row order.
    UpdateItems();
    std::vector<Element*> out;
    for (FabricItemWidget* row : rows)
        if (Fabric* fabric = row->GetFabric(); fabric && fabric->IsSelected()) out.push_back(fabric);
    return out;
}

void FabricListWidget::DeleteSelectedUnusedFabrics()
{
    // The marks may be out of date since the last refresh, and a stale one could let a fabric in
    // use be deleted.
    gLibrary.fabricList.MarkFabricsInUse();
    std::vector<Fabric*> unused;
    for (Fabric* fabric : gLibrary.fabricList)
        if (fabric && fabric->GetFlagA() && fabric->IsSelected() && !fabric->inUse) unused.push_back(fabric);
    // Deletion waits until the loop is done, so the list does not change while it is being walked.
    gLibrary.DeleteFabrics(unused);
}

void FabricListWidget::OnAddFabric()
{
    auto* fabric = new Fabric();
    fabric->InitDefaults();
    fabric->SetFabricName(gLibrary.MakeUniqueFabricName());
    gLibrary.AddFabric(fabric, true);
    Refresh();
}

void FabricListWidget::OnCopyFabric()
{
    std::vector<Element*> selected;
    gLibrary.CollectSelectedFabrics(selected);
    std::vector<Fabric*> copies;
    for (Element* element : selected) {
        auto* source = dynamic_cast<Fabric*>(element);
        if (!source) continue;
        // The copy takes over everything the copy constructor carries, the name included, so it
        // gets a unique name of its own before it is added.
        auto* copy = new Fabric(*source);
        copy->SetFabricName(gLibrary.MakeUniqueCopyName(source->GetFabricName()));
        copies.push_back(copy);
    }
    if (copies.empty()) return;
    gLibrary.AddFabrics(copies);
    Refresh();
}

void FabricListWidget::UpdateMaximumWidth()
{
    if (!container) return;
    const QMargins outer = container->contentsMargins();
    // A container 320 wide with margins of 10 on both sides allows 300. The contents are then
    // limited in the same way by this widget's own width, so this step comes first.
    setMaximumWidth(std::max(0, container->width() - outer.left() - outer.right()));
    const QMargins inner = contents->contentsMargins();
    contents->setMaximumWidth(std::max(0, width() - inner.left() - inner.right()));
}

void FabricListWidget::UpdateItemWidths()
{
    for (FabricItemWidget* row : rows) row->UpdateNameWidth();
}

void FabricListWidget::resizeEvent(QResizeEvent* event)
{
    // The widths go from the outside in: the list's limit first, then the names, which are
    // measured against the list's width.
    UpdateMaximumWidth();
    UpdateItemWidths();
    QWidget::resizeEvent(event);
}

void FabricListWidget::dragEnterEvent(QDragEnterEvent* event) { event->acceptProposedAction(); }

void FabricListWidget::dragMoveEvent(QDragMoveEvent* event) { event->acceptProposedAction(); }

void FabricListWidget::dragLeaveEvent(QDragLeaveEvent* event) { event->accept(); }

void FabricListWidget::dropEvent(QDropEvent* event)
{
    if (ProgressShowing() || InPlacementMode()) return;
    const QStringList paths = event->mimeData() ? DropPayload::LocalFiles(*event->mimeData()) : QStringList();
    std::vector<Fabric*> made;
    for (const QString& path : paths) {
        if (IsFabricFilePath(path)) {
            // The unique_ptr keeps the new fabric until its file has been read. On failure it is
            // freed here, and on success release hands it to made.
            auto fabric = std::make_unique<Fabric>(path, false, false, false);
            FabricLibrary target(false);
            target.push_back(fabric.get());
            // The reader has said what is wrong; nothing is made of it.
            if (target.LoadFabricFile(path, false)) made.push_back(fabric.release());
        } else if (IsPicturePath(path)) {
            auto fabric = std::make_unique<Fabric>();
            fabric->InitDefaults();
            fabric->SetFabricName(NextFabricName(made));
            Material* front = fabric->GetMaterial(0);
            std::vector<Texture*> oldTextures, newTextures;
            // Without a front material or with an unreadable picture the fabric is freed by its
            // unique_ptr, and the loop goes on with the next file.
            if (!front || !gLibrary.SetMaterialsTextureFromFile({front}, {}, path, false, oldTextures,
                                                                newTextures, nullptr))
                continue;
            // One repeat of the picture covers its real size.
            if (Texture* texture = front->FindTextureByType(0)) {
                float width = 0, height = 0;
                if (texture->GetPhysicalSize(width, height))
                    fabric->SetFaceTextureSize(0, Vector2(width, height));
            }
            made.push_back(fabric.release());
        }
    }
    // The new fabrics are added together after the loop, so a drop of ten files rebuilds the rows
    // once. If no file gave a fabric, the library and the rows stay as they are.
    if (!made.empty()) {
        gLibrary.AddFabrics(made);
        Refresh();
    }
    event->acceptProposedAction();
}

} // namespace Sartorine
