/*
 * Builds the angle, width, height and aspect-lock rows for one face of a fabric and feeds them the
 * selection. The face is fixed at construction and picks one entry from a table of member
 * pointers, so the same row code serves front, back and side. SetElements decides what reaches the
 * rows: an empty list hides the page, and only a list led by a pattern or a fabric is passed on.
 */
#include "app/properties/PageTextureTransform.h"

#include "document/Library.h"

#include <QLayout>

#include <limits>

namespace Sartorine {

namespace {
struct FaceAccessors {
    float (Fabric::*angle)() const;
    void (Fabric::*setAngle)(float);
    float (Fabric::*width)() const;
    void (Fabric::*setWidth)(float);
    float (Fabric::*height)() const;
    void (Fabric::*setHeight)(float);
    bool (Fabric::*locked)() const;
    void (Fabric::*setLocked)(bool);
};

// Indexed by the page's face, so the order must stay front, back, side. The constructor turns
// every value but 0 and 1 into 2, so a face of 7 or -1 reads the last entry and the index stays in
// bounds.
const FaceAccessors kFaceAccessors[] = {
    {&Fabric::GetFrontTextureAngle, &Fabric::SetFrontTextureAngle, &Fabric::GetFrontTextureWidth,
     &Fabric::SetFrontTextureWidth, &Fabric::GetFrontTextureHeight, &Fabric::SetFrontTextureHeight,
     &Fabric::IsFrontTextureAspectLocked, &Fabric::SetFrontTextureAspectLocked},
    {&Fabric::GetBackTextureAngle, &Fabric::SetBackTextureAngle, &Fabric::GetBackTextureWidth,
     &Fabric::SetBackTextureWidth, &Fabric::GetBackTextureHeight, &Fabric::SetBackTextureHeight,
     &Fabric::IsBackTextureAspectLocked, &Fabric::SetBackTextureAspectLocked},
    {&Fabric::GetSideTextureAngle, &Fabric::SetSideTextureAngle, &Fabric::GetSideTextureWidth,
     &Fabric::SetSideTextureWidth, &Fabric::GetSideTextureHeight, &Fabric::SetSideTextureHeight,
     &Fabric::IsSideTextureAspectLocked, &Fabric::SetSideTextureAspectLocked},
};

// Setting a range can clamp the shown value and make the spin box signal a change; the row is
// disconnected meanwhile so that this is not taken for an edit.
template <class Row> void Quietly(Row* row, const std::function<void()>& change)
{
    row->SetConnected(false);
    change();
    row->SetConnected(true);
}
} // namespace

PageTextureTransform::PageTextureTransform(QWidget* parent, int face_)
    : QWidget(parent), face(face_ == 0 || face_ == 1 ? face_ : 2)
{
    SetupPageUi(this, tr("TextureTransform"), false);
    if (!layout()) new QGridLayout(this);
    setWindowFlags(Qt::FramelessWindowHint);
    // Before the rows: set over them, the sheet would restyle them all.
    setStyleSheet(QStringLiteral("background: %1;").arg(QStringLiteral("#2C2C2E")));
    const QString unit = QStringLiteral(" (") + gLibrary.GetUnitName() + QStringLiteral(")");
    const FaceAccessors& a = kFaceAccessors[face];
    angleRow = new STDoubleSpinboxT<Fabric, float>(a.setAngle, a.angle, true, tr("Angle"), this);
    widthRow = new STDoubleSpinboxT<Fabric, float>(a.setWidth, a.width, false, tr("Width") + unit, this);
    heightRow = new STDoubleSpinboxT<Fabric, float>(a.setHeight, a.height, false, tr("Height") + unit, this);
    lockRow = new STCheckboxT<Fabric, bool>(a.setLocked, a.locked, tr("Lock Aspectratio"), this, 0);
    Quietly(angleRow, [this] { angleRow->doubleSpinBox->setRange(-360.0, 360.0); });
    AddPropertyItem(angleRow, BaseLayout(), true);
    // The setters take a float, so the double spin boxes are bounded by what a float can hold.
    const double most = double(std::numeric_limits<float>::max());
    for (STDoubleSpinboxT<Fabric, float>* row : {widthRow, heightRow}) {
        Quietly(row, [row, most] {
            row->doubleSpinBox->setRange(-most, most);
            row->doubleSpinBox->setDecimals(2);
        });
        AddPropertyItem(row, BaseLayout(), true);
    }
    AddPropertyItem(lockRow, BaseLayout(), true);
    // Linked in both directions, as either row may be the one edited.
    widthRow->AddLinkedItem(heightRow);
    heightRow->AddLinkedItem(widthRow);
    AddSpacer(BaseLayout());
}

void PageTextureTransform::SetElements(const std::vector<Element*>& list)
{
    if (list.empty()) {
        hide();
        return;
    }
    show();
    // Only the first element is tested; when it is null or of another kind, the rows keep the
    // selection they had.
    Element* first = list.front();
    if (!first || (first->kind != KindPattern && first->kind != KindFabric)) return;
    PropertyEditorUtil::SetElements(list);
}

} // namespace Sartorine
