// The cloth controller's block of a garment file, read by the load
// constructor over a small garment of two patterns: the solver block of
// files before 200, then the size data. A refused block takes nothing over.
#include "FuzzSupport.h"
#include "FuzzGarment.h"

#include "cloth/ClothController.h"
#include "scene/Transformer3D.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

template <class T> void Put(std::string& bytes, T value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Two particles, no triangles, wings or springs.
std::string SolverBlock()
{
    std::string b;
    Put(b, uint32_t(2));
    for (float v : {0.f, 1.f, 2.f, 3.f, 4.f, 5.f}) Put(b, v);
    Put(b, uint32_t(0));
    for (int k = 0; k < 2; ++k) {
        Put(b, int32_t(12));
        Put(b, int32_t(0));
        Put(b, 0.0f);
        Put(b, 0.0f);
    }
    for (int k = 0; k < 2; ++k) Put(b, 0.0f);
    Put(b, uint32_t(0));
    Put(b, uint32_t(0));
    return b;
}

std::string SizeData()
{
    std::string b;
    Put(b, uint8_t(1));
    Put(b, uint32_t(26));
    for (int k = 0; k < 26; ++k) Put(b, 100.0f + float(k));
    return b;
}

} // namespace

void VstFuzz::WriteSeeds()
{
    Seed("v241-none", Versioned(241, std::string(1, '\1') + std::string(1, '\0')));
    Seed("v241-sizes", Versioned(241, std::string(1, '\1') + SizeData()));
    Seed("v92-sizes", Versioned(92, std::string(1, '\1') + SolverBlock() + SizeData()));
    Seed("v64", Versioned(64, std::string(1, '\0') + SolverBlock()));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input input{data, size};
    const uint32_t version = input.TakeU16() % 242;
    const uint8_t fit = input.TakeU8();
    {
        TwoPatterns garment(4);
        ClothItems items;
        items.patterns.push_back(&garment.first);
        items.patterns.push_back(&garment.second);
        InputStream stream(input.data, input.size);
        uint8_t missing = 0;
        bool loaded = false;
        ClothController cloth(stream.get(), version, items, {}, DeforSartorProperties(),
                              ClothControllerDisplayState(), fit, missing, loaded);
        if (!loaded) {
            Require(garment.first.referenceCount == 0 && garment.first.clothController == nullptr &&
                        cloth.patterns.empty() && cloth.renderNode == nullptr,
                    "a refused controller block took the garment over");
        } else {
            Require(!cloth.HasSimulationData() && cloth.vertexCount == 0,
                    "a read controller block left a cloth mesh");
            delete cloth.renderNode;
            cloth.renderNode = nullptr;
        }
        // The garment's patterns are the fixture's, not the store's.
        cloth.ReleaseGarmentItems();
        items.patterns.Clear(false);
    }
    EndInput();
    return 0;
}
