// DialogPreference: the user settings, opened modally by the main window's
// Preferences command. There is no OK step: every control stores its key
// the moment it changes; arrangement, particle and camera defaults act at
// once, unit, mesh type, start-up project and graphic options at the next
// start. The pages are loaded before any connection is made, so loading
// stores nothing. The shortcut and view-control pages are not offered yet.
// GUI thread only.
#pragma once

#include "app/preferences/DialogPreferenceForm.h"
#include "app/widgets/STDialog.h"

class QButtonGroup;

namespace Sartorine {

class Camera;
class Vestoria;

class DialogPreference : public STDialog, public Ui::DialogPreference {
    Q_OBJECT
public:
    explicit DialogPreference(Vestoria* mainWindow);

    QButtonGroup* AntialiasingButtons() const { return antialiasingGroup; }

    static constexpr float CameraResetDistance = 3000.0f;

public Q_SLOTS:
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
    void OnCameraAxisYPosValueChanged(double value);
    void OnCameraAxisXAngleValueChanged(double value);
    void OnUseShader();

private:
    void LoadGraphicOptionPage();
    void LoadOthersPage();
    void Connect();
    void StoreEtc(const char* key, double value);
    // The scene's camera when the main window has a 3D view, else null.
    Camera* ViewCamera() const;
    void ShowDefaultView(Camera& camera);

    Vestoria* mainWindow = nullptr;
    QButtonGroup* antialiasingGroup = nullptr;
};

} // namespace Sartorine
