/*
 * A puckering property is edited here, reached from a selected sewing style, seam allowance or
 * stitch. The sliders, the ratio switch and the texture row write through their own setters. Side
 * and preset have a setter that does nothing, so their signals lead to page slots instead. Each
 * slot changes working copies, generates their textures and hands them to
 * ApplyPuckeringProperties, which writes them back as one undo step and refills the page.
 */
#include "app/properties/PagePuckering.h"

#include "app/properties/STCheckbox.h"
#include "app/properties/STComboBox.h"
#include "app/properties/STSpinSlider.h"
#include "app/widgets/STEditImageT.h"
#include "app/widgets/STPropertyItem.h"
#include "core/Failure.h"
#include "core/frame/MainFrameBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/PuckeringProperty.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/SewingStyleProperty.h"
#include "undo/UnReSetParameter.h"

#include <QCoreApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <memory>

namespace Sartorine {

namespace {

QString PuckeringPageText(const char* text) { return QCoreApplication::translate("PagePuckering", text); }

using PuckeringSlider = STSpinSliderT<PuckeringProperty, int>;

} // namespace

PagePuckering::PagePuckering(QWidget* parent, int index_, int kind_) : QWidget(parent)
{
    SetupPageUi(this, PuckeringPageText("Material"), false);
    setWindowFlags(Qt::FramelessWindowHint);
    // Both are needed before any row is built: kind decides whether there is a side row, and index
    // later picks the stitch line whose puckering is edited.
    index = index_;
    kind = kind_;
    if (kind == KindPuckeringProperty) {
        side = new STComboBoxT<PuckeringProperty, int>(&PuckeringProperty::SetUnused, &PuckeringProperty::GetSide,
                                                       &PuckeringProperty::GetSideLabels, PuckeringPageText("Side"),
                                                       this);
        side->setObjectName(QStringLiteral("Side"));
        // The row must not record its own step; ApplyPuckeringProperties records the one for the
        // whole change. The same holds for the preset row.
        side->recordUndo = false;
        sideRow = AddPropertyItem(side, baseLayout, true);
        side->SetPageLink(this);
    }
    preset = new STComboBoxT<PuckeringProperty, int>(&PuckeringProperty::SetUnused, &PuckeringProperty::GetPresetIndex,
                                                     &PuckeringProperty::GetPresetLabels, PuckeringPageText("Preset"),
                                                     this);
    preset->setObjectName(QStringLiteral("Preset"));
    preset->recordUndo = false;
    preset->SetSeparatorIndex(1);
    presetRow = AddPropertyItem(preset, baseLayout, true);
    preset->SetPageLink(this);

    // The widget field points at the page's own member, so the loop below also fills intensity,
    // width and height, which SetRowsEnabled uses without a null check.
    struct SliderRow {
        const char* label;
        void (PuckeringProperty::*setter)(int);
        int (PuckeringProperty::*getter)() const;
        PuckeringSlider** widget;
    } sliders[] = {
        {"Intensity", &PuckeringProperty::SetIntensity, &PuckeringProperty::GetIntensity, &intensity},
        {"Width", &PuckeringProperty::SetWidth, &PuckeringProperty::GetWidth, &width},
        {"Height", &PuckeringProperty::SetHeight, &PuckeringProperty::GetHeight, &height},
    };
    for (const SliderRow& r : sliders) {
        auto* slider = new PuckeringSlider(r.setter, r.getter, PuckeringPageText(r.label), this, 5);
        slider->setObjectName(QLatin1String(r.label));
        subRows.push_back(AddSubPropertyItem(presetRow, slider, true));
        // Changing a range can clamp the value and emit a change signal, so the slider is
        // disconnected while its limits are set to 0 to 10.
        slider->SetConnected(false);
        slider->hSlider->setRange(0, 10);
        slider->hSlider->setPageStep(1);
        slider->spinBox->setRange(0, 10);
        slider->hSlider->setSingleStep(1);
        slider->spinBox->setSingleStep(1);
        slider->SetConnected(true);
        *r.widget = slider;
    }
    lockAspectRatio = new STCheckboxT<PuckeringProperty, bool>(&PuckeringProperty::SetLockAspectRatio,
                                                              &PuckeringProperty::GetLockAspectRatio,
                                                              PuckeringPageText("Lock Aspect ratio"), this, 5);
    subRows.push_back(AddSubPropertyItem(presetRow, lockAspectRatio, true));
    // The source picture of the generated texture.
    texture = new STEditImageT<PuckeringProperty, Texture*>(&PuckeringProperty::SetTexture,
                                                            &PuckeringProperty::GetTexture, 0, false, &faceSide,
                                                            PuckeringPageText("Texture"), this);
    texture->updateLevel = 5;
    subRows.push_back(AddSubPropertyItem(presetRow, texture, true));
    presetRow->ShowSubItem(true);

    // The side row exists only for stitch puckering, hence the check. The page is the connection's
    // context, so the lambdas are dropped when it is destroyed.
    if (side)
        QObject::connect(side, &STPropertyWidget::STCurrentIndexChanged, this,
                         [this](int i) { OnPuckeringPropertySideChanged(i); });
    QObject::connect(preset, &STPropertyWidget::STCurrentIndexChanged, this,
                     [this](int i) { OnPuckeringPropertyPresetChanged(i); });
}

// A plain QWidget subclass does not paint its style sheet background by itself; drawing PE_Widget
// does it.
void PagePuckering::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// Finds the puckering behind each selected sewing style. The result is empty unless the first
// element is a sewing style, and styles without a matching stitch or allowance are left out, so it
// can be shorter than the list and its positions need not match.
std::vector<PuckeringProperty*> PagePuckering::StyleTargets(const std::vector<Element*>& list) const
{
    std::vector<PuckeringProperty*> targets;
    if (list.empty() || !list.front() || list.front()->kind != KindSewingStyleProperty) return targets;
    for (Element* element : list) {
        auto* style = dynamic_cast<SewingStyleProperty*>(element);
        if (!style) continue;
        PuckeringProperty* found = nullptr;
        if (kind == KindPuckeringProperty) {
            if (style->multiStitch) found = style->multiStitch->GetPuckeringProperty(index);
        } else if (style->seamAllowance) {
            found = style->seamAllowance->puckering;
        }
        if (found) targets.push_back(found);
    }
    return targets;
}

// Accepts more than StyleTargets: a style, an allowance, a stitch or the puckering property
// itself. Null means the element has none, and callers skip it.
PuckeringProperty* PagePuckering::PuckeringOf(Element* element) const
{
    if (!element) return nullptr;
    PuckeringProperty* found = nullptr;
    if (auto* style = dynamic_cast<SewingStyleProperty*>(element)) {
        if (kind == KindPuckeringProperty) {
            if (style->multiStitch) found = style->multiStitch->GetPuckeringProperty(index);
        } else if (kind == KindSeamAllowancePuckering) {
            if (style->seamAllowance) found = style->seamAllowance->puckering;
        } else {
            // A style can be resolved only for the two page kinds tested above.
            stAssert(false, "PropertyGrid/PagePuckering", 1);
        }
    } else if (auto* allowance = dynamic_cast<SeamAllowanceProperty*>(element)) {
        found = allowance->puckering;
    } else if (auto* stitch = dynamic_cast<MultiStitchProperty*>(element)) {
        found = stitch->GetPuckeringProperty(index);
    }
    if (!found) found = dynamic_cast<PuckeringProperty*>(element);
    return found;
}

void PagePuckering::SetElements(const std::vector<Element*>& list)
{
    KeepPageElements(list);
    if (elements.empty()) {
        hide();
        return;
    }
    // Showing comes before SetRowsEnabled, which changes the side row only while it is visible.
    show();
    const std::vector<PuckeringProperty*> targets = StyleTargets(elements);
    if (targets.empty()) return;
    // One switched-off puckering is enough to disable the rows: with three seams on, on and off,
    // allEnabled ends false.
    bool allEnabled = true;
    for (PuckeringProperty* p : targets) allEnabled = allEnabled && p->enabled;
    // A stitch page's first line is always editable; an allowance's
    // puckering follows its switch.
    SetRowsEnabled(kind == KindPuckeringProperty && index == 0 ? true : allEnabled, true);
    // The rows read and write PuckeringProperty members, so they get the properties found and not
    // the selected styles.
    const std::vector<Element*> shown(targets.begin(), targets.end());
    for (STSubPropertyItemT* row : registered) row->SetElements(shown);
}

// Writes the flag directly into the properties, with no undo step and no redraw here. The list
// also becomes the page's current one.
void PagePuckering::SetPuckeringEnabled(const std::vector<Element*>& list, bool enabled)
{
    KeepPageElements(list);
    for (PuckeringProperty* p : StyleTargets(elements)) p->enabled = enabled;
}

// The preset row keeps its state here, so only the rows that depend on the switch follow it.
void PagePuckering::SetEditingState(const std::vector<Element*>& list, bool on)
{
    SetPuckeringEnabled(list, on);
    SetRowsEnabled(on, true);
}

// Sets each row and its controls together. With keepPreset true the preset row is left as it is,
// neither enabled nor disabled.
void PagePuckering::SetRowsEnabled(bool enabled, bool keepPreset)
{
    if (sideRow && side && side->isVisible()) sideRow->setEnabled(enabled);
    for (PuckeringSlider* slider : {intensity, width, height}) {
        if (STPropertyItem* row = slider->OwnerRow()) row->setEnabled(enabled);
        slider->SetControlsEnabled(enabled);
    }
    if (STPropertyItem* row = lockAspectRatio->OwnerRow()) row->setEnabled(enabled);
    lockAspectRatio->setEnabled(enabled);
    if (texture) {
        if (STPropertyItem* row = texture->OwnerRow()) row->setEnabled(enabled);
        texture->SetUsable(enabled);
    }
    if (!keepPreset) presetRow->setEnabled(enabled);
}

// The caller owns the copy and must delete it.
PuckeringProperty* PagePuckering::WorkingCopy(const PuckeringProperty& property)
{
    auto* copy = new PuckeringProperty;
    copy->SetSourceTexture(QString());
    // The value copy leaves the kind, by which the generator chooses.
    copy->kind = property.kind;
    copy->CopyFrom(property);
    return copy;
}

// The new side goes into copies first, so that ApplyPuckeringProperties can still compare them
// with the untouched originals. The texture is generated after the side is set.
void PagePuckering::OnPuckeringPropertySideChanged(int chosen)
{
    std::vector<PuckeringProperty*> values;
    for (Element* element : PageElements())
        if (PuckeringProperty* p = PuckeringOf(element)) {
            PuckeringProperty* w = WorkingCopy(*p);
            w->side = chosen;
            w->GenerateTexture();
            values.push_back(w);
        }
    if (!values.empty()) ApplyPuckeringProperties(values);
    // The copies are freed whether or not they were applied; their contents have been copied into
    // the targets by then.
    for (PuckeringProperty* w : values) delete w;
}

// Turns the combo position into a preset number by leaving out the separator: position 0 gives 0,
// 2 gives 1 and 5 gives 4. The preset then decides the picture: an empty path removes the
// material's textures, and a loaded picture replaces the one of its type.
void PagePuckering::OnPuckeringPropertyPresetChanged(int chosen)
{
    std::vector<PuckeringProperty*> values;
    for (Element* element : PageElements())
        if (PuckeringProperty* p = PuckeringOf(element)) {
            PuckeringProperty* w = WorkingCopy(*p);
            // Entry 1 is the separator.
            w->fabricPreset = chosen < 1 ? chosen : chosen - 1;
            // Depends on the preset number just set, so the order of these two lines matters.
            w->texturePath = w->GetPresetTexturePath();
            if (w->texturePath.isEmpty()) {
                if (w->material) w->material->RemoveAllTextures();
            } else if (Texture* picture = gLibrary.AddTextureFromFile(w->texturePath, QString())) {
                // Type 0 is what the lookup below asks for; the picture must have it before it
                // goes into the material.
                picture->type = 0;
                if (w->material) w->material->AddOrReplaceTexture(picture);
            } else {
                // A picture that does not load changes nothing of the seam.
                w->CopyFrom(*p);
            }
            // Looked up again because each branch above may have changed the material's textures;
            // null when there is no material or no picture of type 0.
            w->texture = w->material ? w->material->FindTextureByType(0) : nullptr;
            w->GenerateTexture();
            values.push_back(w);
        }
    if (!values.empty()) ApplyPuckeringProperties(values);
    for (PuckeringProperty* w : values) delete w;
}

// Expects one value for each element that PuckeringOf resolves, in the order of PageElements, as
// both slots build them. The values stay the caller's.
void PagePuckering::ApplyPuckeringProperties(const std::vector<PuckeringProperty*>& values)
{
    // Held as a local list, so the refill at the end does not depend on what the calls in between
    // do to the page's elements.
    const std::vector<Element*> list = PageElements();
    std::vector<PuckeringProperty*> targets;
    for (Element* element : list)
        if (PuckeringProperty* p = PuckeringOf(element)) targets.push_back(p);
    // Values and targets are paired by position, so a differing count means nothing is written at
    // all.
    if (!targets.empty() && targets.size() == values.size()) {
        bool changed = false;
        for (size_t i = 0; i < targets.size(); ++i) changed = changed || !targets[i]->IsEqual(*values[i]);
        // Nothing to replace (a preset picture that did not load, the side
        // every seam has): no write, no step.
        if (changed) {
            // The earlier state must be taken before the first SetCopy, as the undo step gets it
            // from here.
            std::vector<PuckeringProperty> before;
            before.reserve(targets.size());
            for (PuckeringProperty* p : targets) before.push_back(p->GetCopy());
            for (size_t i = 0; i < targets.size(); ++i) targets[i]->SetCopy(*values[i]);
            PatternEditor* editor = gLibrary.GetPatternEditor();
            // Runs after all targets are written, so the seams are refreshed from the new values.
            if (editor) RefreshSeamsAndThickLines(*editor);
            if (MainFrameBase* frame = MainFrame()) frame->ShowSewingStyleSelectionProperties();
            if (editor)
                editor->AddUndo(new UnReSetParameter<PuckeringProperty, PuckeringProperty>(
                    editor, targets, std::move(before), &PuckeringProperty::GetCopy, &PuckeringProperty::SetCopy, 5));
            STSubPropertyItemT::RedrawViews();
        }
    }
    // Refills even when nothing was written, so that the side and preset boxes return to the
    // stored values, for example after a preset picture failed to load.
    SetElements(list);
}

} // namespace Sartorine
