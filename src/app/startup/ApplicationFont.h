// The application font: the first installed of four families, antialiased,
// 11 pixels, for every widget. GUI thread, at start-up.
#pragma once

#include <QString>
#include <QStringList>

namespace Sartorine {

// The candidates in the order they are tried.
QStringList ApplicationFontCandidates();

// True when the font database lists the family exactly (case counts), or
// when the name is another name (a localized one) of a listed family.
bool IsFontInstalled(const QString& family);

// Installs the font; without any candidate, says so and keeps the default
// family. Returns the family chosen (empty when none).
QString SelectApplicationFont();

} // namespace Sartorine
