/*
 * Shows a named colour swatch that unfolds to a colour spectrum and opens a palette dialog.
 * Presses on three labels arrive through one event filter, which unfolds the row, folds it or
 * opens the dialog. A colour picked in the spectrum or accepted in the dialog goes through
 * SetColor, which repaints the swatch, stores the colour, updates the spectrum if there is one and
 * emits colorChanged. The spectrum is built on first use, so code here tests its pointer or asks
 * Spectrum() for it.
 */
#include "app/widgets/STEditColor.h"

#include "app/widgets/STColorPalette.h"
#include "app/widgets/STColorSpectrum.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace Sartorine {

namespace {
// The object name lets style sheets and findChild reach the label; the parent owns it.
QLabel* FilledLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAutoFillBackground(true);
    return label;
}
} // namespace

STEditColor::STEditColor(const QString& label, QWidget* parent) : QWidget(parent) { Build(label); }

STEditColor::STEditColor(const QString& label, ColorType type, QWidget* parent)
    : QWidget(parent), colorType(type)
{
    Build(label);
}

STEditColor::~STEditColor() = default;

// Shared by both constructors. The inner layouts are created without a parent and gain one when
// added to the outer ones. The widget starts folded.
void STEditColor::Build(const QString& label)
{
    setObjectName(QStringLiteral("STEditColor"));
    resize(141, 85);
    setMinimumSize(106, 27);
    setAutoFillBackground(true);
    baseLayout = new QGridLayout(this);
    baseLayout->setObjectName(QStringLiteral("baseLayout"));
    baseLayout->setSpacing(0);
    baseLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout = new QVBoxLayout;
    verticalLayout->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setSpacing(0);
    auto* nameRow = new QHBoxLayout;
    nameRow->setObjectName(QStringLiteral("horizontalLayout"));
    nameRow->setSpacing(0);
    auto* expander = new QVBoxLayout;
    expander->setObjectName(QStringLiteral("verticalLayout_2"));
    expander->setSpacing(0);
    expander->setContentsMargins(0, -1, 0, -1);
    // lbOpen is the label shown while the row is folded, and pressing it unfolds the row; lbClose
    // takes its place while unfolded. The picture names read the other way round.
    lbOpen = FilledLabel(this, "lbOpen");
    lbOpen->setFixedSize(19, 19);
    lbOpen->setPixmap(QPixmap(QStringLiteral(":/Vestoria/Resources/Property/property_icon_close.png")));
    lbClose = FilledLabel(this, "lbClose");
    lbClose->setFixedSize(19, 19);
    lbClose->setPixmap(QPixmap(QStringLiteral(":/Vestoria/Resources/Property/property_icon_open.png")));
    expander->addWidget(lbOpen);
    expander->addWidget(lbClose);
    lbColorName = FilledLabel(this, "lbColorName");
    lbColorName->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    nameRow->addLayout(expander);
    nameRow->addWidget(lbColorName);
    auto* swatchGrid = new QGridLayout;
    swatchGrid->setObjectName(QStringLiteral("gridLayout"));
    swatchGrid->setSpacing(0);
    lbNormal = FilledLabel(this, "lbNormal");
    lbNormal->setFixedSize(99, 19);
    swatchGrid->addWidget(lbNormal, 0, 0);
    row->addLayout(nameRow);
    row->addLayout(swatchGrid);
    paletteLayout = new QVBoxLayout;
    paletteLayout->setObjectName(QStringLiteral("PaletteLayout"));
    paletteLayout->setSpacing(0);
    paletteLayout->setContentsMargins(19, 0, 0, 0);
    verticalLayout->addLayout(row);
    verticalLayout->addLayout(paletteLayout);
    baseLayout->addLayout(verticalLayout, 0, 0);
    setWindowFlags(Qt::FramelessWindowHint);

    if (!label.isEmpty()) lbColorName->setText(label);
    // The name label is left out, so a press on it changes nothing here.
    for (QLabel* l : {lbOpen, lbClose, lbNormal}) l->installEventFilter(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The folded height, which eventFilter sets again on folding; keep the two in step.
    setMinimumHeight(27);
    lbOpen->show();
    lbClose->hide();
}

STColorSpectrumContainer* STEditColor::Spectrum()
{
    if (spectrumContainer) return spectrumContainer;
    // Hidden before it joins the layout: a shown row would show it too.
    spectrumContainer = new STColorSpectrumContainer(this);
    spectrumContainer->setObjectName(QStringLiteral("ColorSpectrum"));
    spectrumContainer->hide();
    paletteLayout->addWidget(spectrumContainer);
    // Handed over before the signals are connected, so nothing the spectrum emits while taking the
    // colour can come back into SetColor.
    if (currentColor.isValid()) spectrumContainer->spectrum->SetColor(currentColor);
    connect(spectrumContainer->spectrum, &STColorSpectrum::ChangeColorSpectrum, this,
            &STEditColor::OnChangeColorSpectrum);
    connect(spectrumContainer->spectrum, &STColorSpectrum::DoubleClicked, this, &STEditColor::OnDoubleClicked);
    return spectrumContainer;
}

// Works on the caller's own variable: a colour with alpha 128 comes back with 255. An invalid
// colour leaves the swatch and the stored colour as they were and emits nothing.
void STEditColor::SetColor(QColor& color)
{
    if (!color.isValid()) return;
    if (color.alpha() != 255) color.setAlpha(255);
    QImage swatch(lbNormal->size(), QImage::Format_ARGB32_Premultiplied);
    swatch.fill(Qt::transparent);
    {
        QPainter painter(&swatch);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(swatch.rect(), color);
    }
    // With the Ignored policy the label's size hint, which follows its pixmap, no longer affects
    // the layout.
    lbNormal->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    lbNormal->setPixmap(QPixmap::fromImage(swatch));
    // Stored before the signal goes out, so a listener that reads the current colour gets the new
    // one.
    currentColor = color;
    if (spectrumContainer) spectrumContainer->spectrum->SetColor(color);
    Q_EMIT colorChanged(color);
}

// Reacts to a press of any mouse button and returns false throughout, so the label still receives
// the event. A disabled widget ignores presses.
bool STEditColor::eventFilter(QObject* watched, QEvent* event)
{
    if (!isEnabled() || event->type() != QEvent::MouseButtonPress) return false;
    if (watched == lbOpen) {
        lbOpen->hide();
        lbClose->show();
        // Listeners hear of the unfolding before the spectrum is built or shown; ShowPalette
        // follows once the new height is set.
        Q_EMIT ColorSubItemShow(true);
        Spectrum()->show();
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setMinimumHeight(180);
        Q_EMIT ShowPalette(colorType);
    } else if (watched == lbClose) {
        lbOpen->show();
        lbClose->hide();
        Q_EMIT ColorSubItemShow(false);
        // Tested directly, because Spectrum() would build one merely to hide it.
        if (spectrumContainer) spectrumContainer->hide();
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        setMinimumHeight(27);
    } else if (watched == lbNormal) {
        OnDoubleClicked(currentColor);
    }
    return false;
}

void STEditColor::OnDoubleClicked(const QColor& given)
{
    // A copy: the swatch follows the dialog live, and a cancel must give
    // back the colour it opened on, not the last one tried.
    const QColor color = given;
    // May differ from the colour the dialog opens on, which is the one passed in.
    colorAtOpening = currentColor;
    auto* palette = new STColorPalette(this, color);
    palette->setObjectName(QStringLiteral("ColorPalette"));
    lastPalette = palette;
    connect(palette, &STColorPalette::colorChanged, this, &STEditColor::OnChangedColor);
    // True just while GetColor runs, which lets other code tell changes made during the dialog
    // from the final one.
    paletteOpen = true;
    QColor result = palette->GetColor(color);
    paletteOpen = false;
    // An invalid result skips this step, so the stored colour is not replaced. A valid one is
    // announced twice, by SetColor and by OnChangedColor, both times with full alpha because
    // SetColor has adjusted result.
    if (result.isValid()) {
        SetColor(result);
        OnChangedColor(result);
    }
    // The palette object outlives this call as a child of the widget, so it is cut off from
    // forwarding further changes.
    disconnect(palette, &STColorPalette::colorChanged, this, &STEditColor::OnChangedColor);
}

// Passes the colour on without touching the swatch or the stored colour; SetColor does that.
void STEditColor::OnChangedColor(QColor color) { Q_EMIT colorChanged(color); }

// The by-value parameter gives SetColor a variable of its own to adjust.
void STEditColor::OnChangeColorSpectrum(QColor color) { SetColor(color); }

} // namespace Sartorine
