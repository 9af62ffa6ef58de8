/*
 * Shows and edits the materials behind a selection, such as one side of a fabric or the front of
 * one stitch line. The constructors settle the side or stitch index and the set of rows;
 * SetElements then resolves the selected elements to materials and hands these to the registered
 * rows, while a few rows get the selection itself. The normal map handlers lead back to
 * SetElements with the kept selection, so what is open or usable is worked out again from the
 * material. PropertyChange is emitted only once ConnectChangeSignals has been called.
 */
#include "app/properties/PageMaterial.h"

#include "app/widgets/STPropertyItem.h"
#include "core/Failure.h"
#include "core/VersionInfo.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View3DBase.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/SewingStyleProperty.h"
#include "sewing/SewingStyleStitchProperty.h"

#include <QGridLayout>
#include <QPainter>
#include <QSettings>
#include <QStackedWidget>
#include <QStyleOption>

namespace Sartorine {

namespace {

// The kinds of first element for which SetElements fills the rows. Example: 44 passes through the
// range 42 to 47, both ends included, while 25 is in neither the list nor the range and leaves the
// rows unfilled.
bool ShowsMaterials(int kind)
{
    switch (kind) {
    case 15:
    case 23:
    case 24:
    case 26:
    case 28:
    case 29:
    case 34: return true;
    default: return kind >= 42 && kind <= 47;
    }
}

// A missing property, stitch or front material gives null, which SetElements leaves out of its
// list.
Material* StitchFront(MultiStitchProperty* multi, int index)
{
    SewingStyleStitchProperty* stitch = multi ? multi->GetStitchProperty(index) : nullptr;
    return stitch ? stitch->front : nullptr;
}

} // namespace

bool NormalMapRowsWanted()
{
    QSettings options(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Graphic Option"));
    // Only the stored text "false" turns the rows off; with no entry in the settings the view
    // decides.
    if (options.value(QStringLiteral("useShader")).toString() == QLatin1String("false")) return false;
    MainFrameBase* frame = MainFrame();
    View3DBase* view = frame ? frame->GetView3D() : nullptr;
    // Without a main frame or a 3D view the answer is false. BuildRows asks once, so a page keeps
    // the set of rows it was built with.
    return view && view->HasAdvancedShader();
}

PageMaterial::PageMaterial(QWidget* parent, bool faceRows) : QWidget(parent)
{
    InitPage();
    BuildRows(faceRows);
}

// The meaning of value depends on the kind: for 44 it is the index of a stitch line, otherwise it
// is the side of a fabric.
PageMaterial::PageMaterial(QWidget* parent, bool /*ignored*/, int value, int kind_) : QWidget(parent)
{
    InitPage();
    kind = kind_;
    if (kind == 44) {
        stitchIndex = value;
    } else {
        if (value == 0) stAssert(false, "PropertyGrid/PageMaterial", 1);
        // Value 1 gives side 1, the back, and 2 gives side 2. The front, 0, asserts, since the row
        // made below compares a side with the front. The side has to be set before BuildRows,
        // which passes it on.
        faceSide = value == 1 ? 1 : 2;
        const bool back = faceSide == 1;
        // This row edits the Fabric and not a Material, which is why SetElements treats it apart
        // from the other registered rows. It is added before BuildRows and so comes ahead of the
        // material rows.
        sameAsFrontRow = new STCheckboxT<Fabric, bool>(
            back ? &Fabric::SetBackSameAsFront : &Fabric::SetSideSameAsFront,
            back ? &Fabric::IsBackSameAsFront : &Fabric::IsSideSameAsFront, tr("Use same material as front"), this,
            STCheckboxT<Fabric, bool>::FirstOnly{});
        AddPropertyItem(sameAsFrontRow, BaseLayout(), true);
        sameAsFrontRow->setObjectName(QStringLiteral("Use same material as front"));
        connect(sameAsFrontRow, &STPropertyWidget::CheckTriggered, this, &PageMaterial::OnActiveCheckBox);
    }
    BuildRows(true);
}

void PageMaterial::InitPage()
{
    SetupPageUi(this, tr("Material"), false);
    // The rows are added through BaseLayout(), so the page needs a layout before the first of
    // them; a QGridLayout given a parent installs itself there.
    if (!layout()) new QGridLayout(this);
    setWindowFlags(Qt::FramelessWindowHint);
    // Before the rows: set over them, the sheet would restyle them all.
    setStyleSheet(QStringLiteral("background: %1;").arg(QStringLiteral("#2C2C2E")));
}

// Makes a slider row for an int of the material, nested under an item or, when under is null,
// placed directly on the page. The getter comes before the setter here, the other way round from
// the row's own constructor.
PageMaterial::ValueRow* PageMaterial::AddValueRow(const QString& label, int (Material::*getter)() const,
                                                  void (Material::*setter)(int), int minimum, int maximum,
                                                  STPropertyItem* under)
{
    auto* row = new ValueRow(setter, getter, label, this);
    row->SetRange(minimum, maximum);
    if (under)
        AddSubPropertyItem(under, row, true);
    else
        AddPropertyItem(row, BaseLayout(), true);
    row->setObjectName(label);
    return row;
}

void PageMaterial::BuildRows(bool faceRows)
{
    // The two branches build different rows. Members of the branch not taken are never assigned
    // here, so code that serves both kinds of page tests a row pointer before using it.
    if (faceRows) {
        // The image rows get the address of faceSide, not its value, so they must not outlive the
        // page.
        textureRow = new ImageRow(&FaceMaterial::SetDiffuseTexture, &FaceMaterial::GetDiffuseTexture, 0, true,
                                  &faceSide, tr("Texture"), this);
        textureRow->setObjectName(QStringLiteral("Texture"));
        STPropertyItem* textureItem = AddPropertyItem(textureRow, BaseLayout(), true);
        desaturationRow = new SwitchRow(&Material::SetDesaturated, &Material::IsDesaturated, tr("Desaturation"), this);
        STPropertyItem* desaturationItem = AddSubPropertyItem(textureItem, desaturationRow, true);
        desaturationRow->setObjectName(QStringLiteral("Desaturation"));
        shadowIntensityRow = AddValueRow(tr("Shadow Intensity"), &Material::GetShadowIntensity,
                                         &Material::SetShadowIntensity, -50, 50, desaturationItem);
        shadowBrightnessRow = AddValueRow(tr("Shadow Brightness"), &Material::GetShadowBrightness,
                                          &Material::SetShadowBrightness, -50, 50, desaturationItem);
        // These five rows are built together or not at all. ShowNormalMapState tests only
        // normalImageRow and then uses the other four without a check, so a change that makes one
        // of them optional has to change that test too.
        if (NormalMapRowsWanted()) {
            bumpRow = new SwitchRow(&Material::SetNormalBump, &Material::HasNormalBump, tr("Normal Bump Effect"), this);
            STPropertyItem* bumpItem = AddSubPropertyItem(textureItem, bumpRow, true);
            bumpRow->setObjectName(QStringLiteral("Normal Bump Effect"));
            autoGenerationRow = new RadioRow(&Material::SetNormalMapGenerated, &Material::IsNormalMapGenerated,
                                             tr("Auto Generation"), this);
            STPropertyItem* autoItem = AddSubPropertyItem(bumpItem, autoGenerationRow, true);
            autoGenerationRow->setObjectName(QStringLiteral("Auto Generation"));
            bumpIntensityRow = AddValueRow(tr("Intensity"), &Material::GetNormalMapIntensity,
                                           &Material::SetNormalMapIntensity, -10, 10, autoItem);
            normalMapRow = new RadioRow(&Material::SetNormalMapFromImage, &Material::IsNormalMapFromImage,
                                        tr("Normal Map"), this);
            STPropertyItem* mapItem = AddSubPropertyItem(bumpItem, normalMapRow, true);
            normalMapRow->setObjectName(QStringLiteral("Normal Map"));
            normalImageRow = new ImageRow(&FaceMaterial::SetBumpTexture, &FaceMaterial::GetBumpTexture, 4, true,
                                          &faceSide, tr("Image"), this);
            normalImageRow->setObjectName(QStringLiteral("Image"));
            AddSubPropertyItem(mapItem, normalImageRow, true);
            // Each of these four signals has the page read the material again, because a new
            // normal map mode changes which rows are open and usable.
            connect(bumpRow, &STPropertyWidget::CheckTriggered, this, &PageMaterial::OnBumpModeTriggered);
            connect(autoGenerationRow, &STRadioButton::CheckTriggered, this, &PageMaterial::OnNormalMapTriggered);
            connect(normalMapRow, &STRadioButton::CheckTriggered, this, &PageMaterial::OnNormalMapImageTriggered);
            connect(normalImageRow, &STEditImage::TextureChanged, this, &PageMaterial::OnNormalmapTextureChanged);
        }
        colorRow = new ColorRow(&Material::SetBaseColor, &Material::GetBaseColor, tr("Color"), ColorType(4), this);
        colorRow->setObjectName(QStringLiteral("Color"));
        STPropertyItem* colorItem = AddPropertyItem(colorRow, BaseLayout(), true);
        ambientIntensityRow = AddValueRow(tr("Ambient Intensity"), &Material::GetAmbientIntensity,
                                          &Material::SetAmbientIntensity, 0, 255, colorItem);
        diffuseIntensityRow = AddValueRow(tr("Diffuse Intensity"), &Material::GetDiffuseIntensity,
                                          &Material::SetDiffuseIntensity, 0, 255, colorItem);
        specularColorRow = new ColorRow(&Material::SetSpecularColor, &Material::GetSpecularColor,
                                        tr("Specular Color"), ColorType(1), this);
        specularColorRow->setObjectName(QStringLiteral("Specular Color"));
        specularItem = AddPropertyItem(specularColorRow, BaseLayout(), true);
        shininessRow = AddValueRow(tr("Shininess"), &Material::GetShininess, &Material::SetShininess, 0, 100,
                                   specularItem);
        const QString subStyle = QStringLiteral("QFrame{background-color:%1;} QWidget{background-color:%1;}")
                                     .arg(QStringLiteral("#2C2C2E"));
        colorItem->SetSubItemStyleSheet(subStyle);
        specularItem->SetSubItemStyleSheet(subStyle);
        // The rows greyed out while a side uses the front's material; the emission colour joins
        // them below. In the other branch the list holds the emission colour alone.
        disableList = {textureRow, colorRow, specularColorRow};
    } else {
        // One entry describes a colour row and the map row beneath it: the labels, the accessors
        // in Material, and the addresses of the page members that receive the new rows.
        struct PlainRow {
            const char* colourLabel;
            int colourType;
            QColor (Material::*getColour)() const;
            void (Material::*setColour)(QColor);
            ColorRow** colourRow;
            const char* mapLabel;
            Texture* (Material::*getMap)() const;
            void (Material::*setMap)(Texture*);
            MapRow** mapRow;
            int mapType;
        };
        const PlainRow rows[] = {
            {"Diffuse Color", 6, &Material::GetDiffuseColor, &Material::SetDiffuseColor, &diffuseColorRow,
             "Diffuse Map", &Material::GetDiffuseMap, &Material::SetDiffuseMap, &diffuseMapRow, 1},
            {"Ambient Color", 5, &Material::GetAmbientColor, &Material::SetAmbientColor, &ambientColorRow,
             "Ambient Map", &Material::GetAmbientMap, &Material::SetAmbientMap, &ambientMapRow, 2},
            {"Specular Color", 1, &Material::GetSpecularColor, &Material::SetSpecularColor, &specularColorRow,
             "Specular Map", &Material::GetSpecularMap, &Material::SetSpecularMap, &specularMapRow, 3},
        };
        for (const PlainRow& row : rows) {
            *row.colourRow =
                new ColorRow(row.setColour, row.getColour, tr(row.colourLabel), ColorType(row.colourType), this);
            (*row.colourRow)->setObjectName(QLatin1String(row.colourLabel));
            STPropertyItem* item = AddPropertyItem(*row.colourRow, BaseLayout(), true);
            // Type 1 is the specular entry of the table; its item is kept in the same member that
            // the other branch fills.
            if (row.colourType == 1) specularItem = item;
            *row.mapRow = new MapRow(row.setMap, row.getMap, row.mapType, false, &faceSide, tr(row.mapLabel), this);
            (*row.mapRow)->setObjectName(QLatin1String(row.mapLabel));
            // A map row goes into the layout in an item of its own and is listed in
            // rawSelectionRows, since SetElements gives it the selected elements instead of the
            // materials found for them.
            auto* own = new STPropertyItem;
            own->AddWidget(*row.mapRow);
            AddToLayout(own, BaseLayout());
            rawSelectionRows.push_back(*row.mapRow);
        }
    }
    emissionColorRow = new ColorRow(&Material::SetEmissionColor, &Material::GetEmissionColor, tr("Emission Color"),
                                    ColorType(2), this);
    emissionColorRow->setObjectName(QStringLiteral("Emission Color"));
    emissionItem = AddPropertyItem(emissionColorRow, BaseLayout(), true);
    disableList.push_back(emissionColorRow);
    // With a null parent item this row stands on the page itself. SetElements hides or shows its
    // whole owner row by the type of the material.
    opacityRow = AddValueRow(tr("Opacity"), &Material::GetOpacity, &Material::SetOpacity, 0, 100, nullptr);
    textureTransformGroup = AddGroup(tr("Texture Transformation"));
    // Built with the side as it is now, so faceSide must have its final value before BuildRows is
    // called.
    textureTransform = new PageTextureTransform(textureTransformGroup->SubParent(), faceSide);
    textureTransformGroup->AddSubWidget(textureTransform);
    textureTransformGroup->ShowSubItem(true);
}

// Lets a host hear about edits through PropertyChange. Call it once, after the rows are built: a
// second call would connect the lambdas again and emit twice per edit. Rows this page does not
// have are skipped.
void PageMaterial::ConnectChangeSignals()
{
    // The normal map image is not connected below; OnNormalmapTextureChanged tests this flag and
    // emits for it after refilling the page.
    emitChange = true;
    if (textureRow) connect(textureRow, &STEditImage::ImageChanged, this, [this](QString) { Q_EMIT PropertyChange(); });
    if (colorRow) connect(colorRow, &STEditColor::colorChanged, this, [this](QColor) { Q_EMIT PropertyChange(); });
    for (SwitchRow* row : {desaturationRow, bumpRow})
        if (row) connect(row, &STPropertyWidget::CheckTriggered, this, [this](bool) { Q_EMIT PropertyChange(); });
    // SliderChanged is overloaded; the empty qOverload picks the form without arguments.
    for (ValueRow* row : {shadowIntensityRow, shadowBrightnessRow, bumpIntensityRow})
        if (row) connect(row, qOverload<>(&STPropertyWidget::SliderChanged), this, [this] { Q_EMIT PropertyChange(); });
}

void PageMaterial::SetElements(const std::vector<Element*>& list)
{
    KeepPageElements(list);
    // Kept before the early returns, so a later refill by one of the handlers works on the newest
    // selection even if it was empty or of a kind not shown.
    kept = list;
    if (kept.empty()) {
        hide();
        return;
    }
    // Behind the current tab the page stays hidden: its stack shows it
    // when its tab is chosen.
    auto* stack = qobject_cast<QStackedWidget*>(parentWidget());
    if (!stack || stack->currentWidget() == this) show();
    Element* first = kept.front();
    // The page is visible by now, but for such a first element its rows keep what they showed
    // before.
    if (!first || !ShowsMaterials(first->kind)) return;
    // The type of the first element picks the way to a material for the whole list, and elements
    // that do not fit it add nothing. Example: on a page of kind 44 with stitch index 2 and a
    // sewing style first, each style gives the front of its stitch 2, while a multi-stitch
    // property further on gives none.
    std::vector<Element*> materials;
    for (Element* element : kept) {
        if (!element) continue;
        Material* m = nullptr;
        if (dynamic_cast<SewingStyleProperty*>(first)) {
            auto* own = dynamic_cast<SewingStyleProperty*>(element);
            if (kind == 44 && own) m = StitchFront(own->multiStitch, stitchIndex);
        } else if (dynamic_cast<MultiStitchProperty*>(first)) {
            if (kind == 44) m = StitchFront(dynamic_cast<MultiStitchProperty*>(element), stitchIndex);
        } else if (dynamic_cast<SewingStyleStitchProperty*>(first)) {
            auto* stitch = dynamic_cast<SewingStyleStitchProperty*>(element);
            if (kind == 44 && stitch) m = stitch->front;
        } else {
            // Other elements answer for the page's side themselves; one with no material there is
            // left out.
            m = element->GetMaterial(faceSide);
        }
        if (m) materials.push_back(m);
    }
    // The registered rows edit materials, so they get the resolved list. The "same as front" row
    // works on fabrics and gets the selection below.
    for (STSubPropertyItemT* row : RegisteredWidgets())
        if (row != sameAsFrontRow) row->SetElements(materials);
    if (sameAsFrontRow) {
        sameAsFrontRow->SetElements(kept);
        // Read after the row has been filled, so the enabling follows the selected fabric and not
        // the one shown before.
        EnableDisableList(!sameAsFrontRow->checkBox->isChecked());
    }
    for (STSubPropertyItemT* row : rawSelectionRows) row->SetElements(kept);
    ShowNormalMapState();

    // Texture transformation is offered only if the first element is a fabric whose material on
    // this side has a texture of type 0. The rest of the selection does not count, though it is
    // handed over once the group is shown.
    auto* fabric = dynamic_cast<Fabric*>(first);
    Material* faceMaterial = fabric ? fabric->GetMaterial(faceSide) : nullptr;
    const bool transform = faceMaterial && faceMaterial->FindTextureByType(0);
    textureTransformGroup->setVisible(transform);
    textureTransform->setVisible(transform);
    if (transform) textureTransform->SetElements(kept);

    if (!materials.empty()) {
        // Opacity is hidden for a face material and shown for a plain one. A print texture first
        // in the selection shows it in both cases; a material of neither kind asserts. With no
        // material found the row stays as it was.
        const bool print = first->kind == KindPrintTexture;
        const int materialKind = materials.front()->kind;
        if (materialKind == KindFaceMaterial && !print)
            opacityRow->OwnerRow()->hide();
        else if (materialKind == KindMaterial || print)
            opacityRow->OwnerRow()->show();
        else
            stAssert(false, "PropertyGrid/PageMaterial", 2);
    }
}

void PageMaterial::EnableDisableList(bool enabled)
{
    for (QWidget* row : disableList)
        if (row) row->setEnabled(enabled);
}

// The material whose state the page displays: that of the first element alone, even when the edits
// reach many. Null when that element has none, or is of a type not handled here;
// ShowNormalMapState then leaves its rows alone.
Material* PageMaterial::GetCurrentMaterial() const
{
    Element* first = kept.empty() ? nullptr : kept.front();
    if (!first) return nullptr;
    if (auto* style = dynamic_cast<SewingStyleProperty*>(first))
        return kind == 44 ? StitchFront(style->multiStitch, stitchIndex) : nullptr;
    if (auto* fabric = dynamic_cast<Fabric*>(first)) return fabric->GetMaterial(faceSide);
    if (auto* stitch = dynamic_cast<StitchProperty*>(first)) return stitch->front;
    return nullptr;
}

// Shows the state only: a page being filled never changes the material.
void PageMaterial::ShowNormalMapState()
{
    if (desaturationRow && desaturationRow->OwnerRow()) {
        Material* m = GetCurrentMaterial();
        // The row's signal is emitted from here to open or close its sub rows, without going
        // through the setter of the material.
        if (m) Q_EMIT desaturationRow->SubItemTriggered(m->IsDesaturated());
    }
    if (!normalImageRow) return;
    Material* m = GetCurrentMaterial();
    if (!m) return;
    // Modes 1 and 2 open the sub rows, a mode other than 0 makes the image usable, and only 1
    // enables the intensity. Example: mode 2 gives open rows and a usable image but a disabled
    // intensity; mode 0 closes and disables.
    const int mode = m->normalMapMode;
    normalImageRow->SetUsable(mode != 0);
    const bool open = mode == 1 || mode == 2;
    Q_EMIT bumpRow->SubItemTriggered(open);
    Q_EMIT autoGenerationRow->SubItemTriggered(open);
    Q_EMIT normalMapRow->SubItemTriggered(open);
    bumpIntensityRow->SetControlsEnabled(mode == 1);
}

// The three handlers pass a copy of the kept selection, because SetElements assigns to kept while
// it still reads its argument.
void PageMaterial::OnBumpModeTriggered(bool) { SetElements(std::vector<Element*>(kept)); }
void PageMaterial::OnNormalMapTriggered(bool) { SetElements(std::vector<Element*>(kept)); }
void PageMaterial::OnNormalMapImageTriggered(bool) { SetElements(std::vector<Element*>(kept)); }

void PageMaterial::OnNormalmapTextureChanged()
{
    // Refilled before the signal goes out, so that a listener finds the page already showing the
    // new state.
    SetElements(std::vector<Element*>(kept));
    if (emitChange) Q_EMIT PropertyChange();
}

void PageMaterial::OnActiveCheckBox()
{
    if (!sameAsFrontRow) return;
    const std::vector<Element*> list = kept;
    // The row is filled from the fabrics again before its box is read, so the branch below follows
    // the stored state and not just the click.
    sameAsFrontRow->SetElements(list);
    if (!sameAsFrontRow->checkBox->isChecked()) {
        // Once unticked, the side shows a material of its own, so the page is filled again before
        // its rows are enabled. Ticking only greys the listed rows and leaves their values in
        // view.
        SetElements(list);
        EnableDisableList(true);
    } else {
        EnableDisableList(false);
    }
}

void PageMaterial::paintEvent(QPaintEvent*)
{
    // A direct subclass of QWidget does not draw a style sheet background by itself; without this
    // the colour set in InitPage would not appear behind the rows.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

} // namespace Sartorine
