// A list of default patterns numbered as the garment writer leaves them, for
// the record suites and fuzz targets whose records name patterns by number.
#pragma once

#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"

namespace VstTest {

template <int N> struct NumberedPatterns {
    Sartorine::Pattern p[N];
    Sartorine::PatternList list{false};
    NumberedPatterns()
    {
        for (int i = 0; i < N; ++i) {
            p[i].index = i;
            list.push_back(&p[i]);
        }
    }
};

} // namespace VstTest
