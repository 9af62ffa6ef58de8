// The texture transform page of one face on real widgets: sizes in the
// display unit, the aspect lock that moves the other side in the same step
// and shows it at once, the refused zero, the angle reduced by whole turns,
// and the face each page is bound to.
#include "app/properties/PageTextureTransform.h"
#include "core/DialogMessageBox.h"
#include "graphics/Texture.h"
#include "support/DocumentFixture.h"

#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace VstTest {
namespace {

using namespace Sartorine;

// Drives the page as a user would: a test makes fabrics with Textured, hands them to Open, then
// types into the boxes and reads the result back from the fabrics, the undo stack and the
// collected messages. The display unit and the message presenter are global, so SetUp keeps the
// old ones and TearDown puts them back.
class TextureTransformPage : public DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame<>::SetUp();
        keptUnit = gLibrary.displayUnit;
        gLibrary.displayUnit = 3; // centimetres
        // Boxes only leave their text in messages, so a refusal needs nobody to close it. The
        // lambda holds this, so it must be uninstalled before the fixture dies.
        keptBoxes = DialogMessageBox::SetPresenter([this](DialogMessageBox& box) { messages << box.GetText(); });
    }
    void TearDown() override
    {
        // The page was given pointers to the fabrics, so it goes before they are touched.
        page.reset();
        // Only front faces are detached here; a test that textures a back face has to detach it
        // itself.
        for (Fabric* f : textured) f->front->SetTextureOfType(nullptr, 0);
        DialogMessageBox::SetPresenter(keptBoxes);
        gLibrary.displayUnit = keptUnit;
        DocumentWithFrame<>::TearDown();
    }
    // Width and height are in millimetres whatever the display unit: 250 shows as 25.00 in
    // centimetres.
    Fabric* Textured(const char* name, float width, float height)
    {
        Fabric* fabric = NewFabric(QLatin1String(name));
        auto* texture = new Texture;
        texture->Reset();
        gLibrary.textures.push_back(texture);
        fabric->front->SetTextureOfType(texture, 0);
        fabric->SetFaceTextureSize(0, Vector2(width, height));
        textured.push_back(fabric);
        return fabric;
    }
    // A second call replaces the page and deletes the line edit that belonged to the old one, so
    // pointers to earlier rows must not be kept.
    void Open(int face, const std::vector<Element*>& list)
    {
        page = std::make_unique<PageTextureTransform>(nullptr, face);
        other = new QLineEdit(page.get());
        page->BaseLayout()->addWidget(other);
        page->resize(300, 220);
        page->SetElements(list);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void Type(QDoubleSpinBox* box, const char* text)
    {
        box->setFocus(Qt::OtherFocusReason);
        // Focus can arrive through the event loop, so typing waits for it.
        QTRY_VERIFY(box->hasFocus());
        // Without the selection the digits would be inserted into the old text instead of
        // replacing it. Return then commits the value.
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // An undone step still counts: the size test undoes its only step and still expects 1.
    size_t Steps() const { return editor.undoStack.size(); }

    std::unique_ptr<PageTextureTransform> page;
    QLineEdit* other = nullptr;
    std::vector<Fabric*> textured;
    QStringList messages;
    DialogMessageBox::Presenter keptBoxes;
    int keptUnit = 4;
};

TEST_F(TextureTransformPage, SizesAreShownAndWrittenInTheDisplayUnit)
{
    Fabric* a = Textured("A", 250, 120);
    Fabric* b = Textured("B", 250, 120);
    Open(0, {a, b});
    EXPECT_EQ(page->WidthRow()->label->text(), "Width (cm)");
    EXPECT_EQ(page->WidthRow()->doubleSpinBox->text(), "25.00");
    EXPECT_EQ(page->HeightRow()->doubleSpinBox->text(), "12.00");
    Type(page->WidthRow()->doubleSpinBox, "30");
    for (Fabric* f : {a, b}) {
        EXPECT_FLOAT_EQ(f->GetFaceTextureWidth(0), 300.0f);
        EXPECT_FLOAT_EQ(f->GetFaceTextureHeight(0), 120.0f);
    }
    // One edit of two fabrics is one step, so a single undo restores both.
    ASSERT_EQ(Steps(), 1u);
    editor.Undo();
    EXPECT_FLOAT_EQ(a->GetFaceTextureWidth(0), 250.0f);
    EXPECT_FLOAT_EQ(b->GetFaceTextureWidth(0), 250.0f);

    // Zero is refused: the message, nothing written, no step.
    page->SetElements({a, b});
    Type(page->HeightRow()->doubleSpinBox, "0");
    EXPECT_EQ(messages, QStringList{"'Zero' cannot be entered."});
    EXPECT_FLOAT_EQ(a->GetFaceTextureHeight(0), 120.0f);
    EXPECT_EQ(page->HeightRow()->doubleSpinBox->text(), "12.00");
    EXPECT_EQ(Steps(), 1u);
}

TEST_F(TextureTransformPage, TheLockMovesTheOtherSideInTheSameStepAndItsRowShowsIt)
{
    Fabric* a = Textured("A", 1000, 500);
    Open(0, {a});
    EXPECT_FALSE(page->LockRow()->checkBox->isChecked());
    QCheckBox* lock = page->LockRow()->checkBox;
    // A check box reacts only within its indicator and label, so the click aims at the indicator;
    // the middle of a stretched widget could miss.
    QStyleOptionButton option;
    option.initFrom(lock);
    QTest::mouseClick(lock, Qt::LeftButton, {},
                      lock->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, lock).center());
    EXPECT_TRUE(a->IsFrontTextureAspectLocked());
    // Locking is a step of its own, which is why the test later undoes twice: first the size, then
    // the lock.
    ASSERT_EQ(Steps(), 1u);
    Type(page->WidthRow()->doubleSpinBox, "200");
    // 1000 x 500 is 2:1, so 200 cm gives 2000 mm by 1000 mm.
    EXPECT_FLOAT_EQ(a->GetFaceTextureWidth(0), 2000.0f);
    EXPECT_FLOAT_EQ(a->GetFaceTextureHeight(0), 1000.0f);
    EXPECT_EQ(page->HeightRow()->doubleSpinBox->text(), "100.00");
    ASSERT_EQ(Steps(), 2u);
    editor.Undo();
    EXPECT_FLOAT_EQ(a->GetFaceTextureWidth(0), 1000.0f);
    EXPECT_FLOAT_EQ(a->GetFaceTextureHeight(0), 500.0f);

    // Unlocked, the other side stays.
    editor.Undo();
    EXPECT_FALSE(a->IsFrontTextureAspectLocked());
    // The undos changed the fabric from outside the page, so it gets its list again before the
    // next edit.
    page->SetElements({a});
    Type(page->HeightRow()->doubleSpinBox, "80");
    EXPECT_FLOAT_EQ(a->GetFaceTextureHeight(0), 800.0f);
    EXPECT_FLOAT_EQ(a->GetFaceTextureWidth(0), 1000.0f);
}

TEST_F(TextureTransformPage, TheAngleKeepsItsRemainderOfWholeTurnsAndRowsKeepTheirFace)
{
    Fabric* a = Textured("A", 100, 100);
    Fabric* b = Textured("B", 100, 100);
    // Gives the two fabrics different angles, which the label's colour has to show.
    b->SetFaceTextureAngle(0, 15);
    Open(0, {a, b});
    EXPECT_TRUE(page->AngleRow()->label->styleSheet().contains("#D72E1D"));
    Type(page->AngleRow()->doubleSpinBox, "360");
    EXPECT_FLOAT_EQ(a->GetFaceTextureAngle(0), 0.0f);
    EXPECT_FLOAT_EQ(b->GetFaceTextureAngle(0), 0.0f);
    page->SetElements({a, b});
    Type(page->AngleRow()->doubleSpinBox, "-45");
    // The sign survives: -45 does not become 315.
    EXPECT_FLOAT_EQ(b->GetFaceTextureAngle(0), -45.0f);
    // 0 is an angle.
    Type(page->AngleRow()->doubleSpinBox, "0");
    EXPECT_FLOAT_EQ(a->GetFaceTextureAngle(0), 0.0f);
    EXPECT_FLOAT_EQ(b->GetFaceTextureAngle(0), 0.0f);
    EXPECT_TRUE(messages.isEmpty());
    // One step each for 360, -45 and 0.
    EXPECT_EQ(Steps(), 3u);

    // A back page writes the back face's own texture, not the front's.
    a->SetSeparateFace(true, 1);
    auto* back = new Texture;
    back->Reset();
    gLibrary.textures.push_back(back);
    a->GetMaterial(1)->SetTextureOfType(back, 0);
    a->SetFaceTextureSize(1, Vector2(400, 400));
    Open(1, {a});
    EXPECT_EQ(page->WidthRow()->doubleSpinBox->text(), "40.00");
    Type(page->WidthRow()->doubleSpinBox, "50");
    EXPECT_FLOAT_EQ(a->GetFaceTextureWidth(1), 500.0f);
    EXPECT_FLOAT_EQ(a->GetFaceTextureWidth(0), 100.0f);
    // TearDown clears front faces only.
    a->GetMaterial(1)->SetTextureOfType(nullptr, 0);

    // No fabric in the list: the rows hide; a list of no fabric or pattern
    // first keeps them.
    page->SetElements({});
    EXPECT_FALSE(page->isVisible());
}

} // namespace
} // namespace VstTest
