/*
 * Builds a label and a combo of the document's fabrics and keeps the combo in step with the
 * pattern being shown. SetElements refills the combo and selects the fabric of the first element;
 * a choice goes through OnChangeFabric to the pattern editor, and a successful assignment comes
 * back through SetElements. The single stored connection is cut by SetConnected while the code
 * itself moves the combo, so filling it never assigns a fabric. Combo positions are passed to and
 * from the main frame as fabric indexes.
 */
#include "app/properties/FabricSelectorWidget.h"

#include "app/properties/STSubPropertyItemT.h"
#include "core/frame/MainFrameBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Sartorine {

FabricSelectorWidget::FabricSelectorWidget(QWidget* parent) : QWidget(parent)
{
    SetupUi();
    setWindowFlags(Qt::FramelessWindowHint);
    comboBoxFabricList->setStyleSheet(QStringLiteral("background: %1; border: 1px solid;border-left-color: %2; "
                                                     "border-top-color: %2; border-right-color: %3; "
                                                     "border-bottom-color: %3;")
                                          .arg(QStringLiteral("#1D1D1F"), QStringLiteral("#000000"),
                                               QStringLiteral("#1E1E1F")));
    // Connected last: SetupUi has already set the current index, and building the row must not
    // count as a choice.
    SetConnected(true);
}

void FabricSelectorWidget::SetupUi()
{
    if (objectName().isEmpty()) setObjectName(QStringLiteral("FabricSelectorWidget"));
    resize(297, 31);
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    auto* outer = new QVBoxLayout;
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    // Only the left margin is cleared; the other three keep the layout's own defaults.
    const QMargins m = outer->contentsMargins();
    outer->setContentsMargins(0, m.top(), m.right(), m.bottom());
    auto* inner = new QVBoxLayout;
    inner->setObjectName(QStringLiteral("verticalLayout"));
    inner->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    QSizePolicy fixed(QSizePolicy::Fixed, QSizePolicy::Fixed);
    fixed.setHeightForWidth(label->sizePolicy().hasHeightForWidth());
    label->setSizePolicy(fixed);
    row->addWidget(label);
    row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    comboBoxFabricList = new QComboBox(this);
    comboBoxFabricList->setObjectName(QStringLiteral("comboBoxFabricList"));
    comboBoxFabricList->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    comboBoxFabricList->setFixedSize(106, 25);
    comboBoxFabricList->setEditable(false);
    comboBoxFabricList->setFrame(true);
    comboBoxFabricList->setModelColumn(0);
    row->addWidget(comboBoxFabricList);
    inner->addLayout(row);
    outer->addLayout(inner);
    gridLayout->addLayout(outer, 0, 0, 1, 1);
    setWindowTitle(QCoreApplication::translate("FabricSelectorWidget", "Form"));
    label->setText(QCoreApplication::translate("FabricSelectorWidget", "Fabric"));
    comboBoxFabricList->setCurrentIndex(-1);
}

// Dropping the old connection first means that two calls with true still leave one connection, so
// one choice runs OnChangeFabric once. Disconnecting an empty connection, as on the first call,
// does nothing.
void FabricSelectorWidget::SetConnected(bool on)
{
    QObject::disconnect(connection);
    if (on)
        connection = connect(comboBoxFabricList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                             [this](int position) { OnChangeFabric(position); });
}

void FabricSelectorWidget::SetElements(const std::vector<Element*>& list)
{
    Element* first = KeepShownElements(this, list);
    // With no first element, or one that is not a pattern, the combo keeps the entries and choice
    // it had.
    if (!first || first->kind != KindPattern) return;
    FillFabricCombo();
    // Stays -1 when there is no main frame, which leaves the combo with nothing chosen.
    int position = -1;
    if (auto* pattern = dynamic_cast<Pattern*>(first))
        if (MainFrameBase* frame = MainFrame()) position = frame->GetFabricIndex(pattern->GetFabric());
    // FillFabricCombo has connected the combo again, so it is cut a second time here; otherwise
    // showing a pattern's fabric would assign it.
    SetConnected(false);
    comboBoxFabricList->setCurrentIndex(position);
    SetConnected(true);
}

void FabricSelectorWidget::FillFabricCombo()
{
    // Both clear() and the first addItem() move the current index of a combo, and each move would
    // reach OnChangeFabric.
    SetConnected(false);
    comboBoxFabricList->clear();
    if (FabricLibrary* fabrics = DocumentFabrics())
        for (Fabric* fabric : *fabrics) {
            if (!fabric || !fabric->GetFlagA()) continue;
            // A fabric without a thumbnail still gets an entry, with an empty icon.
            const QIcon icon(fabric->thumbnail.isNull() ? QPixmap() : QPixmap::fromImage(fabric->thumbnail));
            comboBoxFabricList->addItem(icon, QStringLiteral(" ") + fabric->GetFabricName());
        }
    SetConnected(true);
}

void FabricSelectorWidget::OnChangeFabric(int position)
{
    MainFrameBase* frame = MainFrame();
    Fabric* fabric = frame ? frame->GetFabricAt(position) : nullptr;
    // Covers both a missing main frame and a position for which the frame has no fabric.
    if (!fabric) return;
    std::vector<Element*> patterns;
    gLibrary.CollectElementsOfKind(KindPattern, patterns);
    std::vector<FabricShape2D*> targets;
    for (Element* element : patterns)
        if (auto* pattern = dynamic_cast<Pattern*>(element)) targets.push_back(pattern);
    PatternEditor* editor = gLibrary.GetPatternEditor();
    if (!editor) return;
    // When the editor declines the assignment, neither the views nor the combo are refreshed.
    if (!editor->AssignFabric(targets, fabric, false)) return;
    // The views show the new fabric, and so does the combo.
    STSubPropertyItemT::RedrawViews();
    const std::vector<Element*> shown = PageElements();
    SetElements(shown);
}

} // namespace Sartorine
