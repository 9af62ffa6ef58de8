// The avatar file (".avt"): a file container of kind AVT whose payload is a
// zip of the avatar's record file (".acs": which body model with which
// import values, the skin values and the side files), the body model with
// its textures and material libraries, the accessories and the side files
// written for it. Older plain-text record files are read too. GUI thread
// only; failures are shown and reported by the result.
#pragma once

#include "core/ModelParameter.h"

#include <QByteArray>
#include <QString>

namespace Sartorine {

class SceneGraph;

// The records of an avatar record file, as read.
struct AvatarRecord {
    int version = -1; // -1: the file has no Version record
    bool exportObj = true;
    QString model = QStringLiteral("NULL");
    ModelParameter parameter;
    float property[3] = {-1.0f, -1.0f, -1.0f}; // skin offset, static and kinetic friction
    QString size = QStringLiteral("NULL");
    QString pose = QStringLiteral("NULL");
    QString pan = QStringLiteral("NULL");
    QString arrangement = QStringLiteral("NULL");
    QString accessory[3] = {QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("NULL")};
    QString measure = QStringLiteral("NULL");
};

// The record version the writer writes and the highest the reader takes.
constexpr int kAvatarRecordVersion = 3;

// Parses record-file text. On refusal gives false and the message to show
// (with its kind); out is then unspecified.
bool ParseAvatarRecord(const QByteArray& text, AvatarRecord& out, QString& message, int& kind);
// The record file's text for the records.
QByteArray FormatAvatarRecord(const AvatarRecord& record);

// Writes the avatar file: at path for an ".avt" path, into a fresh work
// folder under the path's base name for a ".zprj" path (writtenPath, when
// given, receives where). False, writing nothing, without an avatar or body
// model, for another extension or when the archive could not be written;
// a failed write keeps the file that was at the path.
bool SaveAvatarFile(const QString& path, bool exportObj, QString* writtenPath = nullptr);

// Reads an avatar file into the current avatar: the body model, its skin
// values, accessories and side files. A refused file shows its message and
// leaves the avatar, the scene and the remembered files as they were.
bool LoadAvatarFile(SceneGraph& scene, const QString& path, bool addToWorkplace, bool silentPose);

// Where the avatar file hands its body model and accessories (the model and
// accessory loaders by default; a test may record instead).
struct AvatarFileLoaders {
    bool (*loadModel)(SceneGraph& scene, const QString& path, const ModelParameter& parameter,
                      bool addToWorkplace, bool exportObj) = nullptr;
    void (*loadAccessory)(SceneGraph& scene, const QString& path,
                          const ModelParameter& parameter) = nullptr;
};
// Installs the loaders (null members: the defaults) and gives the previous.
AvatarFileLoaders SetAvatarFileLoaders(const AvatarFileLoaders& loaders);

} // namespace Sartorine
