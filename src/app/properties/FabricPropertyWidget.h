// FabricPropertyWidget: the property page of fabrics: the name, fabric files
// opened into the selected fabrics and saved from the first, the three face
// materials in tabs with a reset, the opacity, and the physical values with
// their preset files. Every change is one undo step over the selected
// fabrics. Built once by the main window. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"
#include "app/properties/STEditorT.h"
#include "app/properties/STSpinSlider.h"
#include "pattern/pieces/Fabric.h"

#include <QWidget>

#include <vector>

class QPushButton;
class QToolButton;

namespace Sartorine {

class PageMaterial;
class PagePhysical;
class STTabWidget;

class FabricPropertyWidget : public QWidget, public PropertyEditorUtil {
    Q_OBJECT
public:
    explicit FabricPropertyWidget(QWidget* parent);

    void SetElements(const std::vector<Element*>& elements) override;

    // The preset file into every selected fabric as one step; a file that
    // cannot be read says so and changes nothing. False then.
    bool LoadPhysicalPreset(const QString& path);
    bool SavePhysicalPreset(const QString& path);

    STEditorT<Fabric, QString>* nameRow = nullptr;
    STSpinSliderT<Fabric, int>* opacityRow = nullptr;
    PageMaterial* frontPage = nullptr;
    PageMaterial* backPage = nullptr;
    PageMaterial* sidePage = nullptr;
    STTabWidget* materialTabs = nullptr;
    PagePhysical* physicalPage = nullptr;
    QPushButton* fabricOpen = nullptr;
    QPushButton* fabricSave = nullptr;
    QToolButton* materialReset = nullptr;
    QToolButton* physicalOpen = nullptr;
    QToolButton* physicalSave = nullptr;

private Q_SLOTS:
    void OnPressOpen();
    void OnPressSave();
    void OnResetMaterial();
    void OnFabricOpen();
    void OnFabricSave();

private:
    void PresetFile(int mode);
    STPropertyItem* AddHeader(const QString& title, bool coloured, std::vector<QWidget*> buttons);
};

} // namespace Sartorine
