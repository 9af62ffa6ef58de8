// DialogAvatarEditor: the modeless "Avatar Editor" window, with the style
// page (avatar, hair and shoes picture lists) and, when built with sizing,
// the size page filled from the document's avatar. One per main window,
// hidden rather than deleted; owns its lists and title bar through Qt
// parenting. GUI thread only.
#pragma once

#include "app/avatareditor/DialogAvatarEditorForm.h"
#include "app/widgets/STDialog.h"

#include <QCursor>
#include <QString>

class QListWidgetItem;

namespace Sartorine {

class AvatarListWidget;
class HairListWidget;
class ShoesListWidget;
class STFileInfo;
class TitleBar;
class Vestoria;

class DialogAvatarEditor : public STDialog, public Ui::DialogAvatarEditor {
    Q_OBJECT
public:
    // "none": the stored index of a list with no row chosen.
    static constexpr int NoRow = 99;

    // The four body types of the avatar's 2 x 2 preset grid (row short or
    // tall, column slim or heavy).
    enum BODYTYPE { SlimShort = 0, HeavyShort = 1, SlimTall = 2, HeavyTall = 3 };

    DialogAvatarEditor(Vestoria* mainWindow, bool sizingEnabled);
    bool HasSizingPage() const { return sizingEnabled; }

    // The avatar row of the model's family (its file name less the last 7
    // characters), the accessory rows of that family shown, and the hair and
    // shoes rows of the same file names selected. No family: nothing
    // selected, every accessory row hidden.
    void SelectItemsForLoadedAvatar(const QString& modelPath, const QString& hairPath,
                                    const QString& shoesPath);
    // The cleared style record ("AvatarEditor"/"AvatarStyle") and no row chosen.
    void WriteSettings();
    // WriteSettings' record alone, for a window whose editor is not made.
    static void WriteClearedStyleRecord();
    // "defaultSettingCheckBox" as ReadSettings reads it before the box was
    // shown (unchecked).
    static bool StoredKeepSettingAtStart();
    // The dialog's place beside the main window and its two start-up boxes.
    void ReadSettings();
    // The stored rows selected again when "defaultSettingCheckBox" asks for
    // it, else the record cleared.
    void RestoreAvatarStyle();
    void ClearAvatarListSelection();
    void HideAccessoryItems();
    // Only the hair and shoes rows of the family (0..5) shown, all deselected.
    void FilterAccessoryLists(int family);

    // The size page's values from the avatar, without feeding back into it.
    void RefreshFromAvatar();
    void UpdateSpinBoxRanges();
    float ToDisplayUnit(float millimetres) const;
    void ConnectSizingSignals();
    void DisconnectSizingSignals();
    // The show handling, also run by the window with no event: on the size
    // page the sizing controls are enabled and filled, or disabled with
    // "No avatar size data" when the avatar has no sizing data.
    void showEvent(QShowEvent* event) override;

public Q_SLOTS:
    // A press on a row: the avatar, hair or shoes it names loaded at once
    // ("none" rows take the accessory off). False when the row was refused
    // before anything changed (no file, or nothing to dress).
    bool OnSelectAvatar(QListWidgetItem* item);
    bool OnSelectHair(QListWidgetItem* item);
    bool OnSelectShoes(QListWidgetItem* item);
    void OnCurrentIndexChanged(int index);
    void OnClickAvatarListButton();
    void OnClickHairListButton();
    void OnClickShoesListButton();
    void OnRegistryDialogOpenCheckBoxState(int state);
    void OnAvatarSizeSave();
    void OnAvatarSizeLoad();
    // A preset body becomes the current one and the page shows it.
    void OnSetBody(BODYTYPE type);
    void OnChangeUnit(int index);
    void OnUpdateLengthAndFatnessUI();
    // A slider only moves its spin box; the spin box's slot sizes the avatar.
    void OnSetHeightFromSlider(int position);
    void OnSetFatnessFromSlider(int position);
    void OnSetHeightFromSpin();
    void OnSetFatnessFromSpin();
    void OnUpdateToNeckFromSlider(int position);
    void OnUpdateToWaistFromSlider(int position);
    void OnUpdateToHipFromSlider(int position);
    void OnUpdateToKneeFromSlider(int position);
    void OnUpdateNeckLengthFromSlider(int position);
    void OnUpdateArmLengthFromSlider(int position);
    void OnUpdateUpperArmLengthFromSlider(int position);
    void OnUpdateShoulderWidthFromSlider(int position);
    void OnUpdateHeadFromSlider(int position);
    void OnUpdateNeckFromSlider(int position);
    void OnUpdateUpperChestFromSlider(int position);
    void OnUpdateChestFromSlider(int position);
    void OnUpdateUpperBackFromSlider(int position);
    void OnUpdateWaistFromSlider(int position);
    void OnUpdateHipFromSlider(int position);
    void OnUpdateBicepFromSlider(int position);
    void OnUpdateElbowFromSlider(int position);
    void OnUpdateForearmFromSlider(int position);
    void OnUpdateWristFromSlider(int position);
    void OnUpdateHandFromSlider(int position);
    void OnUpdateThighFromSlider(int position);
    void OnUpdateKneeFromSlider(int position);
    void OnUpdateCalfFromSlider(int position);
    void OnUpdateAnkleFromSlider(int position);
    void OnUpdateFootFromSlider(int position);
    void OnUpdateToNeckFromSpin();
    void OnUpdateToWaistFromSpin();
    void OnUpdateToHipFromSpin();
    void OnUpdateToKneeFromSpin();
    void OnUpdateNeckLengthFromSpin();
    void OnUpdateArmLengthFromSpin();
    void OnUpdateUpperArmLengthFromSpin();
    void OnUpdateShoulderWidthFromSpin();
    void OnUpdateHeadFromSpin();
    void OnUpdateNeckFromSpin();
    void OnUpdateUpperChestFromSpin();
    void OnUpdateChestFromSpin();
    void OnUpdateUpperBackFromSpin();
    void OnUpdateWaistFromSpin();
    void OnUpdateHipFromSpin();
    void OnUpdateBicepFromSpin();
    void OnUpdateElbowFromSpin();
    void OnUpdateForearmFromSpin();
    void OnUpdateWristFromSpin();
    void OnUpdateHandFromSpin();
    void OnUpdateThighFromSpin();
    void OnUpdateKneeFromSpin();
    void OnUpdateCalfFromSpin();
    void OnUpdateAnkleFromSpin();
    void OnUpdateFootFromSpin();
    // The 3D view redrawn and the 2D view's avatar outline rebuilt.
    void RefreshRender3D();
    void OnClickSlimShortPushButton();
    void OnClickHeavyShortPushButton();
    void OnClickSlimTallPushButton();
    void OnClickHeavyTallPushButton();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public:
    Vestoria* mainWindow = nullptr;
    bool sizingEnabled = false;
    TitleBar* titleBar = nullptr;
    int unit = 3; // 0 m, 1 ft, 2 in, 3 cm, 4 mm
    AvatarListWidget* avatarList = nullptr;
    HairListWidget* hairList = nullptr;
    ShoesListWidget* shoesList = nullptr;
    bool keepSettingAtStart = false;
    bool dontShowAtStart = false;
    QString hairPath;
    QString leftShoesPath;
    QString rightShoesPath;
    int avatarIndex = NoRow;
    int hairIndex = NoRow;
    int shoesIndex = NoRow;
    bool avatarListShown = false;
    bool hairListShown = false;
    bool shoesListShown = false;
    QCursor normalCursor;
    QCursor handCursor;

private:
    struct Measurement;
    void MoveSpinToSlider(QDoubleSpinBox* spin, int position);
    void OnMeasurementSpin(const Measurement& measurement);
    float ToMillimetres(double shown) const;
    // The accessory onto the avatar between the progress and a stopped timer.
    void LoadAccessoryFile(const QString& path, STFileInfo& record);
    void SetSizingControlsEnabled(bool on);
    // The height and fatness pair from the current body.
    void ShowHeightAndFatness();
    int WaistSliderPosition() const;
    void UpdateSectionButtonStyles();
    void StyleSeparatorLines();
    void ApplyStyleSheets();
};

} // namespace Sartorine
