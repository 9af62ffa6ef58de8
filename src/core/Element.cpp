#include "core/Element.h"

#include "core/Failure.h"
#include "core/SelectionSnapshot.h"
#include "core/Utility.h"

#include <QObject>

#include <cstring>

namespace Sartorine {

int NextElementId = 1;

ElementIdMapType& ElementIdMap()
{
    static ElementIdMapType map;
    return map;
}

Element* FindElementById(unsigned id)
{
    if (id == 0) return nullptr;
    const ElementIdMapType& map = ElementIdMap();
    const auto it = map.find(id);
    return it != map.end() ? it->second : nullptr;
}

void ElementIdentity::Clear()
{
    text.clear();
    first = 0;
    second = 0;
    flag = false;
    cleared = true;
}

void ElementIdentity::Set(const QString& t, int f, int s)
{
    text = t;
    first = f;
    second = s;
    flag = false;
    cleared = false;
}

bool ElementIdentity::Matches(const ElementIdentity& other) const
{
    return first == other.first && second == other.second && flag == other.flag;
}

Element::Element() : id(NextElementId++)
{
    identity.Clear();
    ElementIdMap()[static_cast<unsigned>(id)] = this;
}

Element::Element(const Element& other) : id(NextElementId++)
{
    identity.Clear();
    ElementIdMap()[static_cast<unsigned>(id)] = this;
    *this = other;
}

Element& Element::operator=(const Element& other)
{
    if (this == &other) return *this;
    ElementValues::operator=(other);
    referenceCount = 0;
    return *this;
}

Element::~Element() { Clear(); }

void Element::Clear()
{
    if (referenceCount != 0) {
        ReportReferenceError(QStringLiteral("Clear() called."));
        stAssert(false, "Element.cpp", 101);
    }
    auto& map = ElementIdMap();
    auto it = map.find(static_cast<unsigned>(id));
    if (it != map.end() && it->second == this) map.erase(it);
}

void Element::MinusRefer()
{
    if (referenceCount == 0) {
        ReportReferenceError(QStringLiteral("MinusRefer() called."));
        if (referenceCount == 0) stAssert(false, "Element.h", 155);
    }
    --referenceCount;
}

void Element::ReportReferenceError(const QString& text)
{
    const QString message = QObject::tr("Please capture this screen !!!! ") + text + " " +
                            QObject::tr("Element Type: ") + QString::number(kind) + ", " +
                            QObject::tr("Element Name: ") + name + ", " +
                            QObject::tr("Current ReferCount: ") + QString::number(referenceCount);
    ShowMessageBox(message);
}

bool Element::ReadName(FILE* file, unsigned version)
{
    if (version <= 50) return true;
    if (version <= 53) {
        char field[129];
        std::memset(field, 0, sizeof(field));
        if (std::fread(field, 1, 128, file) != 128) return false;
        name = QString::fromLocal8Bit(field, static_cast<int>(strnlen(field, 128)));
        return true;
    }
    QString text;
    if (!ReadStringFromFile(file, text)) return false;
    name = text;
    return true;
}

Element* Element::FindById(int wanted) { return wanted == id ? this : nullptr; }
Material* Element::GetMaterial(int) { return nullptr; }
bool Element::IsSelected() { return selected; }
void Element::Select() { selected = true; }
void Element::Deselect() { selected = false; }
void Element::Translate(const Vector3&, bool) {}
void Element::Scale(float, const Matrix3&, int) {}
void Element::RotateAboutCenter(const Vector3&, float, const Vector3&, bool) {}
Vector3 Element::GetPosition() { return Vector3(0.0f, 0.0f, 0.0f); }
Vector3 Element::GetNormal() { return Vector3(0.0f, 0.0f, 1.0f); }
float Element::GetBoundingRadius() { return 500.0f; }
Vector3 Element::GetAxis(int) { return Vector3(1.0f, 0.0f, 0.0f); }
Vector3 Element::TransformDirection(const Vector3& v) { return v; }
Matrix4 Element::GetMatrix() { return Matrix4::Identity(); }
void Element::SelectByPick(const Vector3&, const Vector3&, bool, bool) { Select(); }

void Element::CollectSelected(std::vector<Element*>& out)
{
    if (IsSelected()) out.push_back(this);
}

void Element::CollectSelectionSnapshots(std::vector<SelectionSnapshot>& out)
{
    if (IsSelected()) out.emplace_back(this);
}

void Element::CollectSelected3D(std::vector<Element*>& out)
{
    if (IsSelected()) out.push_back(this);
}

void Element::SyncFromController() {}
Transformer* Element::GetOwnerPattern() { return nullptr; }
MatMesh* Element::GetMatShape(int) { return nullptr; }

void Element::DeselectAndClearFlagA()
{
    Deselect();
    flagA = false;
}

void Element::SetFlagA() { flagA = true; }
bool Element::GetFlagA() { return flagA; }
void Element::SetFlagAValue(bool value) { flagA = value; }
void Element::SetFlagB() { flagB = true; }
void Element::ClearFlagB() { flagB = false; }
bool Element::GetFlagB() { return flagB; }
void Element::SetFlagBValue(bool value) { flagB = value; }
bool Element::GetFlagC() { return flagC; }
void Element::SetFlagCValue(bool value) { flagC = value; }
bool Element::GetFlagD() { return flagD; }
void Element::SetFlagDValue(bool value) { flagD = value; }
void Element::UpdateThumbnail() {}
bool Element::LoadPreset(const QString&) { return true; }
void Element::ApplyProperties() {}

} // namespace Sartorine
