// FinderIconProvider: one tile of the library's folder view: the file's
// picture (its own image, the thumbnail stored in a program file, or its
// kind's icon) above its elided name. A press selects it through the panel, a
// double click opens the file or enters the folder, a drag carries the path
// under the program's private drop type, and a right click offers adding the
// file to the workspace or the converter's commands for pattern-system
// files. A tile with an empty path fills the grid and ignores the mouse.
// GUI thread only.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMimeData;
class QPixmap;

namespace Sartorine {

class FinderInterface;
class VestoriaInterface;

class FinderIconProvider : public QWidget {
    Q_OBJECT
public:
    // The resource folder of the kind icons, the folder icon and the panel's
    // pictures.
    static const char* ResourceFolder();
    // A tile is this wide and high.
    static constexpr int TileWidth = 84;
    static constexpr int TileHeight = 113;
    // Pictures are scaled to this length on their long side.
    static constexpr int PictureLength = 70;

    // A picture file decoded at its tile size, on any thread.
    struct DecodedPicture {
        bool opened = false; // the file could be opened for reading
        QImage image;        // null when it did not decode
        QString error;
    };
    static DecodedPicture DecodePicture(const QString& path);

    // decoded: the picture file's DecodePicture made beforehand (the folder
    // view decodes its pictures side by side), or null.
    FinderIconProvider(const QString& path, FinderInterface* browser, VestoriaInterface* mainWindow,
                       const DecodedPicture* decoded = nullptr);
    ~FinderIconProvider() override;

    // Loads the picture; false when nothing usable was loaded.
    bool LoadThumbnail();
    // 0 selected, 1 not selected, any other state no background.
    void UpdateFrameStyle(int state);

    const QString& GetPath() const { return path; }
    // Null for a filler tile, and for a picture that did not decode.
    const QPixmap* GetPicture() const { return picture.get(); }
    QLabel* GetIconLabel() const { return iconLabel; }
    QLabel* GetNameLabel() const { return nameLabel; }
    QMenu* GetWorkspaceMenu() const { return workspaceMenu; }
    QMenu* GetCadMenu() const { return cadMenu; }
    QString GetFrameStyleSheet() const;
    // What a tile's drag carries: the path under the program's private type
    // only. The caller owns it.
    static QMimeData* DragData(const QString& path);

    bool m_isLastColumn = false;
    bool m_isSelected = false;

public Q_SLOTS:
    void UpdateMenu();
    void OnAddToWorkplace();
    void OnOpenCadFile();
    void OnAddCadFile();
    void OnUpdateCadFile();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void InitUI();
    void InitFrame(QFrame* outerFrame);
    void InitIconLabel(QFrame* pictureFrame);
    bool LoadPictureFile();
    void LoadContainerThumbnail(const QString& extension);
    void UseKindIcon(const QString& extension);
    void SetScaledPicture(const QPixmap& source);
    QString Extension() const;

    QString path;
    const DecodedPicture* decoded = nullptr; // only while the tile is built
    FinderInterface* browser = nullptr;
    VestoriaInterface* mainWindow = nullptr;
    QPoint pressPosition;
    std::unique_ptr<QPixmap> picture;
    QFrame* outerFrame = nullptr;
    QLabel* iconLabel = nullptr;
    QLabel* nameLabel = nullptr;
    QMenu* workspaceMenu = nullptr;
    QMenu* cadMenu = nullptr;
    QAction* addToWorkplaceAction = nullptr;
    QAction* openCadAction = nullptr;
    QAction* addCadAction = nullptr;
    QAction* updateCadAction = nullptr;
};

} // namespace Sartorine
