// DialogNoticeList: the frameless window of the service's notices, a title
// bar over one NoticeListFrame: a "NOTICE" header with "more..." (the full
// notice page), one NoticeListWidgetItem per notice (title and date; a press
// opens its link) and CLOSE, which deletes the panel and its window. The
// notices are read once, when the panel is built; every address opens only
// through the checked service opener, and the service's texts show as
// written, never as markup. The opener shows the window and keeps no
// pointer. GUI thread only.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace Sartorine {

struct OnlineServiceState;
class TitleBar;

class NoticeListWidgetItem : public QWidget {
    Q_OBJECT
public:
    NoticeListWidgetItem(const QString& identifier, const QString& title, const QString& date,
                         const QString& link);

    QString Title() const { return title; }
    QString Date() const { return date; }
    QString Link() const { return link; }
    QLabel* titleLabel = nullptr;
    QLabel* dateLabel = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString title;
    QString date;
    QString link;
};

class NoticeListFrame : public QWidget {
    Q_OBJECT
public:
    // state may be null: no notices.
    NoticeListFrame(const OnlineServiceState* state, QWidget* parent);

    QPushButton* morePushButton = nullptr;
    QPushButton* closePushButton = nullptr;

public Q_SLOTS:
    void CloseButtonClicked();
    void MoreButtonClicked();

private:
    QWidget* builtIn = nullptr;
    const OnlineServiceState* state = nullptr;
};

class DialogNoticeList : public QWidget {
    Q_OBJECT
public:
    DialogNoticeList(const OnlineServiceState* state, QWidget* ignored);

    const OnlineServiceState* State() const { return state; }
    TitleBar* titleBar = nullptr;
    NoticeListFrame* frame = nullptr;

private:
    const OnlineServiceState* state = nullptr;
};

} // namespace Sartorine
