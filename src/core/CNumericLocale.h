// CNumericLocale: while alive, the calling thread reads and writes numbers
// with '.' for decimals, whatever the user's locale; text records move
// between machines. Other threads keep their locale.
#pragma once

#include <clocale>
#include <locale.h>

namespace Sartorine {

class CNumericLocale {
public:
    CNumericLocale()
        : c(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr))),
          previous(c ? uselocale(c) : static_cast<locale_t>(nullptr))
    {
    }
    ~CNumericLocale()
    {
        if (!c) return;
        uselocale(previous);
        freelocale(c);
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t c;
    locale_t previous;
};

} // namespace Sartorine
