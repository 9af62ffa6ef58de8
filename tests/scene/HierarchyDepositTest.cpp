// A deposited subtree restored after its child lists were reordered, grown
// or shuffled at two levels.
#include "scene/HierarchyDeposit.h"
#include "scene/Transformer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Sartorine;

namespace {

// Copies the list into a plain vector, so a comparison checks the node pointers and their order
// together.
std::vector<Transformer*> ChildrenOf(const Transformer& node)
{
    return std::vector<Transformer*>(node.children.begin(), node.children.end());
}

} // namespace

TEST(HierarchyDeposit, RestoreGivesTheStoredOrderAtEveryLevel)
{
    // Each edit gets the root, its three children, the first child's two children and one node
    // outside the tree, and damages the tree after the deposit was taken.
    struct Case {
        const char* name;
        std::function<void(Transformer& root, Transformer* c[3], Transformer* g[2],
                           Transformer& extra)>
            edit;
    };
    const Case cases[] = {
        {"reordered",
         [](Transformer& root, Transformer* c[3], Transformer* [2], Transformer&) {
             // Writing to elements directly changes only the list; the parent and owner of the
             // nodes stay as they were.
             root.children.elements = {c[2], c[0], c[1]};
         }},
        {"a child added", [](Transformer& root, Transformer* [3], Transformer* [2],
                             Transformer& extra) { root.AddChild(&extra); }},
        {"grandchildren reordered and moved up",
         [](Transformer& root, Transformer* c[3], Transformer* g[2], Transformer&) {
             c[0]->children.elements = {g[1], g[0]};
             // The third child drops out of the root's list while a grandchild takes a place in
             // it, so Restore has to mend two lists and the grandchild's parent and owner.
             root.children.elements = {c[1], g[0], c[0]};
             g[0]->parent = g[0]->owner = &root;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transformer root, a, b, cc, ga, gb, extra;
        root.AddChild(&a);
        root.AddChild(&b);
        root.AddChild(&cc);
        a.AddChild(&ga);
        a.AddChild(&gb);
        Transformer* children[3] = {&a, &b, &cc};
        Transformer* grandchildren[2] = {&ga, &gb};
        HierarchyDeposit deposit(&root);
        // One deposit per direct child: 3, not 5, as the grandchildren belong a level further
        // down.
        ASSERT_EQ(deposit.childDeposits.size(), 3u);

        c.edit(root, children, grandchildren, extra);
        deposit.Restore();

        EXPECT_EQ(ChildrenOf(root), (std::vector<Transformer*>{&a, &b, &cc}));
        EXPECT_EQ(ChildrenOf(a), (std::vector<Transformer*>{&ga, &gb}));
        for (Transformer* child : children) {
            EXPECT_EQ(child->parent, &root);
            EXPECT_EQ(child->owner, &root);
        }
        for (Transformer* grandchild : grandchildren) {
            EXPECT_EQ(grandchild->parent, &a);
            EXPECT_EQ(grandchild->owner, &a);
        }
        // The later child is out of the tree and still a valid node.
        EXPECT_FALSE(root.ContainsInSubtree(&extra));
        EXPECT_TRUE(extra.children.empty());
        // The nodes are locals, destroyed in reverse order and so children before parents;
        // emptying the lists first leaves no parent naming a dead child.
        root.children.elements.clear();
        a.children.elements.clear();
    }
}

TEST(HierarchyDeposit, StoreAgainRetakesTheSubtree)
{
    Transformer root, a, b;
    root.AddChild(&a);
    HierarchyDeposit deposit(&root);
    root.AddChild(&b);
    // The second Store has to replace the first. Keeping the old one would restore {a} without b,
    // and adding to it would list a twice.
    deposit.Store(&root);
    root.children.elements = {&b};
    deposit.Restore();
    EXPECT_EQ(ChildrenOf(root), (std::vector<Transformer*>{&a, &b}));
    root.children.elements.clear();
}
