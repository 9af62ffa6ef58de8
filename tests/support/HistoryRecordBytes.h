// History records of every garment version written by hand, for the record's
// suite and its fuzz seeds: the plain text, scrambled the way files of that
// version stored it.
#pragma once

#include "core/TextScramble.h"

#include <QString>

#include <string>

namespace VstTest {

// The older two-digit scrambling shares the substitution and permutation of
// the current one, so pairs of bytes packed into one code unit scramble to it.
inline QString ScrambleBytes(const std::string& latin1)
{
    std::string bytes = latin1;
    if (bytes.size() % 2) bytes += ' '; // a trailing blank parses away
    QString packed;
    for (size_t i = 0; i < bytes.size(); i += 2)
        packed.append(QChar(ushort((uint8_t(bytes[i]) << 8) | uint8_t(bytes[i + 1]))));
    QString out;
    Sartorine::ScrambleText(packed, out);
    return out;
}

// The record as a garment of version G stores the plain text.
inline std::string HistoryRecord(unsigned G, const QString& plain)
{
    QString scrambled;
    if (G > 56)
        Sartorine::ScrambleText(plain, scrambled);
    else
        scrambled = ScrambleBytes(plain.toLatin1().toStdString());
    const std::string text = scrambled.toStdString();
    if (G < 50) return text + "\n";
    std::string bytes;
    const uint32_t n = uint32_t(text.size());
    for (int i = 0; i < 4; ++i) bytes.push_back(char((n >> (8 * i)) & 0xff));
    return bytes + text;
}

// "v1 v2 ... " followed by the digest of exactly that text.
inline QString Sealed(const QString& digested)
{
    return digested + Sartorine::DigestText(digested);
}

} // namespace VstTest
