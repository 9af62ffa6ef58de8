/*
 * Checks the Transformer tree: child order, picking, selection, lookup, ownership and the links
 * between parent, owner and pattern. Most tests build a small tree of local nodes, call one
 * operation and compare the resulting links, names or selection flags. Row builds a parent with
 * one named child per letter, and Names turns the child list back into a string, so an order can
 * be compared as text. PickNode gives fixed pick answers and counts destructions. Deleting
 * children is a separate, explicit step, which is what lets local nodes serve as children here.
 */
#include "core/Controller.h"
#include "core/SuperVector.h"
#include "pattern/shapes/Shape2D.h"
#include "document/Library.h"
#include "scene/Camera.h"
#include "scene/Transformer.h"
#include "scene/Transformer3D.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>

using namespace Sartorine;

namespace {

// A node that answers picks with itself at a fixed distance, and counts its
// destruction.
class PickNode : public Transformer {
public:
    // The defaults make a node that is never hit; the counter is optional and must outlive the
    // node.
    explicit PickNode(const char* n, float d = FLT_MAX, bool hit = false, int* deaths = nullptr)
        : distance(d), answers(hit), deathCount(deaths)
    {
        name = n;
    }
    ~PickNode() override
    {
        if (deathCount) ++*deathCount;
    }

    Transformer* PickShape(const Vector2& p, float t, bool w, int f, Camera* c) override
    {
        // The base class searches the children first, so a hit further down wins over this node
        // itself.
        if (Transformer* below = Transformer::PickShape(p, t, w, f, c)) return below;
        return answers ? this : nullptr;
    }
    // Does not look at children. A miss writes FLT_MAX, so it can never be nearer than a real hit.
    Transformer* PickNearestShape(const Vector2&, float, float* d, Camera*) override
    {
        *d = answers ? distance : FLT_MAX;
        return answers ? this : nullptr;
    }

    float distance;
    bool answers;
    int* deathCount;
};

std::string Names(const Transformer& node)
{
    std::string out;
    for (const Transformer* child : node.children) out += child->name.toStdString();
    return out;
}

// A parent with one child per letter; the letters in `selected` are selected.
struct Row {
    Transformer parent;
    // Owns the children, because the parent only links to them and does not delete them when
    // destroyed. The vector keeps the creation order, so owned[1] stays the second letter however
    // the parent is reordered.
    std::vector<std::unique_ptr<Transformer>> owned;

    Row(const std::string& letters, const std::string& selected)
    {
        for (char c : letters) {
            owned.push_back(std::make_unique<Transformer>());
            owned.back()->name = QString(QChar(c));
            if (selected.find(c) != std::string::npos) owned.back()->Select();
            parent.AddChild(owned.back().get());
        }
    }
};

} // namespace

TEST(Transformer, ReorderSelectedChildrenMovesSelectionAsABlock)
{
    struct Case {
        const char* children;
        const char* selected;
        int mode;
        const char* expected;
    };
    // Mode 0 moves the selection one place towards the end, 1 to the end, 2 one place towards the
    // front and 3 to the front. Selected and unselected children each keep their order among
    // themselves: BD in ABCDE with mode 1 leaves ACE and appends BD. Adjacent selected children
    // step together, so BC in ABCD gives ADBC, while separate ones each pass their own neighbour,
    // so AC gives BADC.
    const Case cases[] = {
        {"ABC", "B", 0, "ACB"},   {"ABC", "B", 1, "ACB"},   {"ABC", "B", 2, "BAC"},
        {"ABC", "B", 3, "BAC"},   {"ABCD", "BC", 0, "ADBC"}, {"ABCD", "BC", 2, "BCAD"},
        {"ABC", "C", 0, "ABC"},   {"ABC", "A", 2, "ABC"},   {"ABCDE", "BD", 1, "ACEBD"},
        {"ABCDE", "BD", 3, "BDACE"}, {"ABCD", "AC", 0, "BADC"}, {"ABC", "", 1, "ABC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.children) + " sel " + c.selected + " mode " + std::to_string(c.mode));
        Row row(c.children, c.selected);
        // True is expected even when nothing moves, as with an empty selection or a child already
        // at the end.
        EXPECT_TRUE(row.parent.ReorderSelectedChildren(c.mode));
        EXPECT_EQ(Names(row.parent), c.expected);
    }
}

TEST(Transformer, ReorderSelectedChildrenRecursesIntoTheNewOrder)
{
    Row row("AB", "A");
    Row inner("XY", "X");
    // X and Y move under B, which is itself unselected, so the recursion must enter unselected
    // children as well.
    row.owned[1]->AddChild(inner.owned[0].get());
    row.owned[1]->AddChild(inner.owned[1].get());
    row.parent.ReorderSelectedChildren(1);
    EXPECT_EQ(Names(row.parent), "BA");
    EXPECT_EQ(Names(*row.owned[1]), "YX");
    // Reordering is followed by an explicit renumbering, which also recurses: A is now second
    // under the parent and X second under B, so both get index 1.
    row.parent.RenumberChildren();
    EXPECT_EQ(row.owned[0]->index, 1);
    EXPECT_EQ(inner.owned[0]->index, 1);
}

TEST(Transformer, PickingAsksTopmostFirstAndNearestKeepsTheFirstOfEqualDistances)
{
    Transformer root;
    PickNode a("a", 5.0f, true), b("b", 5.0f, true), c("c", 7.0f, true), miss("miss");
    for (Transformer* n : {static_cast<Transformer*>(&a), static_cast<Transformer*>(&b),
                           static_cast<Transformer*>(&c), static_cast<Transformer*>(&miss)})
        root.AddChild(n);

    // The last child counts as topmost: miss is asked first and declines, then c answers, although
    // a and b are nearer.
    EXPECT_EQ(root.PickShape(Vector2(), 1.0f, false, 0, nullptr), &c);
    float d = 0.0f;
    // a and b tie at 5; a later child has to be strictly nearer to replace the one found.
    EXPECT_EQ(root.PickNearestShape(Vector2(), 1.0f, &d, nullptr), &a);
    EXPECT_EQ(d, 5.0f);

    Transformer empty;
    // d still holds 5 here, so the FLT_MAX below shows that a search without a hit overwrites it.
    EXPECT_EQ(empty.PickNearestShape(Vector2(), 1.0f, &d, nullptr), nullptr);
    EXPECT_EQ(d, FLT_MAX);
}

TEST(Transformer, SelectExclusiveUpTheChainClearsSiblingSubtrees)
{
    Transformer root, p, q, g, h, qChild;
    root.AddChild(&p);
    root.AddChild(&q);
    p.AddChild(&g);
    p.AddChild(&h);
    q.AddChild(&qChild);
    // Selects a sibling of g, a sibling of its parent p, and a node below that one, so clearing
    // has to reach whole subtrees at both levels.
    for (Transformer* n : {&q, &h, &qChild}) n->Select();

    g.SelectExclusive(true, true, false);
    EXPECT_TRUE(g.IsSelected());
    EXPECT_TRUE(p.IsSelected());
    EXPECT_TRUE(root.IsSelected());
    EXPECT_FALSE(h.IsSelected());
    EXPECT_FALSE(q.IsSelected());
    EXPECT_FALSE(qChild.IsSelected());

    // Everything off the path to the root goes; the own subtree stays.
    Transformer gChild;
    g.AddChild(&gChild);
    gChild.Select();
    h.Select();
    // p and root are still selected from the call above. They lie on the path to the root but
    // outside g's subtree, so they are cleared along with h, while gChild stays.
    g.DeselectOutsideSubtree();
    EXPECT_TRUE(g.IsSelected());
    EXPECT_TRUE(gChild.IsSelected());
    EXPECT_FALSE(p.IsSelected());
    EXPECT_FALSE(root.IsSelected());
    EXPECT_FALSE(h.IsSelected());
}

TEST(Transformer, FindDeepestSelectedPrefersDepthThenChildOrder)
{
    Transformer root, a, b, a1, b1, b2;
    root.AddChild(&a);
    root.AddChild(&b);
    a.AddChild(&a1);
    b.AddChild(&b1);
    b.AddChild(&b2);

    int depth = 0;
    // With nothing selected the result is null and the depth stays 0. A depth of 0 also means the
    // root itself, so only the pointer tells the two apart.
    EXPECT_EQ(root.FindDeepestSelected(depth), nullptr);
    EXPECT_EQ(depth, 0);

    root.Select();
    EXPECT_EQ(root.FindDeepestSelected(depth), &root);
    EXPECT_EQ(depth, 0);

    b.Select();
    a1.Select();
    b2.Select();
    depth = 0;
    // a1 and b2 both lie at depth 2; a1 wins because its branch comes first. b at depth 1 loses to
    // either.
    EXPECT_EQ(root.FindDeepestSelected(depth), &a1);
    EXPECT_EQ(depth, 2);
}

TEST(Transformer, FindByIdSearchesSceneObjectsControllersThenChildren)
{
    Transformer3D node;
    SceneObject object;
    Controller controller;
    Transformer child;
    node.AddSceneObject(&object);
    node.AddController(&controller);
    node.AddChild(&child);

    EXPECT_EQ(node.FindById(node.id), &node);
    EXPECT_EQ(node.FindById(object.id), &object);
    EXPECT_EQ(node.FindById(controller.id), &controller);
    EXPECT_EQ(node.FindById(child.id), &child);
    EXPECT_EQ(node.FindById(-5), nullptr);

    // The object and controller are destroyed before the node, being declared after it, so the
    // node has to let go of them first.
    node.ReleaseAttachments();
}

TEST(Transformer, TeardownDeletesOnlyThroughDeleteChildrenRecursive)
{
    int deaths = 0;
    PickNode* a = new PickNode("a", 0, false, &deaths);
    PickNode* b = new PickNode("b", 0, false, &deaths);
    PickNode* grandchild = new PickNode("c", 0, false, &deaths);
    {
        Transformer parent;
        parent.AddChild(a);
        parent.AddChild(b);
        a->AddChild(grandchild);
    }
    // The parent's destructor leaves its children alive, and a keeps its own child, so the same
    // nodes can be hung under top.
    EXPECT_EQ(deaths, 0);

    // top counts into the same variable, but it dies only at the end of the test, after the
    // checks. The 3 are therefore a, b and the grandchild.
    PickNode top("top", 0, false, &deaths);
    top.AddChild(a);
    top.AddChild(b);
    top.DeleteChildrenRecursive();
    EXPECT_EQ(deaths, 3);
    EXPECT_TRUE(top.children.empty());
}

TEST(Transformer, DeleteChildLightsKeepsTheOthersInOrder)
{
    Transformer parent;
    Transformer a, b;
    a.name = "a";
    b.name = "b";
    // The lights are heap nodes handed over to the call, whereas a and b are locals that it must
    // only keep. Lights and others alternate, so removing one must not skip the next child.
    auto* light1 = new Transformer3D("l1");
    auto* light2 = new Transformer3D("l2");
    light1->kind = KindLight;
    light2->kind = KindLight;
    parent.AddChild(light1);
    parent.AddChild(&a);
    parent.AddChild(light2);
    parent.AddChild(&b);
    parent.DeleteChildLights();
    EXPECT_EQ(Names(parent), "ab");
}

TEST(Transformer, TreeLinksAndQueries)
{
    Transformer root, a, b, a1;
    root.AddChild(&a);
    root.AddChild(&b);
    a.AddChild(&a1);

    EXPECT_EQ(b.GetIndexInParent(), 1);
    // A node without a parent also reports 0, so the index alone does not tell a root from a first
    // child.
    EXPECT_EQ(root.GetIndexInParent(), 0);
    EXPECT_TRUE(root.ContainsInSubtree(&a1));
    EXPECT_FALSE(a.ContainsInSubtree(&b));
    EXPECT_TRUE(Transformer::IsDescendantOf(&a1, &root, nullptr));
    // The third argument ends the upward walk. The target is compared before the stop, so a node
    // that is both still matches; below, the walk from a1 ends at a and never reaches root.
    EXPECT_TRUE(Transformer::IsDescendantOf(&a1, &a1, &a1));
    EXPECT_FALSE(Transformer::IsDescendantOf(&a1, &root, &a));
    EXPECT_FALSE(Transformer::IsDescendantOf(&b, &a, nullptr));

    std::vector<Transformer*> nodes;
    std::vector<bool> bits;
    a1.Select();
    root.CollectSubtreeWithSelection(nodes, bits);
    // Parents come before their children, and bits runs parallel to nodes: the third flag belongs
    // to a1.
    EXPECT_EQ(nodes, (std::vector<Transformer*>{&root, &a, &a1, &b}));
    EXPECT_EQ(bits, (std::vector<bool>{false, false, true, false}));
    EXPECT_TRUE(a.HasSelectionInSubtree());
    EXPECT_FALSE(b.HasSelectionInSubtree());

    // Detaching keeps the owner link and changes no count.
    a.DetachFromParent();
    EXPECT_EQ(a.parent, nullptr);
    EXPECT_EQ(a.owner, &root);
    EXPECT_EQ(root.children.size(), 1u);
    EXPECT_EQ(a.referenceCount, 0u);
}

TEST(Transformer, IndexInParentThatDoesNotListTheNodeFailsTheCheck)
{
    Transformer parent, orphan;
    // Sets the link by hand, so the parent's child list does not contain the orphan.
    orphan.parent = &parent;
    VstTest::AssertRecorder recorder;
    EXPECT_EQ(orphan.GetIndexInParent(), 0);
    EXPECT_TRUE(recorder.Failed("Transformer.cpp", 79));
}

TEST(Transformer, OwnerPatternFollowsParentThenOwnerLinks)
{
    Transformer pattern, holder, inner, loose;
    pattern.kind = KindPattern;
    pattern.AddChild(&holder);
    holder.AddChild(&inner);
    EXPECT_EQ(inner.GetOwnerPattern(), &pattern);
    EXPECT_EQ(pattern.GetOwnerPattern(), &pattern);

    // inner still reaches holder through its parent link; from there the search has to go on
    // through holder's owner link.
    holder.DetachFromParent(); // parent gone, owner still the pattern
    EXPECT_EQ(inner.GetOwnerPattern(), &pattern);
    EXPECT_EQ(loose.GetOwnerPattern(), nullptr);
}

TEST(Transformer, BuildNameMapKeepsTheLaterNodeOfASharedName)
{
    Transformer root, a, b, c;
    root.name = "root";
    a.name = "same";
    b.name = "other";
    c.name = "same";
    root.AddChild(&a);
    root.AddChild(&b);
    b.AddChild(&c);
    std::map<QString, Transformer*> map;
    Transformer::BuildNameMap(&root, map);
    // Four nodes share three names. The size is checked before the lookup because operator[] would
    // insert a missing key.
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(map["same"], &c);

    std::vector<Transformer*> order;
    Transformer::CollectSubtree(&root, order);
    EXPECT_EQ(order, (std::vector<Transformer*>{&root, &a, &b, &c}));
}

TEST(TransformerVector, SelectExactlyMakesTheListTheSelectionAmongSiblings)
{
    Shape2D parent, a, b, c, bChild;
    parent.AddChild(&a);
    parent.AddChild(&b);
    parent.AddChild(&c);
    b.AddChild(&bChild);
    c.Select();
    bChild.Select();
    parent.Select();

    // An empty list changes nothing; it does not clear the selection.
    Shape2DList none;
    none.SelectExactly();
    EXPECT_TRUE(c.IsSelected());

    Shape2DList list;
    list.push_back(&a);
    list.push_back(&b);
    list.SelectExactly();
    EXPECT_TRUE(a.IsSelected());
    EXPECT_TRUE(b.IsSelected());
    EXPECT_FALSE(c.IsSelected());
    // Being below a listed node does not protect bChild: its own flag is cleared as well.
    EXPECT_FALSE(bChild.IsSelected());
    EXPECT_FALSE(parent.IsSelected());
}

TEST(Transformer, SelectOnlyClearsTheWholeDocumentSelection)
{
    Transformer a, b, a1;
    // Belongs to no tree, so clearing it shows that SelectOnly works on the whole selection and
    // not on a's relatives.
    Element unrelated;
    a.AddChild(&a1);
    a1.Select();
    b.Select();
    unrelated.Select();
    a.SelectOnly();
    EXPECT_TRUE(a.IsSelected());
    EXPECT_FALSE(a1.IsSelected());
    EXPECT_FALSE(b.IsSelected());
    EXPECT_FALSE(unrelated.IsSelected());
}
