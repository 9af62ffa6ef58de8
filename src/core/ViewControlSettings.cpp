/*
 * Turns navigation bindings between the small indices kept in the settings store and the bit masks
 * the views test, and matches those masks against the keys and buttons held now. One table of
 * defaults serves both to fill gaps in the store and to build a record without it, and a single
 * fill routine reads either source, so the two can't drift apart. Start-up has to fill VersionInfo
 * first, since it names the store, then write the missing defaults, then load.
 */
#include "core/ViewControlSettings.h"

#include "core/HeldKeys.h"
#include "core/VersionInfo.h"

#include <QSettings>
#include <QVariant>

#include <cstring>
#include <vector>

namespace Sartorine {

// Bindings are compared with these masks mostly by equality, so a bit left set after its key or
// button is released keeps other bindings from matching.
int HeldKeyState = 0;
int HeldButtonState = 0;
HeldKeyTable HeldKeys;

namespace {

struct StoredDefault {
    const char* key;
    QVariant value;
};

// Stored forms (indices, a float and ints), in the order the store lists them.
// Built on first use: the document store asks for them while the program's
// statics are still being made.
const std::vector<StoredDefault>& Defaults()
{
    static const std::vector<StoredDefault> defaults = {
        {"AVPanning_key1", 0},      {"AVPanning_key2", 0},     {"AVPanning_mouse", 2},
        {"AVPanning_sub_mouse", 2}, {"AxisMovementKey", 3},    {"AVPopupMenu_key1", 0},
        {"AVPopupMenu_key2", 0},    {"AVPopupMenu_mouse", 1},  {"AVRotation_key1", 0},
        {"AVRotation_key2", 0},     {"AVRotation_mouse", 1},   {"AVSelect_key1", 0},
        {"AVSelect_key2", 0},       {"AVSelect_mouse", 0},     {"AVMultiSelect_key1", 3},
        {"AVMultiSelect_key2", 1},  {"AVZoom_key1", 0},        {"AVZoom_key2", 0},
        {"AVZoom_mouse", 3},        {"ZoomIncrement", 1.0f},   {"ZoomDirection", 1},
        {"AVPreset", 0},
    };
    return defaults;
}

// Leaves two groups open on the handle, so each caller must call endGroup twice or its later keys
// land under this path.
void EnterViewControlGroups(QSettings& settings)
{
    settings.beginGroup(QStringLiteral("View Control"));
    settings.beginGroup(QStringLiteral("3D ViewControl"));
}

} // namespace

int ViewControlKeyFromIndex(int index)
{
    switch (index) {
    case 1: return ViewKeyCtrl;
    case 2: return ViewKeyAlt;
    case 3: return ViewKeyShift;
    case 4: return ViewKeySpace;
    default: return ViewKeyNone;
    }
}

// An index is not a mask: 2 gives the middle bit, 4. Index 0 is the left button, so only an
// unknown index gives no button.
int ViewControlMouseFromIndex(int index)
{
    switch (index) {
    case 0: return ViewButtonLeft;
    case 1: return ViewButtonRight;
    case 2: return ViewButtonMiddle;
    case 3: return ViewButtonLeft | ViewButtonRight;
    default: return 0;
    }
}

int ViewControlPanningMouseFromIndex(int index)
{
    return index == 3 ? ViewButtonLeft : ViewControlMouseFromIndex(index);
}

bool IsInputBindingPressed(int keyMask, int buttonMask)
{
    // A held left button never spoils a binding on other buttons, so a right
    // binding also matches left and right together.
    int buttons = buttonMask;
    // With right (2) bound and both held (3), the wanted mask grows to 3 and matches; with left
    // (1) bound, holding both fails.
    if (!(buttons & ViewButtonLeft) && (HeldButtonState & ViewButtonLeft)) buttons |= ViewButtonLeft;
    if (HeldButtonState != buttons) return false;

    // Bindings with no key, Ctrl alone or Shift alone tolerate Ctrl and Shift
    // on top; all others need exactly their keys.
    if (keyMask == ViewKeyNone || keyMask == ViewKeyCtrl || keyMask == ViewKeyShift) {
        // A Ctrl binding accepts Ctrl+Shift but not Ctrl+Alt. Ctrl and Shift joined fall through
        // to the exact test below.
        return (HeldKeyState & keyMask) == keyMask &&
               (HeldKeyState & ~(ViewKeyCtrl | ViewKeyShift)) == 0;
    }
    return HeldKeyState == keyMask;
}

bool IsPlainLeftButtonHeld()
{
    return HeldButtonState == ViewButtonLeft && HeldKeyState != ViewKeyAlt &&
           HeldKeyState != ViewKeySpace;
}

bool ViewControlSettings::IsPanningBindingPressed() const
{
    const int keys = panningKey1 | panningKey2;
    if (IsInputBindingPressed(keys, panningMouse)) return true;
    // Equal buttons just repeat the failed test. With Alt+left as main and middle as sub, middle
    // alone pans but Alt+middle does not.
    return IsInputBindingPressed(panningSubMouse == panningMouse ? keys : 0, panningSubMouse);
}

// Can be true together with the panning test: by default Shift+middle satisfies both, because a
// panning binding without keys tolerates Shift.
bool ViewControlSettings::IsAxisMovementKeyPressed() const
{
    return IsInputBindingPressed(axisMovementKey, panningMouse) ||
           IsInputBindingPressed(axisMovementKey, panningSubMouse);
}

void StoreMissingViewControlDefaults()
{
    QSettings settings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("preference"));
    StoreMissingViewControlDefaults(settings);
}

void StoreMissingViewControlDefaults(QSettings& settings)
{
    EnterViewControlGroups(settings);
    for (const StoredDefault& d : Defaults()) {
        const QString key = QString::fromLatin1(d.key);
        // The contains test keeps the user's own choices, so running this at every start is
        // harmless to them.
        if (!settings.contains(key)) settings.setValue(key, d.value);
    }
    settings.endGroup();
    settings.endGroup();
}

namespace {

// The record from the stored forms, each read through value (by key).
template <class Value>
void FillViewControlRecord(ViewControlSettings& r, const Value& value)
{
    // A missing or non-numeric value becomes 0, which means no key but the left button for a mouse
    // entry; hence defaults are stored before loading.
    auto index = [&value](const char* k) { return value(k).toInt(); };
    auto key = [&index](const char* k) { return ViewControlKeyFromIndex(index(k)); };
    auto mouse = [&index](const char* k) { return ViewControlMouseFromIndex(index(k)); };
    r.panningKey1 = key("AVPanning_key1");
    r.panningKey2 = key("AVPanning_key2");
    // Stored 3 becomes left alone (1) here, while the sub-button below keeps left and right (3).
    r.panningMouse = ViewControlPanningMouseFromIndex(index("AVPanning_mouse"));
    r.panningSubMouse = mouse("AVPanning_sub_mouse");
    r.axisMovementKey = key("AxisMovementKey");
    r.popupMenuKey1 = key("AVPopupMenu_key1");
    r.popupMenuKey2 = key("AVPopupMenu_key2");
    r.popupMenuMouse = mouse("AVPopupMenu_mouse");
    r.rotationKey1 = key("AVRotation_key1");
    r.rotationKey2 = key("AVRotation_key2");
    r.rotationMouse = mouse("AVRotation_mouse");
    r.selectKey1 = key("AVSelect_key1");
    r.selectKey2 = key("AVSelect_key2");
    r.selectMouse = mouse("AVSelect_mouse");
    r.multiSelectKey1 = key("AVMultiSelect_key1");
    r.multiSelectKey2 = key("AVMultiSelect_key2");
    r.zoomKey1 = key("AVZoom_key1");
    r.zoomKey2 = key("AVZoom_key2");
    r.zoomMouse = mouse("AVZoom_mouse");
    r.zoomIncrement = value("ZoomIncrement").toFloat();
    r.zoomDirection = index("ZoomDirection");
}

} // namespace

// Overwrites every field of the record, including changes made through its setters and not yet
// stored.
void LoadViewControlSettings(ViewControlSettings& r)
{
    QSettings settings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("preference"));
    EnterViewControlGroups(settings);
    FillViewControlRecord(r, [&settings](const char* key) {
        return settings.value(QString::fromLatin1(key));
    });
    settings.endGroup();
    settings.endGroup();
}

ViewControlSettings DefaultViewControlSettings()
{
    ViewControlSettings r;
    FillViewControlRecord(r, [](const char* key) {
        // Compares text, as equal literals need not share an address. A name absent from the table
        // would read as 0, so a new field needs an entry there too.
        for (const StoredDefault& d : Defaults())
            if (std::strcmp(d.key, key) == 0) return d.value;
        return QVariant();
    });
    return r;
}

} // namespace Sartorine
