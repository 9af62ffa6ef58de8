/*
 * Checks a widget style and its style sheet by what they yield: palette colours, metrics, merged
 * colours, single pixels and Qt's messages. The drawing tests fill a small image with blue, give a
 * style option the dark palette, call drawControl directly and read chosen pixels, so a pixel
 * still blue was left unpainted. The sheet tests set the sheet on the application, show real
 * widgets and collect what Qt reports through a temporary message handler. That handler and the
 * application's sheet are process-wide, so both are put back before the result is returned.
 */
#include "app/style/ApplicationStyleSheet.h"
#include "app/style/STStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSlider>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QStyleOption>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace VstTest {
namespace {

using Sartorine::STStyle;

// Only Window, WindowText and Text differ between the groups: the inactive Window goes from 36 to
// 136, and the disabled texts drop from 230 to 50 and 130. The other roles in the table have one
// colour in all three groups.
TEST(WidgetsStyle, PaletteRolesAndGroups)
{
    struct Case {
        QPalette::ColorRole role;
        QRgb active, inactive, disabled;
    } cases[] = {
        {QPalette::Window, qRgb(36, 36, 36), qRgb(136, 136, 136), qRgb(36, 36, 36)},
        {QPalette::WindowText, qRgb(230, 230, 230), qRgb(230, 230, 230), qRgb(50, 50, 50)},
        {QPalette::Base, qRgb(45, 45, 45), qRgb(45, 45, 45), qRgb(45, 45, 45)},
        {QPalette::Text, qRgb(230, 230, 230), qRgb(230, 230, 230), qRgb(130, 130, 130)},
        {QPalette::AlternateBase, qRgb(65, 65, 65), qRgb(65, 65, 65), qRgb(65, 65, 65)},
        {QPalette::Highlight, qRgb(147, 66, 0), qRgb(147, 66, 0), qRgb(147, 66, 0)},
        {QPalette::Button, qRgb(55, 55, 55), qRgb(55, 55, 55), qRgb(55, 55, 55)},
        {QPalette::ButtonText, qRgb(153, 153, 153), qRgb(153, 153, 153), qRgb(153, 153, 153)},
        {QPalette::BrightText, qRgb(0, 230, 0), qRgb(0, 230, 0), qRgb(0, 230, 0)},
        {QPalette::Light, qRgb(180, 180, 180), qRgb(180, 180, 180), qRgb(180, 180, 180)},
        {QPalette::Midlight, qRgb(60, 60, 60), qRgb(60, 60, 60), qRgb(60, 60, 60)},
        {QPalette::Dark, qRgb(120, 120, 120), qRgb(120, 120, 120), qRgb(120, 120, 120)},
        {QPalette::Mid, qRgb(30, 30, 30), qRgb(30, 30, 30), qRgb(30, 30, 30)},
    };
    STStyle style;
    // polish() changes the palette it is given by reference. Starting from one built on red makes
    // a colour that survives from the input stand out.
    QPalette palette(Qt::red);
    style.polish(palette);
    for (const Case& c : cases) {
        EXPECT_EQ(palette.color(QPalette::Active, c.role).rgba(), c.active) << c.role;
        EXPECT_EQ(palette.color(QPalette::Inactive, c.role).rgba(), c.inactive) << c.role;
        EXPECT_EQ(palette.color(QPalette::Disabled, c.role).rgba(), c.disabled) << c.role;
    }
    // The roles not in the table are a default palette's, not the given one's.
    const QPalette plain;
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::HighlightedText),
              plain.color(QPalette::Active, QPalette::HighlightedText));
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Shadow), plain.color(QPalette::Active, QPalette::Shadow));
}

TEST(WidgetsStyle, MetricsAndHintOverrideOnlyTheirOwn)
{
    STStyle style;
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ButtonDefaultIndicator), 0);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_MenuBarItemSpacing), 1);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ToolBarIconSize), 32);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ButtonIconSize), 16);
    EXPECT_EQ(style.styleHint(QStyle::SH_ToolButton_PopupDelay), 500);
    // Other metrics are the Windows style's, other hints Fusion's.
    std::unique_ptr<QStyle> windows(QStyleFactory::create("Windows"));
    std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    for (QStyle::PixelMetric m : {QStyle::PM_ScrollBarExtent, QStyle::PM_IndicatorWidth,
                                  QStyle::PM_DefaultFrameWidth, QStyle::PM_TabBarBaseOverlap})
        EXPECT_EQ(style.pixelMetric(m), windows->pixelMetric(m)) << m;
    for (QStyle::StyleHint h : {QStyle::SH_Menu_SubMenuPopupDelay, QStyle::SH_ComboBox_Popup,
                                QStyle::SH_DialogButtonBox_ButtonsHaveIcons})
        EXPECT_EQ(style.styleHint(h), fusion->styleHint(h)) << h;
}

// The weight is the first colour's share in percent, and each channel is merged by itself. In the
// third case red would be 59.4 + 0.4, which rounds to 60, so the expected 59 pins the truncation;
// green is 255 * 60 / 100 = 153 and blue 255 * 40 / 100 = 102.
TEST(WidgetsStyle, MergeColorsInIntegersKeepingTheFirstAlpha)
{
    struct Case {
        QColor a, b;
        int weight;
        QColor merged;
    } cases[] = {
        {QColor(200, 100, 50), QColor(0, 0, 0), 100, QColor(200, 100, 50)},
        {QColor(200, 100, 50), QColor(10, 20, 30), 0, QColor(10, 20, 30)},
        // 99 * 60 / 100 = 59 and 1 * 40 / 100 = 0: each part truncated.
        {QColor(99, 255, 0), QColor(1, 0, 255), 60, QColor(59, 153, 102)},
        {QColor(255, 255, 255, 40), QColor(0, 0, 0, 255), 50, QColor(127, 127, 127, 40)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(STStyle::MergeColors(c.a, c.b, c.weight).rgba(), c.merged.rgba()) << c.weight;
}

// A menu item drawn by the style into an image filled with a marker colour.
QImage DrawMenuItem(const STStyle& style, QStyle::State state, bool checked)
{
    QImage image(120, 25, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QStyleOptionMenuItem item;
    item.palette = STStyle::DarkPalette();
    item.state = state;
    item.rect = image.rect();
    item.menuItemType = QStyleOptionMenuItem::Normal;
    item.checkType = QStyleOptionMenuItem::NonExclusive;
    item.checked = checked;
    item.maxIconWidth = 0;
    QPainter painter(&image);
    style.drawControl(QStyle::CE_MenuItem, &item, &painter);
    return image;
}

TEST(WidgetsStyle, CheckMarkIsWhiteInEveryStateAndCentredInItsBox)
{
    STStyle style;
    // The tick's opaque entries land inside the 13 x 13 box 7 pixels in.
    const QImage& mark = style.CheckMark();
    ASSERT_EQ(mark.size(), QSize(8, 7));
    // The box is centred in the 25 pixel row, (25 - 13) / 2 = 6, so it covers x 7 to 19 and y 6 to
    // 18. The 8 x 7 mark is centred in it by integer halves, (13 - 8) / 2 = 2 and (13 - 7) / 2 =
    // 3, which puts its top-left pixel at (9, 9).
    const QRect box(7, (25 - 13) / 2, 13, 13);
    const QPoint origin(box.x() + 2, box.y() + 3);
    for (QStyle::State state : {QStyle::State(QStyle::State_Enabled), QStyle::State(QStyle::State_None),
                                QStyle::State_Enabled | QStyle::State_Selected}) {
        const QImage image = DrawMenuItem(style, state, true);
        const QImage unchecked = DrawMenuItem(style, state, false);
        int opaque = 0;
        for (int y = 0; y < mark.height(); ++y)
            for (int x = 0; x < mark.width(); ++x) {
                // Only alpha 0xFF leaves pure white in the image; a partly transparent entry
                // blends with the item's background.
                if (qAlpha(mark.pixel(x, y)) != 0xFF) continue;
                ++opaque;
                EXPECT_EQ(image.pixel(origin + QPoint(x, y)), qRgb(255, 255, 255)) << state << x << y;
                EXPECT_NE(unchecked.pixel(origin + QPoint(x, y)), qRgb(255, 255, 255)) << state;
            }
        // Without opaque pixels the loop above would compare nothing and pass.
        EXPECT_GT(opaque, 5);
    }
    // Five entries, each a white of its own alpha.
    QSet<QRgb> entries;
    // Pixels of alpha 0 are left out. A set ignores order and repeats, so this fixes which whites
    // occur, not where.
    for (int y = 0; y < mark.height(); ++y)
        for (int x = 0; x < mark.width(); ++x)
            if (qAlpha(mark.pixel(x, y))) entries.insert(mark.pixel(x, y));
    EXPECT_EQ(entries, (QSet<QRgb>{qRgba(255, 255, 255, 0x55), qRgba(255, 255, 255, 0xAA),
                                   qRgba(255, 255, 255, 0xBB), qRgba(255, 255, 255, 0xFF),
                                   qRgba(255, 255, 255, 0x33)}));
}

// Less its insets, the highlight covers columns 1 to 117 and rows 0 to 23 of the 120 x 25 item.
// Row 0 is the frame, the gradient starts at row 1, and row 22 is the last one above the lower
// frame line.
TEST(WidgetsStyle, SelectedMenuItemShowsTheHighlightGradientEnds)
{
    STStyle style;
    const QImage image = DrawMenuItem(style, QStyle::State_Enabled | QStyle::State_Selected, false);
    const QColor highlight(147, 66, 0);
    // darker(125) divides the value by 1.25, so red falls from 147 to about 118, far more than the
    // tolerance of 4 used below.
    const QColor darker = highlight.darker(125);
    // The frame is the darker colour; inside, the gradient runs from the
    // highlight at the top to near the darker colour at the bottom.
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 4 && std::abs(a.green() - b.green()) <= 4
               && std::abs(a.blue() - b.blue()) <= 4;
    };
    EXPECT_TRUE(near(image.pixelColor(60, 0), darker));
    EXPECT_TRUE(near(image.pixelColor(60, 1), highlight)) << image.pixelColor(60, 1).name().toStdString();
    EXPECT_TRUE(near(image.pixelColor(60, 22), darker)) << image.pixelColor(60, 22).name().toStdString();
    // Inset 1 on the left, 2 on the right and 1 at the bottom: the item's own
    // background shows there.
    const QColor background = QColor(36, 36, 36).lighter(104);
    EXPECT_TRUE(near(image.pixelColor(0, 12), background));
    EXPECT_TRUE(near(image.pixelColor(119, 12), background));
    EXPECT_TRUE(near(image.pixelColor(60, 24), background));
}

// Searches the whole tree below the parent and returns null when no such child exists.
// WarningsOfSheet calls it only after the layout has made the panel the widgets' parent.
template <class T> T* findChildOfType(QWidget* parent)
{
    return parent->findChild<T*>();
}

// Redirects Qt's messages into a list while an object lives. Qt's handler is a plain function
// pointer without user data, so the list is static and shared by all objects. It also outlives
// them: it can be read after recording has ended, and has to be cleared before a new one.
class SheetWarnings {
public:
    SheetWarnings() { previous = qInstallMessageHandler(&SheetWarnings::Record); }
    ~SheetWarnings() { qInstallMessageHandler(previous); }
    static QStringList& Messages()
    {
        static QStringList messages;
        return messages;
    }

private:
    // Takes messages of every type, debug output included, and does not pass them on to the
    // previous handler.
    static void Record(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        // The offscreen platform's own notice is not about the sheet.
        if (!message.contains("propagateSizeHints")) Messages() << message;
    }
    QtMessageHandler previous;
};

// Applies the sheet and polishes a window with every kind of widget it
// styles; returns what Qt reported meanwhile.
QStringList WarningsOfSheet(const QString& sheet)
{
    const QString keptSheet = qApp->styleSheet();
    SheetWarnings::Messages().clear();
    {
        // Declared first in the block and so destroyed last: messages from taking down the menu
        // and the window, and from putting the old sheet back, are still recorded.
        SheetWarnings recording;
        qApp->setStyleSheet(sheet);
        // The sheet is parsed for the widgets it styles, when they polish.
        QMainWindow window;
        // The window owns the panel and the panel owns the widgets added to its layout, so all of
        // them go when the block ends.
        auto* panel = new QWidget(&window);
        auto* layout = new QVBoxLayout(panel);
        for (QWidget* w : std::initializer_list<QWidget*>{
                 new QPushButton("OK"), new QToolButton, new QLabel("label"), new QLineEdit,
                 new QComboBox, new QRadioButton("radio"), new QCheckBox("check"), new QSpinBox,
                 new QDoubleSpinBox, new QScrollBar(Qt::Horizontal), new QScrollBar(Qt::Vertical),
                 new QSlider(Qt::Horizontal), new QTreeView, new QTabBar, new QMenuBar, new QSizeGrip(panel)})
            layout->addWidget(w);
        auto* tabs = findChildOfType<QTabBar>(panel);
        tabs->addTab("one");
        tabs->addTab("two");
        window.setCentralWidget(panel);
        window.addToolBar("bar")->addAction("act");
        QMenu menu;
        menu.addAction("item");
        menu.addSeparator();
        window.resize(300, 600);
        window.show();
        // show() polishes the widgets and grab() paints them at once, without waiting for the
        // event loop, so messages from painting are caught too.
        window.grab();
        menu.grab();
        qApp->setStyleSheet(keptSheet);
    }
    return SheetWarnings::Messages();
}

TEST(WidgetsStyle, SheetParsesWithoutWarningsOnEveryKindOfWidget)
{
    const QStringList warnings = WarningsOfSheet(Sartorine::BuildApplicationStyleSheet());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    // A broken rule is reported, so silence above means the sheet parsed.
    EXPECT_FALSE(WarningsOfSheet(Sartorine::BuildApplicationStyleSheet() + "QLabel {color: #12;").isEmpty());
}

TEST(WidgetsStyle, EveryPictureTheSheetNamesLoads)
{
    const QString sheet = Sartorine::BuildApplicationStyleSheet();
    // A QString::arg placeholder such as %1 that was never filled in would leave a percent sign
    // here.
    EXPECT_FALSE(sheet.contains('%'));
    // The group takes everything up to the first closing parenthesis. Quotes around a path would
    // become part of the file name, and the load below would fail.
    QRegularExpression url("url\\(([^)]*)\\)");
    int pictures = 0;
    for (auto it = url.globalMatch(sheet); it.hasNext();) {
        const QString path = it.next().captured(1);
        EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
        ++pictures;
    }
    // Counts uses, not distinct files: a picture named in two rules counts twice. The bound keeps
    // the test from passing when the pattern matches nothing.
    EXPECT_GT(pictures, 90);
}


// The highlight's two lines lie under the tab's outer edge, which each shape
// turns to its own side of the tab.
TEST(WidgetsStyle, SelectedTabsCarryTheHighlightOnTheirOuterSide)
{
    // North and west have the line at coordinate 1, one pixel in from the edge at 0. South and
    // east count from the far side: with a depth of 24 the last pixel is 23, so the line is at 22.
    struct Case {
        QTabBar::Shape shape;
        QSize size;
        QPoint onLine;  // under the outer edge, at the tab's middle
        QPoint inside;  // the tab's middle
    } cases[] = {
        {QTabBar::RoundedNorth, {60, 24}, {30, 1}, {30, 12}},
        {QTabBar::RoundedSouth, {60, 24}, {30, 22}, {30, 12}},
        {QTabBar::RoundedWest, {24, 60}, {1, 30}, {12, 30}},
        {QTabBar::RoundedEast, {24, 60}, {22, 30}, {12, 30}},
    };
    STStyle style;
    const QColor highlight(147, 66, 0);
    for (const Case& c : cases) {
        QImage image(c.size, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        QStyleOptionTab tab;
        tab.palette = STStyle::DarkPalette();
        tab.state = QStyle::State_Enabled | QStyle::State_Selected;
        tab.shape = c.shape;
        tab.position = QStyleOptionTab::Middle;
        tab.rect = image.rect();
        {
            QPainter painter(&image);
            style.drawControl(QStyle::CE_TabBarTabShape, &tab, &painter);
        }
        // The line must match exactly, while the middle has to be painted in something other than
        // the highlight, so a tab filled with it fails.
        EXPECT_EQ(image.pixelColor(c.onLine), highlight) << c.shape;
        EXPECT_NE(image.pixelColor(c.inside), highlight) << c.shape;
        EXPECT_NE(image.pixelColor(c.inside), QColor(Qt::blue)) << c.shape;
    }
}

// The tool bar frame's side lines by the bar's place in its line.
TEST(WidgetsStyle, ToolBarFrameLeavesOutTheLinesAtTheEndsOfItsLine)
{
    // left and right say whether that side's line is drawn. A bar at the beginning lacks the line
    // on the side where the layout starts: the left one normally, the right one when mirrored, as
    // in the last case.
    struct Case {
        QStyleOptionToolBar::ToolBarPosition within;
        Qt::LayoutDirection direction;
        bool left, right;
    } cases[] = {
        {QStyleOptionToolBar::Middle, Qt::LeftToRight, true, true},
        {QStyleOptionToolBar::Beginning, Qt::LeftToRight, false, true},
        {QStyleOptionToolBar::End, Qt::LeftToRight, true, false},
        {QStyleOptionToolBar::OnlyOne, Qt::LeftToRight, false, false},
        {QStyleOptionToolBar::Beginning, Qt::RightToLeft, true, false},
    };
    STStyle style;
    // As an 8-bit colour, as the image holds it.
    const QColor light = QColor(QColor(36, 36, 36).lighter(110).rgb());
    for (const Case& c : cases) {
        QImage image(50, 20, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        QStyleOptionToolBar bar;
        bar.palette = STStyle::DarkPalette();
        bar.state = QStyle::State_Enabled;
        bar.rect = image.rect();
        bar.direction = c.direction;
        bar.toolBarArea = Qt::TopToolBarArea;
        bar.positionWithinLine = c.within;
        bar.positionOfLine = QStyleOptionToolBar::Beginning;
        {
            QPainter painter(&image);
            style.drawControl(QStyle::CE_ToolBar, &bar, &painter);
        }
        EXPECT_EQ(image.pixelColor(25, 0), light);
        // Comparing booleans checks both ways: the line is there when expected and missing when
        // not. On the right only painted or unpainted counts; the colour is left open.
        EXPECT_EQ(image.pixelColor(0, 10) == light, c.left) << c.within << c.direction;
        EXPECT_EQ(image.pixelColor(49, 10) != QColor(Qt::blue), c.right) << c.within << c.direction;
        // The top area keeps its bottom line on every line.
        EXPECT_NE(image.pixelColor(25, 19), QColor(Qt::blue));
    }
}


// Reduces the colour to 8 bits a channel with alpha 255, the form QImage::pixel gives for an
// opaque pixel. Colours made by lighter() hold finer values and might not compare equal as QColor.
QRgb Rgb(const QColor& c) { return c.rgb(); }

// Elements drawn into a blue image; each case names pixels and the colour
// the element's own rule gives them.
TEST(WidgetsStyle, ElementsPaintTheColoursOfTheirRules)
{
    STStyle style;
    const QPalette pal = STStyle::DarkPalette();
    const QColor window(36, 36, 36), base(45, 45, 45), light(180, 180, 180);
    // dark: the button (55, 55, 55) at value x 0.7, grey as the button.
    const QColor dark = QColor::fromHsv(-1, 0, 38);
    const QColor border = dark.lighter(110);
    struct Pixel {
        QPoint at;
        QRgb colour;
    };
    // Sets palette and rectangle itself, so a caller fills in only the state and its option type's
    // own fields. The option comes by reference to its base, which keeps the derived object whole
    // for the style to cast back to.
    auto draw = [&](QStyle::ControlElement element, QStyleOption& option, QSize size) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        option.palette = pal;
        option.rect = image.rect();
        QPainter painter(&image);
        style.drawControl(element, &option, &painter);
        return image;
    };
    {
        QStyleOptionProgressBar groove;
        groove.state = QStyle::State_Enabled;
        const QImage image = draw(QStyle::CE_ProgressBarGroove, groove, {40, 12});
        // From outside in: corners of border mixed half with window, edges of plain border, a ring
        // of border mixed half with base, then the base. In the 40 x 12 groove (39, 11) is the
        // corner opposite (0, 0).
        for (const Pixel& p : {Pixel{{0, 0}, Rgb(STStyle::MergeColors(border, window, 50))},
                               Pixel{{39, 11}, Rgb(STStyle::MergeColors(border, window, 50))},
                               Pixel{{10, 0}, Rgb(border)}, Pixel{{39, 5}, Rgb(border)},
                               Pixel{{10, 1}, Rgb(STStyle::MergeColors(border, base, 50))},
                               Pixel{{1, 5}, Rgb(STStyle::MergeColors(border, base, 50))},
                               Pixel{{20, 6}, Rgb(base)}})
            EXPECT_EQ(image.pixel(p.at), p.colour) << "groove " << p.at.x() << "," << p.at.y();
    }
    for (bool enabled : {true, false}) {
        QStyleOptionButton check;
        check.state = QStyle::State_MouseOver | (enabled ? QStyle::State_Enabled : QStyle::State_None);
        check.text = "Check";
        const QImage image = draw(QStyle::CE_CheckBox, check, {60, 20});
        // Hovered and enabled, the margin the narrowed button leaves is lit.
        EXPECT_EQ(image.pixel(0, 0) == Rgb(window.lighter(104)), enabled);
        EXPECT_EQ(image.pixel(0, 0) == qRgb(0, 0, 255), !enabled);
    }
    {
        QStyleOptionDockWidget dock;
        dock.state = QStyle::State_Enabled;
        dock.title = "Library";
        const QImage image = draw(QStyle::CE_DockWidgetTitle, dock, {80, 18});
        // The shadow takes 60 percent of 36 / 1.2 = 30 and 40 percent of 38 * 1.3, about 49. With
        // truncated parts that is 18 + 19 = 37, just one step from the plain window colour.
        const QColor shadow = STStyle::MergeColors(window.darker(120), dark.lighter(130), 60);
        for (const Pixel& p : {Pixel{{0, 0}, Rgb(shadow)}, Pixel{{78, 0}, Rgb(shadow)},
                               Pixel{{79, 1}, Rgb(light)}, Pixel{{79, 17}, Rgb(light)},
                               Pixel{{40, 17}, Rgb(shadow)}})
            EXPECT_EQ(image.pixel(p.at), p.colour) << "dock title " << p.at.x() << "," << p.at.y();
    }
}

// An icon and its text are centred together, the text right after the icon.
TEST(WidgetsStyle, PushButtonLabelCentresIconAndTextAsOneBlock)
{
    STStyle style;
    QImage image(120, 24, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    QStyleOptionButton button;
    button.palette = STStyle::DarkPalette();
    button.state = QStyle::State_Enabled;
    button.rect = image.rect();
    button.icon = QIcon(icon);
    button.iconSize = QSize(16, 16);
    button.text = "Open";
    {
        QPainter painter(&image);
        style.drawControl(QStyle::CE_PushButtonLabel, &button, &painter);
    }
    // The block is the icon, a gap of 2 and the text. A text 30 pixels wide would make it 48: the
    // icon would start at (120 - 48) / 2 = 36 and cover columns 36 to 51, and the text would start
    // at 54 or later.
    const int block = 16 + button.fontMetrics.horizontalAdvance("Open") + 2;
    const int iconLeft = (120 - block) / 2;
    EXPECT_EQ(image.pixel(iconLeft, 12), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(iconLeft - 1, 12), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(iconLeft + 15, 12), qRgb(255, 0, 0));
    // Text pixels lie right of the icon and its gap only.
    int firstText = -1, lastText = -1;
    // Columns are the outer loop, so the first hit is the leftmost text column and the last hit
    // the rightmost.
    for (int x = 0; x < 120; ++x)
        for (int y = 0; y < 24; ++y) {
            const QRgb p = image.pixel(x, y);
            if (p != qRgb(0, 0, 255) && p != qRgb(255, 0, 0)) {
                if (firstText < 0) firstText = x;
                lastText = x;
            }
        }
    // If no text was drawn, firstText is still -1 and this fails.
    EXPECT_GE(firstText, iconLeft + 16 + 2);
    // The block's last column is iconLeft + block - 1, so the bound leaves two more for glyphs
    // that overhang their advance.
    EXPECT_LE(lastText, iconLeft + block + 1);
}

} // namespace
} // namespace VstTest
