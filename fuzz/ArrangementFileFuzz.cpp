// The arrangement point side file (.arr): a stream-mode container, or an
// older plain file (binary or text records, possibly gzip), loaded into the
// document's list. A refused file leaves the list as it was.
#include "FuzzSupport.h"

#include "avatar/Arrangement.h"
#include "document/LibraryArrangementFiles.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

// Loads input bytes as an arrangement file while the document's lists hold one known point, and
// writes the seeds for that run. A point's pointer sits in both lists, so the reset empties the
// plain list and leaves the points to heldArrangements. The same reset and "Kept" point are made
// before the first input and again by the last callback given to FeedListFile.
void ResetLists()
{
    gLibrary.arrangements.elements.clear();
    gLibrary.heldArrangements.Clear(true);
    gLibrary.heldArrangements.ownsElements = false;
    gLibrary.arrangementFile.SetFilePath("NULL");
}

Arrangement* NewPoint(const QString& name, float positionX)
{
    auto* point = new Arrangement;
    point->name = name;
    point->boundingVolumeName = "Torso";
    point->positionX = positionX;
    point->wrapDirection = 2;
    point->upDownReverse = true;
    return point;
}

void AddPoint(const QString& name, float positionX)
{
    // One object goes into both lists, so only heldArrangements is marked as owner; two owners
    // would delete the point twice.
    Arrangement* point = NewPoint(name, positionX);
    gLibrary.arrangements.push_back(point);
    gLibrary.heldArrangements.push_back(point);
    gLibrary.heldArrangements.ownsElements = true;
}

std::string U32(uint32_t v)
{
    std::string b;
    // Lowest byte first: 241 becomes F1 00 00 00.
    for (int i = 0; i < 4; ++i) b.push_back(char((v >> (8 * i)) & 0xff));
    return b;
}

} // namespace

void VstFuzz::WriteSeeds()
{
    ResetLists();
    AddPoint("Left", 0.25f);
    AddPoint("Right", -0.25f);
    const QString path = Folder() + "/seed.arr";
    if (SaveArrangementFile(path)) Seed("container", FileBytes(path));
    // This point never enters the lists, so the unique_ptr has to free it.
    std::unique_ptr<Arrangement> point(NewPoint("Binary point", 1));
    // Version word, record count, then one binary record.
    const std::string plain = U32(241) + U32(1) + Written([&](FILE* f) { return point->WriteBinary(f); });
    Seed("plain-241", plain);
    // The same header under a version above the reader's.
    Seed("plain-newer", U32(242) + plain.substr(4));
    Seed("gzip-plain-241", Gzipped(plain));
    // The version and count stay binary words here; only the two records after them are text.
    Seed("text-39", U32(39) + U32(2) + "\"Left\" \"Torso\"\n1 0.250000 0 0 0\n" +
                        "\"Right\" \"Torso\"\n1 -0.250000 0 0 0\n");
    ResetLists();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        ResetLists();
        AddPoint("Kept", 5.0f);
        return true;
    }();
    (void)ready;
    FeedListFile(
        QStringLiteral("input.arr"), data, size, gLibrary.arrangements, gLibrary.heldArrangements,
        [](const QString& path) { return LoadArrangementFile(path, false); },
        [] {
            ResetLists();
            AddPoint("Kept", 5.0f);
        },
        "a refused arrangement file changed the list");
    return 0;
}
