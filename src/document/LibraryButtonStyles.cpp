// The document store's button head and button hole styles: undoable adding
// and the shown lists the undo record exchanges.
#include "document/Library.h"

#include "core/Failure.h"
#include "core/SelectionSnapshot.h"
#include "editor/PatternEditor.h"
#include "undo/UnReAddButtonStyleBase.h"

namespace Sartorine {

namespace {

// The shown list may name a style twice (it was added twice, and undo takes
// back one addition at a time), while the owning list takes each style once:
// one pointer twice there would be deleted twice.
void AddButtonStyle(Library& library, bool head, ButtonStyleBase* style,
                    ButtonStyleBaseLibrary& allStyles, ButtonStyleBaseLibrary& shownStyles)
{
    std::vector<SelectionSnapshot> before;
    CollectSelectedElements(before);
    ButtonStyleBaseLibrary previous;
    library.CopyButtonStyleList(head, previous);
    if (!allStyles.Contains(style)) allStyles.push_back(style);
    shownStyles.push_back(style);
    library.DeselectAll();
    style->Select();
    std::vector<SelectionSnapshot> after;
    CollectSelectedElements(after);
    if (PatternEditor* editor = library.GetPatternEditor())
        editor->AddUndo(new UnReAddButtonStyleBase(editor, head ? 1 : 0, previous, {style},
                                                   std::move(before), std::move(after)));
}

} // namespace

void Library::AddButtonHeadStyle(ButtonStyleBase* style)
{
    if (!style) {
        stAssert(false, "Library.cpp", 2956);
        return;
    }
    AddButtonStyle(*this, true, style, buttonHeadStyles, buttonHeadStyleList);
    currentButtonHeadStyle = dynamic_cast<ButtonHeadStyle*>(style);
}

void Library::AddButtonHoleStyle(ButtonStyleBase* style)
{
    if (!style) {
        stAssert(false, "Library.cpp", 2989);
        return;
    }
    AddButtonStyle(*this, false, style, buttonHoleStyles, buttonHoleStyleList);
    currentButtonHoleStyle = dynamic_cast<ButtonHoleStyle*>(style);
}

void Library::CopyButtonStyleList(bool head, ButtonStyleBaseLibrary& out) const
{
    out.elements = head ? buttonHeadStyleList.elements : buttonHoleStyleList.elements;
}

void Library::SetButtonStyleList(bool head, const ButtonStyleBaseLibrary& list)
{
    ButtonStyleBaseLibrary& shown = head ? static_cast<ButtonStyleBaseLibrary&>(buttonHeadStyleList)
                                         : buttonHoleStyleList;
    shown.elements = list.elements;
}

} // namespace Sartorine
