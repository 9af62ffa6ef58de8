// The single-instance message on the local socket: a version byte, a 32-bit
// big-endian length and that many bytes of UTF-8, at most MaxBytes. Plain
// functions on bytes (header only, Qt Core), shared by the peer and its
// fuzz target.
#pragma once

#include <QByteArray>
#include <QString>

namespace Sartorine {

namespace PeerMessage {

constexpr char Version = 1;
constexpr int HeaderBytes = 5;
constexpr int MaxBytes = 64 * 1024;

enum class Decoded { Incomplete, Complete, Malformed, TooLong };

inline QByteArray Encode(const QString& message)
{
    const QByteArray text = message.toUtf8();
    const quint32 n = static_cast<quint32>(text.size());
    QByteArray frame;
    frame.reserve(HeaderBytes + text.size());
    frame += Version;
    frame += char(n >> 24);
    frame += char(n >> 16);
    frame += char(n >> 8);
    frame += char(n);
    return frame + text;
}

// What the bytes received so far on one connection hold. A connection
// carries one message: bytes past it make the whole malformed.
inline Decoded Decode(const QByteArray& bytes, QString* message)
{
    if (bytes.isEmpty()) return Decoded::Incomplete;
    if (bytes[0] != Version) return Decoded::Malformed;
    if (bytes.size() < HeaderBytes) return Decoded::Incomplete;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData()) + 1;
    const quint32 length =
        (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
    if (length > quint32(MaxBytes)) return Decoded::TooLong;
    const qint64 total = HeaderBytes + qint64(length);
    if (bytes.size() < total) return Decoded::Incomplete;
    if (bytes.size() > total) return Decoded::Malformed;
    const QByteArray text = bytes.mid(HeaderBytes);
    const QString decoded = QString::fromUtf8(text);
    // Text that is no UTF-8 would reach the handler mangled.
    if (decoded.toUtf8() != text) return Decoded::Malformed;
    if (message) *message = decoded;
    return Decoded::Complete;
}

} // namespace PeerMessage

} // namespace Sartorine
