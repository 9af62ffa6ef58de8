// STGroupFrame: the title row and the folding arrow.
#include "app/widgets/STGroupFrame.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QSpacerItem>

namespace Sartorine {

namespace {

const char* const kOpenArrow = ":/Vestoria/Resources/Popup/pop_btn_section_close_none";
const char* const kClosedArrow = ":/Vestoria/Resources/Popup/pop_btn_section_open_none";

} // namespace

// The selector holds this frame's name, so the missing border does not spread to the inner frames.
STGroupFrame::STGroupFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("STGroupFrame"));
    setStyleSheet(QStringLiteral("QFrame#%1 {border: none;}").arg(objectName()));
}

// The form must have set a box layout first: with no layout, or one of another kind, the call
// returns and changes nothing. Each successful call inserts a further row at index 0, so call it
// once per frame.
void STGroupFrame::SetTitle(const QString& title)
{
    auto* box = qobject_cast<QBoxLayout*>(layout());
    if (!box) return;
    auto* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("titleLayout"));
    row->setSpacing(6);
    row->setContentsMargins(0, 0, 0, 0);
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("imgLabel"));
    image->setPixmap(QPixmap(QStringLiteral(":/Vestoria/Resources/Popup/pop_icon_titlename.png")));
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    QFont font = titleLabel->font();
    font.setPointSize(9);
    font.setBold(true);
    font.setWeight(75);
    titleLabel->setFont(font);
    auto* arrow = new QLabel(this);
    arrow->setObjectName(QStringLiteral("subLabel"));
    arrow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    arrow->setMinimumSize(15, 10);
    arrow->setMaximumSize(20, 12);
    arrow->setPixmap(QPixmap(QLatin1String(kClosedArrow)));
    row->addWidget(image);
    row->addWidget(titleLabel);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(arrow);
    open = true;
    ShowInnerFrames(true);
    // Presses on the arrow reach eventFilter through this, and the filter compares the object name
    // subLabel set above.
    arrow->installEventFilter(this);
    box->insertLayout(0, row);
}

void STGroupFrame::ShowInnerFrames(bool show)
{
    for (QObject* child : children()) {
        auto* frame = qobject_cast<QFrame*>(child);
        // QLabel derives from QFrame, so without the second cast the title row's icon, text and
        // arrow would be hidden too, leaving nothing to unfold the section with.
        if (frame && !qobject_cast<QLabel*>(child)) frame->setVisible(show);
    }
}

// SetTitle leaves open true, so the first press makes it false and hides the inner frames, and the
// next shows them again. Returning false lets the press go on to the arrow.
bool STGroupFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched->objectName() == QLatin1String("subLabel")) {
        if (auto* arrow = qobject_cast<QLabel*>(watched)) {
            open = !open;
            arrow->setPixmap(QPixmap(QLatin1String(open ? kOpenArrow : kClosedArrow)));
            ShowInnerFrames(open);
        }
    }
    return false;
}

} // namespace Sartorine
