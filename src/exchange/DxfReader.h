// DxfReader: one open ASCII DXF file read through a 32 KiB window that slides
// forward, with a mark to rewind to, group/value pairs, sections, and the
// readers of table entries, block headers and entities. Lives inside one
// LoadDxfFile call. Over-long group-code lines and values are cut to their
// capacity; positions are 32-bit, so a larger file is refused by Open.
#pragma once

#include "exchange/DxfLoader.h"
#include "exchange/DxfRecords.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Sartorine {

// An entity as read, before its names are resolved to handles.
struct DxfParsedEntity {
    DxfEntityHeader header;
    char layerName[kDxfNameCapacity] = {};
    char lineTypeName[kDxfNameCapacity] = {};
    char styleName[kDxfNameCapacity] = {};  // TEXT
    char blockName[kDxfNameCapacity] = {};  // INSERT
    DxfEntityData data;
    std::vector<DxfVertex> vertices; // POLYLINE, LWPOLYLINE, SPLINE
};

class DxfReader {
public:
    static constexpr int kWindowSize = 32768;
    static constexpr int kCodeCapacity = 32;   // 31 characters
    static constexpr int kValueCapacity = kDxfTextCapacity;

    // None when the file cannot be opened or its size does not fit 32 bits.
    static std::unique_ptr<DxfReader> Open(const char* path);
    ~DxfReader();
    DxfReader(const DxfReader&) = delete;
    DxfReader& operator=(const DxfReader&) = delete;

    // Reads one line into buffer (capacity bytes with its terminating zero;
    // the rest of a longer line is consumed and dropped). Nothing is stored
    // at the end of the file.
    void ReadLine(char* buffer, int capacity);
    // Reads the group-code line and the value line into the last pair.
    void ReadPair();
    void Rewind();
    void SetMark()
    {
        mark = position;
        markLine = line;
    }
    bool SeekGroupZero(const char* name);
    uint32_t NextSection();
    uint32_t GetSection() const { return section; }
    uint32_t ReadTableType();
    uint32_t GetTableType() const { return section == DxfSectionTables ? tableType : 0; }
    bool AtEnd() const { return position >= fileSize; }
    // The file opens with the binary DXF sentinel, which this reader cannot read.
    bool IsBinary() const;
    bool Close();

    // The pair read last.
    int Code() const { return code; }
    const char* Value() const { return value; }
    bool IsGroupZero(const char* name) const;

    uint32_t ReadTableEntry(DxfTableEntry& entry, char* lineTypeName);
    void ReadBlockHeader(DxfBlockHeader& header);
    // The HEADER section's release ($ACADVER) and code page ($DWGCODEPAGE),
    // up to its ENDSEC.
    void ReadHeader(std::string& acadVersion, std::string& codePage);
    bool ReadEntity(DxfParsedEntity& entity);

    uint32_t section = DxfSectionNone;
    uint32_t tableType = DxfTableNone;
    bool inBlock = false;
    // Set by a NaN or an infinity in a real-valued group: the file is refused.
    bool damaged = false;

private:
    DxfReader() = default;
    int NextByte(); // -1 at the end of the file
    void Advance();
    void FillWindow(int32_t start);
    void SkipToGroupZero();
    void HandleEntityEnd();

    bool ReadGroups(DxfParsedEntity& entity, uint32_t type);
    void ReadPolyline(DxfParsedEntity& entity);
    void ReadLwPolyline(DxfParsedEntity& entity);
    void ReadSpline(DxfParsedEntity& entity);
    void ReadLayerEntry(DxfLayer& layer, char* lineTypeName);
    void ReadLineTypeEntry(DxfLineType& lineType);
    void ReadTextStyleEntry(DxfTextStyle& style);
    void ReadDimStyleEntry();

    std::FILE* file = nullptr;
    int32_t fileSize = 0;
    int32_t mark = 0;
    int32_t position = 0;
    int32_t windowStart = 0;
    int32_t windowCount = 0;
    std::unique_ptr<char[]> window;

    // Lines read from the start; a pair starts on an even or an odd line.
    int64_t line = 0;
    int64_t markLine = 0;
    // Per sought name and line parity, the first line from which a seek ran
    // to the end of the file: a later seek from there on fails too, so
    // repeated sections cannot make the reading quadratic.
    struct FailedSeek {
        const char* name;
        int64_t fromLine[2];
    };
    std::vector<FailedSeek> failedSeeks;

    int code = 0;
    char codeText[kCodeCapacity] = {};
    char value[kValueCapacity] = {};
    // The value of a real group as read, 0 for other groups and for a
    // number that is not finite.
    double number = 0.0;
};

} // namespace Sartorine
