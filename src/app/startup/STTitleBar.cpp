/*
 * Builds the frame's title bar and turns mouse drags on it into moves and corner resizes of the
 * frame. The constructor lays out the rows and wires each control to the frame, to the bar's own
 * slots, or to both. The current mode lives in checkable actions, while the button pictures are
 * style sheets rebuilt after a click or by ShowMode. A mouse press stores the start position and
 * decides between move and resize; the drag that follows acts on that decision.
 */
#include "app/startup/STTitleBar.h"

#include "app/notices/DialogNoticeList.h"
#include "app/startup/TitleFrame.h"
#include "core/ClientInfo.h"
#include "core/Failure.h"
#include "core/VersionInfo.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QPixmap>
#include <QSpacerItem>
#include <QToolButton>

namespace Sartorine {

namespace {

// Pixels on either side of an edge that still count as on it, so the zone is 7 pixels wide.
const int kCornerReach = 3;
const char kSeparatorImage[] = ":/Vestoria/Resources/TitleBar/titlebar_img_separate.png";

struct ModeLook {
    const char* stem;
    int width;
    int checkedWidth;
};

// Indexed directly by Mode, so the rows must stay in the order of its enumerators. Only the last
// row changes width when checked, from 132 to 174 pixels.
const ModeLook kModeLooks[] = {
    {"titlebar_btn_simulation", 123, 123},
    {"titlebar_btn_animation", 118, 118},
    {"titlebar_btn_memo", 111, 111},
    {"titlebar_btn_fabric", 132, 174},
};

QString Image(const char* stem, const char* ending)
{
    return QStringLiteral("url(:Vestoria/Resources/TitleBar/%1%2.png)").arg(stem, ending);
}

// The base rule for a button at rest. The fabric row, checked, gives titlebar_btn_fabric_on.png at
// 174px; unchecked, titlebar_btn_fabric_none.png at 132px. The chained arg calls rely on the
// picture path holding no percent placeholder of its own.
QString FirstRule(const ModeLook& look, bool checked)
{
    return QStringLiteral(
               "QToolButton{background-image: %1; background-repeat: none;background-position: "
               "bottom; width:%2px; padding-left: -3px; padding-top: 0px;}")
        .arg(Image(look.stem, checked ? "_on" : "_none"))
        .arg(checked ? look.checkedWidth : look.width);
}

QLabel* Separator(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("SeparatorLabel"));
    label->setFixedHeight(35);
    label->setPixmap(QPixmap(QString::fromLatin1(kSeparatorImage)));
    return label;
}

// The version texts give their room up first when the frame is narrow,
// so that the buttons keep their pictures' widths; squeezed, the pair shows
// nothing rather than a cut number.
class VersionText : public QLabel {
public:
    VersionText(const QString& text, QWidget* parent) : QLabel(text, parent) {}
    // A zero minimum width lets the layout squeeze the label away entirely; the height stays what
    // QLabel asks for.
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }
    // Null means the label is judged on its own width alone.
    const VersionText* partner = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (Whole() && (!partner || partner->Whole())) QLabel::paintEvent(event);
    }

private:
    bool Whole() const { return width() >= sizeHint().width(); }
};

QLabel* Blank(QWidget* parent, int width)
{
    auto* label = new QLabel(QStringLiteral(" "), parent);
    label->setFixedSize(width, 35);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return label;
}

QToolButton* Button(const char* name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// The fixed height overrides the vertical Expanding policy, so only the horizontal policy passed
// in has an effect on the size.
QFrame* NamedFrame(const char* name, QWidget* parent, QSizePolicy::Policy horizontal, int height)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setSizePolicy(horizontal, QSizePolicy::Expanding);
    f->setFixedHeight(height);
    return f;
}

// Without this the style's default margins and spacing would open gaps between the parts.
// Returning the layout lets a caller wrap the construction in one expression.
template <typename Layout> Layout* Tight(Layout* layout)
{
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

// The look after a click: hovering shows the "_over" picture whether or not the mode is checked,
// and repeats the width so that a checked button keeps its size under the pointer.
QString STTitleBar::SlotLook(Mode mode, bool checked)
{
    const ModeLook& look = kModeLooks[mode];
    return FirstRule(look, checked) +
           QStringLiteral("QToolButton:hover{background-image: %1; background-repeat: "
                          "none;background-position: bottom; width:%2px;}")
               .arg(Image(look.stem, "_over"))
               .arg(checked ? look.checkedWidth : look.width);
}

// The look ShowMode sets: an active button keeps its "_on" picture under the pointer, and only
// inactive ones change to "_over". The hover rule names no width, so the one from the first rule
// stays in force.
QString STTitleBar::DisplayLook(Mode mode, bool active)
{
    const ModeLook& look = kModeLooks[mode];
    return FirstRule(look, active) + QStringLiteral("QToolButton:hover{background-image: %1;}")
                                         .arg(Image(look.stem, active ? "_on" : "_over"));
}

STTitleBar::STTitleBar(ClientInfo* clientRecord, QWidget* parentFrame, const OnlineServiceState* online)
    : QWidget(parentFrame),
      frame(parentFrame),
      client(clientRecord),
      onlineState(online)
{
    setAutoFillBackground(true);
    // Qt sends move events with no button held only to widgets that track the mouse; without this
    // the corner cursors would not appear before a press.
    setMouseTracking(true);
    auto* barLayout = Tight(new QGridLayout(this));

    // The height is the sum of the two rows inside, 35 for title and buttons plus 30 for the menu,
    // so the three numbers have to change together.
    QFrame* barFrame = NamedFrame("TitleBarFrame", this, QSizePolicy::Expanding, 65);
    barLayout->addWidget(barFrame, 0, 0, Qt::AlignBottom);
    auto* grid = Tight(new QGridLayout(barFrame));

    QFrame* titlePart = NamedFrame(" TitleFrame", barFrame, QSizePolicy::Minimum, 35);
    QFrame* buttonPart = NamedFrame("ButtonFrame", barFrame, QSizePolicy::Expanding, 35);
    QFrame* menuPart = NamedFrame("MenuFrame", barFrame, QSizePolicy::Expanding, 30);
    grid->addWidget(titlePart, 0, 0, Qt::AlignLeft);
    grid->addWidget(buttonPart, 0, 1, Qt::AlignRight);
    grid->addWidget(menuPart, 1, 0, 1, 2, Qt::AlignLeft);
    menuFrame = menuPart;

    auto* titleRow = Tight(new QHBoxLayout(titlePart));
    auto* logo = new QLabel(titlePart);
    logo->setObjectName(QStringLiteral("titleIcon"));
    const QPixmap logoPicture(QStringLiteral(":Vestoria/Resources/TitleBar/titlebar_img_logo.png"));
    logo->setPixmap(logoPicture);
    // A picture that fails to load has width 0, and the logo then takes no room in the row.
    logo->setFixedWidth(logoPicture.width());
    titleRow->addWidget(logo, 0, Qt::AlignBottom);
    titleRow->addWidget(Separator(titlePart));
    QToolButton* save = Button("SaveButton", titlePart);
    QToolButton* open = Button("OpenButton", titlePart);
    QToolButton* undo = Button("UndoButton", titlePart);
    QToolButton* redo = Button("RedoButton", titlePart);
    for (QToolButton* b : {save, open, undo, redo}) titleRow->addWidget(b);
    titleRow->addWidget(Separator(titlePart));

    auto* buttonRow = Tight(new QHBoxLayout(buttonPart));
    buttonRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* versionTitle = new VersionText(tr("Version:"), buttonPart);
    versionTitle->setObjectName(QStringLiteral("VersionTitleLabel"));
    auto* version = new VersionText(VersionInfo::Instance().GetVersionText(), buttonPart);
    version->setObjectName(QStringLiteral("VersionLabel"));
    // Each label needs the other's address, so the links are made once both exist. Both are
    // children of the same frame, which deletes them together.
    versionTitle->partner = version;
    version->partner = versionTitle;
    for (QLabel* l : {versionTitle, version}) {
        l->setFixedHeight(35);
        l->setContentsMargins(0, 0, 3, 0);
        buttonRow->addWidget(l);
    }
    buttonRow->addWidget(Separator(buttonPart));
    QToolButton* notice = Button("NoticeButton", buttonPart);
    buttonRow->addWidget(notice, 0, Qt::AlignTop);
    buttonRow->addWidget(Separator(buttonPart));
    buttonRow->addItem(new QSpacerItem(10, 21));
    QToolButton* feedback = Button("FeedBackButton", buttonPart);
    buttonRow->addWidget(feedback, 0, Qt::AlignTop);
    auto* plainSeparator = new QLabel(buttonPart);
    plainSeparator->setObjectName(QStringLiteral("SeparatorLabel"));
    plainSeparator->setFixedHeight(35);
    buttonRow->addWidget(plainSeparator);

    simulationAction = new QAction(tr("Simulation"), this);
    simulationAction->setObjectName(QStringLiteral("Simulation_Action"));
    animationAction = new QAction(tr("Animation"), this);
    animationAction->setObjectName(QStringLiteral("Animation_Action"));
    sketchAction = new QAction(tr("Sketch"), this);
    sketchAction->setObjectName(QStringLiteral("Sketch_Action"));
    // No action group is made here, so checking one action does not uncheck the others; ShowMode
    // is what sets exactly one.
    for (QAction* a : {simulationAction, animationAction, sketchAction}) a->setCheckable(true);
    simulationAction->setChecked(true);
    simulationButton = Button("SimulationButton", buttonPart);
    // With a default action, a click on the button triggers the action and the button mirrors its
    // checked state. That is why the connections below are made to the actions and not to these
    // buttons.
    simulationButton->setDefaultAction(simulationAction);
    animationButton = Button("AnimationButton", buttonPart);
    animationButton->setDefaultAction(animationAction);
    buttonRow->addWidget(simulationButton, 0, Qt::AlignRight);
    buttonRow->addWidget(animationButton, 0, Qt::AlignRight);
    buttonRow->addWidget(Blank(buttonPart, 8), 0, Qt::AlignRight);
    QToolButton* minButton = Button("MinButton", buttonPart);
    QToolButton* maxButton = Button("MaxButton", buttonPart);
    QToolButton* closeButton = Button("CloseButton", buttonPart);
    for (QToolButton* b : {minButton, maxButton, closeButton})
        buttonRow->addWidget(b, 0, Qt::AlignRight);
    buttonRow->addWidget(Blank(buttonPart, 3), 0, Qt::AlignRight);

    Tight(new QHBoxLayout(menuPart));

    // Checking the simulation action above emits toggled, not triggered, so no slot has styled the
    // buttons yet; these calls give them their first pictures.
    SimulationButtonClicked();
    AnimationButtonClicked();

    // The frame arrives as a plain QWidget pointer, so its slots are named as strings and looked
    // up at run time. A renamed slot would still compile and only log a warning when connecting.
    for (QToolButton* b : {save, open, undo, redo})
        connect(b, SIGNAL(clicked()), frame, SLOT(ToolButtonClicked()));
    // Connected before the bar's own slots, and Qt calls slots in the order of connection: the
    // frame handles the click first, then the bar styles the button from whatever checked state
    // the frame left.
    for (QAction* a : {simulationAction, animationAction, sketchAction})
        connect(a, SIGNAL(triggered()), frame, SLOT(ToolButtonClicked()));
    connect(simulationAction, &QAction::triggered, this, &STTitleBar::SimulationButtonClicked);
    connect(animationAction, &QAction::triggered, this, &STTitleBar::AnimationButtonClicked);
    connect(sketchAction, &QAction::triggered, this, &STTitleBar::SketchButtonClicked);
    connect(closeButton, SIGNAL(clicked()), frame, SLOT(close()));
    connect(minButton, SIGNAL(clicked()), frame, SLOT(showMinimized()));
    connect(maxButton, SIGNAL(clicked()), frame, SLOT(ShowMaxRestore()));
    connect(notice, &QToolButton::clicked, this, &STTitleBar::NoticeButtonClicked);
    connect(feedback, &QToolButton::clicked, this, &STTitleBar::FeedBackButtonClicked);
}

// Children and connections go with the widget.
STTitleBar::~STTitleBar() = default;

// Null when the parent is not a TitleFrame, so each caller checks the result before use.
TitleFrame* STTitleBar::Frame() const { return qobject_cast<TitleFrame*>(frame); }

// A checkable action flips its state before it emits triggered, so isChecked already holds the new
// value when a click leads here.
void STTitleBar::SimulationButtonClicked()
{
    if (simulationButton && simulationAction)
        simulationButton->setStyleSheet(SlotLook(ModeSimulation, simulationAction->isChecked()));
}

void STTitleBar::AnimationButtonClicked()
{
    if (animationButton && animationAction)
        animationButton->setStyleSheet(SlotLook(ModeAnimation, animationAction->isChecked()));
}

// The constructor makes the sketch action but no button for it; while the button is null this does
// nothing.
void STTitleBar::SketchButtonClicked()
{
    if (sketchButton && sketchAction)
        sketchButton->setStyleSheet(SlotLook(ModeSketch, sketchAction->isChecked()));
}

void STTitleBar::PlacementOnFabricButtonClicked()
{
    if (placementOnFabricButton && placementOnFabricAction)
        placementOnFabricButton->setStyleSheet(
            SlotLook(ModePlacementOnFabric, placementOnFabricAction->isChecked()));
}

// Makes one mode the checked one without a click. setChecked emits toggled but not triggered, so
// neither the frame's ToolButtonClicked nor the click slots run, and the pictures have to be set
// here. ShowMode(ModeAnimation), for example, unchecks simulation and gives it "_none", then
// checks animation and gives it "_on". Modes whose action or button is null are skipped.
void STTitleBar::ShowMode(Mode shown)
{
    const struct {
        QAction* action;
        QToolButton* button;
        Mode mode;
    } modes[] = {{simulationAction, simulationButton, ModeSimulation},
                 {animationAction, animationButton, ModeAnimation},
                 {sketchAction, sketchButton, ModeSketch},
                 {placementOnFabricAction, placementOnFabricButton, ModePlacementOnFabric}};
    for (const auto& m : modes) {
        const bool active = m.mode == shown;
        if (m.action) m.action->setChecked(active);
        if (m.button) m.button->setStyleSheet(DisplayLook(m.mode, active));
    }
}

void STTitleBar::ShowSimulationMode() { ShowMode(ModeSimulation); }
void STTitleBar::ShowAnimationMode() { ShowMode(ModeAnimation); }

void STTitleBar::NoticeButtonClicked()
{
    auto* list = new DialogNoticeList(onlineState, nullptr);
    // No pointer to the list is kept, so closing it is what frees it. show returns at once, and
    // another click opens a further list.
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->show();
}

// Builds the report as name and value pairs. A field without a value stays in the list, empty or
// with the text NULL, so the set of names is the same for each report. The version is the fixed
// text 1.4.42.8440, set apart from the VersionInfo text on the bar.
CrashReportFields STTitleBar::FeedbackFields(const ClientInfo& c)
{
    const QString none = QStringLiteral("NULL");
    return {
        {QStringLiteral("UserID"), QString()},
        {QStringLiteral("ProductID"), QString::number(c.productNumber)},
        {QStringLiteral("ProductFullName"), QStringLiteral("Vestoria 4 Dorozuro")},
        {QStringLiteral("Edition"), QString::number(c.editionNumber)},
        {QStringLiteral("OSType"), QString::number(c.osType)},
        {QStringLiteral("OSName"), c.GetOSName()},
        {QStringLiteral("Language"), QString::number(c.language)},
        {QStringLiteral("LanguageName"), c.GetLanguageName()},
        {QStringLiteral("ProcessBitType"), QString::number(c.processBitType)},
        {QStringLiteral("ProcessBitName"), c.GetProcessBitName()},
        {QStringLiteral("HardwareID"), QString()},
        {QStringLiteral("Version"), QStringLiteral("%1.%2.%3.%4").arg(1).arg(4).arg(42).arg(8440)},
        {QStringLiteral("GraphicCardModelName"), c.graphicsCardModel},
        {QStringLiteral("MemorySize"), c.memorySize},
        {QStringLiteral("Resolution"), c.resolution},
        {QStringLiteral("MacModelName"), c.machineModel},
        {QStringLiteral("CPU"), c.machineModel},
        {QStringLiteral("MacSerialNumber"), QString()},
        {QStringLiteral("ErrorCode"), none},
        {QStringLiteral("ErrorMessage"), none},
        {QStringLiteral("Contents"), none},
        {QStringLiteral("PrivateIP"), QString()},
        {QStringLiteral("PublicIP"), QString()},
        {QStringLiteral("Section"), QStringLiteral("ZD4Beta")},
    };
}

void STTitleBar::FeedBackButtonClicked()
{
    // Stands in when the bar was made without a client record, so that the report can still be
    // built, from default values.
    const ClientInfo empty;
    if (!PostReportFields(this, FeedbackFields(client ? *client : empty)))
        ShowMessageBox(tr("Feedback is not set up."));
}

void STTitleBar::OnReplyFinished(QNetworkReply* reply) { OpenUrlFromReply(reply); }

// Works out which frame edges the pointer is near and sets the cursor to match. Only a call with
// the left button held changes resizing, so hovering leaves it alone. It may stay true after a
// release, since a drag needs the button held and the next left press on an unmaximised frame
// decides again.
void STTitleBar::UpdateCornerState(const QPoint& global, bool leftHeld)
{
    nearLeft = nearRight = nearTop = false;
    TitleFrame* f = Frame();
    if (!f || f->IsMaximized()) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    // QRect's right is left plus width minus 1: a frame at x 100 and 800 wide has its right edge
    // at 899, so global x from 896 to 902 counts as near.
    const QRect g = f->geometry();
    nearLeft = std::abs(global.x() - g.left()) <= kCornerReach;
    nearRight = std::abs(global.x() - g.right()) <= kCornerReach;
    nearTop = std::abs(global.y() - g.top()) <= kCornerReach;
    if (nearLeft && nearTop) {
        setCursor(Qt::SizeFDiagCursor);
        if (leftHeld) resizing = true;
    } else if (nearRight && nearTop) {
        setCursor(Qt::SizeBDiagCursor);
        if (leftHeld) resizing = true;
    } else {
        setCursor(Qt::ArrowCursor);
        if (leftHeld) resizing = false;
    }
}

void STTitleBar::mousePressEvent(QMouseEvent* event)
{
    // Kept in the bar's own coordinates, which the drag arithmetic in mouseMoveEvent depends on.
    pressPos = event->pos();
    if (TitleFrame* f = Frame()) frameGeometryAtPress = f->geometry();
    UpdateCornerState(event->globalPos(), event->button() == Qt::LeftButton);
    // Taken here: the frame's own border zones reach into the bar, and must
    // not start a resize of their own from a press on it.
    event->accept();
}

void STTitleBar::mouseMoveEvent(QMouseEvent* event)
{
    TitleFrame* f = Frame();
    if (!f || f->IsMaximized()) return;
    // In a move event button() is NoButton, so the held state has to come from buttons().
    const bool leftHeld = event->buttons() & Qt::LeftButton;
    const QPoint p = event->pos();
    if (leftHeld && resizing) {
        // The bar moves up with the top edge, so this difference is only the step since the last
        // resize: 5 pixels up adds 5 to the height, the frame follows, and the pointer is back at
        // pressPos.y in the bar. Hence the current height is the base, not the one at the press.
        const int h = f->height() + (pressPos.y() - p.y());
        if (nearLeft && nearTop) {
            const int w = f->width() + (pressPos.x() - p.x());
            // Read before the resize, as this corner must stay put. From a frame at 100,50 sized
            // 800x600 it is 899,649; after growing to 805x605 the frame moves to 95,45. The moves
            // use the size the frame really took, so a minimum size that stops the resize does not
            // push the corner away.
            const QPoint bottomRight = f->geometry().bottomRight();
            f->resize(w, h);
            f->move(bottomRight.x() - f->width() + 1, bottomRight.y() - f->height() + 1);
        } else if (nearRight && nearTop) {
            // The left edge stays still here, so p.x minus pressPos.x is the whole distance since
            // the press and is added to the width at the press. Pulling an 800 wide frame 30
            // pixels gives 830; starting from the current width would add the 30 again with each
            // event.
            const int w = frameGeometryAtPress.width() + (p.x() - pressPos.x());
            const QRect before = f->geometry();
            f->resize(w, h);
            f->move(before.left(), before.bottom() - f->height() + 1);
        }
    } else if (leftHeld) {
        // Keeps the pressed point under the pointer: pressed at 40,10 with the pointer now at
        // 540,310, the frame goes to 500,300. This takes the bar's origin to be the frame's top
        // left corner; an inset bar would make the frame jump by the inset.
        f->move(event->globalPos() - pressPos);
    } else {
        UpdateCornerState(event->globalPos(), false);
    }
    // Reached after a move, a resize or plain hovering, so the anchor follows the frame's latest
    // position; a maximised frame has returned earlier.
    SetProgressAnchor(f->geometry().topLeft());
}

void STTitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (TitleFrame* f = Frame()) f->ShowMaxRestore();
    event->accept();
}

void STTitleBar::enterEvent(QEvent* event)
{
    unsetCursor();
    // A widget without a cursor of its own shows its parent's, so the arrow is set explicitly. The
    // next move event puts a corner cursor back if one is due.
    setCursor(Qt::ArrowCursor);
    QWidget::enterEvent(event);
}

void STTitleBar::leaveEvent(QEvent* event)
{
    // Drops a diagonal cursor left from a corner, so it is not still set when the pointer comes
    // back.
    unsetCursor();
    setCursor(Qt::ArrowCursor);
    QWidget::leaveEvent(event);
}

} // namespace Sartorine
