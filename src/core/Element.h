// Element: base of every model and scene object. Gives a run-unique id
// registered in the global id map, a cross-file identity, a kind code, a name,
// a selection flag, four flags and a reference count. The reference count
// records holders; owners (owning lists, the document store) delete.
// GUI thread only: the id map and the counter are not locked.
#pragma once

#include "core/Matrix3.h"
#include "core/Matrix4.h"
#include "core/Vector3.h"

#include <QString>

#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace Sartorine {

class Element;
class Material;
class MatMesh;
class Transformer;
class SelectionSnapshot;

// Identity of an element across files; text and `cleared` take no part in
// matching.
struct ElementIdentity {
    // A cleared identity (see Clear).
    ElementIdentity() = default;
    // The text and integers given, both flags 0.
    ElementIdentity(const QString& text, int first, int second)
        : text(text), first(first), second(second), flag(false), cleared(false)
    {
    }

    // Empty text, integers 0, `flag` 0 and `cleared` 1: never assigned.
    void Clear();
    // Replaces text and integers; both flags 0.
    void Set(const QString& text, int first, int second);
    bool Matches(const ElementIdentity& other) const;
    QString GetText() const { return text; }

    QString text;
    int first = 0;
    int second = 0; // written "GID" in XML records
    bool flag = false;
    bool cleared = true;
};

// Registered elements by id. Ids only grow, so appending keeps the table
// sorted: a walk reads one array instead of chasing tree nodes (the selection
// step walks it three times per click). A removal leaves a hole that walks
// skip; holes are squeezed out once they outnumber the live entries.
// Iterators hold their entry's id, so they stay valid across insertions and
// squeezes, and over removals of other entries, as a tree's would.
class ElementIdMapType {
public:
    using value_type = std::pair<unsigned, Element*>;

    class iterator {
    public:
        value_type& operator*() const { return map->entries[Position()]; }
        value_type* operator->() const { return &**this; }
        iterator& operator++()
        {
            size_t at = Position();
            // A squeeze may have dropped this entry; the lower bound is then
            // already the next one.
            if (at < map->entries.size() && map->entries[at].first == id) ++at;
            at = map->SkipHoles(at);
            index = at;
            if (at != End) id = map->entries[at].first;
            return *this;
        }
        bool operator==(const iterator& other) const
        {
            return index == End ? other.index == End : other.index != End && id == other.id;
        }
        bool operator!=(const iterator& other) const { return !(*this == other); }

    private:
        friend class ElementIdMapType;
        static constexpr size_t End = size_t(-1);
        iterator(ElementIdMapType* map, size_t index);
        size_t Position() const
        {
            if (generation != map->generation) Resync();
            return index;
        }
        void Resync() const;

        ElementIdMapType* map = nullptr;
        mutable size_t index = End;
        unsigned id = 0;
        mutable unsigned generation = 0;
    };
    using const_iterator = iterator;

    iterator begin() const;
    iterator end() const { return iterator(nullptr, iterator::End); }
    iterator find(unsigned id) const;
    size_t count(unsigned id) const { return find(id) != end() ? 1 : 0; }
    // Throws std::out_of_range for an id nobody holds, as a map's would.
    Element* at(unsigned id) const;
    size_t size() const { return live; }
    bool empty() const { return live == 0; }

    void Register(unsigned id, Element* element);
    // Removes the id only while it still names `element`.
    void Unregister(unsigned id, const Element* element);

private:
    size_t LowerBound(unsigned id) const;
    size_t SkipHoles(size_t index) const
    {
        const size_t n = entries.size();
        while (index < n && !entries[index].second) ++index;
        return index < n ? index : iterator::End;
    }
    void Squeeze();

    std::vector<value_type> entries;
    size_t live = 0;
    size_t holes = 0;
    unsigned generation = 0; // changes whenever entries move
};

// The global id-to-element map; constructed on first use so that static
// objects built before main (the document store) can register in it.
ElementIdMapType& ElementIdMap();
// The live element of the id; null for 0 or an id nobody holds.
Element* FindElementById(unsigned id);

// Next id to hand out; 1 at program start, never reset.
extern int NextElementId;

// Element kind codes tested throughout the program.
enum ElementKind : int {
    KindElement = 0,
    KindPatternEditor = 1,
    KindSketchEditor = 2,
    KindTransformer = 3,
    KindJoint = 4,
    KindSkinController = 7,
    KindClothController = 8,
    KindAnimationController = 10,
    KindWindController = 11,
    KindLight = 13,
    KindCamera = 14,
    KindPattern = 15,
    KindShape2D = 17,
    KindSeamLinePair = 20,
    KindShape = 21,
    KindMatShape = 22,
    KindMatMesh = 23,
    KindPrintTexture = 24,
    KindTextureShape = 25,
    KindStitchRecord = 28,
    KindThickParametricLine = 29,
    KindDummyShape2D = 31,
    KindFabric = 34,
    KindPin = 35,
    KindTextureEdit3D = 36,
    KindGrainLine = 37,
    KindMaterial = 38,
    KindFaceMaterial = 39,
    KindPan = 40,
    KindArrangement = 41,
    KindSewingStyleProperty = 42,
    KindMultiStitchProperty = 43,
    KindPuckeringProperty = 45,
    KindSeamAllowanceProperty = 46,
    KindSeamAllowancePuckering = 47,
    KindPiping = 48,
};

// The fields an element's copy takes over, in one list; the id, the
// identity and the reference count stay each element's own.
struct ElementValues {
    int kind = 0;
    QString name;
    QString text1;
    QString text2;
    QString text3;
    bool selected = false;
    bool flagA = false;
    bool flagB = false;
    bool flagC = false;
    bool flagD = false;
};

class Element : public ElementValues {
public:
    Element();
    Element(const Element& other);
    Element& operator=(const Element& other);
    virtual ~Element();

    virtual Element* FindById(int id);
    // The "Name" row of the property pages; one body for every element.
    QString GetName() const { return name; }
    void SetName(QString value) { name = std::move(value); }
    // The material of a face (fabric shapes and fabrics: 0 front, 1 back,
    // 2 side); null in the base.
    virtual Material* GetMaterial(int face = 0);
    virtual bool IsSelected();
    virtual void Select();
    virtual void Deselect();
    // particlesOnly: a cloth moves its selected particles, not its patterns;
    // everything else ignores it.
    virtual void Translate(const Vector3& offset, bool particlesOnly = false);
    virtual void Scale(float factor, const Matrix3& frame, int axis);
    virtual void RotateAboutCenter(const Vector3& axis, float angle, const Vector3& center,
                                   bool particlesOnly = false);
    virtual Vector3 GetPosition();
    virtual Vector3 GetNormal();
    virtual float GetBoundingRadius();
    virtual Vector3 GetAxis(int index);
    virtual Vector3 TransformDirection(const Vector3& v);
    virtual Matrix4 GetMatrix();
    // Pick hook: two pick points (a ray or a 2D point), a run flag and
    // whether the pick is a ray.
    virtual void SelectByPick(const Vector3& pointA, const Vector3& pointB, bool runFlag, bool isRay);
    virtual void CollectSelected(std::vector<Element*>& out);
    virtual void CollectSelectionSnapshots(std::vector<SelectionSnapshot>& out);
    virtual void CollectSelected3D(std::vector<Element*>& out);
    virtual void SyncFromController();
    virtual Transformer* GetOwnerPattern();
    // The render mesh of an index (pattern faces, a render shape's meshes);
    // null in the base.
    virtual MatMesh* GetMatShape(int index = 0);
    virtual void DeselectAndClearFlagA();
    virtual void SetFlagA();
    virtual bool GetFlagA();
    virtual void SetFlagAValue(bool value);
    virtual void SetFlagB();
    virtual void ClearFlagB();
    virtual bool GetFlagB();
    virtual void SetFlagBValue(bool value);
    virtual bool GetFlagC();
    virtual void SetFlagCValue(bool value);
    virtual bool GetFlagD();
    virtual void SetFlagDValue(bool value);
    virtual void UpdateThumbnail();
    virtual bool LoadPreset(const QString& path);
    virtual void ApplyProperties();

    // The first element of kind 15 up the parent links (the owner link where
    // there is no parent); null when the chain ends. Start from a scene object.
    static Transformer* FindOwnerPattern(Element* start);

    void MinusRefer();
    void ReportReferenceError(const QString& text);
    // Reads the name field of a binary record: nothing up to version 50, a
    // 128-byte field for 51..53, a length-prefixed string from 54. Returns
    // false when the file ended inside the field (the name is then unchanged).
    bool ReadName(FILE* file, unsigned version);

    int GetId() const { return id; }
    // The id as decimal text, as the sketch page shows it.
    QString GetIdText() const { return QString::number(id); }
    int GetKind() const { return kind; }

    int id;
    ElementIdentity identity;
    unsigned referenceCount = 0;

protected:
    // Destruction check and removal from the id map; first step of the
    // destructor.
    void Clear();
};

} // namespace Sartorine
