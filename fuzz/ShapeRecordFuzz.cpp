// Shape records, text (version 49 and before) and binary, read into a shape
// of a pattern; a refused record leaves the shape as it was.
#include "FuzzSupport.h"

#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2D.h"
#include "sewing/Pin.h"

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

} // namespace

void VstFuzz::WriteSeeds()
{
    Pattern pattern;
    Shape2D square;
    MakeSquare(square, &pattern);
    Seed("binary-241", Versioned(241, Written([&](FILE* f) { return square.Write(f); })));
    Shape2D empty;
    Seed("binary-241-empty", Versioned(241, Written([&](FILE* f) { return empty.Write(f); })));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Pattern pattern;
    Input input{data, size};
    const unsigned version = input.TakeU16();
    InputStream stream(input.data, input.size);
    Shape2D shape;
    MakeSquare(shape, &pattern);
    const std::string before = State(shape);
    if (!shape.Read(stream.get(), version, &pattern, QString(), 1))
        Require(State(shape) == before, "a refused shape record changed the shape");
    return 0;
}
