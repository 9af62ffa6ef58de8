// The skinned COLLADA body the avatar benchmarks load: the tests' tube of
// rings x segments vertices on a chain of joints, four influences a vertex,
// written with its two pictures into the folder.
#pragma once

#include "support/ColladaBuilder.h"

#include <QImage>
#include <QString>
#include <QTemporaryDir>

namespace VstBench {

inline QString WriteColladaBody(QTemporaryDir& folder, int rings, int segments, int joints)
{
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    picture.save(folder.filePath("skinA.png"));
    picture.save(folder.filePath("skinB.png"));
    const QString path = folder.filePath("body.dae");
    VstTest::WriteTextFile(path.toStdString(), VstTest::ColladaBody(rings, segments, joints, 4, 0).Text());
    return path;
}

} // namespace VstBench
