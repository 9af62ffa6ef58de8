// ReadShapeRecords: the record of a list of shapes (the count, then every
// shape's record), shared by the shape lists. GUI thread only.
#pragma once

#include "core/RecordStream.h"
#include "sewing/Pin.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace Sartorine {

class Pattern;

// Text form up to version 49 (countLine, e.g. " ShapeCount: %d", then
// indexLine before every record), binary from 50 (a u32 count). The counts
// are checked against the smallest record the file could hold. False on a
// damaged record; `read` then holds no shape the caller should keep and the
// pin counter is as it was.
template <class ShapeType>
bool ReadShapeRecords(FILE* file, unsigned version, const char* countLine, const char* indexLine,
                      uint64_t smallestText, uint64_t smallestRecord, Pattern* pattern,
                      const QString& folder, int bendingOffset,
                      std::vector<std::unique_ptr<ShapeType>>& read)
{
    if (!file) return false;
    uint64_t count = 0;
    if (version <= 49) {
        int n = -1;
        if (std::fscanf(file, countLine, &n) != 1 || n < 0) return false;
        count = uint64_t(n);
        if (!RecordReader(file).CanHold(count, smallestText)) return false;
    } else {
        RecordReader in(file);
        uint32_t n = 0;
        if (!in.ReadU32(n) || !in.CanHold(n, smallestRecord)) return false;
        count = n;
    }
    read.clear();
    read.reserve(size_t(count));
    // The shapes read before a damaged one drew pin serials; they are not kept.
    const int pinCounter = PinGroupCounter;
    for (uint64_t i = 0; i < count; ++i) {
        int number = 0;
        auto shape = std::make_unique<ShapeType>();
        if ((version <= 49 && std::fscanf(file, indexLine, &number) != 1) ||
            !shape->Read(file, version, pattern, folder, bendingOffset)) {
            PinGroupCounter = pinCounter;
            return false;
        }
        read.push_back(std::move(shape));
    }
    return true;
}

} // namespace Sartorine
