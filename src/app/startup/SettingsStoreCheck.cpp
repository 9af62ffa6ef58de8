#include "app/startup/SettingsStoreCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace Sartorine {

namespace {

// Bytes of one variant's stream; its text takes at most four characters a
// byte ("\xNN").
constexpr int kLongestStoredVariant = 8 * kDeepestStoredVariant;
constexpr int kLongestStoredVariantText = 4 * kLongestStoredVariant;

int StoreHexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The pieces of one stored value as Qt's store reader cuts and unescapes
// them (quoted parts joined, escapes undone, pieces apart at commas outside
// quotes), each with whether it held something the program's writer never
// puts in a variant (a byte past ASCII, an unknown or unfinished escape, a
// character past Latin-1): such a variant is not weighed, but refused.
struct StoredPiece {
    QByteArray bytes;
    bool doubtful = false;
    int rawLength = 0;
};

std::vector<StoredPiece> StoredValuePieces(const QByteArray& value)
{
    std::vector<StoredPiece> pieces(1);
    bool quoted = false;
    bool starting = true;
    for (int i = 0; i < value.size(); ++i) {
        const char c = value[i];
        StoredPiece& piece = pieces.back();
        if (starting && !quoted && (c == ' ' || c == '\t')) continue;
        starting = false;
        ++piece.rawLength;
        if (c == '\r' || c == '\n') break;
        if (!quoted && c == ',') {
            pieces.emplace_back();
            starting = true;
            continue;
        }
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if ((unsigned char)c >= 0x80) piece.doubtful = true;
        if (c != '\\') {
            piece.bytes += c;
            continue;
        }
        if (i + 1 >= value.size()) {
            piece.doubtful = true;
            break;
        }
        const char e = value[++i];
        ++piece.rawLength;
        static const char plain[] = "abfnrtv";
        static const char codes[] = {7, 8, 12, 10, 13, 9, 11};
        const char* named = e ? std::strchr(plain, e) : nullptr;
        if (named) {
            piece.bytes += codes[named - plain];
        } else if (e == '"' || e == '\'' || e == '?' || e == '\\') {
            piece.bytes += e;
        } else if (e == 'x' || (e >= '0' && e <= '7')) {
            const unsigned base = e == 'x' ? 16 : 8;
            unsigned v = e == 'x' ? 0 : unsigned(e - '0');
            int digits = e == 'x' ? 0 : 1;
            for (; i + 1 < value.size(); ++digits, ++piece.rawLength) {
                const int d = StoreHexDigit(value[i + 1]);
                if (d < 0 || unsigned(d) >= base || v > 0xFFFF) break;
                v = v * base + unsigned(d);
                ++i;
            }
            if (digits == 0 || v > 0xFF) piece.doubtful = true;
            piece.bytes += v > 0xFF ? '?' : char(v);
        } else {
            piece.doubtful = true;
        }
    }
    return pieces;
}

// Walks the data stream of one variant as Qt's reader of the store's
// version (4.0) would, without building anything: each count is weighed
// against the bytes left, the nesting against the bound, and a kind the
// program's stores never hold refuses the value.
class StoredVariantWalk {
public:
    explicit StoredVariantWalk(const QByteArray& bytes) : data(bytes) {}

    bool Readable()
    {
        std::vector<Item> pending{{Item::Variant, 0}};
        while (!pending.empty()) {
            const Item item = pending.back();
            pending.pop_back();
            if (item.depth > kDeepestStoredVariant) return false;
            if (item.kind == Item::Bytes) {
                if (!Sized(false)) return false;
                continue;
            }
            if (item.kind == Item::Text) {
                if (!Sized(true)) return false;
                continue;
            }
            if (item.kind == Item::Flags3) {
                if (!Skip(3)) return false;
                continue;
            }
            quint32 type = 0;
            if (!U32(type)) return false;
            // Children are taken from the back: pushed last first.
            auto children = [&](quint32 count, quint32 leastBytes, std::initializer_list<Item::Kind> each) {
                if (quint64(count) * leastBytes > quint64(Left())) return false;
                for (quint32 k = 0; k < count; ++k)
                    for (auto it = std::rbegin(each); it != std::rend(each); ++it)
                        pending.push_back({*it, item.depth + 1});
                return true;
            };
            quint32 count = 0;
            switch (type) {
            case 0: pending.push_back({Item::Text, item.depth}); break; // an invalid value writes a text
            case 1: case 131: case 134: if (!Skip(1)) return false; break; // bool, char, uchar
            case 7: case 130: case 133: if (!Skip(2)) return false; break; // character, short, ushort
            case 2: case 3: case 14: case 15: case 135: // int, uint, date, time, float
                if (!Skip(4)) return false;
                break;
            case 4: case 5: case 6: case 21: case 25: case 129: case 132: // 64-bit, double, size, point, long
                if (!Skip(8)) return false;
                break;
            case 16: if (!Skip(9)) return false; break;                // date and time
            case 67: if (!Skip(11)) return false; break;               // colour
            case 19: case 22: case 23: case 26: case 30:                // rect, sizef, line, pointf, uuid
                if (!Skip(16)) return false;
                break;
            case 20: case 24: if (!Skip(32)) return false; break;      // rectf, linef
            case 10: case 18: pending.push_back({Item::Text, item.depth}); break; // text, locale
            case 27: // a pattern: its text, then three flags
                pending.push_back({Item::Flags3, item.depth});
                pending.push_back({Item::Text, item.depth});
                break;
            case 12: case 17: pending.push_back({Item::Bytes, item.depth}); break; // bytes, url
            case 13: { // bits: a count of bits, then their bytes
                if (!U32(count)) return false;
                const quint64 bytes = (quint64(count) + 7) / 8;
                if (bytes > quint64(Left()) || !Skip(int(bytes))) return false;
                break;
            }
            case 76: // key sequence (the 4.0 stream's number): a count, up to four keys
                if (!U32(count) || !Skip(4 * int(std::min<quint32>(count, 4)))) return false;
                break;
            case 8: case 28: // map, hash: a text key and a value each
                if (!U32(count) || !children(count, 8, {Item::Text, Item::Variant})) return false;
                break;
            case 9: // list
                if (!U32(count) || !children(count, 4, {Item::Variant})) return false;
                break;
            case 11: // text list
                if (!U32(count) || !children(count, 4, {Item::Text})) return false;
                break;
            default: return false;
            }
        }
        return true;
    }

private:
    struct Item {
        enum Kind { Variant, Text, Bytes, Flags3 } kind;
        int depth;
    };
    int Left() const { return data.size() - at; }
    bool Skip(int n)
    {
        if (n > Left()) return false;
        at += n;
        return true;
    }
    bool U32(quint32& v)
    {
        if (Left() < 4) return false;
        const auto* p = reinterpret_cast<const unsigned char*>(data.constData() + at);
        v = quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
        at += 4;
        return true;
    }
    // A count of bytes and the bytes (0xFFFFFFFF: a null one, none follow);
    // text takes two bytes a character.
    bool Sized(bool text)
    {
        quint32 n = 0;
        if (!U32(n)) return false;
        if (n == 0xFFFFFFFFu) return true;
        if (text && n % 2 != 0) return false;
        return n <= quint32(Left()) && Skip(int(n));
    }

    const QByteArray& data;
    int at = 0;
};

// Whether every variant piece of a stored value can be read without harm.
bool StoredValueSafe(const QByteArray& value)
{
    static const QByteArray variant("@Variant(");
    for (const StoredPiece& piece : StoredValuePieces(value)) {
        if (!piece.bytes.startsWith(variant)) continue;
        // The stream ends at the last ")"; what follows it is not read.
        const int close = piece.bytes.lastIndexOf(')');
        const QByteArray stream =
            piece.bytes.mid(variant.size(), close < variant.size() ? -1 : close - variant.size());
        if (piece.doubtful || piece.rawLength > kLongestStoredVariantText ||
            stream.size() > kLongestStoredVariant || !StoredVariantWalk(stream).Readable())
            return false;
    }
    return true;
}

} // namespace

bool StoredVariantReadable(const QByteArray& text) { return StoredValueSafe("@Variant(" + text); }

bool SettingsStoreUnsafe(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // A line at a time, each read at most a little past the longest variant's
    // text: a longer line holding a variant is refused without being held
    // whole.
    const qint64 chunk = qint64(kLongestStoredVariantText) + 4096;
    while (!file.atEnd()) {
        QByteArray line = file.readLine(chunk);
        bool whole = line.endsWith('\n') || file.atEnd();
        const int equals = line.indexOf('=');
        if (equals >= 0 && line.indexOf("@Variant(", equals) >= 0 &&
            (!whole || !StoredValueSafe(line.mid(equals + 1))))
            return true;
        // The rest of a long line is no line of its own.
        while (!whole) {
            line = file.readLine(chunk);
            whole = line.endsWith('\n') || file.atEnd();
        }
    }
    return false;
}

QStringList SetAsideUnsafeSettingsStores(const QString& organisation)
{
    // The store's path without reading it: the constructor reads nothing.
    const QString folder =
        QFileInfo(QSettings(organisation, QStringLiteral("preference")).fileName()).absolutePath();
    QStringList setAside;
    const QFileInfoList stores = QDir(folder).entryInfoList({QStringLiteral("*.conf")}, QDir::Files);
    for (const QFileInfo& store : stores) {
        const QString path = store.absoluteFilePath();
        if (!SettingsStoreUnsafe(path)) continue;
        const QString aside = path + QStringLiteral(".refused");
        QFile::remove(aside);
        if (QFile::rename(path, aside) || QFile::remove(path)) setAside << path;
    }
    return setAside;
}

QString SetAsideStoresText(const QStringList& paths)
{
    if (paths.isEmpty()) return QString();
    return QCoreApplication::translate("SettingsStoreCheck",
                                       "These settings held a value that cannot be read safely (nested more "
                                       "than %1 levels deep, claiming more than its bytes hold, or of a kind "
                                       "the program does not store); they were set aside (with \".refused\" "
                                       "added to their names) and start afresh:\n%2")
        .arg(kDeepestStoredVariant)
        .arg(paths.join(QLatin1Char('\n')));
}

} // namespace Sartorine
