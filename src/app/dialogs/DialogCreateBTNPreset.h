// DialogCreateBTNPreset: "Define as a Preset Button", which writes button
// head (".btn") and button hole (".bth") presets from a name, a kind, an OBJ
// model, a thumbnail, an image and a scale. The three chosen paths are
// "NULL" until chosen and stay for every save of one opening. The 3D view
// is paused around each file dialog. GUI thread only.
#pragma once

#include "app/widgets/STDialog.h"

#include <QString>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Sartorine {

class MainFrameBase;
class TitleBar;

class DialogCreateBTNPreset : public STDialog {
    Q_OBJECT
public:
    // parent is the main window.
    explicit DialogCreateBTNPreset(QWidget* parent);

    const QString& ObjPath() const { return objPath; }
    const QString& ThumbnailPath() const { return thumbnailPath; }
    const QString& ImagePath() const { return imagePath; }

    QLineEdit* lineEditName = nullptr;
    QRadioButton* radioButtonButtonHead = nullptr;
    QRadioButton* radioButtonButtonHole = nullptr;
    QComboBox* comboBoxType2 = nullptr;
    QPushButton* pushButtonThumbnail = nullptr;
    QLabel* labelThumbnailSize = nullptr;
    QDoubleSpinBox* doubleSpinBoxScale = nullptr;
    QPushButton* pushButtonImportOBJ = nullptr;
    QPushButton* pushButtonLoadImage = nullptr;
    QPushButton* pushButtonMakePreset = nullptr;
    QPushButton* pushButtonClose = nullptr;
    TitleBar* titleBar = nullptr;

private Q_SLOTS:
    void OnImportOBJ();
    void OnMakePreset();
    void OnMakeThumbnail();
    void OnClose();
    void OnCheckButtonHead();
    void OnCheckButtonHole();
    void OnLoadImage();

private:
    void BuildForm();
    // Asks for one file to open; the path, or "NULL" when cancelled.
    QString ChooseFile(const char* key, const QString& filter);
    // Asks for an image; shows it on the thumbnail button when show is set.
    void ChooseImage(QString& path, bool show);

    MainFrameBase* mainFrame = nullptr;
    QString objPath;
    QString thumbnailPath;
    QString imagePath;
};

} // namespace Sartorine
