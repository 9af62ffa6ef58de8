/*
 * Sets up a capture, sizes the captured dock window and starts, pauses, cancels or finishes a
 * recording through the host. mode picks one of two kinds: 0 is a turntable with direction and
 * duration, 1 is free view with pause and stop buttons. ShowForCapture floats the dock and applies
 * the chosen size; RestoreAvatarWindow docks it again using the size and geometry remembered
 * earlier. The start button alternates between starting and cancelling, and SetRecordButtonMode is
 * the one place that rewires it. Most calls allow for a null host, so the form can exist without
 * one.
 */
#include "app/video/DialogVideoCapture.h"

#include "app/video/VideoCaptureHost.h"
#include "app/video/VideoObject.h"
#include "app/widgets/STFrame.h"
#include "app/widgets/STMainDockWidget.h"
#include "core/SmallHelpers.h"
#include "core/TitleBar.h"
#include "core/Utility.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMainWindow>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QSpacerItem>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace Sartorine {

namespace {

const char kCaptureImageFolder[] = ":/Vestoria/Resources/Animation/";

// Every picture in one call gets the same state. An icon that also needs a checked picture has it
// added afterwards, as the pause button does.
QIcon CaptureIcon(std::initializer_list<std::pair<const char*, QIcon::Mode>> images,
                  QIcon::State state = QIcon::Off)
{
    QIcon icon;
    for (const auto& image : images)
        icon.addPixmap(QPixmap(QLatin1String(kCaptureImageFolder) + QLatin1String(image.first)),
                       image.second, state);
    return icon;
}

QLabel* CaptureLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setText(text);
    return label;
}

// A negative spacing, or a negative left margin, keeps the style's default; only the left margin
// is tested, so it decides for all four. The layout is installed on the parent at once.
template <typename Layout>
Layout* CaptureLayout(QWidget* parent, const char* name, int spacing, QMargins margins)
{
    auto* layout = new Layout(parent);
    layout->setObjectName(QLatin1String(name));
    if (spacing >= 0) layout->setSpacing(spacing);
    if (margins.left() >= 0) layout->setContentsMargins(margins);
    return layout;
}

const QMargins kCaptureDefaultMargins(-1, -1, -1, -1);

} // namespace

DialogVideoCapture::DialogVideoCapture(VideoCaptureHost* host) : STDialog(nullptr), host(host)
{
    // Has to come first: the rest of the constructor uses the spin boxes, labels, frame_7 and
    // gridLayout_7 that it creates.
    BuildForm();
    titleBar = InstallTitleBar();

    durationSpinBox->setMinimum(0.0);
    durationSpinBox->setMaximum(12.0);
    // Set before the signals are connected, so OnChangeDurationTime does not run for this value.
    durationSpinBox->setValue(3.0);

    buttonBar = new QToolBar(frame_7);
    buttonBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    buttonBar->setIconSize(QSize(70, 72));
    buttonBar->setStyleSheet(QStringLiteral("border: none"));
    frame_7->setStyleSheet(QStringLiteral("border: none"));
    gridLayout_7->addWidget(buttonBar, 0, 0, Qt::AlignHCenter);

    // It gets no picture and no slot here; SetRecordButtonMode supplies both. That call also
    // touches the pause and stop actions, so all three must exist before it.
    startAction = new QAction(buttonBar);
    startAction->setObjectName(QStringLiteral("StartButton"));
    pauseAction = new QAction(buttonBar);
    pauseAction->setObjectName(QStringLiteral("pauseButton"));
    pauseAction->setCheckable(true);
    pauseAction->setIcon(CaptureIcon({{"capture_01rec_pause_none.png", QIcon::Normal},
                                      {"capture_01rec_pause_over.png", QIcon::Active}}));
    {
        // icon() returns a copy, so the checked picture only takes effect once the icon is set
        // again.
        QIcon icon = pauseAction->icon();
        icon.addPixmap(QPixmap(QLatin1String(kCaptureImageFolder) +
                               QLatin1String("capture_01rec_pause_on.png")),
                       QIcon::Normal, QIcon::On);
        pauseAction->setIcon(icon);
    }
    stopAction = new QAction(buttonBar);
    stopAction->setObjectName(QStringLiteral("stopButton"));
    stopAction->setIcon(CaptureIcon({{"capture_01rec_stop_none.png", QIcon::Normal},
                                     {"capture_01rec_stop_on.png", QIcon::Selected},
                                     {"capture_01rec_stop_over.png", QIcon::Active}}));
    buttonBar->addAction(startAction);
    buttonBar->addAction(pauseAction);
    buttonBar->addAction(stopAction);

    const QPixmap zero(DigitImagePath(QStringLiteral("0")));
    for (QLabel* digit : {HourLabel, MinLabel_1, MinLabel_2, SecondLabel_1, SecondLabel_2})
        ShowDigit(digit, zero);
    const QPixmap colon(QLatin1String(kCaptureImageFolder) +
                        QLatin1String("ani_img_num_colon.png"));
    for (QLabel* spacer : {Spacer_1, Spacer_2}) ShowDigit(spacer, colon);

    SetRecordButtonMode(true);
    pauseAction->setEnabled(false);
    stopAction->setEnabled(false);

    connect(avatarSizeWindowComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            QOverload<int>::of(&DialogVideoCapture::OnChangeAvatarWindowSize));
    // editingFinished is sent for the user's editing, not for setValue. The size combo box can
    // therefore write a preset into both spin boxes without being switched to the custom entry.
    for (QSpinBox* spin : {widthSpinBox, heightSpinBox})
        connect(spin, &QSpinBox::editingFinished, this,
                QOverload<>::of(&DialogVideoCapture::OnChangeAvatarWindowSize));
    connect(directionComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogVideoCapture::OnChangeTurnDirection);
    connect(durationSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &DialogVideoCapture::OnChangeDurationTime);
    connect(pauseAction, &QAction::triggered, this, &DialogVideoCapture::OnPauseRecording);
    connect(stopAction, &QAction::triggered, this, &DialogVideoCapture::OnFinishRecord);
    InstallSpinBoxFilters();
}

// Creates the widgets without connecting any signal, so filling the combo boxes here triggers no
// slot. The outer grid has four columns: window size, direction above duration, the time display,
// and the button bar that the constructor adds to frame_7.
void DialogVideoCapture::BuildForm()
{
    setObjectName(QStringLiteral("DialogVideoCapture"));
    setWindowTitle(tr("Video Capture"));
    resize(616, 132);
    setMaximumSize(700, 132);
    setSizeGripEnabled(true);
    setModal(false);

    gridLayout_2 = CaptureLayout<QGridLayout>(this, "gridLayout_2", 0, QMargins(0, 0, 0, 0));
    mainFrame = new QFrame(this);
    mainFrame->setObjectName(QStringLiteral("mainFrame"));
    mainFrame->setFrameShape(QFrame::NoFrame);
    mainFrame->setFrameShadow(QFrame::Raised);
    gridLayout_2->addWidget(mainFrame, 0, 0);
    auto* gridLayout_5 =
        CaptureLayout<QGridLayout>(mainFrame, "gridLayout_5", 2, QMargins(2, 2, 2, 2));
    frame_2 = new QFrame(mainFrame);
    frame_2->setObjectName(QStringLiteral("frame_2"));
    frame_2->setFrameShape(QFrame::StyledPanel);
    frame_2->setFrameShadow(QFrame::Raised);
    gridLayout_5->addWidget(frame_2, 0, 1);
    auto* gridLayout_10 =
        CaptureLayout<QGridLayout>(frame_2, "gridLayout_10", -1, kCaptureDefaultMargins);

    // The size group.
    frame = new STOutterFrame(frame_2);
    frame->setMaximumWidth(150);
    auto* verticalLayout =
        CaptureLayout<QVBoxLayout>(frame, "verticalLayout", -1, kCaptureDefaultMargins);
    // Changes the left margin alone; the other three are read back and set unchanged.
    verticalLayout->setContentsMargins(9, verticalLayout->contentsMargins().top(),
                                       verticalLayout->contentsMargins().right(),
                                       verticalLayout->contentsMargins().bottom());
    QLabel* label = CaptureLabel(frame, "label", tr("Avatar Window size"));
    label->setMaximumHeight(20);
    verticalLayout->addWidget(label);
    avatarSizeWindowComboBox = new QComboBox(frame);
    avatarSizeWindowComboBox->setObjectName(QStringLiteral("avatarSizeWindowComboBox"));
    // OnChangeAvatarWindowSize depends on this order: 0, 1 and 6 are handled by index, and the
    // entries between them are parsed from their text. A new or translated preset has to keep its
    // "width x height" numbers first, joined by a plain x and followed by a space.
    avatarSizeWindowComboBox->addItems(
        {tr("Full Screen"), tr("Current Size"), tr("702x1280 (9:16)"), tr("460x854 (9:16)"),
         tr("768x1024 (3:4)"), tr("480x640 (3:4)"), tr("Custom Size")});
    avatarSizeWindowComboBox->setCurrentIndex(0);
    verticalLayout->addWidget(avatarSizeWindowComboBox);
    for (QSpinBox** spin : {&widthSpinBox, &heightSpinBox}) {
        *spin = new QSpinBox(frame);
        (*spin)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*spin)->setRange(0, 9999);
        (*spin)->setSuffix(tr("pixels"));
        verticalLayout->addWidget(*spin);
    }
    widthSpinBox->setObjectName(QStringLiteral("widthSpinBox"));
    heightSpinBox->setObjectName(QStringLiteral("heightSpinBox"));
    gridLayout_10->addWidget(frame, 0, 0);

    // Direction and duration.
    auto* gridLayout_9 = new QGridLayout;
    gridLayout_9->setObjectName(QStringLiteral("gridLayout_9"));
    gridLayout_9->setHorizontalSpacing(2);
    gridLayout_9->setVerticalSpacing(3);
    frame_3 = new STOutterFrame(frame_2);
    frame_3->setMaximumWidth(120);
    auto* gridLayout_6 =
        CaptureLayout<QGridLayout>(frame_3, "gridLayout_6", 2, QMargins(1, 1, 1, 3));
    QLabel* label_2 = CaptureLabel(frame_3, "label_2", tr("Direction"));
    label_2->setMaximumHeight(20);
    label_2->setAlignment(Qt::AlignCenter);
    gridLayout_6->addWidget(label_2, 0, 0);
    directionComboBox = new QComboBox(frame_3);
    directionComboBox->setObjectName(QStringLiteral("directionComboBox"));
    directionComboBox->setMaximumWidth(80);
    directionComboBox->addItems({tr("Clockwise"), tr("Counter-Clockwise")});
    gridLayout_6->addWidget(directionComboBox, 1, 0);
    gridLayout_9->addWidget(frame_3, 0, 0);
    frame_4 = new STOutterFrame(frame_2);
    frame_4->setMaximumWidth(120);
    auto* gridLayout =
        CaptureLayout<QGridLayout>(frame_4, "gridLayout", -1, kCaptureDefaultMargins);
    QLabel* label_3 = CaptureLabel(frame_4, "label_3", tr("Duration"));
    label_3->setAlignment(Qt::AlignCenter);
    gridLayout->addWidget(label_3, 0, 0);
    durationSpinBox = new QDoubleSpinBox(frame_4);
    durationSpinBox->setObjectName(QStringLiteral("durationSpinBox"));
    durationSpinBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    durationSpinBox->setDecimals(1);
    durationSpinBox->setSuffix(tr(" sec"));
    gridLayout->addWidget(durationSpinBox, 1, 0);
    gridLayout_9->addWidget(frame_4, 1, 0);
    gridLayout_10->addLayout(gridLayout_9, 0, 1);

    // The time display.
    auto* gridLayout_8 = new QGridLayout;
    gridLayout_8->setObjectName(QStringLiteral("gridLayout_8"));
    frame_5 = new QFrame(frame_2);
    frame_5->setObjectName(QStringLiteral("frame_5"));
    frame_5->setMaximumHeight(25);
    auto* gridLayout_3 =
        CaptureLayout<QGridLayout>(frame_5, "gridLayout_3", 0, QMargins(0, 0, 0, 0));
    QLabel* label_4 = CaptureLabel(frame_5, "label_4", tr("Duration"));
    label_4->setMaximumHeight(20);
    label_4->setAlignment(Qt::AlignCenter);
    gridLayout_3->addWidget(label_4, 0, 0);
    gridLayout_8->addWidget(frame_5, 0, 0);
    frame_6 = new STSubFrame(frame_2);
    auto* gridLayout_4 =
        CaptureLayout<QGridLayout>(frame_6, "gridLayout_4", 0, QMargins(0, 0, 0, 0));
    auto* horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(2);
    // The texts of these seven labels are replaced by pictures when the constructor calls
    // ShowDigit.
    HourLabel = CaptureLabel(frame_6, "HourLabel", QStringLiteral("TextLabel"));
    HourLabel->setMaximumWidth(30);
    Spacer_1 = CaptureLabel(frame_6, "Spacer_1", QStringLiteral("sdsa"));
    MinLabel_1 = CaptureLabel(frame_6, "MinLabel_1", QStringLiteral("TextLabel"));
    MinLabel_2 = CaptureLabel(frame_6, "MinLabel_2", QStringLiteral("TextLabel"));
    Spacer_2 = CaptureLabel(frame_6, "Spacer_2", QStringLiteral("TextLabel"));
    SecondLabel_1 = CaptureLabel(frame_6, "SecondLabel_1", QStringLiteral("TextLabel"));
    SecondLabel_2 = CaptureLabel(frame_6, "SecondLabel_2", QStringLiteral("TextLabel"));
    for (QLabel* part :
         {HourLabel, Spacer_1, MinLabel_1, MinLabel_2, Spacer_2, SecondLabel_1, SecondLabel_2})
        horizontalLayout->addWidget(part);
    gridLayout_4->addLayout(horizontalLayout, 0, 0);
    gridLayout_8->addWidget(frame_6, 1, 0);
    gridLayout_10->addLayout(gridLayout_8, 0, 2);

    frame_7 = new QFrame(frame_2);
    frame_7->setObjectName(QStringLiteral("frame_7"));
    frame_7->setFrameShape(QFrame::NoFrame);
    frame_7->setFrameShadow(QFrame::Raised);
    gridLayout_7 = CaptureLayout<QGridLayout>(frame_7, "gridLayout_7", 0, QMargins(0, 0, 0, 0));
    gridLayout_10->addWidget(frame_7, 0, 3);
}

// Fixes the label to the size of its picture, so the row has no slack around the digits. A picture
// that fails to load clears the label but keeps its last size.
void DialogVideoCapture::ShowDigit(QLabel* label, const QPixmap& pixmap)
{
    label->setPixmap(pixmap);
    if (!pixmap.isNull()) label->setFixedSize(pixmap.size());
}

// Shows the form as it is before a recording: the settings that belong to the mode, with the time
// display hidden. Direction and duration belong to the turntable, pause and stop to free view. The
// caption is set separately because the installed title bar has a label of its own.
void DialogVideoCapture::ApplyCaptureMode()
{
    const bool turntable = mode == 0;
    setWindowTitle(turntable ? tr("Turntable Video Capture") : tr("Free-View Video Capture"));
    if (titleBar && titleBar->captionLabel) titleBar->captionLabel->setText(windowTitle());
    frame_3->setVisible(turntable);
    frame_4->setVisible(turntable);
    frame_5->hide();
    frame_6->hide();
    frame_7->show();
    pauseAction->setVisible(!turntable);
    stopAction->setVisible(!turntable);
}

// windowRect records the size last applied, even without a dock. The spin box slot compares
// against it to tell a real change from a mere loss of focus.
void DialogVideoCapture::ApplyWindowSize(int width, int height)
{
    windowRect = QRect(0, 0, width, height); // (0, 0)..(width - 1, height - 1)
    if (host)
        if (STMainDockWidget* dock = host->CaptureDock()) dock->setGeometry(0, 0, width, height);
}

// Turns a combo box entry into a size, shows it in the spin boxes and applies it. Full screen
// comes from the host, the current size from the remembered geometry, and the custom entry from
// the spin boxes themselves.
void DialogVideoCapture::OnChangeAvatarWindowSize(int index)
{
    if (!host) return;
    QSize size;
    switch (index) {
    case 0: size = host->FullScreenGeometry().size(); break;
    case 1: size = rememberedHostGeometry.size(); break;
    case 6: size = QSize(widthSpinBox->value(), heightSpinBox->value()); break;
    default: {
        // The first number of an item is the width.
        const QString text = avatarSizeWindowComboBox->itemText(index);
        // For "702x1280 (9:16)" the part before the space is "702x1280", which splits at the x
        // into 702 and 1280.
        const QString numbers = text.section(QLatin1Char(' '), 0, 0);
        size = QSize(numbers.section(QLatin1Char('x'), 0, 0).toInt(),
                     numbers.section(QLatin1Char('x'), 1, 1).toInt());
        break;
    }
    }
    widthSpinBox->setValue(size.width());
    heightSpinBox->setValue(size.height());
    ApplyWindowSize(size.width(), size.height());
}

// Runs when editing in a spin box ends, which includes leaving it unchanged. The comparison keeps
// a preset selected in that case. If 702 x 1280 is applied and the width is changed to 700, the
// combo box moves to the custom entry and 700 x 1280 is applied.
void DialogVideoCapture::OnChangeAvatarWindowSize()
{
    if (widthSpinBox->value() == windowRect.width() &&
        heightSpinBox->value() == windowRect.height())
        return;
    if (!host) return;
    {
        // Without the blocker, the index change would run the other overload, and the size would
        // be applied twice.
        const QSignalBlocker quiet(avatarSizeWindowComboBox);
        avatarSizeWindowComboBox->setCurrentIndex(6);
    }
    ApplyWindowSize(widthSpinBox->value(), heightSpinBox->value());
}

void DialogVideoCapture::OnChangeTurnDirection(int index) { counterClockwise = index != 0; }

void DialogVideoCapture::OnChangeDurationTime(double value) { duration = float(value); }

// Floats the dock, gives it the selected size and places the dialog in the bottom right corner.
// The size is applied after floating, since a docked widget gets its geometry from the main
// window's layout.
void DialogVideoCapture::ShowForCapture()
{
    QRect screen;
    if (host) {
        if (STMainDockWidget* dock = host->CaptureDock()) {
            dock->showNormal();
            // Read before setFloating, while the size is still the docked one. A dock that already
            // floats leaves the earlier value alone. RestoreAvatarWindow uses the width.
            if (!dock->isFloating()) dockedSize = dock->size();
            host->RedrawView3D();
            dock->TitleBar()->floating = true;
            dock->setFloating(true);
            dock->TitleBar()->UpdateButtons();
        }
        screen = host->MainWindowScreenGeometry();
    }
    // Covers both a missing host and a host that reports an empty geometry.
    if (screen.isEmpty() && QGuiApplication::primaryScreen())
        screen = QGuiApplication::primaryScreen()->geometry();
    OnChangeAvatarWindowSize(avatarSizeWindowComboBox->currentIndex());
    // Must precede the move, which uses the final width and height: on a 1920 x 1080 screen a 616
    // x 132 dialog goes to (1304, 948).
    adjustSize();
    move(screen.width() - width(), screen.height() - height());
    show();
}

// Each call replaces the widget's whole style sheet. Marked means a dashed border; unmarked means
// no border except a solid one on the widget with the focus. Starting a recording and closing the
// dialog remove the mark, and cancelling puts it back.
void DialogVideoCapture::SetCaptureAreaMarked(bool marked)
{
    QWidget* area = host ? host->CaptureHostWidget() : nullptr;
    if (!area) return;
    if (marked)
        area->setStyleSheet(
            QStringLiteral("QWidget {border: 2px dot-dash %1;}").arg(QLatin1String("#F5F5F9")));
    else
        area->setStyleSheet(QStringLiteral("QWidget {border: none;} :focus {border: 2px solid %1;}")
                                .arg(QLatin1String("#FFC44C")));
}

// With ready true a click starts a recording, otherwise it cancels the running one. Pause and stop
// are enabled only in the second case.
void DialogVideoCapture::SetRecordButtonMode(bool ready)
{
    // Both slots are disconnected first, whichever was connected. Calling this twice with the same
    // mode would otherwise add a second connection, and one click would run the slot twice.
    disconnect(startAction, &QAction::triggered, this, &DialogVideoCapture::OnCancelRecording);
    disconnect(startAction, &QAction::triggered, this, &DialogVideoCapture::OnStartRecording);
    if (ready) {
        connect(startAction, &QAction::triggered, this, &DialogVideoCapture::OnStartRecording);
        startAction->setIcon(CaptureIcon({{"capture_01rec_none.png", QIcon::Normal},
                                          {"capture_01rec_on.png", QIcon::Selected},
                                          {"capture_01rec_over.png", QIcon::Active}}));
    } else {
        connect(startAction, &QAction::triggered, this, &DialogVideoCapture::OnCancelRecording);
        startAction->setIcon(CaptureIcon({{"capture_01rec_refresh_none.png", QIcon::Normal},
                                          {"capture_01rec_refresh_on.png", QIcon::Selected},
                                          {"capture_01rec_refresh_over.png", QIcon::Active}}));
    }
    pauseAction->setEnabled(!ready);
    stopAction->setEnabled(!ready);
    update();
}

// Creates a video object only if the host has none, so one that is already there is kept. The new
// one is handed to the host and is given a file in a unique temporary folder.
void DialogVideoCapture::StartFreeViewRecording()
{
    if (host && !host->CurrentVideoObject())
        host->TakeVideoObject(
            new VideoObject(MakeUniqueTempFolder() + QStringLiteral("tmpVidoe.avi")));
}

// Sets up the recording for the mode, then swaps the settings for the time display. Capturing is
// switched on only after the recorder or video object has been requested and the dashed mark
// removed.
void DialogVideoCapture::OnStartRecording()
{
    if (host) host->SetOverlayPanelsVisible(false);
    if (mode == 1)
        StartFreeViewRecording();
    else if (host)
        // Whole seconds only: 2.9 s records 2 s.
        host->StartVideoRecorder(QRect(), float(int(duration)), counterClockwise);
    // Has to run before the lines below: it shows the mode's settings and hides the time display,
    // and they then reverse both for the recording.
    ApplyCaptureMode();
    frame->hide();
    frame_3->hide();
    frame_4->hide();
    frame_5->show();
    frame_6->show();
    SetCaptureAreaMarked(false);
    if (host) host->SetCapturingVideo(true);
    SetRecordButtonMode(false);
}

// The start button runs this while a recording is on. It drops the recorder but keeps the dialog
// open, with the area marked and the button ready for another start. Capturing is switched off
// before the recorder is deleted.
void DialogVideoCapture::OnCancelRecording()
{
    ApplyCaptureMode();
    if (host) {
        host->SetOverlayPanelsVisible(true);
        host->SetCapturingVideo(false);
        host->DeleteVideoRecorder();
    }
    SetCaptureAreaMarked(true);
    SetRecordButtonMode(true);
    adjustSize();
    update();
}

// The action has already toggled when this runs, so checked means paused and capturing goes off;
// the next click turns it on again.
void DialogVideoCapture::OnPauseRecording()
{
    if (host) host->SetCapturingVideo(!pauseAction->isChecked());
}

void DialogVideoCapture::OnFinishRecord()
{
    if (host) host->StopVideoCapture();
}

// "7" gives the picture ending in 07. Whatever is not a single character from 0 to 8 gives the 9
// picture: "9" itself, but also an empty or longer text.
QString DialogVideoCapture::DigitImagePath(const QString& digit)
{
    const QString shown =
        digit.size() == 1 && digit[0] >= QLatin1Char('0') && digit[0] <= QLatin1Char('8')
            ? digit
            : QStringLiteral("9");
    return QLatin1String(kCaptureImageFolder) + QStringLiteral("ani_img_num_0") + shown +
           QStringLiteral(".png");
}

// Picks one digit from a number of one or two characters. "47" gives 4 for the tens and 7 for the
// ones; "5" gives 0 and 5.
QPixmap DialogVideoCapture::DigitPixmap(const QString& text, bool tens)
{
    QString digit;
    if (tens)
        digit = text.size() == 2 ? text.left(1) : QStringLiteral("0");
    else
        digit = text.size() == 2 ? text.mid(1, 1) : text;
    return QPixmap(DigitImagePath(digit));
}

// Spreads the hours, minutes and seconds over five digit labels. value() returns an empty string
// for a missing part, so a short list does not read past its end.
void DialogVideoCapture::UpdateTimeDisplay(float seconds)
{
    const QStringList parts = SecondsToHmsList(seconds);
    // One image for the hours: its ones digit, 9 from ten hours on.
    const QString hours = parts.value(0);
    ShowDigit(HourLabel, QPixmap(DigitImagePath(hours.size() == 1 ? hours : QStringLiteral("9"))));
    ShowDigit(MinLabel_1, DigitPixmap(parts.value(1), true));
    ShowDigit(MinLabel_2, DigitPixmap(parts.value(1), false));
    ShowDigit(SecondLabel_1, DigitPixmap(parts.value(2), true));
    ShowDigit(SecondLabel_2, DigitPixmap(parts.value(2), false));
    // The labels have just taken the sizes of their new pictures, so the dialog is fitted to them
    // again.
    adjustSize();
    update();
}

// Puts the settings back to clockwise and 3 s. The fields are assigned directly because the
// blocked widgets do not run the slots that would normally update them.
void DialogVideoCapture::ResetRecordingState()
{
    recordingOpen = false;
    counterClockwise = false;
    {
        const QSignalBlocker quiet(directionComboBox);
        directionComboBox->setCurrentIndex(0);
    }
    duration = 3.0f;
    {
        const QSignalBlocker quiet(durationSpinBox);
        durationSpinBox->setValue(3.0);
    }
    SetRecordButtonMode(true);
    pauseAction->setEnabled(false);
    stopAction->setEnabled(false);
    {
        const QSignalBlocker quiet(pauseAction);
        pauseAction->setChecked(false);
    }
    // Undoes what ApplyCaptureMode and OnStartRecording have hidden, whatever the mode. The
    // selection that belongs to a mode holds again only after ApplyCaptureMode has run.
    for (QFrame* group : {frame, frame_2, frame_3, frame_4, frame_5, frame_6, frame_7})
        group->show();
    for (QAction* action : {startAction, pauseAction, stopAction}) action->setVisible(true);
}

// Reverses ShowForCapture: the dock is docked again, its normal geometry is set to the remembered
// one, and the dialog hides.
void DialogVideoCapture::RestoreAvatarWindow()
{
    if (host)
        if (STMainDockWidget* dock = host->CaptureDock()) {
            dock->TitleBar()->floating = false;
            // Read before setFloating(false), after which the answer would always be no. A dock
            // that was not floating keeps its present width.
            const bool wasFloating = dock->isFloating();
            dock->setFloating(false);
            dock->TitleBar()->UpdateButtons();
            dock->SetNormalGeometry(rememberedHostGeometry);
            // Docked again, the window lays it out from its size hint.
            auto* window = qobject_cast<QMainWindow*>(dock->parentWidget());
            // dockedSize is valid only if ShowForCapture found the dock docked. Only the width is
            // restored; the height is left to the main window.
            if (wasFloating && window && dockedSize.isValid())
                window->resizeDocks({dock}, {dockedSize.width()}, Qt::Horizontal);
        }
    hide();
}

// Resets the form and restores the surroundings, but does not touch the capturing flag or the
// recorder; closeEvent handles those.
void DialogVideoCapture::CloseCapture()
{
    ResetRecordingState();
    if (host) {
        SetCaptureAreaMarked(false);
        RestoreAvatarWindow();
        host->SetOverlayPanelsVisible(true);
    }
    // RestoreAvatarWindow has already hidden the dialog if there is a host; this covers the case
    // without one.
    hide();
}

// QDialog's own reject would only hide the dialog. Going through close makes Escape run
// closeEvent, so the dock is restored and the recorder is deleted.
void DialogVideoCapture::reject() { close(); }

// Capturing is switched off before the recorder is deleted, in the same order as when cancelling.
// The base class is not called, because QDialog's closeEvent would call reject, which closes
// again.
void DialogVideoCapture::closeEvent(QCloseEvent* event)
{
    CloseCapture();
    if (host) {
        host->SetCapturingVideo(false);
        host->DeleteVideoRecorder();
    }
    event->accept();
}

} // namespace Sartorine
