#include "core/Element.h"

#include "core/Failure.h"
#include "core/SelectionSnapshot.h"
#include "core/Utility.h"

#include <QObject>

#include <algorithm>
#include <cstring>
#include <stdexcept>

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

ElementIdMapType::iterator::iterator(ElementIdMapType* owner, size_t at) : map(owner), index(at)
{
    if (map && index != End) {
        id = map->entries[index].first;
        generation = map->generation;
    }
}

void ElementIdMapType::iterator::Resync() const
{
    index = map->LowerBound(id);
    generation = map->generation;
}

size_t ElementIdMapType::LowerBound(unsigned id) const
{
    const auto it = std::lower_bound(entries.begin(), entries.end(), id,
                                     [](const value_type& entry, unsigned key) { return entry.first < key; });
    return size_t(it - entries.begin());
}

ElementIdMapType::iterator ElementIdMapType::begin() const
{
    return iterator(const_cast<ElementIdMapType*>(this), SkipHoles(0));
}

ElementIdMapType::iterator ElementIdMapType::find(unsigned id) const
{
    const size_t at = LowerBound(id);
    if (at == entries.size() || entries[at].first != id || !entries[at].second) return end();
    return iterator(const_cast<ElementIdMapType*>(this), at);
}

Element* ElementIdMapType::at(unsigned id) const
{
    const auto it = find(id);
    if (it == end()) throw std::out_of_range("element id");
    return it->second;
}

void ElementIdMapType::Register(unsigned id, Element* element)
{
    if (!element) return;
    if (entries.empty() || entries.back().first < id) {
        entries.emplace_back(id, element);
        ++live;
        return;
    }
    const size_t at = LowerBound(id);
    if (at < entries.size() && entries[at].first == id) {
        if (!entries[at].second) {
            ++live;
            --holes;
        }
        entries[at].second = element;
        return;
    }
    entries.insert(entries.begin() + std::ptrdiff_t(at), value_type(id, element));
    ++live;
    ++generation;
}

void ElementIdMapType::Unregister(unsigned id, const Element* element)
{
    const size_t at = LowerBound(id);
    if (at == entries.size() || entries[at].first != id || entries[at].second != element || !element) return;
    entries[at].second = nullptr;
    --live;
    ++holes;
    if (holes > 1024 && holes > live) Squeeze();
}

void ElementIdMapType::Squeeze()
{
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const value_type& e) { return !e.second; }),
                  entries.end());
    holes = 0;
    ++generation;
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
    ElementIdMap().Register(static_cast<unsigned>(id), this);
}

Element::Element(const Element& other) : id(NextElementId++)
{
    identity.Clear();
    ElementIdMap().Register(static_cast<unsigned>(id), this);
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
    ElementIdMap().Unregister(static_cast<unsigned>(id), this);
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
