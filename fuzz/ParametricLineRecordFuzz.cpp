// Feeds bytes to the stretch record readers as the garment reader calls
// them: the first byte picks the file version (text form below 50), the rest
// is the record, read against two patterns of which the second has an inner
// shape, then again on a known shape.
#include "core/Failure.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ParametricLine.h"
#include "scene/Transformer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Sartorine;

namespace {

void MakeSquare(Shape2D& shape, float x)
{
    const int kind = shape.kind;
    shape.InitFromPointsStraight({{x, 0}, {x + 100, 0}, {x + 100, 100}, {x, 100}}, nullptr, true,
                                 false, false);
    shape.kind = kind;
    shape.UpdateGeometry(false);
}

// A damaged record must be refused, never reach an internal check.
void AbortOnFailedCheck(const char* sourceFile, int line)
{
    std::fprintf(stderr, "failed internal check: %s, line %d\n", sourceFile, line);
    std::abort();
}

struct Garment {
    Transformer editor;
    Pattern first, second;
    Shape2D inner;

    Garment()
    {
        editor.kind = KindPatternEditor;
        MakeSquare(first, 0);
        MakeSquare(second, 200);
        MakeSquare(inner, 220);
        editor.AddChild(&first);
        editor.AddChild(&second);
        second.innerShapes.push_back(&inner);
        second.AddChild(&inner);
        editor.RenumberChildren();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Garment* garment = [] {
        SetAssertHandler(AbortOnFailedCheck);
        return new Garment;
    }();
    if (size < 1) return 0;
    const unsigned version = data[0] < 128 ? data[0] % 50 : 50 + data[0];
    std::vector<uint8_t> record(data + 1, data + size);
    record.push_back(0); // fmemopen needs a buffer even for an empty record
    for (int pass = 0; pass < 2; ++pass) {
        FILE* file = fmemopen(record.data(), size - 1 == 0 ? 1 : size - 1, "rb");
        if (!file) return 0;
        ParametricLine line;
        if (pass == 0)
            line.Read(file, version, &garment->editor, data[0] & 1u);
        else
            line.ReadBinaryOnShape(file, version, &garment->inner);
        if (line.OwnerShape) line.GetLength();
        std::fclose(file);
    }
    return 0;
}
