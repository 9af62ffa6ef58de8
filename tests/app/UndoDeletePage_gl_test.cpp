// Delete, paste, a new piece and an inner shape, then undo and redo typed
// in the real main window's pattern window: the property dock follows the
// selection each step leaves, a restored piece's page showing that piece's
// own values. The cases follow each other in one window, each on a garment
// of its own.
#include "app/mainwindow/Vestoria.h"
#include "app/properties/PatternPropertyWidget.h"
#include "app/properties/STEditorT.h"
#include "app/widgets/STDockWidget.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/Camera.h"
#include "support/LoadedGarment.h"
#include "support/RealMainWindow.h"
#include "support/SceneFrameReader.h"
#include "support/TestSeams.h"
#include "view/QtView2D.h"
#include "view/View2DWidget.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QStackedLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Sartorine;

namespace {

class UndoDeletePageWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = VstTest::ShowRealMainWindow();
        paints = new VstTest::SceneFrameReader;
        window->view2D->Scene()->addItem(paints);
    }
    void TearDown() override
    {
        if (PatternEditor* editor = gLibrary.GetPatternEditor()) editor->ClearUndoStack();
        VstTest::CloseRealMainWindow(window, sets);
    }

    QPoint Pixel(const Vector2& p) const { return VstTest::PatternWindowPixel(*window, p); }

    // A named 200 mm square from the corner in a fabric of its own, added as
    // one step; nothing selected.
    Pattern* AddSquare(const Vector2& corner, const QString& name)
    {
        auto* cotton = new Fabric(QStringLiteral("Cotton ") + name);
        gLibrary.AddFabric(cotton, false);
        const float x = corner.x, y = corner.y;
        auto* pattern = new Pattern(
            std::vector<Vector2>{{x, y}, {x + 200, y}, {x + 200, y + 200}, {x, y + 200}});
        pattern->SetFabric(cotton);
        pattern->SetName(name);
        PatternList list;
        list.push_back(pattern);
        PatternEditor* editor = gLibrary.GetPatternEditor();
        editor->AddPatternsWithUndo(list);
        editor->DeselectEverything();
        return pattern;
    }

    // The window active, its pattern window drawn and holding the keyboard.
    void Ready()
    {
        window->view2D->Scene()->OnPatternEdit();
        window->propertyDock->show();
        // The origin in the middle, the pieces a few hundred pixels wide.
        Camera& camera = gLibrary.GetPatternEditor()->camera;
        camera.localMatrix = Matrix4();
        camera.halfWidth = 500.0f;
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 20000));
        const int before = paints->reads;
        window->view2D->Scene()->RequestRedraw();
        ASSERT_TRUE(QTest::qWaitFor([&] { return paints->reads > before; }, 20000));
        window->view2D->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->view2D->hasFocus(); }, 20000));
    }

    void Type(QAction* action)
    {
        ASSERT_NE(action, nullptr);
        ASSERT_FALSE(action->shortcut().isEmpty());
        QTest::keySequence(window->view2D, action->shortcut());
    }

    // The pieces the store's editor holds now, by name.
    Pattern* Named(const QString& name) const
    {
        for (Pattern* p : gLibrary.GetPatternEditor()->patterns)
            if (p && p->name == name) return p;
        return nullptr;
    }

    // The dock shows the pattern page for exactly this piece, with its name
    // in the name row; or, for null, the blank page and nothing held.
    void ExpectShown(Shape2D* piece)
    {
        if (!piece) {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return window->propertyStack->currentIndex() == 0; }, 20000));
            EXPECT_TRUE(window->CurrentPropertyElements().empty());
            return;
        }
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return window->propertyStack->currentIndex() == 1; }, 20000))
            << "page " << window->propertyStack->currentIndex();
        EXPECT_EQ(window->CurrentPropertyElements(), std::vector<Element*>{piece});
        auto* page = dynamic_cast<PatternPropertyWidget*>(window->BuiltPropertyPage(1));
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->isVisible());
        EXPECT_EQ(page->PageElements(), std::vector<Element*>{piece});
        ASSERT_NE(page->name, nullptr);
        EXPECT_EQ(page->name->lineEdit->text(), piece->name);
    }

    QString Shown() const
    {
        QStringList texts;
        for (const VstTest::ShownMessage& m : messages.Shown()) texts << m.text;
        return texts.join('|');
    }

    SegmentSetList sets;
    VstTest::ScriptedMessages messages;
    std::unique_ptr<Vestoria> window;
    VstTest::SceneFrameReader* paints = nullptr; // the scene's item
};

} // namespace

// Each step typed in the pattern window, then undo, redo and undo again by
// the keys: the dock shows the piece each one leaves selected (a restored
// piece with its own values), or nothing.
TEST_F(UndoDeletePageWindow, EveryUndoAndRedoShowsThePageOfTheSelectionItLeaves)
{
    enum Shows { Nothing, Front, Made };
    const struct Case {
        const char* name;
        std::function<void()> act;
        Shows after, undone;
        int pieces; // the step's change of the piece count
    } cases[] = {
        {"paste",
         [this] {
             Type(window->action_EditCopy);
             Type(window->action_EditPaste);
             const QPoint to = Pixel(Vector2(-50, 300));
             QTest::mouseMove(window->view2D, to);
             QTest::mouseClick(window->view2D, Qt::LeftButton, Qt::NoModifier, to);
         },
         Made, Front, 1},
        {"delete", [this] { Type(window->actionDelete); }, Nothing, Front, -1},
        {"inner shape",
         [this] {
             PatternEditor* editor = gLibrary.GetPatternEditor();
             Shape2DList one(false);
             one.push_back(
                 new Shape2D(std::vector<Vector2>{{-100, -50}, {0, -50}, {0, 50}, {-100, 50}},
                             std::vector<int>(4, 0), nullptr, true, false));
             one[0]->SetName(QStringLiteral("Made"));
             editor->AddInnerShapesAndSeamsWithUndo(Named("Front"), one, SeamLinePairList());
         },
         Made, Front, 0},
        {"new piece",
         [] {
             PatternList one;
             one.push_back(
                 new Pattern(std::vector<Vector2>{{-150, 200}, {50, 200}, {50, 300}, {-150, 300}}));
             one[0]->SetName(QStringLiteral("Made"));
             gLibrary.GetPatternEditor()->AddPatternsWithUndo(one);
         },
         Made, Front, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddSquare(Vector2(-450, -100), QStringLiteral("Left"));
        AddSquare(Vector2(-150, -100), QStringLiteral("Front"));
        ASSERT_NO_FATAL_FAILURE(Ready());
        PatternEditor* editor = gLibrary.GetPatternEditor();
        QTest::mouseClick(window->view2D, Qt::LeftButton, Qt::NoModifier, Pixel(Vector2(-50, 0)));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return Named("Front") && Named("Front")->IsSelected(); }, 20000));
        ExpectShown(Named("Front"));
        const size_t pieces = editor->patterns.size();
        c.act();
        ASSERT_EQ(editor->currentUndoIndex + 1, int(editor->undoStack.size()))
            << Shown().toStdString();
        ASSERT_EQ(editor->patterns.size(), pieces + c.pieces);
        // What the step made is the last piece or the front's last inner
        // shape; a paste names its copy itself.
        Pattern* front = Named("Front");
        Shape2D* const made = editor->patterns.size() > pieces
                                  ? editor->patterns[editor->patterns.size() - 1]
                              : front && !front->innerShapes.empty()
                                  ? front->innerShapes[front->innerShapes.size() - 1]
                                  : nullptr;
        const auto expected = [&](Shows shows) -> Shape2D* {
            return shows == Front ? Named("Front") : shows == Made ? made : nullptr;
        };
        ExpectShown(expected(c.after));
        const struct Step {
            const char* name;
            QAction* Ui::VestoriaClass::*action;
            Shows shows;
        } steps[] = {{"undo", &Ui::VestoriaClass::action_EditUndo, c.undone},
                     {"redo", &Ui::VestoriaClass::action_EditRedo, c.after},
                     {"undo again", &Ui::VestoriaClass::action_EditUndo, c.undone}};
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            const int index = editor->currentUndoIndex;
            Type(window.get()->*s.action);
            ASSERT_TRUE(QTest::qWaitFor([&] { return editor->currentUndoIndex != index; }, 20000));
            EXPECT_EQ(editor->patterns.size(), s.shows == c.after ? pieces + c.pieces : pieces);
            Shape2D* shown = expected(s.shows);
            for (Pattern* p : editor->patterns) {
                EXPECT_EQ(p->IsSelected(), p == shown) << p->name.toStdString();
                for (Shape2D* inner : p->innerShapes)
                    EXPECT_EQ(inner->IsSelected(), inner == shown) << inner->name.toStdString();
            }
            ExpectShown(shown);
        }
        // The next case in the same window, on a garment of its own: the
        // released pieces must leave nothing behind that the next case's
        // steps or the scene tree would walk.
        VstTest::ReleaseLoadedGarment(*editor, sets);
    }
}
