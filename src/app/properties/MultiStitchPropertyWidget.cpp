/*
 * Edits the multi-stitch properties behind the selected sewing styles and hands the same selection
 * to up to five stitch pages. A change arrives as a signal from the preset row or a stitch page,
 * is made on copies by ChangeEveryMultiStitch, and is compared, written back and recorded by
 * ApplyMultiStitchChange, which then refills the page. Both steps ask Targets() for the
 * properties, and copies are matched to them by position, so the selection must not change in
 * between. Loading a preset file takes its own path, with snapshots of whole styles. Stitch pages
 * are built on demand and get the selection from SetElements or, if built later, from Tab.
 */
#include "app/properties/MultiStitchPropertyWidget.h"

#include "app/properties/STComboBox.h"
#include "app/properties/StitchPropertyWidget.h"
#include "app/widgets/STPropertyItem.h"
#include "app/widgets/STTabWidget.h"
#include "core/Failure.h"
#include "core/frame/MainFrameBase.h"
#include "document/ElementLibraryRecords.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "sewing/PuckeringProperty.h"
#include "sewing/SewingStyleProperty.h"
#include "sewing/SewingStyleStitchProperty.h"
#include "undo/UnReSetStitchProperties.h"

#include <QSignalBlocker>
#include <QTabWidget>

namespace Sartorine {

namespace {

// The preset choice: the page records it whole; the row writes nothing and
// leaves the page its host's selection.
class MultiStitchPresetRow : public STComboBoxT<MultiStitchProperty, int> {
public:
    // The null setter and the cleared recordUndo leave the base row nothing to write or record;
    // the page does both when it gets the signal.
    MultiStitchPresetRow(const QString& text, QWidget* parent)
        : STComboBoxT<MultiStitchProperty, int>(nullptr, &MultiStitchProperty::GetPresetIndex,
                                                &MultiStitchProperty::GetPresetLabels, text, parent)
    {
        this->recordUndo = false;
    }
    void OnCurrentIndexChanged(int index) override
    {
        // A combo reports -1 when it is cleared or has no choice; that is not a preset to apply.
        if (index < 0) return;
        // The signal leads to OnPresetIndexChanged, which refills this same row before it returns.
        // Cutting the combo's connection meanwhile keeps that refill from coming back here as
        // another choice.
        SetConnected(false);
        Q_EMIT STCurrentIndexChanged(comboBox->currentIndex());
        SetConnected(true);
    }
};

// The factor from a length typed in the display unit to the stored lineDistance. With unit 2 a
// typed 0.5 is stored as 12.7, with unit 3 as 5; an unlisted unit stores the number as typed.
float MultiStitchUnitFactor()
{
    switch (gLibrary.displayUnit) {
    case 0: return 1000.0f;
    case 1: return 304.8f;
    case 2: return 25.4f;
    case 3: return 10.0f;
    default: return 1.0f;
    }
}

// Decides whether an edit is worth an undo step. IsEqual is not relied on alone: the preset index
// and the stitch and puckering values that the page's handlers edit are compared here as well.
bool SameMultiStitch(const MultiStitchProperty& a, const MultiStitchProperty& b)
{
    // Equal sizes are settled first, so the loops below can index both lists with one counter.
    if (!a.IsEqual(b) || a.presetIndex != b.presetIndex || a.stitches.size() != b.stitches.size() ||
        a.puckerings.size() != b.puckerings.size())
        return false;
    for (size_t i = 0; i < a.stitches.size(); ++i) {
        const SewingStyleStitchProperty* x = a.stitches[i];
        const SewingStyleStitchProperty* y = b.stitches[i];
        if (!x || !y) {
            // Two null entries count as equal, a null against a stitch as different; neither is
            // dereferenced.
            if (x != y) return false;
            continue;
        }
        if (x->lineCount != y->lineCount || x->lineDistanceIndex != y->lineDistanceIndex ||
            !(x->lineDistance == y->lineDistance))
            return false;
    }
    for (size_t i = 0; i < a.puckerings.size(); ++i) {
        const PuckeringProperty* x = a.puckerings[i];
        const PuckeringProperty* y = b.puckerings[i];
        if (!x || !y) {
            if (x != y) return false;
            continue;
        }
        if (x->lineCount != y->lineCount || !(x->lineDistance == y->lineDistance) || x->side != y->side ||
            x->texturePath != y->texturePath)
            return false;
    }
    return true;
}

// The puckering of a stitch line follows the line's count.
void FollowLineCount(const SewingStyleStitchProperty& stitch, PuckeringProperty& puckering)
{
    // A puckering has at least one line: a stitch count of 0 gives 1, a count of 3 gives 3. The
    // count is set before the texture is generated.
    puckering.lineCount = std::max(stitch.lineCount, 1);
    if (puckering.fabricPreset > 2) {
        puckering.side = 0;
        puckering.GenerateTexture();
    }
    puckering.GenerateTexture();
}

} // namespace

MultiStitchPropertyWidget::MultiStitchPropertyWidget(QWidget* parent) : QWidget(parent)
{
    SetupPageUi(this, tr("SewingStyleProperty"), true);
    setWindowFlags(Qt::FramelessWindowHint);
    // The preset row and the tabs are added to baseLayout, so SetupPageUi has to run first.
    preset = new MultiStitchPresetRow(tr("Preset"), this);
    preset->SetSeparatorIndex(1);
    connect(preset, &STPropertyWidget::STCurrentIndexChanged, this, &MultiStitchPropertyWidget::OnPresetIndexChanged);
    AddPropertyItem(preset, baseLayout, true);

    // The tabs are built in the tab widget's page stack: a built page moved
    // there would be restyled whole.
    auto* item = new STPropertyItem(baseLayout->parentWidget());
    tabWidget = new STTabWidget;
    item->AddWidget(tabWidget);
    AddToLayout(item, baseLayout);
    // The first tab's page is built with the page; the others, a fifth of
    // the main window's build each, when their tab is first chosen.
    QTabWidget* tabBox = tabWidget->TabWidget();
    tabBox->addTab(BuildTab(0), QStringLiteral("1"));
    for (int n = 1; n < 5; ++n) tabBox->addTab(new QWidget(tabWidget->PageParent()), QString::number(n + 1));
    // Choosing a tab builds its page if needed. For a built page Tab returns at once, and it
    // ignores the -1 that a tab widget reports when no tab is current.
    connect(tabBox, &QTabWidget::currentChanged, this, [this](int n) { Tab(n); });
    AddSpacer(baseLayout);
}

StitchPropertyWidget* MultiStitchPropertyWidget::BuildTab(int n)
{
    // The tab number n is handed to the page here; the page's edit signals bring a tab number
    // back, which the handlers use to find the stitch and puckering to change.
    StitchPropertyWidget* tab = new StitchPropertyWidget(tabWidget->PageParent(), n, 44);
    tabs[n] = tab;
    connect(tab, &StitchPropertyWidget::StitchNumberOfLinesChanged, this,
            &MultiStitchPropertyWidget::OnStitchNumberOfLinesChanged);
    connect(tab, &StitchPropertyWidget::StitchDistanceChanged, this,
            &MultiStitchPropertyWidget::OnStitchDistanceChanged);
    connect(tab, &StitchPropertyWidget::StitchDistanceMMChanged, this,
            &MultiStitchPropertyWidget::OnStitchDistanceMMChanged);
    connect(tab, &StitchPropertyWidget::PuckeringTextureImageChanged, this,
            &MultiStitchPropertyWidget::OnPuckeringTextureImageChanged);
    connect(tab, &StitchPropertyWidget::UpdateThumbnailSignal, this,
            &MultiStitchPropertyWidget::UpdateThumbnailSignal);
    connect(tab, &StitchPropertyWidget::RecalculateAndUpdateThumbnailSignal, this,
            &MultiStitchPropertyWidget::RecalculateAndUpdateThumbnailSignal);
    return tab;
}

StitchPropertyWidget* MultiStitchPropertyWidget::Tab(int n)
{
    if (n < 0 || n >= 5) return nullptr;
    // BuildTab records the page in tabs[n], so a second call neither builds nor connects it again.
    if (tabs[n]) return tabs[n];
    StitchPropertyWidget* tab = BuildTab(n);
    // The built page takes its stand-in's place; the tab shown stays.
    QTabWidget* tabBox = tabWidget->TabWidget();
    QWidget* standIn = tabBox->widget(n);
    {
        // Removing and inserting the current tab would emit currentChanged and call Tab again in
        // the middle of the swap. Example: with tab 2 current and n = 2, removal makes a neighbour
        // current, and setCurrentIndex(2) brings back the new page unnoticed by listeners.
        const QSignalBlocker quiet(tabBox);
        const int current = tabBox->currentIndex();
        tabBox->removeTab(n);
        tabBox->insertTab(n, tab, QString::number(n + 1));
        tabBox->setCurrentIndex(current);
    }
    // removeTab takes the page out of the tab widget but does not delete it.
    delete standIn;
    // As SetElements would have given it the selection.
    if (shownOnce) {
        // Same order as in SetElements: the layer index first, then the selection. Before the
        // page's first selection this is left to SetElements, which serves the pages built by
        // then.
        tab->SetLayerIndex(n);
        tab->SetElements(PageElements());
        Q_EMIT StitchTabBuilt();
    }
    return tab;
}

MultiStitchPropertyWidget::~MultiStitchPropertyWidget() = default;

MultiStitchProperty* MultiStitchPropertyWidget::OwnMultiStitch(Element* element)
{
    if (auto* style = dynamic_cast<SewingStyleProperty*>(element)) return style->multiStitch;
    return dynamic_cast<MultiStitchProperty*>(element);
}

// Resolves the live selection to properties, in selection order and without repeated elements.
// Styles with no multi-stitch property and elements of other types are left out, so the result may
// be shorter than the selection, or empty.
std::vector<MultiStitchProperty*> MultiStitchPropertyWidget::Targets() const
{
    // Read after the page was shown (a tab built, a preset chosen): the
    // styles it was handed may have been freed since.
    std::vector<Element*> live = PageElements();
    RemoveDuplicateElements(live);
    std::vector<MultiStitchProperty*> targets;
    targets.reserve(live.size());
    for (Element* element : live)
        if (MultiStitchProperty* multi = OwnMultiStitch(element)) targets.push_back(multi);
    return targets;
}

void MultiStitchPropertyWidget::SetElements(const std::vector<Element*>& list)
{
    // When there is nothing to show, the rows and tabs keep their state and shownOnce is not set.
    if (!KeepShownElements(this, list)) return;
    std::vector<Element*> multis;
    for (MultiStitchProperty* multi : Targets()) multis.push_back(multi);
    // The page's own rows work on multi-stitch properties, while the stitch pages below get the
    // selected elements themselves.
    if (!multis.empty())
        for (STSubPropertyItemT* row : registered) row->SetElements(multis);
    shownOnce = true;
    for (int n = 0; n < 5; ++n) {
        // A page not built yet is skipped; Tab gives it the selection when it is built.
        if (!tabs[n]) continue;
        tabs[n]->SetLayerIndex(n);
        tabs[n]->SetElements(elements);
    }
}

// Writes the edited values back by position: after[i] and before[i] belong to target i. The
// targets are read once and held locally, so the write and the undo step cover the same properties
// even if showing the selection in the main frame refills this page.
void MultiStitchPropertyWidget::ApplyMultiStitchChange(const std::vector<MultiStitchProperty>& after,
                                                       const std::vector<MultiStitchProperty>& before, bool refresh)
{
    const std::vector<MultiStitchProperty*> targets = Targets();
    bool changed = false;
    // Stops at the first difference. One changed target is enough for the whole selection to be
    // written and recorded as a step.
    for (size_t i = 0; i < targets.size() && i < after.size() && i < before.size() && !changed; ++i)
        changed = !SameMultiStitch(after[i], before[i]);
    // Writing needs a value for each target; with fewer values than targets nothing is written at
    // all, not just a part.
    if (changed && after.size() >= targets.size() && before.size() >= targets.size()) {
        for (size_t i = 0; i < targets.size(); ++i) *targets[i] = after[i];
        if (PatternEditor* editor = gLibrary.GetPatternEditor()) {
            // The values are already in place here: the seams and thick lines, and then the main
            // frame's properties, are refreshed from the new state.
            RefreshSeamsAndThickLines(*editor);
            if (MainFrameBase* frame = MainFrame()) frame->ShowSewingStyleSelectionProperties();
            // Cut to the number of targets so that the undo step holds exactly one earlier value
            // per property.
            std::vector<MultiStitchProperty> kept(before.begin(), before.begin() + std::ptrdiff_t(targets.size()));
            editor->AddUndo(new UnReSetMultiStitchProperty(editor, targets, std::move(kept), refresh));
        }
        STSubPropertyItemT::RedrawViews();
    }
    // Also reached when nothing changed, so that the rows return to the stored values.
    SetElements(PageElements());
}

// Runs the change on a pair of copies per target and leaves the targets alone until
// ApplyMultiStitchChange. A handler normally edits only the second argument; the first is there
// for an edit that has already reached the target and must be taken back out of the earlier state.
void MultiStitchPropertyWidget::ChangeEveryMultiStitch(
    const std::function<void(MultiStitchProperty&, MultiStitchProperty&)>& change, bool refresh)
{
    std::vector<MultiStitchProperty> before, after;
    for (MultiStitchProperty* multi : Targets()) {
        before.push_back(*multi);
        after.push_back(*multi);
        // The two references hold only during this call, since the next push_back may move the
        // vectors' contents. A change must not keep them.
        change(before.back(), after.back());
    }
    if (!after.empty()) ApplyMultiStitchChange(after, before, refresh);
}

void MultiStitchPropertyWidget::OnPresetIndexChanged(int index)
{
    ChangeEveryMultiStitch(
        [index](MultiStitchProperty&, MultiStitchProperty& after) { after.ApplyPresetByIndex(index); }, true);
}

void MultiStitchPropertyWidget::OnStitchNumberOfLinesChanged(int choice, int tab)
{
    ChangeEveryMultiStitch(
        [choice, tab](MultiStitchProperty&, MultiStitchProperty& after) {
            SewingStyleStitchProperty* stitch = after.GetStitchProperty(tab);
            PuckeringProperty* puckering = after.GetPuckeringProperty(tab);
            // The choice counts from 0 and the lines from 1: choice 2 gives 3 lines. With -1 the
            // count stays, but the puckering is still brought in line with it.
            if (stitch && choice != -1) stitch->lineCount = choice + 1;
            if (stitch && puckering) FollowLineCount(*stitch, *puckering);
        },
        true);
}

void MultiStitchPropertyWidget::OnStitchDistanceChanged(int choice, int tab)
{
    ChangeEveryMultiStitch(
        [choice, tab](MultiStitchProperty&, MultiStitchProperty& after) {
            SewingStyleStitchProperty* stitch = after.GetStitchProperty(tab);
            PuckeringProperty* puckering = after.GetPuckeringProperty(tab);
            if (!stitch) return;
            // Index 0 marks a typed distance, as OnStitchDistanceMMChanged sets it, so choosing it
            // leaves lineDistance as it was. Another index sets the distance that belongs to it.
            stitch->lineDistanceIndex = choice;
            if (choice != 0) stitch->SetLineDistanceByIndex(choice);
            if (puckering) {
                // The puckering holds its line distance in the display unit, the stitch in the
                // stored scale, so the value is converted rather than copied. The texture is
                // generated after the distance is set.
                puckering->lineDistance = stitch->GetLineDistanceInDisplayUnit();
                puckering->GenerateTexture();
            }
        },
        false);
}

void MultiStitchPropertyWidget::OnStitchDistanceMMChanged(float length, float previous, int tab)
{
    ChangeEveryMultiStitch(
        [length, previous, tab](MultiStitchProperty& before, MultiStitchProperty& after) {
            // The row has written the typed value already: the step starts
            // from the one before it.
            if (SewingStyleStitchProperty* stitch = before.GetStitchProperty(tab))
                stitch->lineDistance = previous * MultiStitchUnitFactor();
            SewingStyleStitchProperty* stitch = after.GetStitchProperty(tab);
            PuckeringProperty* puckering = after.GetPuckeringProperty(tab);
            if (stitch) {
                stitch->lineDistanceIndex = 0;
                // Example with display unit 3: typing 0.6 over 0.5 gives before a stored 5 and
                // after a stored 6, while the puckering below takes the plain 0.6.
                stitch->lineDistance = length * MultiStitchUnitFactor();
            }
            if (puckering) {
                puckering->lineDistance = length;
                puckering->GenerateTexture();
            }
        },
        false);
}

void MultiStitchPropertyWidget::OnPuckeringTextureImageChanged(QString path, int tab)
{
    // The path is captured by reference, which holds because the change is run before
    // ChangeEveryMultiStitch returns.
    ChangeEveryMultiStitch(
        [&path, tab](MultiStitchProperty&, MultiStitchProperty& after) {
            SewingStyleStitchProperty* stitch = after.GetStitchProperty(tab);
            PuckeringProperty* puckering = after.GetPuckeringProperty(tab);
            // A target lacking either part is left unchanged, since the count and the distance of
            // the puckering are taken from the stitch.
            if (!stitch || !puckering) return;
            puckering->texturePath = path;
            puckering->GenerateTexture();
            FollowLineCount(*stitch, *puckering);
            puckering->lineDistance = stitch->GetLineDistanceInDisplayUnit();
            puckering->GenerateTexture();
        },
        true);
}

bool MultiStitchPropertyWidget::LoadMultiStitchPreset(const QString& path)
{
    if (path.isEmpty()) return false;
    // Read into a local first, so a file that fails to load touches no style and records nothing.
    MultiStitchProperty loaded;
    if (!loaded.LoadPreset(path)) return false;
    std::vector<SewingStyleProperty*> styles;
    for (Element* element : elements)
        if (auto* style = dynamic_cast<SewingStyleProperty*>(element)) styles.push_back(style);
    if (!styles.empty()) {
        // Snapshots of the whole styles are taken before the first write, because a style may get
        // its multi-stitch property only in the loop below.
        std::vector<SewingStyleProperty*> snapshots;
        for (SewingStyleProperty* style : styles) {
            snapshots.push_back(new SewingStyleProperty);
            snapshots.back()->CopyWhole(*style);
        }
        for (SewingStyleProperty* style : styles) {
            if (!style->multiStitch) style->multiStitch = new MultiStitchProperty;
            *style->multiStitch = loaded;
        }
        if (PatternEditor* editor = gLibrary.GetPatternEditor()) {
            RefreshSeamsAndThickLines(*editor);
            if (MainFrameBase* frame = MainFrame()) frame->ShowSewingStyleSelectionProperties();
            // The snapshots pass to the undo step. With no editor there is no step to take them,
            // so they are deleted here instead.
            editor->AddUndo(new UnReLoadElement<SewingStyleProperty>(editor, std::move(snapshots), styles));
        } else {
            for (SewingStyleProperty* snapshot : snapshots) delete snapshot;
        }
    }
    STSubPropertyItemT::RedrawViews();
    // A copy, because SetElements replaces the member that its argument would otherwise refer to.
    const std::vector<Element*> list = elements;
    SetElements(list);
    return true;
}

// Saves from the first selected element only. If that is not a sewing style the call ends without
// a message; a style with no multi-stitch property gets one.
void MultiStitchPropertyWidget::SaveMultiStitchPreset(const QString& path)
{
    if (path.isEmpty() || elements.empty()) return;
    auto* style = dynamic_cast<SewingStyleProperty*>(elements.front());
    if (!style) return;
    if (!style->multiStitch) {
        ShowMessageBox(tr("Failed to save STP file. Couldn't find selected Sewing Style Property"));
        return;
    }
    style->multiStitch->SavePresetFile(path);
}

} // namespace Sartorine
