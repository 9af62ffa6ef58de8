/*
 * Paints a frameless progress window from pictures and lets the user drag it. The constructor
 * loads the pictures and derives the bar's positions from their widths. SetProgress and
 * SetProgressText show the window if it is hidden, let UpdateBar work out the bar's new extent and
 * ask for a repaint, in which paintEvent draws from those fields.
 */
#include "core/STProgressBar.h"

#include <QBitmap>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace Sartorine {

STProgressBar::STProgressBar(QWidget* parent, const QPoint& anchor) : QWidget(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    LoadBarPieces();
    background = new QPixmap(QStringLiteral(":Vestoria/Resources/Common/progress_bg.png"));
    setGeometry(0, 0, background->width(), background->height());
    // Without a compositor the window system shows the picture's clear
    // corners black: the window takes the picture's shape instead.
    if (background->hasAlphaChannel()) setMask(background->mask());

    layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("formLayout"));
    label = new QLabel(this);
    label->setAlignment(Qt::AlignHCenter);
    label->setGeometry(9, 10, 320, 15);
    label->setFixedSize(320, 15);
    // The label keeps its fixed place: the layout only owns it.
    layout->addWidget(label);
    layout->setEnabled(false);
    label->setGeometry(9, 10, 320, 15);

    if (parent) {
        // Centres the window over the parent, which needs the window's own size set above. A
        // parent 1000 wide and a window 340 wide with anchor x 0 give 500 - 170 = 330.
        move(anchor.x() + parent->geometry().width() / 2 - geometry().width() / 2,
             anchor.y() + parent->geometry().height() / 2 - geometry().height() / 2);
    } else {
        move(anchor.x() - geometry().width() / 2, anchor.y() - geometry().height() / 2);
    }
}

STProgressBar::~STProgressBar()
{
    delete background;
    background = nullptr;
    if (layout) layout->deleteLater();
    if (label) label->deleteLater();
}

void STProgressBar::LoadBarPieces()
{
    leftPiece.load(QStringLiteral(":/Vestoria/Resources/Common/progress_left.png"));
    middlePiece.load(QStringLiteral(":/Vestoria/Resources/Common/progress_middle.png"));
    rightPiece.load(QStringLiteral(":/Vestoria/Resources/Common/progress_right.png"));
    barLeft = 14;
    middleLeft = 14 + leftPiece.width();
    // Until the first UpdateBar the three pieces stand side by side at their own widths.
    rightLeft = 14 + leftPiece.width() + middlePiece.width();
    barTop = 41;
    middleWidth = middlePiece.width();
    middleHeight = middlePiece.height();
}

void STProgressBar::UpdateBar(int percent)
{
    const double x = percent * 3.25;
    // The right piece starts at x but not left of 22: 50 percent gives 162.5 and so 162, 5 percent
    // gives 16.25 and so 22.
    rightLeft = x < 22.0 ? 22 : static_cast<int>(x);
    // Stretches the middle piece from middleLeft to x. A small percent makes this zero or
    // negative, and paintEvent then leaves out the whole bar.
    middleWidth = static_cast<int>(x - middleLeft);
}

void STProgressBar::SetProgressText(const QString& text, int percent)
{
    if (isHidden()) show();
    label->setText((text + QStringLiteral("... %1%")).arg(percent));
    UpdateBar(percent);
    update();
}

void STProgressBar::SetProgress(int percent)
{
    if (isHidden()) show();
    label->setText(QString::number(percent) + QLatin1Char('%'));
    UpdateBar(percent);
    update();
}

void STProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (background) painter.drawPixmap(0, 0, *background);
    if (middleWidth > 0) {
        painter.drawPixmap(barLeft, barTop, leftPiece);
        painter.drawPixmap(QRect(middleLeft, barTop, middleWidth, middleHeight), middlePiece);
        painter.drawPixmap(rightLeft, barTop, rightPiece);
    }
}

void STProgressBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressPosition = event->globalPos();
        pressRect = geometry();
    }
}

void STProgressBar::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging needs the left button alone; a second one held down stops it.
    if (event->buttons() != Qt::LeftButton) return;
    // Measured from the press and not from the last move, so no error adds up: pressed at x 100
    // and now at 130, the window stands 30 right of where it was.
    const QPoint topLeft = pressRect.topLeft() + (event->globalPos() - pressPosition);
    const QSize size = background ? background->size() : QSize();
    setGeometry(QRect(topLeft, size));
}

} // namespace Sartorine
