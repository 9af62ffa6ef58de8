// Piping: construction, the property operations and the piping record of
// the garment body; PipingBuild.cpp makes, places and sews the strip.
#include "sewing/Piping.h"

#include "core/Failure.h"
#include "core/RecordStream.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/PatternList.h"
#include "pattern/pieces/PipingPattern.h"
#include "pattern/seams/ParametricLine.h"

#include <cmath>
#include <memory>

namespace Sartorine {

namespace {

constexpr unsigned kFirstPipingVersion = 235;
// The width a strip is built for.
constexpr float kDefaultWidth = 3.0f;
// The least a stretch record takes: depth, index, colour, two lines, two
// parameters and the direction.
constexpr uint64_t kStretchRecordMinimum = 37;

} // namespace

Piping::Piping()
{
    kind = KindPiping;
    name = QStringLiteral("Piping_%1").arg(id);
}

Piping::~Piping() { DropReferences(); }

// Can be called repeatedly: the flag is cleared with the pointers, so a second call lowers no
// count. A piping that took no references just forgets its pointers.
void Piping::DropReferences()
{
    if (holdsReferences_) {
        if (pattern) --pattern->referenceCount;
        for (SeamLinePair* pair : seamPairs)
            if (pair) --pair->referenceCount;
    }
    holdsReferences_ = false;
    pattern = nullptr;
    seamPairs.Clear(false);
}

void Piping::SetHidden(bool value)
{
    // The flag is set even without a strip, where ShowStripIn3D changes nothing.
    hidden = value;
    ShowStripIn3D(!value);
}

bool Piping::ShowStripIn3D(bool shown)
{
    if (!pattern) return false;
    pattern->shownIn3D = shown ? 1 : 0;
    if (MatShape* shape = pattern->GetRenderShape()) shape->shown = shown;
    return true;
}

// For width 6 the circumference becomes 18.85 and the scale 6 / 3 = 2, so a frame axis of (0, 1)
// becomes (0, 2).
void Piping::SetWidth(float value)
{
    stAssert(pattern != nullptr, "Piping", 1);
    if (!pattern) return;
    width = value;
    pattern->circumference = value * kPipingPi;
    // The frame's y axis keeps its direction and takes the new length.
    Matrix3& m = pattern->matrix;
    const float length = std::sqrt(m.m[3] * m.m[3] + m.m[4] * m.m[4]);
    const float scale = value / kDefaultWidth;
    if (length > 1e-6f) {
        // Dividing by the present length makes the result depend on the new width alone; setting 6
        // twice still gives length 2.
        m.m[3] *= scale / length;
        m.m[4] *= scale / length;
    } else {
        // An axis without length has no direction to keep, so it restarts along y. A width of 0
        // leaves such an axis, and the next width set recovers from it here.
        m.m[3] = 0.0f;
        m.m[4] = scale;
    }
    placed = false;
}

void Piping::SetParticleDistance(float value)
{
    stAssert(pattern != nullptr, "Piping", 2);
    if (!pattern) return;
    particleDistance = value;
    // The strip holds its own copy of the distance, and the two must stay equal.
    pattern->particleDistance = value;
    placed = false;
}

int Piping::GetOpacity() const
{
    stAssert(pattern && pattern->fabric, "Piping", 3);
    if (!pattern || !pattern->fabric) return 0;
    return pattern->fabric->GetOpacityPercent();
}

void Piping::SetOpacity(int percent)
{
    stAssert(pattern && pattern->fabric, "Piping", 4);
    if (pattern && pattern->fabric) pattern->fabric->SetOpacity(percent);
}

// Writes the stretches, the strip's position, the pair positions and the two sizes, in the order
// Read expects. Ok is tested before each stretch because WriteBinary goes to the file directly,
// past this writer.
bool Piping::Write(FILE* file) const
{
    if (!file || !pattern) return false;
    RecordWriter out(file);
    out.WriteU32(uint32_t(Stretches.size()));
    for (const ParametricLine* s : Stretches)
        if (!out.Ok() || !s || !s->WriteBinary(file)) return false;
    out.WriteI32(pattern->index);
    out.WriteU32(uint32_t(seamPairs.size()));
    for (const SeamLinePair* pair : seamPairs) out.WriteI32(pair ? pair->listIndex : -1);
    out.WriteFloat(particleDistance);
    out.WriteFloat(width);
    return out.Ok();
}

// Parses and checks the whole record into locals first, and only then replaces the piping's state,
// which is how a failure leaves it unchanged.
bool Piping::Read(FILE* file, unsigned version, const PatternList& patterns,
                  const SeamLinePairList& pairs, Transformer* container, int firstPattern,
                  int firstPair)
{
    if (version < kFirstPipingVersion) return true;
    if (!file || firstPattern < 0 || firstPair < 0) return false;
    RecordReader in(file);
    uint32_t n = 0;
    // The count comes from the file, so it is held against the bytes left before memory is
    // reserved for it. The 64-bit product cannot wrap for a 32-bit count.
    if (!in.ReadU32(n) || uint64_t(n) * kStretchRecordMinimum > StreamBytesLeft(file)) return false;
    // Owned here until the record has proved good, so that an early return frees the stretches
    // already read.
    std::vector<std::unique_ptr<ParametricLine>> stretches;
    stretches.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        stretches.push_back(std::make_unique<ParametricLine>());
        if (!stretches.back()->Read(file, version, container, unsigned(firstPattern))) return false;
    }
    int32_t strip = -1;
    uint32_t m = 0;
    if (!in.ReadI32(strip) || !in.ReadU32(m) || uint64_t(m) * 4 > StreamBytesLeft(file))
        return false;
    // File data: a strip that is not a piping strip is refused, not checked.
    const int64_t at = int64_t(firstPattern) + strip;
    if (strip < 0 || at >= int64_t(patterns.size())) return false;
    auto* readStrip = dynamic_cast<PipingPattern*>(patterns[size_t(at)]);
    if (!readStrip) return false;
    std::vector<SeamLinePair*> readPairs(m);
    for (SeamLinePair*& pair : readPairs) {
        int32_t index = -1;
        if (!in.ReadI32(index)) return false;
        const int64_t p = int64_t(firstPair) + index;
        // An empty slot in the pair list is refused as well, because each pair's count is raised
        // below without a null test.
        if (index < 0 || p >= int64_t(pairs.size()) || !pairs[size_t(p)]) return false;
        pair = pairs[size_t(p)];
    }
    float distance = 0.0f, cord = 0.0f;
    if (!in.ReadFloat(distance) || !in.ReadFloat(cord)) return false;

    ClearStretches();
    for (auto& s : stretches) Stretches.push_back(s.release());
    // Releases the references of an earlier read before the flag is set for the new ones; the
    // other way round, counts would be lowered that were not taken.
    DropReferences();
    holdsReferences_ = true;
    pattern = readStrip;
    ++pattern->referenceCount;
    for (SeamLinePair* pair : readPairs) {
        seamPairs.push_back(pair);
        ++pair->referenceCount;
    }
    particleDistance = distance;
    width = cord;
    // The strip just read has not been laid on the cloth by this piping, so PlaceIn3D has to take
    // it up.
    placed = false;
    // Comes after the new stretches are in the list, since the fractions belong to them.
    UpdateFractions();
    return true;
}

} // namespace Sartorine
