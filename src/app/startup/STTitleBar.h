// STTitleBar: the 65-pixel band at the top of the title frame: logo, quick
// Save/Open/Undo/Redo, the version, notice and feedback buttons, the
// Simulation and Animation mode buttons, minimise/maximise/close, and a
// second row for the main window's menu bar. Dragging it moves the frame,
// its top corners resize it, a double click toggles maximised. A child of
// the title frame; the client record is not owned. GUI thread only.
#pragma once

#include "core/CrashReport.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

class QAction;
class QNetworkReply;
class QToolButton;

namespace Sartorine {

class ClientInfo;
struct OnlineServiceState;
class TitleFrame;

class STTitleBar : public QWidget {
    Q_OBJECT
public:
    // online: what the online service reported, held beside the client
    // record for the notice list (null: nothing).
    STTitleBar(ClientInfo* client, QWidget* frame, const OnlineServiceState* online = nullptr);
    const OnlineServiceState* OnlineState() const { return onlineState; }
    ~STTitleBar() override;

    enum Mode { ModeSimulation, ModeAnimation, ModeSketch, ModePlacementOnFabric };
    // The look a slot gives a mode button (its hover rule repeats the width);
    // the mode-display look's hover rule names only the image.
    static QString SlotLook(Mode mode, bool checked);
    static QString DisplayLook(Mode mode, bool active);

    void ShowSimulationMode();
    void ShowAnimationMode();

    // The feedback post's 24 items in order. The identity items (user id,
    // hardware id, serial, both addresses) are sent empty: the button is
    // consent to a system description, not to identifiers.
    static CrashReportFields FeedbackFields(const ClientInfo& client);

    QAction* simulationAction = nullptr;
    QAction* animationAction = nullptr;
    QAction* sketchAction = nullptr;
    QAction* placementOnFabricAction = nullptr; // kept empty
    QToolButton* simulationButton = nullptr;
    QToolButton* animationButton = nullptr;
    QToolButton* sketchButton = nullptr;            // kept empty
    QToolButton* placementOnFabricButton = nullptr; // kept empty
    QWidget* menuFrame = nullptr;

public Q_SLOTS:
    void SimulationButtonClicked();
    void AnimationButtonClicked();
    void PlacementOnFabricButtonClicked();
    void NoticeButtonClicked();
    void FeedBackButtonClicked();
    void OnReplyFinished(QNetworkReply* reply);
    void SketchButtonClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void UpdateCornerState(const QPoint& globalPos, bool leftHeld);
    void ShowMode(Mode shown);
    TitleFrame* Frame() const;

    QWidget* frame = nullptr;
    ClientInfo* client = nullptr;
    const OnlineServiceState* onlineState = nullptr;
    QPoint pressPos;
    QRect frameGeometryAtPress;
    bool resizing = false;
    bool nearLeft = false;
    bool nearRight = false;
    bool nearTop = false;
};

} // namespace Sartorine
