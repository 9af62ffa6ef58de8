// The user interface catalogues of a language id: two per language, read from
// a folder in the toolkit's compiled format. GUI thread, at start-up.
#pragma once

#include <QString>

class QTranslator;

namespace Sartorine {

struct CatalogueNames {
    const char* first; // null for English
    const char* second;
};

// The two catalogue names of a language id (5000..5009); both null for
// English and for an id outside the table.
CatalogueNames CatalogueNamesOf(int languageId);

// Loads each catalogue of the language into its translator from folder and
// installs each one that loaded, first then second. Returns how many were
// installed.
int InstallTranslators(int languageId, const QString& folder, QTranslator& first,
                       QTranslator& second);

// The widgets' numbers read and show with a point whatever the desktop's
// locale, as the drawn lengths, the property texts and the files write them.
// Before the first widget is made.
void UseProgramNumberFormat();

} // namespace Sartorine
