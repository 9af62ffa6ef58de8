// STEditColorT<C,QColor>: the colour row of a property page bound to a
// colour getter and setter of C. The swatch shows the first object's colour
// (no mixed display). A spectrum drag and an accepted palette dialog are
// each one undo step over the selection; a cancelled dialog takes its live
// changes back and records nothing. GUI thread only.
#pragma once

#include "app/properties/STSubPropertyItemT.h"
#include "app/widgets/STColorSpectrum.h"
#include "app/widgets/STEditColor.h"

#include <QColor>

#include <type_traits>

namespace Sartorine {

template <class C, class T = QColor> class STEditColorT : public STEditColor, public STSubPropertyItemT {
    static_assert(std::is_same_v<T, QColor>, "STWidget/STEditColorT: colour rows hold QColor");

public:
    using Getter = T (C::*)() const;
    using Setter = void (C::*)(T);

    STEditColorT(Setter setter_, Getter getter_, const QString& text, ColorType type, QWidget* parent)
        : STEditColor(text, type, parent), getter(getter_), setter(setter_)
    {
    }

    void SetElements(const std::vector<Element*>& list) override
    {
        KeepElements(list);
        const std::vector<T> values = CollectValues<C, T>(getter);
        if (values.empty()) return;
        QColor first = values.front();
        SetColor(first);
    }

    void OnChangeColorSpectrum(QColor color) override
    {
        const bool start = SpectrumIfBuilt() && SpectrumIfBuilt()->spectrum->IsNewEdit();
        if (start && recordUndo) {
            ApplyValue<C, T>(getter, setter, color, true, updateLevel);
            gesture = TopRecord();
        } else {
            ApplyValue<C, T>(getter, setter, color, false, updateLevel);
            FollowGesture();
        }
        SetColor(color);
    }

    void OnChangedColor(QColor color) override
    {
        gesture = nullptr;
        if (IsPaletteOpen()) {
            ApplyValue<C, T>(getter, setter, color, false, updateLevel);
        } else if (LastPalette() && LastPalette()->accepted) {
            // One step from the colour the dialog opened on to its result.
            ApplyValue<C, T>(getter, setter, ColorAtOpening(), false, updateLevel);
            ApplyValue<C, T>(getter, setter, color, recordUndo, updateLevel);
        } else {
            ApplyValue<C, T>(getter, setter, color, false, updateLevel);
        }
        SetColor(color);
    }

    Getter getter = nullptr;
    Setter setter = nullptr;
    bool recordUndo = true;
    int updateLevel = 0;

private:
    using Record = UnReSetParameter<C, T>;

    static Record* TopRecord()
    {
        PatternEditor* editor = gLibrary.GetPatternEditor();
        if (!editor || editor->undoStack.empty() || editor->currentUndoIndex != int(editor->undoStack.size()) - 1)
            return nullptr;
        return dynamic_cast<Record*>(editor->undoStack.back());
    }
    // The drag's step ends on the colour of its last move (the release), so
    // redo brings back what the user let go on, not the press colour.
    void FollowGesture()
    {
        if (!gesture) return;
        if (TopRecord() != gesture) {
            gesture = nullptr;
            return;
        }
        for (size_t i = 0; i < gesture->targets.size() && i < gesture->otherValues.size(); ++i)
            if (C* target = gesture->targets[i]) gesture->otherValues[i] = (target->*getter)();
    }

    Record* gesture = nullptr;
};

} // namespace Sartorine
