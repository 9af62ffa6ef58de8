/*
 * Fills a combo with sewing styles and turns a chosen row into a style change on the selected seam
 * lines. SetElements rebuilds the rows and then marks the first element's style;
 * OnChangeSewingStyleProperty goes the other way, from row to style to lines, and records one undo
 * step. Both directions rely on rowStyleIds, which must stay in step with the combo's rows. They
 * also share one stored connection, which is cut while code moves the combo so that only the
 * user's choice reaches the slot.
 */
#include "app/properties/SewingStylePropertySelectorWidget.h"

#include "app/properties/STSubPropertyItemT.h"
#include "core/Element.h"
#include "core/Failure.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/seams/ThickParametricLine.h"
#include "sewing/SeamLinePair.h"
#include "sewing/SewingStyleProperty.h"
#include "undo/UnReChangeThickParametricLine.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Ui {

void SewingStylePropertySelectorWidget::setupUi(QWidget* form)
{
    if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("SewingStylePropertySelectorWidget"));
    form->resize(297, 31);
    form->setStyleSheet(QString());
    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout_2 = new QVBoxLayout;
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(0);
    const QMargins m = verticalLayout_2->contentsMargins();
    // Only the left margin is forced to zero; the other three keep the values the layout reports.
    verticalLayout_2->setContentsMargins(0, m.top(), m.right(), m.bottom());
    verticalLayout = new QVBoxLayout;
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    label = new QLabel(form);
    label->setObjectName(QStringLiteral("label"));
    horizontalLayout->addWidget(label);
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    comboBoxSewingStylePropertyList = new QComboBox(form);
    comboBoxSewingStylePropertyList->setObjectName(QStringLiteral("comboBoxSewingStylePropertyList"));
    comboBoxSewingStylePropertyList->setMinimumSize(106, 25);
    comboBoxSewingStylePropertyList->setMaximumSize(106, 25);
    comboBoxSewingStylePropertyList->setEditable(false);
    comboBoxSewingStylePropertyList->setFrame(true);
    comboBoxSewingStylePropertyList->setModelColumn(0);
    horizontalLayout->addWidget(comboBoxSewingStylePropertyList);
    verticalLayout->addLayout(horizontalLayout);
    verticalLayout_2->addLayout(verticalLayout);
    gridLayout->addLayout(verticalLayout_2, 0, 0, 1, 1);
    retranslateUi(form);
    comboBoxSewingStylePropertyList->setCurrentIndex(-1);
    // OnChangeSewingStyleProperty does not follow the on_object_signal naming this call looks for,
    // so SetConnected has to wire the combo.
    QMetaObject::connectSlotsByName(form);
}

void SewingStylePropertySelectorWidget::retranslateUi(QWidget* form)
{
    form->setWindowTitle(QCoreApplication::translate("SewingStylePropertySelectorWidget", "Form"));
    label->setText(QCoreApplication::translate("SewingStylePropertySelectorWidget", "Sewing Style Property"));
}

} // namespace Ui

namespace Sartorine {

SewingStylePropertySelectorWidget::SewingStylePropertySelectorWidget(QWidget* parent) : QWidget(parent)
{
    ui.setupUi(this);
    InitPage();
    SetConnected(true);
}

void SewingStylePropertySelectorWidget::InitPage()
{
    if (!layout()) new QGridLayout(this);
    setWindowFlags(Qt::FramelessWindowHint);
    // The single call to arg fills every marker: %1 is the background, %2 colours both the left
    // and top borders, %3 both the right and bottom ones.
    ui.comboBoxSewingStylePropertyList->setStyleSheet(
        QStringLiteral("background: %1; border: 1px solid;border-left-color: %2; border-top-color: %2; "
                       "border-right-color: %3; border-bottom-color: %3;")
            .arg(QStringLiteral("#1D1D1F"), QStringLiteral("#000000"), QStringLiteral("#1E1E1F")));
}

// Drops the stored connection before making a new one, so repeated calls with true still leave one
// connection and a choice runs the slot once. On the first call there is nothing to drop, which Qt
// accepts.
void SewingStylePropertySelectorWidget::SetConnected(bool on)
{
    QObject::disconnect(connection);
    if (on)
        connection = connect(ui.comboBoxSewingStylePropertyList, QOverload<int>::of(&QComboBox::currentIndexChanged),
                             this, &SewingStylePropertySelectorWidget::OnChangeSewingStyleProperty);
}

void SewingStylePropertySelectorWidget::SetElements(const std::vector<Element*>& list)
{
    Element* first = KeepShownElements(this, list);
    if (!first || (first->kind != KindSeamLinePair && first->kind != KindThickParametricLine)) return;
    // Filling comes before selecting: adding the first item makes row 0 current, whatever style
    // the element has.
    FillStyleList();
    const SewingStyleProperty* current = nullptr;
    if (auto* pair = dynamic_cast<SeamLinePair*>(first)) current = pair->firstLine.SewingStyle;
    else if (auto* line = dynamic_cast<ThickParametricLine*>(first)) current = line->SewingStyle;
    // A style that has no row (removed from the list) leaves no row current.
    SelectStyleRow(current);
}

void SewingStylePropertySelectorWidget::FillStyleList()
{
    // QComboBox reports an index change when a filled combo is cleared (-1) and again when its
    // first item arrives (0). The slot would find no style for either, since the id is stored only
    // after the item is added, and would show its invalid-index message.
    SetConnected(false);
    QComboBox* combo = ui.comboBoxSewingStylePropertyList;
    combo->clear();
    rowStyleIds.clear();
    for (SewingStyleProperty* style : gLibrary.sewingStyleList) {
        // A skipped style takes neither a row nor an id, so the two stay aligned: with styles A, B
        // and C and B's flag off, row 1 is C.
        if (!style || !style->GetFlagA()) continue;
        const QIcon icon(style->icon ? *style->icon : QPixmap());
        combo->addItem(icon, QStringLiteral(" ") + style->name);
        rowStyleIds.push_back(unsigned(style->GetId()));
    }
    SetConnected(true);
}

void SewingStylePropertySelectorWidget::SelectStyleRow(const SewingStyleProperty* style)
{
    int row = -1;
    if (style)
        for (size_t i = 0; i < rowStyleIds.size(); ++i)
            if (rowStyleIds[i] == unsigned(style->GetId())) {
                row = int(i);
                break;
            }
    // Showing a style is not a choice, so the slot must not hear this index change.
    SetConnected(false);
    ui.comboBoxSewingStylePropertyList->setCurrentIndex(row);
    SetConnected(true);
}

SewingStyleProperty* SewingStylePropertySelectorWidget::StyleAtRow(int row) const
{
    if (row < 0 || size_t(row) >= rowStyleIds.size()) return nullptr;
    // The row holds an id, not a pointer, so the style is looked up afresh each time; an element
    // of another type becomes null through the cast.
    return dynamic_cast<SewingStyleProperty*>(FindElementById(rowStyleIds[size_t(row)]));
}

// When the first element is selected, the editor's whole selection of that kind is taken; when it
// is not, or there is no editor, the choice reaches that element alone. A pair's lines are members
// of the pair, so their pointers hold only while the pair lives.
std::vector<ThickParametricLine*> SewingStylePropertySelectorWidget::CollectTargetLines(Element* first) const
{
    std::vector<ThickParametricLine*> lines;
    PatternEditor* editor = gLibrary.GetPatternEditor();
    if (auto* pair = dynamic_cast<SeamLinePair*>(first)) {
        std::vector<SeamLinePair*> pairs;
        if (pair->IsSelected() && editor) editor->CollectSelectedSeamLinePairs(pairs);
        else pairs.push_back(pair);
        // Three pairs give six lines, each pair's first line before its second.
        lines.reserve(pairs.size() * 2);
        for (SeamLinePair* p : pairs) {
            lines.push_back(&p->firstLine);
            lines.push_back(&p->secondLine);
        }
    } else if (auto* line = dynamic_cast<ThickParametricLine*>(first)) {
        if (line->IsSelected() && editor) editor->CollectSelectedThickLines(lines);
        else lines.push_back(line);
    }
    return lines;
}

void SewingStylePropertySelectorWidget::OnChangeSewingStyleProperty(int row)
{
    std::vector<Element*> list = PageElements();
    RemoveDuplicateElements(list);
    Element* first = list.empty() ? nullptr : list.front();
    if (!dynamic_cast<SeamLinePair*>(first) && !dynamic_cast<ThickParametricLine*>(first)) return;
    SewingStyleProperty* chosen = StyleAtRow(row);
    if (!chosen) {
        ShowMessageBox(QCoreApplication::translate("SewingStylePropertySelectorWidget",
                                                   "Invalid Sewing Style Property Index."));
        return;
    }
    SewingStylePropertyLibrary& styles = gLibrary.sewingStyleList;
    std::vector<ThickParametricLine*> changed;
    std::vector<int32_t> before, after;
    // The vectors changed, before and after grow together, so entry i of each is about the same
    // line. If the lines hold the styles at list places 2, 0 and 2 and the style at place 2 is
    // chosen, only the middle line is taken, with before {0} and after {2}.
    for (ThickParametricLine* line : CollectTargetLines(first)) {
        if (!line || line->SewingStyle == chosen) continue;
        changed.push_back(line);
        // Read before SetSewingStyle replaces it; -1 stands for a line without a style. These are
        // places in the style list, not combo rows, and the two differ once a style has been
        // skipped.
        before.push_back(line->SewingStyle ? int32_t(styles.IndexOf(line->SewingStyle)) : -1);
        // The new style is counted before the old one goes; both bands rebuilt.
        line->SetSewingStyle(chosen, true);
        after.push_back(int32_t(styles.IndexOf(chosen)));
    }
    // A choice every line had already is no step.
    if (!changed.empty())
        if (PatternEditor* editor = gLibrary.GetPatternEditor())
            editor->AddUndo(new UnReChangeThickParametricLine(editor, std::move(before), std::move(after),
                                                              std::move(changed), 5));
    STSubPropertyItemT::RedrawViews();
}

} // namespace Sartorine
