// Sketch notes on the real 3D window under Xvfb: the comment tool makes a
// note where it is released, the note's item raises, moves and resizes on
// the layer's own stack, its handle draws a leader, and its text neither
// follows links nor loads what it names; the text editor formats the word
// under the cursor. Dialogs answer through their presenters.
#include <GL/glew.h>

#include "support/GarmentSceneWindow.h"

#include "app/widgets/DialogComment.h"
#include "app/widgets/DialogEditComment.h"
#include "core/DialogMessageBox.h"
#include "core/TitleBar.h"
#include "editor/Comment.h"
#include "editor/SketchEditor.h"
#include "editor/UnReCommentRecords.h"
#include "pattern/curves/Point.h"
#include "scene/Camera.h"
#include "support/TestSeams.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

using namespace Sartorine;

namespace {

constexpr int kNotesWidth = 400;
constexpr int kNotesHeight = 300;

class SketchNotesGL : public VstTest::GarmentSceneWindow {
protected:
    void SetUp() override
    {
        GarmentSceneWindow::SetUp();
        Grid(1, 1, 20.0f, Vector2(-5000, -5000));
        OpenGarmentWindow(kNotesWidth, kNotesHeight);
        scene->camera->SetLocalMatrix(
            InvertRigidMatrix4(MakeLookAtMatrix(Vector3(0, 0, 1200), Vector3(), Vector3(0, 1, 0))));
        gLibrary.workMode = 2;
        // The program's context binding (the test bindings leave it open).
        gLibrary.viewControl->popupMenuMouse = ViewButtonRight;
        InstallCommentItems(scene);
        frame.addSketch = [this] {
            gLibrary.AddSketchEditor(
                new SketchEditor(QImage(), scene->camera, gLibrary.sketchToolMode));
        };
        keptPresenter = STDialog::SetPresenter(
            [this](STDialog&) { return ++editorsAsked, int(QDialog::Accepted); });
    }
    void TearDown() override
    {
        gLibrary.ClearSketchEditors();
        UninstallCommentItems();
        STDialog::SetPresenter(keptPresenter);
        gLibrary.sketchToolMode = savedSketchTool;
        GarmentSceneWindow::TearDown();
    }
    SketchEditor* Layer() const
    {
        return dynamic_cast<SketchEditor*>(gLibrary.currentSketchEditor);
    }
    // A layer in the given tool with a note of 200 x 100 at the window
    // point, drawn once so that its item shows.
    Comment* LayerWithNote(int mode, QPoint at)
    {
        gLibrary.sketchToolMode = mode;
        frame.addSketch();
        SketchEditor* layer = Layer();
        layer->FitCamera(kNotesWidth, kNotesHeight);
        const Vector2 p = layer->WindowToSketch(float(at.x()), float(at.y()), kNotesHeight);
        Comment* note = layer->AddComment(QStringLiteral("note"), p.x, p.y, 200, 100, -1, false);
        Frame();
        return note;
    }
    QPoint ScenePoint(QWidget* child, QPoint inChild) const
    {
        CommentItem* item = CommentItemOf(Layer()->comments[0]);
        const QPoint inNote = child->mapTo(item->widget, inChild);
        return (item->pos() + QPointF(inNote)).toPoint();
    }
    void Click(QPoint p)
    {
        Press(Qt::LeftButton, p);
        Release(Qt::LeftButton, p);
    }

    const int savedSketchTool = gLibrary.sketchToolMode;
    STDialog::Presenter keptPresenter;
    int editorsAsked = 0;
};

} // namespace

// The comment tool: a release near the right and bottom edges puts the new
// 200 x 100 note inside the view; a cancelled text leaves the addition and
// its deletion and no note; OK keeps the editor's text and shows it in black.
TEST_F(SketchNotesGL, TheCommentToolMakesANoteInsideTheViewWhereItIsReleased)
{
    gLibrary.sketchToolMode = SketchToolFreePen;
    scene->OnComment();
    EXPECT_EQ(gLibrary.sketchToolMode, SketchToolComment);

    STDialog::SetPresenter([this](STDialog&) { return ++editorsAsked, int(QDialog::Rejected); });
    Click(QPoint(390, 290));
    SketchEditor* layer = Layer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(editorsAsked, 1);
    EXPECT_TRUE(layer->comments.empty());
    ASSERT_EQ(layer->allComments.size(), 1u);
    EXPECT_EQ(layer->undoStack.size(), 2u);
    Frame();
    EXPECT_FALSE(CommentItemOf(layer->allComments[0])->isVisible());

    QString edited;
    STDialog::SetPresenter([&](STDialog& dialog) {
        auto* editor = dynamic_cast<DialogEditComment*>(&dialog);
        if (!editor) return int(QDialog::Rejected);
        // Over the new note: its text field where the note's text is.
        CommentItem* placed = CommentItemOf(Layer()->currentComment);
        const QRect browser = placed->widget->textBrowser->geometry();
        EXPECT_EQ(editor->geometry().left(), int(placed->pos().x()) - 1);
        EXPECT_EQ(editor->geometry().width(), browser.width() + 22);
        EXPECT_EQ(editor->geometry().height(), 100 + 63);
        EXPECT_TRUE(editor->textEdit->toPlainText().isEmpty());
        editor->textEdit->setPlainText(QStringLiteral("Hem <here>"));
        edited = editor->textEdit->toHtml();
        QTest::mouseClick(editor->okButton, Qt::LeftButton);
        return dialog.result();
    });
    Click(QPoint(395, 295));
    ASSERT_EQ(layer->comments.size(), 1u);
    EXPECT_EQ(layer->undoStack.size(), 4u);
    Comment* note = layer->comments[0];
    EXPECT_DOUBLE_EQ(note->itemPosition.x(), kNotesWidth - 223);
    EXPECT_DOUBLE_EQ(note->itemPosition.y(), kNotesHeight - 137);
    EXPECT_EQ(note->itemSize, QSizeF(200, 100));
    EXPECT_EQ(note->text, edited);
    CommentItem* item = CommentItemOf(note);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->widget->textBrowser->toPlainText(), QStringLiteral("Hem <here>"));
    const QTextCharFormat shown = item->widget->textBrowser->document()->begin().begin().fragment().charFormat();
    EXPECT_EQ(shown.foreground().color(), QColor(Qt::black));
    Frame();
    EXPECT_TRUE(item->isVisible());
    // Undo of the text, then of the addition.
    layer->Undo();
    EXPECT_TRUE(note->text.isEmpty());
    EXPECT_TRUE(item->widget->textBrowser->toPlainText().isEmpty());
}

// Pressing a note raises it once; a release in place records nothing, a
// move one position step, a resize one size step; undo of the move puts the
// item back and the world place follows.
TEST_F(SketchNotesGL, ANotePressRaisesItOnceAndMovesAndResizesAreSteps)
{
    Comment* note = LayerWithNote(SketchToolFreePen, QPoint(40, 40));
    SketchEditor* layer = Layer();
    const Vector2 p = layer->WindowToSketch(200, 150, kNotesHeight);
    Comment* other = layer->AddComment(QString(), p.x, p.y, 150, 80, -1, false);
    ASSERT_NE(other, nullptr);
    Frame();
    ASSERT_FLOAT_EQ(other->z, note->z + 0.1f);
    const size_t steps = layer->undoStack.size();
    ASSERT_TRUE(CommentItemOf(note)->isVisible());
    ASSERT_EQ(CommentItemOf(note)->scene(), scene);

    CommentItem* item = CommentItemOf(note);
    const QPoint inside = (item->pos() + QPointF(100, 50)).toPoint();
    const float raised = other->z + 0.1f;
    for (int k = 0; k < 2; ++k) {
        Click(inside);
        EXPECT_FLOAT_EQ(note->z, raised);
        EXPECT_DOUBLE_EQ(item->zValue(), double(note->z));
    }
    EXPECT_EQ(layer->undoStack.size(), steps);
    EXPECT_EQ(layer->currentComment, note);

    const QPointF before = item->pos();
    const Vector2 worldBefore = note->worldPosition;
    Press(Qt::LeftButton, inside);
    item->widget->move(item->widget->pos() + QPoint(30, 20));
    Release(Qt::LeftButton, inside);
    ASSERT_EQ(layer->undoStack.size(), steps + 1);
    EXPECT_NE(dynamic_cast<UnReChangePositionComment*>(layer->undoStack.back()), nullptr);
    EXPECT_NEAR(note->itemPosition.x(), before.x() + 30, 1e-3);
    EXPECT_NEAR(note->itemPosition.y(), before.y() + 20, 1e-3);
    EXPECT_GT(note->worldPosition.x, worldBefore.x);

    Press(Qt::LeftButton, inside + QPoint(30, 20));
    item->widget->resize(item->widget->size() + QSize(20, 10));
    Release(Qt::LeftButton, inside + QPoint(30, 20));
    ASSERT_EQ(layer->undoStack.size(), steps + 2);
    EXPECT_NE(dynamic_cast<UnReChangeSizeComment*>(layer->undoStack.back()), nullptr);
    EXPECT_EQ(note->itemSize, QSizeF(220, 110));

    layer->Undo();
    EXPECT_EQ(item->size(), QSizeF(200, 100));
    layer->Undo();
    EXPECT_NEAR(item->pos().x(), before.x(), 1e-3);
    EXPECT_NEAR(item->pos().y(), before.y(), 1e-3);
    EXPECT_NEAR(note->worldPosition.x, worldBefore.x, 1e-3);
    EXPECT_NEAR(note->worldPosition.y, worldBefore.y, 1e-3);
}

// The handle: a drag ending more than 10 pixels away makes a leader from the
// note's centre, its second point on the border; within 10 pixels it makes
// none and every layer gets its tool back. A tip inside the box is hidden
// until the note moves off it.
TEST_F(SketchNotesGL, TheHandleDrawsALeaderFromTheNote)
{
    Comment* note = LayerWithNote(SketchToolEdit, QPoint(120, 60));
    SketchEditor* layer = Layer();
    CommentItem* item = CommentItemOf(note);
    QLabel* handle = item->widget->commentArrow;
    Move((item->pos() + QPointF(100, 50)).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return handle->isVisible() && handle->width() > 0; }));
    const QPoint grip = ScenePoint(handle, handle->rect().center());

    // A click on the handle.
    Press(Qt::LeftButton, grip);
    EXPECT_EQ(gLibrary.sketchToolMode, SketchToolPolyPen);
    Move(grip + QPoint(3, 3));
    Release(Qt::LeftButton, grip + QPoint(6, 6));
    EXPECT_TRUE(layer->shapes.empty());
    EXPECT_EQ(gLibrary.sketchToolMode, SketchToolEdit);
    EXPECT_EQ(layer->toolMode, SketchToolEdit);
    EXPECT_FALSE(layer->leaderDrawing);

    // Without a 3D view the drag says so and draws nothing.
    QStringList said;
    const DialogMessageBox::Presenter keptBox =
        DialogMessageBox::SetPresenter([&](DialogMessageBox& box) { said << box.GetText(); });
    Press(Qt::LeftButton, grip);
    frame.view3D = nullptr;
    Move(grip + QPoint(20, 20));
    frame.view3D = scene;
    DialogMessageBox::SetPresenter(keptBox);
    EXPECT_EQ(said, QStringList{"3D Window does not exist"});
    Release(Qt::LeftButton, grip);
    EXPECT_TRUE(layer->shapes.empty());
    EXPECT_EQ(gLibrary.sketchToolMode, SketchToolEdit);

    // A drag out of the box, to its lower left.
    const QPoint tipAt(40, 250);
    Press(Qt::LeftButton, grip);
    Move(grip + QPoint(-20, 40));
    Move(tipAt);
    Release(Qt::LeftButton, tipAt);
    ASSERT_EQ(layer->shapes.size(), 1u);
    Shape2D* leader = layer->shapes[0];
    EXPECT_TRUE(leader->IsCommentLeader);
    EXPECT_EQ(leader->Comment, note);
    EXPECT_EQ(gLibrary.sketchToolMode, SketchToolEdit);
    Frame();
    const Matrix3 m = leader->GetWorldMatrix();
    const Vector2 first = TransformPoint2D(m, leader->Points[0]->position);
    const Vector2 second = TransformPoint2D(m, leader->Points[1]->position);
    const Vector2 tip = TransformPoint2D(m, leader->Points[leader->Points.size() - 1]->position);
    const Vector2 tipWorld = layer->WindowToSketch(40, 250, kNotesHeight);
    EXPECT_NEAR(first.x, note->worldCenter.x, 1e-2);
    EXPECT_NEAR(first.y, note->worldCenter.y, 1e-2);
    EXPECT_NEAR(tip.x, tipWorld.x, 1.0);
    EXPECT_NEAR(tip.y, tipWorld.y, 1.0);
    const float u = 0.1f;
    const bool onBorder =
        std::abs(second.x - note->worldTopLeft.x) < u || std::abs(second.x - note->worldBottomRight.x) < u ||
        std::abs(second.y - note->worldTopLeft.y) < u || std::abs(second.y - note->worldBottomRight.y) < u;
    EXPECT_TRUE(onBorder) << second.x << ", " << second.y;
    EXPECT_TRUE(leader->Visible);

    // The note moved over the tip hides the leader; moved back, it shows.
    const QPointF away = tipAt - item->pos() - QPointF(100, 50);
    note->MoveBy(away.x(), away.y());
    Frame();
    EXPECT_FALSE(leader->Visible);
    note->MoveBy(-away.x(), -away.y());
    Frame();
    EXPECT_TRUE(leader->Visible);

    // The bar and the grip under the pointer: a drag on the bar is one
    // position step by the pointer's travel, a drag on the grip one size step.
    TitleBar* bar = item->widget->titleBar;
    QLabel* grip2 = item->widget->sizeGrip;
    Move((item->pos() + QPointF(100, 50)).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible() && bar->width() > 0; }));
    const size_t steps = layer->undoStack.size();
    const QPointF placeBefore = item->pos();
    const QPoint onBar = ScenePoint(bar, bar->rect().center());
    Press(Qt::LeftButton, onBar);
    Move(onBar + QPoint(10, 5));
    Move(onBar + QPoint(25, 15));
    Release(Qt::LeftButton, onBar + QPoint(25, 15));
    ASSERT_EQ(layer->undoStack.size(), steps + 1);
    EXPECT_NE(dynamic_cast<UnReChangePositionComment*>(layer->undoStack.back()), nullptr);
    EXPECT_NEAR(item->pos().x(), placeBefore.x() + 25, 1e-3);
    EXPECT_NEAR(item->pos().y(), placeBefore.y() + 15, 1e-3);

    const QPoint onGrip = ScenePoint(grip2, grip2->rect().center());
    Press(Qt::LeftButton, onGrip);
    Move(onGrip + QPoint(10, 5));
    Move(onGrip + QPoint(30, 20));
    Release(Qt::LeftButton, onGrip + QPoint(30, 20));
    ASSERT_EQ(layer->undoStack.size(), steps + 2);
    EXPECT_NE(dynamic_cast<UnReChangeSizeComment*>(layer->undoStack.back()), nullptr);
    EXPECT_EQ(note->itemSize, QSizeF(230, 120));
}

// A note's text from a file loads no picture it names and opens no link;
// text that is not HTML shows as it is.
TEST_F(SketchNotesGL, ANotesTextLoadsNothingAndPlainTextStaysPlain)
{
    const QString picture = VstTest::MakeScratchFolder() + QStringLiteral("/red.png");
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(picture));
    const QUrl url = QUrl::fromLocalFile(picture);
    Comment* note = LayerWithNote(SketchToolFreePen, QPoint(40, 40));
    CommentItem* item = CommentItemOf(note);
    note->text = QStringLiteral("<p><img src=\"%1\" width=\"40\" height=\"40\"><a href=\"%1\">see</a></p>")
                     .arg(url.toString());
    GetCommentItemOps().setText(note);
    QTextBrowser* browser = item->widget->textBrowser;
    const QImage loaded = browser->document()->resource(QTextDocument::ImageResource, url).value<QImage>();
    EXPECT_NE(loaded.pixelColor(0, 0), QColor(Qt::red));
    const QImage shown = item->widget->grab().toImage();
    int reds = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixelColor(x, y) == QColor(Qt::red)) ++reds;
    EXPECT_EQ(reds, 0);
    EXPECT_FALSE(browser->openLinks());
    EXPECT_FALSE(browser->openExternalLinks());

    note->text = QStringLiteral("a < b & c");
    GetCommentItemOps().setText(note);
    EXPECT_EQ(browser->toPlainText(), QStringLiteral("a < b & c"));
}

namespace {

QTextCharFormat EditedFormatAt(QTextEdit* edit, int position)
{
    QTextCursor c(edit->document());
    c.setPosition(position);
    c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    return c.charFormat();
}

} // namespace

// The text editor: Bold with nothing selected bolds the word and what is
// typed next; sizes that are not positive numbers change nothing; a
// cancelled colour changes nothing; the controls follow the cursor.
TEST_F(SketchNotesGL, TheTextEditorFormatsTheWordUnderTheCursor)
{
    QTextEdit target;
    DialogEditComment editor(nullptr, &target);
    QTextEdit* text = editor.textEdit;
    text->setPlainText(QStringLiteral("alpha beta"));
    QTextCursor c = text->textCursor();
    c.setPosition(2);
    text->setTextCursor(c);

    editor.pushButtonBold->click();
    EXPECT_EQ(EditedFormatAt(text, 0).fontWeight(), 75);
    EXPECT_EQ(EditedFormatAt(text, 4).fontWeight(), 75);
    EXPECT_NE(EditedFormatAt(text, 7).fontWeight(), 75);
    QTest::keyClicks(text, QStringLiteral("X"));
    EXPECT_EQ(EditedFormatAt(text, 2).fontWeight(), 75);

    c = text->textCursor();
    c.setPosition(8);
    text->setTextCursor(c);
    const qreal size = EditedFormatAt(text, 8).fontPointSize();
    for (const char* bad : {"0", "-1", "abc"}) {
        SCOPED_TRACE(bad);
        editor.OnTextSize(QString::fromLatin1(bad));
        EXPECT_EQ(EditedFormatAt(text, 8).fontPointSize(), size);
    }
    editor.OnTextSize(QStringLiteral("10.5"));
    EXPECT_DOUBLE_EQ(EditedFormatAt(text, 8).fontPointSize(), 10.5);

    const QImage buttonBefore = editor.pushButtonColor->icon().pixmap(30, 20).toImage();
    const QColor colourBefore = EditedFormatAt(text, 8).foreground().color();
    auto kept = DialogEditComment::SetColorPresenter([](const QColor&, QWidget*) { return QColor(); });
    editor.OnChangeColor();
    EXPECT_EQ(EditedFormatAt(text, 8).foreground().color(), colourBefore);
    EXPECT_EQ(editor.pushButtonColor->icon().pixmap(30, 20).toImage(), buttonBefore);
    DialogEditComment::SetColorPresenter([](const QColor&, QWidget*) { return QColor(Qt::red); });
    editor.OnChangeColor();
    EXPECT_EQ(EditedFormatAt(text, 8).foreground().color(), QColor(Qt::red));
    DialogEditComment::SetColorPresenter(kept);

    // Into the bold word and back into the plain one.
    c.setPosition(1);
    text->setTextCursor(c);
    EXPECT_TRUE(editor.pushButtonBold->isChecked());
    c.setPosition(9);
    text->setTextCursor(c);
    EXPECT_FALSE(editor.pushButtonBold->isChecked());
}

// A press on the text opens the editor in the selection tool, whose OK is a
// text step; in the free pen it only raises. The close button deletes the
// note, its leaders in an earlier step. The frame shows the note's grey
// outline.
TEST_F(SketchNotesGL, TheTextOpensTheEditorAndTheCloseButtonDeletesTheNote)
{
    Comment* note = LayerWithNote(SketchToolFreePen, QPoint(60, 60));
    SketchEditor* layer = Layer();
    CommentItem* item = CommentItemOf(note);
    const QImage drawn = Frame();
    // The outline (grey 165, smoothed over two columns) is lighter than the
    // background left of it.
    int grey = 0;
    for (int y = 62; y < 158; ++y) {
        int lightest = 0;
        for (int x = 58; x <= 61; ++x) lightest = std::max(lightest, qGray(drawn.pixel(x, y)));
        if (lightest > qGray(drawn.pixel(40, y)) + 20) ++grey;
    }
    EXPECT_GT(grey, 80);

    const QPoint inText = ScenePoint(item->widget->textBrowser, QPoint(50, 20));
    const int asked = editorsAsked;
    Click(inText);
    EXPECT_EQ(editorsAsked, asked);

    gLibrary.PropagateSetting(SketchToolEdit);
    const size_t steps = layer->undoStack.size();
    STDialog::SetPresenter([&](STDialog& dialog) {
        auto* editor = dynamic_cast<DialogEditComment*>(&dialog);
        if (!editor) return int(QDialog::Rejected);
        ++editorsAsked;
        // The stored text, not the black-wrapped one of the browser.
        EXPECT_EQ(editor->textEdit->toPlainText(), QStringLiteral("note"));
        EXPECT_FALSE(editor->textEdit->toHtml().contains(QStringLiteral("#000000")));
        editor->textEdit->setPlainText(QStringLiteral("changed"));
        QTest::mouseClick(editor->okButton, Qt::LeftButton);
        return dialog.result();
    });
    Click(inText);
    EXPECT_EQ(editorsAsked, asked + 1);
    ASSERT_EQ(layer->undoStack.size(), steps + 1);
    EXPECT_NE(dynamic_cast<UnReChangeTextComment*>(layer->undoStack.back()), nullptr);
    EXPECT_EQ(item->widget->textBrowser->toPlainText(), QStringLiteral("changed"));
    layer->Undo();
    EXPECT_EQ(item->widget->textBrowser->toPlainText(), QStringLiteral("note"));
    layer->Redo();

    // A leader, then the close button.
    auto* leader = new Shape2D();
    std::vector<Vector2> points{note->worldCenter, note->worldCenter, Vector2(-1400, -1400)};
    std::vector<int> kinds(3, 0);
    leader->InitFromPoints(points, kinds, layer, false, false, true);
    leader->IsCommentLeader = true;
    leader->Comment = note;
    layer->AddShapeWithUndo(leader);
    const size_t before = layer->undoStack.size();
    item->ShowHoverControls();
    QToolButton* close = item->widget->titleBar->closeButton;
    ASSERT_TRUE(close->isVisible());
    close->click();
    EXPECT_TRUE(layer->comments.empty());
    EXPECT_TRUE(layer->shapes.empty());
    EXPECT_EQ(layer->undoStack.size(), before + 2);
    layer->Undo();
    layer->Undo();
    EXPECT_EQ(layer->comments.size(), 1u);
    EXPECT_EQ(layer->shapes.size(), 1u);
}
