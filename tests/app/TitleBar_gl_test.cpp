// The title bar on a real screen: its widget tree, the mode buttons' looks on
// screen, moving and corner-resizing the frame, the double-click toggle, and
// the feedback post against a local report service.
#include "TitleFrameFixture.h"
#include "WidgetPictureColours.h"

#include "core/CrashReport.h"
#include "core/Failure.h"
#include "support/LocalReportServer.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace Sartorine;
using VstTest::TitleFrameTest;

namespace {

// The checked mode button's background (the accent blue) and the logo's colour.
const QColor kOn(0x2c, 0x6c, 0xb2);
const QColor kLogo(170, 120, 210);

// A pixel of a button's background picture, drawn at the button's bottom:
// the unchecked look's is the bar's own.
QColor ButtonColour(QToolButton* button)
{
    // Grabbing renders the button with its style sheet applied, so the colour is the one a user
    // sees. The sample lies a quarter of the way in and in the third pixel row from the bottom,
    // where the picture is anchored.
    const QImage picture = button->grab().toImage();
    return picture.pixelColor(picture.width() / 4, picture.height() - 3);
}

} // namespace

// Adds a shown frame of known size to the base fixture, along with a shortcut to its title bar.
// The bar belongs to the frame and stays null if the window never appears, in which case the test
// body is not run.
class TitleBarTest : public TitleFrameTest {
protected:
    void SetUp() override
    {
        // The position leaves room on the screen for drags that go up and to the left: the largest
        // takes the corner from 100, 100 to 60, 70.
        frame->setGeometry(100, 100, 1100, 600);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        bar = frame->GetTitleBar();
    }
    STTitleBar* bar = nullptr;
};

TEST_F(TitleBarTest, WidgetTreeNamesAndTheVersionText)
{
    // The blank before TitleFrame is part of the object name, and findChild compares names
    // exactly, so it must stay as it is.
    for (const char* name : {"TitleBarFrame", " TitleFrame", "ButtonFrame", "MenuFrame"})
        EXPECT_NE(bar->findChild<QFrame*>(name), nullptr) << name;
    EXPECT_EQ(bar->findChild<QFrame*>("TitleBarFrame")->height(), 65);
    for (const char* name :
         {"SaveButton", "OpenButton", "UndoButton", "RedoButton", "NoticeButton", "FeedBackButton",
          "SimulationButton", "AnimationButton", "MinButton", "MaxButton", "CloseButton"})
        EXPECT_NE(bar->findChild<QToolButton*>(name), nullptr) << name;
    EXPECT_EQ(bar->findChild<QToolButton*>("SketchButton"), nullptr);
    EXPECT_EQ(bar->findChild<QLabel*>("VersionTitleLabel")->text(), QString("Version:"));
    EXPECT_EQ(bar->findChild<QLabel*>("VersionLabel")->text(), QString("1.4.42.8440"));
    // The separators all carry one name, so they can only be checked by their number.
    EXPECT_EQ(bar->findChildren<QLabel*>("SeparatorLabel").size(), 5);

    auto* logo = bar->findChild<QLabel*>("titleIcon");
    ASSERT_NE(logo, nullptr);
    const QImage picture = logo->grab().toImage();
    EXPECT_TRUE(VstTest::Near(picture.pixelColor(2, picture.height() / 2), kLogo, 8));
}

TEST_F(TitleBarTest, ModeLooksAtStartAfterAClickAndAfterTheWindowsRefresh)
{
    // Simulation is the mode at start. The style text is compared character by character, so a
    // change in spacing or order fails here even when the button looks the same; the colour checks
    // below cover the look itself.
    EXPECT_EQ(
        bar->simulationButton->styleSheet(),
        QString(
            "QToolButton{background-image: "
            "url(:Vestoria/Resources/TitleBar/titlebar_btn_simulation_on.png); "
            "background-repeat: none;background-position: bottom; width:123px; padding-left: -3px; "
            "padding-top: 0px;}QToolButton:hover{background-image: "
            "url(:Vestoria/Resources/TitleBar/titlebar_btn_simulation_over.png); "
            "background-repeat: "
            "none;background-position: bottom; width:123px;}"));
    EXPECT_TRUE(VstTest::Near(ButtonColour(bar->simulationButton), kOn, 8));
    EXPECT_FALSE(VstTest::Near(ButtonColour(bar->animationButton), kOn, 8));

    // A click on the mode that is already on switches its action off and takes the blue away. The
    // host has received exactly one command by then.
    QTest::mouseClick(bar->simulationButton, Qt::LeftButton);
    EXPECT_FALSE(bar->simulationAction->isChecked());
    EXPECT_FALSE(VstTest::Near(ButtonColour(bar->simulationButton), kOn, 8));
    EXPECT_EQ(host.commands, QStringList({"simulation"}));

    bar->ShowAnimationMode();
    // The two modes exclude each other through these calls: showing one unchecks the other, and
    // both buttons are repainted to match.
    EXPECT_FALSE(bar->simulationAction->isChecked());
    EXPECT_TRUE(bar->animationAction->isChecked());
    EXPECT_TRUE(VstTest::Near(ButtonColour(bar->animationButton), kOn, 8));
    EXPECT_EQ(
        bar->animationButton->styleSheet(),
        QString(
            "QToolButton{background-image: "
            "url(:Vestoria/Resources/TitleBar/titlebar_btn_animation_on.png); "
            "background-repeat: none;background-position: bottom; width:118px; padding-left: -3px; "
            "padding-top: 0px;}QToolButton:hover{background-image: "
            "url(:Vestoria/Resources/TitleBar/titlebar_btn_animation_on.png);}"));
    bar->ShowSimulationMode();
    EXPECT_TRUE(bar->simulationAction->isChecked());
    EXPECT_FALSE(bar->animationAction->isChecked());
    EXPECT_TRUE(VstTest::Near(ButtonColour(bar->simulationButton), kOn, 8));
    EXPECT_FALSE(VstTest::Near(ButtonColour(bar->animationButton), kOn, 8));
}

TEST_F(TitleBarTest, TopCornerDragsResizeWithTheOppositeCornerKept)
{
    // The corners lie within the frame's border; the bar sees them as its
    // cursor's global position.
    const QRect start = frame->geometry();
    // Each event carries two positions, one in the bar and one on the screen. The screen position
    // goes from 1, 1 to -39, -29 relative to the frame's corner, a move of 40 left and 30 up, and
    // the frame has to grow by just that much.
    Press(bar, QPoint(0, 0), start.topLeft() + QPoint(1, 1), Qt::LeftButton);
    DragTo(bar, QPoint(-40, -30), start.topLeft() + QPoint(-39, -29));
    EXPECT_EQ(frame->geometry().bottomRight(), start.bottomRight());
    EXPECT_EQ(frame->geometry().size(), start.size() + QSize(40, 30));
    // The progress display is anchored to the frame's top left corner and has to follow when that
    // corner moves.
    EXPECT_EQ(progress.GetAnchorPoint(), frame->geometry().topLeft());
    // Ends the first drag, since the next press must begin a new one at the other corner.
    QTest::mouseRelease(bar, Qt::LeftButton);

    const QRect second = frame->geometry();
    // Measured from the enlarged frame. Across, the cursor goes from -1 to 49 and upwards from 1
    // to -19, so the frame gains 50 by 20 while its bottom left corner stays.
    Press(bar, QPoint(bar->width() - 1, 0), second.topRight() + QPoint(-1, 1), Qt::LeftButton);
    DragTo(bar, QPoint(bar->width() + 49, -20), second.topRight() + QPoint(49, -19));
    EXPECT_EQ(frame->geometry().bottomLeft(), second.bottomLeft());
    EXPECT_EQ(frame->geometry().size(), second.size() + QSize(50, 20));
}

TEST_F(TitleBarTest, APressOnTheBarInsideTheFramesBorderBandsStartsNoFrameResize)
{
    // The frame's bands are 10 pixels deep, its border 5: the bar's first
    // pixels lie inside them.
    const QRect start = frame->geometry();
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(2, 30));
    EXPECT_EQ(frame->GetResizeZone(), TitleFrame::ZoneIdle);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(2, 30));
    // The same spot still counts as title bar for a double click, which maximises the frame.
    // Restoring it must give back the exact geometry from before, which also shows that the press
    // changed nothing.
    QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(2, 30));
    EXPECT_EQ(frame->GetResizeZone(), TitleFrame::ZoneIdle);
    EXPECT_TRUE(frame->IsMaximized());
    frame->ShowMaxRestore();
    EXPECT_EQ(frame->geometry(), start);
}

TEST_F(TitleBarTest, ADragElsewhereMovesTheFrameAndNothingMovesWhileMaximised)
{
    const QRect start = frame->geometry();
    // Well away from both top corners, so the press starts a move and not a resize.
    const QPoint grip(400, 20);
    const QPoint target = bar->mapToGlobal(grip) + QPoint(60, 45);
    Press(bar, grip);
    DragTo(bar, grip, target);
    EXPECT_EQ(frame->geometry().size(), start.size());
    // The new corner is the cursor's screen position less the point where the bar was gripped,
    // with no change in size.
    EXPECT_EQ(frame->geometry().topLeft(), target - grip);
    EXPECT_EQ(progress.GetAnchorPoint(), frame->geometry().topLeft());

    QTest::mouseDClick(bar, Qt::LeftButton, {}, grip);
    ASSERT_TRUE(frame->IsMaximized());
    const QRect maximised = frame->geometry();
    // In the normal state this press at the corner would start a resize. While the frame is
    // maximised it must neither resize nor move it, and the cursor stays an arrow.
    Press(bar, QPoint(0, 0), maximised.topLeft() + QPoint(1, 1), Qt::LeftButton);
    DragTo(bar, QPoint(300, 200), maximised.topLeft() + QPoint(300, 200));
    EXPECT_EQ(frame->geometry(), maximised);
    EXPECT_EQ(bar->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseDClick(bar, Qt::LeftButton, {}, grip);
    EXPECT_FALSE(frame->IsMaximized());
}

class FeedbackPost : public TitleBarTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it shows the frame and finds the bar whose button
        // the tests click.
        TitleBarTest::SetUp();
        // Has to be created before SetServiceAddress writes to the same settings, so that the kept
        // values are those from before the test.
        preference = std::make_unique<VstTest::KeptSettings>(
            VersionInfo::Instance().GetOrganizationName(), "preference");
        // The local server is reached over plain HTTP. This switch is global, so TearDown turns it
        // off again for the tests that follow.
        SetCrashReportPlainLoopbackAllowed(true);
        SetServiceAddress(server.Base());
        // The identity fields are filled on purpose: a test that finds them empty in the post
        // proves they were held back, not merely unset.
        client.userId = "user-7";
        client.hardwareId = "hw-1";
        client.machineSerial = "serial-2";
        client.publicIp = "203.0.113.9";
        client.privateIp = "10.0.0.9";
        client.osType = 2100;
        client.language = 5007;
        client.processBitType = 3001;
        client.machineModel = "Test CPU";
        client.graphicsCardModel = "llvmpipe";
    }
    void TearDown() override
    {
        SetCrashReportPlainLoopbackAllowed(false);
        preference.reset();
    }
    static void SetServiceAddress(const QString& base)
    {
        // The temporary settings object is destroyed at the end of the statement and writes its
        // value out then, so the next click finds the new address.
        QSettings(VersionInfo::Instance().GetOrganizationName(), "preference")
            .setValue("ReportServerUrl", base);
    }
    void ClickFeedback()
    {
        QTest::mouseClick(bar->findChild<QToolButton*>("FeedBackButton"), Qt::LeftButton);
    }

    VstTest::ProgramFolder program{VstTest::MakeScratchFolder()};
    std::unique_ptr<VstTest::KeptSettings> preference;
    VstTest::LocalReportServer server;
    VstTest::OpenedUrls opened;
    VstTest::ScriptedMessages messages;
};

TEST_F(FeedbackPost, TheItemsInOrderInTheBodyOnlyWithoutIdentityAndTheAnswerOpened)
{
    server.answer = (server.Base() + "/thanks").toLatin1();
    ClickFeedback();
    // The post is sent asynchronously. Waiting this way keeps the event loop running, which both
    // the client and the local server need to make progress.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests.empty(); }, 5000));
    const VstTest::ReceivedRequest& r = server.requests[0];
    EXPECT_EQ(r.method, QByteArray("POST"));
    EXPECT_EQ(r.target, QByteArray("/api/errorlog"));
    EXPECT_EQ(r.contentType, QByteArray("application/x-www-form-urlencoded"));
    QStringList keys;
    // Reading the items as a list keeps the order in which they were sent, so the comparison
    // covers order and completeness as well as names.
    for (const auto& item : QUrlQuery(QString::fromLatin1(r.body)).queryItems()) keys << item.first;
    EXPECT_EQ(keys, QStringList({"UserID",
                                 "ProductID",
                                 "ProductFullName",
                                 "Edition",
                                 "OSType",
                                 "OSName",
                                 "Language",
                                 "LanguageName",
                                 "ProcessBitType",
                                 "ProcessBitName",
                                 "HardwareID",
                                 "Version",
                                 "GraphicCardModelName",
                                 "MemorySize",
                                 "Resolution",
                                 "MacModelName",
                                 "CPU",
                                 "MacSerialNumber",
                                 "ErrorCode",
                                 "ErrorMessage",
                                 "Contents",
                                 "PrivateIP",
                                 "PublicIP",
                                 "Section"}));
    // The identity keys are still sent, but with no value.
    for (const char* identity :
         {"UserID", "HardwareID", "MacSerialNumber", "PrivateIP", "PublicIP"})
        EXPECT_EQ(VstTest::Field(r, identity), QString()) << identity;
    // The raw body is searched as well, in case a value slipped in under some other key.
    EXPECT_FALSE(r.body.contains("user-7") || r.body.contains("203.0.113.9") ||
                 r.body.contains("serial-2"));
    // SetUp gives the client numeric codes only, 2100, 5007 and 3001; the post has to carry the
    // names that go with them.
    EXPECT_EQ(VstTest::Field(r, "OSName"), QString("OS_LINUX"));
    EXPECT_EQ(VstTest::Field(r, "LanguageName"), QString("LANGUAGE_ENGLISH"));
    EXPECT_EQ(VstTest::Field(r, "ProcessBitName"), QString("64 Bit"));
    EXPECT_EQ(VstTest::Field(r, "Version"), QString("1.4.42.8440"));
    EXPECT_EQ(VstTest::Field(r, "CPU"), QString("Test CPU"));
    EXPECT_EQ(VstTest::Field(r, "MacModelName"), QString("Test CPU"));
    EXPECT_EQ(VstTest::Field(r, "ErrorCode"), QString("NULL"));
    EXPECT_EQ(VstTest::Field(r, "Section"), QString("ZD4Beta"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.urls.empty(); }, 5000));
    EXPECT_EQ(opened.urls[0], QUrl(server.Base() + "/thanks"));
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(FeedbackPost, NoServiceAddressSendsNothingAndSaysSo)
{
    // Three ways of having no usable address: none at all, a scheme that is not HTTP, and plain
    // HTTP to a host that is not loopback, which the switch in SetUp does not permit.
    for (const QString& base :
         {QString(), QString("ftp://127.0.0.1:1"), QString("http://reports.example")}) {
        SCOPED_TRACE(base.toStdString());
        SetServiceAddress(base);
        // Messages pile up over the loop, so each pass compares with the count before its own
        // click. The message must be there as soon as the click returns, without waiting.
        const size_t shown = messages.Shown().size();
        ClickFeedback();
        ASSERT_EQ(messages.Shown().size(), shown + 1);
        EXPECT_EQ(messages.Shown().back().text, QString("Feedback is not set up."));
    }
    // A feedback that may go follows them: once it arrived, any that went
    // before it would have arrived too.
    SetServiceAddress(server.Base());
    ClickFeedback();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests.empty(); }, 5000));
    // Connections are counted as well as requests, so an earlier attempt that connected but sent
    // nothing would show up too.
    EXPECT_EQ(server.connections, 1);
    EXPECT_EQ(server.requests.size(), 1u);
}

TEST_F(FeedbackPost, AnAnswerOnAnotherHostOrSchemeOpensNothing)
{
    // The second answer uses the server's own port, so a matching port alone must not be enough to
    // have it opened.
    const QString port = QString::number(QUrl(server.Base()).port());
    for (const QString& answer :
         {QString("https://elsewhere.example/page"), "http://localhost:" + port + "/x",
          QString("file:///etc/passwd")}) {
        SCOPED_TRACE(answer.toStdString());
        server.answer = answer.toLatin1();
        const size_t before = server.requests.size();
        ClickFeedback();
        // This shows only that the request arrived, not that its answer was dealt with, so nothing
        // about opening can be concluded inside the loop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests.size() > before; }, 5000));
    }
    // An answer that may be opened comes last: once it was, the answers
    // before it were handled too.
    server.answer = (server.Base() + "/last").toLatin1();
    ClickFeedback();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.urls.empty(); }, 5000));
    // Comparing the whole list, not just its last entry, is what rules out that one of the three
    // earlier answers was opened.
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl(server.Base() + "/last")});
}
