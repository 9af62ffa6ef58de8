// The window as it starts (the title frame maximised on the 1280 x 1024
// screen, in the program's style, font and style sheet), on the screen: the
// title bar's buttons show their pictures and minimise and maximise the
// frame; no tool bar cuts a text, in the bar or in its extension; the
// preview notice keeps clear of the mode switch wherever the frame goes; the
// scene tree shows whole names and a whole "Show" header; the fabric page
// fits its panel and the pages' labels show their whole texts.
#include "SaveFixture.h"
#include "app/browsers/ObjectBrowserDockWidget.h"
#include "app/browsers/SelectTreeCtrl.h"
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/Vestoria.h"
#include "app/notices/PreviewNoticeWindow.h"
#include "app/properties/PropertyEditorUtil.h"
#include "app/startup/ApplicationFont.h"
#include "app/startup/STTitleBar.h"
#include "app/startup/TitleFrame.h"
#include "app/style/ApplicationStyleSheet.h"
#include "app/style/STStyle.h"
#include "app/widgets/STDialog.h"
#include "app/widgets/STDockWidget.h"
#include "app/widgets/STToolBar.h"
#include "core/ClientInfo.h"
#include "core/DialogMessageBox.h"
#include "core/STProgressBar.h"
#include "core/STProgressManager.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Fabric.h"
#include "scene/Transformer3D.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <QApplication>
#include <QBitmap>
#include <QRegion>
#include <QHeaderView>
#include <QLabel>
#include <QOpenGLContext>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Sartorine;

namespace {

class WindowLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
        FillStartupVersionInfo(VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           VstTest::MakeScratchFolder());
        previousConverter = InstallConverter(std::make_unique<VstTest::NoConverter>());
        previousPresenter = DialogMessageBox::SetPresenter([](DialogMessageBox&) {});
        previousDialogPresenter =
            STDialog::SetPresenter([](STDialog&) { return int(QDialog::Rejected); });
        keptStyle = QApplication::style()->objectName();
        keptFont = QApplication::font();
        QApplication::setStyle(new STStyle);
        SelectApplicationFont();
        qApp->setStyleSheet(BuildApplicationStyleSheet());
        gLibrary.Initialize();
        gLibrary.workMode = 1;
        // As the start builds it; an empty "Status" maximises the frame.
        frame = std::make_unique<TitleFrame>(&client);
        window = new Vestoria(nullptr, frame.get(), nullptr, QString());
        (new QVBoxLayout(frame->GetContentFrame()))->addWidget(window);
        frame->RestoreSavedState();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        ASSERT_TRUE(frame->IsMaximized());
    }
    void TearDown() override
    {
        delete window;
        frame.reset();
        gLibrary.ClearAll();
        qApp->setStyleSheet(QString());
        QApplication::setStyle(QStyleFactory::create(keptStyle));
        QApplication::setFont(keptFont);
        DialogMessageBox::SetPresenter(previousPresenter);
        STDialog::SetPresenter(previousDialogPresenter);
        InstallConverter(std::move(previousConverter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }

    QToolButton* BarButton(const char* name) const
    {
        return frame->GetTitleBar()->findChild<QToolButton*>(QLatin1String(name));
    }
    static QRect GlobalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint()), w->size()); }
    // The frame as the screen shows it.
    QImage Screen() const { return frame->screen()->grabWindow(0).toImage(); }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    QString keptStyle;
    QFont keptFont;
    std::unique_ptr<ConverterRunner> previousConverter;
    DialogMessageBox::Presenter previousPresenter;
    STDialog::Presenter previousDialogPresenter;
    ClientInfo client;
    std::unique_ptr<TitleFrame> frame;
    Vestoria* window = nullptr;
};

// The share of a widget's screen pixels that differ from the colour at its
// top-left corner (the bar's own background behind a button's picture).
double MarkedShare(const QImage& screen, const QRect& r)
{
    if (r.isEmpty()) return 0.0;
    const QColor ground = screen.pixelColor(r.topLeft());
    int marked = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            marked += std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                          std::abs(c.blue() - ground.blue()) >
                      60;
        }
    return double(marked) / (r.width() * r.height());
}

// Whether a label shows all of its text: one line within its width, or a
// wrapped text within its height.
bool ShowsWholeText(const QLabel* label)
{
    const QString text = label->text();
    if (text.isEmpty() || Qt::mightBeRichText(text)) return true;
    const QRect room = label->contentsRect();
    if (label->wordWrap()) return label->heightForWidth(label->width()) <= label->height();
    return label->fontMetrics().horizontalAdvance(text) <= room.width();
}

// Every shown label of the widget that cuts its text, by its text.
QStringList CutLabels(const QWidget* root)
{
    QStringList cut;
    for (const QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisible() && !ShowsWholeText(label))
            cut << QStringLiteral("%1 (%2 wide%3)")
                       .arg(label->text())
                       .arg(label->width())
                       .arg(label->wordWrap() ? QStringLiteral(", wrapped") : QString());
    return cut;
}

} // namespace

TEST_F(WindowLook, TheTitleBarsButtonsShowTheirPicturesAndMinimiseAndMaximiseTheFrame)
{
    QImage screen;
    const auto pictured = [&](const char* name) {
        QToolButton* button = BarButton(name);
        if (!button || !button->isVisible()) return false;
        // Below the button's top margin, where its picture lies.
        const QRect face = GlobalRect(button).adjusted(0, 7, 0, 0);
        return face.width() >= 16 && face.height() >= 16 && MarkedShare(screen, face) > 0.04;
    };
    const char* const names[] = {"SaveButton", "OpenButton", "UndoButton", "RedoButton",
                                 "NoticeButton", "FeedBackButton", "MinButton", "MaxButton",
                                 "CloseButton"};
    QTest::qWaitFor(
        [&] {
            screen = Screen();
            return pictured("CloseButton");
        },
        5000);
    for (const char* name : names) EXPECT_TRUE(pictured(name)) << name;

    // The frame starts maximised: the max button restores it, and maximises
    // it again to the screen's area less one row.
    const QRect maximised = frame->geometry();
    EXPECT_EQ(maximised, frame->screen()->availableGeometry().adjusted(0, 0, 0, -1));
    QTest::mouseClick(BarButton("MaxButton"), Qt::LeftButton);
    EXPECT_FALSE(frame->IsMaximized());
    EXPECT_NE(frame->geometry(), maximised);
    QTest::mouseClick(BarButton("MaxButton"), Qt::LeftButton);
    EXPECT_TRUE(frame->IsMaximized());
    EXPECT_EQ(frame->geometry(), maximised);
    QTest::mouseClick(BarButton("MinButton"), Qt::LeftButton);
    EXPECT_TRUE(frame->isMinimized());
    frame->showNormal();
}

TEST_F(WindowLook, NoToolBarCutsATextInTheBarOrInItsExtension)
{
    // A button without a picture shows its text between the two edges of
    // its border picture.
    const auto cut = [](const QToolButton* b) {
        return b->isVisible() && b->icon().isNull() && !b->text().isEmpty() &&
               b->fontMetrics().horizontalAdvance(b->text()) + 4 > b->width();
    };
    QStringList shownTexts;
    for (STToolBar* bar : window->ToolBars()) {
        if (!bar->isVisible()) continue;
        for (const QToolButton* b : bar->findChildren<QToolButton*>()) {
            EXPECT_FALSE(cut(b)) << bar->objectName().toStdString() << ": "
                                 << b->text().toStdString() << " in " << b->width();
            if (b->isVisible() && b->icon().isNull()) shownTexts << b->text();
        }
        // A bar that does not fit shows the rest of its buttons in its
        // extension, which squeezed them to the buttons' least width.
        auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        if (!more || !more->isVisible()) continue;
        const QList<QToolButton*> buttons = bar->findChildren<QToolButton*>();
        const auto hidden = std::count_if(buttons.begin(), buttons.end(),
                                          [](const QToolButton* b) { return !b->isVisible(); });
        QTest::mouseClick(more, Qt::LeftButton);
        QTest::qWaitFor(
            [&] {
                return std::count_if(buttons.begin(), buttons.end(), [](const QToolButton* b) {
                           return !b->isVisible();
                       }) < hidden;
            },
            2000);
        for (const QToolButton* b : buttons) {
            EXPECT_FALSE(cut(b)) << bar->objectName().toStdString() << " (extension): "
                                 << b->text().toStdString() << " in " << b->width();
            if (b->isVisible() && b->icon().isNull()) shownTexts << b->text();
        }
        QTest::mouseClick(more, Qt::LeftButton);
        QTest::qWaitFor([&] { return !more->isChecked(); }, 2000);
    }
    // The texts the walk saw cut, in the trim bar and the capture bar's
    // extension.
    for (const char* text : {"Add Button", "Create Button Hole", "Background Image", "3D Window"})
        EXPECT_TRUE(shownTexts.contains(text)) << text;
}

TEST_F(WindowLook, ThePreviewNoticeKeepsClearOfTheModeSwitchWhereverTheFrameGoes)
{
    PreviewNoticeWindow notice(frame.get(), frame->geometry());
    notice.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    STTitleBar* bar = frame->GetTitleBar();
    const auto clear = [&] {
        const QRect panel = GlobalRect(&notice);
        return !panel.intersects(GlobalRect(bar->simulationButton)) &&
               !panel.intersects(GlobalRect(bar->animationButton)) &&
               GlobalRect(frame.get()).contains(panel);
    };
    EXPECT_TRUE(clear());
    EXPECT_EQ(GlobalRect(&notice).topRight(),
              GlobalRect(frame.get()).topRight() + QPoint(-20, 40));
    // Restored, and moved as a window manager places a frame below its panel.
    frame->ShowMaxRestore();
    frame->setGeometry(QRect(frame->geometry().topLeft() + QPoint(30, 27), QSize(1100, 800)));
    QTRY_VERIFY(clear());
    EXPECT_EQ(GlobalRect(&notice).topRight(),
              GlobalRect(frame.get()).topRight() + QPoint(-20, 40));
}

// The share of the pixels of two pictures of one size that differ.
double DifferingShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull()) return 1.0;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            differing += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                             std::abs(p.blue() - q.blue()) >
                         40;
        }
    return double(differing) / (a.width() * a.height());
}

// A frame restored to 800 pixels squeezed the mode buttons below their
// pictures' widths, the Simulation picture cut at its left: on the screen
// each shows its whole picture as in the maximised frame, and the frame's
// own buttons stay inside it.
TEST_F(WindowLook, TheModeButtonsKeepTheirWholePicturesInAnEightHundredPixelFrame)
{
    STTitleBar* bar = frame->GetTitleBar();
    const char* const modes[] = {"SimulationButton", "AnimationButton"};
    const auto shown = [&](const char* name) {
        return Screen().copy(GlobalRect(BarButton(name)));
    };
    // On a loaded machine the screen may lag the widgets by seconds: the
    // pictures are taken once the screen shows what the bar paints.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return DifferingShare(shown(modes[0]), BarButton(modes[0])->grab().toImage()) < 0.01; }, 20000))
        << "the bar on the screen";
    std::vector<QImage> wide;
    for (const char* name : modes) wide.push_back(shown(name));
    frame->ShowMaxRestore();
    // A window manager keeps a frame to its least width; one that does
    // not, or a screen of that width, squeezes what is in it.
    EXPECT_LE(frame->minimumSizeHint().width(), 800);
    frame->setGeometry(QRect(frame->geometry().topLeft(), QSize(800, 600)));
    QTRY_COMPARE(frame->width(), 800);
    QTRY_VERIFY(GlobalRect(bar).right() <= GlobalRect(frame.get()).right());
    for (size_t i = 0; i < std::size(modes); ++i) {
        SCOPED_TRACE(modes[i]);
        QImage narrow;
        QTest::qWaitFor([&] { return DifferingShare(narrow = shown(modes[i]), wide[i]) < 0.01; }, 20000);
        EXPECT_EQ(narrow.size(), wide[i].size());
        EXPECT_LT(DifferingShare(narrow, wide[i]), 0.01);
    }
    for (const char* name : {"SimulationButton", "AnimationButton", "MinButton", "MaxButton", "CloseButton"})
        EXPECT_TRUE(GlobalRect(frame.get()).contains(GlobalRect(BarButton(name)))) << name;
}

TEST_F(WindowLook, TheSceneTreeShowsWholeNamesAndAWholeShowHeader)
{
    // A skeleton's depth and names, as an avatar brings them.
    auto top = std::make_unique<Transformer3D>(QStringLiteral("woman_west_body_V0_2_7"));
    Transformer* parent = top.get();
    for (const char* name :
         {"pelvis", "j_c_spine1", "j_c_spine2", "j_c_spine3", "j_r_clavicle", "j_r_upperarm",
          "j_r_upperarm_twist", "j_r_forearm", "j_r_forearm_twist", "j_r_hand", "j_r_finger_1"}) {
        auto* joint = new Transformer3D(QLatin1String(name));
        parent->AddChild(joint);
        parent = joint;
    }
    gLibrary.root.AddChild(top.get());
    window->RefreshSceneTree(nullptr);
    window->objectBrowser->TabWidget()->setCurrentWidget(
        window->objectBrowser->Tab(QStringLiteral("tabScene")));
    SelectTreeCtrl* tree = window->sceneTree;
    QTRY_VERIFY(tree->isVisible());
    QHeaderView* header = tree->header();
    EXPECT_GE(header->sectionSize(1), header->sectionSizeHint(1)) << "the header \"Show\"";
    const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
    int names = 0;
    const std::function<void(const QModelIndex&)> check = [&](const QModelIndex& parentIndex) {
        for (int row = 0; row < tree->model()->rowCount(parentIndex); ++row) {
            const QModelIndex index = tree->model()->index(row, 0, parentIndex);
            const QString text = index.data().toString();
            const int room = tree->visualRect(index).width() - 2 * margin;
            EXPECT_EQ(tree->fontMetrics().elidedText(text, Qt::ElideRight, room), text)
                << text.toStdString() << " in " << room;
            ++names;
            check(index);
        }
    };
    check(QModelIndex());
    EXPECT_GE(names, 13);
    // A long name brings the horizontal scroll bar rather than an ellipsis.
    EXPECT_TRUE(tree->horizontalScrollBar()->maximum() > 0);
    gLibrary.root.RemoveChild(top.get());
    window->RefreshSceneTree(nullptr);
}

TEST_F(WindowLook, TheFabricPageFitsItsPanelAndThePagesShowTheirLabelsWhole)
{
    auto* fabric = new Fabric(QStringLiteral("BASIC_FABRIC"));
    gLibrary.AddFabric(fabric, false);
    fabric->Select();
    window->ChangePropertyWidget({fabric}, false);
    auto* fabricPage = dynamic_cast<QWidget*>(window->PropertyPage(3));
    ASSERT_NE(fabricPage, nullptr);
    QTRY_VERIFY(fabricPage->isVisible());
    auto* area = fabricPage->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    QTest::qWaitFor([&] { return area->widget()->width() == area->viewport()->width(); }, 1000);
    EXPECT_EQ(area->widget()->width(), area->viewport()->width());
    EXPECT_LE(area->widget()->minimumSizeHint().width(), area->viewport()->width());
    QTest::qWaitFor([&] { return !area->horizontalScrollBar()->isVisible(); }, 1000);
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible())
        << area->widget()->width() << " " << area->viewport()->width() << " "
        << area->horizontalScrollBar()->maximum() << " dock " << window->propertyDock->width();
    EXPECT_EQ(CutLabels(fabricPage).join(", ").toStdString(), "");

    PatternEditor* editor = gLibrary.GetPatternEditor();
    ASSERT_NE(editor, nullptr);
    Pattern* pattern = VstTest::AddRectanglePattern(*editor, fabric, 0, 0);
    pattern->Select();
    window->ChangePropertyWidget({pattern}, true);
    auto* patternPage = dynamic_cast<QWidget*>(window->PropertyPage(1));
    ASSERT_NE(patternPage, nullptr);
    QTRY_VERIFY(patternPage->isVisible());
    QTest::qWait(0);
    EXPECT_EQ(CutLabels(patternPage).join(", ").toStdString(), "");
    gLibrary.DeselectAll();
    VstTest::ReleaseGarment(*editor);
}

// Begin puts the progress box on the screen painted: a step that then
// processes no events (one begun without stopping the simulation) showed it
// black until it ended. Its clear corners are cut away, not black.
TEST(ProgressLook, TheBoxIsOnTheScreenPaintedWhenBeginReturns)
{
    QWidget owner;
    owner.setGeometry(100, 100, 700, 500);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    STProgressManager progress(&owner);
    progress.SetAnchorPoint(owner.geometry().topLeft());
    progress.Begin(false);
    STProgressBar* box = progress.GetProgressBar();
    ASSERT_NE(box, nullptr);
    const QRect shown(box->mapToGlobal(QPoint()), box->size());
    const QImage screen = owner.screen()->grabWindow(0).toImage();
    // The picture's face, away from its label and bar.
    const QColor face = QImage(QStringLiteral(":Vestoria/Resources/Common/progress_bg.png"))
                            .pixelColor(box->width() / 2, box->height() - 8);
    const QColor seen = screen.pixelColor(shown.center().x(), shown.bottom() - 8);
    EXPECT_LE(std::abs(seen.red() - face.red()) + std::abs(seen.green() - face.green()) +
                  std::abs(seen.blue() - face.blue()),
              12)
        << seen.name().toStdString() << " for " << face.name().toStdString();
    EXPECT_FALSE(box->mask().isEmpty());
    EXPECT_FALSE(box->mask().contains(QPoint(0, 0))) << "a clear corner";
    progress.End();
}
