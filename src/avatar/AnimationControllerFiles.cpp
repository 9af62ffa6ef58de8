// The animation file of the controller (.anm): its payload (the play state
// and one record per instance, each holding its animation's block), the
// container around it, and the older plain and gzip files it reads.
#include "avatar/AnimationController.h"

#include "avatar/ArticulatedBodyAnimation.h"
#include "avatar/DeformableBodyAnimation.h"
#include "core/Failure.h"
#include "core/FileContainer.h"
#include "core/RecordStream.h"
#include "core/STProgressManager.h"
#include "core/SideFileStream.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "document/Library.h"

#include <QObject>

#include <memory>
#include <vector>

namespace Sartorine {

namespace {

constexpr int32_t kAnimationFileVersion = 11;
// Above this an animation file's version is taken for damage.
constexpr int32_t kMostPlausibleAnimationVersion = 100000;
enum : int32_t { KindArticulated = 0, KindDeformable = 1 };
// An instance record is at least its start and its kind.
constexpr uint64_t kInstanceRecordBytes = 8;

void ReportProgress(const char* text, int percent)
{
    if (STProgressManager* progress = StoreProgress())
        progress->SetProgressText(QString::fromLatin1(text), percent);
}

int InstancePercent(size_t i, size_t count, float span)
{
    return static_cast<int>(static_cast<float>(i) / static_cast<float>(count) * span + 5.0f);
}

QString CorruptedText() { return QObject::tr("Failed to load - corrupted File."); }

} // namespace

bool OpenAnimationFileForWriting(AnimationController& controller, const QString& path, bool whole)
{
    bool written = false;
    {
        FileContainer container(path, StorageStream, FileKindAnm, QStringLiteral("w"));
        FILE* payload = nullptr;
        // Writes the header and gives the stream after it.
        if (container.GetPayloadFile(&payload)) {
            const bool ok = controller.WriteAnimation(payload, whole);
            written = ok && container.FinishPayload(payload);
        }
    }
    // Half a file is never put in place: the previous one stays.
    if (!written) return false;
    gLibrary.animationFile.SetFilePath(path);
    return true;
}

bool AnimationController::WriteAnimation(FILE* file, bool whole)
{
    auto overlaps = [this](size_t i) {
        return startTime <= GetInstanceEnd(i) + kEpsilon &&
               endTime >= GetInstanceStart(i) - kEpsilon;
    };
    std::vector<size_t> written;
    for (size_t i = 0; i < instances.size(); ++i)
        if (instances[i].animation && (whole || overlaps(i))) written.push_back(i);

    RecordWriter w(file);
    w.WriteI32(kAnimationFileVersion);
    w.WriteFloat(startTime);
    w.WriteFloat(endTime);
    w.WriteFloat(currentTime);
    w.WriteBool(loop);
    w.WriteU32(framesPerSecond);
    w.WriteI32(static_cast<int32_t>(written.size()));
    ReportProgress("Save Animation", 5);
    size_t next = 0;
    for (size_t i = 0; i < instances.size(); ++i) {
        if (next < written.size() && written[next] == i) {
            ++next;
            const AnimationInstance& instance = instances[i];
            Animation* animation = instance.animation;
            const bool articulated = dynamic_cast<ArticulatedBodyAnimation*>(animation) != nullptr;
            w.WriteFloat(instance.startOffset);
            w.WriteI32(articulated ? KindArticulated : KindDeformable);
            w.WriteBool(false);
            if (whole)
                animation->Save(file, animation->startTime, animation->endTime);
            else
                animation->Save(file, startTime - instance.startOffset,
                                endTime - instance.startOffset);
        }
        ReportProgress("Save Animation", InstancePercent(i, instances.size(), 90.0f));
    }
    ReportProgress("Complete", 100);
    return w.Ok() && !std::ferror(file);
}

bool AnimationController::ReadAnimation(FILE* file, const std::map<QString, Transformer*>& nodes)
{
    RecordReader r(file);
    int32_t version = 0;
    if (!r.ReadI32(version) || version < 1) {
        ShowMessageBox(CorruptedText());
        return false;
    }
    // A version above this reader's is believed only of a header that reads
    // as one (in this version's layout): four bytes of text or noise make a
    // number far above any version, and such a file is damaged, not newer.
    const bool newer = version > kAnimationFileVersion;
    if (newer && version > kMostPlausibleAnimationVersion) {
        ShowMessageBox(CorruptedText());
        return false;
    }
    const unsigned v = static_cast<unsigned>(newer ? kAnimationFileVersion : version);

    // The header is read whole before anything changes.
    AnimationControllerStatus read = *this;
    bool loopByte = false;
    uint32_t count = 0;
    bool headerRead = true;
    if (v >= 2)
        headerRead = r.ReadFloat(read.startTime) && r.ReadFloat(read.endTime) &&
                     r.ReadFloat(read.currentTime);
    headerRead = headerRead && r.ReadBool(loopByte);
    if (headerRead && v >= 6) headerRead = r.ReadU32(read.framesPerSecond);
    if (!headerRead || !r.ReadCount(count, kInstanceRecordBytes)) {
        ShowMessageBox(CorruptedText());
        return false;
    }
    if (newer) {
        ShowMessageBox(
            QObject::tr("Failed to load because this file was created in a higher version."));
        return false;
    }

    const AnimationControllerStatus before = *this;
    const size_t firstAdded = instances.size();
    std::vector<DeformableBodyAnimation*> added;
    static_cast<AnimationControllerStatus&>(*this) = read;
    bool failed = false;
    for (uint32_t i = 0; i < count && !failed; ++i) {
        float start = 0.0f;
        int32_t kind = 0;
        bool reserved = false;
        if (!r.ReadFloat(start) || !r.ReadI32(kind) || (v >= 3 && !r.ReadBool(reserved))) {
            ShowMessageBox(CorruptedText());
            failed = true;
            break;
        }
        if (kind != KindArticulated) {
            auto animation = std::make_unique<DeformableBodyAnimation>(QString());
            // A refusal shows its own message.
            if (!animation->Load(file, v, nodes)) {
                failed = true;
                break;
            }
            if (animation->target) {
                added.push_back(animation.get());
                AddAnimation(animation.release(), start, v == 1);
            }
        } else {
            auto animation = std::make_unique<ArticulatedBodyAnimation>(QString());
            if (animation->Load(file, v, nodes)) {
                AddAnimation(animation.release(), start, v == 1);
            } else if (animation->damagedBlock) {
                // A motion without any joint of this avatar is left out; one
                // cut short ends the read.
                ShowMessageBox(CorruptedText());
                failed = true;
                break;
            }
        }
        ReportProgress("Loading Animation", InstancePercent(i, count, 85.0f));
    }
    if (failed) {
        // Everything this read added goes, the last first, and the play
        // state is what it was.
        while (instances.size() > firstAdded) {
            delete instances.back().animation;
            instances.pop_back();
        }
        static_cast<AnimationControllerStatus&>(*this) = before;
        return false;
    }
    // The garment and the skins are marked only by a read that stands.
    for (DeformableBodyAnimation* animation : added) animation->MarkTarget();
    ReportProgress("Loading Animation", 95);
    return true;
}

bool AnimationController::LoadAnimationFile(const QString& path,
                                            const std::map<QString, Transformer*>& nodes)
{
    ReportProgress("Loading Animation", 5);
    bool loaded = false;
    SideFileStream in(path, FileKindAnm);
    if (in.status == SideFileStream::Opened)
        loaded = ReadAnimation(in.stream, nodes);
    else
        // A damaged container is named by its path, a gzip file that does
        // not inflate is corrupted.
        ShowMessageBox(in.status == SideFileStream::Damaged && !in.inContainer ? CorruptedText()
                                                                             : path);
    if (loaded) gLibrary.animationFile.SetFilePath(path);
    return loaded;
}

} // namespace Sartorine
