// Two selection lists compared entry by entry: order, vanished and reused
// elements, bits beyond the first list's lengths, particles.
#include "core/Element.h"
#include "core/SelectionSnapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Sartorine;

TEST(SelectionComparison, ListPairs)
{
    Element a, b;
    auto* doomedA = new Element;
    auto* doomedB = new Element;
    const SelectionSnapshot goneA(doomedA), goneB(doomedB);
    delete doomedA;
    delete doomedB;
    // A snapshot whose id now names another element.
    SelectionSnapshot reused(&a);
    reused.elementId = b.id;

    auto with = [](Element* e, std::function<void(SelectionSnapshot&)> edit) {
        SelectionSnapshot s(e);
        s.pointBits = {true, false};
        s.lineBits = {false, true};
        s.controlPointBits = {{true}, {false, false}};
        s.particleMarks = {{1, 0}, {4, 0}};
        edit(s);
        return s;
    };
    auto same = [](SelectionSnapshot&) {};
    using List = std::vector<SelectionSnapshot>;
    struct Case {
        const char* name;
        List first, second;
        bool expected;
    };
    const Case cases[] = {
        {"both empty", {}, {}, true},
        {"empty and not", {}, {with(&a, same)}, false},
        {"same entries", {with(&a, same), with(&b, same)}, {with(&a, same), with(&b, same)}, true},
        {"other order", {with(&a, same), with(&b, same)}, {with(&b, same), with(&a, same)}, false},
        {"two vanished elements", {goneA}, {goneB}, true},
        {"vanished against live", {goneA}, {with(&a, same)}, false},
        {"reused id", {reused}, {SelectionSnapshot(&a)}, false},
        {"one more point",
         {with(&a, same)},
         {with(&a, [](SelectionSnapshot& s) { s.pointBits[1] = true; })},
         false},
        {"other line",
         {with(&a, same)},
         {with(&a, [](SelectionSnapshot& s) { s.lineBits[0] = true; })},
         false},
        {"other control point",
         {with(&a, same)},
         {with(&a, [](SelectionSnapshot& s) { s.controlPointBits[1][1] = true; })},
         false},
        {"extra bits in the second only",
         {with(&a, same)},
         {with(&a,
               [](SelectionSnapshot& s) {
                   s.pointBits.push_back(true);
                   s.lineBits.push_back(true);
                   s.controlPointBits[0].push_back(true);
                   s.controlPointBits.push_back({true});
               })},
         true},
        {"second's bits shorter",
         {with(&a, same)},
         {with(&a, [](SelectionSnapshot& s) { s.controlPointBits[1].pop_back(); })},
         false},
        {"particles grew",
         {with(&a, same)},
         {with(&a, [](SelectionSnapshot& s) { s.particleMarks[7] = 0; })},
         false},
        {"other particle",
         {with(&a, same)},
         {with(&a,
               [](SelectionSnapshot& s) {
                   s.particleMarks.erase(4);
                   s.particleMarks[5] = 0;
               })},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsSameSelection(c.first, c.second), c.expected);
    }
}
