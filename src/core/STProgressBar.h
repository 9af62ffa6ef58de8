// STProgressBar: the small frameless progress window centred over the main
// window, with a text label and a three-piece bar. Created and deleted by the
// progress service; GUI thread only.
#pragma once

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace Sartorine {

class STProgressBar : public QWidget {
    Q_OBJECT
public:
    STProgressBar(QWidget* parent, const QPoint& anchor);
    ~STProgressBar() override;

    void SetProgress(int percent);
    void SetProgressText(const QString& text, int percent);

    QLabel* label = nullptr;
    QVBoxLayout* layout = nullptr;
    QPixmap* background = nullptr;
    QPixmap leftPiece;
    QPixmap middlePiece;
    QPixmap rightPiece;
    QRect pressRect; // corners (0, 0, -1, -1) until the first press
    QPoint pressPosition{0, 0};
    int barLeft = 0;
    int middleLeft = 0;
    int rightLeft = 0;
    int barTop = 0;
    int middleWidth = 0;
    int middleHeight = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void LoadBarPieces();
    void UpdateBar(int percent);
};

} // namespace Sartorine
