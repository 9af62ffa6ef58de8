/*
 * Makes one tile of the library listing, a picture above a name, and turns mouse actions on it
 * into calls on the panel and the main window. Loading happens in the constructor: InitUI builds
 * the frames, InitIconLabel asks LoadThumbnail for a picture, and the icon for the file's
 * extension steps in where none can be had. Afterwards the path and its extension decide what a
 * press, double click or menu entry does. A press selects the tile and may then record where a
 * drag starts or open one of two menus. Folders are opened through the panel, files through the
 * main window.
 */
#include "app/browsers/FinderIconProvider.h"

#include "app/browsers/FinderInterface.h"
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/VestoriaInterface.h"
#include "core/Failure.h"
#include "core/FileContainer.h"
#include "core/Utility.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "files/OpenableFiles.h"
#include "view/DropPayload.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QVBoxLayout>

#include <cstdio>

namespace Sartorine {

namespace {

// The label's margins take 7 pixels above and 10 below, which leaves 87 - 17 = 70 for the picture,
// the length pictures are scaled to. mousePressEvent uses the same height to tell the picture from
// the name.
constexpr int kPictureLabelHeight = 87;
constexpr int kNameLabelHeight = 26;

// Also installs the layout on its owner, which is why InitUI can reach it through layout().
QVBoxLayout* TightColumn(QWidget* owner, Qt::Alignment alignment)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    if (alignment) layout->setAlignment(alignment);
    return layout;
}

// The size a picture of this size is scaled to: 70 on its long side.
QSize ScaledPictureSize(const QSize& size)
{
    // A picture of 4000 x 3000 becomes 70 x 52, and a small one is enlarged: 10 x 5 becomes 70 x
    // 35. The short side is at least 1, so a 5 x 1000 strip gives 1 x 70 and not an empty size.
    // The products are taken in 64 bits so that huge sizes do not overflow, and a zero width does
    // not divide by zero.
    const int length = FinderIconProvider::PictureLength;
    if (size.width() < size.height())
        return QSize(qMax(1, int(qint64(size.width()) * length / size.height())), length);
    return QSize(length, qMax(1, int(qint64(size.height()) * length / qMax(1, size.width()))));
}

int Message(const char* text)
{
    return ShowMessageBoxOfKind(QCoreApplication::translate("FinderIconProvider", text), 0);
}

} // namespace

// Ends in a slash, since callers append the bare icon name.
const char* FinderIconProvider::ResourceFolder() { return ":Vestoria/Resources/Library/"; }

// decoded may hand over a picture that was decoded beforehand; with null the file is decoded here.
// The menus and actions are children of the tile and go with it.
FinderIconProvider::FinderIconProvider(const QString& path, FinderInterface* browser,
                                       VestoriaInterface* mainWindow, const DecodedPicture* decoded)
    : path(path),
      decoded(decoded),
      browser(browser),
      mainWindow(mainWindow)
{
    workspaceMenu = new QMenu(this);
    addToWorkplaceAction = new QAction(this);
    addToWorkplaceAction->setText(QStringLiteral("Add To Workspace"));
    addToWorkplaceAction->setObjectName(QStringLiteral("actionAddToWorkplace"));
    connect(addToWorkplaceAction, &QAction::triggered, this, &FinderIconProvider::OnAddToWorkplace);
    workspaceMenu->addAction(addToWorkplaceAction);

    cadMenu = new QMenu(this);
    openCadAction = new QAction(this);
    updateCadAction = new QAction(this);
    addCadAction = new QAction(this);
    openCadAction->setText(QStringLiteral("Open"));
    openCadAction->setObjectName(QStringLiteral("openCadFile"));
    updateCadAction->setText(QStringLiteral("Update"));
    updateCadAction->setObjectName(QStringLiteral("UpdateCadFile"));
    addCadAction->setText(QStringLiteral("Add"));
    addCadAction->setObjectName(QStringLiteral("AddCadFile"));
    cadMenu->addAction(openCadAction);
    cadMenu->addAction(addCadAction);
    cadMenu->addAction(updateCadAction);
    connect(openCadAction, &QAction::triggered, this, &FinderIconProvider::OnOpenCadFile);
    connect(addCadAction, &QAction::triggered, this, &FinderIconProvider::OnAddCadFile);
    connect(updateCadAction, &QAction::triggered, this, &FinderIconProvider::OnUpdateCadFile);
    connect(workspaceMenu, &QMenu::aboutToShow, this, &FinderIconProvider::UpdateMenu);
    setFocusPolicy(Qt::WheelFocus);
    InitUI();
    // The decoded picture is only borrowed for the constructor. Clearing the pointer keeps later
    // code from reading it after its owner has let it go.
    this->decoded = nullptr;
}

FinderIconProvider::~FinderIconProvider() = default;

// Lower case, so that a file named Shirt.PAC passes the same comparisons as shirt.pac.
QString FinderIconProvider::Extension() const { return GetFileExtension(path).toLower(); }

void FinderIconProvider::InitUI()
{
    setFixedWidth(TileWidth);
    TightColumn(this, Qt::AlignTop | Qt::AlignLeft);
    outerFrame = new QFrame(this);
    outerFrame->setObjectName(QStringLiteral("IconProviderFrame"));
    InitFrame(outerFrame);
    layout()->addWidget(outerFrame);
}

// Stacks the picture over the name. A name that fits is centred; a longer one is aligned left and,
// for a file, shortened in the middle so that its extension stays readable.
void FinderIconProvider::InitFrame(QFrame* frame)
{
    QVBoxLayout* column = TightColumn(frame, Qt::AlignTop | Qt::AlignLeft);
    auto* pictureFrame = new QFrame(frame);
    pictureFrame->setObjectName(QStringLiteral("IconFrame"));
    InitIconLabel(pictureFrame);
    column->addWidget(pictureFrame);

    nameLabel = new QLabel(frame);
    nameLabel->setObjectName(QStringLiteral("FilenameLabel"));
    nameLabel->setFixedSize(TileWidth, kNameLabelHeight);
    nameLabel->setContentsMargins(2, 0, 2, 0);
    const QString name = path.isEmpty() ? QString() : GetFileName(path);
    const QFontMetrics metrics(QApplication::font());
    // The label's two side margins of 2 and a reserve of 12 are taken off the tile's width.
    const int room = TileWidth - 2 - 2 - 12;
    if (metrics.horizontalAdvance(name) < room) {
        nameLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        nameLabel->setText(name);
    } else {
        nameLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        // A folder has no extension to keep, so its name is set whole and the label cuts it off at
        // the right edge.
        if (QFileInfo(path).isDir()) {
            nameLabel->setText(name);
        } else {
            const int dot = name.lastIndexOf(QLatin1Char('.'));
            const QString extension = dot < 0 ? name : name.mid(dot + 1);
            const QString base = dot < 0 ? QString() : name.left(dot);
            const QString dots = QStringLiteral("...");
            // What is left for the start of the name once the dots and the extension have their
            // place. It can be zero or less with a long extension; then no letter is kept.
            // Otherwise letters are added while they fit, so long_garment_name.pac may become
            // long_gar...pac.
            const int left = room - metrics.horizontalAdvance(dots) - metrics.horizontalAdvance(extension);
            int keep = 0;
            while (keep < base.size() && metrics.horizontalAdvance(base.left(keep + 1)) < left) ++keep;
            nameLabel->setText(base.left(keep) + dots + extension);
        }
    }
    column->addWidget(nameLabel);
}

void FinderIconProvider::InitIconLabel(QFrame* pictureFrame)
{
    iconLabel = new QLabel(pictureFrame);
    iconLabel->setFixedSize(TileWidth, kPictureLabelHeight);
    iconLabel->setContentsMargins(7, 7, 7, 10);
    iconLabel->setAlignment(Qt::AlignCenter);
    if (!path.isEmpty()) {
        // LoadThumbnail reports false for an unreadable path or a picture file that does not open,
        // and the icon by extension is used. A picture that opens but cannot be decoded reports
        // true with no picture set, and its tile stays blank.
        if (!LoadThumbnail()) UseKindIcon(Extension());
        if (picture) iconLabel->setPixmap(*picture);
        iconLabel->setToolTip(QFileInfo(path).isDir() ? path : GetFileName(path));
    }
    TightColumn(pictureFrame, Qt::Alignment())->addWidget(iconLabel);
}

void FinderIconProvider::UseKindIcon(const QString& extension)
{
    picture = std::make_unique<QPixmap>(QString::fromLatin1(ResourceFolder()) +
                                        GetLibraryIconName(extension));
}

void FinderIconProvider::SetScaledPicture(const QPixmap& source)
{
    // The target size already keeps the proportions, so the scaling may ignore them; keeping them
    // a second time could lose a pixel to rounding.
    picture = std::make_unique<QPixmap>(
        source.scaled(ScaledPictureSize(source.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// Tries the cases in order: folder, picture file, container file, anything else. The container and
// the remaining cases fall back on the icon by themselves, so true means that the tile's picture
// is settled, not that the file had a thumbnail.
bool FinderIconProvider::LoadThumbnail()
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isReadable()) return false;
    if (info.isDir()) {
        picture = std::make_unique<QPixmap>(QString::fromLatin1(ResourceFolder()) +
                                            QStringLiteral("library_img_file_user_L.png"));
        return true;
    }
    const QString extension = Extension();
    if (IsImageFileExtension(extension)) return LoadPictureFile();
    if (IsContainerFileExtension(extension)) {
        LoadContainerThumbnail(extension);
        return true;
    }
    UseKindIcon(extension);
    return true;
}

// Uses no state of a tile and yields a QImage, not a QPixmap, so the result can be made ahead of
// the tile and passed to its constructor. opened tells a file that could not be read from one that
// was read but not decoded, in which case error holds the reason.
FinderIconProvider::DecodedPicture FinderIconProvider::DecodePicture(const QString& path)
{
    DecodedPicture out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return out;
    out.opened = true;
    // Decoded straight at its tile size: a camera picture is never held whole.
    QImageReader reader(&file);
    // Some formats do not tell their size before decoding. Then no scaled size is set, the picture
    // is read in full, and the check after reading brings it down.
    const QSize size = reader.size();
    if (size.isValid() && !size.isEmpty()) reader.setScaledSize(ScaledPictureSize(size));
    out.image = reader.read();
    if (out.image.isNull()) {
        out.error = reader.errorString();
        return out;
    }
    // Does nothing when the reader has already delivered the wanted size.
    const QSize wanted = ScaledPictureSize(out.image.size());
    if (out.image.size() != wanted)
        out.image = out.image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return out;
}

bool FinderIconProvider::LoadPictureFile()
{
    // Decodes the file only when no picture was handed over. The reference picks one of the two
    // results without copying it.
    const DecodedPicture own = decoded ? DecodedPicture() : DecodePicture(path);
    const DecodedPicture& result = decoded ? *decoded : own;
    if (!result.opened) return false;
    if (result.image.isNull()) {
        // A damaged picture leaves its tile blank; the listing goes on.
        std::fprintf(stderr, "Library: cannot decode the picture %s: %s\n", qPrintable(path),
                     qPrintable(result.error));
        // Leaving picture null is what makes the tile blank; returning false instead would bring
        // up the icon by extension.
        picture.reset();
        return true;
    }
    picture = std::make_unique<QPixmap>(QPixmap::fromImage(result.image));
    return true;
}

void FinderIconProvider::LoadContainerThumbnail(const QString& extension)
{
    QPixmap thumbnail;
    bool read = false;
    {
        // The thumbnail is asked for only when the header was read and announces one. The block
        // ends the container's life before the picture is scaled; the pixmap lives outside it
        // because it is still needed.
        FileContainer container(path);
        read = container.IsHeaderRead() && container.HasThumbnail() &&
               container.ReadThumbnail(thumbnail) && !thumbnail.isNull();
    }
    if (read)
        SetScaledPicture(thumbnail);
    else
        UseKindIcon(extension);
}

QString FinderIconProvider::GetFrameStyleSheet() const { return outerFrame->styleSheet(); }

// Each tile draws only its bottom and right lines, so neighbours do not double them, and the last
// column leaves out the right one. States 0 and 1 choose a background; another value sets none.
void FinderIconProvider::UpdateFrameStyle(int state)
{
    // The rule's brace stays open until the last append, so further properties have to be added
    // before it. Each later piece fills in its own %1, because the arguments here are already used
    // up.
    QString sheet = QStringLiteral(
                        "QFrame#IconProviderFrame, QLabel#FilenameLabel {border-top: none; "
                        "border-top-width: 0px; border-left: none; border-left-width: 0px;"
                        "border-bottom-width: 1px; border-bottom-color: %1; border-style: solid;"
                        "font: %2; color: %3;")
                        .arg(QStringLiteral("#0C0C0D"), QStringLiteral("11px"), QStringLiteral("#EDEDF2"));
    if (m_isLastColumn)
        sheet += QStringLiteral("border-right: none; border-right-width: 0px;");
    else
        sheet += QStringLiteral("border-right-width: 1px; border-right-color: %1;").arg(QStringLiteral("#0C0C0D"));
    if (state == 0)
        sheet += QStringLiteral("background-color: %1;").arg(QStringLiteral("#111112"));
    else if (state == 1)
        sheet += QStringLiteral("background-color: %1;").arg(QStringLiteral("#1D1D1F"));
    sheet += QStringLiteral("}");
    outerFrame->setStyleSheet(sheet);
}

// Any button selects the tile, and one that is already selected is not reported again. Beyond
// that, only a press on the picture of a file does more: the left button prepares a drag, the
// right one opens a menu.
void FinderIconProvider::mousePressEvent(QMouseEvent* event)
{
    if (path.isEmpty()) return;
    if (!m_isSelected) {
        if (browser) browser->SelectFile(path);
        m_isSelected = true;
        UpdateFrameStyle(0);
        repaint();
    }
    if (nameLabel->text() == QLatin1String("..") || QFileInfo(path).isDir()) return;
    const QString extension = Extension();
    const QRect pictureRect(0, 0, TileWidth, kPictureLabelHeight);
    // The rectangle covers the rows 0 to 86 of the tile; a press on the name below it ends here,
    // with the tile selected.
    if (!pictureRect.contains(event->pos())) return;
    if (event->button() == Qt::LeftButton) {
        // mouseMoveEvent measures the drag distance from this point.
        if (IsOpenableFileExtension(extension) || IsImageFilterExtension(extension))
            pressPosition = event->pos();
        return;
    }
    if (event->button() != Qt::RightButton || !HasLibraryContextMenu(extension)) return;
    // The workspace menu is the default. The CAD menu replaces it only for CAD design files while
    // the converter is available, and its Add and Update are enabled only when the pattern editor
    // has edited patterns.
    QMenu* menu = workspaceMenu;
    if (IsCadDesignFileExtension(extension) && Converter().IsAvailable()) {
        PatternEditor* editor = gLibrary.GetPatternEditor();
        const bool patterns = editor && editor->EditedPatterns().size() > 0;
        addCadAction->setEnabled(patterns);
        updateCadAction->setEnabled(patterns);
        // A zip of a pattern system holds a "tmp" entry; any other is a model.
        if (extension != QLatin1String("zip") || IsZipFile(path)) menu = cadMenu;
    }
    // popup returns at once and the choice arrives later through the actions' signals, so the
    // menus have to be members and not locals.
    menu->popup(QCursor::pos());
}

// The path travels as UTF-8, which the receiving side has to decode the same way. The caller owns
// the result; in mouseMoveEvent the QDrag takes it over.
QMimeData* FinderIconProvider::DragData(const QString& path)
{
    // Only the program's own type: an outside program cannot imitate a
    // library drag to have a path of its choosing opened.
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(DropPayload::ItemMimeType()), path.toUtf8());
    return data;
}

void FinderIconProvider::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || path.isEmpty()) return;
    // Keeps a slightly shaky click from turning into a drag. With a start distance of 10, a move
    // from (20, 30) to (24, 35) counts 4 + 5 = 9 and is ignored.
    if ((event->pos() - pressPosition).manhattanLength() < QApplication::startDragDistance()) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(DragData(path));
    // Returns only when the drag has been dropped or cancelled.
    drag->exec(Qt::CopyAction | Qt::MoveAction);
}

// Folders are entered through the panel and files are opened by extension. Pictures only get a
// hint, because they are applied by dropping them onto a pattern.
void FinderIconProvider::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (path.isEmpty() || event->button() != Qt::LeftButton) return;
    const QFileInfo info(path);
    if (info.isDir()) {
        QString target = path;
        if (GetFileName(path) == QLatin1String("..")) {
            // Works out the parent folder from the text of the path. For /lib/shirts/.. the tail
            // is /shirts/.. and removing it leaves /lib.
            const QString tail = QStringLiteral("/") + path.section(QLatin1Char('/'), -2, -2) +
                                 QStringLiteral("/") + path.section(QLatin1Char('/'), -1, -1);
            target.remove(tail, Qt::CaseSensitive);
        }
        const QFileInfo targetInfo(target);
        // A folder that has gone since the listing was made is passed over silently; a root or an
        // unreadable folder is refused with a message, and the panel stays where it is.
        if (!targetInfo.isDir()) return;
        if (QDir(target).isRoot()) {
            Message("Can't move to the root folder.");
            return;
        }
        if (!targetInfo.isReadable()) {
            Message("No read permission.");
            return;
        }
        if (browser) browser->ShowFolder(target);
        return;
    }
    const QString extension = GetFileExtension(GetFileName(path)).toLower();
    if (IsOpenableFileExtension(extension)) {
        if (mainWindow) mainWindow->OpenFile(path, false);
    } else if (IsImageFilterExtension(extension)) {
        Message("Please drop the image file onto pattern.");
    } else {
        Message("File type not supported.");
    }
}

// Reports the file under the mouse to the panel, and leaveEvent takes it back with an empty path.
void FinderIconProvider::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    if (browser) browser->ShowHoveredFile(path);
}

void FinderIconProvider::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (browser) browser->ShowHoveredFile(QString());
}

void FinderIconProvider::UpdateMenu() {}

void FinderIconProvider::OnAddToWorkplace()
{
    const QString extension = Extension();
    // -1 stands for an extension without a kind and adds nothing. The test below has to be for
    // zero or more, since 0 is a kind of its own: Shirt.PAC is lowered to pac, gets 0 and is
    // added.
    int kind = -1;
    if (extension == QLatin1String("avt") || extension == QLatin1String("dae") ||
        extension == QLatin1String("obj") || extension == QLatin1String("stl"))
        kind = 4;
    else if (extension == QLatin1String("pacx"))
        kind = 31;
    else if (extension == QLatin1String("pac") || extension == QLatin1String("zpac"))
        kind = 0;
    else if (extension == QLatin1String("dxf"))
        kind = 15;
    if (kind >= 0 && mainWindow) mainWindow->AddFileOfKind(kind, path, false);
}

void FinderIconProvider::OnOpenCadFile()
{
    // Open and Update make the same call and differ only in its last argument, false here and true
    // in OnUpdateCadFile.
    if (IsCadDesignFileExtension(Extension()) && mainWindow) mainWindow->OpenFile(path, false);
}

void FinderIconProvider::OnAddCadFile()
{
    const QString extension = Extension();
    // The three CAD extensions have kinds of their own, apart from those in OnAddToWorkplace. Any
    // other extension gives -1 and adds nothing.
    const int kind = extension == QLatin1String("mdl")   ? 39
                     : extension == QLatin1String("zip") ? 38
                     : extension == QLatin1String("dsn") ? 40
                                                         : -1;
    if (kind >= 0 && mainWindow) mainWindow->AddFileOfKind(kind, path, false);
}

void FinderIconProvider::OnUpdateCadFile()
{
    if (IsCadDesignFileExtension(Extension()) && mainWindow) mainWindow->OpenFile(path, true);
}

} // namespace Sartorine
