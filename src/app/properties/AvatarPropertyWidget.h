// AvatarPropertyWidget: the property page of scene nodes, render shapes and
// render meshes: the name, a render mesh's primitive kind and count, a
// node's local matrix (shown only), the document avatar's skin offset and
// frictions, and a render mesh's material. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"
#include "app/properties/STDoubleSpinbox.h"

#include <QWidget>

namespace Sartorine {

class Avatar;
class MatMesh;
class PageMaterial;
class Transformer3D;
template <class C, class T> class STEditorT;

// A value of the document's avatar shown while a scene node is selected:
// whatever nodes are selected, an edit sets the avatar once, one step.
class AvatarValueRow : public STDoubleSpinbox<Transformer3D, float> {
public:
    using Get = float (Avatar::*)() const;
    using Put = void (Avatar::*)(float);

    AvatarValueRow(Get get, Put put, const QString& text, double maximum, QWidget* parent);

    void SetElements(const std::vector<Element*>& list) override;
    void OnEditingFinished() override;

protected:
    void ApplyIfChangedFromSpin() override {}
    // The avatar is one: there is nothing of the same value to select.
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Get get;
    Put put;
};

class AvatarPropertyWidget : public QWidget, public PropertyEditorUtil {
public:
    explicit AvatarPropertyWidget(QWidget* parent);

    void SetElements(const std::vector<Element*>& list) override;

    STEditorT<Element, QString>* name = nullptr;
    STEditorT<MatMesh, QString>* meshType = nullptr;
    STEditorT<MatMesh, QString>* elementCount = nullptr;
    STEditorT<Transformer3D, QString>* matrixRows[3] = {nullptr, nullptr, nullptr};
    AvatarValueRow* skinOffset = nullptr;
    AvatarValueRow* staticFriction = nullptr;
    AvatarValueRow* kineticFriction = nullptr;
    PageMaterial* materialPage = nullptr;
    STPropertyItem* materialGroup = nullptr;
    STPropertyItem* matrixGroup = nullptr;
};

} // namespace Sartorine
