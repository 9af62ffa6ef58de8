// FabricSelectorWidget: the "Fabric" row of the pattern and piping pages, a
// combo of the document's fabrics in the order of the main window's fabric
// list. It shows the fabric of the first selected pattern (no mixed state);
// a choice gives that fabric to every selected pattern and to the pattern of
// every selected piping, as one undo step. The page holding it hands it the
// selection itself. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

#include <QWidget>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace Sartorine {

class FabricSelectorWidget : public QWidget, public PropertyEditorUtil {
public:
    explicit FabricSelectorWidget(QWidget* parent);

    void SetElements(const std::vector<Element*>& elements) override;
    // The entries made again from the document's live fabrics.
    void FillFabricCombo();

    QGridLayout* gridLayout = nullptr;
    QLabel* label = nullptr;
    QComboBox* comboBoxFabricList = nullptr;

private:
    void SetupUi();
    void SetConnected(bool on);
    void OnChangeFabric(int position);

    QMetaObject::Connection connection;
};

} // namespace Sartorine
