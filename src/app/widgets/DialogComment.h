// The window side of a sketch note: DialogComment, the frameless note widget
// (its text browser, the bottom strip with the leader handle and the size
// grip, a slim title bar shown only while hovered in the note and selection
// tools), and CommentItem, the graphics item of the 3D window's scene that
// shows it, follows the pointer and records moves and resizes. The core
// note (editor/Comment.h) keeps the place, size and text; the sketch editor
// reaches these through CommentItemOps, which InstallCommentItems sets.
//
// A note's text comes from the garment file: its browser follows no link
// and loads no resource the text names (no file or network pictures, no
// style sheets), and a text that is not HTML shows as plain text.
// GUI thread only.
#pragma once

#include "core/Vector2.h"

#include <QDialog>
#include <QGraphicsProxyWidget>
#include <QPointF>
#include <QSizeF>
#include <QTextDocument>

class QGraphicsScene;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QTextBrowser;
class QTextEdit;

namespace Sartorine {

class Comment;
class SketchEditor;
class TitleBar;

// A rich-text document that loads nothing from outside: every picture is
// an empty placeholder, every other resource absent.
class CommentTextDocument : public QTextDocument {
    Q_OBJECT
public:
    explicit CommentTextDocument(QObject* parent) : QTextDocument(parent) {}

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

// Gives the field a CommentTextDocument (once) and shows the text in it: as
// HTML when it is rich text, as plain text otherwise.
void ShowCommentText(QTextEdit* edit, const QString& text);

class DialogComment : public QDialog {
    Q_OBJECT
public:
    DialogComment(QWidget* parent, const QString& text, Comment* owner);

    // The note's text as the browser shows it, inside the black wrapper.
    void ShowText(const QString& text);
    void SetSizeGripShown(bool shown);

    QGridLayout* gridLayout = nullptr;
    QGridLayout* gridLayout2 = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* commentArrow = nullptr;
    QLabel* extraLabel = nullptr;
    QLabel* sizeGrip = nullptr;
    QTextBrowser* textBrowser = nullptr;
    TitleBar* titleBar = nullptr;
    Comment* owner = nullptr; // not owned

public Q_SLOTS:
    void OnClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool sizeGripOn = false;
    bool gripDragging = false;
    QPoint gripPressGlobal;
    QSize gripPressSize;
    bool barDragging = false;
    QPoint barPressGlobal;
    QPoint barPressPlace;
};

class CommentItem : public QGraphicsProxyWidget {
    Q_OBJECT
public:
    explicit CommentItem(Comment* note);
    ~CommentItem() override;

    // The item and widget at the note's window place and size.
    void Place();
    // The hover styling; the controls show only in the note and selection
    // tools.
    void ShowHoverControls();
    void HideHoverControls();
    // Shows the item, the widget and its browser and places them (the
    // overlay's frame draws the outline).
    void DrawFrame();

    Comment* note = nullptr; // not owned
    DialogComment* widget = nullptr;
    bool pressed = false;
    QPointF pressScreen;
    QPointF pressItemPosition;
    QSizeF pressItemSize{-1.0, -1.0};

protected:
    void moveEvent(QGraphicsSceneMoveEvent* event) override;
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

private:
    bool OfCurrentSketch() const;
    // The scene point in sketch coordinates, clamped into the 3D view; false
    // (and the message) without a 3D view.
    bool SketchPointOf(const QPointF& scenePos, bool clamp, Vector2& out) const;
    void RefreshWorldData();
    bool placing = false;
};

// The item of a note, null when it has none.
CommentItem* CommentItemOf(const Comment* note);

// Installs the notes' item operations. New items go into the given scene,
// or with none into the 3D window's. Uninstall deletes the items that are
// left and leaves the sketch editor with none again.
void InstallCommentItems(QGraphicsScene* scene = nullptr);
void UninstallCommentItems();

} // namespace Sartorine
