// DialogPreference: the view-control page: the four fixed navigation
// presets, the user's own, single binding edits and the mouse-box rule, all
// stored in "preference"/"View Control"/"3D ViewControl" and pushed into the
// live bindings the 3D view reads.
#include "app/preferences/DialogPreference.h"

#include "core/StoredValue.h"
#include "core/VersionInfo.h"
#include "document/Library.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QSettings>
#include <QSignalBlocker>

namespace Sartorine {

namespace {

// Presets are numbered by their place in AVPresetComboBox: 0 is the user's own, 1 to 4 are the
// fixed ones. Number 4 gets special treatment because it needs two combo entries that the other
// presets lack.
const int kStyleCadPreset = 4;
const char kStyleCadSpace[] = "Space";
const char kStyleCadLeftWithSpace[] = "Left Mouse Button + Space";

// Returning by value relies on C++17 copy elision, since a QSettings cannot be copied. Each call
// gives a fresh object standing at the root, with no group entered.
QSettings ViewControlStore()
{
    return QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("preference"));
}

// There is no matching endGroup: the groups stay open for the life of the settings object, so call
// this once on a fresh one. Afterwards keys are plain names such as "AVZoom_mouse", and childKeys
// lists this page's keys only.
void EnterViewControlGroup(QSettings& settings)
{
    settings.beginGroup(QStringLiteral("View Control"));
    settings.beginGroup(QStringLiteral("3D ViewControl"));
}

// The fixed presets' stored values, by column: Default, Maya, 3ds Max,
// Style Cad; in the order they are written.
struct ViewControlPresetRow {
    const char* key;
    // Combo indices, not key or button masks. They are doubles only so that ZoomIncrement can
    // share the table; WritePresetColumn casts the rest to int.
    double values[4];
};
// Read a row across the columns: AVPanning_key1 is 0, 2, 0, 4, which by ViewControlKeyIndex means
// no key, Alt, no key, Space. The last row stores the preset's own number, so column 0 belongs to
// preset 1 and column 3 to preset 4.
const ViewControlPresetRow kViewControlPresetRows[] = {
    {"AVPanning_key1", {0, 2, 0, 4}},     {"AVPanning_key2", {0, 0, 0, 0}},
    {"AVPanning_mouse", {2, 2, 2, 3}},    {"AVPanning_sub_mouse", {2, 2, 2, 2}},
    {"AxisMovementKey", {3, 3, 3, 3}},    {"AVPopupMenu_key1", {0, 0, 0, 0}},
    {"AVPopupMenu_key2", {0, 0, 0, 0}},   {"AVPopupMenu_mouse", {1, 1, 1, 1}},
    {"AVRotation_key1", {0, 2, 2, 0}},    {"AVRotation_key2", {0, 0, 0, 0}},
    {"AVRotation_mouse", {1, 0, 2, 1}},   {"AVSelect_key1", {0, 0, 0, 0}},
    {"AVSelect_key2", {0, 0, 0, 0}},      {"AVSelect_mouse", {0, 0, 0, 0}},
    {"AVMultiSelect_key1", {3, 3, 1, 1}}, {"AVMultiSelect_key2", {1, 0, 0, 0}},
    {"AVZoom_key1", {0, 2, 1, 0}},        {"AVZoom_key2", {0, 0, 2, 0}},
    {"AVZoom_mouse", {3, 1, 2, 3}},       {"ZoomIncrement", {1.0, 1.0, 1.0, 1.0}},
    {"ZoomDirection", {1, 0, 0, 1}},      {"AVPreset", {1, 2, 3, 4}},
};

// Turns a key mask into the index a key box shows and the store holds. Only single keys are known:
// no key, or a combination such as Ctrl with Alt, gives 0.
int ViewControlKeyIndex(int mask)
{
    switch (mask) {
    case ViewKeyCtrl: return 1;
    case ViewKeyAlt: return 2;
    case ViewKeyShift: return 3;
    case ViewKeySpace: return 4;
    default: return 0;
    }
}

// The same for mouse buttons, where left plus right has an index of its own, 3. An unknown mask
// falls back to 0, which is also the left button, so the result cannot tell the two apart.
int ViewControlMouseIndex(int mask)
{
    switch (mask) {
    case ViewButtonLeft: return 0;
    case ViewButtonRight: return 1;
    case ViewButtonMiddle: return 2;
    case ViewButtonLeft | ViewButtonRight: return 3;
    default: return 0;
    }
}

// One binding edit on a record, chosen by the box's name; false for a name
// that is no binding.
bool ApplyViewControlBinding(ViewControlSettings& record, const QString& name, int index)
{
    using Setter = void (ViewControlSettings::*)(int);
    // The names serve three roles at once: object name of the combo box, key in the store and
    // entry in this table. Renaming a box in one place breaks the link to the others.
    static const std::pair<const char*, Setter> setters[] = {
        {"AVPanning_sub_mouse", &ViewControlSettings::SetPanningSubMouse},
        {"AVPopupMenu_key1", &ViewControlSettings::SetPopupMenuKey1},
        {"AVPopupMenu_key2", &ViewControlSettings::SetPopupMenuKey2},
        {"AVPopupMenu_mouse", &ViewControlSettings::SetPopupMenuMouse},
        {"AVRotation_key1", &ViewControlSettings::SetRotationKey1},
        {"AVRotation_key2", &ViewControlSettings::SetRotationKey2},
        {"AVRotation_mouse", &ViewControlSettings::SetRotationMouse},
        {"AVSelect_key1", &ViewControlSettings::SetSelectKey1},
        {"AVSelect_key2", &ViewControlSettings::SetSelectKey2},
        {"AVSelect_mouse", &ViewControlSettings::SetSelectMouse},
        {"AVMultiSelect_key1", &ViewControlSettings::SetMultiSelectKey1},
        {"AVMultiSelect_key2", &ViewControlSettings::SetMultiSelectKey2},
        {"AVZoom_key1", &ViewControlSettings::SetZoomKey1},
        {"AVZoom_key2", &ViewControlSettings::SetZoomKey2},
        {"AVZoom_mouse", &ViewControlSettings::SetZoomMouse},
        {"AxisMovementKey", &ViewControlSettings::SetAxisMovementKey},
    };
    // These four names write their fields directly, the first three after turning the index into a
    // mask. ZoomDirection is kept as the plain index.
    if (name == QLatin1String("AVPanning_key1")) {
        record.panningKey1 = ViewControlKeyFromIndex(index);
    } else if (name == QLatin1String("AVPanning_key2")) {
        record.panningKey2 = ViewControlKeyFromIndex(index);
    } else if (name == QLatin1String("AVPanning_mouse")) {
        record.panningMouse = ViewControlPanningMouseFromIndex(index);
    } else if (name == QLatin1String("ZoomDirection")) {
        record.zoomDirection = index;
    } else {
        for (const auto& setter : setters)
            if (name == QLatin1String(setter.first)) {
                (record.*setter.second)(index);
                return true;
            }
        // The record is unchanged here. OnValueChanged ignores this result, so an unknown box is
        // still stored but alters no binding.
        return false;
    }
    return true;
}

// Names the boxes whose choice locks or frees the key boxes beside them in ApplyMouseBindingLock.
bool IsMouseBindingBox(const QString& name)
{
    return name == QLatin1String("AVPanning_mouse") || name == QLatin1String("AVZoom_mouse") ||
           name == QLatin1String("AVRotation_mouse") || name == QLatin1String("AVPopupMenu_mouse");
}

// Call it after the new values are written. With no live record nothing happens here, and the
// values simply stay in the store.
void ReloadLiveViewControl()
{
    if (gLibrary.viewControl) LoadViewControlSettings(*gLibrary.viewControl);
}

} // namespace

// The preset box and the ZoomIncrement spin box are left out because they are wired to other
// slots.
QList<QComboBox*> DialogPreference::BindingBoxes() const
{
    return {AVPanning_key1,   AVPanning_key2,   AVPanning_mouse,   AxisMovementKey, AVZoom_key1,
            AVZoom_key2,      AVZoom_mouse,     AVRotation_key1,   AVRotation_key2, AVRotation_mouse,
            AVPopupMenu_key1, AVPopupMenu_key2, AVPopupMenu_mouse, ZoomDirection};
}

// The unique flag makes a repeated call harmless. It is needed: LoadViewControlWidget reconnects
// the boxes it fills, so many are already connected when OnChangeDefaultViewControl gets here, and
// a doubled connection would run each edit twice.
void DialogPreference::ConnectViewControlBoxes()
{
    for (QComboBox* box : BindingBoxes())
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this,
                qOverload<int>(&DialogPreference::OnValueChanged), Qt::UniqueConnection);
    connect(ZoomIncrement, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            qOverload<double>(&DialogPreference::OnValueChanged), Qt::UniqueConnection);
    connect(AVPresetComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DialogPreference::OnChangeDefaultViewControl, Qt::UniqueConnection);
}

// Mirrors ConnectViewControlBoxes pair by pair. Run it before entries are added or removed,
// because removing the current entry moves the index and would count as a user edit.
void DialogPreference::DisconnectViewControlBoxes()
{
    for (QComboBox* box : BindingBoxes())
        disconnect(box, qOverload<int>(&QComboBox::currentIndexChanged), this,
                   qOverload<int>(&DialogPreference::OnValueChanged));
    disconnect(ZoomIncrement, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
               qOverload<double>(&DialogPreference::OnValueChanged));
    disconnect(AVPresetComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
               &DialogPreference::OnChangeDefaultViewControl);
}

// The entry count tells whether the extra entry is there already, so a second call adds nothing.
// The new entries land at index 4 of the key box and 3 of the mouse box, the values the Style Cad
// column stores.
void DialogPreference::AddStyleCadEntries()
{
    if (AVPanning_key1->count() == 4) AVPanning_key1->addItem(QLatin1String(kStyleCadSpace));
    if (AVPanning_mouse->count() == 3) AVPanning_mouse->addItem(QLatin1String(kStyleCadLeftWithSpace));
}

// Takes off the extra entries only when the counts show them, so the four and three regular
// entries are never touched.
void DialogPreference::RemoveStyleCadEntries()
{
    if (AVPanning_key1->count() == 5) AVPanning_key1->removeItem(4);
    if (AVPanning_mouse->count() == 4) AVPanning_mouse->removeItem(3);
}

void DialogPreference::SetBindingBoxesEnabled(bool enabled)
{
    for (QObject* child : ViewControlPage->children()) {
        // Only boxes somewhere inside a frame that is a direct child of the page are reached.
        // ZoomDirection keeps its state, so it can still be changed under Style Cad.
        if (!qobject_cast<QFrame*>(child)) continue;
        for (QComboBox* box : child->findChildren<QComboBox*>())
            if (box->objectName() != QLatin1String("ZoomDirection")) box->setEnabled(enabled);
    }
}

void DialogPreference::ApplyMouseBindingLock(QComboBox* box)
{
    // Any other box is ignored, which lets callers pass every combo box without checking its name
    // first.
    if (!box || !IsMouseBindingBox(box->objectName()) || !box->parentWidget()) return;
    // The key boxes are found by position, as the other combo boxes with the same direct parent.
    // Moving a box to another parent changes what gets locked, and the first one in child order is
    // the one given a new key below.
    QList<QComboBox*> keys;
    for (QComboBox* other :
         box->parentWidget()->findChildren<QComboBox*>(QString(), Qt::FindDirectChildrenOnly))
        if (other != box) keys << other;
    const int mouse = box->currentIndex();
    // Index 0 is the left button and 3 the last entry of a four-entry mouse box. Choosing left,
    // for example, disables the neighbouring key boxes and sets the first to 2, Alt.
    if (mouse == 0 || mouse == 3) {
        for (QComboBox* key : keys)
            if (key->objectName() != QLatin1String("ZoomDirection")) key->setEnabled(false);
        // A connected key box takes the change as an edit of its own; index
        // 4 in a box of four entries leaves it without a key (-1).
        if (!keys.isEmpty()) keys.first()->setCurrentIndex(mouse == 0 ? 2 : 4);
    } else {
        // Other buttons free the neighbours but leave their chosen keys as they are.
        for (QComboBox* key : keys) key->setEnabled(true);
    }
}

// Fills one widget from the store and goes down into group boxes. Kinds other than combo box,
// double spin box and group box are passed over.
void DialogPreference::LoadViewControlWidget(QObject* object, const QStringList& storedKeys,
                                             QSettings& settings)
{
    const QString name = object->objectName();
    if (auto* box = qobject_cast<QComboBox*>(object)) {
        if (box == AVPresetComboBox) {
            if (storedKeys.contains(QStringLiteral("AVPreset"))) {
                // A value that is no integer or lies outside 0 to 4 shows as 0, the user's own
                // preset; a stored 7, for instance, gives 0. A missing key leaves the box as it
                // was.
                const int preset = StoredInt(settings.value(QStringLiteral("AVPreset"))).value_or(0);
                ShowPresetWithoutApplying(preset >= 0 && preset <= kStyleCadPreset ? preset : 0);
            }
            return;
        }
        if (storedKeys.contains(name)) {
            if (const std::optional<int> index = StoredInt(settings.value(name))) {
                // Loading is not an edit: with the slot connected, setCurrentIndex would reach
                // OnValueChanged, which resets AVPreset to 0. Connecting afterwards also wires a
                // box that was not connected before.
                disconnect(box, qOverload<int>(&QComboBox::currentIndexChanged), this,
                           qOverload<int>(&DialogPreference::OnValueChanged));
                box->setCurrentIndex(*index);
                connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this,
                        qOverload<int>(&DialogPreference::OnValueChanged), Qt::UniqueConnection);
            }
        }
        // Runs even when nothing was stored for the box, so the lock always matches the index now
        // shown.
        ApplyMouseBindingLock(box);
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(object)) {
        if (!storedKeys.contains(name)) return;
        bool ok = false;
        const double value = settings.value(name).toDouble(&ok);
        // A stored value that does not parse as a number leaves the spin box and its connection
        // alone.
        if (!ok) return;
        disconnect(spin, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                   qOverload<double>(&DialogPreference::OnValueChanged));
        spin->setValue(value);
        connect(spin, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                qOverload<double>(&DialogPreference::OnValueChanged), Qt::UniqueConnection);
    } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
        for (QObject* child : group->children()) LoadViewControlWidget(child, storedKeys, settings);
    }
}

void DialogPreference::LoadViewControlPage()
{
    QSettings settings = ViewControlStore();
    EnterViewControlGroup(settings);
    // Taken once, before any widget is filled. Keys that a lock stores during the load are
    // therefore not in this list unless they were there at the start.
    const QStringList storedKeys = settings.childKeys();
    QObjectList objects;
    for (QObject* child : ViewControlPage->children())
        if (qobject_cast<QFrame*>(child)) objects << child->children();
    // The page's own children come after the frames' contents. The frames are in this list again,
    // but LoadViewControlWidget passes over plain frames, so their contents are not loaded twice.
    objects << ViewControlPage->children();
    for (QObject* object : objects) LoadViewControlWidget(object, storedKeys, settings);
}

void DialogPreference::ShowPresetWithoutApplying(int preset)
{
    // Without the blocker the index change would start OnChangeDefaultViewControl, which clears
    // the stored group and writes a whole preset over the user's edit.
    const QSignalBlocker quiet(AVPresetComboBox);
    AVPresetComboBox->setCurrentIndex(preset);
}

// The column must be 0 to 3, one less than the preset number; it is not checked here.
void DialogPreference::WritePresetColumn(int column)
{
    {
        // The inner block ends this object before the live bindings are reloaded.
        QSettings settings = ViewControlStore();
        EnterViewControlGroup(settings);
        for (const ViewControlPresetRow& row : kViewControlPresetRows) {
            const double value = row.values[column];
            if (qstrcmp(row.key, "ZoomIncrement") == 0)
                settings.setValue(QLatin1String(row.key), value);
            else
                settings.setValue(QLatin1String(row.key), int(value));
        }
    }
    ReloadLiveViewControl();
}

void DialogPreference::WriteUserPreset()
{
    {
        // The user's own bindings come from the snapshot, not from the store, whose group
        // OnChangeDefaultViewControl has just removed. OnValueChanged keeps the snapshot up to
        // date, so edits survive a switch to a fixed preset and back.
        const ViewControlSettings& s = snapshot;
        QSettings settings = ViewControlStore();
        EnterViewControlGroup(settings);
        // Records hold masks while the store holds indices, so Alt is written as 2.
        const auto key = [&](const char* name, int mask) {
            settings.setValue(QLatin1String(name), ViewControlKeyIndex(mask));
        };
        const auto mouse = [&](const char* name, int mask) {
            settings.setValue(QLatin1String(name), ViewControlMouseIndex(mask));
        };
        key("AVPanning_key1", s.panningKey1);
        key("AVPanning_key2", s.panningKey2);
        mouse("AVPanning_mouse", s.panningMouse);
        mouse("AVPanning_sub_mouse", s.panningSubMouse);
        key("AVPopupMenu_key1", s.popupMenuKey1);
        key("AVPopupMenu_key2", s.popupMenuKey2);
        mouse("AVPopupMenu_mouse", s.popupMenuMouse);
        key("AVRotation_key1", s.rotationKey1);
        key("AVRotation_key2", s.rotationKey2);
        mouse("AVRotation_mouse", s.rotationMouse);
        key("AVSelect_key1", s.selectKey1);
        key("AVSelect_key2", s.selectKey2);
        mouse("AVSelect_mouse", s.selectMouse);
        key("AVMultiSelect_key1", s.multiSelectKey1);
        key("AVMultiSelect_key2", s.multiSelectKey2);
        key("AVZoom_key1", s.zoomKey1);
        key("AVZoom_key2", s.zoomKey2);
        mouse("AVZoom_mouse", s.zoomMouse);
        // Widened from float so that it is stored as a double, as WritePresetColumn does.
        settings.setValue(QStringLiteral("ZoomIncrement"), double(s.zoomIncrement));
        settings.setValue(QStringLiteral("ZoomDirection"), s.zoomDirection);
        key("AxisMovementKey", s.axisMovementKey);
        settings.setValue(QStringLiteral("AVPreset"), 0);
    }
    ReloadLiveViewControl();
}

void DialogPreference::OnChangeDefaultViewControl(int preset)
{
    {
        QSettings settings = ViewControlStore();
        settings.beginGroup(QStringLiteral("View Control"));
        // Clearing the whole group keeps keys of the former preset from lingering; each branch
        // below then writes a full set.
        settings.remove(QStringLiteral("3D ViewControl"));
    }
    DisconnectViewControlBoxes();
    if (preset != kStyleCadPreset) {
        RemoveStyleCadEntries();
        // Enabled before the load, so that the mouse locks applied during it can disable single
        // key boxes again.
        SetBindingBoxesEnabled(true);
    }
    switch (preset) {
    case 1: WriteDefaultPreset(); break;
    case 2: WriteMayaPreset(); break;
    case 3: Write3dsMaxPreset(); break;
    case kStyleCadPreset:
        // The entries must exist before the page is loaded, or the stored indices 4 and 3 would
        // have nothing to select.
        AddStyleCadEntries();
        WriteStyleCadPreset();
        break;
    default: WriteUserPreset(); break;
    }
    LoadViewControlPage();
    SetSimulationToggleShortcut(preset);
    // Comes after the load, because ApplyMouseBindingLock enables key boxes for some mouse choices
    // and would undo it.
    if (preset == kStyleCadPreset) SetBindingBoxesEnabled(false);
    ConnectViewControlBoxes();
    disconnect(AVPresetComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
               &DialogPreference::OnChangeDefaultViewControl);
    AVPresetComboBox->setCurrentIndex(preset);
    // Written again because a lock during the load can move a key box that is already connected,
    // and OnValueChanged then stores AVPreset as 0. The slot is off around this so that setting
    // the index does not start the whole change anew.
    StoreBindingIndex(QStringLiteral("AVPreset"), preset);
    connect(AVPresetComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DialogPreference::OnChangeDefaultViewControl, Qt::UniqueConnection);
}

void DialogPreference::StoreBindingIndex(const QString& name, int index)
{
    QSettings settings = ViewControlStore();
    EnterViewControlGroup(settings);
    settings.setValue(name, index);
}

// Kept apart from the index version so that a fractional zoom step is not cut to an integer.
void DialogPreference::StoreBindingValue(const QString& name, double value)
{
    QSettings settings = ViewControlStore();
    EnterViewControlGroup(settings);
    settings.setValue(name, value);
}

void DialogPreference::OnValueChanged(int index)
{
    // The box is known only through the signal, so a direct call has no sender and does nothing.
    auto* box = qobject_cast<QComboBox*>(sender());
    if (!box) return;
    ShowPresetWithoutApplying(0);
    StoreBindingIndex(QStringLiteral("AVPreset"), 0);
    // Can re-enter this method for the first key box. That inner call ends quickly, as a key box
    // locks nothing, and its edit is stored before this one.
    ApplyMouseBindingLock(box);
    // The rule above may have edited a key box; this box's own index holds.
    const QString name = box->objectName();
    StoreBindingIndex(name, index);
    if (gLibrary.viewControl) ApplyViewControlBinding(*gLibrary.viewControl, name, index);
    // The snapshot is updated even when there is no live record, so WriteUserPreset can bring the
    // edit back later.
    ApplyViewControlBinding(snapshot, name, index);
}

void DialogPreference::OnValueChanged(double value)
{
    auto* spin = qobject_cast<QDoubleSpinBox*>(sender());
    if (!spin) return;
    ShowPresetWithoutApplying(0);
    StoreBindingIndex(QStringLiteral("AVPreset"), 0);
    StoreBindingValue(spin->objectName(), value);
    // Any spin box on the page has its value stored, but only ZoomIncrement has a field in the
    // records, where it is narrowed to float.
    if (spin->objectName() != QLatin1String("ZoomIncrement")) return;
    if (gLibrary.viewControl) gLibrary.viewControl->zoomIncrement = float(value);
    snapshot.zoomIncrement = float(value);
}

} // namespace Sartorine
