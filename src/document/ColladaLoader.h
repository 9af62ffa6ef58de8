// ColladaLoader: reads one COLLADA 1.4 document (".dae") into the program's
// scene objects: a node tree in millimetres under a "Collada Root" node,
// shapes, materials and textures listed in the resource library, skin
// controllers bound to joints and the document's animation, registered with
// the avatar motion. One object per file read; the returned tree belongs to
// the caller. A refused document (null) leaves the library's lists as they
// were and is reported to the user with its reason. GUI thread only.
#pragma once

#include <QString>

#include <memory>

namespace Sartorine {

class Transformer3D;

class ColladaLoader {
public:
    ColladaLoader();
    virtual ~ColladaLoader();
    ColladaLoader(const ColladaLoader&) = delete;
    ColladaLoader& operator=(const ColladaLoader&) = delete;

    // createSkins gives every render shape without skin a rigid one;
    // accessoryMode binds the model to the current avatar (hair and the
    // like rigidly, shoes through their accessory map).
    Transformer3D* Load(const QString& path, bool createSkins, float scale, bool accessoryMode);
    // The metres of one unit of the document as Load takes it: its asset's
    // unit, 1 when it states none; 0 when the file cannot be read or states
    // a unit no reader could use (not a positive finite number). Reads the
    // document's head only.
    static double ReadUnitMeter(const QString& path);
    // Reads and checks the document alone (its scene and nodes), so that a
    // refused one is known before anything changes; the next Load of that
    // path builds from it. False when refused (the user was told why).
    bool Open(const QString& path);

    // Of the last load: the DOM's parse and our build, in seconds.
    double parseSeconds = 0.0;
    double buildSeconds = 0.0;
    // Of the last load: the message the user was shown when the document
    // itself was refused (what is wrong with it); empty otherwise, also for
    // an accessory the avatar cannot take.
    QString failure;
    // Off for a model read only for its data (a body sample, body segments):
    // the document's animation is then neither built nor given to the
    // avatar's motion, which would otherwise play it on nodes soon freed.
    bool takeAnimation = true;

    QString folder;
    QString unitName = QStringLiteral("meter");
    float scale = 1.0f;
    int upAxis = 1; // 0 X_UP, 1 Y_UP, 2 Z_UP
    int authoringToolFlag = 0;
    Transformer3D* root = nullptr;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace Sartorine
