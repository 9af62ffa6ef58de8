// ThickParametricLine and ThickParametricLineList: the thick-line record and
// list block of the garment file, and the old outer-line stitch block that
// is read back as thick lines.
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/seams/ThickParametricLineList.h"

#include "core/Failure.h"
#include "core/RecordStream.h"
#include "core/Utility.h"
#include "document/Library.h"
#include "meshing/Mesh2D.h"
#include "pattern/shapes/Shape2D.h"
#include "sewing/FaceMaterial.h"
#include "sewing/StitchProperty.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Sartorine {

namespace {

// The smallest stretch record: depth 1, one path entry and the fields.
constexpr uint64_t kSmallestStretch = 37;

// The flags and words after the stretch, as read, before they are taken.
struct ThickFields {
    bool flip = false;
    bool extendStart = true;
    bool extendEnd = true;
    uint32_t style = 0;
};

// The stretch fields of a line read aside.
void TakeStretch(ParametricLine& into, const ParametricLine& read)
{
    // Runs only once the whole record has been read, so a failed read leaves the line's old
    // stretch in place. Only these seven fields pass over; anything else the reader put into the
    // temporary line is dropped with it.
    into.OwnerShape = read.OwnerShape;
    into.Color = read.Color;
    into.StartLine = read.StartLine;
    into.EndLine = read.EndLine;
    into.StartT = read.StartT;
    into.EndT = read.EndT;
    into.Forward = read.Forward;
}

bool ReadStretch(FILE* file, unsigned version, Shape2D* shape, const LineList* outline,
                 ParametricLine& out)
{
    return outline ? out.ReadBinaryOnLines(file, version, shape, *outline)
                   : out.ReadBinaryOnShape(file, version, shape);
}

} // namespace

// The fields must be written in the order ReadBinary takes them: stretch, three flags, style,
// index. The style word is always written, so the output has the layout read from version 230 on.
bool ThickParametricLine::WriteBinary(FILE* file, bool withParametricPart) const
{
    if (!file) return false;
    if (withParametricPart && !ParametricLine::WriteBinary(file)) return false;
    std::vector<SewingStyleProperty*> stored;
    gLibrary.CollectStoredSewingStyles(stored);
    const auto at = std::find(stored.begin(), stored.end(), SewingStyle);
    // The index is the place among the stored styles: with A, B and C stored, a line using B
    // writes 1. A style not in the list is written as 0, the same number as the first one.
    const uint32_t index = at == stored.end() ? 0u : static_cast<uint32_t>(at - stored.begin());
    RecordWriter out(file);
    out.WriteBool(Flip);
    out.WriteBool(ExtendStart);
    out.WriteBool(ExtendEnd);
    out.WriteU32(Style);
    out.WriteU32(index);
    return out.Ok();
}

bool ThickParametricLine::ReadBinary(FILE* file, unsigned version, Shape2D* shape,
                                     bool withParametricPart, const LineList* outline)
{
    // Older files hold no such record, so this succeeds without moving the file position or
    // changing the line. It comes before the pointer checks, so a null file or shape also passes
    // here.
    if (version < 228) return true;
    if (!file || !shape) {
        ST_ASSERT(shape);
        return false;
    }
    // Everything is read into temporaries first, so each failing return below leaves this line as
    // it was.
    ParametricLine stretch;
    if (withParametricPart && !ReadStretch(file, version, shape, outline, stretch)) return false;
    RecordReader in(file);
    ThickFields f;
    // Versions 228 and 229 have no style word; starting from the line's own style keeps it for
    // them.
    f.style = Style;
    uint32_t index = 0;
    if (!in.ReadBool(f.flip) || !in.ReadBool(f.extendStart) || !in.ReadBool(f.extendEnd))
        return false;
    if (version >= 230 && !in.ReadU32(f.style)) return false;
    if (!in.ReadU32(index)) return false;
    // The index names one of the styles this file stored; past them the
    // file is damaged.
    const std::vector<SewingStyleProperty*>& fromFile = gLibrary.extraEntries;
    // With three styles from the file, 0 to 2 pass and 3 fails. With an empty list any index is
    // accepted and the line keeps the style it has.
    if (!fromFile.empty() && index >= fromFile.size()) return false;

    // Nothing below can fail the read any more, so the line takes the values together.
    if (withParametricPart) TakeStretch(*this, stretch);
    Flip = f.flip;
    ExtendStart = f.extendStart;
    ExtendEnd = f.extendEnd;
    Style = f.style;
    // A line read is shown, as a made one is.
    SetFlagA();
    // A null entry at a valid index is not an error; it leaves the present style.
    if (!fromFile.empty() && fromFile[index]) SetSewingStyleFromFile(fromFile[index], false);
    return true;
}

bool ThickParametricLine::ReadOuterLineStitchRecord(FILE* file, unsigned version, Shape2D* shape,
                                                    const QString& textureFolder,
                                                    const LineList* outline)
{
    if (!file || !shape) {
        ST_ASSERT(shape);
        return false;
    }
    // Only the stretch and the three flags are kept; the look, material,
    // mesh, text and words are read and dropped.
    ParametricLine stretch;
    ThickFields f;
    // Old records lack some of the flags, so the line's own values stand in. Version 79, for
    // example, stores Flip but neither extend flag, and both of those stay as they were.
    f.flip = Flip;
    f.extendStart = ExtendStart;
    f.extendEnd = ExtendEnd;
    Mesh2D mesh;
    // The mesh readers are given a signed version; without the cap a value above 0x7fffffff would
    // not fit the int and could turn negative.
    const int meshVersion = static_cast<int>(std::min(version, 0x7fffffffu));
    RecordReader in(file);
    if (version >= 82) {
        StitchProperty look;
        if (!look.ReadRecord(file, textureFolder, version) ||
            !ReadStretch(file, version, shape, outline, stretch) ||
            !mesh.ReadFaces(file, meshVersion) || !mesh.ReadVertices(file, meshVersion) ||
            !in.ReadBool(f.flip) || !in.ReadBool(f.extendStart) || !in.ReadBool(f.extendEnd))
            return false;
    } else {
        // Before version 82 the stretch comes first, and the front-face flag sits between the
        // mesh's faces and its vertices. The dropped parts must still be read in exactly this
        // order, since each read starts where the last one ended.
        if (!ReadStretch(file, version, shape, outline, stretch)) return false;
        Material2D material;
        if (!material.ReadFrontMaterial(file, textureFolder, version) ||
            !mesh.ReadFaces(file, meshVersion) || !material.ReadFrontFaceFlag(file) ||
            !mesh.ReadVertices(file, meshVersion))
            return false;
        QString text;
        if (version >= 81 && !ReadStringFromFile(file, text)) return false;
        if (version >= 79 && !in.ReadBool(f.flip)) return false;
        // These 12 bytes are in every record below 82, and from 80 four more stand before the
        // extend flags. Version 81 thus ends with text, flip, 16 skipped bytes and two flags;
        // version 78 ends with the 12 bytes alone.
        if (!in.Skip(12)) return false;
        if (version >= 80 &&
            !(in.Skip(4) && in.ReadBool(f.extendStart) && in.ReadBool(f.extendEnd)))
            return false;
    }

    TakeStretch(*this, stretch);
    Flip = f.flip;
    ExtendStart = f.extendStart;
    ExtendEnd = f.extendEnd;
    SetFlagA();
    // This record carries no style index, so the library's default style is taken. It comes after
    // the stretch and flags are set, so the regions are built for the line as read; without a
    // default style none are built here.
    if (SewingStyleProperty* preset = gLibrary.DefaultSewingStyle()) {
        TakeSewingStyle(preset);
        BuildRegions(false, true);
    }
    return true;
}

bool ThickParametricLineList::WriteBinary(FILE* file) const
{
    if (!file) return false;
    // Null entries are left out of the count just as the loop below skips them; otherwise a reader
    // would expect more records than were written.
    const auto count = static_cast<uint32_t>(
        std::count_if(elements.begin(), elements.end(), [](const ThickParametricLine* l) { return l; }));
    RecordWriter out(file);
    out.WriteU32(count);
    if (!out.Ok()) return false;
    for (const ThickParametricLine* line : elements)
        if (line && !line->WriteBinary(file, true)) return false;
    return true;
}

bool ThickParametricLineList::ReadRecords(FILE* file, unsigned version, Shape2D* shape,
                                          const QString& textureFolder, const LineList* outline,
                                          bool outerLineStitches)
{
    if (!file || !shape) {
        ST_ASSERT(shape);
        return false;
    }
    RecordReader in(file);
    uint32_t count = 0;
    // A thick-line record is the stretch, three flags, from 230 the style
    // and the index; a stitch record at least the stretch and three bytes.
    const uint64_t smallest =
        kSmallestStretch + 3 + (outerLineStitches ? 0 : (version >= 230 ? 8 : 4));
    // The least size per record is 37 + 3 + 8 = 48 bytes from version 230, 44 before it and 40 for
    // a stitch record. Testing the count against it comes before the reserve, so a damaged count
    // cannot ask for a huge allocation.
    if (!in.ReadU32(count) || !in.CanHold(count, smallest)) return false;
    // Lines stay owned here until all are read; a failure part-way frees them and leaves the list
    // untouched.
    std::vector<std::unique_ptr<ThickParametricLine>> read;
    read.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        auto line = std::make_unique<ThickParametricLine>();
        const bool ok =
            outerLineStitches
                ? line->ReadOuterLineStitchRecord(file, version, shape, textureFolder, outline)
                : line->ReadBinary(file, version, shape, true, outline);
        if (!ok) return false;
        line->Style = ThickParametricLine::Stitch;
        line->NameByStyle();
        read.push_back(std::move(line));
    }
    // With the room reserved first, push_back cannot throw after release() has given up ownership,
    // so no line leaks. The new lines are appended to those already in the list.
    elements.reserve(elements.size() + read.size());
    for (auto& line : read) elements.push_back(line.release());
    return true;
}

bool ThickParametricLineList::ReadBinary(FILE* file, unsigned version, Shape2D* shape,
                                         const LineList* outline)
{
    return ReadRecords(file, version, shape, QString(), outline, false);
}

bool ThickParametricLineList::ReadOuterLineStitches(FILE* file, unsigned version, Shape2D* shape,
                                                    const QString& textureFolder,
                                                    const LineList* outline)
{
    return ReadRecords(file, version, shape, textureFolder, outline, true);
}

} // namespace Sartorine
