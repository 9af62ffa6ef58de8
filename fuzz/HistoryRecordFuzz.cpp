// The garment history record of every version; a refused record is reported,
// never fatal, and reading one never changes anything but the record.
#include "FuzzSupport.h"

#include "pattern/pieces/ClothFileInfo.h"
#include "support/HistoryRecordBytes.h"

using namespace Sartorine;
using namespace VstFuzz;
using VstTest::HistoryRecord;
using VstTest::Sealed;

void VstFuzz::WriteSeeds()
{
    ClothFileInfo info;
    info.editCount = 12;
    info.formatVersion = 241;
    info.programVersion = QStringLiteral("1.0.2.7");
    // The 241 seed comes from the record's own Write; the older layouts are built by
    // HistoryRecord, with the same version number given to it and to Versioned.
    Seed("history-241", Versioned(241, Written([&](FILE* f) { return info.Write(f); })));
    Seed("history-200", Versioned(200, HistoryRecord(200, Sealed("9 frank 200 1.2.3.4 "))));
    Seed("history-120-five", Versioned(120, HistoryRecord(120, Sealed("5 erin 120 14428 "))));
    // The cut is made on what Sealed returns, not on its argument, so Sealed still works on the
    // text with both spaces.
    Seed("history-120-four",
         Versioned(120, HistoryRecord(120, Sealed("5  120 14428 ").remove(1, 1))));
    Seed("history-57", Versioned(57, HistoryRecord(57, Sealed("8 dan "))));
    Seed("history-56", Versioned(56, HistoryRecord(56, Sealed("7 carol "))));
    Seed("history-54", Versioned(54, HistoryRecord(54, Sealed("4 5 6 bob t2 t3 t4 "))));
    Seed("history-40", Versioned(40, HistoryRecord(40, Sealed("1 2 3 alice t2 t3 t4 "))));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input input{data, size};
    // The version has to be taken first: the stream gets only the bytes left after it.
    const unsigned version = input.TakeU16();
    InputStream stream(input.data, input.size);
    ClothFileInfo info;
    // The result is dropped because a refusal is a valid outcome; an input fails only if Read
    // itself crashes or trips a check.
    info.Read(stream.get(), version);
    return 0;
}
