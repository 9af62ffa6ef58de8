/*
 * Places the selected patterns on the avatar through a point row, a shape style row, three rows
 * for the group and an orientation row. SetElements fills the point row first, and the point it
 * reports decides whether the other rows are shown and filled at all. The orientation row has its
 * own class because it writes slider values but records exact orientations. In it a typed value is
 * written and recorded in one go, while a drag spans three calls: the press stores the old values,
 * the moves write without recording, and the release records one step.
 */
#include "app/properties/ArrangementPropertyWidget.h"

#include "app/properties/STComboBox.h"
#include "app/properties/STSpinSlider.h"
#include "app/widgets/STPropertyItem.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"

#include <QCoreApplication>

namespace Sartorine {

namespace {

// The "Orientation" row: shown and written as the 0 to 360 slider, recorded
// as the patterns' own orientations, which the slider's whole degrees would
// round.
class ArrangementOrientationRow : public STSpinSliderT<Pattern, int> {
public:
    ArrangementOrientationRow(const QString& text, QWidget* parent)
        : STSpinSliderT<Pattern, int>(&Pattern::SetOrientationSliderValue, &Pattern::GetOrientationSliderValue,
                                      text, parent)
    {
    }

    // Handles a typed value as one complete edit. Signals are off first, so moving the slider to
    // match does not come back as a drag step. The old orientations and the garment shape must be
    // read before Write, which overwrites what they describe.
    void OnSetSpinValue() override
    {
        SetConnected(false);
        hSlider->setValue(spinBox->value());
        std::vector<Pattern*> targets = CollectTargets<Pattern>();
        std::vector<float> before;
        before.reserve(targets.size());
        for (Pattern* p : targets) before.push_back(p->GetArrangementOrientation());
        std::optional<KeptGarmentShape> shape = ShapeBeforeChange();
        Write(targets, spinBox->value());
        Record(targets, std::move(before), std::move(shape));
        RedrawViews();
        SetConnected(true);
    }
    void OnSetSliderValue() override
    {
        // A step that SliderStepOfItsOwn() claims is written and recorded here at once. It leaves
        // dragged alone, so no later release records it a second time.
        if (SliderStepOfItsOwn()) {
            OnSetSpinValue();
            Q_EMIT SliderChanged();
            return;
        }
        SetConnected(false);
        spinBox->setValue(hSlider->value());
        Write(CollectTargets<Pattern>(), hSlider->value());
        // The moves of a drag change the patterns but add no undo step; this flag tells
        // OnSliderRelease that there is something to record.
        dragged = true;
        RedrawViews();
        Q_EMIT SliderChanged();
        SetConnected(true);
    }
    void OnSliderPress() override
    {
        dragged = false;
        SetConnected(false);
        // One value is kept for each pattern still found in ElementList(), in list order and
        // without twins. OnSliderRelease walks the list the same way, so the values can be matched
        // by index.
        pressed.clear();
        for (size_t i = 0; i < ElementList().size(); ++i)
            if (Pattern* p = Object<Pattern>(i)) pressed.push_back(p->GetArrangementOrientation());
        // The shape has to be taken at the press: by the release the moves have already placed the
        // patterns anew.
        pressedShape = ShapeBeforeChange();
        Q_EMIT SliderChanged();
        SetConnected(true);
    }
    void OnSliderRelease() override
    {
        SetConnected(false);
        if (dragged) {
            std::vector<Pattern*> targets;
            for (size_t i = 0; i < ElementList().size(); ++i)
                if (Pattern* p = Object<Pattern>(i)) targets.push_back(p);
            // Values and patterns are paired by index only, so their counts must agree. With three
            // values from the press and two patterns left, every value after the gap would go to
            // the wrong pattern, so no step is recorded.
            if (targets.size() != pressed.size()) {
                // A pattern freed since the press has no value here.
                stAssert(false, "PropertyGrid/STSubPropertyItemT", 1);
            } else {
                std::vector<float> before = pressed;
                // Twins join only after the count check, because pressed was filled without them.
                // Both lists are handed over together, since Record needs a value for each target.
                AppendTwins(targets, &before);
                Write(targets, hSlider->value());
                Record(targets, std::move(before), std::move(pressedShape));
            }
        }
        // Cleared on every release, so a press and release without a move between them records
        // nothing.
        dragged = false;
        RedrawViews();
        Q_EMIT SliderChanged();
        SetConnected(true);
    }

protected:
    // Acts only on a selection of two or more, where the box can show a value that some of the
    // patterns do not have. With patterns at 30 and 90 and 30 in the box, the second differs, so
    // the edit runs for both.
    void ApplyIfChangedFromSpin() override
    {
        if (ElementList().size() < 2) return;
        if (AnyDiffers(spinBox->value())) OnSetSpinValue();
    }

private:
    static void Write(const std::vector<Pattern*>& targets, int value)
    {
        // The batch is declared ahead of the loop so that it spans all the setter calls, and it
        // ends when Write returns, before the caller goes on to Record.
        Pattern::ArrangementBatch batch;
        for (Pattern* p : targets) p->SetOrientationSliderValue(value);
    }
    // Expects before[i] to be the old value of targets[i]. Without targets or without an editor
    // nothing is recorded, though the values already written stay.
    static void Record(const std::vector<Pattern*>& targets, std::vector<float> before,
                       std::optional<KeptGarmentShape> shape)
    {
        if (targets.empty()) return;
        PatternEditor* editor = gLibrary.GetPatternEditor();
        if (!editor) return;
        editor->AddUndo(NewPlacingRecord<UnReSetParameter<Pattern, float>>(
            std::move(shape), editor, targets, std::move(before),
            &Pattern::GetArrangementOrientation, &Pattern::SetArrangementOrientation, 0));
    }

    std::vector<float> pressed;
    bool dragged = false;
};

} // namespace

ArrangementPropertyWidget::ArrangementPropertyWidget(QWidget* parent) : QWidget(parent)
{
    SetupUi();
    // The class has no Q_OBJECT, so the inherited tr() would look texts up under QWidget; this
    // lambda names the page's own context.
    auto tr = [](const char* text) { return QCoreApplication::translate("ArrangementPropertyWidget", text); };

    pointName = new STComboBoxT<Pattern, int>(&Pattern::SelectArrangementPoint, &Pattern::GetArrangementPointIndex,
                                              &Pattern::GetArrangementPointNames, tr("Point Name"), this);
    pointName->setObjectName(QStringLiteral("Point Name"));
    // Undo gives each pattern its own record back, not the point it had.
    pointName->RecordStoredValues(&Pattern::GetArrangementChoice, &Pattern::SetArrangementChoice);
    // Every row here places the patterns again: undo gives a drape back.
    pointName->KeepGarmentShape();
    // The point row is laid out by hand and kept out of dependentRows: it must stay visible
    // without a point, as it is where one is chosen.
    auto* pointRow = new STPropertyItem;
    pointRow->AddWidget(pointName);
    AddToLayout(pointRow, baseLayout);
    pointName->SetPageLink(this);

    shapeStyle = new STComboBoxT<Pattern, int>(&Pattern::SetArrangementShapeStyle,
                                               &Pattern::GetArrangementShapeStyle, &Pattern::GetShapeStyleNames,
                                               tr("Shape Style"), this);
    shapeStyle->setObjectName(QStringLiteral("Shape Style"));
    shapeStyle->KeepGarmentShape();
    dependentRows.push_back(AddPropertyItem(shapeStyle, baseLayout, true));

    // Each label serves as the translation key and, untranslated, as the object name. The last
    // column is the address of the member that receives the finished row.
    struct ListRow {
        const char* label;
        void (PatternList::*setter)(int);
        int (PatternList::*getter)() const;
        STSpinSliderListT<PatternList, int>** widget;
    } rows[] = {
        {"Position X", &PatternList::SetPositionXValue, &PatternList::GetPositionXValue, &positionX},
        {"Position Y", &PatternList::SetPositionYValue, &PatternList::GetPositionYValue, &positionY},
        {"Offset", &PatternList::SetOffsetValue, &PatternList::GetOffsetValue, &offset},
    };
    for (const ListRow& r : rows) {
        auto* widget = new STSpinSliderListT<PatternList, int>(r.setter, r.getter, tr(r.label), this);
        widget->setObjectName(QLatin1String(r.label));
        widget->SetRange(0, 100);
        widget->KeepGarmentShape();
        auto* row = new STPropertyItem;
        row->AddWidget(widget);
        AddToLayout(row, baseLayout);
        dependentRows.push_back(row);
        // Kept in a list of their own, because these rows are filled with a PatternList beside the
        // elements.
        listRows.push_back(widget);
        *r.widget = widget;
    }

    orientation = new ArrangementOrientationRow(tr("Orientation"), this);
    orientation->setObjectName(QStringLiteral("Orientation"));
    orientation->SetRange(0, 360);
    orientation->KeepGarmentShape();
    dependentRows.push_back(AddPropertyItem(orientation, baseLayout, true));
}

ArrangementPropertyWidget::~ArrangementPropertyWidget() = default;

void ArrangementPropertyWidget::SetupUi()
{
    SetupPageUi(this, QCoreApplication::translate("ArrangementPropertyWidget", "ArrangemenetProperty"), false);
    setWindowFlags(Qt::FramelessWindowHint);
}

// The parameter is called given so that it does not hide the member elements, which
// KeepShownElements fills and the rows below are given.
void ArrangementPropertyWidget::SetElements(const std::vector<Element*>& given)
{
    // The first element is taken before repeats are dropped.
    Element* first = given.empty() ? nullptr : given.front();
    if (!KeepShownElements(this, given)) return;
    if (!dynamic_cast<Pattern*>(first)) return;
    PatternList patterns;
    for (Element* element : elements)
        if (auto* p = dynamic_cast<Pattern*>(element)) patterns.push_back(p);
    pointName->SetElements(elements);
    // A negative index means that the first pattern has no point: -1 hides the five dependent rows
    // and ends the refill, while 0 is already a valid point.
    const bool assigned = pointName->GetValue() >= 0;
    for (STPropertyItem* row : dependentRows) row->setVisible(assigned);
    if (!assigned) return;
    for (STSubPropertyItemT* row : registered) row->SetElements(elements);
    for (STSubPropertyItemT* row : listRows) row->SetElementsWithList(elements, &patterns);
}

} // namespace Sartorine
