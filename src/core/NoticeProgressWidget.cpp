/*
 * Shows a percentage as a bar and as separate digit labels. The constructor builds the children
 * that ResetProgress and SetProgress then write to. When the user closes the window, closeEvent
 * hides it, marks it closed and ends the running progress through the progress service.
 */
#include "core/NoticeProgressWidget.h"

#include "core/STProgressManager.h"
#include "core/TitleBar.h"
#include "core/StoreHooks.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace Sartorine {

NoticeProgressWidget::NoticeProgressWidget(QWidget* owner_, QWidget* parent, const QPoint& anchor)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint), owner(owner_)
{
    auto* column = new QVBoxLayout(this);
    titleBar = new TitleBar(this, QString());
    column->addWidget(titleBar);
    auto* row = new QHBoxLayout();
    bar = new QProgressBar(this);
    bar->setRange(0, 100);
    bar->setTextVisible(false);
    row->addWidget(bar, 1);
    for (QLabel*& digit : digits) {
        digit = new QLabel(this);
        row->addWidget(digit);
    }
    column->addLayout(row);
    move(anchor);
}

void NoticeProgressWidget::ResetProgress()
{
    bar->reset();
    for (QLabel* digit : digits) digit->clear();
}

void NoticeProgressWidget::SetProgress(int percent)
{
    bar->setValue(percent);
    const QString text = QString::number(percent);
    // Right-aligned into the three places; leading places stay empty.
    for (int i = 0; i < 3; ++i) {
        // 42 has two characters, so at runs -1, 0, 1 and the labels show nothing, 4, 2.
        const int at = text.size() - 3 + i;
        digits[i]->setText(at >= 0 ? QString(text[at]) : QString());
    }
}

void NoticeProgressWidget::closeEvent(QCloseEvent* event)
{
    hide();
    // Set before the service is called, so that whatever End runs already finds the window marked
    // closed.
    closed = true;
    event->accept();
    if (STProgressManager* progress = StoreProgress()) {
        progress->End();
        progress->SetDisplayMode(1);
    }
}

} // namespace Sartorine
