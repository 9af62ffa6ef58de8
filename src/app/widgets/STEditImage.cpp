/*
 * Builds the row of name, thumbnail and two buttons, and runs the file chooser for it. A click on
 * btModif or a press on the thumbnail ends in OnPushToolButton, which hands the chosen path out
 * through ImageChanged. Nothing is loaded or stored here: the slots for a changed texture and for
 * Delete are empty virtuals that a derived row fills in. The thumbnail has no click signal of its
 * own, so its presses arrive through eventFilter, which knows it by its object name; SetUsable
 * relies on that name.
 */
#include "app/widgets/STEditImage.h"

#include "app/dialogs/FileDialog.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "core/frame/MainFrameBase.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSettings>
#include <QToolButton>

namespace Sartorine {

// The one stem replaces all three %1 marks: "property_btn_del" gives property_btn_del_none.png at
// rest, property_btn_del_over.png under the mouse and property_btn_del_on.png while pressed. A new
// stem therefore needs all three pictures in the resources.
QString PropertyButtonStyle(const char* stem)
{
    return QStringLiteral("QToolButton {background-image: url(:Vestoria/Resources/Property/%1_none.png);} "
                          "QToolButton:hover {background-repeat: no-repeat; background-image: "
                          "url(:Vestoria/Resources/Property/%1_over.png); }QToolButton:pressed "
                          "{background-repeat: no-repeat; background-image: "
                          "url(:Vestoria/Resources/Property/%1_on.png); }")
        .arg(QLatin1String(stem));
}

namespace {
QToolButton* SquareButton(QWidget* parent, const char* name, bool checkable)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(19, 19);
    button->setIconSize(QSize(19, 19));
    button->setCheckable(checkable);
    return button;
}

// Does nothing when there is no main frame, so the row also works without a 3D view. The
// interaction is reset on both calls, before the timer is touched.
void ResetAndRunTimer(bool running)
{
    if (MainFrameBase* frame = MainFrame()) {
        frame->ResetViewInteraction();
        frame->SetViewTimerRunning(running);
    }
}
} // namespace

QString TextureImageFilter()
{
    return QStringLiteral("Image File (") +
           QStringLiteral("*.jpg *.jpeg *.png *.bmp *.wbmp *.psd *.ico *.tga *.tif *.tiff *.gif *.mng *.jng *.dds "
                          "*.hdr *.koa *.lbm *.iff *.pbm *.pcd *.pcx *.pgm *.ppm *.ras *.cut *.xmb *.xpm *.sgi "
                          "*.g3 *.exr *j2k *.jp2 *.pfm *.pict *.pct") +
           QStringLiteral(")");
}

// The widget starts with no Qt parent; owner is only remembered in ownerPage and does not delete
// it. Until a layout or a parent adopts the row, whoever created it has to delete it.
STEditImage::STEditImage(const QString& text, QWidget* owner) : QWidget(nullptr), ownerPage(owner)
{
    setObjectName(QStringLiteral("STEditImage"));
    resize(155, 23);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAutoFillBackground(true);
    auto* baseLayout = new QHBoxLayout(this);
    baseLayout->setObjectName(QStringLiteral("baseLayout"));
    baseLayout->setSpacing(0);
    baseLayout->setContentsMargins(0, 0, 0, 0);
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    label->setMinimumHeight(22);
    label->setMaximumHeight(22);
    auto* grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    auto* thumbRow = new QHBoxLayout;
    thumbRow->setObjectName(QStringLiteral("horizontalLayout"));
    thumbRow->setSpacing(0);
    lbModif = new QLabel(this);
    lbModif->setObjectName(QStringLiteral("lbModif"));
    lbModif->setFixedSize(61, 19);
    lbModif->setAutoFillBackground(true);
    // A thumbnail of any size is stretched to the fixed 61 by 19 area, so callers need not scale
    // it first.
    lbModif->setScaledContents(true);
    thumbRow->addWidget(lbModif);
    // Checkable, so that a click leaves the button down while the dialog is open; OnPushToolButton
    // raises it again.
    btModif = SquareButton(this, "btModif", true);
    btModif->setAutoFillBackground(true);
    btDelete = SquareButton(this, "btDelete", false);
    grid->addLayout(thumbRow, 0, 1);
    grid->addWidget(btModif, 0, 2);
    grid->addWidget(btDelete, 0, 3);
    baseLayout->addWidget(label);
    baseLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    baseLayout->addLayout(grid);
    setWindowFlags(Qt::FramelessWindowHint);

    btModif->setStyleSheet(PropertyButtonStyle("property_btn_texture"));
    btDelete->setStyleSheet(PropertyButtonStyle("property_btn_del"));
    connect(btModif, &QToolButton::clicked, this, &STEditImage::OnPushToolButton);
    connect(btDelete, &QToolButton::clicked, this, &STEditImage::OnPushDeleteToolButton);
    lbModif->installEventFilter(this);
    label->setText(text);
}

// Null empties the thumbnail. The label keeps its own QPixmap, so the one passed in need not
// outlive the call.
void STEditImage::SetPixmap(const QPixmap* pixmap)
{
    if (pixmap) {
        lbModif->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        lbModif->setPixmap(*pixmap);
    } else {
        lbModif->setPixmap(QPixmap());
    }
}

// Disabling the label is not enough to stop the chooser: an event filter sees a mouse press before
// the disabled widget drops it. Changing the object name makes the test in eventFilter fail, and
// changing it back makes it pass again.
void STEditImage::SetUsable(bool usable)
{
    // The filter answers the name "lbModif" only.
    lbModif->setObjectName(usable ? QStringLiteral("lbModif") : QStringLiteral("lbModif Not Using"));
    // The element type is spelled out because a label and tool buttons share no type that the
    // braces could deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{lbModif, btModif, btDelete}) w->setEnabled(usable);
}

void STEditImage::SetElements(const QList<Element*>&) {}
void STEditImage::OnTextureChanged(QString) {}
void STEditImage::OnPushDeleteToolButton() {}

bool STEditImage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched->objectName() == QLatin1String("lbModif"))
        OnPushToolButton();
    // The press is never consumed, so the label still gets it after the chooser has closed.
    return false;
}

// Both calls of ResetAndRunTimer must be reached, as the timer stays stopped until the second one;
// an early return between them would leave the view standing still.
void STEditImage::OnPushToolButton()
{
    // No frame is simulated or drawn while the file dialog is open.
    ResetAndRunTimer(false);
    QString folder;
    // The dialog starts beside the current texture if that file still exists. If it was moved or
    // deleted, or path is empty, the remembered folder is used, and with none stored the
    // application's own folder.
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        folder = QFileInfo(path).absolutePath();
    } else {
        QSettings store(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path"));
        folder = store.value(QStringLiteral("LastLoadedTextureImageFilePath")).toString();
        if (folder.isEmpty()) folder = GetApplicationFolder();
    }
    const QString chosen = FileDialog::GetOpenFileName(this, tr("Open file"), folder, TextureImageFilter());
    // A cancelled dialog gives an empty name and emits nothing. Receivers run inside this emit, so
    // a texture is loaded while the view's timer is still stopped.
    if (!chosen.isEmpty()) Q_EMIT ImageChanged(chosen);
    // setChecked does not emit clicked, so this cannot open the chooser again. After a press on
    // the thumbnail the button was not down and nothing changes.
    btModif->setChecked(false);
    ResetAndRunTimer(true);
}

} // namespace Sartorine
