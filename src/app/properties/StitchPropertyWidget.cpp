/*
 * Shows one stitch layer of the selection as rows and records an edit, with all that follows from
 * it, as one undo step. A row calls BeginStitchEdit, which copies the stitches, and EndStitchEdit,
 * which compares, records and shows the page anew; in between, a choice row runs the page's slot
 * before writing its own value, a typed row after. Slots that change several fields fill copies
 * and hand them to PushBackUndoStack, which joins the open edit or opens one itself. The edit
 * state is editDepth, editTargets and editBefore; the last two are matched by index.
 */
#include "app/properties/StitchPropertyWidget.h"

#include "app/properties/PageMaterial.h"
#include "app/properties/PagePuckering.h"
#include "app/properties/STCheckbox.h"
#include "app/properties/StitchPageRows.h"
#include "app/widgets/STPropertyItem.h"
#include "core/frame/MainFrameBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/SeamLineStitchShape2DPair.h"
#include "sewing/SewingStyleProperty.h"
#include "sewing/SewingStyleStitchProperty.h"
#include "undo/UnReSetParameter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QMetaMethod>

namespace Sartorine {

namespace {

QString StitchPageText(const char* text) { return QCoreApplication::translate("StitchPropertyWidget", text); }

// Millimetres per display unit: 0 m, 1 ft, 2 in, 3 cm, other mm.
float StitchPageUnitFactor()
{
    switch (gLibrary.displayUnit) {
    case 0: return 1000.0f;
    case 1: return 304.8f;
    case 2: return 25.4f;
    case 3: return 10.0f;
    default: return 1.0f;
    }
}

QStringList StitchFaceItems()
{
    return {StitchPageText("Both"), StitchPageText("Front"), StitchPageText("Back")};
}
QStringList StitchLineCountItems() { return StitchProperty::LineCountLabels(); }
QStringList StitchDistanceItems() { return StitchProperty::DistanceLabels(); }
QStringList StitchPresetItems() { return StitchProperty::GetPresetLabels(); }
QStringList StitchCornerItems() { return StitchProperty::CornerTypeLabels(); }
QStringList StitchSpiItems() { return StitchProperty::SpiLabels(); }
QStringList StitchPickItems() { return StitchProperty::PickIntervalLabels(); }
QStringList StitchThreadItems() { return StitchProperty::ThreadTypeLabels(); }
QStringList StitchCottonItems() { return StitchProperty::CottonCountLabels(); }
QStringList StitchSilkCottonItems() { return StitchProperty::CottonCountPresetLabels(); }
QStringList StitchPlyItems() { return StitchProperty::PlyLabels(); }
QStringList StitchTexItems() { return StitchProperty::TexLabels(); }
QStringList StitchSilkTexItems() { return StitchProperty::TexPresetLabels(); }

// The type and the name are compared besides IsEqual, so that a change in just one of them still
// counts and gets its undo step.
bool SameStitch(const StitchProperty& a, const StitchProperty& b)
{
    return a.IsEqual(b) && a.stitchType == b.stitchType && a.name == b.name;
}

bool StitchTypeAmong(const QString& type, std::initializer_list<const char*> types)
{
    for (const char* t : types)
        if (type == QLatin1String(t)) return true;
    return false;
}

const QString kStitchGrey = QStringLiteral("#464647");
const QString kStitchValue = QStringLiteral("#F5F5F9");

// Read-only: disabled and grey. Editable again: the row shows its values
// anew, mixed ones in their colour.
void SetStitchChoiceReadOnly(StitchChoiceRow* row, bool readOnly)
{
    // The combo's enabled state is also the memory of whether the row is locked; the test below
    // relies on it.
    if (readOnly) {
        row->comboBox->setEnabled(false);
        SetStyleSheetIfChanged(row->comboBox, 
            QStringLiteral("background-color: %1; color: %2;").arg(QStringLiteral("#1D1D1F"), kStitchGrey));
        SetStyleSheetIfChanged(row->label, QStringLiteral("color: %1;").arg(kStitchGrey));
        return;
    }
    // Callers open the same rows again and again while a page is shown. A row that is open already
    // is left alone, which saves a refill and keeps the colour of mixed values. isEnabled also
    // reads false while a parent widget is disabled, and then the row is filled again.
    if (row->comboBox->isEnabled()) return;
    row->comboBox->setEnabled(true);
    const std::vector<Element*> list = row->LiveElementList();
    if (list.empty()) {
        SetStyleSheetIfChanged(row->comboBox, 
            QStringLiteral("background-color: %1; color: %2;").arg(QStringLiteral("#1D1D1F"), kStitchValue));
        SetStyleSheetIfChanged(row->label, QStringLiteral("color: %1;").arg(kStitchValue));
    } else {
        row->SetElements(list);
    }
}

// Locks or opens a typed row. Unlike a choice row, the whole row is disabled and the spin box made
// read-only as well, so both have to be undone, and the row counts as open when neither holds.
// Opening it refills it from its live elements, or just restores the plain colour when it has
// none.
void SetStitchValueReadOnly(StitchValueRow* row, bool readOnly)
{
    if (readOnly) {
        row->setEnabled(false);
        const QString sheet = QStringLiteral("color: %1;").arg(kStitchGrey);
        SetStyleSheetIfChanged(row->label, sheet);
        SetStyleSheetIfChanged(row->doubleSpinBox, sheet);
        row->doubleSpinBox->setReadOnly(true);
        return;
    }
    if (row->isEnabled() && !row->doubleSpinBox->isReadOnly()) return;
    row->setEnabled(true);
    row->doubleSpinBox->setReadOnly(false);
    const std::vector<Element*> list = row->LiveElementList();
    if (list.empty()) {
        const QString sheet = QStringLiteral("color: %1;").arg(kStitchValue);
        SetStyleSheetIfChanged(row->label, sheet);
        SetStyleSheetIfChanged(row->doubleSpinBox, sheet);
    } else {
        row->SetElements(list);
    }
}

// Takes the limits in millimetres and sets them in the display unit, while the step is used as
// given, in display units; a step of 0 leaves the spin box's own. With inches, 0.5 to 30 mm
// becomes 0.02 to 1.18. The decimals come first because setRange rounds the limits to them. The
// row is disconnected around each call, since a new range can clamp the value and signal it like
// an edit.
void SetStitchValueRange(StitchValueRow* row, double minimumMm, double maximumMm, double step)
{
    const double factor = StitchPageUnitFactor();
    row->SetConnected(false);
    row->doubleSpinBox->setDecimals(2);
    row->SetConnected(true);
    row->SetConnected(false);
    row->doubleSpinBox->setRange(minimumMm / factor, maximumMm / factor);
    row->SetConnected(true);
    if (step > 0) {
        row->SetConnected(false);
        row->doubleSpinBox->setSingleStep(step);
        row->SetConnected(true);
    }
}

void WriteStitchCorner(StitchProperty& s, int i) { s.SetCornerTypeIndex(i); }
// Index 0 stands for an offset that no list entry describes, as after a typed one. Just the index
// is stored then, and the distance itself stays.
void WriteStitchOffset(StitchProperty& s, int i)
{
    s.offsetIndex = i;
    if (i != 0) s.SetOffsetByIndex(i);
}
// The list counts from 0 and the stored type from 1: entry 2 is stored as 3, the type that
// ConfigureThreadSizeItems gives the silk lists.
void WriteStitchThread(StitchProperty& s, int i) { s.threadType = i + 1; }
void WriteStitchCotton(StitchProperty& s, int i) { s.cottonCountIndex = i; }
void WriteStitchPly(StitchProperty& s, int i) { s.plyIndex = i; }
void WriteStitchTex(StitchProperty& s, int i) { s.texIndex = i; }
void WriteStitchSpi(StitchProperty& s, int i) { s.spiIndex = i; }

} // namespace

// The order of the three calls is fixed: ConnectRows and SetToolTips use the row pointers without
// a test, so BuildRows has to have set them.
StitchPropertyWidget::StitchPropertyWidget(QWidget* parent, int layerIndex_, int pageKind_)
    : QWidget(parent), layerIndex(layerIndex_), pageKind(pageKind_)
{
    SetupPageUi(this, StitchPageText("StitchProperty"), true);
    if (!layout()) new QGridLayout(this);
    setWindowFlags(Qt::FramelessWindowHint);
    BuildRows();
    ConnectRows();
    SetToolTips();
}

StitchPropertyWidget::~StitchPropertyWidget() = default;

void StitchPropertyWidget::BuildRows()
{
    const QString unit = gLibrary.GetUnitName();
    // A choice row takes its accessors and a function that returns its entries; the text is
    // translated here. Both lambdas give the row this page, on which it opens and closes the edit.
    auto choice = [this](void (StitchProperty::*setter)(int), int (StitchProperty::*getter)() const,
                         QStringList (*items)(), const char* text) {
        return new StitchChoiceRow(this, setter, getter, items, StitchPageText(text), this);
    };
    auto value = [this](void (StitchProperty::*setter)(float), float (StitchProperty::*getter)() const,
                        StitchValueRow::Follow follow, const QString& text) {
        return new StitchValueRow(this, setter, getter, follow, text, this);
    };

    // The first layer has no switch. useStitch is therefore tested for null wherever the page uses
    // it.
    if (layerIndex > 0) {
        useStitch = new STCheckboxT<StitchProperty, bool>(&StitchProperty::SetUsed, &StitchProperty::IsUsed,
                                                          StitchPageText("Use This Stitch"), this, 5);
        AddPropertyItem(useStitch, baseLayout, true);
    }
    face = choice(&StitchProperty::SetFace, &StitchProperty::GetFace, &StitchFaceItems, "Face");
    faceRow = AddPropertyItem(face, baseLayout, true);
    // Without a setter the row writes nothing itself: it emits its signal, and
    // OnSelectedStitchNumberOfLines passes the index on with the layer. The distance choice below
    // works the same way, while the offset choice is written by ApplyOffsetIndex.
    numberOfLines = choice(nullptr, &StitchProperty::GetLineCountIndex, &StitchLineCountItems, "Number of Line");
    numberOfLinesRow = AddPropertyItem(numberOfLines, baseLayout, true);
    distance = choice(nullptr, &StitchProperty::GetLineDistanceIndex, &StitchDistanceItems, "Distance");
    distanceRow = AddSubPropertyItem(numberOfLinesRow, distance, true);
    // The third argument is the slot that the row runs inside its own edit, once the typed value
    // is in the stitches.
    distanceValue = value(&StitchProperty::SetLineDistanceInDisplayUnit, &StitchProperty::GetLineDistanceInDisplayUnit,
                          &StitchPropertyWidget::OnDistanceChangedByUser, QStringLiteral("(%1)").arg(unit));
    AddSubPropertyItem(distanceRow, distanceValue, true);
    SetStitchValueRange(distanceValue, 0.0, 50.0, 0.0);

    stitchType = choice(&StitchProperty::SetSTPByIndex, &StitchProperty::GetPresetIndex, &StitchPresetItems,
                        "Stitch Type");
    stitchTypeRow = AddPropertyItem(stitchType, baseLayout, true);
    cornerType = choice(&StitchProperty::SetCornerTypeIndex, &StitchProperty::GetCornerTypeIndex, &StitchCornerItems,
                        "Corner Type");
    AddSubPropertyItem(stitchTypeRow, cornerType, true);
    offset = choice(nullptr, &StitchProperty::GetOffsetIndex, &StitchDistanceItems, "Offset(in)");
    offsetRow = AddSubPropertyItem(stitchTypeRow, offset, true);
    offsetValue = value(&StitchProperty::SetOffsetInDisplayUnit, &StitchProperty::GetOffsetInDisplayUnit,
                        &StitchPropertyWidget::OnOffsetChangedByUser, QStringLiteral("(%1)").arg(unit));
    AddSubPropertyItem(offsetRow, offsetValue, true);
    SetStitchValueRange(offsetValue, 0.0, 50.0, 0.0);
    lengthChoice = choice(&StitchProperty::SetSpiIndex, &StitchProperty::GetSpiIndex, &StitchSpiItems, "Length(SPI)");
    lengthRow = AddSubPropertyItem(stitchTypeRow, lengthChoice, true);
    length = value(&StitchProperty::SetLengthInDisplayUnit, &StitchProperty::GetLengthInDisplayUnit,
                   &StitchPropertyWidget::OnLengthChangedByUser, StitchPageText("(Length-%1)").arg(unit));
    AddSubPropertyItem(lengthRow, length, true);
    SetStitchValueRange(length, 0.5, 30.0, 0.1);
    space = value(&StitchProperty::SetSpaceInDisplayUnit, &StitchProperty::GetSpaceInDisplayUnit,
                  &StitchPropertyWidget::OnStitchSpaceChangedByUser, StitchPageText("(Space-%1)").arg(unit));
    AddSubPropertyItem(lengthRow, space, true);
    SetStitchValueRange(space, 0.0, 30.0, 0.1);
    thickness = value(&StitchProperty::SetStitchThicknessInDisplayUnit,
                      &StitchProperty::GetStitchThicknessInDisplayUnit, &StitchPropertyWidget::OnThicknessChangedByUser,
                      StitchPageText("Stitch Thickness(%1)").arg(unit));
    AddSubPropertyItem(stitchTypeRow, thickness, true);
    SetStitchValueRange(thickness, 0.25, 5.0, 0.5);
    threadType = choice(&StitchProperty::SetThreadTypeIndex, &StitchProperty::GetThreadTypeIndex, &StitchThreadItems,
                        "Thread Type");
    threadTypeRow = AddSubPropertyItem(stitchTypeRow, threadType, true);
    cottonCount = choice(&StitchProperty::SetCottonCountIndex, &StitchProperty::GetCottonCountIndex,
                         &StitchCottonItems, "Size-Cotton Count");
    AddSubPropertyItem(threadTypeRow, cottonCount, true);
    cottonCount->comboBox->setEditable(true);
    // QComboBox drops the entries past its maximum count, so a list that grows needs this limit
    // raised here and in ConfigureThreadSizeItems.
    cottonCount->comboBox->setMaxCount(97);
    cottonCount->comboBox->setMaxVisibleItems(10);
    // The padded text is also the key of the translation, so the same spaces appear wherever this
    // label is set.
    ply = choice(&StitchProperty::SetPlyIndex, &StitchProperty::GetPlyIndex, &StitchPlyItems,
                 "                    Ply ");
    AddSubPropertyItem(threadTypeRow, ply, true);
    ply->comboBox->setEditable(true);
    ply->comboBox->setMaxVisibleItems(10);
    ply->comboBox->setMaxCount(11);
    tex = choice(&StitchProperty::SetTexIndex, &StitchProperty::GetTexIndex, &StitchTexItems, "Size-Tex");
    AddSubPropertyItem(threadTypeRow, tex, true);
    tex->comboBox->setEditable(true);
    tex->comboBox->setMaxVisibleItems(10);
    tex->comboBox->setMaxCount(202);
    threadThickness = value(&StitchProperty::SetThreadThicknessInDisplayUnit,
                            &StitchProperty::GetThreadThicknessInDisplayUnit,
                            &StitchPropertyWidget::OnThreadThicknessChangedByUser,
                            StitchPageText("Thread Thickness(%1)").arg(unit));
    AddSubPropertyItem(threadTypeRow, threadThickness, true);
    SetStitchValueRange(threadThickness, 0.25, 1.5, 0.03);

    materialGroup = AddGroup(StitchPageText("Material"));
    // The sub-pages are built in their group's box: moved there built, they
    // would be restyled whole.
    QWidget* materialBox = materialGroup->SubParent();
    // Pages of kind 44 pass their layer on to the material page and get a puckering page below. On
    // other kinds puckeringGroup and puckeringPage are not built, and their uses test for null.
    materialPage = pageKind == 44 ? new PageMaterial(materialBox, true, layerIndex, 44)
                                  : new PageMaterial(materialBox, true);
    materialGroup->AddSubWidget(materialPage);
    materialGroup->ShowSubItem(true);
    if (materialPage->specularItem) materialPage->specularItem->hide();
    if (materialPage->emissionItem) materialPage->emissionItem->hide();
    if (pageKind == 44) {
        puckeringGroup = AddGroup(StitchPageText("Puckering"));
        puckeringPage = new PagePuckering(puckeringGroup->SubParent(), layerIndex, 45);
        puckeringGroup->AddSubWidget(puckeringPage);
        puckeringGroup->ShowSubItem(true);
    }
    AddSpacer(baseLayout);
}

void StitchPropertyWidget::ConnectRows()
{
    // A choice row emits its signal between BeginStitchEdit and EndStitchEdit, so the slots
    // connected to it run inside the edit and before the row's own write. A typed row emits
    // stEditingFinished after its edit has ended, so the slots connected to that see the stored
    // values. lengthChoice is missing from this list because BindLengthChoice connects it.
    if (useStitch)
        connect(useStitch, &STPropertyWidget::CheckTriggered, this, &StitchPropertyWidget::OnActiveCheckBox);
    connect(face, &STPropertyWidget::STCurrentIndexChanged, this, &StitchPropertyWidget::OnRenderTypeChanged);
    connect(numberOfLines, &STPropertyWidget::STCurrentIndexChanged, this,
            &StitchPropertyWidget::OnSelectedStitchNumberOfLines);
    connect(distance, &STPropertyWidget::STCurrentIndexChanged, this, &StitchPropertyWidget::OnSelectedStitchDistance);
    connect(distanceValue, &STPropertyWidget::stEditingFinished, this, &StitchPropertyWidget::OnDistanceChanged);
    connect(stitchType, &STPropertyWidget::STCurrentIndexChanged, this, &StitchPropertyWidget::OnSelectedPreset);
    connect(cornerType, &STPropertyWidget::STCurrentIndexChanged, this, &StitchPropertyWidget::OnTypeChanged);
    // A second slot on the same signal. Qt calls slots in the order they were connected: the
    // thumbnail request goes out first, then the default stitches take the corner.
    connect(cornerType, &STPropertyWidget::STCurrentIndexChanged, this, &StitchPropertyWidget::OnSelectedType);
    connect(offset, &STPropertyWidget::STCurrentIndexChanged, this, &StitchPropertyWidget::OnSelectedStitchOffset);
    connect(offsetValue, &STPropertyWidget::stEditingFinished, this, &StitchPropertyWidget::OnOffsetChanged);
    connect(length, &STPropertyWidget::stEditingFinished, this, &StitchPropertyWidget::OnLengthChanged);
    connect(space, &STPropertyWidget::stEditingFinished, this, &StitchPropertyWidget::OnStitchSpaceChanged);
    connect(thickness, &STPropertyWidget::stEditingFinished, this, &StitchPropertyWidget::OnThicknessChanged);
    connect(threadType, &STPropertyWidget::STCurrentIndexChanged, this, &StitchPropertyWidget::OnSelectedThread);
    connect(cottonCount, &STPropertyWidget::STCurrentIndexChanged, this,
            &StitchPropertyWidget::OnSelectedCottonCountYarn);
    connect(ply, &STPropertyWidget::STCurrentIndexChanged, this, &StitchPropertyWidget::OnSelectedCottonCountPly);
    connect(tex, &STPropertyWidget::STCurrentIndexChanged, this, &StitchPropertyWidget::OnSelectedTex);
    connect(threadThickness, &STPropertyWidget::stEditingFinished, this,
            &StitchPropertyWidget::OnThreadThicknessChanged);
    materialPage->ConnectChangeSignals();
    connect(materialPage, &PageMaterial::PropertyChange, this, &StitchPropertyWidget::OnPropertyChange);
    // The typed values record their step with what follows from them as
    // they are applied (Return, a click elsewhere or the wheel), so the
    // by-user slots are run by the rows, not by a second signal.
    BindLengthChoice(false);
}

void StitchPropertyWidget::SetToolTips()
{
    // The tips of lengthChoice, length and space are not set here, as they change with the stitch
    // type; BindLengthChoice and OnSelectedPreset set them.
    const QString unit = gLibrary.GetUnitName();
    stitchType->setToolTip(StitchPageText("STP preset added by user will be removed from the list when turning off "
                                          "the program. <font color= green>[SPW-1-1]</font>"));
    offset->setToolTip(StitchPageText("Please choose a desired Offset(inch). The calculated offset distance between "
                                      "the end of a pattern and the stitch will be displayed in (%1) in the unit the "
                                      "user set on the preference <font color= green>[SPW-1-2]</font>")
                           .arg(unit));
    offsetValue->setToolTip(StitchPageText("If you set the stitch offset here, the revised stitch will be applied on "
                                           "the 2D/3D window. (Offset(inch) will be changed to 'N/A'). <font color= "
                                           "green>[SPW-1-3]</font>"));
    // One translated text serves two rows: %1 takes the unit and %2 the last number of the tag.
    const QString countTip = StitchPageText(
        "Please choose Cotton Count and Ply. The matched Tex value for Cotton Count & Ply will be chosen "
        "automatically. The calculated stitch thickness will be displayed in Thickness(%1) in the unit the user set "
        "on the preference. <font color= green>[SPW-1-%2]</font>");
    cottonCount->setToolTip(countTip.arg(unit, QStringLiteral("6")));
    ply->setToolTip(countTip.arg(unit, QStringLiteral("7")));
    tex->setToolTip(StitchPageText("Please choose a desired Tex. The calculated stitch thickness will be displayed in "
                                   "Thickness(%1) in the unit the user set on the preference. (Size-Cotton Count and "
                                   "Ply will be changed to 'N/A') <font color= green>[SPW-1-8]</font>")
                        .arg(unit));
    threadThickness->setToolTip(StitchPageText("If you set the stitch thickness here, the revised stitch will be "
                                               "applied on the 2D/3D window. (Size-Cotton Count, Ply and Size-Tex "
                                               "will be changed to 'N/A') <font color= green>[SPW-1-9]</font>"));
}

// Which of the two slots the Length combo drives, each connected once.
void StitchPropertyWidget::BindLengthChoice(bool pick)
{
    const QString unit = gLibrary.GetUnitName();
    if (pick) {
        // Rebind makes the row forget its elements, so whoever switches the list has to hand them
        // back afterwards, as OnSelectedPreset does.
        lengthChoice->Rebind(&StitchProperty::GetPickIntervalIndex, &StitchProperty::SetPickIntervalIndex,
                             &StitchPickItems);
        lengthChoice->label->setText(StitchPageText("Length(Pick Interval)"));
        // Qt allows the same connection twice and would then run the slot twice per choice. This
        // method runs each time the page is shown, so the two flags record which slot is
        // connected, and a repeated call with the same argument connects nothing.
        if (spiSlotConnected)
            disconnect(lengthChoice, &STPropertyWidget::STCurrentIndexChanged, this,
                       &StitchPropertyWidget::OnSelectedSPI);
        if (!pickSlotConnected)
            connect(lengthChoice, &STPropertyWidget::STCurrentIndexChanged, this,
                    &StitchPropertyWidget::OnSelectedPickStitch);
        spiSlotConnected = false;
        pickSlotConnected = true;
        lengthChoice->setToolTip(StitchPageText("Please choose a desired pick stitch interval(stitch length & stitch "
                                                "space between two stitches) <font color= green>[SPW-2-1]</font>"));
        length->setToolTip(StitchPageText("If you set the stich length here, the revised stitch will be applied on "
                                          "the 2D/3D window. (Length(Pick Interval) will be changed to 'N/A') <font "
                                          "color= green>[SPW-2-2]</font>"));
    } else {
        lengthChoice->Rebind(&StitchProperty::GetSpiIndex, &StitchProperty::SetSpiIndex, &StitchSpiItems);
        lengthChoice->label->setText(StitchPageText("Length(SPI)"));
        if (!spiSlotConnected)
            connect(lengthChoice, &STPropertyWidget::STCurrentIndexChanged, this, &StitchPropertyWidget::OnSelectedSPI);
        if (pickSlotConnected)
            disconnect(lengthChoice, &STPropertyWidget::STCurrentIndexChanged, this,
                       &StitchPropertyWidget::OnSelectedPickStitch);
        spiSlotConnected = true;
        pickSlotConnected = false;
        lengthChoice->setToolTip(StitchPageText("Please choose a desired SPI(Stitches per Inch). The calculated stitch "
                                                "length will be displayed in (Length-%1) in the unit the user set on "
                                                "the preference. <font color= green>[SPW-1-4]</font>")
                                     .arg(unit));
        length->setToolTip(StitchPageText("If you set the stich length here, the revised stitch will be applied on "
                                          "the 2D/3D window. (Length(SPI) will be changed to 'N/A'). <font color= "
                                          "green>[SPW-1-5]</font>"));
    }
    space->setToolTip(StitchPageText("If you set the stich space here, the revised stitch will be applied on the "
                                     "2D/3D window. (Length(Pick Interval) will be changed to 'N/A') <font color= "
                                     "green>[SPW-2-3]</font>"));
    // Opens the rows again that the ButtonHole presentation locks; without this they would stay
    // locked after a change to another type.
    SetStitchChoiceReadOnly(lengthChoice, false);
    SetStitchValueReadOnly(length, false);
}

// Selection --------------------------------------------------------------------

std::vector<StitchProperty*> StitchPropertyWidget::StitchSources() const
{
    // Resolves an element to the stitch of this page's layer: a style through its multiStitch, a
    // multi-stitch directly, another element if it is a stitch itself. What resolves to nothing is
    // left out, so the result can be shorter than elements and must not be indexed along with it.
    // The order follows the selection, which lets SourceCopies and PushBackUndoStack pair copies
    // and stitches by index.
    std::vector<StitchProperty*> sources;
    sources.reserve(elements.size());
    for (Element* element : elements) {
        if (!element) continue;
        MultiStitchProperty* multi = nullptr;
        if (auto* style = dynamic_cast<SewingStyleProperty*>(element)) multi = style->multiStitch;
        else multi = dynamic_cast<MultiStitchProperty*>(element);
        if (multi) {
            // A style with fewer layers than this page's has none here.
            if (SewingStyleStitchProperty* stitch = multi->GetStitchProperty(layerIndex)) sources.push_back(stitch);
        } else if (auto* stitch = dynamic_cast<StitchProperty*>(element)) {
            sources.push_back(stitch);
        }
    }
    return sources;
}

// Like StitchSources, but for filling rows, and it keeps only SewingStyleStitchProperty objects.
// For a selection of plain stitches the result is empty, and the callers that fill rows then show
// elements itself.
std::vector<Element*> StitchPropertyWidget::CollectStitchItems() const
{
    std::vector<Element*> items;
    for (Element* element : elements) {
        if (!element) continue;
        MultiStitchProperty* multi = nullptr;
        if (auto* style = dynamic_cast<SewingStyleProperty*>(element)) multi = style->multiStitch;
        else multi = dynamic_cast<MultiStitchProperty*>(element);
        if (multi) {
            if (SewingStyleStitchProperty* stitch = multi->GetStitchProperty(layerIndex)) items.push_back(stitch);
        } else if (auto* stitch = dynamic_cast<SewingStyleStitchProperty*>(element)) {
            items.push_back(stitch);
        }
    }
    return items;
}

void StitchPropertyWidget::SetElements(const std::vector<Element*>& list)
{
    if (!KeepShownElements(this, list)) return;

    // Showing configures the lists; it writes no stitch.
    const std::vector<StitchProperty*> sources = StitchSources();
    // Comes before the rows are filled, because rebinding the size lists empties their rows. The
    // first stitch decides the list for the whole selection; without a stitch, type 1 selects the
    // ordinary lists.
    ConfigureThreadSizeItems(sources.empty() ? 1 : sources.front()->threadType);
    const std::vector<Element*> items = CollectStitchItems();
    const std::vector<Element*>& shown = items.empty() ? elements : items;
    for (STSubPropertyItemT* row : registered)
        if (row != useStitch) row->SetElements(shown);
    if (useStitch) useStitch->SetElements(shown);

    // One stitch that is not in use is enough to show the page as switched off; with no items it
    // counts as in use.
    bool allUsed = true;
    for (Element* item : items)
        if (auto* stitch = dynamic_cast<SewingStyleStitchProperty*>(item))
            if (!stitch->used) allUsed = false;
    // Has to follow the filling above: the state is worked out from the index and text that the
    // stitch type combo now shows.
    ShowPageState(allUsed);

    // The material rows' own signals while they are filled are no edit.
    filling = true;
    materialPage->SetElements(elements);
    if (puckeringPage) puckeringPage->SetElements(elements);
    filling = false;
}

// The rows by the stitches' use, then by the presented type.
void StitchPropertyWidget::ShowPageState(bool on)
{
    // Null entries are skipped, since the puckering group is missing on some kinds of page.
    for (STPropertyItem* row : {faceRow, numberOfLinesRow, distanceRow, stitchTypeRow, offsetRow, lengthRow,
                                threadTypeRow, materialGroup, puckeringGroup})
        if (row) row->setEnabled(on);
    if (materialPage) materialPage->setEnabled(on);
    for (StitchChoiceRow* row : {face, numberOfLines, distance, stitchType, cornerType, offset, lengthChoice,
                                 threadType, cottonCount, ply, tex})
        SetStitchChoiceReadOnly(row, !on);
    for (StitchValueRow* row : {distanceValue, offsetValue, length, space, thickness, threadThickness})
        SetStitchValueReadOnly(row, !on);
    // A disabled layer greys its labels too.
    if (useStitch) useStitch->setEnabled(true);
    // The steps below narrow the rows just opened, by stitch type, offset and line count. They
    // also open rows, so running them for a layer that is switched off would undo its lock.
    if (!on) return;
    OnSelectedPreset(stitchType->comboBox->currentIndex());
    UpdateOffsetItems();
    const std::vector<StitchProperty*> sources = StitchSources();
    // A distance between lines needs at least two of them: a line count of 1 locks both distance
    // rows, 2 leaves them open. The first stitch decides for the whole selection.
    const bool single = !sources.empty() && sources.front()->lineCount <= 1;
    SetStitchChoiceReadOnly(distance, single);
    SetStitchValueReadOnly(distanceValue, single);
}

void StitchPropertyWidget::ConfigureThreadSizeItems(int type)
{
    // The signals are off while the lists are exchanged, so that the changing index is not taken
    // for a choice and does not start an edit.
    for (StitchChoiceRow* row : {cottonCount, ply, tex}) row->SetConnected(false);
    if (type == 3) {
        cottonCount->Rebind(&StitchProperty::GetCottonCountIndex, &StitchProperty::SetCottonCountIndex,
                            &StitchSilkCottonItems);
        // The limit is kept at least as high as the number of entries present, since setMaxCount
        // would cut the rest off.
        cottonCount->comboBox->setMaxCount(std::max(6, cottonCount->comboBox->count()));
        tex->Rebind(&StitchProperty::GetTexIndex, &StitchProperty::SetTexIndex, &StitchSilkTexItems);
        tex->comboBox->setMaxCount(std::max(6, tex->comboBox->count()));
        // The silk branch works without a ply: a size entry alone gives the thread thickness
        // there, as ApplyCottonCount shows.
        SetStitchChoiceReadOnly(ply, true);
    } else {
        cottonCount->Rebind(&StitchProperty::GetCottonCountIndex, &StitchProperty::SetCottonCountIndex,
                            &StitchCottonItems);
        // Takes back the limit that the silk branch may have lowered; otherwise the longer list
        // could be cut short.
        cottonCount->comboBox->setMaxCount(97);
        tex->Rebind(&StitchProperty::GetTexIndex, &StitchProperty::SetTexIndex, &StitchTexItems);
        tex->comboBox->setMaxCount(202);
        tex->comboBox->setMaxVisibleItems(10);
        SetStitchChoiceReadOnly(ply, PresentedStitchType() == QLatin1String("ButtonHole"));
    }
    cottonCount->label->setText(StitchPageText("Size-Cotton Count"));
    ply->label->setText(StitchPageText("                    Ply "));
    tex->label->setText(StitchPageText("Size-Tex"));
    for (StitchChoiceRow* row : {cottonCount, ply, tex}) row->SetConnected(true);
}

void StitchPropertyWidget::UpdateOffsetItems()
{
    // Assumed true for a selection that is not empty, then cleared by the first element that does
    // not fit. A null element, or one without a stitch on this layer, clears it as well, so both
    // offset rows are locked just when all the stitches are of type Basic_Offset_0.
    bool allOffsetZero = !elements.empty();
    for (Element* element : elements) {
        MultiStitchProperty* multi = nullptr;
        if (auto* style = dynamic_cast<SewingStyleProperty*>(element)) multi = style->multiStitch;
        StitchProperty* source = multi ? multi->GetStitchProperty(layerIndex) : dynamic_cast<StitchProperty*>(element);
        if (!source || source->stitchType != QLatin1String("Basic_Offset_0")) allOffsetZero = false;
    }
    SetStitchChoiceReadOnly(offset, allOffsetZero);
    SetStitchValueReadOnly(offsetValue, allOffsetZero);
    const QString unit = gLibrary.GetUnitName();
    offset->label->setText(StitchPageText("Offset(in)"));
    offsetValue->label->setText(QStringLiteral("(%1)").arg(unit));
}

// The path of the user's switch, as opposed to ShowPageState, which SetElements uses. It passes
// the state on to the puckering page, so it must not be called just to show a selection.
void StitchPropertyWidget::SetPageEnabled(bool on)
{
    ShowPageState(on);
    // The layer's puckering follows the user's switch of the stitch.
    if (puckeringPage) {
        // A copy is handed over, so that the list stays whole even if elements is replaced during
        // the call.
        const std::vector<Element*> list = elements;
        puckeringPage->SetPuckeringEnabled(list, on);
    }
}

// Finds the type by which the page is laid out. The preset picked in the combo comes first, so a
// new choice takes effect before the stitches hold it. If the combo shows the text for no preset,
// the first stitch decides, and without a stitch the first preset does. The result is an empty
// string when there are no presets either.
QString StitchPropertyWidget::PresentedStitchType() const
{
    const auto& presets = gLibrary.stitchPresets;
    const int index = stitchType ? stitchType->comboBox->currentIndex() : -1;
    // A stitch named after no preset shows as what it is.
    if (index >= 0 && size_t(index) < presets.size() &&
        stitchType->comboBox->currentText() != ComboBoxStyle::NotAssigned())
        return presets[size_t(index)].stitchType;
    const std::vector<StitchProperty*> sources = StitchSources();
    if (!sources.empty()) return sources.front()->stitchType;
    return presets.empty() ? QString() : presets.front().stitchType;
}

// The thickness comes in millimetres and is divided by the millimetres per display unit, so the
// result goes straight into SetThreadThicknessInDisplayUnit. In inches, 0.508 mm becomes 0.02.
float StitchPropertyWidget::GetTexThreadThickness(int texIndex) const
{
    return StitchProperty::TexThreadThickness(texIndex, ThreadIsSilk()) / StitchPageUnitFactor();
}

// Reads the combo and not the stitches: while a thread type is being chosen the stitches still
// hold the old one. Entry 2 is stored as type 3.
bool StitchPropertyWidget::ThreadIsSilk() const { return threadType->comboBox->currentIndex() == 2; }

// Presentation by stitch type.
void StitchPropertyWidget::OnSelectedPreset(int)
{
    // Adapts lists, labels and locks to the stitch type and writes no stitch. The index passed in
    // is not needed, as PresentedStitchType reads the combo; the method runs on a choice of the
    // user and also from ShowPageState each time an enabled page is shown.
    const QString type = PresentedStitchType();
    const QString unit = gLibrary.GetUnitName();
    if (type == QLatin1String("Pick Stitch")) {
        BindLengthChoice(true);
    } else if (type == QLatin1String("ButtonHole")) {
        lengthChoice->label->setText(StitchPageText("Length(SPI)"));
        SetStitchChoiceReadOnly(lengthChoice, true);
        SetStitchValueReadOnly(length, true);
        lengthChoice->setToolTip(StitchPageText(
            "Application does not support to change the Pick Interval or SPI for 'Button Hole', because the stitch "
            "length and/or stitch space value for 'Button Hole' cannot be changed. <font color= green>[SPW-3-1]</font>"));
        length->setToolTip(StitchPageText("You cannot set the stitch length for 'ButtonHole' stitch. <font color= "
                                          "green>[SPW-1-2]</font>"));
        space->setToolTip(StitchPageText("You cannot set the stitch space for 'ButtonHole' stitch. <font color= "
                                         "green>[SPW-1-2]</font>"));
    } else {
        BindLengthChoice(false);
    }
    length->label->setText(StitchPageText("(Length-%1)").arg(unit));
    const std::vector<Element*> items = CollectStitchItems();
    // Gives the row back the elements that Rebind took from it.
    lengthChoice->SetElements(items.empty() ? elements : items);

    const bool sized = StitchTypeAmong(
        type, {"Basic(Straight Stitch)", "Basic", "Basic_Offset_0", "Pick Stitch", "Zigzag", "Overlock"});
    // Among the sized types it is Pick Stitch alone that lets the space be typed; the others show
    // it locked.
    SetStitchValueReadOnly(space, !(sized && type == QLatin1String("Pick Stitch")));
    for (StitchChoiceRow* row : {threadType, cottonCount, tex}) SetStitchChoiceReadOnly(row, !sized);
    // The ply needs both a type with thread sizes and a thread that is not silk, so this line has
    // to repeat the silk rule or it would reopen the row locked by ConfigureThreadSizeItems.
    SetStitchChoiceReadOnly(ply, !sized || ThreadIsSilk());
    space->label->setText(StitchPageText("(Space-%1)").arg(unit));
    threadType->label->setText(StitchPageText("Thread Type"));
    cottonCount->label->setText(StitchPageText("Size-Cotton Count"));
    ply->label->setText(StitchPageText("                    Ply "));
    tex->label->setText(StitchPageText("Size-Tex"));
    SetStitchValueReadOnly(thickness, !StitchTypeAmong(type, {"Zigzag", "Overlock", "ButtonHole"}));
    thickness->label->setText(StitchPageText("Stitch Thickness(%1)").arg(unit));
    SetStitchValueReadOnly(threadThickness, type == QLatin1String("ButtonHole"));
    threadThickness->label->setText(StitchPageText("Thread Thickness(%1)").arg(unit));
    Q_EMIT UpdateThumbnailSignal();
}

void StitchPropertyWidget::OnActiveCheckBox()
{
    if (!useStitch) return;
    const bool on = useStitch->checkBox->isChecked();
    if (on) {
        // SetElements replaces elements, so it must not be given that same vector by reference;
        // the copy keeps the list intact meanwhile.
        const std::vector<Element*> list = elements;
        SetElements(list);
    }
    // Comes after the refill, because SetElements sets the page's state from the stored stitches;
    // this call then applies the state of the switch and passes it to the puckering.
    SetPageEnabled(on);
}

// Edits ----------------------------------------------------------------------------

void StitchPropertyWidget::BeginStitchEdit()
{
    // Edits can nest, and only the outermost call takes the copies. Without the counter an inner
    // call would replace them with stitches already half changed, and undo would return to that
    // state.
    if (editDepth++ > 0) return;
    // The stitches are kept for the length of the edit, so the comparison at its end looks at the
    // same objects even if the selection changes meanwhile.
    editTargets = StitchSources();
    editBefore.clear();
    editBefore.reserve(editTargets.size());
    for (StitchProperty* target : editTargets) editBefore.push_back(target->GetCopy());
}

void StitchPropertyWidget::EndStitchEdit()
{
    // A call without a matching begin does nothing, and an inner end just lowers the counter: with
    // a depth of 2 it becomes 1 and the outer end does the work.
    if (editDepth == 0 || --editDepth > 0) return;
    // The lists are moved out before anything else is called. The refreshes and the undo step
    // below can lead back into this page, and a new edit started there has to find empty members.
    std::vector<StitchProperty*> targets = std::move(editTargets);
    std::vector<StitchProperty> before = std::move(editBefore);
    editTargets.clear();
    editBefore.clear();
    bool changed = false;
    // The loop stops at the first stitch that differs. After DropStitchEdit there are no targets,
    // so changed stays false and no step is recorded.
    for (size_t i = 0; i < targets.size() && !changed; ++i) changed = !SameStitch(*targets[i], before[i]);
    // Nothing to change (no stitch, or a choice that writes nothing here):
    // no step.
    if (changed) {
        if (pageKind == 44) {
            if (PatternEditor* editor = gLibrary.GetPatternEditor()) RefreshSeamsAndThickLines(*editor);
            if (MainFrameBase* frame = MainFrame()) frame->ShowSewingStyleSelectionProperties();
        }
        // The stitches hold their new values by now, so the step is given the copies from before
        // the edit. Without an editor the change stays in force but no step is recorded.
        if (PatternEditor* editor = gLibrary.GetPatternEditor())
            editor->AddUndo(new UnReSetParameter<StitchProperty, StitchProperty>(
                editor, targets, std::move(before), &StitchProperty::GetCopy, &StitchProperty::AssignCopy, 5));
        STSubPropertyItemT::RedrawViews();
    }
    // Done even when nothing changed: a choice that wrote nothing is thereby taken back, and the
    // rows show what the stitches hold.
    const std::vector<Element*> list = elements;
    SetElements(list);
}

// A multi-stitch page records the change with the puckering that follows
// it: the edit under way then records nothing of its own.
void StitchPropertyWidget::DropStitchEdit()
{
    // editDepth is left as it is, so the row's EndStitchEdit still matches its begin; it then
    // finds no targets and records nothing. The slots that use this call it before they emit, so
    // the receiver's change does not end up in this page's step as well.
    editTargets.clear();
    editBefore.clear();
}

// Gives working copies in the order of StitchSources. The slots change these and leave the live
// stitches alone until PushBackUndoStack assigns them, so a slot can still give up halfway without
// having written anything.
std::vector<StitchProperty> StitchPropertyWidget::SourceCopies() const
{
    std::vector<StitchProperty> copies;
    for (StitchProperty* source : StitchSources()) copies.push_back(source->GetCopy());
    return copies;
}

void StitchPropertyWidget::PushBackUndoStack(StitchProperty value)
{
    PushBackUndoStack(std::move(value), StitchProperty(), false);
}

// Gives the same value to all the stitches of the selection. The lists are sized by StitchSources,
// which the overload taking lists calls again, so the counts agree.
void StitchPropertyWidget::PushBackUndoStack(StitchProperty value, StitchProperty before, bool useBefore)
{
    const size_t count = StitchSources().size();
    PushBackUndoStack(std::vector<StitchProperty>(count, value), std::vector<StitchProperty>(count, before),
                      useBefore);
}

// Writes values[i] to the i-th stitch of StitchSources and makes that one undo step. useBefore is
// for a caller whose stitches have changed already: the step then returns to the states given and
// not to those found now.
void StitchPropertyWidget::PushBackUndoStack(std::vector<StitchProperty> values, std::vector<StitchProperty> before,
                                             bool useBefore)
{
    const std::vector<StitchProperty*> targets = StitchSources();
    // Each stitch needs a value, and a state before it if useBefore is set. With too few, nothing
    // is written and the rows return to the stored values.
    if (targets.empty() || values.size() < targets.size() || (useBefore && before.size() < targets.size())) {
        const std::vector<Element*> list = elements;
        SetElements(list);
        return;
    }
    // Inside an edit the edit's step holds the stitches as they were.
    const bool own = editDepth == 0;
    // Opens the edit by hand, where BeginStitchEdit would, because the states before may come from
    // the caller. The depth of 1 lets EndStitchEdit below close it as usual.
    if (own) {
        editDepth = 1;
        editTargets = targets;
        editBefore.clear();
        for (size_t i = 0; i < targets.size(); ++i)
            editBefore.push_back(useBefore ? before[i] : targets[i]->GetCopy());
    }
    for (size_t i = 0; i < targets.size(); ++i) targets[i]->Assign(values[i]);
    if (own) EndStitchEdit();
}

void StitchPropertyWidget::CommitEdit()
{
    // The order matters: the values current until now become the earlier ones before
    // SyncCurrentStitch overwrites them. The other way round both would be equal.
    beforeEditStitch = currentStitch;
    SyncCurrentStitch();
    Q_EMIT RecalculateAndUpdateThumbnailSignal();
}

void StitchPropertyWidget::SyncCurrentStitch()
{
    // Only a selection whose first element is itself a stitch is taken over. For a style or a
    // multi-stitch the current values and the defaults stay as they are.
    auto* first = elements.empty() ? nullptr : dynamic_cast<StitchProperty*>(elements.front());
    if (!first) return;
    currentStitch = static_cast<const StitchValues&>(*first);
    // The defaults take the values; their look stays their own.
    if (PatternEditor* editor = gLibrary.GetPatternEditor()) {
        static_cast<StitchValues&>(editor->StitchTemplate()) = currentStitch;
        static_cast<StitchValues&>(editor->SeamStitchTemplate()) = currentStitch;
    }
}

// Writes one index through the given function to both default stitches of the editor, so that
// stitches made from them start with the last choice. The selected stitches and the undo steps are
// not touched here.
void StitchPropertyWidget::WriteDefaultStitches(void (*write)(StitchProperty&, int), int value)
{
    PatternEditor* editor = gLibrary.GetPatternEditor();
    if (!editor) return;
    write(editor->StitchTemplate(), value);
    write(editor->SeamStitchTemplate(), value);
}

void StitchPropertyWidget::OnDistanceChanged() { CommitEdit(); }
void StitchPropertyWidget::OnOffsetChanged() { CommitEdit(); }
void StitchPropertyWidget::OnLengthChanged() { CommitEdit(); }
void StitchPropertyWidget::OnThreadThicknessChanged() { CommitEdit(); }
void StitchPropertyWidget::OnThicknessChanged() { CommitEdit(); }
void StitchPropertyWidget::OnStitchSpaceChanged() { CommitEdit(); }
void StitchPropertyWidget::OnPropertyChange()
{
    // Filling the material rows emits the same signal as an edit; without this test showing a
    // selection would overwrite the default stitches.
    if (!filling) CommitEdit();
}

void StitchPropertyWidget::OnTypeChanged(int)
{
    // The row writes the corner after this slot, so there is no new value to sync from the stitch
    // yet.
    beforeEditStitch = currentStitch;
    Q_EMIT RecalculateAndUpdateThumbnailSignal();
}

// Typed values: the row has written the value; what follows from it.

void StitchPropertyWidget::OnDistanceChangedByUser()
{
    // The typed distance is in the stitch already, so the old one comes from the copies of the
    // edit. It has to be read before DropStitchEdit, which clears them. Without copies the last
    // known value is used, divided down from millimetres to the display unit.
    const float before = editBefore.empty() ? beforeEditStitch.lineDistance / StitchPageUnitFactor()
                                            : editBefore.front().GetLineDistanceInDisplayUnit();
    // The edit is given up just when somebody receives the signal and can record the change. With
    // no receiver this page's own step stays.
    if (isSignalConnected(QMetaMethod::fromSignal(&StitchPropertyWidget::StitchDistanceMMChanged))) DropStitchEdit();
    Q_EMIT StitchDistanceMMChanged(float(distanceValue->doubleSpinBox->value()), before, layerIndex);
    CommitEdit();
}

void StitchPropertyWidget::OnOffsetChangedByUser()
{
    // These copies already contain the typed offset. Index 0 is added to them, so the list no
    // longer names an entry that does not match; the joint write falls into the row's open edit
    // and makes no second step.
    std::vector<StitchProperty> copies = SourceCopies();
    if (copies.empty()) return;
    for (StitchProperty& copy : copies) copy.offsetIndex = 0;
    PushBackUndoStack(std::move(copies), {}, false);
    CommitEdit();
}

void StitchPropertyWidget::OnLengthChangedByUser()
{
    std::vector<StitchProperty> copies = SourceCopies();
    if (copies.empty()) return;
    // The length list shows either SPI or pick intervals, depending on the stitch type. A typed
    // length matches neither for certain, so both indices go back to 0.
    for (StitchProperty& copy : copies) {
        copy.spiIndex = 0;
        copy.pickIntervalIndex = 0;
    }
    PushBackUndoStack(std::move(copies), {}, false);
    CommitEdit();
}

void StitchPropertyWidget::OnStitchSpaceChangedByUser()
{
    std::vector<StitchProperty> copies = SourceCopies();
    if (copies.empty()) return;
    // The space belongs to the pick interval, which sets length and space together; the SPI index
    // is left alone.
    for (StitchProperty& copy : copies) copy.pickIntervalIndex = 0;
    PushBackUndoStack(std::move(copies), {}, false);
    CommitEdit();
}

void StitchPropertyWidget::OnThicknessChangedByUser()
{
    std::vector<StitchProperty> copies = SourceCopies();
    if (copies.empty()) return;
    const float v = float(thickness->doubleSpinBox->value());
    // For a dashed kind the thread is as thick as the typed stitch thickness, and the size entries
    // that gave the old thickness are cleared. Stitches of another kind are handed back unchanged.
    for (StitchProperty& copy : copies)
        if (copy.IsDashedKind()) {
            copy.cottonCountIndex = 0;
            copy.plyIndex = 0;
            copy.texIndex = 0;
            copy.SetThreadThicknessInDisplayUnit(v);
        }
    PushBackUndoStack(std::move(copies), {}, false);
    CommitEdit();
}

void StitchPropertyWidget::OnThreadThicknessChangedByUser()
{
    std::vector<StitchProperty> copies = SourceCopies();
    if (copies.empty()) return;
    // Count, ply and tex are three ways of naming a thickness. A typed one comes from none of
    // them, so all three go to 0.
    for (StitchProperty& copy : copies) {
        copy.cottonCountIndex = 0;
        copy.plyIndex = 0;
        copy.texIndex = 0;
    }
    PushBackUndoStack(std::move(copies), {}, false);
    CommitEdit();
}

// Choices: run before the row writes its own value.

void StitchPropertyWidget::OnSelectedStitchNumberOfLines(int index)
{
    numberOfLinesRow->ShowSubItem(true);
    distanceRow->ShowSubItem(true);
    SyncCurrentStitch();
    if (isSignalConnected(QMetaMethod::fromSignal(&StitchPropertyWidget::StitchNumberOfLinesChanged)))
        DropStitchEdit();
    Q_EMIT StitchNumberOfLinesChanged(index, layerIndex);
}

// Passes the choice on like the number of lines. If nobody receives the signal the stitches stay
// unchanged, and the end of the edit sets the combo back.
void StitchPropertyWidget::OnSelectedStitchDistance(int index)
{
    SyncCurrentStitch();
    if (isSignalConnected(QMetaMethod::fromSignal(&StitchPropertyWidget::StitchDistanceChanged))) DropStitchEdit();
    Q_EMIT StitchDistanceChanged(index, layerIndex);
    Q_EMIT RecalculateAndUpdateThumbnailSignal();
}

void StitchPropertyWidget::OnSelectedType(int index) { WriteDefaultStitches(&WriteStitchCorner, index); }

void StitchPropertyWidget::OnSelectedPickStitch(int index)
{
    // Entry 0 names no interval; this slot then leaves length and space alone, and the row still
    // stores the index.
    if (index < 1 || index > 6) return;
    std::vector<StitchProperty> copies = SourceCopies();
    if (copies.empty()) return;
    // A stitch and the gap after it are equally long, and the pitch covers both: an interval of 3
    // gives length 3, space 3 and pitch 6. The texture is updated once all three are set.
    const float interval = StitchProperty::PickIntervalLength(index);
    for (StitchProperty& copy : copies) {
        copy.pickIntervalIndex = index;
        copy.length = interval;
        copy.space = interval;
        copy.pitch = 2.0f * interval;
        copy.UpdateMaterialTexture();
    }
    PushBackUndoStack(std::move(copies), {}, false);
    Q_EMIT RecalculateAndUpdateThumbnailSignal();
}

void StitchPropertyWidget::OnSelectedStitchOffset(int index)
{
    // This is the whole write, as the offset row has no setter. The defaults follow separately,
    // since they are not among the selected stitches.
    ApplyOffsetIndex(index);
    WriteDefaultStitches(&WriteStitchOffset, index);
}

void StitchPropertyWidget::ApplyOffsetIndex(int index)
{
    std::vector<StitchProperty> copies = SourceCopies();
    if (copies.empty()) return;
    for (StitchProperty& copy : copies) WriteStitchOffset(copy, index);
    PushBackUndoStack(std::move(copies), {}, false);
    Q_EMIT RecalculateAndUpdateThumbnailSignal();
}

void StitchPropertyWidget::OnSelectedThread(int index)
{
    ApplyThreadType(index);
    WriteDefaultStitches(&WriteStitchThread, index);
}

void StitchPropertyWidget::ApplyThreadType(int index)
{
    // The size lists are changed over before the write, and the size indices are then reset: the
    // same index would mean another entry in the other list.
    ConfigureThreadSizeItems(index + 1);
    std::vector<StitchProperty> copies = SourceCopies();
    if (copies.empty()) return;
    for (StitchProperty& copy : copies) {
        copy.threadType = index + 1;
        copy.cottonCountIndex = 0;
        copy.plyIndex = 0;
        copy.texIndex = 0;
    }
    PushBackUndoStack(std::move(copies), {}, false);
    Q_EMIT RecalculateAndUpdateThumbnailSignal();
}

void StitchPropertyWidget::OnSelectedCottonCountYarn(int index)
{
    ApplyCottonCount(index);
    WriteDefaultStitches(&WriteStitchCotton, index);
}

// Writes what follows from a cotton count. Entry 0 clears the three sizes and keeps the thickness;
// a silk entry fixes the thickness by itself; any other count needs a ply too. Where this method
// gives up, the row still stores the chosen count through its own setter.
void StitchPropertyWidget::ApplyCottonCount(int index)
{
    const int thread = threadType->comboBox->currentIndex() + 1;
    std::vector<StitchProperty> copies = SourceCopies();
    if (copies.empty()) return;
    if (index == 0) {
        for (StitchProperty& copy : copies) {
            copy.threadType = thread;
            copy.cottonCountIndex = 0;
            copy.plyIndex = 0;
            copy.texIndex = 0;
        }
    } else if (ThreadIsSilk()) {
        // The silk lists for count and tex run in parallel: entry 2 sets both indices to 2, with
        // the ply at 0.
        const float shown = GetTexThreadThickness(index);
        for (StitchProperty& copy : copies) {
            copy.threadType = thread;
            copy.cottonCountIndex = index;
            copy.plyIndex = 0;
            copy.texIndex = index;
            copy.SetThreadThicknessInDisplayUnit(shown);
        }
    } else {
        // A count without a ply gives no thickness yet; ApplyPly completes the pair when the ply
        // is chosen.
        if (ply->comboBox->currentText() == StitchProperty::PlyLabels().front()) return;
        for (StitchProperty& copy : copies) copy.threadType = thread;
        if (!WriteCountAndPly(copies)) return;
    }
    PushBackUndoStack(std::move(copies), {}, false);
    Q_EMIT RecalculateAndUpdateThumbnailSignal();
}

void StitchPropertyWidget::OnSelectedCottonCountPly(int index)
{
    ApplyPly(index);
    WriteDefaultStitches(&WriteStitchPly, index);
}

// The counterpart of ApplyCottonCount: whichever of the two is chosen last brings the pair to
// WriteCountAndPly. Silk has no ply, and with no count chosen there is nothing to work out, so
// both cases leave the stitches alone.
void StitchPropertyWidget::ApplyPly(int index)
{
    std::vector<StitchProperty> copies = SourceCopies();
    if (copies.empty()) return;
    if (index == 0) {
        for (StitchProperty& copy : copies) {
            copy.cottonCountIndex = 0;
            copy.plyIndex = 0;
            copy.texIndex = 0;
        }
    } else {
        if (ThreadIsSilk() || cottonCount->comboBox->currentText() == StitchProperty::CottonCountLabels().front())
            return;
        if (!WriteCountAndPly(copies)) return;
    }
    PushBackUndoStack(std::move(copies), {}, false);
    Q_EMIT RecalculateAndUpdateThumbnailSignal();
}

bool StitchPropertyWidget::WriteCountAndPly(std::vector<StitchProperty>& copies) const
{
    // Both are read from the combos, as the stitches do not hold the new choice yet. They lead to
    // a tex value, this to its entry in the tex list, and the entry to the thickness, so the three
    // size rows and the thickness agree. With either below 1 nothing is written and the caller
    // stops.
    const int c = cottonCount->GetValue();
    const int p = ply->GetValue();
    if (c < 1 || p < 1) return false;
    const int texIndex = TexIndexFromTex(StitchProperty::TexOfCottonCount(c, p));
    const float shown = GetTexThreadThickness(texIndex);
    for (StitchProperty& copy : copies) {
        copy.cottonCountIndex = c;
        copy.plyIndex = p;
        copy.texIndex = texIndex;
        copy.SetThreadThicknessInDisplayUnit(shown);
    }
    return true;
}

void StitchPropertyWidget::OnSelectedTex(int index)
{
    // Inside the choice's step: the stitches before it are kept already.
    for (StitchProperty* source : StitchSources()) {
        // Also done for entry 0, for which ApplyTexThickness returns at once. It has to come
        // before ShowPartnerCombos, which shows the stored indices, and before the copies are
        // taken, or these would bring the old count and ply back.
        source->cottonCountIndex = 0;
        source->plyIndex = 0;
    }
    ShowPartnerCombos();
    ApplyTexThickness(index);
    beforeEditStitch = currentStitch;
    // Just this field is set by hand: the row stores the index after the slot, so a full sync
    // would still read the old one.
    currentStitch.texIndex = index;
    WriteDefaultStitches(&WriteStitchTex, index);
}

void StitchPropertyWidget::ShowPartnerCombos()
{
    const std::vector<Element*> items = CollectStitchItems();
    const std::vector<Element*>& shown = items.empty() ? elements : items;
    cottonCount->SetElements(shown);
    ply->SetElements(shown);
}

void StitchPropertyWidget::ApplyTexThickness(int index)
{
    // Entry 0 names no size, so the thickness stays as it is.
    if (index == 0) return;
    std::vector<StitchProperty> copies = SourceCopies();
    if (copies.empty()) return;
    const float shown = GetTexThreadThickness(index);
    for (StitchProperty& copy : copies) {
        copy.texIndex = index;
        copy.SetThreadThicknessInDisplayUnit(shown);
    }
    PushBackUndoStack(std::move(copies), {}, false);
    Q_EMIT RecalculateAndUpdateThumbnailSignal();
}

void StitchPropertyWidget::OnSelectedSPI(int index)
{
    ApplySpi(index);
    currentStitch.spiIndex = index;
    WriteDefaultStitches(&WriteStitchSpi, index);
}

void StitchPropertyWidget::ApplySpi(int index)
{
    // Entry 0 names no SPI; length, space and pitch stay.
    if (index == 0) return;
    std::vector<StitchProperty> copies = SourceCopies();
    if (copies.empty()) return;
    for (StitchProperty& copy : copies) {
        copy.spiIndex = index;
        // The stitches follow one another without a gap, so the pitch equals the length: a length
        // of 2.5 gives space 0 and pitch 2.5. The texture is updated last, from the finished
        // values.
        copy.length = StitchProperty::SpiLength(index);
        copy.space = 0.0f;
        copy.pitch = copy.length;
        copy.UpdateMaterialTexture();
    }
    PushBackUndoStack(std::move(copies), {}, false);
    Q_EMIT RecalculateAndUpdateThumbnailSignal();
}

// Nothing else follows from the face: the row's setter stores it, and the end of the edit shows
// the page again.
void StitchPropertyWidget::OnRenderTypeChanged(int) {}

// Passes a new puckering image on with the layer; the receiver does the writing. With no edit
// open, DropStitchEdit just clears lists that are empty anyway.
void StitchPropertyWidget::OnPuckeringTextureImageChanged(QString path)
{
    SyncCurrentStitch();
    if (isSignalConnected(QMetaMethod::fromSignal(&StitchPropertyWidget::PuckeringTextureImageChanged)))
        DropStitchEdit();
    Q_EMIT PuckeringTextureImageChanged(path, layerIndex);
}

} // namespace Sartorine
