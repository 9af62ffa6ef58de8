// The settings stores checked before anything reads them. Qt reads a stored
// value of the "@Variant(...)" form with one call per level of nesting when
// the store is first read, whatever key is asked for: a store holding a
// value nested a hundred thousand levels deep (1.7 MB) ends the program.
// Each level takes at least eight bytes (a type and a count), so a variant
// value of no more than 8 x kDeepestStoredVariant characters nests no
// deeper than that; the program's own variants are a few hundred at most. A
// store with a longer one is set aside (renamed, its contents kept) before
// the first read, so that its settings start afresh. GUI thread, at start.
#pragma once

#include <QString>
#include <QStringList>

namespace Sartorine {

constexpr int kDeepestStoredVariant = 1024;

// Whether the store file holds a variant value longer than the bound.
bool SettingsStoreTooDeep(const QString& path);
// Every store of the organisation (the files beside the one named
// "preference") that SettingsStoreTooDeep finds is renamed to its name plus
// ".refused"; their paths as they were.
QStringList SetAsideTooDeepSettingsStores(const QString& organisation);
// The user's word on the stores set aside; empty for none.
QString SetAsideStoresText(const QStringList& paths);

} // namespace Sartorine
