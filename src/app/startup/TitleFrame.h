// TitleFrame: the program's outer, frameless top-level window: a 5-pixel
// black border around the title bar and the content frame that holds the
// main window. It resizes by its border, maximises to the available screen
// area and restores by itself, keeps its geometry and the 3D view's
// background in the "Status" store and hands its close to the main window.
// Owns its title bar; the client record and the main window are not owned.
// GUI thread only.
#pragma once

#include <QFrame>
#include <QRect>

class QFrame;

namespace Sartorine {

class ClientInfo;
struct OnlineServiceState;
class STTitleBar;
class TitleFrameHost;

class TitleFrame : public QFrame {
    Q_OBJECT
public:
    enum ResizeZone : int {
        ZoneIdle = 5000,
        ZoneTopLeft = 5001,
        ZoneBottomLeft = 5002,
        ZoneTopRight = 5003,
        ZoneBottomRight = 5004,
        ZoneLeft = 5005,
        ZoneRight = 5006,
        ZoneTop = 5007,
        ZoneBottom = 5008,
        ZoneInside = 5009,
    };

    // online: passed on to the title bar (null: nothing reported).
    explicit TitleFrame(ClientInfo* client, const OnlineServiceState* online = nullptr);
    ~TitleFrame() override;

    // The zone of a point in frame coordinates of a W x H frame: corners
    // before edges; left and top bands 11 pixels deep, right and bottom 10.
    static ResizeZone ZoneAt(int width, int height, int x, int y);
    // The cursor a zone shows; Qt::ArrowCursor for idle and inside.
    static Qt::CursorShape CursorOf(ResizeZone zone);
    // The command word of a title bar button or mode action's object name.
    static QString CommandWordOf(const QString& objectName);

    void SetMainWindow(TitleFrameHost* host) { mainWindow = host; }
    TitleFrameHost* GetMainWindow() const { return mainWindow; }
    STTitleBar* GetTitleBar() const { return titleBar; }
    QFrame* GetContentFrame() const { return contentFrame; }
    ClientInfo* GetClient() const { return client; }
    bool IsMaximized() const { return maximized; }
    QRect GetNormalGeometry() const { return normalGeometry; }
    ResizeZone GetResizeZone() const { return resizeZone; }
    // The screen the next maximise goes to (index into the screen list).
    int GetScreenNumber() const { return screenNumber; }
    void SetScreenNumber(int number) { screenNumber = number; }

    void MaximizeFrame();
    void RestoreFrame();
    void RestoreSavedState();

    static const char* MaximizedLook;
    static const char* RestoredLook;

public Q_SLOTS:
    void ShowMaxRestore();
    void ToolButtonClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetMaxButtonLook(const char* look);
    void MoveProgressAnchor();

    ClientInfo* client = nullptr;
    ResizeZone resizeZone = ZoneIdle;
    STTitleBar* titleBar = nullptr;
    QFrame* contentFrame = nullptr;
    bool maximized = false;
    bool firstMaximize = true;
    int screenNumber = 0;
    QRect normalGeometry;
    TitleFrameHost* mainWindow = nullptr;
};

// The progress service's anchor moved to a point, when the service exists.
void SetProgressAnchor(const QPoint& point);

} // namespace Sartorine
