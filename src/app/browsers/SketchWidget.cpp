// The sketch panel and its thumbnail list.
#include "app/browsers/SketchWidget.h"

#include "app/mainwindow/Vestoria.h"
#include "core/Element.h"
#include "core/Failure.h"
#include "core/frame/View3DBase.h"
#include "document/Library.h"
#include "editor/SketchEditor.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

namespace Sartorine {

namespace {

constexpr int kSketchMode = 2;

// A function-local static, made at its first use, so a presenter can be installed before any list
// exists. It starts empty, and mouseReleaseEvent then opens the menu with QMenu's own blocking
// exec.
SketchListWidget::MenuPresenter& MenuPresenterSlot()
{
    static SketchListWidget::MenuPresenter presenter;
    return presenter;
}

// Null when the store has no current editor or when that editor is not a SketchEditor, so callers
// test the result before using it.
SketchEditor* CurrentLayer() { return dynamic_cast<SketchEditor*>(gLibrary.currentSketchEditor); }

// Accepts null so that callers can pass View3DWindow() straight in.
void RedrawAndRefreshBrowser(Vestoria* main)
{
    if (!main) return;
    if (View3DBase* view = main->GetView3D()) view->RequestRedraw(false);
    main->RefreshObjectBrowser(nullptr);
}

// The cast is unchecked: the list must hold nothing but ListWidgetSketchItem rows, which is what
// RefreshSketchList puts there. Null when no row has the id.
ListWidgetSketchItem* ItemOf(QListWidget* list, int id)
{
    for (int row = 0; row < list->count(); ++row) {
        auto* item = static_cast<ListWidgetSketchItem*>(list->item(row));
        if (item->id == id) return item;
    }
    return nullptr;
}

} // namespace

// Handing the list to the base constructor inserts the item at the end and gives the list its
// ownership, so no addItem call follows.
ListWidgetSketchItem::ListWidgetSketchItem(QListWidget* list, const QImage& thumbnail, int id)
    : QListWidgetItem(list),
      id(id)
{
    SetThumbnail(thumbnail);
}

void ListWidgetSketchItem::SetThumbnail(const QImage& image)
{
    setIcon(QIcon(QPixmap::fromImage(image)));
}

// ---- SketchListWidget ----

SketchListWidget::SketchListWidget(SketchWidget* parent)
    : QListWidget(parent),
      panel(parent)
{
    setObjectName(QStringLiteral("SketchListWidget"));
    setMouseTracking(true);
    setStyleSheet(QStringLiteral("align = center"));
    setLineWidth(0);
    setEditTriggers(QAbstractItemView::EditTriggers(10));
    setIconSize(QSize(150, 100));
    setMovement(QListView::Static);
    setFlow(QListView::TopToBottom);
    setProperty("isWrapping", false);
    setSpacing(3);
    // Icon mode would by default flow left to right with movable items. Qt keeps properties that
    // were set explicitly, so the static movement and top-to-bottom flow chosen above survive this
    // call.
    setViewMode(QListView::IconMode);
    setBatchSize(100);
    connect(this, &QListWidget::itemSelectionChanged, this, &SketchListWidget::OnRefreshSelect);
}

// Returns the presenter that was in place, so that a caller can put it back when done.
SketchListWidget::MenuPresenter SketchListWidget::SetMenuPresenter(MenuPresenter presenter)
{
    MenuPresenter previous = std::move(MenuPresenterSlot());
    MenuPresenterSlot() = std::move(presenter);
    return previous;
}

// The id is looked up at every click because the item holds no pointer to its layer. Sketch mode
// is entered before the layer is made current; when the id yields no sketch layer the current one
// stays as it was, and the view and browser are still refreshed.
void SketchListWidget::ActivateSketch(QListWidgetItem* item)
{
    if (!item) return;
    auto* layer = dynamic_cast<SketchEditor*>(
        FindElementById(unsigned(static_cast<ListWidgetSketchItem*>(item)->id)));
    Vestoria* main = panel ? panel->View3DWindow() : nullptr;
    if (!main) return;
    if (gLibrary.workMode != kSketchMode) main->OnChangeToSketchMode(true);
    if (layer)
        gLibrary.SetCurrentSketchEditor(layer);
    else
        stAssert(false, "Dialog/SketchListWidget", 110);
    RedrawAndRefreshBrowser(main);
}

// The base handler is not called, so a press on empty space leaves the selection alone. Any button
// activates the item, the right one included: mouseReleaseEvent relies on this, since its Delete
// entry acts on the current layer.
void SketchListWidget::mousePressEvent(QMouseEvent* event)
{
    QListWidgetItem* item = itemAt(event->pos());
    if (!item) return;
    // One change of the selection: clearing it first would mark the current
    // layer's item again on the way.
    selectionModel()->select(indexFromItem(item), QItemSelectionModel::ClearAndSelect);
    ActivateSketch(item);
}

// Delete removes the current layer, not the item under the pointer; the press before has normally
// made them the same. A dismissed menu changes nothing, while a chosen entry rebuilds the list and
// so frees its items.
void SketchListWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton || !itemAt(event->pos())) return;
    QMenu menu;
    QAction* remove = menu.addAction(tr("Delete"));
    const MenuPresenter& presenter = MenuPresenterSlot();
    QAction* chosen = presenter ? presenter(menu, event->globalPos()) : menu.exec(event->globalPos());
    if (!chosen) return;
    if (chosen == remove)
        if (SketchEditor* layer = CurrentLayer()) gLibrary.DeleteSketchEditor(layer);
    if (panel) panel->RefreshSketchList();
}

// Runs on selection changes made by code as well as by the user. An emptied selection is undone
// while a layer is current, so the list keeps showing which one that is.
void SketchListWidget::OnRefreshSelect()
{
    if (!panel) return;
    if (selectedItems().isEmpty())
        if (SketchEditor* layer = CurrentLayer()) {
            // Without the blocker, setSelected would emit itemSelectionChanged and enter this slot
            // again.
            const QSignalBlocker quiet(this);
            for (int row = 0; row < count(); ++row) {
                auto* each = static_cast<ListWidgetSketchItem*>(item(row));
                if (each->id == layer->GetId()) each->setSelected(true);
            }
        }
    if (Vestoria* main = panel->View3DWindow()) main->RefreshObjectBrowser(nullptr);
}

// ---- SketchWidget ----

SketchWidget::SketchWidget(QWidget* mainWindow)
    : QWidget(nullptr),
      mainWindow(mainWindow)
{
    if (objectName().isEmpty()) setObjectName(QStringLiteral("SketchWidget"));
    resize(303, 602);
    setWindowTitle(QCoreApplication::translate("SketchWidget", "Form"));
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(2);
    struct Button {
        // A reference to the member pointer: the loop's assignment through b.button fills the
        // member itself, even though the table is const.
        QPushButton*& button;
        const char* name;
        const char* text;
        int minimumHeight; // -1: the default size policy
    };
    const Button buttons[] = {
        {pushButtonNewSketch, "pushButtonNewSketch", "Add", 1},
        {pushButtonDeleteSketch, "pushButtonDeleteSketch", "Delete", 1},
        {pushButtonClearSketch, "pushButtonClearSketch", "Delete All", 0},
        {pushButtonComplete, "pushButtonComplete", "Complete", 0},
        {pushButtonPrint, "pushButtonPrint", "Print", -1},
    };
    for (const Button& b : buttons) {
        b.button = new QPushButton(this);
        b.button->setObjectName(QLatin1String(b.name));
        b.button->setText(QCoreApplication::translate("SketchWidget", b.text));
        if (b.minimumHeight >= 0) {
            b.button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            b.button->setMinimumSize(1, b.minimumHeight);
        }
        horizontalLayout->addWidget(b.button);
    }
    gridLayout->addLayout(horizontalLayout, 0, 0);
    sketchList = new SketchListWidget(this);
    gridLayout->addWidget(sketchList, 1, 0);
    connect(pushButtonNewSketch, &QPushButton::clicked, this, &SketchWidget::OnAddSketch);
    connect(pushButtonDeleteSketch, &QPushButton::clicked, this, &SketchWidget::OnDeleteSketch);
    connect(pushButtonClearSketch, &QPushButton::clicked, this, &SketchWidget::OnClear);
    connect(pushButtonComplete, &QPushButton::clicked, this, &SketchWidget::OnComplete);
    connect(pushButtonPrint, &QPushButton::clicked, this, &SketchWidget::OnPrint);
}

// Each step is tested before the next is followed, so a non-null result guarantees that view3D and
// its Scene() can be used without further checks.
Vestoria* SketchWidget::View3DWindow() const
{
    auto* main = qobject_cast<Vestoria*>(mainWindow);
    return main && main->view3D && main->view3D->Scene() ? main : nullptr;
}

// The image is both input and output: callers fill it with the layer's present thumbnail, which
// then survives a missing window or a failed grab.
void SketchWidget::GrabViewThumbnail(QImage& image)
{
    Vestoria* main = View3DWindow();
    if (!main) return;
    const QImage frame = main->GrabView3D(false);
    // A failed grab keeps the picture there was rather than blanking it.
    if (frame.isNull()) return;
    // The proportions are not kept: a 1600 x 900 frame shrinks 16 times across and 9 times down to
    // fill the 100 x 100 square.
    image = frame.scaled(100, 100, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// clear() deletes the items, so no item pointer may be kept across this call. With no current
// layer the new list has no selection.
void SketchWidget::RefreshSketchList()
{
    sketchList->clear();
    const SketchEditor* current = CurrentLayer();
    for (SketchEditor* layer : gLibrary.sketchEditors) {
        if (!layer) continue;
        auto* item = new ListWidgetSketchItem(sketchList, layer->thumbnail, layer->GetId());
        if (layer == current) item->setSelected(true);
    }
    RedrawAndRefreshBrowser(View3DWindow());
}

// Layer and item get the same picture, so a later rebuild from layer->thumbnail shows what the
// list shows now. A layer without a row is left untouched.
void SketchWidget::UpdateThumbnail(SketchEditor* layer)
{
    if (!layer || !View3DWindow()) return;
    ListWidgetSketchItem* item = ItemOf(sketchList, layer->GetId());
    if (!item) return;
    QImage image = layer->thumbnail;
    GrabViewThumbnail(image);
    layer->SetThumbnail(image);
    item->SetThumbnail(image);
}

void SketchWidget::SelectSketchItem(const SketchEditor* layer)
{
    if (!layer) return;
    if (ListWidgetSketchItem* item = ItemOf(sketchList, layer->GetId())) item->setSelected(true);
}

void SketchWidget::OnAddSketch()
{
    Vestoria* main = View3DWindow();
    if (!main) return;
    if (gLibrary.workMode != kSketchMode) main->SetWorkMode(kSketchMode, false);
    // The outgoing layer's picture is taken while it is still current; once the new layer is added
    // the view may no longer show it.
    if (SketchEditor* current = CurrentLayer()) {
        QImage image = current->thumbnail;
        GrabViewThumbnail(image);
        current->SetThumbnail(image);
    }
    // The new layer starts with a blank picture, as nothing has been drawn on it yet.
    const QImage blank(QStringLiteral(":Vestoria/Resources/Spec/blank_sketch.png"));
    gLibrary.AddSketchEditor(
        new SketchEditor(blank, main->view3D->Scene()->camera, gLibrary.sketchToolMode));
    RefreshSketchList();
}

void SketchWidget::OnDeleteSketch()
{
    if (SketchEditor* current = CurrentLayer()) gLibrary.DeleteSketchEditor(current);
    RefreshSketchList();
}

void SketchWidget::OnClear()
{
    gLibrary.ClearSketchEditors();
    RefreshSketchList();
    RedrawAndRefreshBrowser(View3DWindow());
}

void SketchWidget::UnselectAll()
{
    gLibrary.DeselectSketchEditors();
    RefreshSketchList();
}

// The mode is tested here because CompleteCurrentSketch does not test it.
void SketchWidget::OnComplete()
{
    if (gLibrary.workMode == kSketchMode) CompleteCurrentSketch();
}

// The order matters: editing ends first so the picture is grabbed afterwards, and the grab comes
// before the deselection, while the layer is still current. The list is rebuilt last, to read the
// new thumbnail and the absent current layer.
void SketchWidget::CompleteCurrentSketch()
{
    SketchEditor* current = CurrentLayer();
    if (!current) return;
    current->ResetEditState();
    UpdateThumbnail(current);
    // With no layer current its notes would stay up over the scene.
    current->HideComments();
    gLibrary.DeselectSketchEditors();
    RefreshSketchList();
}

void SketchWidget::OnPrint()
{
    if (Vestoria* main = View3DWindow()) main->PrintWindowImage(false);
}

} // namespace Sartorine
