/*
 * Shows three kinds of rows for the selected scene elements. Text rows read the elements
 * themselves, AvatarValueRow reads and writes the one avatar in gLibrary whichever nodes are
 * selected, and a material page serves render meshes. AvatarPropertyWidget::SetElements keeps the
 * selection, lets the kind of its first element decide which groups are visible, and then passes
 * the selection on. An edit in an avatar row goes straight to the avatar and is recorded if the
 * value really changed.
 */
#include "app/properties/AvatarPropertyWidget.h"

#include "app/properties/PageMaterial.h"
#include "app/properties/STEditorT.h"
#include "app/widgets/STEditor.h"
#include "app/widgets/STPropertyItem.h"
#include "avatar/Avatar.h"
#include "document/Library.h"
#include "graphics/MatShape.h"
#include "scene/Transformer3D.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QMouseEvent>

namespace Sartorine {

namespace {

QString AvatarPageText(const char* text) { return QCoreApplication::translate("AvatarPropertyWidget", text); }

// One scene node anywhere in the list is enough, and an empty list gives false. The same test
// decides whether an avatar row is shown and whether its edit may be recorded.
bool AvatarPageHasNode(const std::vector<Element*>& list)
{
    for (Element* element : list)
        if (dynamic_cast<Transformer3D*>(element)) return true;
    return false;
}

} // namespace

// The base gets null accessors because the value belongs to the Avatar and not to the
// Transformer3D elements of the row. The overrides below use get and put in their place.
AvatarValueRow::AvatarValueRow(Get get_, Put put_, const QString& text, double maximum, QWidget* parent)
    : STDoubleSpinbox<Transformer3D, float>(nullptr, nullptr, text, parent), get(get_), put(put_)
{
    // Named after its label, as the pattern page's rows are.
    setObjectName(text);
    recordUndo = true;
    kindFlag = true;
    // Signals are off around these calls because Qt may round or clamp the box's value in them and
    // would report that as a change.
    SetConnected(false);
    doubleSpinBox->setDecimals(2);
    SetConnected(true);
    SetConnected(false);
    doubleSpinBox->setRange(0.0, maximum);
    SetConnected(true);
}

// The number is read from the avatar, so a selection of several nodes has no differing values to
// show. Without a node in the list the box keeps its old number and the row is hidden.
void AvatarValueRow::SetElements(const std::vector<Element*>& list)
{
    SetConnected(false);
    KeepElements(list);
    label->setStyleSheet(QStringLiteral("QLabel { color : %1;}").arg(QStringLiteral("#969699")));
    const bool any = AvatarPageHasNode(list);
    if (any) doubleSpinBox->setValue(double((gLibrary.avatar.*get)()));
    ShowOwnerRow(any);
    SetConnected(true);
}

// Writes the box to the avatar, then reads the value back to decide about undo. Comparing with
// what the avatar now holds, and not with what was typed, means that a value the setter did not
// take leaves no step. Entering 0.30 over a held 0.3 gives the same float and records nothing.
void AvatarValueRow::OnEditingFinished()
{
    SetConnected(false);
    Avatar* avatar = &gLibrary.avatar;
    const float before = (avatar->*get)();
    (avatar->*put)(float(doubleSpinBox->value()));
    // The write above happens in any case; only the record needs a scene node that is still alive
    // in the row's list.
    if (recordUndo && AvatarPageHasNode(LiveElementList()) && (avatar->*get)() != before)
        if (PatternEditor* editor = gLibrary.GetPatternEditor())
            editor->AddUndo(new UnReSetParameter<Avatar, float>(editor, {avatar}, {before}, get, put, 0));
    RedrawViews();
    SetConnected(true);
    Q_EMIT stEditingFinished();
}

// Naming QWidget passes over the handlers of the row classes in between.
void AvatarValueRow::mouseReleaseEvent(QMouseEvent* event) { QWidget::mouseReleaseEvent(event); }

AvatarPropertyWidget::AvatarPropertyWidget(QWidget* parent) : QWidget(parent)
{
    SetupPageUi(this, AvatarPageText("AvatarProperty"), true);
    // A widget can hold only one layout, so one is made only if SetupPageUi left none.
    // Constructing it with this as parent installs it.
    if (!layout()) new QGridLayout(this);
    setWindowFlags(Qt::FramelessWindowHint);

    name = new STEditorT<Element, QString>(&Element::SetName, &Element::GetName, AvatarPageText("Name"), this);
    AddPropertyItem(name, baseLayout, true);
    // This row and the element count are built with a getter and no setter, so they are made
    // read-only.
    meshType = new STEditorT<MatMesh, QString>(&MatMesh::GetMeshTypeText, AvatarPageText("Mesh Type"), this);
    meshType->SetReadOnly(true);
    AddPropertyItem(meshType, baseLayout, true);
    elementCount = new STEditorT<MatMesh, QString>(&MatMesh::GetElementCountText, AvatarPageText("Element Count"), this);
    elementCount->SetReadOnly(true);
    AddPropertyItem(elementCount, baseLayout, true);

    // Shown only: an edited row would write nothing.
    matrixGroup = AddGroup(AvatarPageText("Matrix"));
    // Labels and getters are paired by index, so the two arrays must keep the same order.
    const char* rowLabels[3] = {"Row 0", "Row 1", "Row 2"};
    QString (Transformer3D::*rowTexts[3])() const = {&Transformer3D::GetMatrixRow0Text,
                                                     &Transformer3D::GetMatrixRow1Text,
                                                     &Transformer3D::GetMatrixRow2Text};
    for (int r = 0; r < 3; ++r) {
        matrixRows[r] = new STEditorT<Transformer3D, QString>(rowTexts[r], AvatarPageText(rowLabels[r]), this);
        matrixRows[r]->SetReadOnly(true);
        AddSubPropertyItem(matrixGroup, matrixRows[r], true);
    }

    // Gives "Skin Offset [0.00~100.00 mm]". The bounds are written out here, so they must be kept
    // equal to the row's real range: the 0.0 in AvatarValueRow and the 100.0 passed below. The
    // text also becomes the row's object name.
    const QString offsetLabel = AvatarPageText("Skin Offset") + QStringLiteral(" [") +
                                QString::number(0.0, 'f', 2) + QStringLiteral("~") + QString::number(100.0, 'f', 2) +
                                QStringLiteral(" mm]");
    skinOffset = new AvatarValueRow(&Avatar::GetSkinOffset, &Avatar::SetSkinOffset, offsetLabel, 100.0, this);
    AddPropertyItem(skinOffset, baseLayout, true);
    staticFriction = new AvatarValueRow(&Avatar::GetStaticFriction, &Avatar::SetStaticFriction,
                                        AvatarPageText("Static Friction Coefficient"), 1.0, this);
    AddPropertyItem(staticFriction, baseLayout, true);
    kineticFriction = new AvatarValueRow(&Avatar::GetKineticFriction, &Avatar::SetKineticFriction,
                                         AvatarPageText("Kinetic Friction Coefficient"), 1.0, this);
    AddPropertyItem(kineticFriction, baseLayout, true);

    materialGroup = AddGroup(AvatarPageText("Material"));
    // Built in its group's box: moved there built, it would be restyled whole.
    materialPage = new PageMaterial(materialGroup->SubParent(), false);
    materialGroup->AddSubWidget(materialPage);
    materialGroup->ShowSubItem(true);
    AddSpacer(baseLayout);
}

void AvatarPropertyWidget::SetElements(const std::vector<Element*>& list)
{
    Element* first = KeepShownElements(this, list);
    if (!first) return;
    // Only the first element counts here. This comes before the avatar check, so the matrix group
    // is shown or hidden even when the rows are not refilled.
    matrixGroup->setVisible(first->kind != KindMatShape && first->kind != KindMatMesh);
    // Without an avatar the rows keep what they showed.
    if (!dynamic_cast<Transformer3D*>(gLibrary.avatar.root)) return;
    // The rows are given a copy, so their list stays the same even if elements changes while they
    // refresh.
    const std::vector<Element*> shown = elements;
    for (STSubPropertyItemT* row : registered) row->SetElements(shown);
    const bool mesh = first->kind == KindMatMesh;
    materialGroup->setVisible(mesh);
    // The material page is filled only when a render mesh comes first; otherwise it is hidden and
    // keeps its last contents.
    if (mesh) materialPage->SetElements(shown);
}

} // namespace Sartorine
