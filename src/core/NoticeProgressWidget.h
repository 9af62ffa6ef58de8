// NoticeProgressWidget: the frameless progress pop-up with a title bar, a
// progress bar and a three-digit percentage. Owned by the progress service,
// which deletes it after the user closed it; GUI thread only.
#pragma once

#include <QPoint>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace Sartorine {

class TitleBar;

class NoticeProgressWidget : public QWidget {
    Q_OBJECT
public:
    NoticeProgressWidget(QWidget* owner, QWidget* parent, const QPoint& anchor);

    void ResetProgress();
    void SetProgress(int percent);

    bool closed = false;
    QWidget* owner = nullptr; // not owned
    TitleBar* titleBar = nullptr;
    QProgressBar* bar = nullptr;
    QLabel* digits[3] = {nullptr, nullptr, nullptr}; // hundreds, tens, units

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace Sartorine
