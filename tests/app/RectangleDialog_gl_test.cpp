// The rectangle tool's size dialog over the real pattern window: while it
// is open the window draws the outline at the size typed so far, about the
// clicked point, and OK makes the pattern of that size there.
#include "app/dialogs/DialogCreateRectangle.h"
#include "app/dialogs/PatternValueDialogs.h"
#include "app/widgets/STDialog.h"
#include "support/PatternWindowBeside3D.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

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
