/*
 * Shows the program's elements as a tree and keeps the tree's selection and the elements' own
 * selection in step. Items carry an element's id, never its pointer, so an element freed elsewhere
 * resolves to null instead of being touched. Rebuild fills the tree from a root node or from a
 * flat list under one group item, and Index then maps ids to items for ItemOf. A user's selection
 * travels from the items through OnUpdateSelectedItem to the elements and the undo list;
 * UpdateSelection brings selections made elsewhere back with signals blocked. The board and point
 * commands change the library's list, record one undo step and then refill the page.
 */
#include "app/browsers/SelectTreeCtrl.h"

#include "avatar/Arrangement.h"
#include "avatar/Measure.h"
#include "avatar/MeasureKinds.h"
#include "avatar/Pan.h"
#include "cloth/ClothController.h"
#include "core/SelectionSnapshot.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ThickParametricLine.h"
#include "scene/Transformer3D.h"
#include "sewing/Piping.h"
#include "sewing/SeamLinePair.h"
#include "sewing/SeamLineStitchShape2DPair.h"
#include "undo/UnReChangeArrangement.h"
#include "undo/UnReChangePan.h"
#include "undo/UnReSelection.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <climits>

namespace Sartorine {

namespace {

// Stores the id under ElementRole for ElementOf to resolve later. The item is a SelectTreeCtrlItem
// so that sorting uses its operator<.
QTreeWidgetItem* MakeElementItem(Element* element, int type = 0)
{
    auto* item = new SelectTreeCtrlItem(QStringList(element->name), type);
    item->setData(0, SelectTreeCtrl::ElementRole, element->GetId());
    return item;
}

QIcon ShowHideIcon(bool shown)
{
    const QString show = QStringLiteral(":/Vestoria/Resources/Property/obj_icon_show.png");
    const QString hide = QStringLiteral(":/Vestoria/Resources/Property/obj_icon_hide.png");
    QIcon icon;
    icon.addFile(shown ? show : hide, QSize(10, 10), QIcon::Normal, QIcon::On);
    icon.addFile(shown ? hide : show, QSize(10, 10), QIcon::Normal, QIcon::Off);
    return icon;
}

// A measure's kind picture, and the hide picture, by its shown flag.
QIcon MeasureIcon(const Measure& measure)
{
    const QString folder = QStringLiteral(":/Vestoria/Resources/Property/");
    // The height test comes first, so a height measure gets its own picture whatever its type
    // value is.
    const QString kind =
        folder + (dynamic_cast<const HeightMeasure*>(&measure)
                      ? QStringLiteral("obj_icon_measure_height.png")
                  : measure.type == 1 ? QStringLiteral("obj_icon_measure_surface.png")
                                      : QStringLiteral("obj_icon_measure_basic.png"));
    const QString hide = folder + QStringLiteral("obj_icon_hide.png");
    QIcon icon;
    // Measure items have no children, and the view draws an unexpanded item in the Off state. A
    // shown measure therefore shows its kind picture, a hidden one the hide picture.
    icon.addFile(kind, QSize(10, 10), QIcon::Normal, measure.shown ? QIcon::Off : QIcon::On);
    icon.addFile(hide, QSize(10, 10), QIcon::Normal, measure.shown ? QIcon::On : QIcon::Off);
    return icon;
}

// Ordinary and active items, and locked shapes and inactive seam pairs.
const QColor kNormalText(140, 140, 142);
// Black, so locked shapes and inactive pairs stand darker than the grey of ordinary items.
const QColor kDimText(0, 0, 0);

QTreeWidgetItem* AddElementItem(QTreeWidgetItem* parent, Element* element)
{
    QTreeWidgetItem* item = MakeElementItem(element);
    parent->addChild(item);
    return item;
}

// The seam pairs with their stitches, after the pipings, under the editor.
void AddEditorItems(QTreeWidgetItem* parent, PatternEditor* editor)
{
    for (Piping* piping : editor->pipings)
        if (piping) AddElementItem(parent, piping);
    for (SeamLinePair* pair : editor->seamLinePairs) {
        if (!pair) continue;
        QTreeWidgetItem* item = AddElementItem(parent, pair);
        // RenewShowIcons and RefreshSeamLinePairItems set the same colour and icon on existing
        // items; a change to the rule here belongs there too.
        item->setForeground(0, pair->GetActivate() ? kNormalText : kDimText);
        item->setIcon(1, ShowHideIcon(pair->GetShow()));
        for (SeamLineStitchShape2DPair* stitch : pair->stitchPairs) {
            if (!stitch) continue;
            const Element& element = *stitch;
            // A plain item, not a SelectTreeCtrlItem, so stitches sort by the base class's text
            // comparison and not by trailing number.
            auto* plain = new QTreeWidgetItem(QStringList(element.name));
            plain->setData(0, SelectTreeCtrl::ElementRole, element.GetId());
            item->addChild(plain);
        }
    }
}

// A node's scene objects (a shape's meshes under it) and controllers (a
// garment's patterns under it).
void AddObjectItems(QTreeWidgetItem* parent, Transformer3D* node)
{
    for (SceneObject* object : node->sceneObjects) {
        if (!object) continue;
        QTreeWidgetItem* item = AddElementItem(parent, object);
        if (auto* shape = dynamic_cast<MatShape*>(object))
            for (MatMesh* mesh : shape->meshes)
                if (mesh) AddElementItem(item, mesh);
    }
    for (Controller* controller : node->controllers) {
        if (!controller) continue;
        QTreeWidgetItem* item = AddElementItem(parent, controller);
        if (auto* cloth = dynamic_cast<ClothController*>(controller))
            for (Pattern* pattern : cloth->Patterns())
                if (pattern) AddElementItem(item, pattern);
    }
}

// The thick lines of a pattern and of its inner shapes, under the pattern.
void AddThickLineItems(QTreeWidgetItem* parent, Pattern* pattern)
{
    auto add = [parent](Shape2D* shape) {
        for (ThickParametricLine* line : shape->ThickLines)
            if (line) AddElementItem(parent, line);
    };
    add(pattern);
    for (Shape2D* inner : pattern->innerShapes)
        if (inner) add(inner);
}

// Adds the node and, depth first, what hangs below it: scene objects, controllers, child nodes,
// then a pattern's thick lines or an editor's pipings and seam pairs. A skipped node takes its
// whole subtree with it.
void AddNodeItems(QTreeWidgetItem* parent, Transformer* node, const Transformer* skipped)
{
    // The garment's own drawing node is none of the user's.
    if (!node || (skipped && node == skipped)) return;
    QTreeWidgetItem* item = AddElementItem(parent, node);
    // Nodes that are not shapes keep the view's default text colour.
    if (auto* shape = dynamic_cast<Shape2D*>(node))
        item->setForeground(0, shape->Locked ? kDimText : kNormalText);
    if (auto* node3D = dynamic_cast<Transformer3D*>(node)) AddObjectItems(item, node3D);
    for (Transformer* child : node->children) AddNodeItems(item, child, skipped);
    if (node->GetKind() == KindPattern)
        if (auto* pattern = dynamic_cast<Pattern*>(node)) AddThickLineItems(item, pattern);
    if (node->GetKind() == KindPatternEditor)
        if (auto* editor = dynamic_cast<PatternEditor*>(node)) AddEditorItems(item, editor);
}

// A pattern opens only to show a selected child; everything else is open.
void ExpandItems(QTreeWidgetItem* item)
{
    if (item->childCount() == 0) return; // a leaf has nothing to open
    // Children are settled before their parent, but no result is passed up: a pattern that opens
    // does not force anything above it open.
    for (int i = 0; i < item->childCount(); ++i) ExpandItems(item->child(i));
    Element* element = SelectTreeCtrl::ElementOf(item);
    bool expand = true;
    if (auto* pattern = dynamic_cast<Pattern*>(element)) {
        expand = false;
        // Only the pattern's direct child nodes are asked. A pattern with five unselected children
        // stays closed; one selected child among them opens it.
        for (Transformer* child : pattern->children)
            if (child && child->IsSelected()) expand = true;
    }
    item->setExpanded(expand);
}

// A vector of derived pointers does not convert to a vector of Element pointers, so the pointers
// are copied one by one.
template <class List> std::vector<Element*> ElementsOf(const List& list)
{
    return std::vector<Element*>(list.begin(), list.end());
}

// Where the text's trailing digits start, and the number they make (0 for
// none); no copy of the text is made, sorting compares many pairs.
int SplitTrailingNumber(const QString& text, qulonglong& number)
{
    int end = text.size();
    while (end > 0 && text.at(end - 1) >= QLatin1Char('0') && text.at(end - 1) <= QLatin1Char('9'))
        --end;
    number = 0;
    for (int i = end; i < text.size(); ++i) {
        // The test below runs before the multiplication, so the product cannot wrap. With number
        // 1844674407370955161 a digit 5 still fits and gives the largest value exactly; a digit 6
        // is past it and clamps.
        const qulonglong digit = qulonglong(text.at(i).unicode() - '0');
        // Past the largest value every longer number counts as equal.
        if (number > (ULLONG_MAX - digit) / 10) {
            number = ULLONG_MAX;
            break;
        }
        number = number * 10 + digit;
    }
    return end;
}

} // namespace

// Gives the first level below the top item the root's own order and every other pair the order of
// their names, with trailing digits compared as a number. Outside a SelectTreeCtrl it compares
// column 0 by name.
bool SelectTreeCtrlItem::operator<(const QTreeWidgetItem& other) const
{
    auto* tree = qobject_cast<SelectTreeCtrl*>(treeWidget());
    const int column = tree ? tree->sortColumn() : 0;
    // parent() is null for a top-level item, so this holds just when both items sit directly under
    // a top-level one.
    if (tree && parent() && other.parent() && !parent()->parent() && !other.parent()->parent()) {
        // Under the root node's item: the root's own order in both
        // directions (the view inverts the answer for a descending sort).
        int mine = tree->RootChildPosition(data(0, SelectTreeCtrl::ElementRole).toInt());
        int theirs = tree->RootChildPosition(other.data(0, SelectTreeCtrl::ElementRole).toInt());
        // A negative position means the item is no child node of the root, such as one of its
        // controllers; it goes behind those that are. When both are negative, as on the group
        // pages where the map is empty, the names decide.
        if (mine >= 0 || theirs >= 0) {
            if (mine < 0) mine = INT_MAX;
            if (theirs < 0) theirs = INT_MAX;
            // Traced for a descending sort of positions 0 and 2: the view asks whether 2 is less
            // than 0, the swapped comparison says yes, and so 0 still comes first.
            return tree->header()->sortIndicatorOrder() == Qt::DescendingOrder ? theirs < mine
                                                                               : mine < theirs;
        }
    }
    // The string references below point into these two locals, so both must live until the
    // comparison is done.
    const QString mineText = text(column);
    const QString otherText = other.text(column);
    qulonglong number = 0, otherNumber = 0;
    const QStringRef prefix(&mineText, 0, SplitTrailingNumber(mineText, number));
    const QStringRef otherPrefix(&otherText, 0, SplitTrailingNumber(otherText, otherNumber));
    const int order = QStringRef::localeAwareCompare(prefix, otherPrefix);
    return order < 0 || (order == 0 && number < otherNumber);
}

SelectTreeCtrl::SelectTreeCtrl(QWidget* parent, MainFrameBase* mainWindow)
    : QTreeWidget(parent),
      mainWindow(mainWindow)
{
    setAcceptDrops(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Items removed by anyone else leave the index until the next rebuild.
    auto forget = [this] { itemOfElement.clear(); };
    // These are the model's signals, so they arrive even while the tree's own are blocked, as
    // during Rebuild and DropVanishedItems. Both of those therefore call Index again after
    // removing items.
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this, forget);
    connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, forget);
    // The program's own changes run with the signals blocked.
    connect(this, SIGNAL(itemSelectionChanged()), this, SLOT(OnUpdateSelectedItem()),
            Qt::UniqueConnection);
    // Clicks matter for the icon column; OnValueChanged ignores the others.
    connect(this, SIGNAL(itemClicked(QTreeWidgetItem*, int)), this,
            SLOT(OnValueChanged(QTreeWidgetItem*, int)));
    const auto rowsChanged = [this] {
        // Opening or closing an item changes which rows are visible, so the stored width is stale
        // and FitColumns must measure again.
        namesWidth = -1;
        FitColumns();
    };
    connect(this, &QTreeWidget::itemExpanded, this, rowsChanged);
    connect(this, &QTreeWidget::itemCollapsed, this, rowsChanged);
}

SelectTreeCtrl::~SelectTreeCtrl()
{
    // The tree's own destructor empties the model after the index is gone.
    disconnect(model(), nullptr, this, nullptr);
}

// A group item has no id stored, which reads as 0 and gives null, the same answer as for an
// element that no longer exists. Callers must check for null.
Element* SelectTreeCtrl::ElementOf(const QTreeWidgetItem* item)
{
    const int id = item ? item->data(0, ElementRole).toInt() : 0;
    return id > 0 ? FindElementById(unsigned(id)) : nullptr;
}

void SelectTreeCtrl::Index()
{
    itemOfElement.clear();
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        const int id = (*it)->data(0, ElementRole).toInt();
        // If two items carry the same id, the later one in tree order is the one ItemOf returns.
        if (id > 0) itemOfElement.insert(id, *it);
    }
}

// Removes items whose element is gone and moves their surviving children up into their place.
// Items without an id, the group items, stay.
void SelectTreeCtrl::DropVanishedItems()
{
    std::vector<QTreeWidgetItem*> vanished;
    // Collected first and deleted afterwards, since the iterator must not stand on an item being
    // deleted. The walk meets parents before children, which is what makes the reverse loop below
    // work.
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if ((*it)->data(0, ElementRole).toInt() > 0 && !ElementOf(*it)) vanished.push_back(*it);
    if (vanished.empty()) return;
    // Deepest first, so a vanished child is gone before its parent hands
    // its children on.
    for (auto it = vanished.rbegin(); it != vanished.rend(); ++it) {
        QTreeWidgetItem* item = *it;
        QTreeWidgetItem* parent = item->parent();
        const int at = parent ? parent->indexOfChild(item) : indexOfTopLevelItem(item);
        // Taken out before the delete, because a tree item deletes the children it still has.
        const QList<QTreeWidgetItem*> children = item->takeChildren();
        if (parent) {
            // With the item at index 2 and two children, these go in at 3 and 4; deleting the item
            // then moves them to 2 and 3.
            parent->insertChildren(at + 1, children);
        } else {
            insertTopLevelItems(at + 1, children);
        }
        delete item;
    }
    // The removals have emptied the index through the model's signal. The early return above can
    // skip this, as nothing was removed.
    Index();
}

// Replaces the whole content. With a root the elements and group are not used; without one the
// elements stand under a single group item. The selection is read back from the elements, so
// callers must update those first. The mark becomes the current item without being selected by
// that.
void SelectTreeCtrl::Rebuild(const std::vector<Element*>& elements, const QString& group,
                             Transformer* root, Element* mark)
{
    // The previous state is kept and restored, so a caller that has already blocked the signals
    // still finds them blocked afterwards.
    const bool blocked = blockSignals(true);
    setUpdatesEnabled(false);
    // Filled unsorted, sorted once at the end.
    const bool sorting = isSortingEnabled();
    setSortingEnabled(false);
    clear();
    // Must be emptied for the group pages as well, or operator< could apply an old root's order to
    // them.
    rootChildPosition.clear();
    if (root) {
        int position = 0;
        // Null children use up no position, so the numbers run from 0 without gaps.
        for (Transformer* child : root->children)
            if (child) rootChildPosition.insert(child->GetId(), position++);
        ClothController* cloth = gLibrary.CurrentCloth();
        // The items are added to the live tree before ExpandItems runs, because expanding has no
        // effect on an item that is in no tree.
        AddNodeItems(invisibleRootItem(), root, cloth ? cloth->renderNode : nullptr);
        if (QTreeWidgetItem* top = topLevelItem(0)) ExpandItems(top);
    } else {
        auto* top = new QTreeWidgetItem(QStringList(group), GroupItemType);
        addTopLevelItem(top);
        for (Element* element : elements) {
            if (!element) continue;
            QTreeWidgetItem* item = MakeElementItem(element, GroupItemType);
            if (auto* measure = dynamic_cast<Measure*>(element))
                item->setIcon(1, MeasureIcon(*measure));
            top->addChild(item);
        }
        top->setExpanded(true);
    }
    // Before the loop below and before sorting. Sorting moves items but keeps their pointers, so
    // the index stays good.
    Index();
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        Element* element = ElementOf(*it);
        if (!element) continue;
        // After the clear nothing is selected: only selected items are told.
        if (element->IsSelected()) (*it)->setSelected(true);
        if (mark && element == mark) setCurrentItem(*it, 0, QItemSelectionModel::NoUpdate);
    }
    setSortingEnabled(sorting);
    ++rebuilds;
    // The expand signals were blocked above, so their handler has not reset the width and it must
    // be done here.
    namesWidth = -1;
    FitColumns();
    setUpdatesEnabled(true);
    blockSignals(blocked);
}

// Keeps the icon column at its natural width and gives the names the rest. Pages that do not have
// exactly two columns, or whose header is hidden, are left alone.
void SelectTreeCtrl::FitColumns()
{
    QHeaderView* head = header();
    if (columnCount() != 2 || head->isHidden()) return;
    // The names' width is measured when the rows change, not at every step
    // of a resize; the view measures at most its header's precision of rows.
    if (namesWidth < 0) namesWidth = sizeHintForColumn(0);
    const int show = head->sectionSizeHint(1);
    // A stretched last section would take up the spare width itself and ignore the size set for it
    // below.
    head->setStretchLastSection(false);
    head->resizeSection(1, show);
    // With a viewport of 300 and an icon column of 30, names 200 wide get 270. Names 400 wide get
    // 400, and the tree scrolls sideways.
    head->resizeSection(0, std::max(namesWidth, viewport()->width() - show));
}

void SelectTreeCtrl::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    FitColumns();
}

// A null root leaves one unnamed, empty group item.
void SelectTreeCtrl::RefreshScene(Transformer* root, Element* mark) { Rebuild({}, {}, root, mark); }

void SelectTreeCtrl::RefreshBoards(const std::vector<Pan*>& volumes, Element* mark)
{
    Rebuild(ElementsOf(volumes), tr("Board"), nullptr, mark);
}

void SelectTreeCtrl::RefreshPlacements(const std::vector<Arrangement*>& points, Element* mark)
{
    Rebuild(ElementsOf(points), tr("Placement"), nullptr, mark);
}

void SelectTreeCtrl::RefreshMeasures(const std::vector<Measure*>& measures, Element* mark)
{
    Rebuild(ElementsOf(measures), tr("Measure"), nullptr, mark);
}

// Null for a null element, for one without an item, and for every element while the index is empty
// after a removal.
QTreeWidgetItem* SelectTreeCtrl::ItemOf(const Element* element) const
{
    return element ? itemOfElement.value(element->GetId(), nullptr) : nullptr;
}

// Makes the items follow the elements' selection and fills out with the selected elements in tree
// order, replacing what it held. The returned reference is out itself. Blocked signals keep
// OnUpdateSelectedItem from sending the change back as a new undo step.
std::vector<Element*>& SelectTreeCtrl::UpdateSelection(std::vector<Element*>& out, Element* clicked)
{
    out.clear();
    const bool blocked = blockSignals(true);
    // Comes before the walk and before ItemOf below, since it can delete items and renews the
    // index.
    DropVanishedItems();
    const bool focused = hasFocus();
    int widest = 0;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        Element* element = ElementOf(*it);
        const bool on = element && element->IsSelected();
        if ((*it)->isSelected() != on) (*it)->setSelected(on);
        if (!on) continue;
        out.push_back(element);
        if (focused) widest = std::max(widest, PathWidth(*it));
    }
    // While the user works in the tree, the names of what the other views
    // selected are made to fit; the next release scrolls to them.
    // Only ever wider: a font sized in points reports no pixel size.
    if (widest + 5 > header()->sectionSize(0)) {
        header()->resizeSection(0, widest + 5);
        columnResized = true;
    }
    // While the tree has the focus, its current item stays where the user put it.
    if (QTreeWidgetItem* item = ItemOf(clicked))
        if (!hasFocus()) setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    blockSignals(blocked);
    return out;
}

// Estimates the widest text on the way from the item up to its top: 18 pixels per level plus one
// font size per character. With a 12-pixel font, 10 characters at depth 2 need 156, but a parent
// of 20 characters needs 258, and 258 is returned.
int SelectTreeCtrl::PathWidth(const QTreeWidgetItem* item)
{
    int depth = 0;
    for (const QTreeWidgetItem* up = item; up; up = up->parent()) ++depth;
    int widest = 0;
    for (const QTreeWidgetItem* up = item; up; up = up->parent(), --depth) {
        // pixelSize() is -1 for a font sized in points; raised to 0, it leaves just the
        // indentation in the estimate.
        const int pixels = std::max(up->font(0).pixelSize(), 0);
        widest = std::max(widest, 18 * depth + int(up->text(0).size()) * pixels);
    }
    return widest;
}

void SelectTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    // The base class moves the current item first. Its own scrolling may be off, as
    // mouseReleaseEvent leaves it, so the switch below brings the item into view.
    QTreeWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Also when the key left the current row where it was (Home on the
        // first row scrolled away).
        if (currentIndex().isValid()) scrollTo(currentIndex());
        break;
    default: break;
    }
}

void SelectTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    // Handled first, so that the selection looked at below already reflects this press.
    QTreeWidget::mousePressEvent(event);
    setAutoScroll(true);
    if (event->button() != Qt::RightButton || !mainWindow) return;
    // The seam-line menu, when a seam pair is among the selection.
    for (const QTreeWidgetItem* item : selectedItems()) {
        const Element* element = ElementOf(item);
        if (element && element->GetKind() == KindSeamLinePair) {
            mainWindow->PopupMenu2DSeam(event->globalX(), event->globalY());
            // One menu for the press, however many seam pairs are selected.
            return;
        }
    }
}

void SelectTreeCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // Set by UpdateSelection when it widened the name column, and used up by one release.
    if (columnResized) {
        columnResized = false;
        QScrollBar* bar = horizontalScrollBar();
        // Multiplied before dividing to lose less to rounding: a maximum of 99 gives 79, where
        // dividing first would give 76.
        bar->setValue(4 * bar->maximum() / 5);
    }
    setAutoScroll(false);
    QTreeWidget::mouseReleaseEvent(event);
}

// Adds to the tree's selection without clearing it. The elements' own flags are not touched, and
// no undo step arises as the signals are blocked.
void SelectTreeCtrl::SelectElements(const std::vector<Element*>& elements)
{
    const bool blocked = blockSignals(true);
    for (Element* element : elements)
        if (QTreeWidgetItem* item = ItemOf(element)) item->setSelected(true);
    blockSignals(blocked);
}

// Appends the element itself, not its item, and only if the tree shows it.
void SelectTreeCtrl::FindElementItem(Element* element, std::vector<Element*>& out) const
{
    if (ItemOf(element)) out.push_back(element);
}

// The element itself is among the results when it is selected. Nothing is added for a top-level
// item or one not in the tree.
void SelectTreeCtrl::CollectSelectedSiblings(Element* element, std::vector<Element*>& out) const
{
    QTreeWidgetItem* item = ItemOf(element);
    QTreeWidgetItem* parent = item ? item->parent() : nullptr;
    if (!parent) return;
    // The element cannot be null here, since ItemOf gives no item for null.
    const int kind = element->GetKind();
    for (int i = 0; i < parent->childCount(); ++i) {
        // A sibling whose element was freed since the last refresh is
        // passed over, not trusted.
        Element* sibling = ElementOf(parent->child(i));
        if (sibling && sibling->IsSelected() && sibling->GetKind() == kind) out.push_back(sibling);
    }
}

// Group items are left out, but ids whose element is gone are not; GetSelectedElements filters
// those.
std::vector<int> SelectTreeCtrl::GetSelectedIds() const
{
    std::vector<int> ids;
    for (const QTreeWidgetItem* item : selectedItems()) {
        const int id = item->data(0, ElementRole).toInt();
        if (id > 0) ids.push_back(id);
    }
    return ids;
}

std::vector<Element*> SelectTreeCtrl::GetSelectedElements() const
{
    std::vector<Element*> elements;
    for (int id : GetSelectedIds())
        if (Element* element = FindElementById(unsigned(id))) elements.push_back(element);
    return elements;
}

namespace {

// Null without a frame or a 2D view. Callers then skip the undo step, or the whole command when it
// depends on one.
Editor2D* UndoEditor(MainFrameBase* frame)
{
    View2DBase* view2D = frame ? frame->GetView2D() : nullptr;
    return view2D ? view2D->editor : nullptr;
}

} // namespace

// Carries the user's selection in the tree over to the elements. The old selection must be
// captured before DeselectAll, or undo would have nothing to return to.
void SelectTreeCtrl::OnUpdateSelectedItem()
{
    std::vector<SelectionSnapshot> before;
    CollectSelectedElements(before);
    gLibrary.DeselectAll();
    for (QTreeWidgetItem* item : selectedItems()) {
        Element* element = ElementOf(item);
        // Group items and vanished elements give null. A sketch editor's item can be selected in
        // the tree, but its element is not.
        if (!element || element->GetKind() == KindSketchEditor) continue;
        auto* pattern =
            element->GetKind() == KindPattern ? dynamic_cast<Pattern*>(element) : nullptr;
        // A pattern item stands for its outline, not its inner shapes.
        if (pattern)
            pattern->SelectAllPointsAndLines();
        else
            element->Select();
    }
    std::vector<SelectionSnapshot> after;
    CollectSelectedElements(after);
    // A tree change that leaves the elements' selection as it was adds no undo step.
    if (!IsSameSelection(before, after))
        if (Editor2D* editor = UndoEditor(mainWindow))
            editor->AddUndo(new UnReSelection(editor, before, after));
    // The current item may differ from the selected ones, and a group item passes null.
    if (mainWindow) mainWindow->ShowObjectBrowserSelectionProperties(ElementOf(currentItem()));
}

namespace {

// The add and delete commands of the board and point pages: the list and
// the selection before and after in one undo step.
template <class T, class Record> struct ListChange {
    ElementVector<T*>& live;
    std::vector<SelectionSnapshot> before;
    ElementVector<T*> old;

    // Copies the list and the selection as they stand, so it must be built before the command
    // changes either.
    explicit ListChange(ElementVector<T*>& list) : live(list), old(list)
    {
        CollectSelectedElements(before);
    }
    // To be called once, after the command's changes: the selection afterwards is captured here,
    // and the one from before is moved into the record.
    void Commit(Editor2D* editor, std::vector<T*> created)
    {
        std::vector<SelectionSnapshot> after;
        CollectSelectedElements(after);
        editor->AddUndo(
            new Record(editor, old, std::move(created), std::move(before), std::move(after)));
    }
};

template <class T> std::vector<T*> SelectedOfType(const std::vector<Element*>& elements)
{
    std::vector<T*> out;
    for (Element* element : elements)
        if (auto* typed = dynamic_cast<T*>(element)) out.push_back(typed);
    return out;
}

} // namespace

void SelectTreeCtrl::OnAddPan()
{
    // Without an editor no step could own the new board: nothing is added.
    Editor2D* editor = UndoEditor(mainWindow);
    if (!editor) return;
    ListChange<Pan, UnReChangePan> change(gLibrary.pans);
    auto* pan = new Pan;
    gLibrary.DeselectAll();
    gLibrary.pans.push_back(pan);
    // Selected before Commit, so the step's later selection holds the new board and not the old
    // ones.
    pan->Select();
    gLibrary.SetPansShown(true);
    change.Commit(editor, {pan});
    // After the selection is set, because Rebuild reads it from the elements.
    RefreshBoards(gLibrary.pans.elements, pan);
    if (mainWindow) mainWindow->ShowObjectBrowserSelectionProperties(pan);
}

void SelectTreeCtrl::OnDeletePan()
{
    Editor2D* editor = UndoEditor(mainWindow);
    // Taken from the tree's selection. Elements of another type are dropped, so a selected group
    // item alone deletes nothing.
    const std::vector<Pan*> doomed = SelectedOfType<Pan>(GetSelectedElements());
    // Nothing selected: no step that would change nothing.
    if (!editor || doomed.empty()) return;
    // Copies the list while it still holds the boards about to be removed.
    ListChange<Pan, UnReChangePan> change(gLibrary.pans);
    gLibrary.RemovePans(doomed);
    change.Commit(editor, {});
    RefreshBoards(gLibrary.pans.elements, nullptr);
    if (mainWindow) mainWindow->ShowObjectBrowserSelectionProperties(nullptr);
}

void SelectTreeCtrl::OnSavePan()
{
    if (mainWindow) mainWindow->SaveFileOfKind(9, 0, QString(), true);
}

void SelectTreeCtrl::OnLoadPan()
{
    if (mainWindow) mainWindow->OpenFileOfKind(9, 0, 0);
}

void SelectTreeCtrl::OnFitPan()
{
    gLibrary.RegisterPanTransformers();
    if (View3DBase* view3D = mainWindow ? mainWindow->GetView3D() : nullptr)
        view3D->RequestRedraw(false);
}

void SelectTreeCtrl::OnAdd()
{
    Editor2D* editor = UndoEditor(mainWindow);
    if (!editor) return;
    ListChange<Arrangement, UnReChangeArrangement> change(gLibrary.arrangements);
    auto* point = new Arrangement;
    // Done before the point enters the list, so the list receives it with its defaults already
    // set.
    point->InitDefaults();
    gLibrary.DeselectAll();
    gLibrary.arrangements.push_back(point);
    point->Select();
    gLibrary.SetArrangementsShown(true);
    change.Commit(editor, {point});
    RefreshPlacements(gLibrary.arrangements.elements, point);
    if (mainWindow) mainWindow->ShowObjectBrowserSelectionProperties(point);
}

void SelectTreeCtrl::OnDelete()
{
    Editor2D* editor = UndoEditor(mainWindow);
    const std::vector<Arrangement*> doomed = SelectedOfType<Arrangement>(GetSelectedElements());
    if (!editor || doomed.empty()) return;
    ListChange<Arrangement, UnReChangeArrangement> change(gLibrary.arrangements);
    // After the ListChange above has copied the list, as in OnDeletePan.
    gLibrary.RemoveArrangements(doomed);
    change.Commit(editor, {});
    RefreshPlacements(gLibrary.arrangements.elements, nullptr);
    if (mainWindow) mainWindow->ShowObjectBrowserSelectionProperties(nullptr);
}

void SelectTreeCtrl::OnSave()
{
    if (mainWindow) mainWindow->SaveFileOfKind(10, 0, QString(), true);
}

void SelectTreeCtrl::OnLoad()
{
    if (mainWindow) mainWindow->OpenFileOfKind(10, 0, 0);
}

void SelectTreeCtrl::OnSaveMeasure()
{
    if (mainWindow) mainWindow->SaveFileOfKind(11, 0, QString(), true);
}

void SelectTreeCtrl::OnLoadMeasure()
{
    if (!mainWindow) return;
    mainWindow->OpenFileOfKind(11, 0, 0);
    // Refilled whatever came of the opening, since its result is not asked for.
    RefreshMeasures(gLibrary.avatar.measures.elements, nullptr);
}

void SelectTreeCtrl::OnDeleteMeasure() { gLibrary.avatar.DeleteSelectedMeasures(); }

void SelectTreeCtrl::OnFittingMeasure()
{
    gLibrary.avatar.RecomputeMeasures();
    if (View3DBase* view3D = mainWindow ? mainWindow->GetView3D() : nullptr)
        view3D->RequestRedraw(false);
}

void SelectTreeCtrl::OnValueChanged(QTreeWidgetItem* item, int column)
{
    // A click on the name has already done its work through the selection; the icon column is the
    // one that toggles.
    if (!item || column != 1) return;
    Element* element = ElementOf(item);
    if (auto* pair = dynamic_cast<SeamLinePair*>(element)) {
        // The clicked pair's flag decides: if it is shown, the call asks for hiding, and the other
        // way round. One value goes to the whole call, so pairs are not flipped one by one.
        if (auto* editor = dynamic_cast<PatternEditor*>(UndoEditor(mainWindow)))
            editor->ShowSelectedSeamLines(!pair->GetShow());
        // All icons are renewed, as the call may have changed more pairs than the clicked one.
        RenewShowIcons();
        return;
    }
    if (auto* measure = dynamic_cast<Measure*>(element)) {
        gLibrary.avatar.SetSelectedMeasuresShown(!measure->shown);
        RenewShowIcons();
        if (View3DBase* view3D = mainWindow ? mainWindow->GetView3D() : nullptr)
            view3D->RequestRedraw(false);
    }
}

void SelectTreeCtrl::RenewShowIcons()
{
    // Runs over the index itself, so nothing in the loop may remove items: the removal signal
    // would empty the map being walked.
    for (QTreeWidgetItem* item : itemOfElement) {
        Element* element = ElementOf(item);
        if (auto* pair = dynamic_cast<SeamLinePair*>(element)) {
            item->setForeground(0, pair->GetActivate() ? kNormalText : kDimText);
            item->setIcon(1, ShowHideIcon(pair->GetShow()));
        } else if (auto* measure = dynamic_cast<Measure*>(element)) {
            item->setIcon(1, MeasureIcon(*measure));
        }
    }
}

// Updates the items in place, without a rebuild. Nulls, other kinds and pairs without an item are
// passed over, but the pointers must be live, since they are used directly and not looked up by
// id.
void SelectTreeCtrl::RefreshSeamLinePairItems(const std::vector<Element*>& elements)
{
    const bool blocked = blockSignals(true);
    for (Element* element : elements) {
        auto* pair = element && element->GetKind() == KindSeamLinePair
                         ? dynamic_cast<SeamLinePair*>(element)
                         : nullptr;
        QTreeWidgetItem* item = pair ? ItemOf(pair) : nullptr;
        if (!item) continue;
        item->setForeground(0, pair->GetActivate() ? kNormalText : kDimText);
        item->setIcon(1, ShowHideIcon(pair->GetShow()));
    }
    blockSignals(blocked);
}

void SelectTreeCtrl::RefreshMeasureIcons(const std::vector<Measure*>& measures)
{
    const bool blocked = blockSignals(true);
    // ItemOf gives no item for null, so a null measure is never dereferenced.
    for (Measure* measure : measures)
        if (QTreeWidgetItem* item = ItemOf(measure)) item->setIcon(1, MeasureIcon(*measure));
    blockSignals(blocked);
}

void SelectTreeCtrl::OnTreeCtrlSortIndicatorChanged(int logicalIndex, Qt::SortOrder order)
{
    QHeaderView* view = header();
    // A click on the second visible column must not sort by icons. With the names ascending, it
    // leaves them ascending and puts the indicator back on the first column.
    if (view->visualIndex(logicalIndex) == 1) {
        // The header stays silent while its indicator goes back, so this is not reported as a new
        // sort request.
        const bool blocked = view->blockSignals(true);
        view->setSortIndicator(view->logicalIndex(0), sortOrder);
        view->blockSignals(blocked);
        sortByColumn(view->logicalIndex(0), sortOrder);
        return;
    }
    // Reached for the other columns only, so the order kept is one the user chose there.
    sortOrder = order;
}

} // namespace Sartorine
