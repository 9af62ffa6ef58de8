// The settings stores checked before anything reads them. Qt reads every
// value of a store when the store is first read, whatever key is asked for,
// and a value of the "@Variant(...)" form through its data stream, which
// trusts what it reads: a value nested a hundred thousand levels deep (1.7
// MB) runs out of stack, a list that claims four thousand million elements
// asks for all their memory at once; either ends the program. A variant
// value is read here first: its stream must be no longer than
// 8 x kDeepestStoredVariant bytes (each level takes at least eight), nest no
// deeper than that, claim no more elements than its bytes hold, and be made of the
// kinds of value a store of the program holds (numbers, text, bytes, lists,
// maps, rectangles, points, sizes, dates, colours, key sequences, in the
// numbering of the stream's version 4.0). A store that holds
// another is set aside (renamed, its contents kept) before the first read,
// so that its settings start afresh; the first instance says so once its
// window's messages answer themselves in a test run. GUI thread, at start.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Sartorine {

constexpr int kDeepestStoredVariant = 1024;

// Whether Qt's reader can take the text after "@Variant(" (up to the end of
// its line) without harm, by the rules above.
bool StoredVariantReadable(const QByteArray& text);
// Whether the store file holds a variant value that is not.
bool SettingsStoreUnsafe(const QString& path);
// Every store of the organisation (the files beside the one named
// "preference") that SettingsStoreUnsafe finds is renamed to its name plus
// ".refused"; their paths as they were.
QStringList SetAsideUnsafeSettingsStores(const QString& organisation);
// The user's word on the stores set aside; empty for none.
QString SetAsideStoresText(const QStringList& paths);

} // namespace Sartorine
