// DialogPreference: the user settings, opened modally by the main window's
// Preferences command. There is no OK step: every control stores its key
// the moment it changes; arrangement, particle and camera defaults act at
// once, unit, mesh type, start-up project and graphic options at the next
// start. The pages are loaded before any connection is made, so loading
// stores nothing but the shortcut of a command never stored. The shortcut
// page edits the menus' commands in a tree (a key pressed on a command row
// becomes its shortcut; no two commands keep the same one). The
// view-control page offers four fixed navigation presets and the user's own
// (the bindings stored when the dialog opened, with the single edits since),
// each stored and pushed into the live bindings at once. GUI thread only.
#pragma once

#include "app/preferences/DialogPreferenceForm.h"
#include "app/widgets/STDialog.h"
#include "core/ViewControlSettings.h"

#include <QHash>
#include <QList>

class QAction;
class QActionGroup;
class QComboBox;
class QButtonGroup;
class QMenu;
class QSettings;
class QTreeWidgetItem;

namespace Sartorine {

class Camera;
class Vestoria;

class DialogPreference : public STDialog, public Ui::DialogPreference {
    Q_OBJECT
public:
    explicit DialogPreference(Vestoria* mainWindow);

    QButtonGroup* AntialiasingButtons() const { return antialiasingGroup; }

    static constexpr float CameraResetDistance = 3000.0f;
    static constexpr int TreeItemType = 1000;

    // Key capture on the shortcut tree; other objects go to STDialog's filter.
    bool eventFilter(QObject* watched, QEvent* event) override;

public Q_SLOTS:
    void OnSetDefaultShortcutKey();
    void OnValueChanged(QTreeWidgetItem* item, int column);
    void OnOpenProjectFile();
    void OnSetProjectFile();
    void OnArrangementPointRadiusValueChanged(double value);
    void OnParticleDistanceValueChanged(double value);
    void OnRegistryAntiAliasing(int id);
    void OnRegistryViewShadow(int state);
    void OnRegistryUseShader(int state);
    void OnChangeArrangementType(int index);
    void OnUnitValueChangeToInch();
    void OnUnitValueChangeToCentimeter();
    void OnUnitValueChangeToMilimeter();
    void OnShortcutAndMenuClickedSlot(int row);
    void OnChangeMeshTypePreferenceToTriangle();
    void OnChangeMeshTypePreferenceToQuadrangle();
    // Kept at once for this run too, unlike the unit and mesh.
    void OnKeepStitchProperty();
    void OnCameraAxisYPosValueChanged(double value);
    void OnCameraAxisXAngleValueChanged(double value);
    void OnUseShader();
    // The view-control page: a preset chosen, or one binding edited.
    void OnChangeDefaultViewControl(int preset);
    void OnValueChanged(int index);
    void OnValueChanged(double value);

public:
    // The user's bindings as the User preset restores them.
    const ViewControlSettings& BindingSnapshot() const { return snapshot; }
    void LoadViewControlPage();
    void AddStyleCadEntries();
    void RemoveStyleCadEntries();
    void SetBindingBoxesEnabled(bool enabled);
    // The simulation switch's shortcut of a preset, given as a key capture
    // gives it: a command that held it loses it.
    void SetSimulationToggleShortcut(int preset);

private:
    void AddMenuToTree(QMenu* menu);
    void AddMenuEntries(QMenu* menu, QTreeWidgetItem* item);
    void LoadMenuShortcuts(QMenu* menu, QSettings& settings);
    // The items without children, by the object name they stand for.
    void CollectLeafItems();
    void ClearDuplicateShortcut(QTreeWidgetItem* current);
    QActionGroup* FindActionGroup(const QString& name) const;
    void RefreshShortcutTexts();
    void StoreShortcut(QTreeWidgetItem* item);
    void StoreCheckState(QTreeWidgetItem* item);
    // The item's menu rows, from the top level down.
    static QList<QTreeWidgetItem*> CollectAncestorItems(QTreeWidgetItem* item);
    void StoreUnderMenuChain(QTreeWidgetItem* item, const char* subGroup, const QVariant& value);
    void ConnectTreeSignals();
    void DisconnectTreeSignals();

    void LoadViewControlWidget(QObject* object, const QStringList& storedKeys, QSettings& settings);
    void ApplyMouseBindingLock(QComboBox* box);
    // The four fixed presets, each one column of the preset table.
    void WriteDefaultPreset() { WritePresetColumn(0); }
    void WriteMayaPreset() { WritePresetColumn(1); }
    void Write3dsMaxPreset() { WritePresetColumn(2); }
    void WriteStyleCadPreset() { WritePresetColumn(3); }
    void WritePresetColumn(int column);
    void WriteUserPreset();
    void StoreBindingIndex(const QString& name, int index);
    void StoreBindingValue(const QString& name, double value);
    void ShowPresetWithoutApplying(int preset);
    void ConnectViewControlBoxes();
    void DisconnectViewControlBoxes();
    QList<QComboBox*> BindingBoxes() const;

    void LoadGraphicOptionPage();
    void LoadOthersPage();
    void Connect();
    void StoreEtc(const char* key, double value);
    // The scene's camera when the main window has a 3D view, else null.
    Camera* ViewCamera() const;
    void ShowDefaultView(Camera& camera);

    Vestoria* mainWindow = nullptr;
    QButtonGroup* antialiasingGroup = nullptr;
    QMultiHash<QString, QTreeWidgetItem*> leafItems;
    ViewControlSettings snapshot;
};

} // namespace Sartorine
