// CheckToUpdate: the notice start-up shows when the online service reports
// a newer version: the service's message and "Download" or "Skip". Download
// opens the download page through the checked service opener; start-up
// ends the program only when that page was really opened. No parent, no
// settings. GUI thread only.
#pragma once

#include "app/widgets/STDialog.h"

class QDialogButtonBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace Sartorine {

struct OnlineServiceState;
class TitleBar;

class CheckToUpdate : public STDialog {
    Q_OBJECT
public:
    CheckToUpdate(QWidget* ignoredParent, const QString& downloadAddress, const QString& message);

    bool IsDownloadChosen() const { return downloadChosen; }

    // Start-up's update step: with a reported version newer than the
    // running one, runs the notice (accepting itself in the unattended
    // mode). True when the download page opened and the program is to end.
    static bool RunForReport(const OnlineServiceState& state, bool automatic);

    TitleBar* titleBar = nullptr;
    QVBoxLayout* outerLayout = nullptr;
    QFrame* messageFrame = nullptr;
    QVBoxLayout* frameLayout = nullptr;
    QFrame* messageInnerFrame = nullptr;
    QVBoxLayout* frameInnerLayout = nullptr;
    QScrollArea* messageScrollArea = nullptr;
    QLabel* messageLabel = nullptr;
    QFrame* buttonFrame = nullptr;
    QHBoxLayout* buttonBoxLayout = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

private Q_SLOTS:
    void UpdateSartorine();

private:
    QString downloadAddress;
    bool downloadChosen = false;
};

} // namespace Sartorine
