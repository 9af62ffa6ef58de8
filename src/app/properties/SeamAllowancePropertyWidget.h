// SeamAllowancePropertyWidget: the seam-allowance rows of the sewing-style
// page: "Preset" (the store's allowance presets), "Render Type" (the face)
// and "Type" (no seam, both seam lines, one side), with the puckering rows
// of the allowance, and the .SAP open and save of that page. It edits the
// allowance of every selected sewing style (or the allowances handed in);
// every change is one undo step after which every seam takes its style
// again. Render Type, Type and the puckering can be edited only while every
// allowance is switched on. The page has no layout: the sewing-style page
// places its rows. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace Sartorine {

class PagePuckering;
class SeamAllowanceProperty;
template <class C, class T> class STComboBoxT;

class SeamAllowancePropertyWidget : public QWidget, public PropertyEditorUtil {
    Q_OBJECT
public:
    using AllowanceCombo = STComboBoxT<SeamAllowanceProperty, int>;

    explicit SeamAllowancePropertyWidget(QWidget* parent);

    void SetElements(const std::vector<Element*>& elements) override;

    // A .SAP file copied into the allowance of every selected style (one
    // made for a style without), named after the file, as one step; a file
    // the reader refuses changes nothing (the reader says why).
    void LoadSeamAllowancePreset(const QString& path);
    // The first selected style's allowance written as a .SAP file.
    void SaveSeamAllowancePreset(const QString& path);
    // The file dialogs' filter; the files come in either letter case.
    static QString PresetFileFilter();

    bool IsEditingEnabled() const { return editingEnabled; }

    AllowanceCombo* preset = nullptr;
    AllowanceCombo* renderType = nullptr;
    AllowanceCombo* type = nullptr;
    PagePuckering* puckering = nullptr;

Q_SIGNALS:
    void UpdateThumbnailSignal();
    void PuckeringPresetEnabled(bool on);

public Q_SLOTS:
    void OnPresetIndexChanged(int row);
    void OnSeamTypeIndexChanged(int row);

private:
    // Each style's allowance (styles without one give none), or the
    // allowance itself, in list order.
    static void CollectSeamAllowances(const std::vector<Element*>& list, std::vector<SeamAllowanceProperty*>& out);
    // The page's elements still alive, without repeats.
    std::vector<Element*> LiveElements() const;
    // The change made to a copy of every selected allowance, then applied
    // as one step.
    void ChangeEveryAllowance(const std::function<void(SeamAllowanceProperty&)>& change);
    void ApplySeamAllowanceChange(const std::vector<SeamAllowanceProperty>& newValues,
                                  const std::vector<SeamAllowanceProperty>& oldValues);
    void SetEditingEnabled(bool on);

    QWidget* parentWidget_ = nullptr;
    bool editingEnabled = true;
};

} // namespace Sartorine
