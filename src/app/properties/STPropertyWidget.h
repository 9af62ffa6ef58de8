// STPropertyWidget: the QWidget base of the typed property rows: their
// signals and the slots the row kinds override (all empty here), and the
// presenter of the rows' context menu, which tests replace to pick the
// entry, and of the rows' information boxes. GUI thread only.
#pragma once

#include "app/properties/STSubPropertyItemT.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

namespace Sartorine {

// A page refilled per selection restyles nothing that keeps its look:
// setting a style sheet re-polishes the widget even when it is the same.
inline void SetStyleSheetIfChanged(QWidget* widget, const QString& sheet)
{
    if (widget->styleSheet() != sheet) widget->setStyleSheet(sheet);
}

class STPropertyWidget : public QWidget {
    Q_OBJECT
public:
    explicit STPropertyWidget(QWidget* parent = nullptr) : QWidget(parent) {}

    // Shows a menu of one entry at a global position; true when chosen.
    using MenuPresenter = std::function<bool(QWidget* owner, const QString& entry, const QPoint& at)>;
    static void SetMenuPresenter(MenuPresenter presenter);
    static bool PresentMenu(QWidget* owner, const QString& entry, const QPoint& at);

    // Shows an information box with one OK button; tests replace it.
    using InformationPresenter = std::function<void(QWidget* owner, const QString& title, const QString& text)>;
    static void SetInformationPresenter(InformationPresenter presenter);
    static void PresentInformation(QWidget* owner, const QString& title, const QString& text);

    virtual void SetConnected(bool) {}

Q_SIGNALS:
    void stEditingFinished();
    void stEditingFinishedWithChanges();
    void CheckTriggered(bool checked);
    void SubItemTriggered(bool show);
    void STCurrentIndexChanged(int index);
    void editingFinishedWithChanges();
    void SliderChanged(STSubPropertyItemT::SliderEventType type);
    void SliderChanged();
    void editingFinished();

public Q_SLOTS:
    virtual void OnEditingFinished() {}
    virtual void OnCheckValue() {}
    virtual void OnClick() {}
    virtual void OnCurrentIndexChanged(const QString&) {}
    virtual void OnCurrentIndexChanged(int) {}
    virtual void OnSetRealTextValue() {}
    virtual void OnSliderValueChange() {}
    virtual void OnSliderPress() {}
    virtual void OnSliderRelease() {}
    virtual void OnShowRealValue() {}
    virtual void OnHideRealValue() {}
    virtual void OnSetSliderValue() {}
    virtual void OnSetSpinValue() {}
};

} // namespace Sartorine
