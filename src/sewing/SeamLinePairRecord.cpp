// SeamLinePair and SeamLinePairList: the seam pair records of the garment
// file, text up to version 49 and binary from 50, every later field gated by
// the file's version. Counts are checked against the bytes left before
// anything is read into.
#include "sewing/SeamLinePair.h"

#include "core/RecordStream.h"
#include "document/Library.h"
#include "meshing/Mesh2D.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace Sartorine {

namespace {

// The shortest text a legacy spring entry can take: "0 0 0 0 0 ".
constexpr uint64_t kShortestTextEntry = 10;
// Four int32 and two float32.
constexpr uint64_t kBinaryEntry = 24;

// The leading blank in the format skips white space and line ends, so a value may stand on a later
// line than the one before it.
bool ScanInt(FILE* file, int& value) { return std::fscanf(file, " %d", &value) == 1; }
// A NaN or an infinity reads as damage, as in the binary form.
bool ScanFloat(FILE* file, float& value)
{
    // The %f conversion also takes the words nan and inf, so a successful scan alone does not mean
    // a usable number.
    return std::fscanf(file, " %f", &value) == 1 && std::isfinite(value);
}

// n legacy spring entries in text: four integers and a float, and a
// second float from version 24. Read and dropped. Each value's blank is
// taken too: in a binary record binary fields follow the last one.
bool SkipTextSprings(FILE* file, unsigned version, int n)
{
    // The count comes from the file, so it is held against the bytes left before the loop starts:
    // 3 entries need at least 30 bytes. The test for a negative n comes first, because -1 cast to
    // uint64_t would be a huge count.
    RecordReader in(file);
    if (n < 0 || !in.CanHold(uint64_t(n), kShortestTextEntry)) return false;
    auto blank = [file] {
        const int c = std::fgetc(file);
        // Takes one blank at most. Any other byte goes back, since it already belongs to the next
        // value.
        if (c != ' ' && c != EOF) std::ungetc(c, file);
    };
    for (int i = 0; i < n; ++i) {
        int v = 0;
        float f = 0.0f;
        for (int k = 0; k < 4; ++k) {
            if (!ScanInt(file, v)) return false;
            blank();
        }
        if (!ScanFloat(file, f)) return false;
        blank();
        // An entry is five values up to version 23 and six from 24. Reading the wrong number would
        // shift every field after it.
        if (version >= 24) {
            if (!ScanFloat(file, f)) return false;
            blank();
        }
    }
    return true;
}

// The second seam line of a text record written in the opposite direction.
void Reverse(SeamLine& line)
{
    // The line still covers the same stretch but runs it from the other end: 0.2 to 0.8 forward
    // becomes 0.8 to 0.2 not forward. All three swaps belong together; flipping Forward alone
    // would select the rest of the outline.
    std::swap(line.StartLine, line.EndLine);
    std::swap(line.StartT, line.EndT);
    line.Forward = !line.Forward;
}

bool InKeptStitchRange(unsigned version)
{
    // Both ranges include their ends. From version 84 on, a version outside them, such as 92 or
    // 204, has its stitch pairs read past and dropped by ReadBinaryRecord.
    return (version >= 84 && version <= 91) || (version >= 201 && version <= 203);
}

} // namespace

// The order of fields must match ReadBinaryRecord as it runs for the newest versions. No count of
// legacy springs is written, which that reader expects only up to version 222.
bool SeamLinePair::Write(FILE* file) const
{
    if (!file || !firstLine.Write(file) || !secondLine.Write(file)) return false;
    RecordWriter out(file);
    out.WriteI32(linkIdentity.second);
    // Takes the place of firstFoldElement in the record. Read sets sewn from the sign of this
    // value, so 0 comes back as sewn and -1 as not sewn.
    out.WriteI32(sewn ? 0 : -1);
    out.WriteFloat(foldStrength);
    out.WriteFloat(foldValue);
    // The count goes ahead of the values so that the reader can check it against the file before
    // it allocates.
    out.WriteI32(static_cast<int32_t>(springIndices.size()));
    for (int32_t v : springIndices) out.WriteI32(v);
    out.WriteBool(activate);
    out.WriteBool(keptFlag != 0);
    out.WriteI32(styleSide);
    out.WriteBool(interactive);
    return out.Ok() && stitchPairs.WriteBinary(file);
}

// Moves the file past one stitch pair, in the order SeamLineStitchShape2DPair::WriteBinary uses.
// The look and the meshes have no fixed size, so they are read into temporaries instead of being
// jumped over. A change to the pair's layout has to be made here too, or every field behind a
// skipped pair is misread.
bool SeamLinePair::SkipStitchPairRecord(FILE* file, unsigned version, const QString& folder)
{
    StitchProperty look;
    if (!look.ReadRecord(file, folder, version)) return false;
    // Clamped so that a version above the int range does not turn negative in the cast.
    const int meshVersion = static_cast<int>(std::min(version, 0x7fffffffu));
    for (int side = 0; side < 2; ++side) {
        Mesh2D mesh;
        if (!ParametricLine::SkipBinary(file) || !mesh.ReadFaces(file, meshVersion) ||
            !mesh.ReadVertices(file, meshVersion))
            return false;
    }
    RecordReader in(file);
    // The two closing floats of the pair, its from and to, four bytes each.
    return in.Skip(8);
}

namespace {

bool ReadTextRecord(SeamLinePair& p, FILE* file, unsigned version, Transformer* container,
                    unsigned patternIndexBase)
{
    int sameDirection = 0;
    if (!ScanInt(file, sameDirection) ||
        !p.firstLine.Read(file, version, container, patternIndexBase) ||
        !p.secondLine.Read(file, version, container, patternIndexBase))
        return false;
    // The text form gives only a flag for the relative direction. Zero means the second line was
    // stored running against the first, so it is turned round here.
    if (sameDirection == 0) Reverse(p.secondLine);
    int ignored = 0, springs = 0;
    if (!ScanInt(file, ignored) || !ScanInt(file, springs)) return false;
    if (version >= 31 && !ScanInt(file, ignored)) return false;
    // Below version 33 these three fields are absent and keep the values Init gave them.
    if (version >= 33) {
        int mark = -1;
        float strength = 0.0f, fold = 0.0f;
        if (!ScanInt(file, mark) || !ScanFloat(file, strength) || !ScanFloat(file, fold))
            return false;
        p.firstFoldElement = mark;
        p.foldStrength = strength;
        p.foldValue = fold;
    }
    // Overrides a strength that was read as well: a version 35 record holding 0.4 still ends with
    // 1.0. The stored value counts from version 38 on.
    if (version <= 37) p.foldStrength = 1.0f;
    if (!SkipTextSprings(file, version, springs)) return false;
    if (version >= 32 && version <= 41) {
        int distances = 0;
        RecordReader in(file);
        // Two bytes are the least a distance can take, a digit and its separator. The distances
        // are scanned only to reach the next record.
        if (std::fscanf(file, " DistanceCount: %d", &distances) != 1 || distances < 0 ||
            !in.CanHold(uint64_t(distances), 2))
            return false;
        for (int i = 0; i < distances; ++i) {
            float d = 0.0f;
            if (!ScanFloat(file, d)) return false;
        }
    }
    return true;
}

// Fields go straight into p as they are read, so after a false return p is partly filled and has
// to be discarded, as SeamLinePairList::Read does.
bool ReadBinaryRecord(SeamLinePair& p, FILE* file, unsigned version, Transformer* container,
                      unsigned patternIndexBase, const QString& folder)
{
    if (!p.firstLine.Read(file, version, container, patternIndexBase) ||
        !p.secondLine.Read(file, version, container, patternIndexBase))
        return false;
    RecordReader in(file);
    if (version >= 64) {
        int32_t link = 0;
        if (!in.ReadI32(link)) return false;
        p.linkIdentity.second = link;
    }
    // Stays 0 above version 222, where the record has neither the count nor the entries.
    uint32_t springs = 0;
    if (version <= 222 && !in.ReadU32(springs)) return false;
    if (!in.ReadI32(p.firstFoldElement) || !in.ReadFloat(p.foldStrength) ||
        !in.ReadFloat(p.foldValue))
        return false;
    if (version <= 222) {
        // Versions 50 and 51 are binary records that still hold their springs as text.
        // SkipTextSprings takes an int, hence the limit on the count before the cast. From 52 to
        // 222 each entry is 24 bytes, so 10 springs move the file on by 240.
        if (version <= 51) {
            if (springs > 0x7fffffffu || !SkipTextSprings(file, version, int(springs))) return false;
        } else {
            if (!in.CanHold(springs, kBinaryEntry)) return false;
            for (uint32_t i = 0; i < springs; ++i)
                if (!in.Skip(uint32_t(kBinaryEntry))) return false;
        }
    }
    if (version >= 69) {
        uint32_t m = 0;
        // The count is checked at four bytes per index before the vector is sized, so a damaged
        // count cannot ask for a huge allocation.
        if (!in.ReadCount(m, 4)) return false;
        std::vector<int32_t> indices(m);
        for (int32_t& v : indices)
            if (!in.ReadI32(v)) return false;
        p.springIndices.swap(indices);
    }
    if (version >= 75 && !in.ReadBool(p.activate)) return false;
    if (version >= 218) {
        bool kept = false;
        if (!in.ReadBool(kept)) return false;
        p.keptFlag = kept ? 1 : 0;
    }
    if (version >= 232 && !in.ReadI32(p.styleSide)) return false;
    if (version >= 235 && !in.ReadBool(p.interactive)) return false;
    if (version < 84) return true;
    // Here a single stitch pair record stands ahead of the counted list and has to be passed
    // first; otherwise its bytes would be taken for the count.
    if (InKeptStitchRange(version)) {
        if (!SeamLinePair::SkipStitchPairRecord(file, version, folder)) return false;
        SeamLineStitchShape2DPairList read(false);
        if (!read.ReadBinary(file, version, &p, folder)) return false;
        // Both lists now hold the same pointers. ownedStitchPairs is marked as their owner, while
        // stitchPairs is the list the rest of the class walks and edits.
        p.stitchPairs = read;
        p.ownedStitchPairs.elements = read.elements;
        p.ownedStitchPairs.ownsElements = true;
        read.elements.clear();
        return true;
    }
    uint32_t discarded = 0;
    // Eight bytes are the least a pair can take, its two fractions. The records are then parsed
    // one by one just to find where this seam pair ends.
    if (!in.ReadU32(discarded) || !in.CanHold(discarded, 8)) return false;
    for (uint32_t i = 0; i < discarded; ++i)
        if (!SeamLinePair::SkipStitchPairRecord(file, version, folder)) return false;
    return true;
}

} // namespace

bool SeamLinePair::Read(FILE* file, unsigned version, Transformer* container,
                        unsigned patternIndexBase, const QString& folder)
{
    if (!file) return false;
    // Must come before the reading: fields that the file's version lacks keep these starting
    // values.
    Init();
    const bool text = version <= 49;
    const bool ok = text ? ReadTextRecord(*this, file, version, container, patternIndexBase)
                         : ReadBinaryRecord(*this, file, version, container, patternIndexBase, folder);
    if (!ok) return false;
    // Needs both seam lines in place, since each stitch is fitted to them. A text record brings no
    // stitch pairs, so there is nothing to fit.
    if (!text) RebuildStitchShapes();
    sewn = firstFoldElement >= 0;
    // Depends on sewn from the line above and on activate from the record, so it cannot move up.
    // An active, sewn pair between patterns starts with no spring indices, whatever the file held.
    if (ConnectsPatterns() && sewn && activate) springIndices.clear();
    AllocateRibbon();
    return true;
}

bool SeamLinePairList::Write(FILE* file) const
{
    if (!file) return false;
    uint32_t count = 0;
    // Null entries are left out of the count and of the loop below alike: a list of A, null, B
    // writes 2 and then two records.
    for (const SeamLinePair* p : elements)
        if (p) ++count;
    RecordWriter out(file);
    out.WriteU32(count);
    if (!out.Ok()) return false;
    for (const SeamLinePair* p : elements)
        if (p && !p->Write(file)) return false;
    return true;
}

bool SeamLinePairList::Read(FILE* file, unsigned version, Transformer* container,
                            unsigned patternIndexBase, const QString& folder)
{
    if (!file) return false;
    RecordReader in(file);
    uint32_t count = 0;
    if (version <= 49) {
        int n = 0;
        // Each pair takes at least its number line and two seam lines.
        if (std::fscanf(file, " SeamLinePairCount %d", &n) != 1 || n < 0 ||
            !in.CanHold(uint64_t(n), 16))
            return false;
        count = uint32_t(n);
    } else if (!in.ReadCount(count, 8)) {
        return false;
    }
    // The pairs stay in local ownership until the last one has been read. If the third of five
    // fails, the first two are freed and neither this list nor the library has changed.
    std::vector<std::unique_ptr<SeamLinePair>> read;
    read.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (version <= 49) {
            int number = 0;
            // The number has to be there but is not used; a pair's place follows from the order in
            // the file.
            if (std::fscanf(file, " SeamLinePair[%d]", &number) != 1) return false;
        }
        auto pair = std::make_unique<SeamLinePair>();
        if (!pair->Read(file, version, container, patternIndexBase, folder)) return false;
        read.push_back(std::move(pair));
    }
    for (auto& p : read) {
        // Ownership leaves the unique_ptr here. The same object goes into this list and the
        // library, and its reference count rises by one.
        SeamLinePair* pair = p.release();
        push_back(pair);
        gLibrary.seamLinePairs.push_back(pair);
        ++pair->referenceCount;
    }
    if (version >= 50) binaryLoaded = 1;
    return true;
}

} // namespace Sartorine
