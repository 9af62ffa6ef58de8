// SkinController: the reader of the ACC map, the text file beside an
// accessory model that ties each accessory vertex to an avatar skin triangle.
#include "avatar/SkinController.h"

#include "core/CNumericLocale.h"
#include "core/Failure.h"
#include "core/Utility.h"
#include "document/Library.h"
#include "scene/Transformer3D.h"

#include <QFile>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace Sartorine {

namespace {

constexpr int kMaxNodeNameLength = 2047;
const char kSeparator[] = "|^^|";

// Reads the map's fields as the C scanner would take "%s", "%d" and "%f"
// (numbers and names skip white space first, literal text does not), with
// the names bounded.
class AccScanner {
public:
    explicit AccScanner(const QByteArray& text) : at_(text.constData()), end_(at_ + text.size()) {}

    // Consumes nothing when the text is not there.
    bool Literal(const char* text)
    {
        const char* at = at_;
        for (; *text; ++text, ++at)
            if (at >= end_ || *at != *text) return false;
        at_ = at;
        return true;
    }
    void SkipSpace()
    {
        while (at_ < end_ && std::isspace(static_cast<unsigned char>(*at_))) ++at_;
    }
    bool Word(QByteArray& out)
    {
        SkipSpace();
        const char* start = at_;
        while (at_ < end_ && !std::isspace(static_cast<unsigned char>(*at_))) ++at_;
        const long length = at_ - start;
        if (length == 0 || length > kMaxNodeNameLength) return false;
        out = QByteArray(start, static_cast<int>(length));
        return true;
    }
    bool Int(int& out)
    {
        SkipSpace();
        char* stop = nullptr;
        errno = 0;
        const long v = std::strtol(at_, &stop, 10);
        if (stop == at_ || stop > end_ || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
        at_ = stop;
        out = static_cast<int>(v);
        return true;
    }
    bool Float(float& out)
    {
        SkipSpace();
        char* stop = nullptr;
        const float v = std::strtof(at_, &stop);
        if (stop == at_ || stop > end_) return false;
        at_ = stop;
        out = v;
        return true;
    }

private:
    const char* at_;
    const char* end_; // the byte array's terminating zero stops strtol and strtof
};

} // namespace

bool SkinController::ReadAccessoryMap(const QString& path)
{
    QString mapPath = path;
    if (mapPath.endsWith(QLatin1String(".dae"), Qt::CaseInsensitive))
        mapPath = ReplaceFileExtension(mapPath, QStringLiteral("acc"));
    QFile file(mapPath);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessageBox(QStringLiteral("ACC file not found."));
        return false;
    }
    const QByteArray text = file.readAll();
    file.close();

    std::vector<SkinController*> skins;
    if (Transformer3D* avatarRoot = gLibrary.avatar.root) CollectSkinControllers(avatarRoot, skins);

    const CNumericLocale numbers;
    AccScanner in(text);
    int count = 0;
    // The count ends with the separator or with a line end (the maker's).
    if (!in.Literal("VertexCount:") || !in.Int(count) ||
        !(in.Literal(kSeparator) || in.Literal("\r\n") || in.Literal("\n")))
        return false;
    // Taken into these first: a map that fails leaves the lists as they were.
    QStringList names;
    std::vector<uint32_t> triangles;
    std::vector<Vector3> coordinates;
    std::vector<int32_t> ids;
    for (int i = 0; i < count; ++i) {
        QByteArray word;
        int triangle = 0;
        Vector3 abc;
        if (!in.Word(word) || !in.Int(triangle) || !in.Float(abc.x) || !in.Float(abc.y) ||
            !in.Float(abc.z) || !in.Literal(kSeparator))
            return false;
        const QString name = QString::fromLocal8Bit(word);
        const SkinController* target = nullptr;
        for (auto it = skins.rbegin(); it != skins.rend() && !target; ++it)
            if ((*it)->parent && (*it)->parent->name == name) target = *it;
        // The entries stand for the accessory's vertices in order: one left
        // out would bind every later vertex to the entry of the next.
        if (!target) return false;
        if (triangle < 0 || uint32_t(triangle) >= target->triangleCount) return false;
        names.append(name);
        triangles.push_back(uint32_t(triangle));
        coordinates.push_back(abc);
        ids.push_back(target->id);
    }
    if (ids.empty()) return false;
    accessoryNodeNames.append(names);
    accessoryTriangles.insert(accessoryTriangles.end(), triangles.begin(), triangles.end());
    accessoryCoordinates.insert(accessoryCoordinates.end(), coordinates.begin(), coordinates.end());
    accessoryControllerIds.insert(accessoryControllerIds.end(), ids.begin(), ids.end());
    return true;
}

} // namespace Sartorine
