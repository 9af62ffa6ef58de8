// A numeric locale with a decimal comma for the tests that check a text
// format does not follow the process locale. The caller frees it.
#pragma once

#include <locale.h>

namespace VstTest {

// An installed German or French one, else one built into a scratch folder
// with localedef. Null when neither works.
locale_t CommaLocale();

} // namespace VstTest
