// STStyle: palette, metrics and hint, the colour helpers and the drawing of
// the twelve elements the style draws itself.
#include "app/style/STStyle.h"

#include <QComboBox>
#include <QLinearGradient>
#include <QMainWindow>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace Sartorine {

namespace {

// The derived colours every drawn element starts from.
struct Shades {
    QColor button;
    // Base tone from which shadow, tabFrame and many element borders are derived by lightening, so
    // changing it shifts nearly all drawn edges together.
    QColor dark;
    QColor darkOutline;
    QColor shadow;
    // Used as the lower end of the selected tab's gradient, not as a line colour.
    QColor tabFrame;
    QColor highlight;
    QColor highlightedText;
};

// Saturation and value scaled, truncated and capped; the hue kept.
QColor Scaled(const QColor& colour, double saturation, double value)
{
    // Truncation rounds down: a button value of 55 scaled by 0.7 gives 38.5 and so 38. The caps
    // keep fromHsv within its 0 to 255 range. A grey has hue -1, which fromHsv accepts, so greys
    // stay grey. The alpha of the source is dropped and the result is opaque.
    const int s = std::min(int(colour.hsvSaturation() * saturation), 255);
    const int v = std::min(int(colour.value() * value), 255);
    return QColor::fromHsv(colour.hsvHue(), s, v);
}

// Works from the option's palette rather than DarkPalette, so a widget with its own palette gets
// matching shades. It runs again on each drawControl call for an element drawn here, and nothing
// is kept between calls.
Shades ShadesOf(const QPalette& palette)
{
    Shades shades;
    shades.button = palette.button().color();
    shades.dark = Scaled(shades.button, 1.9, 0.7);
    shades.darkOutline = Scaled(shades.button, 2.0, 0.6);
    const QColor window = palette.window().color();
    // Sixty parts of a slightly darkened window to forty parts of lightened dark, which keeps the
    // shadow related to both the panel and the button colours.
    shades.shadow = STStyle::MergeColors(window.darker(120), shades.dark.lighter(130), 60);
    shades.tabFrame = STStyle::MergeColors(window, shades.dark.lighter(135), 60);
    shades.highlight = palette.highlight().color();
    shades.highlightedText = palette.highlightedText().color();
    return shades;
}

// The tick's entries: 0 is clear, 1 to 5 take the alphas below.
constexpr int kCheckWidth = 8;
constexpr int kCheckHeight = 7;
// Each row holds exactly eight characters plus the terminating null, hence the extra column. Only
// spaces and the digits 0 to 5 may appear, because BuildCheckMark turns any other character into
// an index outside kCheckAlphas; a row that is too short would do the same through its null
// padding.
constexpr char kCheckRows[kCheckHeight][kCheckWidth + 1] = {
    "      34",
    "     342",
    "4   342 ",
    "34 342  ",
    "13442   ",
    " 342    ",
    "  5     ",
};
constexpr int kCheckAlphas[6] = {0, 0x55, 0xAA, 0xBB, 0xFF, 0x33};
// Side of the square reserved for the menu mark. The 8 by 7 tick is centred in it with integer
// division, giving offsets of 2 across and 3 down.
constexpr int kCheckBox = 13;

QImage BuildCheckMark()
{
    // A new QImage has undefined contents, so the loops must write every pixel, the clear ones
    // included. ARGB32 is not premultiplied, which is why plain white can be stored with its alpha
    // beside it.
    QImage image(kCheckWidth, kCheckHeight, QImage::Format_ARGB32);
    for (int y = 0; y < kCheckHeight; ++y)
        for (int x = 0; x < kCheckWidth; ++x) {
            const char c = kCheckRows[y][x];
            const int alpha = c == ' ' ? 0 : kCheckAlphas[c - '0'];
            image.setPixel(x, y, qRgba(255, 255, 255, alpha));
        }
    return image;
}

// Straight lines and points are filled, not stroked: a pen made from a
// colour allocates, a filled rectangle does not. The pen is left as it was.
void Line(QPainter* painter, const QColor& colour, int x1, int y1, int x2, int y2)
{
    // Both end points are painted, since a QRect built from two corners includes them: 1 to 4
    // fills four pixels. The min and max put reversed ends in order, where a rectangle with
    // swapped corners would be invalid.
    if (x1 == x2 || y1 == y2) {
        painter->fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                                QPoint(std::max(x1, x2), std::max(y1, y2))),
                          colour);
        return;
    }
    // Only slanted lines get here, and the size grip is what draws them. The pen has to be put
    // back because callers rely on Line leaving the painter's state unchanged.
    const QPen kept = painter->pen();
    painter->setPen(colour);
    painter->drawLine(x1, y1, x2, y2);
    painter->setPen(kept);
}

void Point(QPainter* painter, const QColor& colour, int x, int y)
{
    painter->fillRect(QRect(x, y, 1, 1), colour);
}

// The outline of r, as drawRect draws it with a one-pixel pen.
void Frame(QPainter* painter, const QColor& colour, const QRect& r)
{
    // Edges use the inclusive right and bottom of the rectangle, so the outline stays inside r.
    // The corner pixels are filled twice, which shows only with a translucent colour.
    Line(painter, colour, r.left(), r.top(), r.right(), r.top());
    Line(painter, colour, r.left(), r.bottom(), r.right(), r.bottom());
    Line(painter, colour, r.left(), r.top(), r.left(), r.bottom());
    Line(painter, colour, r.right(), r.top(), r.right(), r.bottom());
}

// Maps a north tab of size w x h drawn at (0, 0) onto the option's rect. The
// tab is drawn with filled rectangles, which a mirror maps cell for cell
// when it turns about the far edge (not the last pixel's centre).
QTransform TabTransform(QTabBar::Shape shape, const QRect& r)
{
    // South flips the drawing so that row 0 lands on the bottom pixel row. West swaps the axes,
    // putting the tab's top on the left edge, and East does the same but puts the top on the right
    // edge. In both vertical cases the tab's x runs down the screen. Other shapes are just moved
    // into place.
    switch (shape) {
    case QTabBar::RoundedSouth: return QTransform(1, 0, 0, -1, r.x(), r.y() + r.height());
    case QTabBar::RoundedWest: return QTransform(0, 1, 1, 0, r.x(), r.y());
    case QTabBar::RoundedEast: return QTransform(0, 1, -1, 0, r.x() + r.width(), r.y());
    default: return QTransform::fromTranslate(r.x(), r.y());
    }
}

} // namespace

// Fusion is the base that the proxy falls back on, while a second style, Windows, is held for the
// metrics and for the elements handed to it. The tick image is built once here and reused for each
// checked menu item.
STStyle::STStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))),
      windowsStyle(QStyleFactory::create(QStringLiteral("Windows"))),
      checkMark(BuildCheckMark())
{
    // Parenting ties the second style's lifetime to this object. The factory returns null for a
    // style it can't provide, so each use of windowsStyle is guarded.
    if (windowsStyle) windowsStyle->setParent(this);
}

STStyle::~STStyle() = default;

QPalette STStyle::DarkPalette()
{
    struct Entry {
        QPalette::ColorRole role;
        QRgb active, inactive, disabled;
    };
    // One row per role with its colour for the active, inactive and disabled groups. The table is
    // built on the first call and then shared by later ones.
    static const Entry entries[] = {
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
    // Roles missing from the table, HighlightedText among them, keep whatever a
    // default-constructed QPalette holds. The drawing code does read HighlightedText, so its value
    // depends on that default.
    QPalette palette;
    for (const Entry& e : entries) {
        palette.setColor(QPalette::Active, e.role, QColor(e.active));
        palette.setColor(QPalette::Inactive, e.role, QColor(e.inactive));
        palette.setColor(QPalette::Disabled, e.role, QColor(e.disabled));
    }
    return palette;
}

void STStyle::polish(QPalette& palette)
{
    // The incoming palette is replaced as a whole, not merged, so nothing the caller had set in it
    // survives.
    palette = DarkPalette();
}

int STStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                         const QWidget* widget) const
{
    // Four metrics are fixed here. The rest come from the Windows style although Fusion does the
    // default drawing; Fusion's own values serve only when windowsStyle is null. The drawing code
    // asks through proxy(), so its overlaps, indicator widths and icon sizes pass through this
    // method as well.
    switch (metric) {
    case PM_ButtonDefaultIndicator: return 0;
    case PM_MenuBarItemSpacing: return 1;
    case PM_ToolBarIconSize: return 32;
    case PM_ButtonIconSize: return 16;
    default: break;
    }
    if (windowsStyle) return windowsStyle->pixelMetric(metric, option, widget);
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int STStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                       QStyleHintReturn* returnData) const
{
    // Milliseconds a tool button is held down before its delayed menu opens. Other hints stay with
    // the base style.
    if (hint == SH_ToolButton_PopupDelay) return 500;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QColor STStyle::MergeColors(const QColor& a, const QColor& b, int weight)
{
    // Weight is the percentage of a and must lie within 0 to 100 to keep the channels in range.
    // The two terms are truncated separately, so a result can fall one short: 255 merged with 255
    // at weight 33 gives 84 + 170 = 254. The result takes a's alpha, and b's is ignored.
    QColor merged = a;
    merged.setRgb(a.red() * weight / 100 + b.red() * (100 - weight) / 100,
                  a.green() * weight / 100 + b.green() * (100 - weight) / 100,
                  a.blue() * weight / 100 + b.blue() * (100 - weight) / 100, a.alpha());
    return merged;
}

void STStyle::FillGradient(QPainter* painter, const QRect& rect, const QColor& start,
                           const QColor& stop, const QBrush& brush)
{
    // Using one x for both ends makes the gradient vertical. When the brush carries a gradient,
    // only its stops are borrowed; its own direction and extent are ignored, and start and stop go
    // unused.
    const int x = (rect.left() + rect.right()) / 2;
    QLinearGradient gradient(x, rect.top(), x, rect.bottom());
    if (const QGradient* given = brush.gradient()) {
        gradient.setStops(given->stops());
    } else {
        gradient.setColorAt(0, start);
        gradient.setColorAt(1, stop);
    }
    painter->fillRect(rect, gradient);
}

void STStyle::FillVertical(QPainter* painter, const QRect& rect, const QColor& start,
                           const QColor& stop, const QBrush* stopsFrom) const
{
    // Borrowed stops bypass the cache, because its key is made of start and stop alone and would
    // return the wrong brush.
    if (stopsFrom && stopsFrom->gradient()) {
        FillGradient(painter, rect, start, stop, *stopsFrom);
        return;
    }
    const QRgb a = start.rgba(), b = stop.rgba();
    // A hit needs the same 32-bit start and stop colours. The NoBrush test skips slots that were
    // never filled, whose stored colours mean nothing yet.
    for (const CachedGradient& g : gradients)
        if (g.start == a && g.stop == b && g.brush.style() != Qt::NoBrush) {
            painter->fillRect(rect, g.brush);
            return;
        }
    QLinearGradient gradient(0.5, 0, 0.5, 1);
    // Coordinates from 0 to 1 are stretched over whatever shape is filled, so one cached brush
    // serves rectangles of any size and position. With absolute coordinates the rectangle would
    // have to be part of the key.
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, start);
    gradient.setColorAt(1, stop);
    // Slots are overwritten in turn, so the oldest entry goes first, however often it was used.
    // This const method changes shared members without a lock, which holds only while painting
    // stays on one thread.
    CachedGradient& slot = gradients[nextGradient];
    nextGradient = (nextGradient + 1) % kCachedGradients;
    slot.start = a;
    slot.stop = b;
    slot.brush = QBrush(gradient);
    painter->fillRect(rect, slot.brush);
}

void STStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                          const QWidget* widget) const
{
    // First of two switches over the element. A break here leads to the drawing code below, a
    // return leaves the margins and empty menu area unpainted, and the default hands the element
    // to Fusion. An element given a case in the second switch must be listed here too, or that
    // case is never reached.
    switch (element) {
    case CE_PushButtonLabel:
    case CE_CheckBox:
    case CE_RadioButton:
    case CE_TabBarTabShape:
    case CE_ProgressBarGroove:
    case CE_MenuItem:
    case CE_MenuBarItem:
    case CE_MenuBarEmptyArea:
    case CE_SizeGrip:
    case CE_Splitter:
    case CE_DockWidgetTitle:
    case CE_ToolBar: break;
    case CE_MenuHMargin:
    case CE_MenuVMargin:
    case CE_MenuEmptyArea: return;
    default: QProxyStyle::drawControl(element, option, painter, widget); return;
    }
    // Has to precede ShadesOf and the references below, which dereference option.
    if (!option || !painter) return;
    const Shades shades = ShadesOf(option->palette);
    const QPalette& pal = option->palette;
    const QColor window = pal.window().color();
    const QRect& rect = option->rect;
    const bool enabled = option->state & State_Enabled;

    switch (element) {
    case CE_PushButtonLabel: {
        // The cast yields null when the option is of another kind, and then nothing is drawn. The
        // other cases with a specific option type follow the same pattern.
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (!button) break;
        QRect textRect = button->rect;
        int flags = Qt::AlignVCenter | Qt::TextShowMnemonic;
        if (!proxy()->styleHint(SH_UnderlineShortcut, button, widget)) flags |= Qt::TextHideMnemonic;
        if (button->features & QStyleOptionButton::HasMenu)
            textRect.adjust(0, 0, -proxy()->pixelMetric(PM_MenuButtonIndicator, button, widget), 0);
        if (!button->icon.isNull()) {
            QIcon::Mode mode = enabled ? QIcon::Normal : QIcon::Disabled;
            if (mode == QIcon::Normal && (button->state & State_HasFocus)) mode = QIcon::Active;
            const QIcon::State state = (button->state & State_On) ? QIcon::On : QIcon::Off;
            const QPixmap pixmap = button->icon.pixmap(button->iconSize, mode, state);
            // Pixmap sizes are in device pixels, while the layout is in logical ones: a 32 pixel
            // pixmap at ratio 2 takes up 16.
            const QSize iconSize = pixmap.size() / pixmap.devicePixelRatio();
            const int textWidth = button->fontMetrics.horizontalAdvance(button->text);
            // Icon, a 2 pixel gap and text are centred as one block. In a 100 wide button with a
            // 16 wide icon and 40 wide text, the block is 58, so the icon starts at 21 and the
            // text at 39.
            const int labelWidth = iconSize.width() + textWidth + 2;
            const int left = textRect.x() + (textRect.width() - labelWidth) / 2;
            QRect iconRect(left, textRect.y() + (textRect.height() - iconSize.height()) / 2,
                           iconSize.width(), iconSize.height());
            // Positions are worked out left to right and then mirrored within textRect for
            // right-to-left layouts. The icon must be mirrored before textRect is overwritten with
            // the label's own rectangle below.
            iconRect = visualRect(button->direction, textRect, iconRect);
            painter->drawPixmap(iconRect, pixmap);
            const QRect labelRect(left + iconSize.width() + 2, textRect.y(), textWidth + 1,
                                  textRect.height());
            textRect = visualRect(button->direction, textRect, labelRect);
            flags |= Qt::AlignLeft;
        } else {
            flags |= Qt::AlignHCenter;
        }
        proxy()->drawItemText(painter, textRect, flags, pal, enabled, button->text,
                              QPalette::ButtonText);
        break;
    }
    case CE_CheckBox:
    case CE_RadioButton: {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (!button || !windowsStyle) break;
        if ((option->state & State_MouseOver) && enabled)
            painter->fillRect(rect, window.lighter(104));
        // The option is const, so a copy is inset by 2 pixels on each side. The hover fill above
        // covers the full rectangle and thus shows as a margin around the indicator and label.
        QStyleOptionButton narrowed = *button;
        narrowed.rect.adjust(2, 2, -2, -2);
        windowsStyle->drawControl(element, &narrowed, painter, widget);
        break;
    }
    case CE_TabBarTabShape: {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (!tab) break;
        const bool rounded = tab->shape == QTabBar::RoundedNorth || tab->shape == QTabBar::RoundedSouth
                             || tab->shape == QTabBar::RoundedWest || tab->shape == QTabBar::RoundedEast;
        if (!rounded) {
            if (windowsStyle) windowsStyle->drawControl(element, option, painter, widget);
            break;
        }
        const bool vertical = tab->shape == QTabBar::RoundedWest || tab->shape == QTabBar::RoundedEast;
        // From here on the tab is drawn as a north tab: w is its length along the bar and h its
        // depth. A west tab 24 wide and 80 high gives w 80 and h 24, and TabTransform turns the
        // result into place.
        const int w = vertical ? rect.height() : rect.width();
        const int h = vertical ? rect.width() : rect.height();
        const bool selected = tab->state & State_Selected;
        const bool first = tab->position == QStyleOptionTab::Beginning
                           || tab->position == QStyleOptionTab::OnlyOneTab;
        const bool last = tab->position == QStyleOptionTab::End
                          || tab->position == QStyleOptionTab::OnlyOneTab;
        const bool nextSelected = tab->selectedPosition == QStyleOptionTab::NextIsSelected;
        const bool previousSelected = tab->selectedPosition == QStyleOptionTab::PreviousIsSelected;
        const int overlap = proxy()->pixelMetric(PM_TabBarBaseOverlap, tab, widget);
        // The aligned end of the bar keeps its side lines to the bottom.
        const bool atStart = first && !(tab->direction == Qt::RightToLeft && !vertical);
        // Side lines stop short of the bottom by this much. With h 20 and an overlap of 2, they
        // end at row 18 on a selected tab and at row 17 on another.
        const int cut = selected ? overlap / 2 : overlap;
        const QTransform keptTransform = painter->transform();
        // The true argument combines the mapping with the painter's current transform instead of
        // replacing it. The transform kept above is set back at the end of the case, and no path
        // may leave in between.
        painter->setTransform(TabTransform(tab->shape, rect), true);
        // Unselected tabs start two pixels lower, so the selected one stands taller than its
        // neighbours.
        const int top = selected ? 0 : 2;
        const int bottom = h - 1;
        const int right = w - 1;
        const int sideBottom = bottom - cut;
        // A gradient button brush makes the fills ask the window brush for stops. FillVertical
        // still uses the two given colours if the window brush has no gradient.
        const bool gradientButton = pal.button().gradient() != nullptr;
        if (selected) {
            // With h 20 this covers rows 2 to 18. The accent line on row 2 overlaps the fill, so
            // the fill must be painted first.
            const QRect fill(0, top + 2, w, h - top - 3);
            FillVertical(painter, fill, window.lighter(104), shades.tabFrame,
                         gradientButton ? &pal.window() : nullptr);
            // Taken from the Active group explicitly, so the accent does not change when the
            // window loses focus.
            const QColor active = pal.color(QPalette::Active, QPalette::Highlight);
            Line(painter, active, 1, top + 1, right - 1, top + 1);
            Line(painter, active, 1, top + 2, right - 1, top + 2);
            Line(painter, active.darker(150), 0, top, right, top);
            Line(painter, window.darker(110), right - 1, top + 3, right - 1, sideBottom);
        } else {
            // With h 20 this covers rows 4 to 17, leaving row 18 for the dark line and row 19 for
            // the light one below.
            const QRect fill(0, top + 2, w, h - top - 4);
            FillVertical(painter, fill, window, shades.dark.lighter(120),
                         gradientButton ? &pal.window() : nullptr);
            Line(painter, pal.light().color(), 1, top + 1, right - 1, top + 1);
            // Beside a selected tab the top edge runs past this tab's own bounds to meet it: on an
            // 80 wide tab whose next neighbour is selected, it ends at x 81 instead of 78.
            Line(painter, shades.darkOutline, previousSelected ? -2 : 1, top,
                 nextSelected ? right + 2 : right - 1, top);
            Line(painter, shades.dark, 0, bottom - 1, right, bottom - 1);
            if (tab->shape == QTabBar::RoundedNorth || tab->shape == QTabBar::RoundedWest)
                Line(painter, pal.light().color(), 0, bottom, right, bottom);
            if (!previousSelected && !first) {
                Point(painter, shades.darkOutline, 0, top);
                Point(painter, shades.dark.lighter(130), 0, top + 1);
            }
        }
        if (first || selected) {
            const int end = atStart ? bottom : sideBottom;
            Line(painter, shades.dark, 0, top + 1, 0, end);
            Line(painter, pal.light().color(), 1, top + 2, 1, end);
        }
        // The right edge is left out only when the next tab is selected and this one is neither
        // selected nor last, because the selected tab draws its own left edge there.
        if (last || selected || !nextSelected)
            Line(painter, shades.darkOutline, right, top + 1, right, sideBottom);
        painter->setTransform(keptTransform);
        break;
    }
    case CE_ProgressBarGroove: {
        painter->fillRect(rect, pal.base());
        const QColor border = shades.dark.lighter(110);
        const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
        Line(painter, border, l + 1, t, r - 1, t);
        Line(painter, border, l + 1, b, r - 1, b);
        Line(painter, border, l, t + 1, l, b - 1);
        Line(painter, border, r, t + 1, r, b - 1);
        // The four border lines stop one pixel short of each corner. Filling the corners with a
        // half-strength colour makes them look rounded.
        const QColor corner = MergeColors(border, window, 50);
        for (const QPoint& p : {QPoint(l, t), QPoint(r, t), QPoint(l, b), QPoint(r, b)})
            Point(painter, corner, p.x(), p.y());
        const QColor inner = MergeColors(border, pal.base().color(), 50);
        Line(painter, inner, l + 1, t + 1, r - 1, t + 1);
        Line(painter, inner, l + 1, t + 1, l + 1, b - 1);
        break;
    }
    case CE_MenuItem: {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!item) break;
        painter->fillRect(rect, window.lighter(104));
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            // With 40 pixels of text, the line starts 50 pixels in: 5 of margin, 40 of text and a
            // gap of 5. This branch leaves before the pen, brush and font are kept, which works
            // because a horizontal Line does not touch them.
            int left = rect.left() + 5;
            if (!item->text.isEmpty()) {
                proxy()->drawItemText(painter, rect.adjusted(5, 0, -5, 0),
                                      Qt::AlignLeft | Qt::AlignVCenter, pal, enabled, item->text,
                                      QPalette::Text);
                left += item->fontMetrics.horizontalAdvance(item->text) + 5;
            }
            const int y = rect.center().y();
            Line(painter, shades.shadow.lighter(106), left, y, rect.right() - 5, y);
            break;
        }
        // The painter is given back as it came; save() would allocate.
        const QPen keptPen = painter->pen();
        const QBrush keptBrush = painter->brush();
        const QFont keptFont = painter->font();
        // A disabled item is not highlighted even under the pointer, and all the selected colours
        // below depend on this flag rather than on the raw state.
        const bool selected = (item->state & State_Selected) && enabled;
        if (selected) {
            const QRect fill = rect.adjusted(1, 0, -2, -1);
            const QColor darker = shades.highlight.darker(125);
            FillVertical(painter, fill, shades.highlight, darker, nullptr);
            Frame(painter, darker, fill);
        }
        // Popup rows of a combo box show no check mark, and their icons take the combo box's own
        // icon size.
        const bool inCombo = qobject_cast<const QComboBox*>(widget) != nullptr;
        const bool checked = item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked
                             && !inCombo;
        // Based on the widest icon of the menu and at least 20, so that the texts of all rows line
        // up whether or not a row has an icon.
        const int checkColumn = std::max(item->maxIconWidth, 20);
        const QRect checkRect = visualRect(
            item->direction, rect,
            QRect(rect.left() + 7, rect.top() + (rect.height() - kCheckBox) / 2, kCheckBox, kCheckBox));
        const QColor stateText = !enabled ? pal.text().color()
                                 : selected ? pal.highlightedText().color()
                                            : pal.buttonText().color();
        if (checked) {
            // An exclusive item gets a dot 5 pixels across, 13 less 4 on each side, even if it has
            // an icon. Any other checked item gets the tick only without an icon; with one, the
            // sunken panel below marks it as checked.
            if (item->checkType & QStyleOptionMenuItem::Exclusive) {
                const bool smooth = painter->testRenderHint(QPainter::Antialiasing);
                painter->setRenderHint(QPainter::Antialiasing, true);
                painter->setPen(Qt::NoPen);
                painter->setBrush(stateText);
                painter->drawEllipse(checkRect.adjusted(4, 4, -4, -4));
                painter->setRenderHint(QPainter::Antialiasing, smooth);
            } else if (item->icon.isNull()) {
                painter->drawImage(checkRect.x() + (kCheckBox - kCheckWidth) / 2,
                                   checkRect.y() + (kCheckBox - kCheckHeight) / 2, checkMark);
            }
        }
        const QRect column = visualRect(item->direction, rect,
                                        QRect(rect.left(), rect.top(), checkColumn, rect.height()));
        if (!item->icon.isNull()) {
            if (checked) {
                QStyleOptionButton panel;
                // Only the common QStyleOption part is copied, so text, icon and features stay
                // empty and a bare panel is drawn. The rectangle and state must be set after this
                // assignment, which would overwrite them.
                panel.QStyleOption::operator=(*option);
                panel.rect = column.adjusted(2, 1, -2, -1);
                panel.state = State_Sunken | (option->state & State_Enabled);
                if (selected)
                    panel.palette.setColor(QPalette::Button, MergeColors(window, shades.highlight, 50));
                proxy()->drawPrimitive(PE_PanelButtonCommand, &panel, painter, widget);
            }
            int size = proxy()->pixelMetric(PM_SmallIconSize, option, widget);
            // The static cast is valid because inCombo is true only after qobject_cast recognised
            // the widget.
            if (inCombo) size = static_cast<const QComboBox*>(widget)->iconSize().width();
            const QIcon::Mode mode = !enabled ? QIcon::Disabled : selected ? QIcon::Active : QIcon::Normal;
            const QPixmap pixmap =
                item->icon.pixmap(QSize(size, size), mode, checked ? QIcon::On : QIcon::Off);
            const QSize pm = pixmap.size() / pixmap.devicePixelRatio();
            painter->drawPixmap(column.x() + (column.width() - pm.width()) / 2,
                                column.y() + (column.height() - pm.height()) / 2, pixmap);
        }
        const int tab = item->tabWidth;
        const int textLeft = rect.left() + checkColumn + 5;
        // In a row 200 wide with a 20 pixel check column and a tab width of 50, the text covers 25
        // to 135 and the shortcut 136 to 185, leaving 14 pixels at the end for the submenu arrow.
        const QRect textRect(textLeft, rect.top() + 8, rect.right() - 14 - tab - textLeft + 1,
                             rect.height() - 16);
        const QRect shortcutRect(textRect.right() + 1, textRect.top(), tab, textRect.height());
        int flags = Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
        if (!proxy()->styleHint(SH_UnderlineShortcut, item, widget)) flags |= Qt::TextHideMnemonic;
        QFont font = item->font;
        if (item->menuItemType == QStyleOptionMenuItem::DefaultItem) font.setBold(true);
        if (font != keptFont) painter->setFont(font);
        const QColor textColour = selected ? pal.highlightedText().color() : pal.text().color();
        const bool etched = !enabled && !selected
                            && proxy()->styleHint(SH_EtchDisabledText, option, widget);
        const int tabAt = item->text.indexOf(QLatin1Char('\t'));
        painter->setPen(textColour);
        // Takes rectangles in left-to-right layout and mirrors them itself, so callers must not
        // mirror them first. The etched copy is drawn one pixel off in the light colour before the
        // real text, which has to lie on top.
        auto drawText = [&](const QRect& r, int align, const QString& text) {
            if (etched) {
                painter->setPen(pal.light().color());
                painter->drawText(visualRect(item->direction, rect, r.translated(1, 1)), flags | align,
                                  text);
                painter->setPen(textColour);
            }
            painter->drawText(visualRect(item->direction, rect, r), flags | align, text);
        };
        // A tab character separates label and shortcut: "Open\tCtrl+O" is drawn as "Open" in the
        // text rectangle and "Ctrl+O" in the shortcut one.
        if (tabAt >= 0) {
            drawText(textRect, Qt::AlignLeft, item->text.left(tabAt));
            drawText(shortcutRect, Qt::AlignRight, item->text.mid(tabAt + 1));
        } else {
            drawText(textRect, Qt::AlignLeft, item->text);
        }
        if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
            // A row 30 high gives an arrow 13 pixels square, placed 8 pixels below the row's top.
            const int dim = (rect.height() - 4) / 2;
            const QRect arrowRect = visualRect(
                item->direction, rect,
                QRect(rect.right() - 3 - dim, rect.top() + (rect.height() - dim) / 2, dim, dim));
            QStyleOptionMenuItem arrow = *item;
            arrow.rect = arrowRect;
            // State is reduced to enabled or none, so selected or sunken flags of the row do not
            // reach the arrow primitive.
            arrow.state = enabled ? State_Enabled : State_None;
            if (selected)
                arrow.palette.setColor(QPalette::ButtonText, pal.highlightedText().color());
            proxy()->drawPrimitive(item->direction == Qt::RightToLeft ? PE_IndicatorArrowLeft
                                                                      : PE_IndicatorArrowRight,
                                   &arrow, painter, widget);
        }
        painter->setPen(keptPen);
        painter->setBrush(keptBrush);
        if (font != keptFont) painter->setFont(keptFont);
        break;
    }
    case CE_MenuBarItem: {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!item) break;
        painter->save();
        const int x = (rect.left() + rect.right()) / 2;
        // The end point lies below the item, so only part of the gradient shows: for rows 0 to 23
        // it ends at 46 and the last row is halfway. CE_MenuBarEmptyArea uses the same formula,
        // and the two must agree or the bar shows seams between items and empty space.
        QLinearGradient gradient(x, rect.top(), x, rect.bottom() * 2);
        gradient.setColorAt(0, shades.button);
        gradient.setColorAt(1, shades.button.darker(110));
        painter->fillRect(rect, gradient);
        QStyleOptionMenuItem inset = *item;
        inset.rect = rect.adjusted(0, 3, 0, -1);
        // Calls QCommonStyle directly to skip Fusion's version, which would paint its own
        // background over the gradient.
        QCommonStyle::drawControl(element, &inset, painter, widget);
        // Only an item that is both selected and pressed gets the highlight. The fill covers the
        // text drawn just above, so the text is drawn again on top.
        if ((item->state & State_Selected) && (item->state & State_Sunken)) {
            const QRect fill = rect.adjusted(1, 1, -1, -1);
            const QColor darker = shades.highlight.darker(125);
            FillVertical(painter, fill, shades.highlight, darker, nullptr);
            Frame(painter, darker, fill);
            painter->setPen(enabled ? pal.highlightedText().color() : pal.text().color());
            painter->drawText(rect, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextDontClip
                                        | Qt::TextSingleLine,
                              item->text);
        }
        painter->restore();
        break;
    }
    case CE_MenuBarEmptyArea: {
        const int x = (rect.left() + rect.right()) / 2;
        QLinearGradient gradient(x, rect.top(), x, rect.bottom() * 2);
        gradient.setColorAt(0, shades.button);
        gradient.setColorAt(1, shades.button.darker(110));
        painter->fillRect(rect, gradient);
        // The separating line appears only under a menu bar placed directly in a main window. A
        // null parent makes the cast return null and the line is left out.
        if (widget && qobject_cast<const QMainWindow*>(widget->parentWidget()))
            Line(painter, MergeColors(window.darker(120), shades.dark.lighter(140), 60), rect.left(),
                 rect.bottom(), rect.right(), rect.bottom());
        break;
    }
    case CE_SizeGrip: {
        const int side = std::min(rect.width(), rect.height());
        const bool rtl = option->direction == Qt::RightToLeft;
        const int cornerX = rtl ? rect.left() : rect.right();
        const int bottom = rect.bottom();
        const int step = rtl ? 1 : -1;
        const QColor light = pal.light().color();
        const QColor dark = shades.dark.lighter(120);
        for (int i = 1; i <= 4; ++i) {
            const int d = i * 4;
            // Stops before a diagonal would leave the square: with a side of 13, the pairs at 4
            // and 8 are drawn, but 12 is not. Each light line lies one pixel nearer the corner
            // than its dark one, and step mirrors the grip for right-to-left layouts.
            if (d + 1 >= side) break;
            Line(painter, dark, cornerX + step * d, bottom, cornerX, bottom - d);
            Line(painter, light, cornerX + step * (d - 1), bottom, cornerX, bottom - (d - 1));
        }
        break;
    }
    case CE_Splitter: {
        const bool hover = (option->state & State_MouseOver) && enabled;
        painter->fillRect(rect, hover ? window.lighter(106) : window);
        const QColor grip = MergeColors(shades.dark.lighter(110), shades.button, 40).darker(110);
        const QColor light = pal.light().color();
        const QPoint middle = rect.center();
        // Twenty dark and light pairs span 40 pixels around the centre, from -20 to 19. The lines
        // are inset by 4 at both ends; on a handle only 5 wide those ends come out as 4 and 0, and
        // Line puts them in order and fills all five pixels.
        for (int offset = -20; offset <= 18; offset += 2) {
            if (option->state & State_Horizontal) {
                const int y = middle.y() + offset;
                Line(painter, grip, rect.left() + 4, y, rect.right() - 4, y);
                Line(painter, light, rect.left() + 4, y + 1, rect.right() - 4, y + 1);
            } else {
                const int x = middle.x() + offset;
                Line(painter, grip, x, rect.top() + 4, x, rect.bottom() - 4);
                Line(painter, light, x + 1, rect.top() + 4, x + 1, rect.bottom() - 4);
            }
        }
        break;
    }
    case CE_DockWidgetTitle: {
        const auto* dock = qstyleoption_cast<const QStyleOptionDockWidget*>(option);
        if (!dock) break;
        const bool vertical = dock->verticalTitleBar;
        Frame(painter, pal.light().color(), rect.adjusted(1, 1, 0, 0));
        // Drawn after the light frame so that the shadow wins where the two cross.
        Frame(painter, shades.shadow, rect.adjusted(0, 0, -1, vertical ? -1 : 0));
        if (!dock->title.isEmpty()) {
            painter->save();
            QRect titleRect = rect.adjusted(4, 0, -4, 0);
            if (vertical) {
                titleRect = rect.adjusted(0, 4, 0, -4);
                // Moves the origin to the lower left and turns the text to read upwards, then
                // swaps width and height. For a bar 20 wide and 200 high, the origin is at y 196
                // and the title gets 192 by 20, so eliding below measures against the length of
                // the bar.
                painter->translate(titleRect.left(), titleRect.bottom() + 1);
                painter->rotate(-90);
                titleRect = QRect(0, 0, titleRect.height(), titleRect.width());
            }
            const QString title =
                dock->fontMetrics.elidedText(dock->title, Qt::ElideRight, titleRect.width());
            proxy()->drawItemText(painter, titleRect, Qt::AlignLeft | Qt::AlignVCenter, pal, enabled,
                                  title, QPalette::WindowText);
            painter->restore();
        }
        break;
    }
    case CE_ToolBar: {
        const auto* bar = qstyleoption_cast<const QStyleOptionToolBar*>(option);
        if (!bar) break;
        const bool firstInLine = bar->positionWithinLine == QStyleOptionToolBar::Beginning
                                 || bar->positionWithinLine == QStyleOptionToolBar::OnlyOne;
        const bool lastInLine = bar->positionWithinLine == QStyleOptionToolBar::End
                                || bar->positionWithinLine == QStyleOptionToolBar::OnlyOne;
        const bool firstLine = bar->positionOfLine == QStyleOptionToolBar::Beginning
                               || bar->positionOfLine == QStyleOptionToolBar::OnlyOne;
        // Edges are dropped where the bar meets the outer side of its area or the end of its line.
        // In a left-to-right top area, the first of two bars has no left edge but keeps its right
        // one. Bars outside the four areas keep all edges.
        bool left = true, right = true, bottom = true;
        switch (bar->toolBarArea) {
        case Qt::TopToolBarArea:
        case Qt::BottomToolBarArea:
            if (bar->direction == Qt::RightToLeft) {
                right = !firstInLine;
                left = !lastInLine;
            } else {
                left = !firstInLine;
                right = !lastInLine;
            }
            if (bar->toolBarArea == Qt::BottomToolBarArea && firstLine) bottom = false;
            break;
        case Qt::LeftToolBarArea:
            if (firstLine) left = false;
            break;
        case Qt::RightToolBarArea:
            if (firstLine) right = false;
            break;
        default: break;
        }
        const QColor light = window.lighter(110);
        Line(painter, light, rect.left(), rect.top(), rect.right(), rect.top());
        if (left) Line(painter, light, rect.left(), rect.top(), rect.left(), rect.bottom());
        if (right) Line(painter, shades.shadow, rect.right(), rect.top(), rect.right(), rect.bottom());
        // Painted last, so the shadow takes the bottom corner pixel from the light left edge.
        if (bottom) Line(painter, shades.shadow, rect.left(), rect.bottom(), rect.right(), rect.bottom());
        break;
    }
    default: break;
    }
}

} // namespace Sartorine
