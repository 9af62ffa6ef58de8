// AppMessageHost: what the handler of the command line and of a second
// start's messages asks of the main window. The window implements it (its
// missing services log "not available"); tests install a recording fake.
// Includes nothing but Qt's text types. GUI thread only.
#pragma once

#include <QString>

#include <vector>

namespace Sartorine {

// A picture request of the automation: path, size in pixels, angle in
// degrees, eight pictures 45 degrees apart, the garment's name for their
// files and the camera offsets in millimetres.
struct SnapshotRequest {
    QString path;
    int width = 600;
    int height = 800;
    float angle = 0.0f;
    bool eightDirections = false;
    QString garmentName;
    int distanceOffset = 0;
    int heightOffset = 0;
};

class AppMessageHost {
public:
    virtual ~AppMessageHost() = default;

    // A modal dialog, a file dialog or the progress display is open.
    virtual bool IsModalWorkOpen() = 0;
    virtual void Log(const QString& line) = 0;
    // A message the user sees (a box; in test mode one that does not wait).
    virtual void ShowNotice(const QString& text) = 0;
    virtual void EndProgress() = 0;
    // Opens any file by its path; false when it did not open.
    virtual bool OpenFilePath(const QString& path) = 0;
    // Closes the window through its close handling, which may ask to save
    // and be cancelled.
    virtual void CloseThroughCloseHandling() = 0;

    // ---- Automation ----
    // Asks to save, clears the garment, titles it "Untitled".
    virtual void NewGarment() = 0;
    virtual bool LoadGarment(const QString& path) = 0;
    virtual void ImportAmx(const QString& path) = 0;
    virtual void ImportPacx(const QString& path) = 0;
    virtual void RefreshFromGarmentFile(const QString& path) = 0;
    virtual void RefreshSceneTree() = 0;
    virtual int PatternCount() = 0;
    virtual bool SaveGarmentAs(const QString& path) = 0;
    virtual bool SavePacx(const QString& path) = 0;
    virtual void LoadAvatar(const QString& path) = 0;
    virtual void LoadMorph(const QString& path, int frameCount) = 0;
    // An avatar is loaded and has valid body-space data.
    virtual bool CanSizeAvatar() = 0;
    // Sizes the avatar by the measurements in millimetres (none: nothing is
    // applied), switches the simulation on and starts the timed sizing.
    virtual void SizeAvatar(const std::vector<float>& millimetres, bool toNeck,
                            float frameCount) = 0;
    virtual void StopAnimation() = 0;
    virtual void HideAvatar() = 0;
    // At once, or on the tick once the timed work has run.
    virtual void TakeSnapshot(const SnapshotRequest& request) = 0;
    virtual void RequestSnapshot(const SnapshotRequest& request) = 0;

    // ---- Test commands ----
    virtual void SetAutomatedTest(bool on) = 0;
    // The title frame at 0, 0, 1080 by 720.
    virtual void PlaceFrameForTest() = 0;
    // The avatar editor's two pages and the window as PNG files in the
    // folder; false without an avatar editor.
    virtual bool WriteInstallTestImages(const QString& folder) = 0;
    enum class TestOpen { Opened, NotOpened, ProjectNotOpened };
    // Clears the garment and the avatar, opens the start-up project first
    // for the kinds that need one, then the file with every box accepted.
    virtual TestOpen OpenForTest(const QString& path) = 0;
    // Starts the capture of the menus into the folder (it ends with the
    // separator); the argument goes to the comparison program.
    virtual void StartUiTest(const QString& folder, const QString& argument) = 0;
};

} // namespace Sartorine
