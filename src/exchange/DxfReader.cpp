// DxfReader: the read window, lines and pairs, marks and rewinding, sections,
// and the group loops of table entries, block headers and entities.
#include "exchange/DxfReader.h"

#include <sys/types.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Sartorine {

namespace {

// Newlines are not in the set because ReadLine has already cut them off; the terminating zero
// stops the loop, so a blank line yields an empty string.
const char* SkipDxfBlanks(const char* text)
{
    while (*text == ' ' || *text == '\t' || *text == '\v' || *text == '\f') ++text;
    return text;
}

// The readers below take a whole line buffer: a number ends at the text's
// terminating zero at the latest, which no number holds, so the buffer's
// end bounds the scan without measuring the text first (every line of a
// file goes through here).

// Group codes and integer values as the C library reads them (blanks and a
// sign before the digits, anything after them ignored), clamped to int, in
// any locale.
template <size_t N> int ParseDxfInt(const char (&text)[N])
{
    // from_chars skips no blanks and takes no plus sign, so both are passed over by hand. In "+-5"
    // the plus stays, the parse fails and the result is 0, as it is with atoi.
    const char* p = SkipDxfBlanks(text);
    const bool negative = *p == '-';
    if (*p == '+' && p[1] != '-') ++p;
    long long v = 0;
    const auto r = std::from_chars(p, text + N, v);
    // Even a number too long for 64 bits is clamped by its sign: twenty-five nines give INT_MAX,
    // with a minus in front INT_MIN.
    if (r.ec == std::errc::result_out_of_range) return negative ? INT_MIN : INT_MAX;
    if (r.ec != std::errc()) return 0;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// A real value as the C library reads it, in any locale: the leading number,
// 0 when there is none; out of range it is the library's own reading (an
// infinity, or 0 for an underflow).
template <size_t N> double ParseDxfReal(const char (&text)[N])
{
    const char* p = SkipDxfBlanks(text);
    if (*p == '+' && p[1] != '-') ++p;
    double v = 0.0;
    const auto r = std::from_chars(p, text + N, v);
    // from_chars leaves v unset when out of range, so the text is read again: "1e999" becomes an
    // infinity, which ReadPair then turns into 0 with the damaged flag.
    if (r.ec == std::errc::result_out_of_range) return std::strtod(text, nullptr);
    return r.ec == std::errc() ? v : 0.0;
}

// ParseDxfInt clamps to int, but the narrowing here wraps: 65537 becomes 1. A layer name that does
// not begin with a number gives 0.
template <size_t N> int16_t ParseInt16(const char (&text)[N])
{
    return static_cast<int16_t>(ParseDxfInt(text));
}
// Keeps the low eight bits: 257 becomes 1 and -1 becomes 255.
template <size_t N> uint8_t ParseInt8(const char (&text)[N])
{
    return static_cast<uint8_t>(ParseDxfInt(text));
}

// Cuts text that is too long at capacity - 1 bytes and terminates it in all cases. The capacity
// must be at least 1, and the two buffers must not overlap.
void CopyText(char* target, int capacity, const char* text)
{
    const size_t n = std::min(std::strlen(text), static_cast<size_t>(capacity - 1));
    std::memcpy(target, text, n);
    target[n] = 0;
}

// A value line as the reader holds it, with its real value (0 when the
// group is not a real one or its number is not finite).
using DxfValueLine = char[kDxfTextCapacity];
// The text is a reference into the reader's own line buffer, so a pair value is good until the
// next ReadPair overwrites that buffer; what has to last is copied out.
struct DxfPairValue {
    const DxfValueLine& text;
    double number;
};

// Takes the capacity from the array type, so it fits arrays only; a target passed as a pointer
// needs the form with an explicit capacity.
template <int N>
void CopyText(char (&target)[N], const char* text)
{
    CopyText(target, N, text);
}

// The match is exact, case included. Several names share one type, so ReadEntity compares the name
// again to choose between the POLYLINE, LWPOLYLINE and SPLINE readers. An unlisted name gives
// DxfEntityNone and the entity is skipped.
uint16_t EntityTypeOfName(const char* name)
{
    struct Entry {
        const char* name;
        uint16_t type;
    };
    static const Entry kNames[] = {
        {"LINE", DxfEntityLine},         {"POINT", DxfEntityPoint},
        {"CIRCLE", DxfEntityCircle},     {"ELLIPSE", DxfEntityEllipse},
        {"TEXT", DxfEntityText},         {"ARC", DxfEntityArc},
        // Newer writers name pieces in MTEXT; its last text chunk (group 1)
        // is kept like a TEXT's.
        {"MTEXT", DxfEntityText},
        {"SOLID", DxfEntitySolid},       {"INSERT", DxfEntityInsert},
        {"POLYLINE", DxfEntityPolyline}, {"LWPOLYLINE", DxfEntityPolyline},
        {"SPLINE", DxfEntityPolyline},   {"DIMENSION", DxfEntityDimension},
    };
    for (const Entry& e : kNames)
        if (std::strcmp(name, e.name) == 0) return e.type;
    return DxfEntityNone;
}

// Groups 6, 8, 39, 48 and 62 (the INSERT takes only 6, 8 and 62).
bool ApplyHeaderGroup(DxfParsedEntity& e, int code, const DxfPairValue& value, bool insert)
{
    switch (code) {
    case 6: CopyText(e.lineTypeName, value.text); return true;
    case 8: CopyText(e.layerName, value.text); return true;
    case 62: e.header.colour = ParseInt16(value.text); return true;
    case 39:
        // Refused for an INSERT, the group goes on to ApplyEntityGroup, whose INSERT case does not
        // use it either, so it has no effect.
        if (insert) return false;
        e.header.thickness = value.number;
        return true;
    case 48:
        if (insert) return false;
        e.header.lineTypeScale = value.number;
        return true;
    default: return false;
    }
}

// Groups 10+i, 20+i, 30+i into a point.
bool ApplyPointGroup(double* point, int code, int base, const DxfPairValue& value)
{
    // With base 11, code 21 matches at axis 1 (11 + 10) and sets y; code 20 matches no axis and
    // the result is false, which lets the caller try another point.
    for (int axis = 0; axis < 3; ++axis)
        if (code == base + 10 * axis) {
            point[axis] = value.number;
            return true;
        }
    return false;
}

// Stores the groups particular to one entity type; codes a type does not know are ignored.
// ResetData must have prepared the member for this type first, since groups missing from the file
// leave their fields as they were.
void ApplyEntityGroup(DxfParsedEntity& e, uint16_t type, int code, const DxfPairValue& value)
{
    DxfEntityData& d = e.data;
    switch (type) {
    case DxfEntityLine:
        // The layer is kept a second time as a number, next to the name ApplyHeaderGroup stores;
        // ReadGroups passes group 8 to both for this reason.
        if (code == 8) d.line.layer = ParseInt16(value.text);
        // The bases 10 and 11 share no codes: 10, 20, 30 are the start and 11, 21, 31 the end.
        if (!ApplyPointGroup(d.line.start, code, 10, value)) ApplyPointGroup(d.line.end, code, 11, value);
        break;
    case DxfEntityPoint:
        if (code == 8) d.point.layer = ParseInt16(value.text);
        if (code == 50) d.point.angle = value.number;
        ApplyPointGroup(d.point.point, code, 10, value);
        break;
    case DxfEntityCircle:
        if (code == 40) d.circle.radius = value.number;
        ApplyPointGroup(d.circle.centre, code, 10, value);
        break;
    case DxfEntityText:
        switch (code) {
        case 40: d.text.height = value.number; break;
        case 50: d.text.rotation = value.number; break;
        case 41: d.text.widthFactor = value.number; break;
        case 72: d.text.horizontalJustification = ParseInt8(value.text); break;
        case 73: d.text.verticalJustification = ParseInt8(value.text); break;
        case 7: CopyText(e.styleName, value.text); break;
        // A repeated group 1 overwrites the earlier text, so the last one stands.
        case 1: CopyText(d.text.text, value.text); break;
        default:
            if (!ApplyPointGroup(d.text.point, code, 10, value))
                ApplyPointGroup(d.text.alignment, code, 11, value);
        }
        break;
    case DxfEntityArc:
        if (code == 40) d.arc.radius = value.number;
        if (code == 50) d.arc.startAngle = value.number;
        if (code == 51) d.arc.endAngle = value.number;
        ApplyPointGroup(d.arc.centre, code, 10, value);
        break;
    case DxfEntitySolid:
        // The corner is the last digit of the code and the axis its tens: 32 is tried with bases
        // 10 and 11, then matches base 12 at axis 2, the z of corner 2.
        for (int corner = 0; corner < 4; ++corner)
            if (ApplyPointGroup(d.solid.corners[corner], code, 10 + corner, value)) break;
        break;
    case DxfEntityInsert:
        // Codes 41, 42 and 43 are the x, y and z scales, at indices 0 to 2.
        if (code == 41 || code == 42 || code == 43) d.insert.scale[code - 41] = value.number;
        if (code == 50) d.insert.rotation = value.number;
        if (code == 2) CopyText(e.blockName, value.text);
        ApplyPointGroup(d.insert.point, code, 10, value);
        break;
    default: break; // ELLIPSE, DIMENSION: read over
    }
}

// Gives the member belonging to the type its default values, so nothing from the entity read
// before into the same object shows through. Types without data of their own are left alone; the
// vertex list is cleared by ReadEntity.
void ResetData(DxfEntityData& d, uint16_t type)
{
    switch (type) {
    case DxfEntityLine: d.line = DxfLineEntity(); break;
    case DxfEntityPoint: d.point = DxfPointEntity(); break;
    case DxfEntityCircle: d.circle = DxfCircleEntity(); break;
    case DxfEntityText: d.text = DxfTextEntity(); break;
    case DxfEntityArc: d.arc = DxfArcEntity(); break;
    case DxfEntitySolid: d.solid = DxfSolidEntity(); break;
    case DxfEntityInsert: d.insert = DxfInsertEntity(); break;
    case DxfEntityPolyline: d.polyline = DxfPolylineEntity(); break;
    default: break;
    }
}

} // namespace

// Returns null when the path is null, the file cannot be opened or measured, it exceeds INT32_MAX
// bytes, or memory runs out. On success the reader owns the file and stands at its beginning with
// the first window loaded.
std::unique_ptr<DxfReader> DxfReader::Open(const char* path)
{
    if (!path) return nullptr;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return nullptr;
    // Every position is 32-bit: a larger file cannot be addressed.
    off_t size = -1;
    // If the seek fails, size keeps its -1 and the next test rejects the file.
    if (fseeko(f, 0, SEEK_END) == 0) size = ftello(f);
    if (size < 0 || size > INT32_MAX || fseeko(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return nullptr;
    }
    std::unique_ptr<DxfReader> reader(new (std::nothrow) DxfReader());
    char* window = reader ? new (std::nothrow) char[kWindowSize] : nullptr;
    // The window is null when either allocation failed, so one test covers both. The file must be
    // closed here by hand, as the reader does not hold it yet.
    if (!window) {
        std::fclose(f);
        return nullptr;
    }
    // The window is the only buffer: reads go straight into it.
    std::setvbuf(f, nullptr, _IONBF, 0);
    reader->window.reset(window);
    // From here on the destructor closes the file.
    reader->file = f;
    reader->fileSize = static_cast<int32_t>(size);
    // Loading the start at once lets IsBinary look at the first bytes before any line is read.
    reader->FillWindow(0);
    return reader;
}

DxfReader::~DxfReader()
{
    if (file) std::fclose(file);
}

// True when the file was open and closed without error; a second call gives false. Clearing the
// member first keeps the destructor from closing the same file again.
bool DxfReader::Close()
{
    std::FILE* f = file;
    file = nullptr;
    return f && std::fclose(f) == 0;
}

// Loads the bytes from start on without moving the read position. The count is zeroed before the
// seek, so a failed seek leaves an empty window, which NextByte takes for the end of the file.
void DxfReader::FillWindow(int32_t start)
{
    windowStart = start;
    windowCount = 0;
    if (fseeko(file, start, SEEK_SET) != 0) return;
    windowCount = static_cast<int32_t>(std::fread(window.get(), 1, kWindowSize, file));
}

// Returns the byte at the read position without stepping past it, or -1 at the end; Advance does
// the stepping. It may replace the window, so pointers into the window are not valid across a
// call.
int DxfReader::NextByte()
{
    if (position >= fileSize) return -1;
    if (position >= windowStart + windowCount) {
        // Reading moves forward without gaps, so the next window starts exactly where this one
        // ends. Jumps backwards go through Rewind, which loads its own window.
        FillWindow(windowStart + windowCount);
        // A file that shrank while open ends where its bytes end.
        if (windowCount == 0) {
            // Lowering the size makes later calls return -1 at once instead of trying the disk
            // again.
            fileSize = position;
            return -1;
        }
    }
    // The cast keeps byte 0xFF at 255; as a signed char it would be -1 and look like the end of
    // the file.
    return static_cast<unsigned char>(window[position - windowStart]);
}

void DxfReader::Advance() { ++position; }

// Gives an answer about the file only while the window still holds its beginning, so it has to be
// asked before reading goes beyond the first window. A file shorter than the sentinel gives false.
bool DxfReader::IsBinary() const
{
    static const char kSentinel[] = "AutoCAD Binary DXF";
    const int n = static_cast<int>(sizeof kSentinel) - 1;
    return windowStart == 0 && windowCount >= n && std::memcmp(window.get(), kSentinel, n) == 0;
}

// Reads one line without its end, which may be LF, CR or CR LF. What exceeds the capacity is
// dropped, but the line is consumed whole, so the pairing of codes and values holds. At the end of
// the file the buffer and the line count stay untouched.
void DxfReader::ReadLine(char* buffer, int capacity)
{
    if (AtEnd()) return;
    ++line;
    int length = 0;
    for (;;) {
        if (NextByte() < 0) break;
        // Worked out anew in each round, because NextByte may have loaded another window for a
        // line that crosses the border.
        const char* bytes = window.get() + (position - windowStart);
        // The bound by fileSize keeps bytes added to the file after it was opened out of the scan.
        const int available = std::min(windowStart + windowCount, fileSize) - position;
        int n = 0;
        while (n < available && bytes[n] != '\r' && bytes[n] != '\n') ++n;
        // Falls to 0 once the buffer is full, while position still moves by the full n.
        const int kept = std::min(n, capacity - 1 - length);
        if (kept > 0) {
            std::memcpy(buffer + length, bytes, kept);
            length += kept;
        }
        position += n;
        if (n < available) {
            const char end = bytes[n];
            Advance();
            // When the CR was the window's last byte, NextByte loads the next window, so a CR LF
            // split over two windows still counts as one line end.
            if (end == '\r' && NextByte() == '\n') Advance();
            break;
        }
    }
    buffer[length] = 0;
}

void DxfReader::ReadPair()
{
    // ReadLine leaves its buffer alone at the end of the file. Cleared, the pair reads there as
    // code 0 with an empty value, which ends the loops that run while the code is not 0 and
    // matches no group-zero name.
    codeText[0] = 0;
    value[0] = 0;
    ReadLine(codeText, kCodeCapacity);
    code = ParseDxfInt(codeText);
    ReadLine(value, kValueCapacity);
    // The real-valued groups: coordinates, distances, scales and angles.
    const bool real = (code >= 10 && code <= 59) || (code >= 110 && code <= 149) ||
                      (code >= 210 && code <= 239) || (code >= 1010 && code <= 1059);
    // Each real value is read once, here.
    number = real ? ParseDxfReal(value) : 0.0;
    // An overflowing, "inf" or "nan" number is replaced by 0 and noted in the flag, and reading
    // goes on; no value passed on through number is infinite or NaN.
    if (!std::isfinite(number)) {
        damaged = true;
        number = 0.0;
    }
}

// Goes back to the mark but leaves code, value and number as last read. There is one mark, so a
// second SetMark replaces the first.
void DxfReader::Rewind()
{
    position = mark;
    line = markLine;
    // Usually the mark lies in the current window and no disk read is needed.
    if (mark < windowStart || mark >= windowStart + windowCount) FillWindow(mark);
}

// Compares the whole value exactly, blanks and case included.
bool DxfReader::IsGroupZero(const char* name) const
{
    return code == 0 && std::strcmp(value, name) == 0;
}

// Searches forward for a group 0 with this name. When found, the reader stands just after that
// pair; otherwise it is back where it began, though the current pair has changed.
bool DxfReader::SeekGroupZero(const char* name)
{
    SetMark();
    FailedSeek* failed = nullptr;
    for (FailedSeek& f : failedSeeks)
        if (std::strcmp(f.name, name) == 0) failed = &f;
    if (!failed) {
        failedSeeks.push_back({name, {INT64_MAX, INT64_MAX}});
        failed = &failedSeeks.back();
    }
    int64_t& failedFrom = failed->fromLine[line & 1];
    if (line >= failedFrom) return false;
    const int64_t startLine = line;
    for (;;) {
        if (AtEnd()) {
            // Lowers the bound, since a start at or beyond it was answered above.
            failedFrom = startLine;
            Rewind();
            return false;
        }
        ReadPair();
        if (IsGroupZero(name)) return true;
    }
}

// Passes over whatever is left unread before the next SECTION, so callers may leave a section
// halfway. The section is cleared first, so a failed search leaves none current.
uint32_t DxfReader::NextSection()
{
    section = DxfSectionNone;
    if (!SeekGroupZero("SECTION") || AtEnd()) return DxfSectionNone;
    // The pair after SECTION carries the section's name; its value alone is compared, not its
    // code.
    ReadPair();
    if (std::strcmp(value, "HEADER") == 0) section = DxfSectionHeader;
    else if (std::strcmp(value, "TABLES") == 0) section = DxfSectionTables;
    else if (std::strcmp(value, "BLOCKS") == 0) section = DxfSectionBlocks;
    else if (std::strcmp(value, "ENTITIES") == 0) section = DxfSectionEntities;
    else section = DxfSectionOther;
    return section;
}

// Must be called right after the TABLE pair, as the next pair holds the table's name.
uint32_t DxfReader::ReadTableType()
{
    ReadPair();
    if (std::strcmp(value, "LAYER") == 0) tableType = DxfTableLayer;
    else if (std::strcmp(value, "LTYPE") == 0) tableType = DxfTableLineType;
    else if (std::strcmp(value, "STYLE") == 0) tableType = DxfTableStyle;
    else if (std::strcmp(value, "DIMSTYLE") == 0) tableType = DxfTableDimStyle;
    else tableType = DxfTableOther;
    return tableType;
}

void DxfReader::SkipToGroupZero()
{
    // At the end of the file the cleared pair reads as group 0.
    do {
        // Marking before each pair means that a Rewind after this method returns to just before
        // the group 0 that stopped it.
        SetMark();
        ReadPair();
    } while (code != 0);
}

// ---- table entries -------------------------------------------------------

void DxfReader::ReadLayerEntry(DxfLayer& layer, char* lineTypeName)
{
    // Starting from defaults, a group missing from the entry cannot keep the previous layer's
    // value.
    layer = DxfLayer();
    lineTypeName[0] = 0;
    // The entry readers share this pattern: mark, read, and on group 0 rewind, so that the pair
    // opening the next entry or ending the table is left for ReadTableEntry.
    SetMark();
    ReadPair();
    while (code != 0) {
        switch (code) {
        case 2: CopyText(layer.name, value); break;
        case 70: layer.flags = ParseInt8(value); break;
        case 62: layer.colour = ParseInt16(value); break;
        // The caller's buffer must hold kDxfNameCapacity characters; its size cannot be checked
        // through the pointer.
        case 6: CopyText(lineTypeName, kDxfNameCapacity, value); break;
        default: break;
        }
        SetMark();
        ReadPair();
    }
    Rewind();
}

void DxfReader::ReadLineTypeEntry(DxfLineType& lineType)
{
    lineType = DxfLineType();
    int dashes = 0;
    SetMark();
    ReadPair();
    while (code != 0) {
        switch (code) {
        case 2: CopyText(lineType.name, value); break;
        case 3: CopyText(lineType.description, value); break;
        case 70: lineType.flags = ParseInt8(value); break;
        case 73: lineType.dashCount = ParseInt16(value); break;
        case 40: lineType.patternLength = number; break;
        case 49:
            // Dashes beyond the capacity are dropped. dashCount comes from group 73 as the file
            // states it and is independent of how many lengths are stored here.
            if (dashes < kDxfDashCapacity) lineType.dashLengths[dashes++] = number;
            break;
        default: break;
        }
        SetMark();
        ReadPair();
    }
    Rewind();
}

void DxfReader::ReadTextStyleEntry(DxfTextStyle& style)
{
    style = DxfTextStyle();
    SetMark();
    ReadPair();
    while (code != 0) {
        switch (code) {
        case 2: CopyText(style.name, value); break;
        case 3: CopyText(style.fontFile, value); break;
        case 40: style.fixedHeight = number; break;
        case 41: style.widthFactor = number; break;
        case 42: style.lastHeight = number; break;
        case 50: style.obliqueAngle = number; break;
        case 70: style.flags = ParseInt8(value); break;
        case 71: style.generationFlags = ParseInt8(value); break;
        default: break;
        }
        SetMark();
        ReadPair();
    }
    Rewind();
}

void DxfReader::ReadDimStyleEntry()
{
    // Nothing of a dimension style is kept; the reader only moves to the group 0 that follows it.
    SkipToGroupZero();
    Rewind();
}

// Reads the next entry and returns its table type, or 0 when there is none to give. It finds the
// next TABLE by itself once a table has ended, so it can be called in a loop; the type returned
// tells which member of entry was filled.
uint32_t DxfReader::ReadTableEntry(DxfTableEntry& entry, char* lineTypeName)
{
    if (section != DxfSectionTables) return 0;
    if (tableType == DxfTableNone) {
        if (!SeekGroupZero("TABLE")) {
            section = DxfSectionNone;
            return 0;
        }
        ReadTableType();
    }
    const char* entryName = nullptr;
    switch (tableType) {
    case DxfTableLayer: entryName = "LAYER"; break;
    case DxfTableLineType: entryName = "LTYPE"; break;
    case DxfTableStyle: entryName = "STYLE"; break;
    case DxfTableDimStyle: entryName = "DIMSTYLE"; break;
    default: return 0;
    }
    if (!SeekGroupZero(entryName)) return 0;
    switch (tableType) {
    case DxfTableLayer: ReadLayerEntry(entry.layer, lineTypeName); break;
    case DxfTableLineType: ReadLineTypeEntry(entry.lineType); break;
    case DxfTableStyle: ReadTextStyleEntry(entry.style); break;
    default: ReadDimStyleEntry(); break;
    }
    // Saved now because an ENDTAB after this entry clears tableType.
    const uint32_t result = tableType;
    SetMark();
    ReadPair();
    if (IsGroupZero("ENDTAB")) {
        // With no type set, the next call looks for another TABLE.
        tableType = DxfTableNone;
        // The new mark lies past ENDTAB, so the Rewind below does not bring it back; without an
        // ENDTAB the earlier mark holds and the pair is read again.
        SetMark();
        ReadPair();
        if (IsGroupZero("ENDSEC")) {
            section = DxfSectionNone;
            return result;
        }
    }
    Rewind();
    return result;
}

// ---- blocks and entities -------------------------------------------------

void DxfReader::ReadBlockHeader(DxfBlockHeader& header)
{
    // Groups 2 and 3 both fill the name, so the later one in the file wins.
    header = DxfBlockHeader();
    SetMark();
    ReadPair();
    while (code != 0) {
        switch (code) {
        case 2:
        case 3: CopyText(header.name, value); break;
        case 8: CopyText(header.layer, value); break;
        case 70: header.flags = ParseInt8(value); break;
        default: ApplyPointGroup(header.base, code, 10, {value, number}); break;
        }
        SetMark();
        ReadPair();
    }
    if (!IsGroupZero("ENDBLK")) {
        // The group 0 just read opens the block's first entity; it is put back for ReadEntity,
        // which needs inBlock set to read inside the BLOCKS section.
        Rewind();
        inBlock = true;
        return;
    }
    inBlock = false;
    // An empty block: the groups belonging to ENDBLK are passed over, then either the section ends
    // or the next BLOCK is put back.
    SkipToGroupZero();
    if (IsGroupZero("ENDSEC")) section = DxfSectionNone;
    else Rewind();
}

// A header variable is a group 9 with its name followed by its value, so the last name is
// remembered: 9 "$ACADVER", then 1 "AC1015" sets acadVersion. A variable the file lacks leaves the
// caller's string unchanged.
void DxfReader::ReadHeader(std::string& acadVersion, std::string& codePage)
{
    std::string variable;
    for (;;) {
        SetMark();
        ReadPair();
        if (IsGroupZero("ENDSEC")) {
            section = DxfSectionNone;
            return;
        }
        // A section without its end: the next one is read as usual.
        if (IsGroupZero("SECTION")) {
            // Put back so that NextSection finds this SECTION.
            Rewind();
            return;
        }
        if (code == 9)
            variable = value;
        else if (code == 1 && variable == "$ACADVER")
            acadVersion = value;
        else if (code == 3 && variable == "$DWGCODEPAGE")
            codePage = value;
        if (AtEnd()) return;
    }
}

bool DxfReader::ReadGroups(DxfParsedEntity& e, uint32_t type)
{
    const bool insert = type == DxfEntityInsert;
    SetMark();
    ReadPair();
    while (code != 0) {
        // Groups the header does not take go to the entity; group 8 goes to both, because LINE and
        // POINT also keep the layer's number. The loop ends with the next group 0 still in code
        // and value and the mark before it, as HandleEntityEnd expects.
        if (!ApplyHeaderGroup(e, code, {value, number}, insert) || code == 8)
            ApplyEntityGroup(e, static_cast<uint16_t>(type), code, {value, number});
        SetMark();
        ReadPair();
    }
    return true;
}

void DxfReader::ReadPolyline(DxfParsedEntity& e)
{
    DxfPolylineEntity& p = e.data.polyline;
    SetMark();
    ReadPair();
    while (code != 0) {
        if (!ApplyHeaderGroup(e, code, {value, number}, false)) {
            if (code == 70) p.flags = ParseInt16(value);
            if (code == 250) p.role = static_cast<uint16_t>(ParseDxfInt(value));
        }
        SetMark();
        ReadPair();
    }
    // The array grows with the vertices actually read.
    while (IsGroupZero("VERTEX")) {
        // A vertex's groups run up to the next group 0; when that is another VERTEX the outer loop
        // takes it. Otherwise, normally at SEQEND, the pair is left for HandleEntityEnd.
        DxfVertex v;
        SetMark();
        ReadPair();
        while (code != 0) {
            switch (code) {
            case 10: v.x = number; break;
            case 20: v.y = number; break;
            case 30: v.z = number; break;
            case 42: v.bulge = number; break;
            // One layer number is held for the whole line, so the last vertex that names a layer
            // decides it.
            case 8: p.vertexLayer = ParseInt16(value); break;
            default: break;
            }
            SetMark();
            ReadPair();
        }
        e.vertices.push_back(v);
    }
}

void DxfReader::ReadLwPolyline(DxfParsedEntity& e)
{
    // Its layer, closed flag, bulges and elevation, as a POLYLINE's: the
    // vertex layer is the entity's own, each 42 bends from the vertex before.
    DxfPolylineEntity& p = e.data.polyline;
    bool elevated = false;
    double elevation = 0.0;
    double x = 0.0;
    SetMark();
    ReadPair();
    while (code != 0) {
        switch (code) {
        case 8:
            ApplyHeaderGroup(e, code, {value, number}, false);
            p.vertexLayer = ParseInt16(value);
            break;
        // Bit 1 is the closed flag; the other bits are dropped, so 129 becomes 1.
        case 70: p.flags = static_cast<int16_t>(ParseDxfInt(value) & 1); break;
        case 38:
            elevation = number;
            elevated = true;
            break;
        // x waits here until its group 20 arrives, which is what adds the vertex.
        case 10: x = number; break;
        case 20: {
            DxfVertex v;
            v.x = x;
            v.y = number;
            e.vertices.push_back(v);
            break;
        }
        case 42:
            // The bulge follows its vertex's coordinates and belongs to the last one added; one
            // that comes before any vertex is ignored.
            if (!e.vertices.empty()) e.vertices.back().bulge = number;
            break;
        default: ApplyHeaderGroup(e, code, {value, number}, false); break;
        }
        SetMark();
        ReadPair();
    }
    // Applied after the loop, so it reaches all vertices wherever group 38 stood.
    if (elevated)
        for (DxfVertex& v : e.vertices) v.z = elevation;
}

void DxfReader::ReadSpline(DxfParsedEntity& e)
{
    ReadPair(); // the pair after the name (normally the handle) is not looked at
    double x = 0.0;
    SetMark();
    ReadPair();
    while (code != 0) {
        // Groups 10 and 20 are the spline's control points, which become the vertices; knots and
        // fit points are passed over.
        if (code == 10) x = number;
        if (code == 20) {
            DxfVertex v;
            v.x = x;
            v.y = number;
            e.vertices.push_back(v);
        }
        SetMark();
        ReadPair();
    }
}

// Expects the group 0 that ended the entity in code and value, with the mark just before it. An
// ENDBLK or ENDSEC is consumed and closes its block or section; anything else is put back as the
// start of the next entity.
void DxfReader::HandleEntityEnd()
{
    if (section == DxfSectionBlocks && inBlock) {
        if (IsGroupZero("ENDBLK")) {
            inBlock = false;
            SkipToGroupZero();
            if (IsGroupZero("ENDSEC")) {
                section = DxfSectionNone;
                return;
            }
            Rewind();
            return;
        }
    } else if (IsGroupZero("ENDSEC")) {
        section = DxfSectionNone;
        return;
    }
    Rewind();
}

// Reads the next entity of a known type into e and returns false when the block, section or file
// ends first. The object may be reused from call to call, as the header, names and vertices are
// cleared.
bool DxfReader::ReadEntity(DxfParsedEntity& e)
{
    if (!(section == DxfSectionEntities || (section == DxfSectionBlocks && inBlock))) return false;
    SetMark();
    ReadPair();
    // An entity must begin with a group 0; any other pair is put back and nothing in e is changed.
    if (code != 0) {
        Rewind();
        return false;
    }
    e.header = DxfEntityHeader();
    e.layerName[0] = e.lineTypeName[0] = e.styleName[0] = e.blockName[0] = 0;
    e.vertices.clear();
    bool result = false;
    for (;;) {
        // The name is still in value here and must be compared before a reader below loads the
        // next pair over it.
        const uint16_t type = EntityTypeOfName(value);
        if (type != DxfEntityNone) {
            e.header.type = type;
            ResetData(e.data, type);
            if (type == DxfEntityPolyline && std::strcmp(value, "POLYLINE") == 0) ReadPolyline(e);
            else if (type == DxfEntityPolyline && std::strcmp(value, "LWPOLYLINE") == 0)
                ReadLwPolyline(e);
            else if (type == DxfEntityPolyline)
                ReadSpline(e);
            else ReadGroups(e, type);
            result = true;
            break;
        }
        // An unknown type, and the SEQEND left by a POLYLINE, is passed over; the loop then tries
        // the name that follows.
        SkipToGroupZero();
        if (IsGroupZero("ENDBLK") || IsGroupZero("ENDSEC") || AtEnd()) break;
    }
    // Runs whether or not an entity was found, so that block and section state match the pair that
    // stopped the reading.
    HandleEntityEnd();
    return result;
}

} // namespace Sartorine
