// DialogAccFileMaker: the "Accessory Map File Maker": binds every vertex of
// a skinned COLLADA accessory to the nearest triangle of the avatar's body
// skin and writes that binding as the ".acc" map beside the file. Modal,
// one run per opening from the main window. GUI thread only.
#pragma once

#include "app/widgets/STDialog.h"
#include "core/Vector3.h"

#include <QString>

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;

namespace Sartorine {

class TitleBar;

class DialogAccFileMaker : public STDialog {
public:
    // One body-skin triangle, its corners' indices and its box grown by the
    // offset.
    struct TriangleBox {
        uint32_t corner[3] = {};
        Vector3 boxMin;
        Vector3 boxMax;
    };

    explicit DialogAccFileMaker(QWidget* parent);

    void InitFromSettings();
    void OnLoad();
    void OnMake();
    // The map of the accessory at path, written beside it; true when a map
    // was written. Every way out ends the progress it began and leaves the
    // accessory out of the scene.
    bool MakeAccessoryMap(const QString& path);
    // The boxes' corners from their triangles, each grown by the offset on
    // every side; the mean grown extent per axis (the grid's cell size).
    float BuildTriangleBoxes(const std::vector<Vector3>& positions,
                             std::vector<TriangleBox>& boxes) const;
    // The map's name: a ".dae" file's (any case) with "acc" for its
    // extension, any other file's with ".acc" added, so the chosen file is
    // never overwritten.
    static QString MapPathFor(const QString& colladaPath);

    QWidget* mainWindow = nullptr;
    TitleBar* titleBar = nullptr;
    QString colladaPath;
    int offset = 35;
    int offsetMin = 1;
    int offsetMax = 500;

    QLabel* label = nullptr;
    QLineEdit* avatarPath = nullptr;
    QLabel* label_2 = nullptr;
    QLineEdit* accessoryPath = nullptr;
    QPushButton* toolButtonFileOpen = nullptr;
    QLabel* label_3 = nullptr;
    QSlider* horizontalSlider = nullptr;
    QSpinBox* spinBox = nullptr;
    QPushButton* makeButton = nullptr;
    QPushButton* closeButton = nullptr;
};

} // namespace Sartorine
