// SplashWidget: the frameless, translucent splash picture shown while the
// main window is built. Owned by the start-up object. GUI thread only.
#pragma once

#include <QWidget>

class QPixmap;

namespace Sartorine {

class SplashWidget : public QWidget {
    Q_OBJECT
public:
    explicit SplashWidget(QWidget* parent = nullptr);
    ~SplashWidget() override;

    const QPixmap& Picture() const { return *picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap* picture = nullptr;
};

} // namespace Sartorine
