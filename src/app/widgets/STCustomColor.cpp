/*
 * Keeps a row of swatches and the colour that the add button will put into it. Colours from the
 * pickers, the viewer and the spin boxes update currentColor and its three components in the
 * current mode; the button copies currentColor into the slot at nextIndex. A swatch that reports a
 * change causes the whole row and the index to be saved, and a click on a swatch makes its colour
 * current and its slot the next target. BuildUi loads the saved state and must run once, from the
 * constructor.
 */
#include "app/widgets/STCustomColor.h"

#include "app/widgets/ColorModes.h"
#include "app/widgets/STColorShow.h"
#include "core/VersionInfo.h"

#include <QGridLayout>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>

namespace Sartorine {

namespace {
const char kCustomGroup[] = "Custom Color";
const char kIndexGroup[] = "Current Index";
const char kAddButtonStyle[] =
    "QPushButton {font: %1; color: %2; border-image: "
    "url(:Vestoria/Resources/Popup/pop_txtbtn2_bg_none.png) 3; border: 3px solid transparent;}"
    "QPushButton:hover {border-image: url(:Vestoria/Resources/Popup/pop_txtbtn2_bg_over.png) 3;}"
    "QPushButton:pressed {border-image: url(:Vestoria/Resources/Popup/pop_txtbtn2_bg_press.png) 3;}";

// Each call opens the same store anew. The object is returned without a copy, which QSettings does
// not allow, and writes its changes out when destroyed.
QSettings ColorStore()
{
    return QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Color"));
}
} // namespace

STCustomColor::STCustomColor(QWidget* parent) : QWidget(parent) { BuildUi(); }

STCustomColor::STCustomColor(QWidget* parent, const QColor& colour)
    : QWidget(parent), currentColor(colour)
{
    BuildUi();
}

void STCustomColor::BuildUi()
{
    setAcceptDrops(false);
    column = new QVBoxLayout(this);
    column->setSpacing(10);
    column->setContentsMargins(0, 0, 0, 0);
    addButton = new QPushButton(tr("Add To Custom Color"), this);
    addButton->setObjectName(QStringLiteral("customButton"));
    addButton->setMinimumHeight(29);
    addButton->setStyleSheet(
        QString::fromLatin1(kAddButtonStyle).arg(QStringLiteral("11px"), QStringLiteral("#707073")));
    column->addWidget(addButton);
    connect(addButton, &QPushButton::clicked, this, &STCustomColor::OnSetSTCustomColor);
    grid = new QGridLayout;
    grid->setSpacing(1);
    grid->setContentsMargins(0, 0, 0, 0);

    // The colours are set before the swatches are connected: loading saves
    // nothing.
    if (!LoadColors()) {
        // LoadColors has returned false with an empty list, so a full white row is made here; the
        // loop below relies on all the slots being present.
        for (int i = 0; i < SlotCount; ++i) {
            auto* swatch = new STColorShow(this);
            swatches.append(swatch);
            swatch->SetColor(QColor(255, 255, 255));
        }
    }
    for (int i = 0; i < SlotCount; ++i) {
        STColorShow* swatch = swatches[i];
        swatch->SetIndex(i);
        swatch->setMinimumSize(25, 20);
        // Fills column by column in two rows of ten: slot 0 is at row 0, column 0, slot 1 beneath
        // it, and slot 19 at row 1, column 9.
        grid->addWidget(swatch, i % 2, i / 2);
        connect(swatch, &STColorShow::CurrentColorClicked, this, &STCustomColor::OnClickedColorShow);
        connect(swatch, &STColorShow::CurrentColorChanged, this,
                &STCustomColor::OnChangedColorFromColorShow);
    }
    column->addLayout(grid);
    LoadCurrentIndex();

    // The constructor without a colour leaves currentColor invalid; it then starts as white, hue
    // 0, saturation 0, value 255.
    if (currentColor.isValid()) {
        const ColorModes::Triple t = ColorModes::Decompose(currentColor, ColorModes::Hue);
        a = t.a;
        b = t.b;
        c = t.c;
    } else {
        a = 0;
        b = 0;
        c = 255;
        currentColor.setHsv(0, 0, 255);
    }
    mode = ColorModes::Hue;
}

// Replaces the row with new swatches that have no index, grid place or connections yet; BuildUi
// adds those. Returns false, with no swatches, when nothing has been saved.
bool STCustomColor::LoadColors()
{
    ClearSwatches();
    QSettings store = ColorStore();
    store.beginGroup(QLatin1String(kCustomGroup));
    if (store.childKeys().isEmpty()) {
        store.endGroup();
        return false;
    }
    // A group written by other means may lack keys or hold more: a slot
    // without its key is white, keys past the last slot are left alone.
    for (int i = 0; i < SlotCount; ++i) {
        auto* swatch = new STColorShow(this);
        swatches.append(swatch);
        const QString key = QString::number(i);
        QColor colour(255, 255, 255);
        if (store.contains(key)) {
            bool isNumber = false;
            // Colours are kept as decimal numbers: opaque red, 0xFF0000 with alpha 255, is
            // 4294901760.
            const uint rgb = store.value(key).toString().toUInt(&isNumber);
            colour.setRgb(isNumber ? rgb : 0u); // not a number: opaque black
            colour.setAlpha(255);
        }
        swatch->SetColor(colour);
    }
    store.endGroup();
    return true;
}

void STCustomColor::SaveColors()
{
    QSettings store = ColorStore();
    store.beginGroup(QLatin1String(kCustomGroup));
    // The key is the slot's position, the same one LoadColors looks up. Every slot is rewritten,
    // not just the changed one.
    for (int i = 0; i < swatches.size() && i < SlotCount; ++i)
        store.setValue(QString::number(i), uint(swatches[i]->Color().rgb()));
    store.endGroup();
}

bool STCustomColor::LoadCurrentIndex()
{
    QSettings store = ColorStore();
    store.beginGroup(QLatin1String(kIndexGroup));
    const bool stored = !store.childKeys().isEmpty();
    nextIndex = 0;
    if (stored) {
        // The store holds the slot last written, so the next is one further: 4 gives 5, and 19
        // gives 20, which wraps to 0.
        const int last = store.value(QLatin1String(kIndexGroup)).toInt();
        // A stored index outside the row starts the row again.
        nextIndex = last + 1 >= SlotCount || last + 1 < 0 ? 0 : last + 1;
    }
    store.endGroup();
    return stored;
}

// Must run while nextIndex still names the slot just written, because LoadCurrentIndex adds the
// one itself.
void STCustomColor::SaveCurrentIndex()
{
    QSettings store = ColorStore();
    store.beginGroup(QLatin1String(kIndexGroup));
    store.setValue(QLatin1String(kIndexGroup), uint(nextIndex));
    store.endGroup();
}

// Deletes the swatches at once, so it must not be called from a slot that one of them has
// triggered. The list is emptied afterwards, as its pointers no longer lead anywhere.
void STCustomColor::ClearSwatches()
{
    for (STColorShow* swatch : swatches) {
        disconnect(swatch, nullptr, this, nullptr);
        delete swatch;
    }
    swatches.clear();
}

void STCustomColor::OnSetSTCustomColor()
{
    if (nextIndex < 0 || nextIndex >= SlotCount || nextIndex >= swatches.size()) return;
    // Saves (with the index of the slot just written) before advancing.
    swatches[nextIndex]->SetColor(currentColor);
    nextIndex = nextIndex + 1 >= SlotCount ? 0 : nextIndex + 1;
}

void STCustomColor::OnClickedColorShow(QColor colour, int index)
{
    currentColor = colour;
    // The next press of the add button overwrites the clicked slot, then moves on from there.
    nextIndex = index;
    const ColorModes::Triple t = ColorModes::Decompose(colour, mode);
    a = t.a;
    b = t.b;
    c = t.c;
    Q_EMIT ColorChanged(colour, mode);
}

void STCustomColor::OnChangedColorFromColorShow(QColor)
{
    SaveColors();
    SaveCurrentIndex();
}

// Negative components become 0; no upper limit is applied here. The colour is rebuilt in the
// current mode and ColorChanged is not emitted.
void STCustomColor::OnChangedColorFromSpinBox(int newA, int newB, int newC)
{
    a = std::max(0, newA);
    b = std::max(0, newB);
    c = std::max(0, newC);
    currentColor = ColorModes::Compose(mode, a, b, c);
}

// Changes the mode and components only; currentColor, which the add button stores, keeps its
// value.
void STCustomColor::OnSetCID(int newMode, int newA, int newB, int newC)
{
    a = std::max(0, newA);
    b = std::max(0, newB);
    c = std::max(0, newC);
    mode = newMode;
}

void STCustomColor::TakeColor(const QColor& colour, int newMode)
{
    currentColor = colour;
    // Set before Decompose, so that the components belong to the new mode.
    mode = newMode;
    const ColorModes::Triple t = ColorModes::Decompose(colour, mode);
    a = t.a;
    b = t.b;
    c = t.c;
}

// This slot and the two after it only take the colour over. They do not emit ColorChanged, so a
// listener that passes its colour back here starts no loop.
void STCustomColor::OnChangedColorFromPicker(QColor colour, int newMode) { TakeColor(colour, newMode); }
void STCustomColor::OnChangedColorFromLuminancePicker(QColor colour, int newMode)
{
    TakeColor(colour, newMode);
}
void STCustomColor::OnChangedColorFromViewer(QColor colour, int newMode) { TakeColor(colour, newMode); }

} // namespace Sartorine
