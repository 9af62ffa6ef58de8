// STDockingBar: the narrow strip at the left or right edge of the main window
// into which side panels (STDockWidget) are tucked away; one entry
// (STDockingButton with its vertical STPushButton) per tucked panel, stacked
// from the top in tucking order. A tucked panel is hidden, never removed.
// The main window owns the bars; a bar owns its entries (closed entries stay
// hidden children). GUI thread only.
#pragma once

#include <QDockWidget>
#include <QList>
#include <QMap>
#include <QPushButton>
#include <QSize>

class QLabel;
class QSpacerItem;
class QVBoxLayout;

namespace Sartorine {

class STDockWidget;

class STPushButton : public QPushButton {
public:
    enum Orientation { Horizontal = 1, Vertical = 2 };
    STPushButton(const QIcon& icon, const QString& text, QWidget* parent);
    void Init();

    QSize sizeHint() const override;

    int orientation = Horizontal;
    bool flipped = false;
    STDockWidget* dock = nullptr; // not owned

protected:
    void paintEvent(QPaintEvent* event) override;
};

class STDockingButton : public QWidget {
public:
    STDockingButton();
    void Init();
    void AddSeparator();
    QString GetText() const;

    STPushButton* button = nullptr;
    QLabel* separator = nullptr; // null for an entry that came first
    QVBoxLayout* layout = nullptr;
};

class STDockingBar : public QDockWidget {
    Q_OBJECT
public:
    STDockingBar();

    // Hides the dock and adds its entry at the bottom of the stack.
    void AddDock(STDockWidget* dock);
    // Takes the entry titled like the dock (ignoring case) away, leaving the
    // dock hidden.
    void RemoveDock(STDockWidget* dock);
    // Takes every entry away, the last first; the docks stay as they are.
    void RemoveAll();

    const QList<STDockingButton*>& Entries() const { return entries; }
    // The minimum size the dock had when it was last tucked here.
    QSize RememberedMinimumSize(const QString& dockName) const { return minimumSizes.value(dockName); }

public Q_SLOTS:
    void OnCreateDockingWidget();
    void OnDockingButtonClicked();

private:
    void TakeEntry(STDockingButton* entry);
    void TidyTop();

    QWidget* contents = nullptr;
    QVBoxLayout* layout = nullptr;
    QSpacerItem* spacer = nullptr;
    QList<STDockingButton*> entries;
    QMap<QString, QSize> minimumSizes;
};

} // namespace Sartorine
