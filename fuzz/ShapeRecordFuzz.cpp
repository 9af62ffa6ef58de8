// Shape records, text (version 49 and before) and binary, read into a shape
// of a pattern; a refused record leaves the shape as it was.
#include "FuzzSupport.h"
#include "FuzzGarment.h"

#include "document/Library.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2D.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/Pin.h"
#include "sewing/SewingStyleProperty.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

std::string State(Shape2D& shape)
{
    return Written([&](FILE* f) { return shape.Write(f); }) + std::to_string(PinGroupCounter) + "/" +
           std::to_string(shape.Memos.memos.size());
}

// A square outline with a curved side, a memo and bending wings.
void MakeSquare(Shape2D& shape, Pattern* pattern)
{
    const Vector2 corners[4] = {{0, 0}, {100, 0}, {100, 80}, {0, 80}};
    for (const Vector2& c : corners) shape.Points.push_back(new Point(c));
    shape.Points.UpdateIndices();
    for (int i = 0; i < 4; ++i)
        shape.Lines.push_back(new Line(shape.Points[i], shape.Points[(i + 1) % 4], ElementIdentity()));
    shape.OwnWorkingOutline();
    shape.Lines[1]->SetFromPositions(shape.Points[1], shape.Points[2], {{120, 40}},
                                     Line::QUADRATIC_CURVE, ElementIdentity(), ElementIdentity());
    shape.BendingWingIndices = {1, 2};
    auto memo = std::make_unique<Memo>(pattern, &shape);
    memo->text = QStringLiteral("pocket");
    memo->position = Vector2(10, 10);
    shape.Memos.memos.push_back(std::move(memo));
}

// An outer-line stitch and a thick line on the shape, owned by it.
void Decorate(Shape2D& shape)
{
    AddOwnedStitch(shape, shape.Lines[0], shape.Lines[2], 0.25f, 0.5f, true);
    AddOwnedThickLine(shape, shape.Lines[3], shape.Lines[1], 0.0f, 0.75f, false)->Flip = true;
}

} // namespace

void VstFuzz::WriteSeeds()
{
    Pattern pattern;
    Shape2D square;
    MakeSquare(square, &pattern);
    Seed("binary-241", Versioned(241, Written([&](FILE* f) { return square.Write(f); })));
    // Stitches and thick lines are written for shapes of a pattern.
    Shape2D decorated;
    MakeSquare(decorated, &pattern);
    pattern.innerShapes.push_back(&decorated);
    pattern.AddChild(&decorated);
    Decorate(decorated);
    Seed("binary-241-stitch-and-thick-line",
         Versioned(241, Written([&](FILE* f) { return decorated.Write(f); })));
    decorated.DetachFromParent();
    pattern.innerShapes.Clear(false);
    Shape2D empty;
    Seed("binary-241-empty", Versioned(241, Written([&](FILE* f) { return empty.Write(f); })));
    for (unsigned version : {49u, 40u, 33u, 30u})
        Seed("text-" + std::to_string(version), Versioned(version, TextSquareShape(version)));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Pattern pattern;
    Input input{data, size};
    const unsigned version = input.TakeU16();
    InputStream stream(input.data, input.size);
    // The stored styles the thick-line block may name.
    static SewingStyleProperty* stored = new SewingStyleProperty;
    gLibrary.extraEntries = {stored};
    {
        Shape2D shape;
        MakeSquare(shape, &pattern);
        const std::string before = State(shape);
        if (!shape.Read(stream.get(), version, &pattern, QString(), 1))
            Require(State(shape) == before, "a refused shape record changed the shape");
    }
    gLibrary.extraEntries.clear();
    EndInput();
    return 0;
}
