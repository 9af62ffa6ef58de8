// DialogImportOBJ: the options of the 3D imports and exports (OBJ, COLLADA,
// STL and FBX models, the three vertex caches, the OBJ and cache exports).
// Made for one operation code, it shows only the groups that operation uses
// and remembers its options per direction (import or export) when OK is
// pressed. The callers read the widgets and members below after an accepted
// exec(); exec() goes through STDialog's presenter. GUI thread only.
#pragma once

#include "app/widgets/STDialog.h"

#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace Sartorine {

class MatShape;
class SkinMesh;
class STGroupFrame;
class TitleBar;
class Transformer3D;

// What an accepted import dialog gives its caller, in the readers' terms.
struct ImportOptions {
    float scale = 1.0f;
    bool autoScale = false;
    int axes[3] = {0, 1, 2};
    bool invert[3] = {false, false, false};
    int loadAs = 0; // 0 avatar, 1 scenes and props, 2 morph target
    int frameCount = 30;
    float frameRate = 30.0f;
    SkinMesh* target = nullptr;
};

// What an accepted export dialog gives, in ExportObj's order.
struct ExportOptions {
    std::vector<MatShape*> objects;
    float scale = 1.0f;
    int weld = 2;
    int thickness = 0;
    bool unifiedUV = false;
    int axes[3] = {0, 1, 2};
    bool invert[3] = {false, false, false};
    bool singleObject = true;
    bool zipWithTextures = false;
    bool entireRegion = true;
};

class DialogImportOBJ : public STDialog {
    Q_OBJECT
public:
    // The operation codes the file commands use.
    enum Operation {
        AvatarCollada = 0,
        AvatarObj = 1,
        PropCollada = 2,
        PropObj = 3,
        MorphTarget = 5,
        ObjToGarment = 6,
        Collada = 7,
        Obj = 8,
        MayaCacheImport = 10,
        PointCacheImport = 11,
        MddCacheImport = 12,
        Stl = 13,
        AvatarStl = 14,
        Fbx = 15,
        ExportObj = 16,
        ExportObjAnimation = 17,
        ExportMayaCache = 18,
        ExportPointCache = 19,
        ExportMddCache = 20,
        ExportSelectedObj = 21,
    };

    // sceneRoot fills the object list (exports) and the target list (cache
    // imports); null leaves both empty.
    DialogImportOBJ(QWidget* parent, int operation, Transformer3D* sceneRoot);

    int OperationCode() const { return operation; }
    // An import of a file that states its unit (millimetres per file unit)
    // starts at that unit, or at the user scale that gives it, unless Auto
    // Scale is on. Kept to OK, that unit is not remembered for the next
    // import of another file.
    void StartAtFileUnit(double millimetres);
    // A body's size before it is read: its largest extent in the file's
    // units and the millimetres per unit Auto Scale gives it (0 when
    // unknown). Where the chosen unit makes a body shorter than 70 cm or
    // taller than 2.8 m, the Scale group says so and offers the unit that
    // gives a human height.
    void SetModelSize(double extent, double autoScaleMillimetres);
    // The millimetres the body measures at the chosen scale; 0 when unknown.
    double ModelMillimetres() const;
    // The unit the note offers (an id of unitGroup), -1 for none.
    int SuggestedUnit() const { return suggestedUnit; }
    // The scale the readers and writers take: the percentage times 0.01.
    float ScaleFactor() const;
    // The results of an accepted dialog.
    ImportOptions ReadImportOptions() const;
    ExportOptions ReadExportOptions() const;

    // The form's controls, read by the callers.
    QCheckBox* ui_AllSelection = nullptr;
    QListWidget* ui_listWidget = nullptr;
    QRadioButton* radioButtonSingleObject = nullptr;
    QRadioButton* radioButtonMultipleObjects = nullptr;
    QRadioButton* radioButtonUnweld = nullptr;
    QRadioButton* radioButtonWeld = nullptr;
    QRadioButton* radioButtonThin = nullptr;
    QRadioButton* radioButtonThick = nullptr;
    QCheckBox* ui_MatchingUVLayOut = nullptr;
    QRadioButton* ui_Option1 = nullptr;
    QRadioButton* ui_Option2 = nullptr;
    QRadioButton* ui_Option3 = nullptr;
    QLabel* labelFrameCount = nullptr;
    QSpinBox* ui_editFrameCount = nullptr;
    QRadioButton* radioButton24 = nullptr;
    QRadioButton* radioButton30 = nullptr;
    QRadioButton* radioButton60 = nullptr;
    QDoubleSpinBox* DirectInputBox = nullptr;
    QCheckBox* checkBoxAutoScale = nullptr;
    // The size note below the units and its button taking the unit it offers.
    QFrame* frameSizeNote = nullptr;
    QLabel* labelSizeNote = nullptr;
    QPushButton* buttonSizeUnit = nullptr;
    QRadioButton* rb_mm = nullptr;
    QRadioButton* rb_cm = nullptr;
    QRadioButton* rb_inch = nullptr;
    QRadioButton* rb_feet = nullptr;
    QRadioButton* rb_m = nullptr;
    QRadioButton* rb_8feet = nullptr;
    QRadioButton* rb_8_6_feet = nullptr;
    QRadioButton* rb_scale = nullptr;
    QDoubleSpinBox* scaleSpin = nullptr;
    QComboBox* comboBoxFromXTo = nullptr;
    QComboBox* comboBoxFromYTo = nullptr;
    QComboBox* comboBoxFromZTo = nullptr;
    QCheckBox* checkBoxInvertX = nullptr;
    QCheckBox* checkBoxInvertY = nullptr;
    QCheckBox* checkBoxInvertZ = nullptr;
    QRadioButton* EntireRegion = nullptr;
    QRadioButton* PlayRegion = nullptr;
    QCheckBox* compress_obj = nullptr;
    QPushButton* resetButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QButtonGroup* buttonGroup = nullptr;   // Unweld 0, Weld 2
    QButtonGroup* buttonGroup_2 = nullptr; // Single, Multiple
    // The group frames and the rows that operations hide.
    STGroupFrame* frame_Object = nullptr;
    STGroupFrame* frame_ObjectType = nullptr;
    STGroupFrame* frame_FPS = nullptr;
    STGroupFrame* frame_Scale = nullptr;
    STGroupFrame* frame_AxisConversion = nullptr;
    STGroupFrame* frame_Animation = nullptr;
    STGroupFrame* frame_File = nullptr;
    QFrame* frameSingleObject = nullptr;
    QFrame* frameWeldingType = nullptr;
    QFrame* frameThickType = nullptr;

    QButtonGroup* objectTypeGroup = nullptr; // avatar 0, scenes and props 1, morph target 2
    QButtonGroup* unitGroup = nullptr;       // mm 0 ... 8.6 ft 6, user scale 7
    QButtonGroup* frameRateGroup = nullptr;  // 24, 30, 60
    QButtonGroup* thicknessGroup = nullptr;  // thin 0, thick 1
    std::vector<MatShape*> exportObjects;
    std::vector<MatShape*> listedObjects;
    std::vector<SkinMesh*> skinMeshes;
    SkinMesh* selectedSkinMesh = nullptr;
    int xAxisIndex = 0;
    int yAxisIndex = 1;
    int zAxisIndex = 2;
    bool isImport = false;
    TitleBar* titleBar = nullptr;

    // Natural name order of the object list: prefix by the locale, then the
    // trailing number.
    static bool NaturalLess(const QString& a, const QString& b);

public Q_SLOTS:
    void OnSetValue();
    void OnSelectMeasureUnit();
    void OnCheckAutoScale();
    void OnChangeXYZ(int index);
    void OnSelectAll();
    void OnChangeShapeListWidgetItem(QListWidgetItem* item);
    void OnSelectFps();
    void OnChangeLoadObjectTypeButtonGroup(bool on);
    void UpdateFrameObjectInnerState();
    void OnLoadDefaultSetting();
    void OnSaveCurrentRegistry();
    void OnLoadCurrentRegistry();
    void OnSelectScaleSpin();
    void OnListItemSelectionChanged(QListWidgetItem* item);
    void UpdateSizeNote();
    void OnUseSuggestedUnit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    void ReadAxes(int* axes, bool* invert) const;
    void SetUpOperation();
    void FillExportList(Transformer3D* sceneRoot);
    // The check state of a print or band row in the selected export; -1
    // for none.
    static int TrimRowState(const MatShape* object);
    void FillCacheList();
    void ApplyThinRule();
    bool IsQuadMeshedObject(const MatShape* object) const;
    bool IsExportList() const { return operation == ExportObj || operation == ExportSelectedObj; }
    bool IsCacheImport() const { return operation >= MayaCacheImport && operation <= MddCacheImport; }

    // Whether the operation may load a body (its type group says avatar).
    bool LoadsBody() const;

    int operation = 0;
    // While Select All sets the rows, their changes leave the box alone.
    bool settingAllRows = false;
    double modelExtent = 0.0;
    double autoScaleMillimetres = 0.0;
    int suggestedUnit = -1;
    // The unit a file's own started the dialog at (-1: none) and its scale,
    // and the remembered choice it stood over: a file's unit kept to OK is
    // the file's, not the user's, and the next import starts at the choice.
    int fileUnit = -1;
    double fileUnitPercent = 0.0;
    int rememberedUnit = 0;
    double rememberedPercent = 100.0;
};

} // namespace Sartorine
