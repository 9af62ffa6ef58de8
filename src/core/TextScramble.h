// The text helpers of the garment history record: a reversible scrambling into
// hexadecimal digits (and the inverse of its older two-digit form) and the MD5
// digest of a text. Pure functions over two fixed tables; any thread.
//
// The scrambling only makes accidental damage to a history detectable; it is
// not encryption and protects nothing from a deliberate edit.
#pragma once

#include <QString>

namespace Sartorine {

// Every UTF-16 code unit becomes four hex digits, substituted, then permuted.
void ScrambleText(const QString& text, QString& out);
// The exact inverse of ScrambleText; trailing digits short of a group of four
// are ignored.
void UnscrambleText(const QString& scrambled, QString& out);
// The inverse of the older scrambling: two digits per Latin-1 character.
void UnscrambleByteText(const QString& scrambled, QString& out);
// MD5 of the text's Latin-1 bytes ("?" for characters outside Latin-1) up to
// the first zero byte, as 32 lower-case hex digits.
QString DigestText(const QString& text);

} // namespace Sartorine
