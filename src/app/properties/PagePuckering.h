// PagePuckering: the puckering rows of the stitch page (one page per stitch
// line, kind 45) and of the seam-allowance page (kind 47). It finds, for each
// selected seam, the puckering property its rows edit, enables the rows by
// the puckering's switch, and replaces the whole property when the side or
// the preset changes, as one undo step over every selected seam. The host
// hands it its selection. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

#include <QWidget>

#include <vector>

class QPaintEvent;

namespace Sartorine {

class PuckeringProperty;
template <class C, class T> class STCheckboxT;
template <class C, class T> class STComboBoxT;
template <class C, class T> class STSpinSliderT;
template <class C, class T> class STEditImageT;
class Texture;

class PagePuckering : public QWidget, public PropertyEditorUtil {
public:
    // index: the stitch line (kind 45), 0 on a seam-allowance page (47).
    PagePuckering(QWidget* parent, int index, int kind);

    void SetElements(const std::vector<Element*>& elements) override;
    // The switch of the selected seams' puckering; no step, the rows stay.
    void SetPuckeringEnabled(const std::vector<Element*>& elements, bool enabled);
    void SetRowsEnabled(bool enabled, bool keepPreset);
    // The host's editing state: the switch written, the rows but the preset
    // enabled by it.
    void SetEditingState(const std::vector<Element*>& elements, bool on);

    // The side or preset chosen for every selected seam.
    void OnPuckeringPropertySideChanged(int index);
    void OnPuckeringPropertyPresetChanged(int index);

    int Kind() const { return kind; }

    STComboBoxT<PuckeringProperty, int>* side = nullptr; // kind 45 only
    STComboBoxT<PuckeringProperty, int>* preset = nullptr;
    STSpinSliderT<PuckeringProperty, int>* intensity = nullptr;
    STSpinSliderT<PuckeringProperty, int>* width = nullptr;
    STSpinSliderT<PuckeringProperty, int>* height = nullptr;
    STCheckboxT<PuckeringProperty, bool>* lockAspectRatio = nullptr;
    STEditImageT<PuckeringProperty, Texture*>* texture = nullptr;
    STPropertyItem* sideRow = nullptr;
    STPropertyItem* presetRow = nullptr;
    std::vector<STPropertyItem*> subRows;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The puckering property an edit of the element reaches; null for none.
    PuckeringProperty* PuckeringOf(Element* element) const;
    // The selected sewing styles' puckerings, when the list starts with one.
    std::vector<PuckeringProperty*> StyleTargets(const std::vector<Element*>& list) const;
    // A working copy of the property with its own material and kind.
    static PuckeringProperty* WorkingCopy(const PuckeringProperty& property);
    void ApplyPuckeringProperties(const std::vector<PuckeringProperty*>& values);

    int index = 0;
    int kind = 45;
    int faceSide = 0;
};

} // namespace Sartorine
