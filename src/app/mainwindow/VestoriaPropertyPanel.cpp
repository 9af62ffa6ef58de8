// Vestoria: the property editor dock with its stack of pages, and the choice
// of the page that shows a list of elements.
#include "app/mainwindow/Vestoria.h"
#include "app/browsers/ElementIds.h"

#include "app/properties/AvatarPropertyWidget.h"
#include "app/properties/FabricPropertyWidget.h"
#include "app/properties/PatternPropertyWidget.h"
#include "app/properties/PipingPropertyWidget.h"
#include "app/properties/PrintTexturePropertyWidget.h"
#include "app/properties/PropertyEditorUtil.h"
#include "app/properties/PropertyEditorWidget.h"
#include "app/properties/ShapePropertyWidget.h"
#include "app/properties/SimulationPropertyWidget.h"
#include "app/widgets/LazyPageStack.h"
#include "app/widgets/STDockWidget.h"
#include "avatar/Measure.h"
#include "core/Element.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/PipingPattern.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/SimulationProperties.h"
#include "sewing/Piping.h"

#include <QAction>
#include <QLabel>
#include <QStackedLayout>

namespace Sartorine {

namespace {

// Builds the property dock and decides which of its stacked pages shows a given list of elements.
// ChangePropertyWidget is the main path: it picks a page index from the work mode and the first
// element, makes that page current and hands it the elements. Page indices are plain numbers set
// by the order in which CreatePropertyEditorDock adds the pages, so that order and the numbers
// chosen further down must change together. The elements shown are remembered as ids.
constexpr int kPlacementOnFabricMode = 3;
constexpr int kSketchMode = 2;
// Upper bound for the page lookups and the hiding loop; it equals the highest index that
// SelectPropertyPageIndex returns.
constexpr int kLastPage = 12;

} // namespace

void Vestoria::CreatePropertyEditorDock()
{
    propertyDock = new STDockWidget(this);
    propertyDock->setObjectName(QStringLiteral("PropertyEditor"));
    propertyDock->dockArea = 2;
    const QString title = QCoreApplication::translate("this", "Property Editor");
    if (propertyDock->TitleBar() && propertyDock->TitleBar()->TitleLabel())
        propertyDock->TitleBar()->TitleLabel()->setText(title);
    propertyDock->setWindowTitle(title);
    propertyDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    propertyDock->setMinimumWidth(300);
    propertyDock->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Expanding);
    propertyContents = new QWidget(propertyDock, Qt::FramelessWindowHint);
    propertyContents->setObjectName(QStringLiteral("PropertyEditorContents"));
    propertyDock->setWidget(propertyContents);
    // The dock's sheet and its place in the window before the pages: set or
    // moved over them, either would restyle them all.
    propertyDock->ApplyContentsFrameStyle();
    addDockWidget(Qt::RightDockWidgetArea, propertyDock);
    propertyStack = new QStackedLayout(propertyContents);
    propertyPages = std::make_unique<LazyPageStack>(propertyStack);

    // The pages past the blank one are built when first shown or asked for.
    const QString pageStyle =
        QStringLiteral("QWidget {background: %1;}QFrame#ScrollArea {border-left: 1px; "
                       "border-right: 1px; border-bottom: 1px; border-style: solid; "
                       "border-color: %3;}")
            .arg(QStringLiteral("#2C2C2E"), QStringLiteral("#000000"));
    // The order of these calls fixes the indices: blank 0, pattern 1, shape 2, fabric 3, avatar 4,
    // simulation 5, general editor 6, print texture 7, piping 8. A page inserted in the middle
    // would shift the later ones away from the numbers used below.
    propertyPages->AddBuilt(new QWidget(propertyContents));
    propertyPages->Add(LazyPageStack::Of<PatternPropertyWidget>(propertyContents), pageStyle);
    propertyPages->Add(LazyPageStack::Of<ShapePropertyWidget>(propertyContents), pageStyle);
    propertyPages->Add(LazyPageStack::Of<FabricPropertyWidget>(propertyContents), pageStyle, true);
    propertyPages->Add(LazyPageStack::Of<AvatarPropertyWidget>(propertyContents), pageStyle);
    // This page also needs the main window, so it gets its own lambda instead of the Of helper.
    propertyPages->Add([this] { return new SimulationPropertyWidget(propertyContents, this); }, pageStyle);
    propertyPages->Add(LazyPageStack::Of<PropertyEditorWidget>(propertyContents), pageStyle);
    propertyPages->Add(LazyPageStack::Of<PrintTexturePropertyWidget>(propertyContents), pageStyle);
    propertyPages->Add(LazyPageStack::Of<PipingPropertyWidget>(propertyContents), pageStyle);
    if (action_Property_Editor) {
        // The dock becomes the action's QObject parent and so deletes it when the dock itself is
        // destroyed.
        action_Property_Editor->setParent(propertyDock);
        connect(action_Property_Editor, SIGNAL(toggled(bool)), this,
                SLOT(OnToggledDockWidgetAction(bool)));
    }
}

// Asking for a page here can build it. Index 0, the blank page, gives null like an index out of
// range, and so does a page that is no PropertyEditorUtil.
PropertyEditorUtil* Vestoria::PropertyPage(int index) const
{
    if (!propertyPages || index < 1 || index > kLastPage) return nullptr;
    return dynamic_cast<PropertyEditorUtil*>(propertyPages->Page(index));
}

// Looks only among pages already built, for callers that must not cause one to be created.
PropertyEditorUtil* Vestoria::BuiltPropertyPage(int index) const
{
    if (!propertyPages || index < 1 || index > kLastPage) return nullptr;
    return dynamic_cast<PropertyEditorUtil*>(propertyPages->BuiltPage(index));
}

void Vestoria::SetPageElements(int index, const std::vector<Element*>& elements)
{
    PropertyEditorUtil* page = PropertyPage(index);
    if (!page) return;
    page->SetElements(elements);
    // An empty list hides the page's widget, although the page has still received that list.
    propertyStack->widget(index)->setVisible(!elements.empty());
}

// Patterns and 2D shapes report their kind only while selected; unselected ones give 0, like a
// null element. Other kinds are returned whether selected or not.
int Vestoria::GetPropertyKind(Element* element)
{
    if (!element) return 0;
    const int kind = element->kind;
    if (kind != KindPattern && kind != KindShape2D) return kind;
    auto* shape = dynamic_cast<Shape2D*>(element);
    if (!shape || !shape->IsSelected()) return 0;
    // The shape's finer classes (18, 19) open the same page as 15 and 17.
    return kind;
}

// Only the first element decides, so a mixed list opens the page of its front entry. The result 0
// means the blank page.
int Vestoria::SelectPropertyPageIndex(const std::vector<Element*>& elements)
{
    if (elements.empty() || !elements.front()) return 0;
    Element* first = elements.front();
    switch (GetPropertyKind(first)) {
    case 0:
        // Kind 0 does not tell these classes apart, so the type itself is tested before settling
        // for the blank page.
        if (dynamic_cast<SimulationProperties*>(first)) return 5;
        if (dynamic_cast<Measure*>(first)) return 6;
        return 0;
    case 1:
    case KindWindController:
    case KindLight:
    case KindSeamLinePair:
    case 26:
    case KindPan:
    case KindArrangement: return 6;
    case KindTransformer:
    case KindMatShape:
    case KindMatMesh: return 4;
    case KindPattern:
    case KindShape2D:
    case 18:
    case 19: return 1;
    case KindPrintTexture: return 7;
    case 27:
    case KindStitchRecord: return 9;
    case KindThickParametricLine: return 10;
    case KindSewingStyleProperty: return 12;
    default: return 0;
    }
}

// The list is taken by value, so it can be moved into shown and replaced there without touching
// the caller's copy.
void Vestoria::ChangePropertyWidget(std::vector<Element*> elements, bool /*flag*/)
{
    if (!propertyStack) return;
    const int workMode = gLibrary.workMode;
    std::vector<Element*> shown;
    // In placement mode the list stays empty, which leads to index 0 and the blank page whatever
    // was passed in.
    if (workMode != kPlacementOnFabricMode) shown = std::move(elements);

    // The pages are hidden and the blank one shown first, so no earlier page stays visible if the
    // new index has none to show.
    for (int index = 1; index <= kLastPage; ++index)
        if (QWidget* page = propertyStack->widget(index)) page->hide();
    if (QWidget* blank = propertyStack->widget(0)) blank->show();

    int index = 0;
    Element* first = shown.empty() ? nullptr : shown.front();
    // The order of these tests matters: a fabric opens page 3 even in sketch mode, while a piping
    // in that mode gets 11 and not 8.
    if (!first)
        index = SelectPropertyPageIndex(shown);
    else if (dynamic_cast<Fabric*>(first))
        index = 3;
    else if (workMode == kSketchMode)
        index = 11;
    else if (dynamic_cast<Piping*>(first))
        index = 8;
    else if (dynamic_cast<PipingPattern*>(first)) {
        // A piping pattern stands for its pipings: those of every selected strip.
        std::vector<Element*> pipings;
        if (PatternEditor* editor = gLibrary.GetPatternEditor())
            for (Piping* piping : editor->pipings)
                if (piping && piping->pattern && piping->pattern->IsSelected())
                    pipings.push_back(piping);
        // The pipings replace the pattern in shown, so the page and the remembered ids refer to
        // them. With three strips of which two are selected, page 8 gets the pipings of those two;
        // with none found, the index falls back to 0.
        shown = std::move(pipings);
        index = shown.empty() ? 0 : 8;
    } else
        index = SelectPropertyPageIndex(shown);

    propertyStack->setCurrentIndex(index);
    // Ids are kept instead of pointers, and CurrentPropertyElements looks the elements up again
    // through them. They are stored before the page gets its elements, so code run by SetElements
    // already sees the new list.
    currentPropertyIds = ElementIds::Of(shown);
    if (PropertyPage(index))
        SetPageElements(index, shown);
    else if (QWidget* blank = propertyStack->widget(0))
        blank->show();
}

std::vector<Element*> Vestoria::CurrentPropertyElements() const
{
    return ElementIds::Live(currentPropertyIds);
}

} // namespace Sartorine
