// The sewing styles' name row on its own (the sewing-style page that will
// hold it is not built yet): a rename is one step over every selected style
// that refreshes the style list, the panel and the first style's browser
// rows; undo gives each style its own name back; an unchanged field renames
// nothing.
#include "app/properties/STEditorT.h"
#include "app/widgets/STPropertyItem.h"
#include "sewing/SewingStyleProperty.h"
#include "support/DocumentFixture.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace Sartorine;

class SewingStyleNameFrame : public VstTest::TestFrame {
public:
    void RefreshSewingStyleNames() override { ++listRefreshes; }
    void ShowSewingStyleSelectionProperties() override { ++panelRefreshes; }
    int listRefreshes = 0;
    int panelRefreshes = 0;
};

using NameRow = STEditorT<SewingStyleProperty, QString>;

class SewingStyleNameEditor : public VstTest::DocumentWithFrame<SewingStyleNameFrame> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        for (const char* name : {"Cuff", "Hem"}) {
            styles.push_back(std::make_unique<SewingStyleProperty>());
            styles.back()->name = QLatin1String(name);
        }
        host = std::make_unique<QWidget>();
        host->resize(300, 120);
        auto* layout = new QVBoxLayout(host.get());
        row = new NameRow(&SewingStyleProperty::SetName, &Element::GetName, QStringLiteral("Name"), host.get());
        item = new STPropertyItem;
        item->AddWidget(row);
        row->SetOwnerRow(item);
        layout->addWidget(item);
        other = new QLineEdit(host.get());
        layout->addWidget(other);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    void TearDown() override
    {
        host.reset();
        editor.ClearUndoStack();
        styles.clear();
        DocumentWithFrame::TearDown();
    }
    void Focus(QWidget* widget)
    {
        widget->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(widget->hasFocus());
    }
    SewingStyleProperty* S(size_t i) const { return styles[i].get(); }
    size_t Steps() const { return editor.undoStack.size(); }

    std::vector<std::unique_ptr<SewingStyleProperty>> styles;
    std::unique_ptr<QWidget> host;
    NameRow* row = nullptr;
    STPropertyItem* item = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(SewingStyleNameEditor, ARenameIsOneStepOverEveryStyleAndUndoGivesEachItsOwnName)
{
    row->SetElements({S(0), S(1)});
    EXPECT_EQ(row->lineEdit->text(), QStringLiteral("Cuff"));
    EXPECT_FALSE(item->isHidden());

    Focus(row->lineEdit);
    row->lineEdit->selectAll();
    QTest::keyClicks(row->lineEdit, "Collar");
    QTest::keyClick(row->lineEdit, Qt::Key_Return);
    EXPECT_EQ(S(0)->GetName(), QStringLiteral("Collar"));
    EXPECT_EQ(S(1)->GetName(), QStringLiteral("Collar"));
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(editor.undoStack.back()->GetUpdateLevel(), 0);
    // The list follows every rename; the panel and the first style's
    // browser rows follow the edit once.
    EXPECT_EQ(frame.listRefreshes, 2);
    EXPECT_EQ(frame.panelRefreshes, 1);
    EXPECT_EQ(frame.shownInTrees, std::vector<Element*>{S(0)});

    editor.Undo();
    EXPECT_EQ(S(0)->GetName(), QStringLiteral("Cuff"));
    EXPECT_EQ(S(1)->GetName(), QStringLiteral("Hem"));
    EXPECT_EQ(frame.listRefreshes, 4);
    editor.Redo();
    EXPECT_EQ(S(0)->GetName(), QStringLiteral("Collar"));
    EXPECT_EQ(S(1)->GetName(), QStringLiteral("Collar"));
}

TEST_F(SewingStyleNameEditor, AnUnchangedFieldRenamesNothingAndAListWithoutStylesHidesTheRow)
{
    row->SetElements({S(0), S(1)});
    Focus(row->lineEdit);
    Focus(other);
    EXPECT_EQ(S(1)->GetName(), QStringLiteral("Hem"));
    EXPECT_EQ(Steps(), 0u);
    EXPECT_EQ(frame.listRefreshes, 0);

    // Return on the unchanged name of a single style renames nothing either.
    row->SetElements({S(0)});
    Focus(row->lineEdit);
    QTest::keyClick(row->lineEdit, Qt::Key_Return);
    EXPECT_EQ(Steps(), 0u);

    row->SetElements({});
    EXPECT_TRUE(item->isHidden());
}

} // namespace
