#include "app/notices/DialogNoticeList.h"

#include "app/notices/OnlineService.h"
#include "core/TitleBar.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Sartorine {

namespace {

QFrame* NoticeLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("background-image: url(%1); background-repeat: repeat-x; border: none;")
                            .arg(QStringLiteral(":Vestoria/Resources/Common/img_line.png")));
    return line;
}

QVBoxLayout* NoticeColumn(QWidget* on, const char* name, Qt::Alignment alignment)
{
    auto* layout = new QVBoxLayout(on);
    layout->setObjectName(QLatin1String(name));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(alignment);
    return layout;
}

QLabel* NoticePlainLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

} // namespace

NoticeListWidgetItem::NoticeListWidgetItem(const QString&, const QString& titleText, const QString& dateText,
                                           const QString& linkText)
    : QWidget(nullptr), title(titleText), date(dateText), link(linkText)
{
    QVBoxLayout* column = NoticeColumn(this, "itemFrameLayout", Qt::AlignLeft | Qt::AlignTop);
    auto* itemFrame = new QFrame(this);
    itemFrame->setObjectName(QStringLiteral("itemFrame"));
    itemFrame->setFixedHeight(25);
    itemFrame->setStyleSheet(QStringLiteral("QFrame#itemFrame {background-color: transparent;}QLabel "
                                            "{background-color: transparent; border: none; font: %1; color: %2; }")
                                 .arg(QStringLiteral("11px"), QStringLiteral("#F5F5F9")));
    auto* row = new QHBoxLayout(itemFrame);
    row->setObjectName(QStringLiteral("itemFrameLayout"));
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    row->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* bullet = new QLabel(itemFrame);
    bullet->setObjectName(QStringLiteral("noticeIconLabel"));
    bullet->setAlignment(Qt::AlignCenter);
    bullet->setContentsMargins(8, 0, 2, 0);
    bullet->setPixmap(QPixmap(QStringLiteral(":Vestoria/Resources/Popup/pop_bullet_list.png")));
    row->addWidget(bullet);
    row->addItem(new QSpacerItem(10, 25, QSizePolicy::Fixed, QSizePolicy::Fixed));
    titleLabel = NoticePlainLabel(itemFrame, "titleDescriptionLabel", title);
    row->addWidget(titleLabel);
    row->addItem(new QSpacerItem(10, 25, QSizePolicy::Fixed, QSizePolicy::Fixed));
    dateLabel = NoticePlainLabel(itemFrame, "titleDatetimeLabel", date);
    row->addWidget(dateLabel);
    column->addWidget(itemFrame);
    column->addWidget(NoticeLine(this));
    // Presses on the labels reach the row.
    for (QLabel* label : {bullet, titleLabel, dateLabel}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NoticeListWidgetItem::mousePressEvent(QMouseEvent* event)
{
    OpenServiceAddress(link);
    event->accept();
}

NoticeListFrame::NoticeListFrame(const OnlineServiceState* serviceState, QWidget* parent)
    : QWidget(parent), builtIn(parent), state(serviceState)
{
    setObjectName(QStringLiteral("NoticeListFrame"));
    setFixedSize(430, 280);
    const auto tr = [](const char* text) { return QCoreApplication::translate("NoticeListFrame", text); };
    QVBoxLayout* outer = NoticeColumn(this, "outerLayout", Qt::AlignLeft | Qt::AlignTop);
    auto* outerFrame = new QFrame(this);
    outerFrame->setObjectName(QStringLiteral("outerFrame"));
    outerFrame->setContentsMargins(20, 20, 20, 20);
    outerFrame->setStyleSheet(QStringLiteral("QFrame#outerFrame {background-color: %1; border: 1px solid %2;}")
                                  .arg(QStringLiteral("#2C2C2E"), QStringLiteral("#000000")));
    QVBoxLayout* inner = NoticeColumn(outerFrame, "innerLayout", Qt::AlignLeft | Qt::AlignTop);

    auto* titleFrame = new QFrame(outerFrame);
    titleFrame->setObjectName(QStringLiteral("titleFrame"));
    titleFrame->setStyleSheet(QStringLiteral("QFrame#titleFrame, QLabel {background-color: transparent; border: "
                                             "none; font: %1; color: %2}")
                                  .arg(QStringLiteral("bold 11px"), QStringLiteral("#F5F5F9")));
    auto* titleRow = new QHBoxLayout(titleFrame);
    titleRow->setObjectName(QStringLiteral("titleFrameLayout"));
    titleRow->setSpacing(0);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* icon = new QLabel(titleFrame);
    icon->setObjectName(QStringLiteral("titlenameIconLabel"));
    icon->setPixmap(QPixmap(QStringLiteral(":Vestoria/Resources/Popup/pop_icon_titlename.png")));
    titleRow->addWidget(icon);
    titleRow->addItem(new QSpacerItem(8, 0, QSizePolicy::Fixed, QSizePolicy::Preferred));
    titleRow->addWidget(NoticePlainLabel(titleFrame, "titleNameTextLabel", QStringLiteral("NOTICE")));
    titleRow->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Preferred));
    morePushButton = new QPushButton(tr("more..."), titleFrame);
    morePushButton->setObjectName(QStringLiteral("morePushButton"));
    morePushButton->setStyleSheet(QStringLiteral("QPushButton {background: transparent; border: none; "
                                                 "border-image: none; font: %1; color:%2;}QPushButton:hover { "
                                                 "color: %3;}QPushButton:pressed { color: %3;}")
                                      .arg(QStringLiteral("bold 11px"), QStringLiteral("#707073"),
                                           QStringLiteral("#969699")));
    connect(morePushButton, &QPushButton::clicked, this, &NoticeListFrame::MoreButtonClicked);
    titleRow->addWidget(morePushButton);
    inner->addWidget(titleFrame);
    inner->addItem(new QSpacerItem(0, 10, QSizePolicy::Preferred, QSizePolicy::Fixed));

    auto* contentsFrame = new QFrame(outerFrame);
    contentsFrame->setObjectName(QStringLiteral("contentsFrame"));
    contentsFrame->setContentsMargins(20, 20, 20, 20);
    contentsFrame->setStyleSheet(
        QStringLiteral("QFrame#contentsFrame {background-color: %1; border-top-width: 1px; border-left-width: "
                       "1px; border-right-width: 1px; border-bottom-width: 1px; border-color: %2; border-style: "
                       "solid;}")
            .arg(QStringLiteral("#1D1D1F"), QStringLiteral("#000000")));
    QVBoxLayout* contents = NoticeColumn(contentsFrame, "contentsFrameLayout", Qt::AlignCenter);
    contents->addWidget(NoticeLine(this));
    if (state) {
        // The count as the service gave it may exceed the slots there are.
        const int rows = state->ShownNoticeCount();
        for (int i = 0; i < rows; ++i) {
            const NoticeEntry& entry = state->notices[i];
            contents->addWidget(new NoticeListWidgetItem(
                NoticeFieldText(entry.identifier, sizeof entry.identifier),
                NoticeFieldText(entry.title, sizeof entry.title), NoticeFieldText(entry.date, sizeof entry.date),
                NoticeFieldText(entry.link, sizeof entry.link)));
        }
    }
    inner->addWidget(contentsFrame);
    inner->addItem(new QSpacerItem(0, 10, QSizePolicy::Preferred, QSizePolicy::Fixed));

    auto* buttonFrame = new QFrame(outerFrame);
    buttonFrame->setObjectName(QStringLiteral("buttonFrame"));
    buttonFrame->setStyleSheet(QStringLiteral("QFrame#buttonFrame {background-color: transparent; border: none;}"));
    QVBoxLayout* buttons = NoticeColumn(buttonFrame, "buttonFrameLayout", Qt::AlignCenter);
    closePushButton = new QPushButton(QIcon(QStringLiteral(":Vestoria/Resources/Popup/pop_txtbtn1_icon_cancel_none.png")),
                                      tr("CLOSE"), buttonFrame);
    closePushButton->setObjectName(QStringLiteral("closePushButton"));
    closePushButton->setStyleSheet(
        QStringLiteral(
            "QPushButton { width: 92px; height: 29px; font: %1; color: %2; dialogbuttonbox-buttons-have-icons: 1; "
            "border: none; border-image: none; border-color: none;background-image: "
            "url(:Vestoria/Resources/Popup/pop_txtbtn1_bg_none.png); background-repeat: none; "
            "background-position: top left; }QPushButton:hover { background-image: "
            "url(:Vestoria/Resources/Popup/pop_txtbtn1_bg_over.png); background-repeat: none; "
            "background-position: top left; }QPushButton:pressed { background-image: "
            "url(:Vestoria/Resources/Popup/pop_txtbtn1_bg_press.png); background-repeat: none; "
            "background-position: top left; }QPushButton:disabled { background-image: "
            "url(:Vestoria/Resources/Popup/pop_txtbtn1_bg_deactive.png); background-repeat: none; "
            "background-position: top left; color: %3}")
            .arg(QStringLiteral("bold 11px"), QStringLiteral("#707073"), QStringLiteral("#424245")));
    connect(closePushButton, &QPushButton::clicked, this, &NoticeListFrame::CloseButtonClicked);
    buttons->addWidget(closePushButton);
    inner->addWidget(buttonFrame);
    outer->addWidget(outerFrame);
}

void NoticeListFrame::CloseButtonClicked()
{
    close();
    deleteLater();
    if (builtIn) {
        builtIn->close();
        builtIn->deleteLater();
    }
}

void NoticeListFrame::MoreButtonClicked()
{
    if (state) OpenServiceAddress(state->noticePageAddress);
}

DialogNoticeList::DialogNoticeList(const OnlineServiceState* serviceState, QWidget*)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), state(serviceState)
{
    setObjectName(QStringLiteral("DialogNoticeList"));
    QVBoxLayout* layout =
        NoticeColumn(this, "dialogNoticeListOuterLayout", Qt::AlignLeft | Qt::AlignTop);
    titleBar = new TitleBar(this, windowTitle());
    layout->addWidget(titleBar);
    frame = new NoticeListFrame(state, this);
    layout->addWidget(frame);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace Sartorine
