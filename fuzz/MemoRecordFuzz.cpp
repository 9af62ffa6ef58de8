// The memo part of the shape record; a refused part appends nothing.
#include "FuzzSupport.h"

#include "pattern/curves/Memo.h"
#include "pattern/pieces/Pattern.h"

using namespace Sartorine;
using namespace VstFuzz;

// Reads a memo part into a list that already holds one memo and, on a refusal, compares the list's
// written bytes with those from before. The pattern that the memos are made for is static and
// shared by the runs, while the list is new each time. The seed is written from two memos, one of
// them with text outside ASCII.
void VstFuzz::WriteSeeds()
{
    Pattern pattern;
    MemoList list;
    for (int i = 0; i < 2; ++i) {
        auto memo = std::make_unique<Memo>(&pattern, nullptr);
        memo->text = QString::fromUtf8(i ? "pocket" : "\xec\xa3\xbc\xeb\xa8\xb8\xeb\x8b\x88");
        memo->position = Vector2(3.5f, -2.0f * i);
        memo->secondWeight = 0.25f;
        memo->thirdWeight = 0.5f;
        // Gives -1 for the first memo and 0 for the second.
        memo->triangle = i - 1;
        list.memos.push_back(std::move(memo));
    }
    Seed("memos-241", Versioned(241, Written([&](FILE* f) { return list.Write(f); })));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Pattern pattern;
    Input input{data, size};
    const unsigned version = input.TakeU16();
    InputStream stream(input.data, input.size);
    MemoList list;
    list.memos.push_back(std::make_unique<Memo>(&pattern, nullptr));
    const std::string before = Written([&](FILE* f) { return list.Write(f); });
    if (!list.Read(stream.get(), version, &pattern, nullptr))
        Require(Written([&](FILE* f) { return list.Write(f); }) == before,
                "a refused memo part changed the list");
    return 0;
}
