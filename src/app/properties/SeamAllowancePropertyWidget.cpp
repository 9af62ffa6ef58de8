/*
 * Runs the page that edits the seam allowances of the selected sewing styles, or allowances
 * selected directly. A choice of preset or seam type arrives as a combo row, is tried on copies in
 * ChangeEveryAllowance, and is then written to the live objects by ApplySeamAllowanceChange with
 * one undo record. The render type row instead writes through its own setter. Loading a preset
 * file works on whole styles and has its own record. The edits end in SetElements, which makes the
 * rows read the objects again.
 */
#include "app/properties/SeamAllowancePropertyWidget.h"

#include "app/properties/PagePuckering.h"
#include "app/properties/STComboBox.h"
#include "core/Failure.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "document/ElementLibraryRecords.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/SewingStyleProperty.h"
#include "undo/UnReSetStitchProperties.h"

#include <QCoreApplication>
#include <QIcon>

#include <memory>

namespace Sartorine {

namespace {

// Texts are looked up under the page's class name as context; one without a translation comes back
// unchanged.
QString SeamAllowancePageText(const char* text)
{
    return QCoreApplication::translate("SeamAllowancePropertyWidget", text);
}

QStringList SeamAllowanceRenderTypeLabels()
{
    return {SeamAllowancePageText("Front"), SeamAllowancePageText("Back")};
}

// The order matters: the chosen row number goes straight to SetSeamTypeRow, so row 1 is Two Basic.
// The icons set in the constructor follow the same order.
QStringList SeamAllowanceSeamTypeLabels()
{
    return {SeamAllowancePageText("No Seam"), SeamAllowancePageText("Two Basic"), SeamAllowancePageText("One Basic")};
}

} // namespace

SeamAllowancePropertyWidget::SeamAllowancePropertyWidget(QWidget* parent) : QWidget(parent), parentWidget_(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    // With a null setter the shared ApplyValue only redraws. The change and its undo record come
    // from OnPresetIndexChanged, which is why recordUndo is switched off below.
    preset = new AllowanceCombo(nullptr, &SeamAllowanceProperty::GetPresetIndex, &SeamAllowanceProperty::GetPresetLabels,
                                SeamAllowancePageText("Preset"), this);
    preset->setObjectName(QStringLiteral("Preset"));
    preset->recordUndo = false;
    preset->SetSeparatorIndex(1);
    Register(preset, true);

    // This combo has a real setter, so unlike the other two it needs no slot on this page.
    renderType = new AllowanceCombo(&SeamAllowanceProperty::SetFaceIndex, &SeamAllowanceProperty::GetRenderType,
                                    &SeamAllowanceRenderTypeLabels, SeamAllowancePageText("Render Type"), this, 5);
    renderType->setObjectName(QStringLiteral("Render Type"));
    renderType->SetItems(SeamAllowanceRenderTypeLabels());
    Register(renderType, true);

    type = new AllowanceCombo(nullptr, &SeamAllowanceProperty::GetSeamTypeIndex, &SeamAllowanceSeamTypeLabels,
                              SeamAllowancePageText("Type"), this);
    type->setObjectName(QStringLiteral("Type"));
    type->recordUndo = false;
    // The items never change, so their icons are set once.
    type->SetItems(SeamAllowanceSeamTypeLabels());
    type->SetItemIcons({QIcon(QStringLiteral(":/Vestoria/Resources/Seam/No_Seam.png")),
                        QIcon(QStringLiteral(":/Vestoria/Resources/Seam/Two_Basic.png")),
                        QIcon(QStringLiteral(":/Vestoria/Resources/Seam/One_Basic.png"))});
    Register(type, true);

    puckering = new PagePuckering(this, 0, KindSeamAllowancePuckering);

    connect(preset, &STPropertyWidget::STCurrentIndexChanged, this, &SeamAllowancePropertyWidget::OnPresetIndexChanged);
    connect(type, &STPropertyWidget::STCurrentIndexChanged, this, &SeamAllowancePropertyWidget::OnSeamTypeIndexChanged);
}

QString SeamAllowancePropertyWidget::PresetFileFilter()
{
    return QStringLiteral("Seam Allowance Preset Files (*.SAP *.sap)");
}

// Appends to out without clearing it, in list order. A null entry, an element of another class or
// a style without an allowance adds nothing, so out can be shorter than the list and must not be
// paired with it by index.
void SeamAllowancePropertyWidget::CollectSeamAllowances(const std::vector<Element*>& list,
                                                        std::vector<SeamAllowanceProperty*>& out)
{
    for (Element* element : list) {
        if (auto* style = dynamic_cast<SewingStyleProperty*>(element)) {
            if (style->seamAllowance) out.push_back(style->seamAllowance);
        } else if (auto* allowance = dynamic_cast<SeamAllowanceProperty*>(element)) {
            out.push_back(allowance);
        }
    }
}

// An element listed twice would be written and recorded twice, so duplicates are dropped before
// targets are collected.
std::vector<Element*> SeamAllowancePropertyWidget::LiveElements() const
{
    std::vector<Element*> list = PageElements();
    RemoveDuplicateElements(list);
    return list;
}

void SeamAllowancePropertyWidget::SetElements(const std::vector<Element*>& list)
{
    Element* first = KeepShownElements(this, list);
    if (!first) return;
    std::vector<Element*> rowObjects;
    // The kind of the first element decides what the rows show. With a style first and a bare
    // allowance second, the rows get the style's allowance only, while the editing state below
    // still looks at both.
    if (first->kind == KindSewingStyleProperty) {
        for (Element* element : elements)
            if (auto* style = dynamic_cast<SewingStyleProperty*>(element))
                if (style->seamAllowance) rowObjects.push_back(style->seamAllowance);
    } else if (first->kind == KindSeamAllowanceProperty) {
        for (Element* element : elements)
            if (dynamic_cast<SeamAllowanceProperty*>(element)) rowObjects.push_back(element);
    }
    std::vector<SeamAllowanceProperty*> collected;
    CollectSeamAllowances(elements, collected);
    // One allowance that is not shown locks the page for the whole selection; with no allowances
    // at all it stays editable.
    bool editing = true;
    for (SeamAllowanceProperty* allowance : collected) editing = editing && allowance->shown;
    SetEditingEnabled(editing);
    if (!rowObjects.empty())
        for (STSubPropertyItemT* row : registered) row->SetElements(rowObjects);
    // The puckering page may keep the list: a copy.
    const std::vector<Element*> shown = elements;
    puckering->SetElements(shown);
}

// The preset combo is not disabled here; listeners of the signal learn the state as well.
void SeamAllowancePropertyWidget::SetEditingEnabled(bool on)
{
    editingEnabled = on;
    renderType->SetDisabled(!on);
    type->SetDisabled(!on);
    if (puckering) {
        const std::vector<Element*> list = elements;
        puckering->SetEditingState(list, on);
    }
    Q_EMIT PuckeringPresetEnabled(on);
}

void SeamAllowancePropertyWidget::OnPresetIndexChanged(int row)
{
    ChangeEveryAllowance([row](SeamAllowanceProperty& allowance) { allowance.ApplyPresetByIndex(row); });
}

void SeamAllowancePropertyWidget::OnSeamTypeIndexChanged(int row)
{
    ChangeEveryAllowance([row](SeamAllowanceProperty& allowance) { allowance.SetSeamTypeRow(row); });
}

// Runs the change on copies, so the live objects stay untouched until both lists are complete.
// Entry i of oldValues and newValues belongs to target i: with two targets, newValues[1] is the
// changed copy of targets[1] and oldValues[1] its state before.
void SeamAllowancePropertyWidget::ChangeEveryAllowance(const std::function<void(SeamAllowanceProperty&)>& change)
{
    std::vector<SeamAllowanceProperty*> targets;
    CollectSeamAllowances(LiveElements(), targets);
    if (targets.empty()) return;
    std::vector<SeamAllowanceProperty> oldValues, newValues;
    oldValues.reserve(targets.size());
    newValues.reserve(targets.size());
    for (SeamAllowanceProperty* target : targets) {
        oldValues.emplace_back(*target);
        newValues.emplace_back(*target);
        change(newValues.back());
    }
    ApplySeamAllowanceChange(newValues, oldValues);
}

void SeamAllowancePropertyWidget::ApplySeamAllowanceChange(const std::vector<SeamAllowanceProperty>& newValues,
                                                           const std::vector<SeamAllowanceProperty>& oldValues)
{
    // The targets are collected afresh, not passed in, so the order must match the one the values
    // were made in. If the counts differ, nothing is written or recorded, but the page is still
    // refreshed.
    const std::vector<Element*> list = LiveElements();
    std::vector<SeamAllowanceProperty*> targets;
    CollectSeamAllowances(list, targets);
    // Values made for other targets than these would land on the wrong ones.
    if (!targets.empty() && targets.size() == newValues.size() && targets.size() == oldValues.size()) {
        for (size_t i = 0; i < targets.size(); ++i) targets[i]->CopyFrom(newValues[i]);
        // Without an editor the new values stay written; only the seam refresh and the undo record
        // are left out.
        PatternEditor* editor = gLibrary.GetPatternEditor();
        if (editor) RefreshSeamsAndThickLines(*editor);
        if (MainFrameBase* frame = MainFrame()) frame->ShowSewingStyleSelectionProperties();
        if (editor) editor->AddUndo(new UnReSetSeamAllowanceProperty(editor, targets, oldValues));
        STSubPropertyItemT::RedrawViews();
    }
    SetElements(list);
}

void SeamAllowancePropertyWidget::LoadSeamAllowancePreset(const QString& path)
{
    if (path.isEmpty()) return;
    // The file is read aside: a refused one changes no style.
    auto loaded = std::make_unique<SeamAllowanceProperty>();
    if (!loaded->LoadPreset(path)) return;
    // Without a slash lastIndexOf gives -1, so mid starts at 0 and keeps the whole path. For
    // "presets/Denim.sap" the file name is "Denim.sap", 9 characters, and dropping the last 4
    // leaves "Denim" as the name.
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    loaded->name = fileName.left(fileName.size() - 4);

    const std::vector<Element*> list = LiveElements();
    std::vector<SewingStyleProperty*> targets;
    // Only styles are targets here; allowances selected directly are left as they are.
    for (Element* element : list)
        if (auto* style = dynamic_cast<SewingStyleProperty*>(element)) targets.push_back(style);
    if (!targets.empty()) {
        // Whole styles are copied before the loop below, since that loop may give a style an
        // allowance it did not have, and the record needs the state from before that.
        std::vector<SewingStyleProperty*> saved;
        saved.reserve(targets.size());
        for (SewingStyleProperty* target : targets) {
            auto* copy = new SewingStyleProperty;
            copy->CopyWhole(*target);
            saved.push_back(copy);
        }
        for (SewingStyleProperty* target : targets) {
            // Each style gets an allowance object of its own and copies the values into it, so the
            // loaded one can be freed afterwards.
            if (!target->seamAllowance) target->seamAllowance = new SeamAllowanceProperty;
            target->seamAllowance->CopyFrom(*loaded);
        }
        PatternEditor* editor = gLibrary.GetPatternEditor();
        if (editor) RefreshSeamsAndThickLines(*editor);
        if (MainFrameBase* frame = MainFrame()) frame->ShowSewingStyleSelectionProperties();
        if (editor) {
            // The record receives the saved copies through the moved vector. Without an editor
            // there is no record to hand them to, so they are deleted here.
            editor->AddUndo(new UnReLoadSewingStyle(editor, std::move(saved), targets));
        } else {
            for (SewingStyleProperty* copy : saved) delete copy;
        }
    }
    loaded.reset();
    if (MainFrameBase* frame = MainFrame()) {
        if (View2DBase* view = frame->GetView2D()) view->RequestRedraw();
        if (View3DBase* view = frame->GetView3D()) view->RequestRedraw(false);
    }
    // Passing the list again lets the rows pick up allowances that were created just now.
    SetElements(list);
}

void SeamAllowancePropertyWidget::SaveSeamAllowancePreset(const QString& path)
{
    if (path.isEmpty()) return;
    const std::vector<Element*> list = LiveElements();
    Element* first = list.empty() ? nullptr : list.front();
    SeamAllowanceProperty* source = nullptr;
    // Only the first element is saved, however many are selected. An empty list, a style without
    // an allowance or an element of another class leaves source null and leads to the message
    // below.
    if (auto* style = dynamic_cast<SewingStyleProperty*>(first)) source = style->seamAllowance;
    else source = dynamic_cast<SeamAllowanceProperty*>(first);
    if (source) {
        source->SavePresetFile(path);
        return;
    }
    ShowMessageBox(SeamAllowancePageText("Failed to save SAP file. Couldn't find selected Sewing Style Property"));
}

} // namespace Sartorine
