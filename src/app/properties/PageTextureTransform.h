// PageTextureTransform: how one face's texture lies on the fabric's
// patterns: its angle, its width and height in the display unit and the
// lock that keeps their ratio. Width and height show each other anew after
// an edit, so with the lock on the other side follows at once. The material
// page nests one per face. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"
#include "app/properties/STCheckbox.h"
#include "app/properties/STDoubleSpinbox.h"
#include "pattern/pieces/Fabric.h"

#include <QWidget>

namespace Sartorine {

class PageTextureTransform : public QWidget, public PropertyEditorUtil {
public:
    // face: 0 front, 1 back, anything else the side.
    PageTextureTransform(QWidget* parent, int face);

    void SetElements(const std::vector<Element*>& elements) override;

    int Face() const { return face; }
    STDoubleSpinboxT<Fabric, float>* AngleRow() const { return angleRow; }
    STDoubleSpinboxT<Fabric, float>* WidthRow() const { return widthRow; }
    STDoubleSpinboxT<Fabric, float>* HeightRow() const { return heightRow; }
    STCheckboxT<Fabric, bool>* LockRow() const { return lockRow; }

private:
    int face = 0;
    STDoubleSpinboxT<Fabric, float>* angleRow = nullptr;
    STDoubleSpinboxT<Fabric, float>* widthRow = nullptr;
    STDoubleSpinboxT<Fabric, float>* heightRow = nullptr;
    STCheckboxT<Fabric, bool>* lockRow = nullptr;
};

} // namespace Sartorine
