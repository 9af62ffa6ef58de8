// The property row and the untyped editors: the expander rules, the text
// field's keys and presses, the colour editor's opaque colours and heights,
// the texture chooser's start folder and view timer, and the switch that
// cannot be clicked off.
#include "app/dialogs/FileDialog.h"
#include "app/widgets/STColorPalette.h"
#include "app/widgets/STColorSpectrum.h"
#include "app/widgets/STEditColor.h"
#include "app/widgets/STEditImage.h"
#include "app/widgets/STEditor.h"
#include "app/widgets/STPropertyItem.h"
#include "app/widgets/STRadioButton.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View3DBase.h"
#include "document/Library.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VstTest {
namespace {

using namespace Sartorine;

QMargins RowMargins(STPropertyItem& item, int row)
{
    auto* rows = item.findChild<QLayout*>("subSetLayout");
    return rows->itemAt(row)->layout()->contentsMargins();
}

TEST(PropertyItem, TheExpanderAppearsWithTheFirstSubRowAndOpensTheBox)
{
    STPropertyItem item;
    auto* none = item.findChild<QLabel*>("lbNone");
    auto* closed = item.findChild<QLabel*>("lbClose");
    auto* open = item.findChild<QLabel*>("lbOpen");
    auto* box = item.findChild<QFrame*>("childFrame");
    EXPECT_FALSE(none->isHidden());
    EXPECT_TRUE(closed->isHidden());
    EXPECT_TRUE(open->isHidden());
    item.ShowSubItem(true); // no sub-rows: nothing
    EXPECT_TRUE(box->isHidden());

    item.AddSubWidget(new QLabel("first"));
    item.AddSubWidget(new QLabel("second"));
    EXPECT_EQ(RowMargins(item, 0), QMargins(0, 0, 3, 0));
    EXPECT_EQ(RowMargins(item, 1), QMargins(0, 0, 3, 0)); // the page is still hidden
    EXPECT_FALSE(closed->isHidden());
    EXPECT_TRUE(none->isHidden());
    item.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&item));
    item.AddSubWidget(new QLabel("third"));
    EXPECT_EQ(RowMargins(item, 2), QMargins(5, 0, 3, 0));

    QTest::mousePress(closed, Qt::LeftButton);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(open->isVisible());
    EXPECT_FALSE(closed->isVisible());
    QTest::mousePress(open, Qt::LeftButton);
    EXPECT_FALSE(box->isVisible());
    item.setEnabled(false);
    QTest::mousePress(closed, Qt::LeftButton);
    EXPECT_FALSE(box->isVisible());
}

TEST(PropertyItem, AColourRowHasNoIconColumnAndItsBoxFollowsTheSpectrum)
{
    STPropertyItem item;
    auto* colour = new STEditColor("Color");
    item.AddWidget(colour);
    item.AddSubWidget(new QLabel("sub"));
    item.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&item));
    for (const char* name : {"lbNone", "lbClose", "lbOpen"})
        EXPECT_FALSE(item.findChild<QLabel*>(name)->isVisible()) << name;
    auto* box = item.findChild<QFrame*>("childFrame");
    EXPECT_FALSE(box->isVisible());
    QTest::mousePress(colour->lbOpen, Qt::LeftButton);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(colour->minimumHeight(), 180);
    EXPECT_TRUE(colour->Spectrum()->isVisible());
    for (const char* name : {"lbNone", "lbClose", "lbOpen"})
        EXPECT_FALSE(item.findChild<QLabel*>(name)->isVisible()) << name;
    QTest::mousePress(colour->lbClose, Qt::LeftButton);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(colour->minimumHeight(), 27);
}

TEST(Editor, EscapeRestoresReturnCommitsOnceAndTheFirstPressSelects)
{
    QWidget page;
    auto* editor = new STEditor("Name", &page);
    auto* next = new QLineEdit(&page);
    next->move(0, 60);
    editor->SetTextSilently("Front");
    EXPECT_EQ(editor->lineEdit->cursorPosition(), 0);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    QSignalSpy finished(editor, &STEditor::editingFinished);

    QTest::mouseClick(editor->lineEdit, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTRY_VERIFY(editor->lineEdit->hasFocus());
    EXPECT_EQ(editor->lineEdit->selectedText(), "Front");
    EXPECT_FALSE(editor->labelEdit->isHidden());
    QTest::keyClicks(editor->lineEdit, "Back");
    QTest::keyClick(editor->lineEdit, Qt::Key_Escape);
    EXPECT_EQ(editor->lineEdit->text(), "Front");
    QTest::mouseClick(editor->lineEdit, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseClick(editor->lineEdit, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(editor->lineEdit->hasSelectedText()); // the second press placed the cursor
    editor->lineEdit->selectAll();
    QTest::keyClicks(editor->lineEdit, "Sleeve");
    QTest::keyClick(editor->lineEdit, Qt::Key_Return);
    QTRY_VERIFY(!editor->lineEdit->hasFocus());
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(editor->lineEdit->text(), "Sleeve");
    EXPECT_TRUE(editor->labelEdit->isHidden());

    editor->SetReadOnly(true);
    EXPECT_TRUE(editor->labelNone->pixmap() == nullptr || editor->labelNone->pixmap()->isNull());
    EXPECT_EQ(editor->label->styleSheet(), "color: #464647;");
    editor->SetReadOnly(false);
    EXPECT_EQ(editor->label->styleSheet(), "color: #F5F5F9;");
}

TEST(EditColor, ColoursAreOpaqueAndAnInvalidOneIsIgnored)
{
    STEditColor editor("Color");
    EXPECT_EQ(editor.Type(), ColorTypeNone);
    QSignalSpy changed(&editor, &STEditColor::colorChanged);
    QColor translucent(10, 20, 30, 100);
    editor.SetColor(translucent);
    EXPECT_EQ(translucent.alpha(), 255);
    EXPECT_EQ(editor.CurrentColor(), QColor(10, 20, 30));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].value<QColor>().alpha(), 255);
    QImage swatch = editor.lbNormal->pixmap()->toImage();
    EXPECT_EQ(QColor(swatch.pixel(5, 5)), QColor(10, 20, 30));
    QColor invalid;
    editor.SetColor(invalid);
    EXPECT_EQ(editor.CurrentColor(), QColor(10, 20, 30));
    EXPECT_EQ(changed.size(), 1);
}

TEST(EditColor, ACancelledPaletteReappliesTheColourAtOpening)
{
    STEditColor editor("Color");
    QColor start(200, 100, 50);
    editor.SetColor(start);
    QSignalSpy changed(&editor, &STEditColor::colorChanged);
    auto previous = STColorPalette::SetPresenter([](STColorPalette& p) {
        p.View()->SetColor(QColor(1, 2, 3));
        return int(QDialog::Rejected);
    });
    QTest::mousePress(editor.lbNormal, Qt::LeftButton);
    STColorPalette::SetPresenter(previous);
    ASSERT_NE(editor.LastPalette(), nullptr);
    EXPECT_EQ(editor.LastPalette()->objectName(), "ColorPalette");
    EXPECT_EQ(editor.ColorAtOpening(), start);
    EXPECT_EQ(editor.CurrentColor(), start);
    ASSERT_GE(changed.size(), 2);
    EXPECT_EQ(changed.last()[0].value<QColor>(), start);
}

// A main frame whose 3D view records the timer's switches.
class RecordingView : public View3DBase {
public:
    void RequestRedraw(bool) override {}
    bool IsTimerActive() const override { return running; }
    void SetTimerRunning(bool on) override
    {
        running = on;
        log.push_back(on ? "start" : "stop");
    }
    bool running = true;
    std::vector<std::string> log;
};

class RecordingFrame : public MainFrameBase {
public:
    bool SaveFileOfKind(int, int, const QString&, bool) override { return false; }
    bool SaveGarmentAs(const QString&, int, bool) override { return false; }
    View3DBase* GetView3D() override { return &view; }
    RecordingView view;
};

class EditImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousFrame = gLibrary.mainFrame;
        gLibrary.mainFrame = &frame;
        QSettings(VersionInfo::Instance().GetOrganizationName(), "Path").clear();
        previous = FileDialog::SetPresenter([this](FileDialog::Request& r) {
            requests.push_back(r);
            runningDuringDialog = frame.view.running;
            return answer;
        });
    }
    void TearDown() override
    {
        FileDialog::SetPresenter(previous);
        QSettings(VersionInfo::Instance().GetOrganizationName(), "Path").clear();
        gLibrary.mainFrame = previousFrame;
    }
    MainFrameBase* previousFrame = nullptr;
    RecordingFrame frame;
    QTemporaryDir appFolder;
    ProgramFolder programFolder{appFolder.path()};
    FileDialog::Presenter previous;
    std::vector<FileDialog::Request> requests;
    QString answer;
    bool runningDuringDialog = true;
};

TEST_F(EditImage, TheDialogStartsInTheRightFolderWithTheTimerStoppedAroundIt)
{
    STEditImage editor("Texture", nullptr);
    editor.show();
    QSignalSpy chosen(&editor, &STEditImage::ImageChanged);
    QTemporaryDir textures;
    const QString texture = textures.path() + "/cloth.png";
    QFile(texture).open(QIODevice::WriteOnly);
    struct Case {
        const char* what;
        QString path;
        QString stored;
        QString folder;
    };
    const Case cases[] = {
        {"no file, nothing stored", "", "", QDir::cleanPath(GetApplicationFolder())},
        {"a stored folder", "", "/somewhere/else/", "/somewhere/else/"},
        {"the current file", texture, "/somewhere/else/", textures.path()},
    };
    for (const Case& c : cases) {
        editor.path = c.path;
        if (!c.stored.isEmpty())
            QSettings(VersionInfo::Instance().GetOrganizationName(), "Path")
                .setValue("LastLoadedTextureImageFilePath", c.stored);
        requests.clear();
        frame.view.log.clear();
        QTest::mouseClick(editor.btModif, Qt::LeftButton);
        ASSERT_EQ(requests.size(), 1u) << c.what;
        EXPECT_EQ(QDir::cleanPath(requests[0].folder), QDir::cleanPath(c.folder)) << c.what;
        EXPECT_EQ(requests[0].caption, "Open file");
        EXPECT_TRUE(requests[0].filter.startsWith("Image File (*.jpg *.jpeg *.png")) << c.what;
        EXPECT_FALSE(runningDuringDialog) << c.what;
        EXPECT_EQ(frame.view.log, (std::vector<std::string>{"stop", "start"})) << c.what;
    }
    EXPECT_EQ(chosen.size(), 0); // cancelled each time, and the timer still restarted
    EXPECT_FALSE(editor.btModif->isChecked());

    answer = texture;
    QTest::mousePress(editor.lbModif, Qt::LeftButton); // the thumbnail asks too
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toString(), texture);

    editor.SetUsable(false);
    requests.clear();
    QTest::mousePress(editor.lbModif, Qt::LeftButton);
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(editor.btModif->isEnabled());
    EXPECT_FALSE(editor.btDelete->isEnabled());
}

TEST(RadioSwitch, ACheckedSwitchCannotBeClickedOff)
{
    STRadioButton item("Use");
    item.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&item));
    EXPECT_EQ(item.radioButton->text(), "OFF");
    item.OnClick(); // checks it without the slot's effects
    EXPECT_TRUE(item.radioButton->isChecked());
    EXPECT_EQ(item.radioButton->text(), "OFF");
    QTest::mouseClick(item.radioButton, Qt::LeftButton);
    EXPECT_TRUE(item.radioButton->isChecked());
    EXPECT_EQ(item.radioButton->text(), "On");
}

} // namespace
} // namespace VstTest
