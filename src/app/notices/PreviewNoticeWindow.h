// PreviewNoticeWindow: the frameless preview notice shown over the title
// frame at start. A click on it stores "show" false in the settings store
// "Beta Preview Notice" and closes it. Owned by the start-up object. GUI
// thread only.
#pragma once

#include <QWidget>

class QPushButton;

namespace Sartorine {

class PreviewNoticeWindow : public QWidget {
    Q_OBJECT
public:
    PreviewNoticeWindow(QWidget* parent, const QRect& area);

    QPushButton* openButton = nullptr;

public Q_SLOTS:
    void OnClicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace Sartorine
