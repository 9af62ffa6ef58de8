#include "app/widgets/STGroupFrame.h"
#include "app/widgets/STTabWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace VstTest {
namespace {

using Sartorine::STGroupFrame;

// A section with two inner frames, a label and a spin box placed directly in it.
struct Section {
    explicit Section(bool boxLayout)
    {
        if (boxLayout)
            new QVBoxLayout(&frame);
        else
            new QGridLayout(&frame);
        for (QWidget* w : std::initializer_list<QWidget*>{inner1, inner2, label, spin}) frame.layout()->addWidget(w);
    }
    STGroupFrame frame;
    QFrame* inner1 = new QFrame(&frame);
    QFrame* inner2 = new QFrame(&frame);
    QLabel* label = new QLabel("note", &frame);
    QSpinBox* spin = new QSpinBox(&frame);
};

TEST(WidgetsGroupFrame, TheArrowFoldsOnlyTheInnerFrames)
{
    Section section(true);
    section.frame.SetTitle("Scale");
    section.frame.show();
    auto* arrow = section.frame.findChild<QLabel*>("subLabel");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(section.frame.findChild<QLabel*>("titleLabel")->text(), "Scale");
    EXPECT_TRUE(section.frame.IsOpen());
    EXPECT_FALSE(arrow->pixmap()->isNull());
    // The title row comes first.
    EXPECT_EQ(section.frame.layout()->itemAt(0)->layout()->objectName(), "titleLayout");

    struct Step {
        bool open;
    } steps[] = {{false}, {true}, {false}};
    for (const Step& s : steps) {
        QTest::mousePress(arrow, Qt::LeftButton);
        EXPECT_EQ(section.frame.IsOpen(), s.open);
        EXPECT_EQ(section.inner1->isVisible(), s.open);
        EXPECT_EQ(section.inner2->isVisible(), s.open);
        EXPECT_TRUE(section.label->isVisible());
        EXPECT_TRUE(section.spin->isVisible());
        EXPECT_TRUE(arrow->isVisible());
    }
}

TEST(WidgetsGroupFrame, AGridLayoutGetsNoTitleRow)
{
    Section section(false);
    section.frame.SetTitle("Axis Conversion");
    EXPECT_EQ(section.frame.findChild<QLabel*>("subLabel"), nullptr);
    EXPECT_FALSE(section.frame.IsOpen());
}

TEST(WidgetsTabWidget, APageBecomesTheOnlyTab)
{
    auto* page = new QWidget;
    Sartorine::STTabWidget holder(page, "Fabric");
    ASSERT_EQ(holder.TabWidget()->count(), 1);
    EXPECT_EQ(holder.TabWidget()->tabText(0), "Fabric");
    EXPECT_EQ(holder.TabWidget()->widget(0), page);
    EXPECT_EQ(holder.objectName(), "STTabWidget");
    EXPECT_EQ(holder.parentWidget(), nullptr);
    Sartorine::STTabWidget empty;
    EXPECT_EQ(empty.TabWidget()->count(), 0);
}

} // namespace
} // namespace VstTest
