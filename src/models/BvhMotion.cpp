// The BVH reader: hierarchy, channel list and frame table.
#include "models/BvhMotion.h"

#include "models/ModelText.h"

#include <QFile>

#include <charconv>
#include <cmath>
#include <cstring>

namespace Sartorine {

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ':' || c == ','; }

// The tokens of a line, split at blanks, tabs, colons and commas.
void Split(const char* p, const char* end, std::vector<std::pair<const char*, const char*>>& out)
{
    // Clearing keeps the vector's capacity for the next line. The pairs point into the text
    // itself, so they hold only while that text is alive and unchanged.
    out.clear();
    while (p < end) {
        while (p < end && IsSeparator(*p)) ++p;
        const char* start = p;
        while (p < end && !IsSeparator(*p)) ++p;
        // Separators at the end of a line bring start to end, and this test keeps them from adding
        // an empty token.
        if (p > start) out.emplace_back(start, p);
    }
}

// Whole-token, case-sensitive match. As the colon is a separator, "Frames:" arrives here as
// "Frames".
bool Is(const std::pair<const char*, const char*>& token, const char* text)
{
    const size_t n = std::strlen(text);
    return static_cast<size_t>(token.second - token.first) == n &&
           std::memcmp(token.first, text, n) == 0;
}

// The leading number of the text, 0 when there is none (as the C library's
// conversions give), whatever the locale.
double ToDouble(const char* p, const char* end)
{
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    // std::from_chars refuses a leading plus sign, so it is stepped over first.
    if (p < end && *p == '+') ++p;
    double v = 0.0;
    const auto r = std::from_chars(p, end, v);
    return r.ec == std::errc() ? v : 0.0;
}

// Reads a leading whole number: "12.7" gives 12, and a value too large for long long gives 0.
long long ToInteger(const char* p, const char* end)
{
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    if (p < end && *p == '+') ++p;
    long long v = 0;
    const auto r = std::from_chars(p, end, v);
    return r.ec == std::errc() ? v : 0;
}

// The position in names is the kind itself, so the table's order must agree with the values of
// BvhChannel's kinds: "Yposition" gives 4.
int ChannelKind(const std::pair<const char*, const char*>& token)
{
    static const char* const names[] = {"Xrotation", "Yrotation", "Zrotation",
                                        "Xposition", "Yposition", "Zposition"};
    for (int k = 0; k < 6; ++k)
        if (Is(token, names[k])) return k;
    return BvhChannel::Unknown;
}

// Lines of the text without their line ends (a carriage return before the
// line feed belongs to the line end).
class Lines {
public:
    // Keeps bare pointers into the array, which must outlive this object and not be modified
    // meanwhile.
    explicit Lines(const QByteArray& text) : p(text.constData()), end(p + text.size()) {}
    bool Next(const char*& begin, const char*& stop)
    {
        if (p >= end) return false;
        begin = p;
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        stop = nl ? nl : end;
        p = nl ? nl + 1 : end;
        // The first test keeps an empty line from looking at the byte before its start.
        if (stop > begin && stop[-1] == '\r') --stop;
        return true;
    }
    // Counts what follows the line last returned; ReadText uses it to bound the counts a file
    // declares.
    size_t BytesLeft() const { return static_cast<size_t>(end - p); }

private:
    const char* p;
    const char* end;
};

} // namespace

BvhMotion::BvhMotion(const QByteArray& filePath)
{
    path = filePath;
    // A backslash takes precedence, and a forward slash is looked for only without one. With
    // neither, slash is -1 and mid(0) takes the whole path. Only the last suffix goes:
    // "walk.fast.bvh" gives "walk.fast".
    int slash = filePath.lastIndexOf('\\');
    if (slash < 0) slash = filePath.lastIndexOf('/');
    name = filePath.mid(slash + 1);
    const int dot = name.lastIndexOf('.');
    if (dot >= 0) name.truncate(dot);
    QFile file(QString::fromLocal8Bit(filePath));
    if (!file.open(QIODevice::ReadOnly)) return;
    ReadText(file.readAll());
}

BvhMotion::~BvhMotion() { Reset(); }

// The two flat lists own the objects, so each is deleted once through them; parent, children,
// jointsByName and a joint's channel list point to the same objects and delete nothing here.
void BvhMotion::Reset()
{
    for (BvhChannel* c : channels) delete c;
    for (BvhJoint* j : joints) delete j;
    channels.clear();
    joints.clear();
    jointsByName.clear();
    values.clear();
    values.shrink_to_fit();
    success = false;
    channelCount = 0;
    frameCount = 0;
    frameTime = 0.0;
}

// Runs in three stages: the hierarchy up to MOTION, the two header lines, then the frame rows. A
// false return can leave joints and channels read so far in place, with success still false.
bool BvhMotion::ReadText(const QByteArray& bytes)
{
    // Text of other systems' exporters: a UTF-8 mark passed over, UTF-16
    // converted by its mark.
    QByteArray text = bytes;
    const ModelText::Utf16Order order = ModelText::Utf16OrderOf(text);
    if (order != ModelText::Utf16Order::None)
        text = ModelText::Utf16Text(text, order).toUtf8();
    else if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    {
        const QByteArray keepPath = path, keepName = name;
        Reset();
        path = keepPath;
        name = keepName;
    }
    Lines lines(text);
    std::vector<std::pair<const char*, const char*>> tokens;
    BvhJoint* current = nullptr;
    BvhJoint* createdLast = nullptr;
    std::vector<BvhJoint*> stack;
    bool endSite = false;
    bool motion = false;
    const char* begin = nullptr;
    const char* stop = nullptr;
    while (!motion && lines.Next(begin, stop)) {
        Split(begin, stop, tokens);
        if (tokens.empty()) continue;
        const auto& first = tokens[0];
        if (Is(first, "{")) {
            // The stack holds the joint to return to at the matching "}". For a root A with a
            // child B, it holds null and A inside B's braces; closing B makes A current again.
            stack.push_back(current);
            current = createdLast;
        } else if (Is(first, "}")) {
            current = stack.empty() ? nullptr : stack.back();
            if (!stack.empty()) stack.pop_back();
            endSite = false;
        } else if (Is(first, "ROOT") || Is(first, "JOINT")) {
            auto* joint = new BvhJoint;
            joint->index = static_cast<int>(joints.size());
            joint->parent = current;
            const char* n = first.second;
            while (n < stop && (*n == ' ' || *n == '\t')) ++n;
            joint->name = QByteArray(n, static_cast<int>(stop - n));
            joints.push_back(joint);
            if (current) current->children.push_back(joint);
            jointsByName[joint->name] = joint;
            createdLast = joint;
        } else if (Is(first, "End")) {
            endSite = true;
            // The end site makes no joint: its "{" enters the current joint a second time, so
            // OFFSET goes to endSiteOffset until "}" clears the flag.
            createdLast = current;
        } else if (Is(first, "OFFSET")) {
            if (!current) return false;
            double* target = endSite ? current->endSiteOffset : current->offset;
            for (int k = 0; k < 3; ++k)
                target[k] = k + 1 < int(tokens.size())
                                ? ToDouble(tokens[k + 1].first, tokens[k + 1].second)
                                : 0.0;
            if (endSite) current->hasEndSite = true;
        } else if (Is(first, "CHANNELS")) {
            const long long n =
                tokens.size() > 1 ? ToInteger(tokens[1].first, tokens[1].second) : 0;
            // Each channel of a named list takes a name on the line, each of a
            // matrix a value per frame: more than the bytes can hold is damage.
            if (!current || n < 0 || static_cast<unsigned long long>(n) > lines.BytesLeft() +
                                                                              size_t(stop - begin))
                return false;
            for (long long c = 0; c < n; ++c) {
                auto* channel = new BvhChannel;
                channel->joint = current;
                // The index runs over all joints in file order and is also the channel's column in
                // each frame row.
                channel->index = static_cast<int>(channels.size());
                // A count of exactly 16 means a matrix, and names on the line are not looked at.
                // Otherwise name c is token c + 2, after the keyword and the count.
                if (n == 16)
                    channel->kind = BvhChannel::FirstMatrixElement + static_cast<int>(c);
                else if (c + 2 < static_cast<long long>(tokens.size()))
                    channel->kind = ChannelKind(tokens[static_cast<size_t>(c + 2)]);
                channels.push_back(channel);
                current->channels.push_back(channel);
            }
            channelCount = static_cast<int>(channels.size());
        } else if (Is(first, "MOTION")) {
            motion = true;
        }
    }
    // Both header lines must follow directly, as blank lines are not skipped from here on.
    if (!motion || !lines.Next(begin, stop)) return false;
    Split(begin, stop, tokens);
    if (tokens.empty() || !Is(tokens[0], "Frames")) return false;
    const long long frames = tokens.size() > 1 ? ToInteger(tokens[1].first, tokens[1].second) : 0;
    if (!lines.Next(begin, stop)) return false;
    // Split at colons only.
    const char* colon = static_cast<const char*>(std::memchr(begin, ':', size_t(stop - begin)));
    const char* keyEnd = colon ? colon : stop;
    // The key must be exactly ten characters, so a blank before the colon is refused.
    if (keyEnd - begin != 10 || std::memcmp(begin, "Frame Time", 10) != 0) return false;
    if (colon) {
        const char* next = static_cast<const char*>(
            std::memchr(colon + 1, ':', size_t(stop - colon - 1)));
        frameTime = ToDouble(colon + 1, next ? next : stop);
    }
    // Every value takes at least a digit and a separator.
    const unsigned long long cells =
        static_cast<unsigned long long>(frames < 0 ? 0 : frames) * static_cast<unsigned>(channelCount);
    // Checked before anything is allocated: three values need at least five bytes, "1 2 3", and (5
    // + 1) / 2 = 3. Limiting frames to 31 bits also keeps the product from wrapping when it is
    // used.
    if (frames < 0 || frames > 0x7fffffff || cells > (lines.BytesLeft() + 1) / 2)
        return false;
    frameCount = static_cast<int>(frames);
    values.assign(static_cast<size_t>(cells), 0.0);
    for (int i = 0; i < frameCount; ++i) {
        // A frame is one line; values beyond channelCount are ignored, while too few fail the
        // read.
        if (!lines.Next(begin, stop)) return false;
        double* row = values.data() + static_cast<size_t>(i) * static_cast<size_t>(channelCount);
        // Each token's leading number read where it stands: no separator
        // can be part of a number, so the read stops at the token's end.
        const char* p = begin;
        for (int j = 0; j < channelCount; ++j) {
            while (p < stop && IsSeparator(*p)) ++p;
            if (p >= stop) return false;
            const char* q = *p == '+' ? p + 1 : p;
            double v = 0.0;
            const auto r = std::from_chars(q, stop, v);
            row[j] = r.ec == std::errc() ? v : 0.0;
            // After a failed conversion p stays put, and the loop below steps over the token,
            // which counts as 0. After "1.5x" it steps over the "x".
            if (r.ec == std::errc()) p = r.ptr;
            while (p < stop && !IsSeparator(*p)) ++p;
        }
    }
    success = true;
    return true;
}

// Projects each frame's root position on the rest offset and averages the share. With offset (0,
// 90, 0), rest is 8100: a height of 92 gives 8280 / 8100, about 1.02, so true; a height of 2 gives
// about 0.02, so false.
bool BvhMotion::RootPositionsAreAbsolute() const
{
    if (joints.empty() || frameCount <= 0) return false;
    const BvhJoint& root = *joints.front();
    const double* offset = root.offset;
    const double rest = offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2];
    // Written as a negation so that NaN is refused along with a zero offset, which would make the
    // division below meaningless.
    if (!(rest > 0.0) || !std::isfinite(rest) || root.channels.size() == 16) return false;
    int column[3] = {-1, -1, -1};
    for (const BvhChannel* c : root.channels)
        if (c->kind >= BvhChannel::XPosition && c->kind <= BvhChannel::ZPosition)
            column[c->kind - BvhChannel::XPosition] = c->index;
    if (column[0] < 0 && column[1] < 0 && column[2] < 0) return false;
    // How far along the offset the channels reach, as a share of it, over
    // the frames: about 1 for places, about 0 for moves from the rest.
    double reach = 0.0;
    int counted = 0;
    for (int frame = 0; frame < frameCount; ++frame) {
        double along = 0.0;
        for (int k = 0; k < 3; ++k)
            if (column[k] >= 0) along += Value(frame, column[k]) * offset[k];
        // A frame with a non-finite sum is left out of both the total and the count, so it cannot
        // spoil the mean.
        if (!std::isfinite(along)) continue;
        reach += along / rest;
        ++counted;
    }
    if (counted == 0) return false;
    reach /= counted;
    return reach > 0.5 && reach < 1.5;
}

} // namespace Sartorine
