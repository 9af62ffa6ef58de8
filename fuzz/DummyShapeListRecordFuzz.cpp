// Dummy-shape list records of a pattern, text (version 49 and before) and
// binary; a refused list appends nothing and leaves the pin counter.
#include "FuzzSupport.h"
#include "FuzzGarment.h"

#include "pattern/curves/DummyShape2D.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/Pin.h"

using namespace Sartorine;
using namespace VstFuzz;

void VstFuzz::WriteSeeds()
{
    DummyShape2DList list(true);
    for (float x : {0.0f, 100.0f}) {
        auto* shape = new DummyShape2D;
        const Vector2 corners[3] = {{x, 0}, {x + 50, 0}, {x, 50}};
        for (const Vector2& c : corners) shape->Points.push_back(new Point(c));
        shape->Points.UpdateIndices();
        for (int i = 0; i < 3; ++i)
            shape->Lines.push_back(new Line(shape->Points[i], shape->Points[(i + 1) % 3], ElementIdentity()));
        shape->OwnWorkingOutline();
        list.push_back(shape);
    }
    Seed("binary-241", Versioned(241, Written([&](FILE* f) { return list.WriteBinary(f); })));
    // The second shape under a pattern, with a stitch and a thick line.
    Pattern pattern;
    DummyShape2D* decorated = list[1];
    pattern.innerShapes.push_back(decorated);
    pattern.AddChild(decorated);
    AddOwnedStitch(*decorated, decorated->Lines[0], decorated->Lines[1], 0.5f, 0.5f, true);
    AddOwnedThickLine(*decorated, decorated->Lines[2], decorated->Lines[0], 0.25f, 0.75f, true);
    Seed("binary-241-stitch-and-thick-line",
         Versioned(241, Written([&](FILE* f) { return list.WriteBinary(f); })));
    decorated->DetachFromParent();
    pattern.innerShapes.Clear(false);
    Seed("text-45-empty", Versioned(45, " DummyShapeCount: 0\n"));
    // Before 49 a dummy shape has its colour, from 49 its type.
    Seed("text-45-one", Versioned(45, " DummyShapeCount: 1\n DummyShape[0]\nColor: 0.5 0.5 0.5\n"
                                      "IsHole: 1\nFolded: 0\n" + TextSquareBody(45)));
    Seed("text-49-one", Versioned(49, " DummyShapeCount: 1\n DummyShape[0]\nDummyType: 2\n"
                                      "IsHole: 0\nFolded: 1\n" + TextSquareBody(49)));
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
        DummyShape2DList list(true);
        const size_t children = pattern.children.size();
        const int pins = PinGroupCounter;
        if (!list.Read(stream.get(), version, &pattern)) {
            Require(list.size() == 0, "a refused dummy-shape list changed the list");
            Require(pattern.children.size() == children,
                    "a refused dummy-shape list left shapes in the pattern");
            Require(PinGroupCounter == pins, "a refused dummy-shape list moved the pin counter");
        }
        for (DummyShape2D* shape : list) shape->DetachFromParent();
    }
    EndInput();
    return 0;
}
