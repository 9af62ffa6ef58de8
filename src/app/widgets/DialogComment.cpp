/*
 * Shows sketch comments as small note widgets in a graphics scene and carries the user's edits
 * back into the Comment objects. InstallCommentItems hands a table of functions to the editor
 * side, which creates, places, shows, edits and destroys notes through it; a static map leads from
 * a Comment to its CommentItem. Geometry flows both ways: Place copies it from note to item with
 * the placing flag set, and the move and resize events copy it back while the flag is clear. A
 * mouse press records the starting state, from which the release decides between a leader line, a
 * move and a resize. UninstallCommentItems has to run while the notes still exist.
 */
#include "app/widgets/DialogComment.h"

#include "app/widgets/DialogEditComment.h"
#include "core/Failure.h"
#include "core/TitleBar.h"
#include "core/ViewControlSettings.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View3DBase.h"
#include "editor/Comment.h"
#include "editor/GarmentStore.h"
#include "editor/SketchEditor.h"
#include "editor/UnReCommentRecords.h"

#include <QFrame>
#include <QGraphicsScene>
#include <QGraphicsSceneEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QTextBrowser>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace Sartorine {

namespace {

const char* const kNoteBrowserStyle = "background-color: white; color: black; border: none;";
const char* const kNoteBarHovered =
    "QWidget {icon-size: 9px; background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
    "stop:0 rgb(165,165,165), stop:1 rgb(165,165,165)); border: none;}";
const char* const kNoteBarPlain = "QWidget {background: transparent}";
const char* const kNoteCloseStyle =
    "QToolButton {border-image: url(:/Vestoria/Resources/Popup/pop_btn_close_none.png) 0; "
    "border-width: 0px;}QToolButton:hover {border-image: "
    "url(:/Vestoria/Resources/Popup/pop_btn_close_over.png) 0;}";
constexpr int kNoteHandleSide = 17;
// Screen travel between press and release on the arrow up to which it counts as a click and not as
// a drawn leader.
constexpr double kNoteLeaderClickPixels = 10.0;

// One entry per note, kept by the items themselves: the CommentItem constructor adds it and the
// destructor takes it out. The map owns nothing.
std::unordered_map<const Comment*, CommentItem*>& NoteItems()
{
    static std::unordered_map<const Comment*, CommentItem*> items;
    return items;
}

// Returned by reference so that installing and uninstalling can assign it. The scene is not owned;
// while it is null, NoteItemCreate tries the 3D view instead.
QGraphicsScene*& NoteScene()
{
    static QGraphicsScene* scene = nullptr;
    return scene;
}

// Null without a document, without a current sketch, or when the current editor is of another
// type.
SketchEditor* NoteCurrentSketch()
{
    GarmentStore* store = DocumentStore();
    return store ? dynamic_cast<SketchEditor*>(store->CurrentSketchEditor()) : nullptr;
}

View3DBase* NoteView3D()
{
    MainFrameBase* frame = MainFrame();
    return frame ? frame->GetView3D() : nullptr;
}

// Buttons other than these three give 0, which reads as no button held.
int NoteButtonBit(Qt::MouseButton button)
{
    if (button == Qt::LeftButton) return ViewButtonLeft;
    if (button == Qt::MiddleButton) return ViewButtonMiddle;
    if (button == Qt::RightButton) return ViewButtonRight;
    return 0;
}

// The tolerance is relative to the smaller value: 200 and 200.0000000001 are the same, as the
// limit there is 2e-10. When either value is 0, only exact equality passes.
bool NoteSameValue(double a, double b)
{
    return std::abs(a - b) <= 1e-12 * std::min(std::abs(a), std::abs(b));
}

// The sketch layers' tool: every layer reset and given the mode.
void NoteSetSketchTool(int mode)
{
    if (GarmentStore* store = DocumentStore()) store->SetSketchToolMode(mode);
}

void NoteItemCreate(Comment* note)
{
    // The item enters the map in its constructor, so it can still be found and deleted when there
    // is no scene to add it to.
    auto* item = new CommentItem(note);
    QGraphicsScene* scene = NoteScene();
    if (!scene) scene = dynamic_cast<QGraphicsScene*>(NoteView3D());
    if (scene) scene->addItem(item);
}

void NoteItemShown(Comment* note, bool shown)
{
    CommentItem* item = CommentItemOf(note);
    if (!item) return;
    item->setVisible(shown);
    // DrawFrame brings the position up to date, since the view may have changed while the note was
    // hidden.
    if (shown) item->DrawFrame();
}

void NoteItemPlace(Comment* note)
{
    if (CommentItem* item = CommentItemOf(note)) item->Place();
}

// Answers whether the text is visible after drawing; a note without an item answers true.
bool NoteItemDrawFrame(Comment* note)
{
    CommentItem* item = CommentItemOf(note);
    if (!item) return true;
    item->DrawFrame();
    return item->widget->textBrowser->isVisible();
}

void NoteItemText(Comment* note)
{
    if (CommentItem* item = CommentItemOf(note)) item->widget->ShowText(note->text);
}

bool NoteItemEditText(Comment* note)
{
    CommentItem* item = CommentItemOf(note);
    if (!item) return false;
    // The sketch learns which note is being edited before the modal editor opens. exec blocks
    // until it closes, and only an accepted dialog counts as an edit.
    if (note->sketch) note->sketch->currentComment = note;
    DialogEditComment editor(nullptr, item->widget->textBrowser);
    return editor.exec() == QDialog::Accepted;
}

// Takes the note itself as well, so the caller must not use it afterwards. The item goes first
// because its destructor still uses the note pointer to find its map entry.
void NoteItemDestroy(Comment* note)
{
    delete CommentItemOf(note);
    delete note;
}

} // namespace

QVariant CommentTextDocument::loadResource(int type, const QUrl&)
{
    // A picture the text names shows as nothing; without a placeholder the
    // toolkit would read the named file itself.
    if (type == QTextDocument::ImageResource) {
        QImage blank(1, 1, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        return blank;
    }
    // Other resources, such as style sheets, get an empty answer, so they are not loaded from a
    // file either.
    return QVariant();
}

void ShowCommentText(QTextEdit* edit, const QString& text)
{
    if (!edit) return;
    // The document is exchanged on the first call only and before the text is set, so that
    // pictures in the text already meet the loader above. The edit is its parent and deletes it.
    if (!qobject_cast<CommentTextDocument*>(edit->document()))
        edit->setDocument(new CommentTextDocument(edit));
    if (Qt::mightBeRichText(text))
        edit->setHtml(text);
    else
        edit->setPlainText(text);
}

// The parent argument is not used: CommentItem embeds this dialog with setWidget, which needs a
// widget without a parent.
DialogComment::DialogComment(QWidget*, const QString& text, Comment* ownerIn)
    : QDialog(nullptr), owner(ownerIn)
{
    setStyleSheet(QStringLiteral("background: transparent"));
    if (objectName().isEmpty()) setObjectName(QStringLiteral("DialogComment"));
    gridLayout2 = new QGridLayout(this);
    gridLayout2->setObjectName(QStringLiteral("gridLayout2"));
    gridLayout2->setSpacing(6);
    gridLayout2->setContentsMargins(0, 0, 0, 0);
    gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    gridLayout->setHorizontalSpacing(0);
    gridLayout->setVerticalSpacing(0);
    gridLayout2->addLayout(gridLayout, 0, 0);

    textBrowser = new QTextBrowser(this);
    textBrowser->setObjectName(QStringLiteral("textBrowser"));
    textBrowser->setMouseTracking(true);
    textBrowser->setAttribute(Qt::WA_TranslucentBackground, true);
    textBrowser->setStyleSheet(QString::fromLatin1(kNoteBrowserStyle));
    // Text from a file opens nothing: links stay text.
    textBrowser->setOpenLinks(false);
    textBrowser->setOpenExternalLinks(false);
    // Has to be in place before ShowText runs at the end of the constructor, or pictures in the
    // first text would go through the default loader.
    textBrowser->setDocument(new CommentTextDocument(textBrowser));
    gridLayout->addWidget(textBrowser, 0, 0);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    // Builds one of the two fixed 17 pixel picture labels under the text: the arrow that starts a
    // leader line and the grip that resizes the note.
    const auto handle = [this](const char* name, const char* picture) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        label->setMinimumSize(kNoteHandleSide, kNoteHandleSide);
        label->setStyleSheet(QStringLiteral("background: transparent"));
        label->setLineWidth(0);
        label->setPixmap(QPixmap(QString::fromLatin1(picture)));
        return label;
    };
    commentArrow = handle("commentArrow", ":/Vestoria/Resources/Spec/commentarrow.png");
    commentArrow->setAlignment(Qt::AlignCenter);
    // Not fixed in size like its neighbours, it takes up the spare width and keeps the arrow at
    // the left and the grip at the right.
    extraLabel = new QLabel(this);
    extraLabel->setObjectName(QStringLiteral("extraLabel"));
    extraLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    extraLabel->setLineWidth(0);
    sizeGrip = handle("sizeGrip", ":/Vestoria/Resources/Spec/sizegrip.png");
    horizontalLayout->addWidget(commentArrow);
    horizontalLayout->addWidget(extraLabel);
    horizontalLayout->addWidget(sizeGrip);
    gridLayout->addLayout(horizontalLayout, 1, 0);

    setWindowTitle(tr("Comment"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Its place is the note's in the scene: showing it must not centre it
    // as a dialog is.
    setAttribute(Qt::WA_Moved, true);
    setWindowTitle(QStringLiteral("Comment"));

    titleBar = new TitleBar(this, windowTitle());
    // As the layout's menu bar, the title bar sits above the grid and takes no cell of it.
    layout()->setMenuBar(titleBar);
    titleBar->setFixedHeight(12);
    if (titleBar->titleFrame) titleBar->titleFrame->setMinimumHeight(12);
    if (titleBar->rightSpacer) titleBar->rightSpacer->setFixedWidth(0);
    if (titleBar->captionLabel) titleBar->captionLabel->setText(QString());
    // The note keeps its size while its bar moves it.
    titleBar->SetCornerResizeEnabled(false);
    if (titleBar->closeButton) {
        titleBar->closeButton->setStyleSheet(QString::fromLatin1(kNoteCloseStyle));
        titleBar->closeButton->hide();
    }

    ShowText(text);
    SetSizeGripShown(false);
    // Grip and bar have no drag code of their own here; eventFilter sees their events first and
    // turns them into resizing and moving.
    sizeGrip->installEventFilter(this);
    titleBar->installEventFilter(this);
    if (titleBar->closeButton)
        connect(titleBar->closeButton, &QToolButton::clicked, this, &DialogComment::OnClose);
}

void DialogComment::ShowText(const QString& text)
{
    // Plain text stays plain inside the wrapper: its angle brackets are
    // characters, not tags.
    const QString body = Qt::mightBeRichText(text) || text.isEmpty() ? text : text.toHtmlEscaped();
    textBrowser->setHtml(QStringLiteral("<font color=\"black\">") + body +
                         QStringLiteral("</font>"));
}

// Only arms the grip for eventFilter; the picture is shown and hidden by CommentItem.
void DialogComment::SetSizeGripShown(bool shown) { sizeGripOn = shown; }

// Returning true consumes the event. What is not part of a drag falls through to the base class at
// the end.
bool DialogComment::eventFilter(QObject* watched, QEvent* event)
{
    // Only mouse events are read as such: the watched widgets get others.
    const bool mouseEvent = event->type() == QEvent::MouseButtonPress ||
                            event->type() == QEvent::MouseMove ||
                            event->type() == QEvent::MouseButtonRelease;
    // The size grip: a drag on its picture resizes the note while the hover
    // controls have it on.
    if (watched == sizeGrip && sizeGripOn && mouseEvent) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton) {
                gripDragging = true;
                // Global coordinates, because the grip itself moves as the note grows and local
                // ones would shift under the pointer.
                gripPressGlobal = mouse->globalPos();
                gripPressSize = size();
                return true;
            }
            break;
        case QEvent::MouseMove:
            if (gripDragging) {
                const QPoint d = mouse->globalPos() - gripPressGlobal;
                // Measured from the size at the press, not from the last move, so stopping at the
                // minimum adds no drift. A note of 200 x 100 dragged by (30, -20) becomes 230 x
                // 80, if minimumSizeHint allows it.
                resize(std::max(minimumSizeHint().width(), gripPressSize.width() + d.x()),
                       std::max(minimumSizeHint().height(), gripPressSize.height() + d.y()));
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (gripDragging) {
                gripDragging = false;
                return true;
            }
            break;
        default: break;
        }
    }
    // The bar moves the note by the pointer's travel: the note's place is
    // a place in the 3D window's scene, not on the screen.
    if (watched == titleBar && mouseEvent) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton) {
                barDragging = true;
                barPressGlobal = mouse->globalPos();
                barPressPlace = pos();
                return true;
            }
            break;
        case QEvent::MouseMove:
            // The button is checked again, so that a release that never arrived does not leave the
            // note following the pointer.
            if (barDragging && (mouse->buttons() & Qt::LeftButton)) {
                // Moving the embedded widget moves its proxy item too, and CommentItem::moveEvent
                // then writes the new place into the note.
                move(barPressPlace + (mouse->globalPos() - barPressGlobal));
                return true;
            }
            break;
        // Not consumed, unlike the grip's release, so the title bar still gets it.
        case QEvent::MouseButtonRelease: barDragging = false; break;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DialogComment::OnClose()
{
    // The request goes to the sketch current at the time of the click; without one the note stays.
    if (SketchEditor* sketch = NoteCurrentSketch()) sketch->DeleteComment(owner);
}

// The order matters: the widget gets its size before setWidget, which makes the item its owner,
// and Place runs once both exist. The item starts hidden and appears through NoteItemShown or
// DrawFrame.
CommentItem::CommentItem(Comment* noteIn) : note(noteIn)
{
    NoteItems()[note] = this;
    setOpacity(1.0);
    setZValue(note->z);
    widget = new DialogComment(nullptr, note->text, note);
    // Fractions are cut off, not rounded: a width of 150.8 becomes 150. Place does the same, so
    // the two agree.
    const QSize whole(int(note->itemSize.width()), int(note->itemSize.height()));
    widget->resize(whole);
    resize(QSizeF(whole));
    setWidget(widget);
    setAcceptHoverEvents(true);
    Place();
    hide();
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    HideHoverControls();
}

CommentItem::~CommentItem()
{
    auto& items = NoteItems();
    const auto at = items.find(note);
    // Another item may have been registered for the same note since; the test keeps its entry in
    // the map.
    if (at != items.end() && at->second == this) items.erase(at);
    if (scene()) scene()->removeItem(this);
}

void CommentItem::Place()
{
    // While this is set, moveEvent and resizeEvent do not write back. Otherwise the rounded place
    // would overwrite the exact one: a note at (10.6, 20.2) is shown at (11, 20) and keeps 10.6
    // and 20.2.
    placing = true;
    setZValue(note->z);
    const QSize whole(int(note->itemSize.width()), int(note->itemSize.height()));
    // Equal sizes are skipped, which spares needless resize events each time a frame is drawn.
    if (widget->size() != whole) widget->resize(whole);
    if (size() != QSizeF(whole)) resize(QSizeF(whole));
    // The widget's geometry is whole pixels, and the item keeps it: a place
    // between pixels would move with the next resize of the widget.
    setPos(QPointF(std::round(note->itemPosition.x()), std::round(note->itemPosition.y())));
    placing = false;
}

void CommentItem::ShowHoverControls()
{
    TitleBar* bar = widget->titleBar;
    bar->setStyleSheet(QString::fromLatin1(kNoteBarHovered));
    // The bar's colour changes under any tool, but the controls appear only with the comment and
    // edit tools. A note without a sketch counts as mode 0.
    const int mode = note->sketch ? note->sketch->toolMode : 0;
    if (mode != SketchToolComment && mode != SketchToolEdit) return;
    bar->show();
    if (bar->closeButton) bar->closeButton->show();
    widget->commentArrow->show();
    widget->sizeGrip->show();
    widget->SetSizeGripShown(true);
}

void CommentItem::HideHoverControls()
{
    TitleBar* bar = widget->titleBar;
    bar->setStyleSheet(QString::fromLatin1(kNoteBarPlain));
    const int mode = note->sketch ? note->sketch->toolMode : 0;
    // The same test as when showing: under other tools only the bar's style is reset and the
    // controls keep their visibility.
    if (mode != SketchToolComment && mode != SketchToolEdit) return;
    bar->hide();
    if (bar->closeButton) bar->closeButton->hide();
    widget->commentArrow->hide();
    widget->sizeGrip->hide();
    widget->SetSizeGripShown(false);
}

void CommentItem::DrawFrame()
{
    show();
    if (!widget->isVisible()) widget->show();
    if (!widget->textBrowser->isVisible()) widget->textBrowser->show();
    // Has to come before Place, which reads the note's geometry and would otherwise put the item
    // where the previous view had it.
    note->UpdateViewPosition();
    Place();
}

bool CommentItem::OfCurrentSketch() const
{
    // The null test is needed: without it a note that has no sketch would equal a missing current
    // sketch.
    return note->sketch && note->sketch == NoteCurrentSketch();
}

void CommentItem::RefreshWorldData()
{
    note->UpdateWorldCenter();
    // The old corners are dropped before UpdateWorldCorners runs, so none of them outlasts a move
    // or resize.
    note->worldCorners.clear();
    note->UpdateWorldCorners();
    note->UpdateAnchorFlags();
}

// Turns a scene position into sketch coordinates using the sketch camera's viewport. The note must
// have a sketch, which the mouse handlers ensure through OfCurrentSketch. It fails, with a
// message, only when there is no 3D window.
bool CommentItem::SketchPointOf(const QPointF& scenePos, bool clamp, Vector2& out) const
{
    if (!NoteView3D()) {
        ShowMessageBox(tr("3D Window does not exist"));
        return false;
    }
    const SketchEditor* sketch = note->sketch;
    const int w = sketch->camera.viewport[2], h = sketch->camera.viewport[3];
    double x = scenePos.x(), y = scenePos.y();
    if (clamp) {
        // Keeps the point inside the viewport and drops fractions; y is limited as a distance from
        // the bottom. With h = 600, y = 650 gives -50, limited to 0, so y becomes 600; y = -20
        // becomes 0.
        x = std::clamp(int(x), 0, w);
        y = h - std::clamp(int(h - y), 0, h);
    }
    out = sketch->WindowToSketch(float(x), float(y), h);
    return true;
}

void CommentItem::moveEvent(QGraphicsSceneMoveEvent* event)
{
    if (!OfCurrentSketch()) return;
    QGraphicsProxyWidget::moveEvent(event);
    event->accept();
    // The base class has moved the widget by now; only the copy back into the note is skipped
    // while Place is at work.
    if (placing) return;
    note->itemPosition = pos();
    note->worldPosition = note->WindowToWorld(pos().x(), pos().y());
}

void CommentItem::resizeEvent(QGraphicsSceneResizeEvent* event)
{
    QGraphicsProxyWidget::resizeEvent(event);
    // The size grip resized the widget: the note keeps whole pixels.
    if (!placing && OfCurrentSketch())
        note->itemSize = QSizeF(std::trunc(size().width()), std::trunc(size().height()));
}

void CommentItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    if (!OfCurrentSketch()) return;
    QGraphicsProxyWidget::hoverEnterEvent(event);
    event->accept();
    ShowHoverControls();
}

void CommentItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    if (!OfCurrentSketch()) return;
    QGraphicsProxyWidget::hoverLeaveEvent(event);
    event->accept();
    HideHoverControls();
}

void CommentItem::keyPressEvent(QKeyEvent* event)
{
    // Keys typed over a note never reach the 3D window.
    QGraphicsProxyWidget::keyPressEvent(event);
    event->accept();
}

void CommentItem::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    QGraphicsProxyWidget::wheelEvent(event);
    // Accepted after the base call, which may leave the event ignored when the text cannot scroll;
    // the wheel would then act on what lies behind the note.
    if (OfCurrentSketch()) event->accept();
}

void CommentItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!OfCurrentSketch()) {
        // An ignored press passes on to whatever lies below, so notes of other sketches do not
        // block it.
        event->ignore();
        return;
    }
    QGraphicsProxyWidget::mousePressEvent(event);
    event->accept();
    HeldKeyState = ViewKeyNone;
    HeldButtonState = NoteButtonBit(event->button());
    SketchEditor* sketch = note->sketch;
    sketch->currentComment = note;

    const int mode = sketch->toolMode;
    if (mode == SketchToolComment || mode == SketchToolEdit) {
        // The position within the note, directly comparable with the child widgets' geometry
        // because the dialog fills the item.
        const QPointF at = event->scenePos() - pos();
        QRectF text(widget->textBrowser->geometry());
        // The scroll bar's strip is taken out of the text area, so that a press on it scrolls
        // instead of opening the editor.
        if (QScrollBar* bar = widget->textBrowser->verticalScrollBar(); bar && bar->isVisible())
            text.setWidth(text.width() - bar->width());
        const QRectF arrow(widget->commentArrow->geometry());
        const auto strictlyInside = [](const QRectF& r, const QPointF& p) {
            return p.x() > r.left() && p.x() < r.right() && p.y() > r.top() && p.y() < r.bottom();
        };
        if (strictlyInside(text, at)) {
            sketch->EditCommentText(note);
            HideHoverControls();
        } else if (strictlyInside(arrow, at)) {
            // Saved before the tool changes, since toolMode is overwritten by the next call; the
            // release reads it back when the press was a mere click.
            sketch->savedToolMode = mode;
            NoteSetSketchTool(SketchToolPolyPen);
            sketch->ResetEditState();
            // Set after ResetEditState so that the reset cannot clear it. It tells the move and
            // release handlers that a leader is under way.
            sketch->leaderDrawing = true;
            int cursor = 15;
            // The leader's first point is the note's centre, not the place of the click.
            sketch->MousePress(note->worldCenter, cursor, false, float(event->screenPos().x()),
                               float(event->screenPos().y()));
        }
    }

    const float top = sketch->GetTopCommentZ();
    // Brings the note to the front: with the top at 2.0 it moves to 2.1. A note already on top
    // keeps its value, so repeated clicks do not raise it further.
    if (note->z != top) {
        note->z = top + 0.1f;
        setZValue(note->z);
    }
    pressed = true;
    // The starting state that the release compares against to tell a click, a move and a resize
    // apart.
    pressScreen = QPointF(event->screenPos());
    pressItemPosition = pos();
    pressItemSize = size();
}

void CommentItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!OfCurrentSketch()) return;
    QGraphicsProxyWidget::mouseMoveEvent(event);
    SketchEditor* sketch = note->sketch;
    if (sketch->leaderDrawing || sketch->toolMode == SketchToolPolyPen) {
        Vector2 now, before;
        if (!SketchPointOf(event->scenePos(), true, now)) return;
        // The result is ignored because the call before has just shown that the 3D window exists,
        // the one thing that can fail. This point is not limited to the viewport.
        SketchPointOf(event->lastScenePos(), false, before);
        int cursor = 15;
        const bool anyButton =
            (HeldButtonState & (ViewButtonLeft | ViewButtonMiddle | ViewButtonRight)) != 0;
        // A redraw is requested only when the sketch reports that the move changed something.
        if (sketch->MouseMove(event->screenPos().y(), now, now - before, anyButton, cursor))
            if (View3DBase* view = NoteView3D()) view->RequestRedraw(false);
    }
    RefreshWorldData();
}

void CommentItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (!OfCurrentSketch()) return;
    QGraphicsProxyWidget::mouseReleaseEvent(event);
    HeldKeyState = ViewKeyNone;
    HeldButtonState = NoteButtonBit(event->button());
    // A release without a press recorded here must not create an undo step from old values.
    if (!pressed) return;
    pressed = false;
    SketchEditor* sketch = note->sketch;
    if (sketch->leaderDrawing) {
        Vector2 at;
        if (!SketchPointOf(event->scenePos(), true, at)) return;
        const QPointF d = QPointF(event->screenPos()) - pressScreen;
        // A travel of (6, 8) is exactly 10 and still a click, which brings back the saved tool;
        // (8, 9) is about 12 and passes the release point to the sketch as a second press, ending
        // the drag of the leader.
        if (std::hypot(d.x(), d.y()) > kNoteLeaderClickPixels) {
            int cursor = 15;
            sketch->MousePress(at, cursor, false, float(event->screenPos().x()),
                               float(event->screenPos().y()));
            HideHoverControls();
        } else {
            NoteSetSketchTool(sketch->savedToolMode);
            sketch->ResetEditState();
        }
    } else {
        const QPointF p = pos();
        const bool samePlace = std::abs(p.x() - pressItemPosition.x()) <= 1e-12 &&
                               std::abs(p.y() - pressItemPosition.y()) <= 1e-12;
        // The size is compared only when the place is unchanged, so one drag makes at most one
        // undo step, and a plain click makes none.
        if (samePlace) {
            const QSizeF s = size();
            if (!NoteSameValue(s.width(), pressItemSize.width()) ||
                !NoteSameValue(s.height(), pressItemSize.height()))
                sketch->AddUndo(new UnReChangeSizeComment(sketch, note,
                                                          s.width() - pressItemSize.width(),
                                                          s.height() - pressItemSize.height()));
        } else {
            sketch->AddUndo(new UnReChangePositionComment(sketch, note,
                                                          p.x() - pressItemPosition.x(),
                                                          p.y() - pressItemPosition.y()));
        }
    }
    RefreshWorldData();
}

// Null for a note that has no item, which the functions above all allow for.
CommentItem* CommentItemOf(const Comment* note)
{
    auto& items = NoteItems();
    const auto at = items.find(note);
    return at == items.end() ? nullptr : at->second;
}

void InstallCommentItems(QGraphicsScene* scene)
{
    // Stored before the table is handed over, so that a note created right afterwards finds its
    // scene.
    NoteScene() = scene;
    CommentItemOps ops;
    ops.create = NoteItemCreate;
    ops.setShown = NoteItemShown;
    ops.place = NoteItemPlace;
    ops.setText = NoteItemText;
    ops.drawFrame = NoteItemDrawFrame;
    ops.editText = NoteItemEditText;
    ops.destroy = NoteItemDestroy;
    SetCommentItemOps(ops);
}

void UninstallCommentItems()
{
    // The notes outlive the window's items: none may keep a note it could
    // reach after the note is gone.
    std::vector<CommentItem*> items;
    // Collected first, because each item's destructor erases its own map entry and would
    // invalidate a loop over the map itself.
    for (const auto& entry : NoteItems()) items.push_back(entry.second);
    for (CommentItem* item : items) delete item;
    NoteItems().clear();
    NoteScene() = nullptr;
    // An empty table replaces the functions, so the editor side no longer holds pointers to those
    // working on the deleted items.
    SetCommentItemOps(CommentItemOps());
}

} // namespace Sartorine
