// The rectangle tool's size dialog over the real pattern window: while it
// is open the window draws the outline at the size typed so far, about the
// clicked point, and OK makes the pattern of that size there.
#include "app/dialogs/DialogCreateRectangle.h"
#include "app/dialogs/PatternValueDialogs.h"
#include "app/dialogs/ShapeSizeDialogs.h"
#include "app/widgets/STDialog.h"
#include "support/PatternWindowBeside3D.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

namespace {

using namespace Sartorine;

// The preview outline is a mid grey on the window's light ground.
bool OutlineDark(const QColor& c) { return std::max({c.red(), c.green(), c.blue()}) < 160; }

class RectangleDialogOnScreen : public ::testing::Test, protected VstTest::PatternWindowBeside3D {
protected:
    void SetUp() override
    {
        Open([this](DialogMessageBox& box) { messages << box.GetText(); });
        Show();
        keptUnit = gLibrary.drawing.displayUnit;
        gLibrary.drawing.displayUnit = 3; // centimetres
        SetValueDialogs(&real);
    }
    void TearDown() override
    {
        SetValueDialogs(&dialogs);
        gLibrary.drawing.displayUnit = keptUnit;
        window.hide();
        editor->ResetEditState();
        editor->ClearUndoStack();
        Close();
    }
    // Dark pixels within 2 pixels of a pattern place.
    bool DarkNear(const QImage& image, const Vector2& place) const
    {
        const QPoint at = Pixel(place).toPoint();
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint p = at + QPoint(dx, dy);
                if (image.rect().contains(p) && OutlineDark(image.pixelColor(p))) return true;
            }
        return false;
    }
    static void Type(QDoubleSpinBox* box, const QString& text)
    {
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    PatternValueDialogs real;
    QStringList messages;
    int keptUnit = 4;
};

} // namespace

TEST_F(RectangleDialogOnScreen, ThePreviewIsDrawnAtTheTypedSizeWhileTheDialogIsOpen)
{
    form.action_CreateRectanglePattern->setChecked(true);
    scene->OnCreateRectanglePattern();
    // Clear of the axes, whose lines are as dark as the outline.
    const Vector2 click(-80.0f, 40.0f);
    const QPoint at = Pixel(click).toPoint();
    const Vector2 centre = scene->PixelToPattern(QPointF(at), true);

    QImage during;
    int runs = 0;
    const STDialog::Presenter kept = STDialog::SetPresenter([&](STDialog& dialog) {
        ++runs;
        dialog.show();
        auto* rectangle = qobject_cast<DialogCreateRectangle*>(&dialog);
        EXPECT_NE(rectangle, nullptr);
        if (!rectangle) return int(QDialog::Rejected);
        Type(rectangle->RectWidth, "20");
        Type(rectangle->RectHeight, "10");
        during = Frame();
        QTest::mouseClick(rectangle->okButton, Qt::LeftButton);
        return dialog.result();
    });
    QTest::mouseClick(view2D, Qt::LeftButton, Qt::NoModifier, at);
    STDialog::SetPresenter(kept);
    ASSERT_EQ(runs, 1) << messages.join('|').toStdString();
    ASSERT_FALSE(during.isNull());

    // 200 by 100 mm about the click: the four corners drawn, and none of
    // the half-size box the dialog opened with.
    for (const Vector2& corner : {Vector2(centre.x - 100, centre.y - 50), Vector2(centre.x + 100, centre.y - 50),
                                  Vector2(centre.x + 100, centre.y + 50), Vector2(centre.x - 100, centre.y + 50)})
        EXPECT_TRUE(DarkNear(during, corner)) << corner.x << ", " << corner.y;
    EXPECT_FALSE(DarkNear(during, Vector2(centre.x + 50, centre.y + 25)));
    EXPECT_FALSE(DarkNear(during, Vector2(centre.x - 50, centre.y - 25)));

    ASSERT_EQ(editor->patterns.size(), 1u) << messages.join('|').toStdString();
    EXPECT_TRUE(editor->drawnPoints.empty()) << "the preview is gone with the dialog";
}

// A piece or inner shape made through a size dialog is the selection the
// window draws and Delete takes: its points and lines, not only its flag.
TEST_F(RectangleDialogOnScreen, APieceMadeThroughItsSizeDialogIsSelectedDrawnSoAndDeletedWhole)
{
    const struct Case {
        const char* name;
        QAction* Ui::VestoriaClass::*action;
        void (QtView2D::*tool)();
        bool inner; // made inside a piece drawn first
    } cases[] = {{"rectangle", &Ui::VestoriaClass::action_CreateRectanglePattern,
                  &QtView2D::OnCreateRectanglePattern, false},
                 {"circle", &Ui::VestoriaClass::actionCreate_Circle_Pattern,
                  &QtView2D::OnCreateCirclePattern, false},
                 {"inner rectangle", &Ui::VestoriaClass::action_CreateInnerRectangle,
                  &QtView2D::OnCreateInnerRectangle, true},
                 {"inner circle", &Ui::VestoriaClass::actionCreate_Inner_Circle,
                  &QtView2D::OnCreateInnerCircle, true},
                 {"dart", &Ui::VestoriaClass::action_CreateDart, &QtView2D::OnCreateDart, true}};
    const Vector2 click(-80.0f, 40.0f);
    const QPoint at = Pixel(click).toPoint();
    const Vector2 centre = scene->PixelToPattern(QPointF(at), true);
    const STDialog::Presenter kept = STDialog::SetPresenter([](STDialog& dialog) {
        dialog.show();
        QPushButton* ok = nullptr;
        if (auto* r = qobject_cast<DialogCreateRectangle*>(&dialog)) ok = r->okButton;
        if (auto* c = qobject_cast<DialogCreateCircle*>(&dialog)) ok = c->okButton;
        if (auto* d = qobject_cast<Dialog_Create_Dart*>(&dialog)) ok = d->okButton;
        EXPECT_NE(ok, nullptr);
        if (!ok) return int(QDialog::Rejected);
        QTest::mouseClick(ok, Qt::LeftButton);
        return dialog.result();
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pattern* base = nullptr;
        if (c.inner) {
            const float half = 300.0f;
            PatternList one;
            one.push_back(new Pattern(std::vector<Vector2>{{centre.x - half, centre.y - half},
                                                           {centre.x + half, centre.y - half},
                                                           {centre.x + half, centre.y + half},
                                                           {centre.x - half, centre.y + half}}));
            editor->AddPatternsWithUndo(one);
            base = editor->patterns[editor->patterns.size() - 1];
            editor->DeselectAllElements();
        }
        (form.*c.action)->setChecked(true);
        (scene->*c.tool)();
        QTest::mouseClick(view2D, Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_EQ(editor->patterns.size(), 1u) << messages.join('|').toStdString();
        Shape2D* made =
            c.inner ? (base->innerShapes.empty() ? nullptr
                                                 : base->innerShapes[base->innerShapes.size() - 1])
                    : editor->patterns[editor->patterns.size() - 1];
        ASSERT_NE(made, nullptr) << messages.join('|').toStdString();
        EXPECT_TRUE(made->IsEntirelySelected(true)) << "every point and line of the new shape";
        if (base) {
            EXPECT_FALSE(base->HasSelection(false)) << "the piece around it is not";
        }

        // On screen: the window draws it otherwise once it is deselected.
        const QImage selected = Frame();
        editor->DeselectAllElements();
        const QImage plain = Frame();
        EXPECT_NE(selected, plain) << "the selection is drawn";
        made->SelectWhole();
        EXPECT_TRUE(made->IsEntirelySelected(true));

        const size_t steps = editor->undoStack.size();
        scene->DeletePattern();
        EXPECT_EQ(editor->undoStack.size(), steps + 1) << "one step";
        if (c.inner) {
            EXPECT_TRUE(base->innerShapes.empty());
            ASSERT_EQ(editor->patterns.size(), 1u);
            base->SelectAllPointsAndLines();
            scene->DeletePattern();
        }
        EXPECT_TRUE(editor->patterns.empty());
        editor->ClearUndoStack();
    }
    STDialog::SetPresenter(kept);
}

// The size dialog run for real: once it closes the window that had the
// keyboard has it again, so the next key (Delete) reaches the 2D view; with
// no window manager nothing else hands it back.
TEST_F(RectangleDialogOnScreen, TheKeyboardComesBackToTheWindowAfterTheSizeDialog)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view2D->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view2D->hasFocus(); }, 20000));
    const STDialog::Presenter kept = STDialog::SetPresenter(nullptr);
    bool clicked = false;
    // OK once the dialog runs modal (a timer is the only way in while exec runs).
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<DialogCreateRectangle*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || clicked) return;
        clicked = true;
        QTest::mouseClick(dialog->okButton, Qt::LeftButton);
    });
    poll.start(20);
    QTimer::singleShot(20000, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    form.action_CreateRectanglePattern->setChecked(true);
    scene->OnCreateRectanglePattern();
    QTest::mouseClick(view2D, Qt::LeftButton, Qt::NoModifier, Pixel({-80.0f, 40.0f}).toPoint());
    poll.stop();
    STDialog::SetPresenter(kept);
    ASSERT_TRUE(clicked);
    ASSERT_EQ(editor->patterns.size(), 1u) << messages.join('|').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 20000))
        << "active: " << (QApplication::activeWindow() ? "another window" : "none");
    EXPECT_TRUE(view2D->hasFocus());
}
