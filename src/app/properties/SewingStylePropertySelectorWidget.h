// SewingStylePropertySelectorWidget: the "Sewing Style Property" row of the
// seam-pair and decorative-stitch pages, a combo of the document's live
// sewing styles in the order of the store's style list. It shows the style
// of the first selected seam pair (its first seam line) or thick line; a
// choice gives that style to both seam lines of every selected pair, or to
// every selected thick line, as one undo step. The page holding it hands it
// the selection itself. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QVBoxLayout;

namespace Ui {

struct SewingStylePropertySelectorWidget {
    QGridLayout* gridLayout = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* label = nullptr;
    QSpacerItem* horizontalSpacer = nullptr;
    QComboBox* comboBoxSewingStylePropertyList = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

} // namespace Ui

namespace Sartorine {

class SewingStyleProperty;
class ThickParametricLine;

class SewingStylePropertySelectorWidget : public QWidget, public PropertyEditorUtil {
    Q_OBJECT
public:
    explicit SewingStylePropertySelectorWidget(QWidget* parent);

    // An empty list hides the row; a list that starts with a seam pair or a
    // thick line refills the styles and shows the first one's. Any other
    // list leaves the rows as they were.
    void SetElements(const std::vector<Element*>& elements) override;

    // The style a combo row stands for; null for none or one freed since.
    SewingStyleProperty* StyleAtRow(int row) const;

    Ui::SewingStylePropertySelectorWidget ui;

public Q_SLOTS:
    void OnChangeSewingStyleProperty(int row);

private:
    void InitPage();
    void SetConnected(bool on);
    void FillStyleList();
    void SelectStyleRow(const SewingStyleProperty* style);
    // The lines a choice reaches, in the editor's order.
    std::vector<ThickParametricLine*> CollectTargetLines(Element* first) const;

    // Row i: the id of the i-th live style of the list.
    std::vector<unsigned> rowStyleIds;
    QMetaObject::Connection connection;
};

} // namespace Sartorine
