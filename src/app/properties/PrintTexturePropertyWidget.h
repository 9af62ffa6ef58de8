// PrintTexturePropertyWidget: the property page of prints: the name and the
// face a print shows on, the material of each print's own fabric (with a
// reset), and the placement of that fabric's front texture (angle, width,
// height, aspect lock), shown only while the front has a colour texture.
// Every edit is one undo step; the face also writes each print's mirrored
// twin. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

#include <QWidget>

#include <vector>

class QToolButton;

namespace Sartorine {

class Element;
class Fabric;
class PageMaterial;
class PrintTexture;
class STPropertyItem;
class STSubPropertyItemT;
template <class C, class T> class STCheckboxT;
template <class C, class T> class STComboBoxT;
template <class C, class T> class STDoubleSpinboxT;
template <class C, class T> class STEditorT;

class PrintTexturePropertyWidget : public QWidget, public PropertyEditorUtil {
    Q_OBJECT
public:
    explicit PrintTexturePropertyWidget(QWidget* parent);
    ~PrintTexturePropertyWidget() override;

    void SetElements(const std::vector<Element*>& list) override;

    STEditorT<Element, QString>* name = nullptr;
    STComboBoxT<PrintTexture, int>* faceCombo = nullptr;
    PageMaterial* materialPage = nullptr;
    QToolButton* resetButton = nullptr;
    STPropertyItem* textureTransformGroup = nullptr;
    STDoubleSpinboxT<Fabric, float>* angle = nullptr;
    STDoubleSpinboxT<Fabric, float>* width = nullptr;
    STDoubleSpinboxT<Fabric, float>* height = nullptr;
    STCheckboxT<Fabric, bool>* lockAspect = nullptr;

public Q_SLOTS:
    void OnResetMaterial();
    // Writes the face into every print of the page directly: no step, no
    // redraw. Nothing is connected to it; the "Face" row applies itself.
    void OnRenderTypeChanged(int face);

private:
    void InitPage();
    QWidget* CreateMaterialHeader();
    QString UnitText() const;

    std::vector<STSubPropertyItemT*> fabricWidgets;
    std::vector<STSubPropertyItemT*> printWidgets;
    std::vector<Element*> pageList;
};

} // namespace Sartorine
