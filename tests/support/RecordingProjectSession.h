// A project-file session that records what the project loader hands on
// instead of loading it, installed while alive (the previous one comes back
// when it goes). Its link flags and remembered files are its own.
#pragma once

#include "avatar/AnimationController.h"
#include "core/STFileInfo.h"
#include "files/ProjectFileSession.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace VstTest {

// The load calls each append one line to a shared list in the order they arrive, so a test can
// compare the whole sequence at once. Questions are answered from public fields that the test may
// fill beforehand, or with fixed values. Links, file records and the animation controller are
// handed out by reference, so whatever the caller writes there stays readable in the session. The
// remaining setters and steps do nothing and leave no line.
class RecordingProjectSession final : public Sartorine::ProjectFileSession {
public:
    RecordingProjectSession()
    {
        // The paths are set before the session is installed, so a caller reaching it through the
        // library finds them filled in.
        for (auto& r : records) r.SetFilePath(QStringLiteral("NULL"));
        previous = Sartorine::SetProjectFileSession(this);
    }
    // Sessions must end in reverse order of creation: with A, then B, B holds A as its previous
    // one, and if A went first, B would install a dead pointer.
    ~RecordingProjectSession() { Sartorine::SetProjectFileSession(previous); }
    // A copy would put the previous session back a second time when it ended.
    RecordingProjectSession(const RecordingProjectSession&) = delete;
    RecordingProjectSession& operator=(const RecordingProjectSession&) = delete;

    bool HasAvatar() override { return hasAvatar; }
    // An avatar that cannot be written: half a file, then the failure.
    bool SaveAvatar(const QString& path) override
    {
        QFile out(path);
        // The local file closes on return, so the 14 bytes are on disk when the caller sees false.
        if (out.open(QIODevice::WriteOnly)) out.write("half an avatar");
        return false;
    }
    int PatternCount() override { return patternCount; }
    Sartorine::AnimationController& Animations() override { return animations; }
    std::vector<QString> ScenePropPaths() override { return propPaths; }
    Sartorine::ModelParameter AvatarModelParameter() override { return {}; }
    Sartorine::ModelParameter ScenePropParameter() override { return {}; }
    Sartorine::AnimationParameter Animation() override { return animationParameter; }
    QString PointCacheShapeName() override { return QStringLiteral("NULL"); }
    bool& Link(Sartorine::ProjectLink link) override { return links[link]; }
    Sartorine::STFileInfo& Record(Sartorine::ProjectRecord record) override
    {
        // The array has 8 places, so the enumerator's value must lie in 0 to 7.
        return records[static_cast<int>(record)];
    }

    // Each call as "what:file name" (with the values that matter).
    void LoadAvatarFile(Sartorine::SceneGraph&, const QString& path) override
    {
        Add("avatar", path);
    }
    void LoadAvatarModel(Sartorine::SceneGraph&, const QString& path,
                         const Sartorine::ModelParameter& p) override
    {
        Add("model", path, QString::number(p.scale));
    }
    void LoadPose(const QString& path) override { Add("pose", path); }
    void LoadAvatarSize(const QString& path) override { Add("size", path); }
    void LoadPan(const QString& path) override { Add("pan", path); }
    void LoadArrangement(const QString& path) override { Add("arrangement", path); }
    void LoadGarment(Sartorine::SceneGraph&, const QString& path, Sartorine::PatternEditor*,
                     std::vector<Sartorine::ClothFileInfo>*, QString*) override
    {
        // The editor and both output pointers are left untouched, so null is fine here.
        Add("garment", path);
    }
    void LoadSceneProp(Sartorine::SceneGraph&, const QString& path,
                       const Sartorine::ModelParameter& p) override
    {
        Add("prop", path, QString::number(p.scale));
    }
    void LoadAnimation(Sartorine::SceneGraph&, const QString& path, const QString&,
                       const Sartorine::AnimationParameter& p, bool, bool) override
    {
        Add("animation", path, QString::number(p.pointCacheFrameRate));
    }
    void RecomputeMeasures() override {}
    // Animation() returns this value from now on; LoadAnimation only notes its parameters and does
    // not change it.
    void SetAnimation(const Sartorine::AnimationParameter& p) override { animationParameter = p; }
    void SetPointCacheShapeName(const QString&) override {}
    void SetMotionTransition(bool) override {}
    bool InSimulationMode() override { return false; }
    void StepSkins(float) override {}

    QStringList calls;
    bool hasAvatar = false;
    int patternCount = 0;
    bool links[Sartorine::LinkCount] = {};
    Sartorine::STFileInfo records[8];
    std::vector<QString> propPaths;
    Sartorine::AnimationParameter animationParameter;
    Sartorine::AnimationController animations;

private:
    void Add(const char* what, const QString& path, const QString& value = QString())
    {
        // Folders are dropped: "/tmp/a/body.obj" loaded as a model with scale 10 becomes
        // "model:body.obj@10", and equal names in different folders look the same.
        QString call = QLatin1String(what) + QLatin1Char(':') + QFileInfo(path).fileName();
        if (!value.isEmpty()) call += QLatin1Char('@') + value;
        calls << call;
    }

    Sartorine::ProjectFileSession* previous = nullptr;
};

} // namespace VstTest
