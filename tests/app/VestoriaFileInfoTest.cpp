// The garment's file information offscreen: the dialog's history lines and
// title, and the window's box, which takes an accepted, changed garment ID
// and marks the garment changed, and nothing else.
#include "SaveFixture.h"
#include "app/dialogs/DialogFileInfo.h"
#include "files/GarmentFile.h"
#include "pattern/pieces/ClothFileInfo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>

using namespace Sartorine;

namespace {

ClothFileInfo FileInfoRecord(const char* author, int edits, int version, const char* program)
{
    ClothFileInfo record;
    record.author = author;
    record.editCount = edits;
    record.formatVersion = version;
    record.programVersion = program;
    return record;
}

} // namespace

TEST(DialogFileInfo, TheHistoryShowsOneNumberedLinePerRecordAsWritten)
{
    const std::vector<ClothFileInfo> history{FileInfoRecord("first", 3, 240, "1.4.42.8440"),
                                             FileInfoRecord("test", 12, 241, "0.0.0.0"),
                                             FileInfoRecord("%3 and %1", 0, 241, "x")};
    DialogFileInfo dialog("Shirt 7", nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Garment Info");
    EXPECT_EQ(dialog.ui.label->text(), "Garment ID");
    EXPECT_EQ(dialog.ui.lineEdit->text(), "Shirt 7");
    EXPECT_TRUE(dialog.ui.textEdit->isReadOnly() ||
                !(dialog.ui.textEdit->textInteractionFlags() & Qt::TextEditable));
    dialog.ShowFileHistory(history);
    const QStringList lines = dialog.ui.textEdit->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1],
              "1 :: ID : test   ,ModifCount : 12, FileVersion : 241, ClientVersion : 0.0.0.0 ");
    EXPECT_TRUE(lines[0].startsWith("0 :: ID : first   ,"));
    // An ID read from a file is shown as it is, placeholders and all.
    EXPECT_EQ(lines[2],
              "2 :: ID : %3 and %1   ,ModifCount : 0, FileVersion : 241, ClientVersion : x ");
}

namespace {

class FileInfoWindow : public Vestoria {
public:
    using Vestoria::Vestoria;
    View2DBase* GetView2D() override { return &recording2D; }
    VstTest::RecordingView2D recording2D;
};

class FileInfoBox : public VstTest::SaveDocument<FileInfoWindow> {
protected:
    void TearDown() override
    {
        GarmentIdText() = keptId;
        GarmentHistory().clear();
        SaveDocument::TearDown();
    }
    QString keptId = GarmentIdText();
};

} // namespace

TEST_F(FileInfoBox, OnlyAnAcceptedChangedIdIsTakenAndMarksTheGarmentChanged)
{
    GarmentHistory() = {FileInfoRecord("test", 2, 241, "0.0.0.0")};
    const struct Case {
        const char* name;
        const char* typed;
        bool accept;
        const char* idAfter;
        bool modified;
    } cases[] = {
        {"accepted unchanged", "Skirt", true, "Skirt", false},
        {"cancelled after editing", "Dress", false, "Skirt", false},
        {"accepted cleared", "", true, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GarmentIdText() = "Skirt";
        window->documentModified = false;
        QString history;
        struct Restore {
            STDialog::Presenter previous;
            ~Restore() { STDialog::SetPresenter(std::move(previous)); }
        } restore{STDialog::SetPresenter([&](STDialog& shown) {
            auto* dialog = dynamic_cast<DialogFileInfo*>(&shown);
            EXPECT_TRUE(dialog);
            if (!dialog) return int(QDialog::Rejected);
            EXPECT_EQ(dialog->parent(), window.get());
            history = dialog->ui.textEdit->toPlainText();
            dialog->ui.lineEdit->setText(c.typed);
            QTest::mouseClick(c.accept ? dialog->ui.okButton : dialog->ui.cancelButton,
                              Qt::LeftButton);
            return dialog->result();
        })};
        window->OpenClothFileInfoBox();
        EXPECT_EQ(history,
                  "0 :: ID : test   ,ModifCount : 2, FileVersion : 241, ClientVersion : 0.0.0.0 ");
        EXPECT_EQ(GarmentIdText(), c.idAfter);
        EXPECT_EQ(window->documentModified, c.modified);
    }
}
