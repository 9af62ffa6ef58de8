// Shape-list records, text (version 49 and before) and binary, appended to a
// list of a pattern; a refused list appends nothing.
#include "FuzzSupport.h"
#include "FuzzGarment.h"

#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2D.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/Pin.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

Shape2D* Triangle(float x)
{
    auto* shape = new Shape2D;
    const Vector2 corners[3] = {{x, 0}, {x + 50, 0}, {x, 50}};
    for (const Vector2& c : corners) shape->Points.push_back(new Point(c));
    shape->Points.UpdateIndices();
    for (int i = 0; i < 3; ++i)
        shape->Lines.push_back(new Line(shape->Points[i], shape->Points[(i + 1) % 3], ElementIdentity()));
    shape->OwnWorkingOutline();
    return shape;
}

} // namespace

void VstFuzz::WriteSeeds()
{
    Shape2DList list(true);
    list.push_back(Triangle(0));
    list.push_back(Triangle(100));
    Seed("binary-241", Versioned(241, Written([&](FILE* f) { return list.Write(f); })));
    // A shape of a pattern with an outer-line stitch and a thick line.
    Pattern pattern;
    Shape2D* decorated = Triangle(200);
    pattern.innerShapes.push_back(decorated);
    pattern.AddChild(decorated);
    AddOwnedStitch(*decorated, decorated->Lines[0], decorated->Lines[1], 0.5f, 0.5f, true);
    AddOwnedThickLine(*decorated, decorated->Lines[2], decorated->Lines[0], 0.25f, 0.75f, true);
    Shape2DList decoratedList;
    decoratedList.push_back(list[0]);
    decoratedList.push_back(decorated);
    Seed("binary-241-stitch-and-thick-line",
         Versioned(241, Written([&](FILE* f) { return decoratedList.Write(f); })));
    decorated->DetachFromParent();
    pattern.innerShapes.Clear(false);
    delete decorated;
    Seed("text-45-empty", Versioned(45, " ShapeCount: 0\n"));
    Seed("text-45-two", Versioned(45, " ShapeCount: 2\n Shape[0]\n" + TextSquareShape(45) +
                                          " Shape[1]\n" + TextSquareShape(45)));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Scoped, so that what the list and its pattern held is freed by this
    // input's clear-up and not left for the next.
    {
        Pattern pattern;
        Input input{data, size};
        const unsigned version = input.TakeU16();
        InputStream stream(input.data, input.size);
        Shape2DList list(true);
        list.push_back(Triangle(0));
        const size_t children = pattern.children.size();
        const int pins = PinGroupCounter;
        if (!list.Read(stream.get(), version, &pattern)) {
            Require(list.size() == 1, "a refused shape list changed the list");
            Require(pattern.children.size() == children,
                    "a refused shape list left shapes in the pattern");
            Require(PinGroupCounter == pins, "a refused shape list moved the pin counter");
        }
        for (Shape2D* shape : list) shape->DetachFromParent();
    }
    EndInput();
    return 0;
}
