// STPropertyItem: one row of a property page: an icon column, the row's
// editor, a separator line and a collapsible box of sub-rows. Built without
// a parent (the page's layout adopts it) or, cheaper under a style sheet,
// in the widget it will sit in: every move of a built subtree restyles all
// of it. GUI thread.
#pragma once

#include <QWidget>

class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace Sartorine {

class STPropertyItem : public QWidget {
    Q_OBJECT
public:
    STPropertyItem();
    // In the widget whose layout will hold the row (null: none).
    explicit STPropertyItem(QWidget* parent);

    void InitLayout();
    void AddWidget(QWidget* widget);
    void AddSubWidget(QWidget* widget);
    // A sub-row that never folds: no open, close or placeholder icon.
    void MakeFixed();
    // The style of the box the sub-rows sit in.
    void SetSubItemStyleSheet(const QString& sheet);

    // The box the sub-rows sit in: a sub-row built in it is not moved again.
    QWidget* SubParent() const;

    bool IsColorRow() const { return colorRow; }
    bool HasSubItems() const { return hasSubItems; }

public Q_SLOTS:
    void ShowSubItem(bool show);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVBoxLayout* widgetLayout = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QVBoxLayout* detailLayout = nullptr;
    QLabel* lbNone = nullptr;
    QLabel* lbClose = nullptr;
    QLabel* lbOpen = nullptr;
    QVBoxLayout* lineLayout = nullptr;
    QFrame* line = nullptr;
    QVBoxLayout* frameLayout = nullptr;
    QFrame* childFrame = nullptr;
    QVBoxLayout* subSetLayout = nullptr;
    bool colorRow = false;
    bool hasSubItems = false;
};

} // namespace Sartorine
