// STToolBar: a main-window tool bar drawn as a dark band in which its buttons
// sit between two rounded end caps; STToolButton: one of its buttons, which
// hands the keyboard focus back to the main window's central widget after a
// click. Both belong to their parents by Qt parenting. GUI thread only.
#pragma once

#include <QToolBar>
#include <QToolButton>

namespace Sartorine {

class STToolBar : public QToolBar {
    Q_OBJECT
public:
    // The tag is the main window's (1, or 2 for the sketch tool bar).
    STToolBar(const QString& title, QWidget* parent, int tag);
    ~STToolBar() override;

    // A button for the action, after the buttons added before and in front
    // of the right end cap.
    void AddToolButton(QAction* action);
    // Any widget (a button of the window's own, a combo box) in the same place.
    QAction* InsertBeforeRightCap(QWidget* widget);

    int Tag() const { return tag; }
    bool LastVisibility() const { return lastVisibility; }
    QToolButton* LeftCap() const { return leftCap; }
    QToolButton* RightCap() const { return rightCap; }

public Q_SLOTS:
    // Stores the visibility; the main window connects visibilityChanged.
    void OnShowAndHideToolBar(bool visible);

private Q_SLOTS:
    void OnToolBarOrientationChanged(Qt::Orientation orientation);

private:
    int tag;
    QAction* leftCapAction = nullptr;
    QAction* rightCapAction = nullptr;
    QToolButton* leftCap = nullptr;
    QToolButton* rightCap = nullptr;
    // Nothing reports a visibility before the first change; a new bar is
    // about to be shown.
    bool lastVisibility = true;
};

class STToolButton : public QToolButton {
    Q_OBJECT
public:
    // Made on an STToolBar, the button takes its look when the bar's
    // InsertBeforeRightCap places it; on any other parent at once.
    explicit STToolButton(QWidget* toolBar);

    // A button without a picture shows its action's text: the look's negative
    // side padding, made for the pictures, would cut it, and a tool bar's
    // extension squeezed it to the least width of a picture button. Such a
    // button is as wide as its text needs, and never narrower.
    QSize sizeHint() const override;
    // QAbstractButton's, and the least width follows whether a text shows.
    void setIcon(const QIcon& icon);

protected:
    void actionEvent(QActionEvent* event) override;
    void changeEvent(QEvent* event) override;

private Q_SLOTS:
    void OnActionTriggered(QAction* action);

private:
    bool ShowsText() const;
    void FitLeastWidth();
};

// The look of an STToolButton on any tool button (the main window's own).
void ApplyToolButtonStyle(QToolButton* button);

// The band's colour and the border colours of the construction style and of
// the style after the bar turned horizontal again.
extern const char* const kToolBarBand;
QString ToolBarStyle(bool constructed);

} // namespace Sartorine
