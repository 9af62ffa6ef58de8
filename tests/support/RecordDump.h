// RecordDump: the lines an undo record writes into the bug report's undo
// history, as a string.
#pragma once

#include "editor/UnReFunction.h"

#include <cstdio>
#include <string>

namespace VstTest {

inline std::string DumpOf(Sartorine::UnReFunction& record)
{
    char buffer[512] = {};
    FILE* file = fmemopen(buffer, sizeof buffer - 1, "w");
    record.Dump(file);
    std::fclose(file);
    return buffer;
}

} // namespace VstTest
