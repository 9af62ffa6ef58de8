// The avatar's side files and the avatar file, written by the program's own
// loaders and writers on the body and hair the tool made: the body loaded
// as the avatar, its arrangement bounding volumes (torso, upper arms,
// thighs, radii from the skin plus a margin) and arrangement points (front,
// back, the two sides, the two sleeves), the hair hung on its joint, the
// pose files asked for, then the avatar file packing all of them with the
// texture (which needs GL).
#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace VstTest {
class GLTestContext;
}

namespace Makedata {

// One body of the sizing model: its COLLADA file and its measurements.
struct SampleBody {
    QString path; // empty for the avatar's own body
    std::vector<float> lengths, girths;
};

struct AvatarFilePaths {
    QString body, hair;      // read
    QString pan, arrangement; // written beside the body
    QString avatar;           // the avatar file
    QString project;          // the start-up project naming it, or empty
    // Poses of the library's pose folder, saved on this avatar: each with
    // its upper arms turned this many degrees down from the rest pose's
    // level arms.
    std::vector<std::pair<QString, float>> poses;
    QStringList shoeMaps;     // accessories whose ".acc" map is made on this body
    // The sizing model: rows by height, columns by girth, and the body the
    // avatar stands in; sizeFile is where its avatar size file is written.
    std::vector<std::vector<SampleBody>> samples;
    SampleBody current;
    QString sizeFile;
};

// Runs under a QApplication, with the GL context when there is one (the
// body's texture is read into GL, the thumbnail drawn through it). False
// with the reasons in errors; every message box the program shows counts
// as one. plainThumbnail tells that the thumbnail was painted without GL.
bool WriteAvatarFiles(const AvatarFilePaths& paths, QStringList& errors, bool& plainThumbnail,
                      VstTest::GLTestContext* gl);

} // namespace Makedata
