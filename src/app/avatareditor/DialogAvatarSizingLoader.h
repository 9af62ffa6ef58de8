// DialogAvatarSizingLoader: the sizing author's tool. It edits the avatar's
// sizing data in place (main skin controller, the matrix of sample bodies
// and their values, the length and width definitions, the body segments)
// and saves or opens them as an avatar size file. It keeps no copy: every
// show reads the avatar again, and its refreshes run with their controls'
// connections taken down, so a refresh never writes back. Modeless; the
// main window keeps one while the avatar authoring switch is on and its
// check action shows and hides it. GUI thread only.
#pragma once

#include "app/widgets/STDialog.h"

#include <array>
#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;

namespace Sartorine {

class Body;
struct BodyFatness;
class BodyLength;
class BodySegment;
class TitleBar;

class DialogAvatarSizingLoader : public STDialog {
    Q_OBJECT
public:
    static constexpr int kConnectionCount = 25;

    explicit DialogAvatarSizingLoader(QWidget* mainWindow);

    // The 25 connections of the controls; each unique.
    void ConnectSignals();
    void DisconnectSignals();

    BodyLength* CurrentBodyLength() const;
    BodyFatness* CurrentBodyFatness() const;
    BodySegment* CurrentBodySegment() const;
    // The body the current cell shows (table row r is body row n - 1 - r),
    // or null.
    Body* CurrentBody() const;
    // The body row and column of the current cell; false without one.
    bool CurrentCell(int& row, int& column) const;

    QWidget* mainWindow = nullptr;
    TitleBar* titleBar = nullptr;

    QLabel* label_22 = nullptr;
    QLineEdit* lineEditBodySkinController = nullptr;
    QPushButton* toolButtonSkinControllerList = nullptr;
    QLabel* label_23 = nullptr;
    QSpinBox* spinBoxRow = nullptr;
    QSpinBox* spinBoxColumn = nullptr;
    QPushButton* pushButtonCreateBodyMatrix = nullptr;
    QTableWidget* tableWidgetBodyMatrix = nullptr;
    QPushButton* pushButtonLoadBody = nullptr;
    QPushButton* pushButtonSetCurrentBody = nullptr;
    QTableWidget* tableWidgetLengthMeasurement = nullptr;
    QTableWidget* tableWidgetFatnessMeasurement = nullptr;
    QTabWidget* tabWidget_2 = nullptr;
    QTabWidget* tabWidget = nullptr;
    QListWidget* listWidgetLength = nullptr;
    QDoubleSpinBox* doubleSpinBoxLengthMin = nullptr;
    QDoubleSpinBox* doubleSpinBoxLengthMax = nullptr;
    QCheckBox* checkBoxFixFirstJoint = nullptr;
    QListWidget* listWidgetJointIndex = nullptr;
    QPushButton* pushButtonAddJointIndex = nullptr;
    QPushButton* pushButtonDeleteJointIndex = nullptr;
    QListWidget* listWidgetAvatarJoint = nullptr;
    QListWidget* listWidgetFatness = nullptr;
    QDoubleSpinBox* doubleSpinBoxFatnessMin = nullptr;
    QDoubleSpinBox* doubleSpinBoxFatnessMax = nullptr;
    QListWidget* listWidgetBodySegment = nullptr;
    QLineEdit* lineEditVertexCount = nullptr;
    QLineEdit* lineEditJointIndex0 = nullptr;
    QPushButton* toolButtonJointIndex0 = nullptr;
    QLineEdit* lineEditJointName0 = nullptr;
    QLineEdit* lineEditJointIndex1 = nullptr;
    QPushButton* toolButtonJointIndex1 = nullptr;
    QLineEdit* lineEditJointName1 = nullptr;
    QLineEdit* lineEditFatnessIndex = nullptr;
    QPushButton* toolButtonFatnessIndex = nullptr;
    QLineEdit* lineEditFatnessName = nullptr;
    QPushButton* pushButtonLoadBodySegment = nullptr;
    QLabel* label_19 = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* openButton = nullptr;
    QPushButton* closeButton = nullptr;

public Q_SLOTS:
    void OnLoadBody();
    void OnCreateBodyMatrix();
    void OnSetCurrentBody();
    void OnUpdateUI();
    void OnUpdateBodyMatrix();
    void OnUpdateBody();
    void OnUpdateMeasurementList();
    void OnUpdateBodyLength();
    void OnUpdateBodyFatness();
    void OnSetBodyName();
    void OnSetFixFirstJoint();
    void OnAddJointIndex();
    void OnDeleteJointIndex();
    void OnLoadBodySegment();
    void OnUpdateBodySegmentList();
    void OnUpdateBodySegment();
    void OnSetJointIndex0();
    void OnSetJointIndex1();
    void OnSetFatnessIndex();
    void OnSetBodySkinController();
    void OnSetLengthValue(QTableWidgetItem* item);
    void OnSetFatnessValue(QTableWidgetItem* item);
    void OnSetLengthMin();
    void OnSetLengthMax();
    void OnSetFatnessMin();
    void OnSetFatnessMax();
    void OnSave();
    void OnLoad();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Connection indexes of the controls a refresh writes into.
    enum Link {
        kLinkSkinList,
        kLinkCreate,
        kLinkBodyCurrent,
        kLinkBodyName,
        kLinkLoadBody,
        kLinkSetCurrentBody,
        kLinkLengthValue,
        kLinkFatnessValue,
        kLinkLengthList,
        kLinkLengthMin,
        kLinkLengthMax,
        kLinkFixFirstJoint,
        kLinkAddJoint,
        kLinkDeleteJoint,
        kLinkFatnessList,
        kLinkFatnessMin,
        kLinkFatnessMax,
        kLinkSegmentList,
        kLinkJoint0,
        kLinkJoint1,
        kLinkFatnessIndex,
        kLinkLoadSegment,
        kLinkSave,
        kLinkOpen,
        kLinkClose,
    };
    // Takes the listed connections down for a refresh and puts back those
    // that were up, so nested refreshes leave the outer state as it was.
    class Muted {
    public:
        Muted(DialogAvatarSizingLoader& dialog, std::initializer_list<Link> links);
        ~Muted();
        Muted(const Muted&) = delete;
        Muted& operator=(const Muted&) = delete;

    private:
        DialogAvatarSizingLoader& dialog;
        std::array<bool, kConnectionCount> restore{};
    };

    void Connect(int link);
    void Disconnect(int link);
    void FillValueTable(QTableWidget* table, const QString& header,
                        const std::vector<QString>& names, const std::vector<float>& values,
                        Link link);
    // The value of an edited cell into values[row]; a text that is no
    // number is refused and the stored value shown again.
    void StoreValue(QTableWidget* table, QTableWidgetItem* item, std::vector<float>& values,
                    Link link);
    // The file command's frame: the view's timer stopped, the file dialog
    // started in the remembered folder, the chosen folder remembered, the
    // operation, the timer started again (also after a cancel).
    void RunFileCommand(bool save, const char* title, const char* filter,
                        const std::function<void(const QString&)>& operation);
    // A selector over the texts; its current row when accepted, else -1.
    int RunSelector(QWidget* parent, const QStringList& texts, QString* chosenText = nullptr);
    void SetSegmentJoint(int which);

    std::array<bool, kConnectionCount> live{};
};

} // namespace Sartorine
