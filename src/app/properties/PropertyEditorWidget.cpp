/*
 * Runs one property page that serves many kinds of element: seam pairs, arrangement points,
 * bounding volumes, 2D editors, wind, lights and measures. The constructor builds the rows for all
 * these kinds up front, each bound to its class by getter and setter pointers. SetElements keeps
 * the selection, picks the visible groups by the type of the first element and hands the whole
 * list to each registered row. ApplyMeasureRules and ApplySeamPairRules then adjust rows whose
 * state depends on the values held. The sewing style selector is not a registered row and is fed
 * separately at the end.
 */
#include "app/properties/PropertyEditorWidget.h"

#include "app/properties/STCheckbox.h"
#include "app/properties/STComboBox.h"
#include "app/properties/STDoubleSpinbox.h"
#include "app/properties/STEditorT.h"
#include "app/properties/STSpinSlider.h"
#include "app/properties/SewingStylePropertySelectorWidget.h"
#include "app/widgets/STEditColorT.h"
#include "app/widgets/STEditor.h"
#include "app/widgets/STPropertyItem.h"
#include "avatar/Arrangement.h"
#include "avatar/MeasureKinds.h"
#include "avatar/Pan.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Light.h"
#include "scene/WindController.h"
#include "sewing/SeamLinePair.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>

namespace Sartorine {

namespace {

// The context string has to match the one in the translation files; otherwise the source text is
// shown.
QString GeneralPageText(const char* text) { return QCoreApplication::translate("PropertyEditorWidget", text); }

// "Attached On Camera" has nothing to write: a click puts back what the
// light holds and records nothing.
class GeneralPageShownOnlyCheck : public STCheckboxT<Light, bool> {
public:
    // The setter is null, so this row has to keep clear of any path that writes. Undo recording is
    // off, the box is disabled and OnCheckValue is overridden for that reason.
    GeneralPageShownOnlyCheck(const QString& text, QWidget* parent)
        : STCheckboxT<Light, bool>(nullptr, &Light::IsAttachedOnCamera, text, parent)
    {
        recordUndo = false;
        checkBox->setEnabled(false);
    }
    void OnCheckValue() override
    {
        // setChecked would emit a change and lead back into this handler, so the row is
        // disconnected until the box and its text agree again.
        SetConnected(false);
        bool held = false;
        // If FirstValue finds no value to give, the box stays as it is.
        if (FirstValue(held)) checkBox->setChecked(held);
        UpdateOnOffText();
        SetConnected(true);
    }
};

// Builds a length row with two decimals. C is deduced from both member pointers, so a setter and a
// getter of two different classes do not compile together. The row is disconnected around
// setDecimals, which may round the value and emit a change.
template <class C>
STDoubleSpinboxT<C, float>* GeneralPageLengthRow(void (C::*setter)(float), float (C::*getter)() const,
                                                 const QString& label, QWidget* parent)
{
    auto* row = new STDoubleSpinboxT<C, float>(setter, getter, true, label, parent);
    row->SetConnected(false);
    row->doubleSpinBox->setDecimals(2);
    row->SetConnected(true);
    return row;
}

// Limits a row to 0 through maximum. setRange clamps what the box holds, so 150 under a maximum of
// 100 becomes 100; disconnecting keeps that from passing for a user's edit.
template <class C>
void GeneralPageRange(STDoubleSpinboxT<C, float>* row, double maximum)
{
    row->SetConnected(false);
    row->doubleSpinBox->setRange(0.0, maximum);
    row->SetConnected(true);
}

// Text colours for the label of the Flip row: grey while flipping is not possible, white while it
// is. ApplySeamPairRules chooses between them.
const QString kGeneralPageGrey = QStringLiteral("#464647");
const QString kGeneralPageWhite = QStringLiteral("#F5F5F9");

} // namespace

// The order of construction matters twice: InitPage creates the baseLayout that takes the rows,
// and unitSuffix has to be filled before the first label that appends it. The order of the Add
// calls is also the order of the rows on the page and the order in which SetElements feeds them.
PropertyEditorWidget::PropertyEditorWidget(QWidget* parent) : QWidget(parent)
{
    InitPage();
    unitSuffix = QStringLiteral(" (") + gLibrary.GetUnitName() + QStringLiteral(")");

    name = new STEditorT<Element, QString>(&Element::SetName, &Element::GetName, GeneralPageText("Name"), this);
    AddPropertyItem(name, baseLayout, true);
    // This editor is built from a getter alone, so it has nothing to write with; it is therefore
    // both disabled and read only.
    elementType = new STEditorT<Pattern, QString>(&Pattern::GetElementTypeText, GeneralPageText("Element Type"), this);
    elementType->setEnabled(false);
    elementType->SetReadOnly(true);
    AddPropertyItem(elementType, baseLayout, true);

    // Seam pairs. The fold rows show a rounding of what the pair holds: their
    // steps keep the held values.
    foldStrength = new STSpinSliderT<SeamLinePair, int>(&SeamLinePair::SetFoldStrengthLevel,
                                                        &SeamLinePair::GetFoldStrengthLevel,
                                                        GeneralPageText("Fold Strength"), this);
    foldStrength->SetRangeFromZero(100);
    // The slider works in whole numbers. If a pair holds a strength that merely rounds to 40, a
    // step recorded from the slider would bring back exactly 40 on undo; the stored accessors
    // bring back the held strength.
    foldStrength->RecordStoredValues(&SeamLinePair::GetStoredFoldStrength, &SeamLinePair::SetStoredFoldStrength);
    AddPropertyItem(foldStrength, baseLayout, true);
    foldAngle = new STSpinSliderT<SeamLinePair, int>(&SeamLinePair::SetFoldAngleDegrees,
                                                     &SeamLinePair::GetFoldAngleDegrees, GeneralPageText("Fold Angle"),
                                                     this);
    foldAngle->SetRangeFromZero(360);
    // The same holds for the angle: the row edits whole degrees from 0 to 360, while its undo
    // steps go through the stored value.
    foldAngle->RecordStoredValues(&SeamLinePair::GetStoredFoldValue, &SeamLinePair::SetFoldAngle);
    AddPropertyItem(foldAngle, baseLayout, true);
    sewingStyleSelector = new SewingStylePropertySelectorWidget(this);
    // The selector goes in through AddToLayout and not AddPropertyItem, so it is never registered.
    // SetElements has to show, hide and feed it by hand, which is why the row around it is kept in
    // selectorRow.
    selectorRow = new STPropertyItem;
    selectorRow->InitLayout();
    selectorRow->AddWidget(sewingStyleSelector);
    AddToLayout(selectorRow, baseLayout);
    sewingStyleDirection = new STComboBoxT<SeamLinePair, int>(
        &SeamLinePair::SetSewingStyleSide, &SeamLinePair::GetSewingStyleSide, &SeamLinePair::GetSewingStyleSideNames,
        GeneralPageText("Sewing Style Direction"), this, 5);
    // ApplySeamPairRules looks at the side this row edits. The link gives the row its page, so
    // that after an edit the page can be handed its list again and the rule run anew.
    sewingStyleDirection->SetPageLink(this);
    AddPropertyItem(sewingStyleDirection, baseLayout, true);
    extendStart = new STCheckboxT<SeamLinePair, bool>(&SeamLinePair::SetStartExtended, &SeamLinePair::IsStartExtended,
                                                      GeneralPageText("Extend Start"), this, 5);
    AddPropertyItem(extendStart, baseLayout, true);
    extendEnd = new STCheckboxT<SeamLinePair, bool>(&SeamLinePair::SetEndExtended, &SeamLinePair::IsEndExtended,
                                                    GeneralPageText("Extend End"), this, 5);
    AddPropertyItem(extendEnd, baseLayout, true);
    // Whether this box can be clicked is decided by ApplySeamPairRules at each new selection, not
    // here.
    flip = new STCheckboxT<SeamLinePair, bool>(&SeamLinePair::SetFlipped, &SeamLinePair::IsFlipped,
                                               GeneralPageText("Flip"), this, 5);
    AddPropertyItem(flip, baseLayout, true);
    // The member show hides QWidget::show() inside this class, so a plain show() does not compile
    // here. The page is made visible through setVisible in KeepShownElements.
    show = new STCheckboxT<SeamLinePair, bool>(&SeamLinePair::SetShow, &SeamLinePair::GetShow,
                                               GeneralPageText("Show"), this);
    AddPropertyItem(show, baseLayout, true);
    activate = new STCheckboxT<SeamLinePair, bool>(&SeamLinePair::SetActivate, &SeamLinePair::GetActivate,
                                                   GeneralPageText("Activate"), this);
    AddPropertyItem(activate, baseLayout, true);

    // Arrangement points: the sliders round the held fractions and
    // millimetres, which their steps keep.
    arrangementGroup = AddGroup(GeneralPageText("Arrangement"));
    arrangementVolume = new STComboBoxT<Arrangement, int>(
        &Arrangement::SetBoundingVolumeIndex, &Arrangement::GetBoundingVolumeIndex,
        &Arrangement::GetBoundingVolumeItems, GeneralPageText("Arrangement BV"), this);
    AddSubPropertyItem(arrangementGroup, arrangementVolume, true);
    positionX = new STSpinSliderT<Arrangement, int>(&Arrangement::SetPositionXSlider, &Arrangement::GetPositionXSlider,
                                                    GeneralPageText("X"), this);
    positionX->SetPercentRange();
    // Position X, Position Y and Offset each record the stored value beside the slider's. Undo
    // through the slider's whole number would move the point to the nearest step instead of back
    // to where it was.
    positionX->RecordStoredValues(&Arrangement::GetStoredPositionX, &Arrangement::SetStoredPositionX);
    AddSubPropertyItem(arrangementGroup, positionX, true);
    positionY = new STSpinSliderT<Arrangement, int>(&Arrangement::SetPositionYSlider, &Arrangement::GetPositionYSlider,
                                                    GeneralPageText("Y"), this);
    positionY->SetPercentRange();
    positionY->RecordStoredValues(&Arrangement::GetStoredPositionY, &Arrangement::SetStoredPositionY);
    AddSubPropertyItem(arrangementGroup, positionY, true);
    offset = new STSpinSliderT<Arrangement, int>(&Arrangement::SetOffsetSlider, &Arrangement::GetOffsetSlider,
                                                 GeneralPageText("Offset"), this);
    offset->SetPercentRange();
    offset->RecordStoredValues(&Arrangement::GetStoredOffset, &Arrangement::SetStoredOffset);
    AddSubPropertyItem(arrangementGroup, offset, true);
    wrapDirection = new STComboBoxT<Arrangement, int>(
        &Arrangement::SetWrapDirectionIndex, &Arrangement::GetWrapDirectionIndex, &Arrangement::GetWrapDirectionNames,
        GeneralPageText("Wrap Direction"), this);
    AddSubPropertyItem(arrangementGroup, wrapDirection, true);
    arrangementGroup->ShowSubItem(true);

    // Shown only: an edited row would write nothing.
    matrixGroup = AddGroup(GeneralPageText("Matrix"));
    const char* rowLabels[3] = {"Row 0", "Row 1", "Row 2"};
    // Entry r of this table belongs to label r, and both arrays have to keep the same order and
    // length as the loop below. The getters are const members that return finished text.
    QString (Transformer3D::*rowTexts[3])() const = {&Transformer3D::GetMatrixRow0Text,
                                                     &Transformer3D::GetMatrixRow1Text,
                                                     &Transformer3D::GetMatrixRow2Text};
    for (int r = 0; r < 3; ++r) {
        matrixRows[r] = new STEditorT<Transformer3D, QString>(rowTexts[r], GeneralPageText(rowLabels[r]), this);
        matrixRows[r]->SetReadOnly(true);
        AddSubPropertyItem(matrixGroup, matrixRows[r], true);
    }

    // Bounding volumes: the lengths in the display unit, their steps in the
    // held millimetres.
    boundingVolumeGroup = AddGroup(GeneralPageText("Arrangement BV"));
    jointName0 = new STComboBoxT<Pan, QString>(&Pan::SetJointName0, &Pan::GetJointName0, &Pan::GetJointNames,
                                               GeneralPageText("Joint Name 0"), this);
    AddSubPropertyItem(boundingVolumeGroup, jointName0, true);
    jointName1 = new STComboBoxT<Pan, QString>(&Pan::SetJointName1, &Pan::GetJointName1, &Pan::GetJointNames,
                                               GeneralPageText("Joint Name 1"), this);
    AddSubPropertyItem(boundingVolumeGroup, jointName1, true);
    // Both rows are given the address of the same page member, so one refill serves the two of
    // them. SetElements therefore has to fill jointNames before it feeds the rows, and the list
    // has to live as long as they do.
    jointName0->SetSharedItems(&jointNames);
    jointName1->SetSharedItems(&jointNames);
    height = GeneralPageLengthRow(&Pan::SetHeightInDisplayUnit, &Pan::GetHeightInDisplayUnit,
                                  GeneralPageText("Height") + unitSuffix, this);
    // The box shows two decimals of the display unit, while undo works in millimetres. With
    // centimetres, 123.456 mm shows as 12.35, and writing that back would give 123.5 mm; the
    // millimetre accessors restore 123.456. Both radii, the grid distance and the arrow key step
    // are recorded in the same way.
    height->RecordStoredValues(&Pan::GetHeightMillimetres, &Pan::SetHeightMillimetres);
    AddSubPropertyItem(boundingVolumeGroup, height, true);
    radiusX = GeneralPageLengthRow(&Pan::SetRadiusXInDisplayUnit, &Pan::GetRadiusXInDisplayUnit,
                                   GeneralPageText("Radius X") + unitSuffix, this);
    radiusX->RecordStoredValues(&Pan::GetRadiusXMillimetres, &Pan::SetRadiusXMillimetres);
    AddSubPropertyItem(boundingVolumeGroup, radiusX, true);
    radiusY = GeneralPageLengthRow(&Pan::SetRadiusYInDisplayUnit, &Pan::GetRadiusYInDisplayUnit,
                                   GeneralPageText("Radius Y") + unitSuffix, this);
    radiusY->RecordStoredValues(&Pan::GetRadiusYMillimetres, &Pan::SetRadiusYMillimetres);
    AddSubPropertyItem(boundingVolumeGroup, radiusY, true);
    boundingVolumeGroup->ShowSubItem(true);

    // The 2D editors' options; the same fields the 2D window's commands set.
    grid = new STCheckboxT<Editor2D, bool>(&Editor2D::SetGridShown, &Editor2D::IsGridShown, GeneralPageText("Grid"),
                                           this);
    AddPropertyItem(grid, baseLayout, true);
    activateGrid = new STCheckboxT<Editor2D, bool>(&Editor2D::SetGridActive, &Editor2D::IsGridActive,
                                                   GeneralPageText("Activate Grid"), this);
    // The item is kept because the grid distance is nested under it as a sub row, not added to the
    // page's own layout.
    activateGridRow = AddPropertyItem(activateGrid, baseLayout, true);
    gridDistance = GeneralPageLengthRow(&Editor2D::SetGridSpacingInUnit, &Editor2D::GetGridSpacingInUnit,
                                        GeneralPageText("Distnace") + unitSuffix, this);
    gridDistance->RecordStoredValues(&Editor2D::GetGridDistanceMillimetres, &Editor2D::SetGridDistanceMillimetres);
    AddSubPropertyItem(activateGridRow, gridDistance, true);
    activateSnapping = new STCheckboxT<Editor2D, bool>(&Editor2D::SetSnapping, &Editor2D::GetSnapping,
                                                       GeneralPageText("Activate Snapping"), this);
    AddPropertyItem(activateSnapping, baseLayout, true);
    // From here to the picking point the rows are bound to PatternEditor, while the grid, snapping
    // and arrow key rows are bound to Editor2D.
    patternName = new STCheckboxT<PatternEditor, bool>(
        &PatternEditor::SetShowPatternName, &PatternEditor::GetShowPatternName, GeneralPageText("Pattern Name"), this);
    AddPropertyItem(patternName, baseLayout, true);
    // Written through SetShowDummyShapes and read back through GetShowBaseLine, so the two have to
    // agree for the box to show what was set.
    baseLine = new STCheckboxT<PatternEditor, bool>(&PatternEditor::SetShowDummyShapes, &PatternEditor::GetShowBaseLine,
                                                    GeneralPageText("Base Line"), this);
    AddPropertyItem(baseLine, baseLayout, true);
    lineLength = new STCheckboxT<PatternEditor, bool>(
        &PatternEditor::SetShowLineLength, &PatternEditor::GetShowLineLength, GeneralPageText("Line Length"), this);
    AddPropertyItem(lineLength, baseLayout, true);
    seamLineLength = new STCheckboxT<PatternEditor, bool>(&PatternEditor::SetShowSeamLineLength,
                                                          &PatternEditor::GetShowSeamLineLength,
                                                          GeneralPageText("Seam Line Length"), this);
    AddPropertyItem(seamLineLength, baseLayout, true);
    mesh = new STCheckboxT<PatternEditor, bool>(&PatternEditor::SetShowMesh, &PatternEditor::GetShowMesh,
                                                GeneralPageText("Mesh"), this);
    AddPropertyItem(mesh, baseLayout, true);
    pickingPoint = new STCheckboxT<PatternEditor, bool>(
        &PatternEditor::SetShowPickingPoint, &PatternEditor::GetShowPickingPoint, GeneralPageText("Picking Point"), this);
    AddPropertyItem(pickingPoint, baseLayout, true);
    arrowKeyMovement = GeneralPageLengthRow(&Editor2D::SetNudgeStepInUnit, &Editor2D::GetNudgeStepInUnit,
                                            GeneralPageText("Arrow Key Movement") + unitSuffix, this);
    arrowKeyMovement->RecordStoredValues(&Editor2D::GetNudgeStepMillimetres, &Editor2D::SetNudgeStepMillimetres);
    AddPropertyItem(arrowKeyMovement, baseLayout, true);

    windGroup = AddGroup(GeneralPageText("Wind"));
    windActive = new STCheckboxT<WindController, bool>(&WindController::SetActive, &WindController::GetActive,
                                                       GeneralPageText("Activate"), this);
    AddSubPropertyItem(windGroup, windActive, true);
    windType = new STComboBoxT<WindController, int>(&WindController::SetType, &WindController::GetType,
                                                    &WindController::GetTypeNames, GeneralPageText("Type"), this);
    AddSubPropertyItem(windGroup, windType, true);
    // Strength is given no range here and keeps the one the row type sets up, unlike the three
    // number rows that follow.
    windStrength = new STDoubleSpinboxT<WindController, float>(&WindController::SetStrength,
                                                               &WindController::GetStrength, true,
                                                               GeneralPageText("Strength"), this);
    AddSubPropertyItem(windGroup, windStrength, true);
    windDecay = new STDoubleSpinboxT<WindController, float>(&WindController::SetDecay, &WindController::GetDecay, true,
                                                            GeneralPageText("Decay [0 ~ 100]"), this);
    // The limit repeats the "[0 ~ 100]" of the label, so the two have to be changed together. The
    // same goes for Turbulence.
    GeneralPageRange(windDecay, 100.0);
    AddSubPropertyItem(windGroup, windDecay, true);
    windFrequency = new STDoubleSpinboxT<WindController, float>(
        &WindController::SetFrequency, &WindController::GetFrequency, true, GeneralPageText("Frequency (s)"), this);
    // A plain QDoubleSpinBox would stop at 99.99, so this row needs its own, far higher limit.
    GeneralPageRange(windFrequency, 100000.0);
    AddSubPropertyItem(windGroup, windFrequency, true);
    windTurbulence = new STDoubleSpinboxT<WindController, float>(&WindController::SetTurbulence,
                                                                 &WindController::GetTurbulence, true,
                                                                 GeneralPageText("Turbulence [0 ~ 100]"), this);
    GeneralPageRange(windTurbulence, 100.0);
    AddSubPropertyItem(windGroup, windTurbulence, true);
    windGroup->ShowSubItem(true);

    // Lights: the type, place and camera flag are shown only.
    lightGroup = AddGroup(GeneralPageText("Light"));
    // The type and position editors have getters alone, so they are set read only; the three
    // colours below can be edited.
    lightType = new STEditorT<Light, QString>(&Light::GetTypeText, GeneralPageText("Light Type"), this);
    lightType->SetReadOnly(true);
    AddSubPropertyItem(lightGroup, lightType, true);
    lightPosition = new STEditorT<Light, QString>(&Light::GetPositionText, GeneralPageText("Position/Direction"), this);
    lightPosition->SetReadOnly(true);
    AddSubPropertyItem(lightGroup, lightPosition, true);
    // The plain check row would try to write on a click, so the local subclass with the null
    // setter is used here.
    attachedOnCamera = new GeneralPageShownOnlyCheck(GeneralPageText("Attached On Camera"), this);
    AddSubPropertyItem(lightGroup, attachedOnCamera, true);
    ambientColor = new STEditColorT<Light, QColor>(&Light::SetAmbientColor, &Light::GetAmbientColor,
                                                   GeneralPageText("Ambient Color"), ColorType(0), this);
    AddSubPropertyItem(lightGroup, ambientColor, true);
    diffuseColor = new STEditColorT<Light, QColor>(&Light::SetDiffuseColor, &Light::GetDiffuseColor,
                                                   GeneralPageText("Diffuse Color"), ColorType(0), this);
    AddSubPropertyItem(lightGroup, diffuseColor, true);
    specularColor = new STEditColorT<Light, QColor>(&Light::SetSpecularColor, &Light::GetSpecularColor,
                                                    GeneralPageText("Specular Color"), ColorType(0), this);
    AddSubPropertyItem(lightGroup, specularColor, true);
    lightGroup->ShowSubItem(true);

    measureType = new STComboBoxT<Measure, int>(&Measure::SetType, &Measure::GetType, &Measure::GetTypeNames,
                                                GeneralPageText("Measure Type"), this);
    // ApplyMeasureRules picks the length row to highlight by the measure's type. The link lets the
    // page be handed its list again after the type changes, which runs that rule once more.
    measureType->SetPageLink(this);
    // The returned items of this row and of the three length rows are kept, because
    // ApplyMeasureRules shows and hides the whole item and not just the editor inside it.
    measureTypeRow = AddPropertyItem(measureType, baseLayout, true);
    measureInfo = new STEditorT<Measure, QString>(&Measure::GetKindText, GeneralPageText("Measure Info"), this);
    measureInfo->SetReadOnly(true);
    AddPropertyItem(measureInfo, baseLayout, true);
    basicLength = new STEditorT<Measure, QString>(&Measure::GetBasicLengthText, GeneralPageText("Basic Length"), this);
    basicLength->SetReadOnly(true);
    basicLengthRow = AddPropertyItem(basicLength, baseLayout, true);
    surfaceLength =
        new STEditorT<Measure, QString>(&Measure::GetSurfaceLengthText, GeneralPageText("Surface Length"), this);
    surfaceLength->SetReadOnly(true);
    surfaceLengthRow = AddPropertyItem(surfaceLength, baseLayout, true);
    // Reads the same text as Surface Length. A height measure shows this single row in place of
    // the Basic Length and Surface Length pair that other measures show.
    length = new STEditorT<Measure, QString>(&Measure::GetSurfaceLengthText, GeneralPageText("Length"), this);
    length->SetReadOnly(true);
    lengthRow = AddPropertyItem(length, baseLayout, true);
    measureShow = new STCheckboxT<Measure, bool>(&Measure::SetShown, &Measure::IsShown, GeneralPageText("Show"), this);
    AddPropertyItem(measureShow, baseLayout, true);

    // The spacer comes last so that it stays below the rows.
    AddSpacer(baseLayout);
}

PropertyEditorWidget::~PropertyEditorWidget() = default;

// Runs once, before the constructor makes the rows. A later call would null two pointers that
// ApplySeamPairRules uses without a test.
void PropertyEditorWidget::InitPage()
{
    SetupPageUi(this, GeneralPageText("PropertyEditorWidget"), true);
    setWindowFlags(Qt::FramelessWindowHint);
    sewingStyleDirection = nullptr;
    flip = nullptr;
}

// The first element decides which groups show, while the rows receive the whole list. With a Light
// first and a Pan second, the light group is visible and the bounding volume group hidden, yet the
// joint names are still filled from the Pan.
void PropertyEditorWidget::SetElements(const std::vector<Element*>& list)
{
    Element* first = KeepShownElements(this, list);
    // Null means an empty list, for which the page is already hidden, or a first entry that is
    // null. Either way the rows keep what they had.
    if (!first) return;
    arrangementGroup->setVisible(dynamic_cast<Arrangement*>(first) != nullptr);
    matrixGroup->setVisible(dynamic_cast<Transformer3D*>(first) != nullptr);
    boundingVolumeGroup->setVisible(dynamic_cast<Pan*>(first) != nullptr);
    windGroup->setVisible(dynamic_cast<WindController*>(first) != nullptr);
    lightGroup->setVisible(dynamic_cast<Light*>(first) != nullptr);
    // The joint rows refill only from a volume; the node tree is walked once.
    for (Element* element : elements)
        if (auto* pan = dynamic_cast<Pan*>(element)) {
            // The first volume found supplies the names for both joint rows. Without a volume in
            // the list, the earlier names stay.
            jointNames = pan->GetJointNames();
            break;
        }
    // A row may hand the page its list again: every row gets a copy.
    const std::vector<Element*> shown = elements;
    // If a row calls SetElements from within this loop, the member elements is assigned anew;
    // iterating or passing on that member would then change the list under the outer call.
    for (STSubPropertyItemT* row : registered) row->SetElements(shown);
    // The two rule calls follow the loop so that what they set on rows comes after whatever a row
    // does when it takes the list.
    if (auto* measure = dynamic_cast<Measure*>(first)) ApplyMeasureRules(measure);
    ApplySeamPairRules();
    if (sewingStyleSelector && selectorRow) {
        const bool seams = dynamic_cast<SeamLinePair*>(first) != nullptr;
        selectorRow->setVisible(seams);
        // The selector gets the list just when the first element is a seam pair; otherwise its row
        // is hidden and it keeps its earlier list.
        if (seams) sewingStyleSelector->SetElements(shown);
    }
}

// Two questions are answered separately: whether the type can be chosen, from the whole selection,
// and which length rows show, from the first measure. With a height measure first and a tape
// measure second, the type row is visible, but the single Length row is shown and not the pair.
void PropertyEditorWidget::ApplyMeasureRules(Measure* first)
{
    bool anyNotHeight = false;
    // Elements that are no measures are passed over, so they cannot bring the type row back for a
    // selection of height measures.
    for (Element* element : elements)
        if (dynamic_cast<Measure*>(element) && !dynamic_cast<HeightMeasure*>(element)) anyNotHeight = true;
    measureTypeRow->setVisible(anyNotHeight);
    const bool isHeight = dynamic_cast<HeightMeasure*>(first) != nullptr;
    basicLengthRow->setVisible(!isHeight);
    surfaceLengthRow->setVisible(!isHeight);
    lengthRow->setVisible(isHeight);
    // The rest concerns tape and circumference measures; for other kinds the function ends with
    // the visibility set above.
    if (!dynamic_cast<TapeMeasure*>(first) && !dynamic_cast<CircumMeasure*>(first)) return;
    const QString highlight = QStringLiteral("QLineEdit {color: %1;}").arg(QStringLiteral("#FFC44C"));
    // Type 0 selects Basic Length as the row to highlight; any other type selects Surface Length.
    STEditorT<Measure, QString>* shownPath = first->GetType() == 0 ? basicLength : surfaceLength;
    STEditorT<Measure, QString>* otherPath = shownPath == basicLength ? surfaceLength : basicLength;
    shownPath->lineEdit->setStyleSheet(highlight);
    otherPath->SetReadOnly(true);
}

// Works on the member elements and changes just the Flip and direction rows. A selection without
// seam pairs leaves Flip as it was but disables the direction.
void PropertyEditorWidget::ApplySeamPairRules()
{
    // Flip: enabled when some selected pair has a band to flip.
    for (Element* element : elements) {
        auto* pair = dynamic_cast<SeamLinePair*>(element);
        if (!pair) continue;
        const bool can = pair->CanFlip();
        flip->checkBox->setEnabled(can);
        flip->label->setStyleSheet(QStringLiteral("color: %1;").arg(can ? kGeneralPageWhite : kGeneralPageGrey));
        // The first pair that can flip settles it. For pairs answering no, yes, no, the box goes
        // off, then on, and the loop ends; without the break the third pair would switch it off
        // again.
        if (can) break;
    }
    // The direction only matters to a one-sided style.
    sewingStyleDirection->SetDisabled(true);
    // The row was disabled just above, so one pair whose side is not 2 is enough to enable it.
    // Sides {2, 2} leave it disabled; {2, 0} enable it at the second pair, and the rest need no
    // look.
    for (Element* element : elements)
        if (auto* pair = dynamic_cast<SeamLinePair*>(element))
            if (pair->GetSewingStyleSide() != 2) {
                sewingStyleDirection->SetDisabled(false);
                break;
            }
}

} // namespace Sartorine
