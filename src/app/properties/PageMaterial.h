// PageMaterial: the rows that edit the material of the selected objects:
// the face materials of fabrics (texture, desaturation, normal map, colours,
// intensities, shininess, emission) or the plain materials of avatar
// meshes (colours and their maps). Embedded by the pages that show such
// objects; a back or side page adds "Use same material as front". Every row
// writes its class's objects with one undo step. GUI thread only.
#pragma once

#include "app/properties/PageTextureTransform.h"
#include "app/properties/PropertyEditorUtil.h"
#include "app/properties/STCheckbox.h"
#include "app/properties/STRadioButtonT.h"
#include "app/properties/STSpinSlider.h"
#include "app/widgets/STEditColorT.h"
#include "app/widgets/STEditImageT.h"
#include "pattern/pieces/Fabric.h"
#include "sewing/FaceMaterial.h"

#include <QWidget>

#include <vector>

namespace Sartorine {

class STPropertyItem;

class PageMaterial : public QWidget, public PropertyEditorUtil {
    Q_OBJECT
public:
    using ImageRow = STEditImageT<FaceMaterial, Texture*>;
    using MapRow = STEditImageT<Material, Texture*>;
    using ColorRow = STEditColorT<Material, QColor>;
    using SwitchRow = STCheckboxT<Material, bool>;
    using ValueRow = STSpinSliderT<Material, int>;
    using RadioRow = STRadioButtonT<Material, bool>;

    // The front page of a fabric, a print or a stitch (face rows), or the
    // avatar's plain-material page.
    PageMaterial(QWidget* parent, bool faceRows);
    // A back (1) or side (2) face page with "Use same material as front";
    // kind 44: value is the stitch of a multi-stitch property instead.
    PageMaterial(QWidget* parent, bool ignored, int value, int kind);

    void SetElements(const std::vector<Element*>& elements) override;
    void ConnectChangeSignals();
    // The material whose normal-map state the page shows, or null.
    Material* GetCurrentMaterial() const;

    int Face() const { return faceSide; }
    bool HasNormalMapRows() const { return normalImageRow != nullptr; }

    ImageRow* textureRow = nullptr;
    MapRow* diffuseMapRow = nullptr;
    MapRow* ambientMapRow = nullptr;
    MapRow* specularMapRow = nullptr;
    PageTextureTransform* textureTransform = nullptr;
    STPropertyItem* textureTransformGroup = nullptr;
    ColorRow* colorRow = nullptr;
    ColorRow* specularColorRow = nullptr;
    ColorRow* emissionColorRow = nullptr;
    ColorRow* ambientColorRow = nullptr;
    ColorRow* diffuseColorRow = nullptr;
    STPropertyItem* emissionItem = nullptr;
    STPropertyItem* specularItem = nullptr;
    ValueRow* opacityRow = nullptr;
    SwitchRow* desaturationRow = nullptr;
    ValueRow* shadowIntensityRow = nullptr;
    ValueRow* shadowBrightnessRow = nullptr;
    SwitchRow* bumpRow = nullptr;
    RadioRow* autoGenerationRow = nullptr;
    ValueRow* bumpIntensityRow = nullptr;
    RadioRow* normalMapRow = nullptr;
    ImageRow* normalImageRow = nullptr;
    ValueRow* ambientIntensityRow = nullptr;
    ValueRow* diffuseIntensityRow = nullptr;
    ValueRow* shininessRow = nullptr;
    STCheckboxT<Fabric, bool>* sameAsFrontRow = nullptr;

Q_SIGNALS:
    void PropertyChange();

protected:
    void paintEvent(QPaintEvent* event) override;

private Q_SLOTS:
    void OnBumpModeTriggered(bool);
    void OnNormalMapTriggered(bool);
    void OnNormalMapImageTriggered(bool);
    void OnNormalmapTextureChanged();
    void OnActiveCheckBox();

private:
    void InitPage();
    void BuildRows(bool faceRows);
    ValueRow* AddValueRow(const QString& label, int (Material::*getter)() const, void (Material::*setter)(int),
                          int minimum, int maximum, STPropertyItem* under);
    void EnableDisableList(bool enabled);
    void ShowNormalMapState();

    int faceSide = 0;
    int kind = 31;
    int stitchIndex = 0;
    bool emitChange = false;
    std::vector<Element*> kept;
    std::vector<STSubPropertyItemT*> rawSelectionRows;
    std::vector<QWidget*> disableList;
};

// Whether the material page builds its normal-map rows: the graphic option
// "useShader" is not "false" and the 3D view made its advanced shader.
bool NormalMapRowsWanted();

} // namespace Sartorine
