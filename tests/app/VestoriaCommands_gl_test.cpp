// The main window's commands on screen: its tool bars' buttons show pictures
// of their own, a tool bar's Display-menu entry takes
// its band away and brings it back, the focused view host shows the orange
// focus frame and gets the keys the held-key table records, and zoom to the
// selection goes to the focused window.
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/Vestoria.h"
#include "app/widgets/STToolBar.h"
#include "core/HeldKeys.h"
#include "core/VersionInfo.h"
#include "scene/Camera.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"
#include "support/TestSeams.h"
#include "WidgetPictureColours.h"

#include <QAction>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <QSettings>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;

namespace {

class CommandsNoConverter : public ConverterRunner {
public:
    bool IsAvailable() const override { return false; }
    bool Start(const QString&, const QString&) override { return false; }
};

class CommandsScreenTest : public ::testing::Test {
protected:
    CommandsScreenTest()
    {
        FillStartupVersionInfo(VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           VstTest::MakeScratchFolder());
        previousConverter = InstallConverter(std::make_unique<CommandsNoConverter>());
        HeldKeys.Clear();
        window = std::make_unique<Vestoria>(nullptr, nullptr, nullptr, QString());
        window->resize(1100, 700);
        window->show();
    }
    ~CommandsScreenTest() override
    {
        window.reset();
        HeldKeys.Clear();
        InstallConverter(std::move(previousConverter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }

    // Pixels of the band colour on one row of the window's picture.
    int BandedPixels(int y)
    {
        const QImage picture = window->grab().toImage();
        int banded = 0;
        for (int x = 0; x < picture.width(); ++x)
            banded += VstTest::Near(picture.pixelColor(x, y), VstTest::kToolBarBandColour);
        return banded;
    }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<ConverterRunner> previousConverter;
    std::unique_ptr<Vestoria> window;
};

} // namespace

TEST_F(CommandsScreenTest, ToolBarButtonsShowPicturesOfTheirOwn)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The cloth tools beside the bars shown at the start.
    STToolBar* cloth = window->ToolBar("Cloth ToolBar");
    ASSERT_TRUE(cloth);
    window->action_ToolBar3DCloth->setChecked(true);
    QTRY_VERIFY(cloth->isVisible() && cloth->width() > 10);
    // Wide enough that the bars keep most of their tools out of the
    // extension menus, beside a property panel at its starting width.
    window->resize(1310, 900);
    const auto shown = [&] {
        int n = 0;
        for (QToolButton* b : window->findChildren<QToolButton*>(QStringLiteral("STToolButton")))
            n += b->isVisibleTo(window.get());
        return n;
    };
    QTRY_VERIFY(shown() >= 16);
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int buttons = 0;
    QSet<QByteArray> pictures;
    for (QToolButton* button : window->findChildren<QToolButton*>()) {
        // The tools of the bars; the bars' end caps show no icon.
        QWidget* holder = button->parentWidget();
        while (holder && !qobject_cast<QToolBar*>(holder)) holder = holder->parentWidget();
        if (!holder || !button->isVisibleTo(window.get()) || button->icon().isNull()) continue;
        const QRect place(button->mapTo(window.get(), QPoint(0, 0)), button->size());
        if (!shot.rect().contains(place)) continue;
        const QImage picture = shot.copy(place);
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) colours.insert(picture.pixel(x, y));
        // A flat frame with a mark, or a flat colour, holds a few colours.
        EXPECT_GE(colours.size(), 6)
            << (button->defaultAction() ? button->defaultAction()->objectName().toStdString() : "")
            << " at " << place.x() << "," << place.y();
        pictures.insert(QByteArray(reinterpret_cast<const char*>(picture.constBits()),
                                   int(picture.sizeInBytes())));
        ++buttons;
    }
    ASSERT_GE(buttons, 16);
    EXPECT_GE(pictures.size(), buttons * 9 / 10);
}

TEST_F(CommandsScreenTest, DisplayMenuEntryTakesTheClothBandAwayAndBack)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    STToolBar* bar = window->ToolBar("Cloth ToolBar");
    QAction* entry = window->action_ToolBar3DCloth;
    ASSERT_TRUE(bar && entry && entry->isCheckable());
    entry->setChecked(true);
    QTRY_VERIFY(bar->isVisible() && bar->width() > 10);
    const int row = bar->mapTo(window.get(), QPoint(0, 2)).y();
    const int before = BandedPixels(row);
    ASSERT_GT(before, bar->width() / 2);

    entry->trigger();
    QTRY_VERIFY(bar->isHidden());
    QTRY_VERIFY(BandedPixels(row) < before - bar->width() / 2);

    entry->trigger();
    QTRY_VERIFY(bar->isVisible());
    QTRY_VERIFY(std::abs(BandedPixels(row) - before) <= 4);
}

TEST_F(CommandsScreenTest, FocusedThreeDHostShowsItsFrameAndRecordsHeldKeys)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QWidget* host3D = window->hostWidget3D;
    QWidget* host2D = window->hostWidget2D;
    ASSERT_TRUE(host3D && host2D);
    host3D->setFocusPolicy(Qt::StrongFocus);
    host3D->activateWindow();
    host3D->setFocus();
    QTRY_VERIFY(host3D->hasFocus());

    const QColor orange(0xFF, 0xC4, 0x4C);
    const auto frameShows = [&](QWidget* host) {
        const QImage picture = window->grab().toImage();
        const QRect r(host->mapTo(window.get(), QPoint(0, 0)), host->size());
        // The frame's two pixel rows and columns, away from the corners.
        const QPoint middleLeft(r.left() + 1, r.center().y());
        const QPoint middleTop(r.center().x(), r.top() + 1);
        return VstTest::Near(picture.pixelColor(middleLeft), orange, 10) &&
               VstTest::Near(picture.pixelColor(middleTop), orange, 10);
    };
    QTRY_VERIFY(frameShows(host3D));
    EXPECT_FALSE(frameShows(host2D));

    // Space is the simulation shortcut, which takes the press: it still
    // runs, and the key is held through its auto-repeated releases until
    // the real one. A key no command uses is handed on by the host.
    QSignalSpy simulate(window->action_SimStop, &QAction::triggered);
    for (const int key : {int(Qt::Key_Space), int(Qt::Key_F20)}) {
        SCOPED_TRACE(key);
        HeldKeys.Clear();
        QTest::keyPress(host3D, Qt::Key(key));
        EXPECT_TRUE(HeldKeys.IsHeld(key));
        QKeyEvent repeat(QEvent::KeyRelease, key, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(host3D, &repeat);
        EXPECT_TRUE(HeldKeys.IsHeld(key));
        QTest::keyRelease(host3D, Qt::Key(key));
        EXPECT_FALSE(HeldKeys.IsHeld(key));
    }
    EXPECT_EQ(simulate.count(), 1);
    // The second Space stops what the first started.
    QTest::keyClick(host3D, Qt::Key_Space);
    EXPECT_EQ(simulate.count(), 2);
    EXPECT_FALSE(HeldKeys.IsHeld(Qt::Key_Space));
}

TEST_F(CommandsScreenTest, ZoomToSelectedGoesToTheFocusedWindow)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QWidget* host3D = window->hostWidget3D;
    QWidget* host2D = window->hostWidget2D;
    ASSERT_TRUE(host3D && host2D && window->view3D);
    Camera* camera = window->view3D->Scene()->camera;
    ASSERT_NE(camera, nullptr);
    const struct {
        const char* name;
        QWidget* focused;
        Vector3 target;
    } cases[] = {
        // Nothing is picked: the 3D view's orbit target goes to the origin.
        {"3D window", host3D, Vector3()},
        // The pattern window fits its own selection; the 3D view stays.
        {"pattern window", host2D, Vector3(5, 6, 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.focused->setFocusPolicy(Qt::StrongFocus);
        c.focused->activateWindow();
        c.focused->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.focused->hasFocus(); }));
        camera->targetPoint = Vector3(5, 6, 7);
        window->actionZoom_to_Selected->trigger();
        EXPECT_EQ(camera->targetPoint.x, c.target.x);
        EXPECT_EQ(camera->targetPoint.y, c.target.y);
        EXPECT_EQ(camera->targetPoint.z, c.target.z);
        EXPECT_FALSE(camera->IsInTransition());
    }
}
