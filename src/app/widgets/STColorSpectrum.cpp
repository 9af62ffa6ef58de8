/*
 * Lays out the panel and routes colours between its parts. A change made in the bar, a square or a
 * slider set first reaches OnChangeCurrentColor, which records it, emits ChangeColorSpectrum and
 * updates the preview; after that the sets that did not send it are given the colour. A colour
 * from outside comes in through SetColor, which fills the sets and the preview unless it is the
 * answer to the panel's own change. The echo flag, raised before the emit and lowered by SetColor,
 * tells the two apart.
 */
#include "app/widgets/STColorSpectrum.h"

#include "app/widgets/STColorBar.h"
#include "app/widgets/STColorSliderSets.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPaintEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Sartorine {

namespace {
// The numbers follow the argument order in the constructor: frame background, font, label text,
// field text, field background, then the top and left border and the bottom and right border.
const char kSpectrumStyle[] =
    "QFrame {background: %1;}QLabel {font: %2; color: %3;}QSpinBox, QDoubleSpinBox, QComboBox "
    "{font: %2; color: %4; background: %5;border: 1px solid; border-top-color: %6; "
    "border-left-color: %6; border-right-color: %7; border-bottom-color: %7;}";
// Here the order is font, tab background, text, and background of a selected or hovered tab.
const char kTabStyle[] =
    "QTabWidget {border: none;}QTabBar::tab {border-image: none; border-width: 0px;font: %1; "
    "color: %3; min-width: 100px; min-height: 15px; background: %2; padding: 1px 2px 2px 2px;}"
    "QTabBar::tab:selected, QTabBar::tab:hover {color: %3; background: %4;}"
    "QTabBar QToolButton::right-arrow {border-image: "
    "url(:Vestoria/Resources/Property/obj_tab_arrow_left_none.png) 1; border-width: 1px;}"
    "QTabBar QToolButton::left-arrow {border-image: "
    "url(:Vestoria/Resources/Property/obj_tab_arrow_right_none.png) 1; border-width: 1px;}"
    "QTabBar QToolButton::right-arrow:hover {border-image: "
    "url(:Vestoria/Resources/Property/obj_tab_arrow_left_over.png) 1;}"
    "QTabBar QToolButton::left-arrow:hover {border-image: "
    "url(:Vestoria/Resources/Property/obj_tab_arrow_right_over.png) 1;}"
    "QTabBar::tear { image: url(null);}";
} // namespace

STColorSpectrumColorView::STColorSpectrumColorView(QWidget* parent)
    : QFrame(parent), colour(Qt::black)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void STColorSpectrumColorView::SetColor(const QColor& c)
{
    colour = c;
    update();
}

void STColorSpectrumColorView::mouseDoubleClickEvent(QMouseEvent*) { Q_EMIT DoubleClicked(colour); }

void STColorSpectrumColorView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // This override replaces QFrame's own painting, so the frame has to be drawn explicitly.
    drawFrame(&painter);
    // Limited to the contents rectangle so that the fill does not cover the frame, and to the area
    // that needs repainting.
    painter.fillRect(contentsRect() & event->rect(), colour);
}

STColorSpectrum::STColorSpectrum(QWidget* parent) : QWidget(parent)
{
    setStyleSheet(QString::fromLatin1(kSpectrumStyle)
                      .arg(QStringLiteral("#1D1D1F"), QStringLiteral("11px"), QStringLiteral("#969699"),
                           QStringLiteral("#F5F5F9"), QStringLiteral("#1D1D1F"),
                           QStringLiteral("#000000"), QStringLiteral("#1E1E1F")));
    colorFrame = new QFrame(this);
    colorFrame->setObjectName(QStringLiteral("ColorFrame"));
    barContainer = new STColorBarContainer(colorFrame);
    barContainer->setMinimumHeight(20);
    barContainer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    modeBox = new QComboBox(colorFrame);
    modeBox->setFixedSize(60, 20);
    modeBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Filling an empty combo box selects its first entry and emits currentIndexChanged. The sets
    // are still null at this point, so ConnectParts has to come later.
    modeBox->addItems({QStringLiteral("RGB"), QStringLiteral("HSV"), QStringLiteral("CMYK")});

    spectrumGrid = new QGridLayout(this);
    spectrumGrid->setSpacing(0);
    spectrumGrid->setContentsMargins(0, 0, 0, 0);
    spectrumGrid->addWidget(colorFrame, 0, 0);
    frameGrid = new QGridLayout(colorFrame);
    frameGrid->setSpacing(2);
    frameGrid->setContentsMargins(15, 10, 15, 15);
    barRow = new QHBoxLayout;
    barRow->setSpacing(12);
    barRow->setContentsMargins(0, 10, 0, 0);
    barRow->addWidget(barContainer);
    barRow->addWidget(modeBox);

    rgbSet = new STRGBColorSlider(colorFrame);
    hsvSet = new STHSVColorSlider(colorFrame);
    cmykSet = new STCMYKColorSlider(colorFrame);
    preview = new STColorSpectrumColorView(colorFrame);
    preview->setFixedSize(50, 50);
    preview->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The preview takes columns 0 and 1 and the sets the 58 after them, which makes the 60 columns
    // that the bar row spans.
    frameGrid->addWidget(preview, 0, 0, 3, 2);
    // The three sets share one cell; only the chosen one shows.
    for (QWidget* set : std::initializer_list<QWidget*>{rgbSet, hsvSet, cmykSet})
        frameGrid->addWidget(set, 0, 2, 4, 58);
    frameGrid->addLayout(barRow, 5, 0, 1, 60);

    setMinimumSize(220, 130);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    // Leaves the RGB set showing, which matches the combo box's initial entry.
    hsvSet->hide();
    cmykSet->hide();
    ConnectParts();
}

void STColorSpectrum::ConnectParts()
{
    // Links one source to the panel and to the sets listed. Qt runs slots in the order they were
    // connected, so OnChangeCurrentColor, and with it the listeners of ChangeColorSpectrum, runs
    // before the other sets are updated.
    auto toSets = [this](auto* sender, auto signal, std::initializer_list<STColorSliderSet*> sets) {
        connect(sender, signal, this, &STColorSpectrum::OnChangeCurrentColor);
        for (STColorSliderSet* set : sets) {
            // OnChangeColor reports nothing, so passing a colour on cannot start a loop between
            // the sets. With the set as context object, the connection ends when the set is
            // destroyed.
            connect(sender, signal, set, [set](QColor c, bool) { set->OnChangeColor(c); });
        }
    };
    STColorBarContainer* bars = barContainer;
    toSets(bars->bar, &STColorBar::ChangeColorBar, {rgbSet, hsvSet, cmykSet});
    toSets(bars->white, &ColorLabel::ChangeColor, {rgbSet, hsvSet, cmykSet});
    toSets(bars->black, &ColorLabel::ChangeColor, {rgbSet, hsvSet, cmykSet});
    // A set is left out of its own list. Given its colour back, an HSV slider dragged to
    // saturation 200 would jump to 198, the value its whole percent stands for.
    toSets(rgbSet, &STRGBColorSlider::ChangeRGBColor, {hsvSet, cmykSet});
    toSets(hsvSet, &STHSVColorSlider::ChangeHSVColor, {rgbSet, cmykSet});
    toSets(cmykSet, &STCMYKColorSlider::ChangeCMYKColor, {rgbSet, hsvSet});
    connect(modeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { OnChangeComboBox(modeBox->itemText(index)); });
    connect(preview, &STColorSpectrumColorView::DoubleClicked, this, &STColorSpectrum::OnDoubleClicked);
}

void STColorSpectrum::OnChangeCurrentColor(QColor colour, bool isNewEdit)
{
    lastColor = colour;
    // Stored before the emit because ChangeColorSpectrum carries only the colour; a listener asks
    // IsNewEdit for the flag.
    newEdit = isNewEdit;
    // The editor answers with SetColor: that answer must not reset the set
    // the user is dragging.
    echo = true;
    Q_EMIT ChangeColorSpectrum(colour);
    // Needed here because SetColor skips the preview too while echo is raised.
    preview->SetColor(colour);
}

// Leaves lastColor and newEdit alone, so they go on describing the last change made inside the
// panel.
void STColorSpectrum::SetColor(const QColor& colour)
{
    if (!echo) {
        rgbSet->OnChangeColor(colour);
        hsvSet->OnChangeColor(colour);
        cmykSet->OnChangeColor(colour);
        preview->SetColor(colour);
    }
    // One call uses up the flag. The listener should answer each change exactly once: a second
    // answer would be written into all the sets, and a missing one would make the next outside
    // colour be skipped.
    echo = false;
}

void STColorSpectrum::OnChangeComboBox(QString text)
{
    // An unknown name keeps the current set visible instead of hiding all three.
    if (text != QLatin1String("RGB") && text != QLatin1String("HSV") && text != QLatin1String("CMYK"))
        return;
    // Hidden sets stay connected and follow each change, so the one revealed already shows the
    // current colour.
    rgbSet->setVisible(text == QLatin1String("RGB"));
    hsvSet->setVisible(text == QLatin1String("HSV"));
    cmykSet->setVisible(text == QLatin1String("CMYK"));
}

void STColorSpectrum::OnDoubleClicked(QColor colour) { Q_EMIT DoubleClicked(colour); }

STColorSpectrumContainer::STColorSpectrumContainer(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabWidgetColorSpectrum"));
    tabs->setTabPosition(QTabWidget::North);
    tabs->setTabShape(QTabWidget::Rounded);
    tabs->setTabsClosable(false);
    tabs->setMovable(false);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setStyleSheet(QString::fromLatin1(kTabStyle).arg(
        QStringLiteral("11px"), QStringLiteral("#1D1D1F"), QStringLiteral("#969699"),
        QStringLiteral("#1D1D1F")));
    // Has no parent yet; addTab below hands it to the tab widget, which then owns it and the
    // spectrum inside.
    page = new QWidget;
    page->setObjectName(QStringLiteral("tabPalette"));
    pageLayout = new QVBoxLayout(page);
    pageLayout->setSpacing(0);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    spectrum = new STColorSpectrum(page);
    pageLayout->addWidget(spectrum);
    // The class has no Q_OBJECT, so tr() would look the text up under the base class; the context
    // is named explicitly instead.
    tabs->addTab(page, QCoreApplication::translate("STColorSpectrumContainer", "COLOR PALETTE"));
    grid->addWidget(tabs, 0, 0);
}

} // namespace Sartorine
