/*
 * Runs a frameless top-level window that does its own edge resizing, maximizing and saving of
 * state. A mouse press fixes the zone under the pointer, moves change the geometry by that zone,
 * and release or leaving ends it. Maximizing is a plain geometry change recorded in maximized,
 * with normalGeometry kept for the way back. RestoreSavedState reads the settings that closeEvent
 * writes, so their keys and formats must match. Calls for the main window go through
 * TitleFrameHost, which may be null.
 */
#include "app/startup/TitleFrame.h"

#include "app/startup/STTitleBar.h"
#include "app/startup/TitleFrameHost.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/VersionInfo.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View3DBase.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace Sartorine {

namespace {

// Width in pixels of the strip along each edge that counts as border for resizing.
const int kBand = 10;

QSettings StatusStore()
{
    // QSettings cannot be copied; returning it by value relies on C++17 building it directly in
    // the caller's variable.
    return QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Status"));
}

int ScreenNumberOf(const QWidget* widget)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* screen = widget->screen();
    const int index = screens.indexOf(screen);
    // The number is an index into the current screen list; a screen not found there counts as the
    // first.
    return index < 0 ? 0 : index;
}

// Gives null when the host, its main frame or the view is missing, so callers need one check.
View3DBase* ViewOf(TitleFrameHost* host)
{
    if (!host) return nullptr;
    MainFrameBase* frame = host->GetMainFrame();
    return frame ? frame->GetView3D() : nullptr;
}

} // namespace

const char* TitleFrame::MaximizedLook =
    "QToolButton{background-image: "
    "url(:Vestoria/Resources/TitleBar/titlebar_btn_win_resize_none.png); "
    "background-repeat: none;background-position: bottom;}QToolButton:hover{background-image: "
    "url(:Vestoria/Resources/TitleBar/titlebar_btn_win_resize_over.png); background-repeat: "
    "none;background-position: bottom;}";
const char* TitleFrame::RestoredLook =
    "QToolButton{background-image: "
    "url(:Vestoria/Resources/TitleBar/titlebar_btn_win_fit_none.png); "
    "background-repeat: none;background-position: bottom;}QToolButton:hover{background-image: "
    "url(:Vestoria/Resources/TitleBar/titlebar_btn_win_fit_over.png); background-repeat: "
    "none;background-position: bottom;}";

void SetProgressAnchor(const QPoint& point)
{
    if (STProgressManager* progress = StoreProgress()) progress->SetAnchorPoint(point);
}

TitleFrame::TitleFrame(ClientInfo* clientRecord, const OnlineServiceState* online)
    : QFrame(nullptr), client(clientRecord)
{
    setWindowTitle(VersionInfo::Instance().GetOrganizationName());
    screenNumber = ScreenNumberOf(this);
    setFrameShape(QFrame::Panel);
    setObjectName(QStringLiteral("TitleFrame"));
    setStyleSheet(QStringLiteral("QFrame#TitleFrame {border: 5px solid %1;}").arg("#000000"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);

    titleBar = new STTitleBar(client, this, online);
    contentFrame = new QFrame(this);
    contentFrame->setObjectName(QStringLiteral("ContentFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titleBar);
    layout->addWidget(contentFrame);

    // A first value, so RestoreFrame has a rectangle even before the frame was ever maximized.
    normalGeometry = geometry();
    resizeZone = ZoneIdle;
}

TitleFrame::~TitleFrame()
{
    // The title bar is a child widget; deleting it here removes it from the frame's children, so
    // QWidget's destructor does not delete it again.
    delete titleBar;
    titleBar = nullptr;
}

// Corners are tested before edges, since a corner point meets both conditions. In a frame of 800
// by 600, (5, 8) is top left, (5, 300) left, (790, 300) right and (400, 300) inside.
TitleFrame::ResizeZone TitleFrame::ZoneAt(int w, int h, int x, int y)
{
    const bool left = x <= kBand;
    const bool right = x >= w - kBand;
    const bool top = y <= kBand;
    const bool bottom = y >= h - kBand;
    if (left && top) return ZoneTopLeft;
    if (left && bottom) return ZoneBottomLeft;
    if (right && top) return ZoneTopRight;
    if (right && bottom) return ZoneBottomRight;
    if (left) return ZoneLeft;
    if (right) return ZoneRight;
    if (top) return ZoneTop;
    if (bottom) return ZoneBottom;
    return ZoneInside;
}

Qt::CursorShape TitleFrame::CursorOf(ResizeZone zone)
{
    switch (zone) {
    case ZoneTopLeft:
    case ZoneBottomRight: return Qt::SizeFDiagCursor;
    case ZoneBottomLeft:
    case ZoneTopRight: return Qt::SizeBDiagCursor;
    case ZoneLeft:
    case ZoneRight: return Qt::SizeHorCursor;
    case ZoneTop:
    case ZoneBottom: return Qt::SizeVerCursor;
    default: return Qt::ArrowCursor;
    }
}

// Maps a button's object name to the command word for the main frame. A name outside the table
// gives a null string, so renaming a button means changing its entry here.
QString TitleFrame::CommandWordOf(const QString& name)
{
    static const struct {
        const char* objectName;
        const char* word;
    } kWords[] = {
        {"SaveButton", "save"},
        {"OpenButton", "open"},
        {"UndoButton", "undo"},
        {"RedoButton", "redo"},
        {"Simulation_Action", "simulation"},
        {"Animation_Action", "animation"},
        {"Sketch_Action", "sketch"},
        {"Placement_On_Fabric_Action", "placement_on_fabric"},
    };
    for (const auto& w : kWords)
        if (name == QLatin1String(w.objectName)) return QString::fromLatin1(w.word);
    return QString();
}

void TitleFrame::SetMaxButtonLook(const char* look)
{
    // The button is found by its object name; without a match the look stays unchanged.
    if (QToolButton* max = titleBar->findChild<QToolButton*>(QStringLiteral("MaxButton")))
        max->setStyleSheet(QString::fromLatin1(look));
}

void TitleFrame::MoveProgressAnchor() { SetProgressAnchor(geometry().topLeft()); }

void TitleFrame::MaximizeFrame()
{
    // Saved just on the way from normal to maximized; a second call would otherwise store the
    // maximized rectangle as the normal one.
    if (!maximized) normalGeometry = geometry();
    maximized = true;
    SetMaxButtonLook(MaximizedLook);
    // The first time, the screen number found in the constructor is used; later calls take the
    // screen the frame is on now.
    if (firstMaximize)
        firstMaximize = false;
    else
        screenNumber = ScreenNumberOf(this);
    const QList<QScreen*> screens = QGuiApplication::screens();
    // A number past the end of the list, as after a screen was unplugged, falls back to the
    // primary screen.
    QScreen* screen =
        screenNumber < screens.size() ? screens[screenNumber] : QGuiApplication::primaryScreen();
    QRect area = screen ? screen->availableGeometry() : geometry();
    // Leaves the lowest pixel row of the available area uncovered.
    area.setBottom(area.bottom() - 1);
    setGeometry(area);
    MoveProgressAnchor();
    // The window state stays normal for Qt, so isMaximized() does not tell; the maximized member
    // is the record to ask.
    showNormal();
}

void TitleFrame::RestoreFrame()
{
    maximized = false;
    SetMaxButtonLook(RestoredLook);
    setGeometry(normalGeometry);
    MoveProgressAnchor();
    showNormal();
}

void TitleFrame::ShowMaxRestore()
{
    if (maximized)
        RestoreFrame();
    else
        MaximizeFrame();
}

void TitleFrame::RestoreSavedState()
{
    QSettings settings = StatusStore();
    // Keys of the group itself: the main window writes its default layout
    // into a subgroup while it is built, before this runs.
    const bool firstStart = settings.childKeys().isEmpty();
    if (mainWindow) mainWindow->RestoreWindowLayout(settings);
    // Leaves before the background settings are read, so on a first start the view keeps its own
    // values.
    if (firstStart) {
        MaximizeFrame();
        return;
    }
    if (settings.value(QStringLiteral("Maximized"), false).toBool()) {
        MaximizeFrame();
    } else {
        // A missing or damaged blob leaves the construction geometry.
        restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());
        SetMaxButtonLook(RestoredLook);
        showNormal();
    }
    if (View3DBase* view = ViewOf(mainWindow)) {
        view->showBackgroundTexture =
            settings.value(QStringLiteral("bShowBackgroundTexture"), false).toBool();
        // The rectangle is just a container for four numbers: x, y, width and height carry the
        // colour's components 0 to 3, as closeEvent stores them. A missing key gives four zeros.
        const QRectF colour = settings.value(QStringLiteral("backgroundColor")).toRectF();
        view->backgroundColor[0] = float(colour.x());
        view->backgroundColor[1] = float(colour.y());
        view->backgroundColor[2] = float(colour.width());
        view->backgroundColor[3] = float(colour.height());
    }
}

void TitleFrame::ToolButtonClicked()
{
    // sender() is set just while a signal calls this slot; a direct call finds null and does
    // nothing.
    const QObject* source = sender();
    if (!source || !mainWindow) return;
    if (MainFrameBase* frame = mainWindow->GetMainFrame())
        frame->RunNamedCommand(CommandWordOf(source->objectName()), true);
}

void TitleFrame::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The zone is fixed at the press, so a drag keeps its edge even when the pointer runs
        // ahead of the frame.
        resizeZone = ZoneAt(width(), height(), event->pos().x(), event->pos().y());
        setCursor(CursorOf(resizeZone));
    }
    QFrame::mousePressEvent(event);
}

// Positions are relative to the frame, which itself moves when the left or top edge is dragged.
// Each call therefore starts from the current geometry, not from that at the press.
void TitleFrame::mouseMoveEvent(QMouseEvent* event)
{
    int x0 = geometry().x();
    int y0 = geometry().y();
    int w = width();
    int h = height();
    const int x = event->pos().x();
    const int y = event->pos().y();
    if (resizeZone != ZoneIdle && resizeZone != ZoneInside) setCursor(CursorOf(resizeZone));

    const bool leftEdge =
        resizeZone == ZoneTopLeft || resizeZone == ZoneBottomLeft || resizeZone == ZoneLeft;
    const bool topEdge =
        resizeZone == ZoneTopLeft || resizeZone == ZoneTopRight || resizeZone == ZoneTop;
    const bool rightEdge =
        resizeZone == ZoneTopRight || resizeZone == ZoneBottomRight || resizeZone == ZoneRight;
    const bool bottomEdge =
        resizeZone == ZoneBottomLeft || resizeZone == ZoneBottomRight || resizeZone == ZoneBottom;
    // The origin moves by x and the width shrinks by as much. With x0 = 100, w = 310 and a minimum
    // of 300, x = 30 gives 130 and 280; the correction makes that 110 and 300, so the right edge
    // stays at 410.
    if (leftEdge) {
        x0 += x;
        w -= x;
        // The right edge stays where it was.
        if (w < minimumWidth()) {
            x0 -= minimumWidth() - w;
            w = minimumWidth();
        }
    }
    if (topEdge) {
        y0 += y;
        h -= y;
        if (h < minimumHeight()) {
            y0 -= minimumHeight() - h;
            h = minimumHeight();
        }
    }
    // The origin is fixed here, so the pointer's position is the new size, and setGeometry itself
    // holds it to the minimum.
    if (rightEdge) w = x;
    if (bottomEdge) h = y;
    // A press inside the frame starts no resize; the zone goes back to idle, and the unchanged
    // rectangle is set again.
    if (resizeZone == ZoneInside) {
        setCursor(Qt::ArrowCursor);
        resizeZone = ZoneIdle;
    }
    setGeometry(x0, y0, w, h);
}

void TitleFrame::mouseReleaseEvent(QMouseEvent* event)
{
    setCursor(Qt::ArrowCursor);
    resizeZone = ZoneIdle;
    QFrame::mouseReleaseEvent(event);
}

void TitleFrame::enterEvent(QEvent* event)
{
    // The enter event is taken without a position, so the global cursor position is made relative
    // to the frame.
    const QPoint p = QCursor::pos() - pos();
    const ResizeZone zone = ZoneAt(width(), height(), p.x(), p.y());
    if (zone == ZoneInside)
        unsetCursor();
    else
        setCursor(CursorOf(zone));
    // Hovering just changes the cursor; a resize needs a press, which sets the zone.
    resizeZone = ZoneIdle;
    QFrame::enterEvent(event);
}

void TitleFrame::leaveEvent(QEvent* event)
{
    setCursor(Qt::ArrowCursor);
    resizeZone = ZoneIdle;
    QFrame::leaveEvent(event);
}

void TitleFrame::closeEvent(QCloseEvent* event)
{
    {
        // Written before the main window is asked, so a refused close keeps
        // them too.
        QSettings settings = StatusStore();
        // The block ends before the main window is asked, so the QSettings destructor has written
        // the values by then.
        settings.setValue(QStringLiteral("geometry"), saveGeometry());
        settings.setValue(QStringLiteral("Maximized"), maximized);
        if (View3DBase* view = ViewOf(mainWindow)) {
            settings.setValue(QStringLiteral("bShowBackgroundTexture"),
                              view->showBackgroundTexture);
            const float* c = view->backgroundColor;
            settings.setValue(QStringLiteral("backgroundColor"), QRectF(c[0], c[1], c[2], c[3]));
        }
    }
    // Accepted first, so the close goes through without a main window, while HandleCloseEvent has
    // the last word and can still ignore the event.
    event->accept();
    if (mainWindow) mainWindow->HandleCloseEvent(event);
}

} // namespace Sartorine
