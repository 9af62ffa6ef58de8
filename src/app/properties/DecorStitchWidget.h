// DecorStitchWidget: the property page of decorative (topstitch) lines: the
// name and the line's three switches, extend past the start, past the end
// and flip to the other side of the outline, each edit one undo step over
// every selected line. Flip is offered only where a line follows an inner
// shape or line (not a pattern outline nor a hole). GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

#include <QString>
#include <QWidget>

namespace Sartorine {

class Element;
class SewingStylePropertySelectorWidget;
class ThickParametricLine;
template <class C, class T> class STCheckboxT;
template <class C, class T> class STEditorT;

class DecorStitchWidget : public QWidget, public PropertyEditorUtil {
    Q_OBJECT
public:
    explicit DecorStitchWidget(QWidget* parent);
    ~DecorStitchWidget() override;

    void SetElements(const std::vector<Element*>& list) override;

    STEditorT<Element, QString>* nameRow = nullptr;
    // Handed the selection by the page itself, not registered.
    SewingStylePropertySelectorWidget* sewingStyleSelector = nullptr;
    STCheckboxT<ThickParametricLine, bool>* extendStart = nullptr;
    STCheckboxT<ThickParametricLine, bool>* extendEnd = nullptr;
    STCheckboxT<ThickParametricLine, bool>* flip = nullptr;
};

} // namespace Sartorine
