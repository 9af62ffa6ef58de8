// The vertex-cache exports of MainFrameBase: a recorded garment animation as
// a Maya cache (XML description and IFF data), a PC2 point cache or an MDD
// cache, each with the garment's OBJ and MTL beside it; and the recording
// the animated exports write from.
#include "document/VertexCacheExport.h"

#include "core/frame/MainFrameBase.h"

#include "avatar/AnimationController.h"
#include "avatar/DeformableBodyAnimation.h"
#include "cloth/ClothController.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "document/Library.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/Pattern.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <sys/types.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Sartorine {

namespace {

// Fixed-size binary records built in one reused buffer.
class Record {
public:
    Record(bool bigEndian, size_t size) : big_(bigEndian) { bytes_.reserve(size); }
    void Clear() { bytes_.clear(); }
    void Tag(const char* tag) { bytes_.insert(bytes_.end(), tag, tag + 4); }
    void U32(uint32_t v)
    {
        // The integer is reordered so that its bytes in memory already stand in file order: 40 is
        // stored as 00 00 00 28 in a big-endian record and as 28 00 00 00 in a little-endian one,
        // whatever the host's own order.
        const uint32_t e = big_ ? qToBigEndian(v) : qToLittleEndian(v);
        const char* b = reinterpret_cast<const char*>(&e);
        bytes_.insert(bytes_.end(), b, b + 4);
    }
    void I32(int32_t v) { U32(uint32_t(v)); }
    void F32(float f)
    {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        U32(u);
    }
    void Raw(const char* data, size_t size) { bytes_.insert(bytes_.end(), data, data + size); }
    bool WriteTo(QIODevice& out) const
    {
        return out.write(bytes_.data(), qint64(bytes_.size())) == qint64(bytes_.size());
    }

private:
    std::vector<char> bytes_;
    bool big_;
};

// One cache export: the range, the mesh files, the frames read one at a time
// into one buffer, the progress, and the mesh files removed again when the
// cache could not be written.
class CacheExport {
public:
    // Leaves ready_ false for a null animation, an empty range or mesh files that could not be
    // written, so callers test Ready before using anything else. The animation is borrowed and
    // must outlive this object.
    CacheExport(MainFrameBase& frame, const QString& path, DeformableBodyAnimation* animation,
                int first, int last, float scale, int weldMode, bool unifiedUV, int axisX,
                int axisY, int axisZ, bool invertX, bool invertY, bool invertZ,
                bool singleObject, bool zip)
        : path_(path),
          animation_(animation),
          zip_(zip),
          map_(axisX, axisY, axisZ, invertX, invertY, invertZ, scale)
    {
        if (!animation) return;
        // The request is clamped to the recorded frames: -5 to 200 on a recording of 100 frames
        // becomes 0 to 99. A recording without frames gives a last_ of -1 and stops at the check
        // below.
        first_ = std::max(first, 0);
        last_ = std::min(last, int(animation->frameTimes.size()) - 1);
        // No frame to write: no file at all.
        if (last_ < first_) return;
        // Has to come before the mesh writer, which could otherwise overwrite the files this step
        // sets aside. It also arms Finish, so a mesh export that fails halfway is cleaned up by
        // the destructor.
        KeepEarlierMeshFiles();
        ready_ = frame.WriteCacheMeshFiles(path, animation, scale, weldMode, unifiedUV, axisX,
                                           axisY, axisZ, invertX, invertY, invertZ, singleObject,
                                           zip, indices_, shapes_);
        if (!ready_) return;
        positions_.resize(size_t(animation->vertexCount));
        if (STProgressManager* progress = StoreProgress())
            progress->SetProgressText(QStringLiteral("Exporting Vertex Cache"), 0);
    }

    bool Ready() const { return ready_; }
    int First() const { return first_; }
    int Last() const { return last_; }
    int32_t FrameCount() const { return last_ - first_ + 1; }
    uint32_t VertexCount() const { return uint32_t(indices_.size()); }
    float Time(int i) const { return animation_->frameTimes[size_t(i)]; }
    const QString& FirstShapeName() const { return shapes_.front()->name; }

    // The written positions of frame i; false when the recording is short.
    bool AppendFrame(int i, Record& out, bool negateZ)
    {
        // Frames lie back to back with 12 bytes, three floats, per vertex: with 1000 vertices,
        // frame 3 starts at byte 36000. The factors are widened to off_t first, so the product is
        // not held to the range of int.
        const off_t at = off_t(i) * off_t(positions_.size()) * 12;
        if (fseeko(animation_->tempStream, at, SEEK_SET) != 0 ||
            std::fread(positions_.data(), 12, positions_.size(), animation_->tempStream) !=
                positions_.size())
            return false;
        // Written vertex k takes its position from recorded vertex indices_[k]. The same list
        // serves each frame, which keeps the vertex numbers stable through the cache.
        for (const uint32_t index : indices_) {
            const Vector3& p = positions_[index];
            const float source[3] = {p.x, p.y, p.z};
            float written[3];
            map_.Apply(source, written, true);
            out.F32(written[0]);
            out.F32(written[1]);
            out.F32(negateZ ? -written[2] : written[2]);
        }
        return true;
    }

    // Shown only when the percentage changes.
    void Progress(int i)
    {
        const int k = i - first_;
        // The frames share the span from 20 to 100: a range of 10 to 14 reports 20, 40, 60, 80 and
        // 100. A single frame is answered separately because the division would be by zero.
        const int percent =
            last_ == first_ ? 20 : int(20.0f + float(k) * 80.0f / float(last_ - first_));
        if (percent == shownPercent_) return;
        shownPercent_ = percent;
        if (STProgressManager* progress = StoreProgress()) progress->SetProgress(percent);
    }

    // Leaving before Finish was called counts as not written. Once Finish has run, finished_ turns
    // this call into a no-op, so a good export keeps its files.
    ~CacheExport() { Finish(false); }
    CacheExport(const CacheExport&) = delete;
    CacheExport& operator=(const CacheExport&) = delete;

    // The outcome; a failed cache takes its mesh files with it and puts an
    // earlier export's back.
    bool Finish(bool written)
    {
        if (finished_ || !meshWritten_) return written;
        finished_ = true;
        if (!written)
            for (const QString& file : MeshFiles()) QFile::remove(file);
        for (const QString& file : kept_) {
            const QString aside = file + ".earlier";
            // An earlier file is given up only if the new run really left one under that name;
            // when it wrote no mtl, for instance, the old one returns even after success.
            if (written && QFileInfo::exists(file)) {
                QFile::remove(aside);
            } else {
                // QFile::rename does not replace an existing file, so the target must be gone
                // first.
                QFile::remove(file);
                QFile::rename(aside, file);
            }
        }
        return written;
    }

private:
    std::vector<QString> MeshFiles() const
    {
        std::vector<QString> files{ReplaceFileExtension(path_, "obj"),
                                   ReplaceFileExtension(path_, "mtl")};
        if (zip_) files.push_back(ReplaceFileExtension(path_, "zip"));
        return files;
    }
    // An earlier export's mesh files wait aside until this one is whole.
    void KeepEarlierMeshFiles()
    {
        meshWritten_ = true;
        for (const QString& file : MeshFiles()) {
            if (!QFileInfo::exists(file)) continue;
            const QString aside = file + ".earlier";
            // A copy left aside by an interrupted run would make the rename fail.
            QFile::remove(aside);
            if (QFile::rename(file, aside)) kept_.push_back(file);
        }
    }

    QString path_;
    DeformableBodyAnimation* animation_;
    bool zip_;
    ObjAxisMap map_;
    int first_ = 0;
    int last_ = -1;
    bool ready_ = false;
    bool meshWritten_ = false;
    bool finished_ = false;
    int shownPercent_ = -1;
    std::vector<QString> kept_;
    std::vector<uint32_t> indices_;
    std::vector<MatShape*> shapes_;
    std::vector<Vector3> positions_;
};

// Frames per second of the garment animation settings.
float ExportFrameRate() { return float(std::max(gLibrary.clothAnimation.framesPerSecond, 1u)); }

bool Commit(QSaveFile& file, bool written)
{
    if (!written) {
        file.cancelWriting();
        return false;
    }
    return CommitWhole(file);
}

QByteArray MayaDescription(int start, int end, int ticksPerFrame, const QString& channel)
{
    // The name is escaped because it goes into a quoted XML attribute, where a quote or ampersand
    // in a shape's name would break the document. The bytes are UTF-8, which XML readers assume
    // when the declaration names no encoding.
    const QByteArray name = channel.toHtmlEscaped().toUtf8();
    const QByteArray range = QByteArray::number(start) + "-" + QByteArray::number(end);
    const QByteArray tpf = QByteArray::number(ticksPerFrame);
    QByteArray xml;
    xml += "<?xml version=\"1.0\"?>\n";
    xml += "<Autodesk_Cache_File>\n";
    xml += "  <cacheType Type=\"OneFile\" Format=\"mcc\"/>\n";
    xml += "  <time Range=\"" + range + "\"/>\n";
    xml += "  <cacheTimePerFrame TimePerFrame=\"" + tpf + "\"/>\n";
    xml += "  <cacheVersion Version=\"2.0\"/>\n";
    xml += "  <extra>Vestoria</extra>\n";
    xml += "  <extra>Sartorine</extra>\n";
    xml += "  <Channels>\n";
    xml += "    <channel0 ChannelName=\"" + name +
           "\" ChannelType=\"FloatVectorArray\" ChannelInterpretation=\"positions\" "
           "SamplingType=\"Regular\" SamplingRate=\"" +
           tpf + "\" StartTime=\"" + QByteArray::number(start) + "\" EndTime=\"" +
           QByteArray::number(end) + "\"/>\n";
    xml += "  </Channels>\n";
    xml += "</Autodesk_Cache_File>\n";
    return xml;
}

} // namespace

bool MainFrameBase::ExportMayaCache(const QString& path, DeformableBodyAnimation* animation,
                                    int firstFrame, int lastFrame, float scale, int weldMode,
                                    int /*thickness*/, bool unifiedUV, int axisX, int axisY,
                                    int axisZ, bool invertX, bool invertY, bool invertZ,
                                    bool singleObject, bool zipWithTextures)
{
    CacheExport run(*this, path, animation, firstFrame, lastFrame, scale, weldMode, unifiedUV,
                    axisX, axisY, axisZ, invertX, invertY, invertZ, singleObject,
                    zipWithTextures);
    if (!run.Ready()) return false;

    // 6000 ticks a second; a frame's tick is its rounded frame number.
    const float rate = ExportFrameRate();
    // Rounded to the nearest whole tick: 30 frames a second give 200 ticks, 24 give 250, and 7
    // give 857 instead of 857.14.
    const int tpf = int(std::floor(6000.0f / rate + 0.5f));
    // The time comes from the recording, not from the index. At 30 frames a second a frame
    // recorded at 0.52 s is number 15.6, rounded to 16, so its tick is 3200.
    auto tick = [&](int i) { return int(std::floor(rate * run.Time(i) + 0.5f) * float(tpf)); };
    const int start = tick(run.First()), end = tick(run.Last());
    const QString channel = run.FirstShapeName() + "Shape";
    const QByteArray name = channel.toLocal8Bit();
    const uint32_t named = uint32_t(name.size()) + 1; // with its zero byte
    // Fills the name up to a multiple of four: "FrontShape" takes 11 bytes with its zero and gets
    // 1 more. The outer remainder turns 4 into 0 when the length already fits, as with 12.
    const uint32_t padding = (4 - named % 4) % 4;
    const uint32_t n = run.VertexCount();

    QSaveFile data(path);
    bool ok = data.open(QIODevice::WriteOnly);
    if (ok) {
        Record header(true, 48);
        header.Tag("FOR4");
        // Counts the bytes after this field: 4 for CACH and 12 for each of the three chunks that
        // follow, each a tag, a length and four bytes of data. It must change if a chunk is added.
        header.U32(40);
        header.Tag("CACH");
        header.Tag("VRSN");
        header.U32(4);
        header.Raw("0.1", 4);
        header.Tag("STIM");
        header.U32(4);
        header.I32(start);
        header.Tag("ETIM");
        header.U32(4);
        header.I32(end);
        ok = header.WriteTo(data);
        if (STProgressManager* progress = StoreProgress()) progress->SetProgress(10);
    }
    Record block(true, 56 + named + padding + 12 * size_t(n));
    const char zeros[4] = {0, 0, 0, 0};
    for (int i = run.First(); ok && i <= run.Last(); ++i) {
        run.Progress(i);
        block.Clear();
        block.Tag("FOR4");
        // The 44 covers MYCH with 4 bytes, TIME and SIZE with 12 each, and the tag and length of
        // CHNM and FVCA with 8 each. For a padded name of 12 bytes and 100 vertices the field is
        // 44 + 12 + 1200 = 1256.
        block.U32(44 + named + padding + 12 * n);
        block.Tag("MYCH");
        block.Tag("TIME");
        block.U32(4);
        block.I32(tick(i));
        block.Tag("CHNM");
        block.U32(named);
        // Reading one byte past size() is valid, as a QByteArray's data ends with a zero byte that
        // is not counted.
        block.Raw(name.constData(), named);
        block.Raw(zeros, padding);
        block.Tag("SIZE");
        block.U32(4);
        block.U32(n);
        block.Tag("FVCA");
        block.U32(12 * n);
        // The positions go in last, directly behind their length. The block reaches the file only
        // after the whole frame was read, and a failure ends the loop through ok.
        ok = run.AppendFrame(i, block, false) && block.WriteTo(data);
    }
    ok = Commit(data, ok);
    if (ok) {
        QSaveFile description(ReplaceFileExtension(path, "xml"));
        const QByteArray xml = MayaDescription(start, end, tpf, channel);
        ok = description.open(QIODevice::WriteOnly | QIODevice::Text) &&
             Commit(description, description.write(xml) == xml.size());
        // The data goes with a description that could not be written.
        if (!ok) QFile::remove(path);
    }
    return run.Finish(ok);
}

bool MainFrameBase::ExportPointCache2(const QString& path, DeformableBodyAnimation* animation,
                                      int firstFrame, int lastFrame, float scale, int weldMode,
                                      int /*thickness*/, bool unifiedUV, int axisX, int axisY,
                                      int axisZ, bool invertX, bool invertY, bool invertZ,
                                      bool singleObject, bool zipWithTextures)
{
    CacheExport run(*this, path, animation, firstFrame, lastFrame, scale, weldMode, unifiedUV,
                    axisX, axisY, axisZ, invertX, invertY, invertZ, singleObject,
                    zipWithTextures);
    if (!run.Ready()) return false;
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        // The fields add up to 32 bytes: 12 of text and five of 4 bytes each. This record is
        // little-endian, unlike those of the other two exports.
        Record header(false, 32);
        header.Raw("POINTCACHE2", 12); // with its zero byte
        header.I32(1);
        header.U32(run.VertexCount());
        header.F32(std::floor(ExportFrameRate() * run.Time(run.First()) + 0.5f));
        header.F32(1.0f);
        header.I32(run.FrameCount());
        ok = header.WriteTo(file);
    }
    Record frame(false, 12 * size_t(run.VertexCount()));
    for (int i = run.First(); ok && i <= run.Last(); ++i) {
        run.Progress(i);
        frame.Clear();
        ok = run.AppendFrame(i, frame, false) && frame.WriteTo(file);
    }
    // The cache is committed before Finish runs, so the new mesh files are kept only if the cache
    // itself got to its place.
    return run.Finish(Commit(file, ok));
}

bool MainFrameBase::ExportMddCache(const QString& path, DeformableBodyAnimation* animation,
                                   int firstFrame, int lastFrame, float scale, int weldMode,
                                   int /*thickness*/, bool unifiedUV, int axisX, int axisY,
                                   int axisZ, bool invertX, bool invertY, bool invertZ,
                                   bool singleObject, bool zipWithTextures, bool mayaMaxOrder)
{
    CacheExport run(*this, path, animation, firstFrame, lastFrame, scale, weldMode, unifiedUV,
                    axisX, axisY, axisZ, invertX, invertY, invertZ, singleObject,
                    zipWithTextures);
    if (!run.Ready()) return false;
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        // Two counts and one time per frame: 10 frames take 8 + 40 = 48 bytes. The times are
        // written as recorded, not as rounded frame numbers.
        Record header(true, 8 + 4 * size_t(run.FrameCount()));
        header.I32(run.FrameCount());
        header.U32(run.VertexCount());
        for (int i = run.First(); i <= run.Last(); ++i) header.F32(run.Time(i));
        ok = header.WriteTo(file);
    }
    // The MDD's third axis points the other way.
    Record frame(true, 12 * size_t(run.VertexCount()));
    for (int i = run.First(); ok && i <= run.Last(); ++i) {
        run.Progress(i);
        frame.Clear();
        ok = run.AppendFrame(i, frame, true) && frame.WriteTo(file);
        // The Maya and Max reading takes the first frame twice.
        if (ok && mayaMaxOrder && i == run.First()) ok = frame.WriteTo(file);
    }
    return run.Finish(Commit(file, ok));
}

DeformableBodyAnimation* BuildGarmentAnimationForRange(MainFrameBase& frame,
                                                       const std::vector<AnimationInstance>& instances,
                                                       float start, float end)
{
    ClothController* cloth = gLibrary.currentClothController;
    if (!cloth) return nullptr;
    std::vector<Animation*> tracks;
    for (const AnimationInstance& instance : instances) {
        // Instances of other animation kinds cast to null, and garment tracks made for another
        // mesh are passed over, so only tracks that move the current garment are played.
        auto* garment = dynamic_cast<DeformableBodyAnimation*>(instance.animation);
        if (garment && garment->target == cloth->AnimatedMesh()) tracks.push_back(garment);
    }
    if (tracks.empty()) return nullptr;
    // Playing the tracks moves the garment; it gets its shape back after.
    std::vector<Vector3> kept;
    // Positions are gathered in pattern order, leaving out patterns without a mesh. The restoring
    // call gets them as one flat array, so the pattern list must not change in between.
    for (const Pattern* p : cloth->patterns)
        if (p && p->Mesh3D::vertices)
            kept.insert(kept.end(), p->Mesh3D::vertices.get(),
                        p->Mesh3D::vertices.get() + p->Mesh3D::vertexCount);
    DeformableBodyAnimation* recorded = frame.RecordClothAnimation(tracks, start, end);
    // Runs even when the recording came back null, since the tracks may have moved the garment by
    // then. The snapshot is passed for both position arguments.
    cloth->ApplyAnimationFrame(true, uint32_t(kept.size()), kept.data(), kept.data(), 0.0f);
    return recorded;
}

} // namespace Sartorine
