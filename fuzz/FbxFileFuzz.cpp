// An FBX file read as the FBX avatar load reads it: importer, scene, axis
// and unit, then the scene build with its meshes, materials, skins and
// render shapes. The file is the scene the input's bytes decide, written by
// assimp (FbxFuzzScene.h says why); the raw bytes go to the importer's own
// header reading. A refused file leaves the library's lists (render shapes,
// shapes, materials, textures, controllers) as they were; a taken one yields
// finite skins, and its tree is removed again. The raw bytes also go
// through the cut of spoiled embedded pictures and the take of the others,
// and through the import as the plain open runs it.
#include "FuzzSupport.h"

#include "avatar/SkinController.h"
#include "document/FbxLoader.h"
#include "document/Library.h"
#include "graphics/ResourceLibrary.h"
#include "scene/Transformer3D.h"
#include "FbxFuzzScene.h"
#include "models/FbxSdk.h"
#include "support/PngBytes.h"

#include <QCoreApplication>
#include <QFile>

#include <cmath>

#include <string>
#include <vector>

using namespace Sartorine;
using namespace VstFuzz;

namespace {

std::string Lists()
{
    ResourceLibrary& r = Resources();
    std::string out;
    for (size_t n : {r.matShapes.size(), r.shapes.size(), r.materials.size(), r.textures.size(),
                     gLibrary.controllers.size()})
        out += std::to_string(n) + ",";
    return out;
}

// Skinning multiplies a file's numbers: only moderate ones must stay finite.
bool Moderate(const SkinController& skin)
{
    auto small = [](float v) { return std::fabs(v) < 1e6f; };
    for (const Vector3& p : skin.bindPositions)
        if (!small(p.x) || !small(p.y) || !small(p.z)) return false;
    for (const Matrix4& m : skin.inverseBindMatrices)
        for (float v : m.m)
            if (!small(v)) return false;
    for (const SkinController::JointInfluence& in : skin.jointInfluences)
        if (!small(in.weight)) return false;
    for (const Transformer3D* joint : skin.jointNodes)
        if (joint)
            for (float v : joint->worldMatrix.m)
                if (!small(v)) return false;
    return true;
}

} // namespace

void VstFuzz::WriteSeeds()
{
    // Byte patterns the scene decoder turns into small bodies: a count of
    // joints, meshes and faces at every size the decoder allows.
    for (int k = 1; k <= 4; ++k) {
        std::string bytes;
        for (int i = 0; i < 96 * k; ++i) bytes += char((i * 37 + k * 11) & 0xFF);
        Seed("scene-" + std::to_string(k), bytes);
    }
    Seed("all-ones", std::string(256, '\x01'));
    // Embedded pictures as the ASCII form carries them, whole and spoiled.
    const std::string video = "\tVideo: 1, \"Video::\", \"Clip\" {\n\t\tContent: ";
    Seed("content", video + "\"AAECAw==\", \"BAUG\"\n\t}\n");
    Seed("content-spoiled", video + "\"AAECAwQF====\"\n\t}\n");
    // Checked as decoded: padding inside a piece, or a short last group.
    Seed("content-padding-inside", video + "\"AA=A\", \"AAEC\"\n\t}\n" + video + "\"AAECAwQ\"\n\t}\n");
    Seed("content-two", video + "\"AAECAw==\"\n\t}\n" + video + "\"#not#\", \"BAUG\"\n\t}\n" + video +
                            "\"/w==\"\n\t}\n");
    // A whole file assimp reads, carrying a picture and a picture's text
    // that is no picture: both decoded beside the parse, neither a texture's.
    const std::string bytes(96, '\x05');
    const QString whole = Folder() + "/seed.fbx";
    if (WriteFuzzScene(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), whole.toLocal8Bit().toStdString())) {
        QFile file(whole);
        file.open(QIODevice::ReadOnly);
        std::string text = file.readAll().toStdString();
        const QByteArray png = QByteArray::fromStdString(VstTest::PngBytes(3, 2, qRgb(0, 255, 0)));
        const std::string objects = "Objects:  {\n";
        const size_t at = text.find(objects);
        if (at != std::string::npos) {
            std::string second = video;
            second.replace(second.find("Video: 1"), 8, "Video: 2");
            text.insert(at + objects.size(), video + "\"" + png.toBase64().toStdString() + "\"\n\t}\n" + second +
                                                 "\"AAECAw==\"\n\t}\n");
            Seed("whole-with-pictures", text);
        }
    }
    // A body as another program writes it (binary, leaf bones, an embedded
    // picture, weights not summing to 1), for the importer's own reading.
    QFile blender(QCoreApplication::applicationDirPath() +
                  QStringLiteral("/" VST_FUZZ_TESTS_REL "/avatar/data/blender-3.4-coarse-body.fbx"));
    if (!blender.open(QIODevice::ReadOnly)) Fail("the Blender body of the avatar suite's data is missing");
    Seed("blender-body", blender.readAll().toStdString());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        // The pictures the text carries: once cut, nothing is left to cut.
        std::string text(reinterpret_cast<const char*>(data), size);
        const size_t length = text.size();
        if (CutMalformedContent(text)) Require(text.size() < length, "a cut that removed nothing");
        Require(!CutMalformedContent(text), "a second cut");
    }
    {
        // Taken as the import takes them: each picture some bytes, and the
        // spoiled ones left for the cut.
        std::string text(reinterpret_cast<const char*>(data), size);
        std::vector<std::vector<unsigned char>> pictures;
        const bool took = TakeEmbeddedContent(text, pictures);
        Require(took == !pictures.empty(), "a take that says otherwise");
        for (const std::vector<unsigned char>& picture : pictures)
            Require(!picture.empty(), "an empty picture taken");
        CutMalformedContent(text);
        Require(!CutMalformedContent(text), "a second cut after the take");
    }
    {
        // The header reading sees the raw bytes.
        const QString raw = WriteInput("raw.fbx", data, size);
        FbxManager* manager = FbxManager::Create();
        FbxImporter* importer = FbxImporter::Create(manager, "");
        int version[3];
        if (importer->Initialize(raw.toLocal8Bit().constData(), -1, nullptr))
            importer->GetFileVersion(version[0], version[1], version[2]);
        importer->Destroy();
        manager->Destroy();
        // As the plain open imports them: the pictures taken out of the text
        // decoded beside assimp's parse, and waited for whether or not
        // assimp takes the rest.
        FBXLoader loader(raw);
        loader.Import(true);
    }
    const QString path = Folder() + "/body.fbx";
    if (!WriteFuzzScene(data, size, path.toLocal8Bit().toStdString())) {
        EndInput();
        return 0;
    }
    const DocumentSnapshot before = TakeSnapshot(Lists());
    {
        FBXLoader loader(path);
        QStringList messages;
        const bool read = loader.CreateImporter(messages) && loader.ImportScene(messages);
        loader.CreateWalker();
        Transformer3D* root = nullptr;
        if (read) {
            loader.ConvertAxisAndUnit(false, 1.0f);
            root = loader.StartNode() ? loader.BuildScene() : nullptr;
        }
        if (!root) {
            RequireUnchanged(before, Lists());
        } else {
            std::vector<SkinController*> skins;
            CollectSkinControllers(root, skins);
            for (SkinController* skin : skins) {
                skin->ApplySkinning(true, 0.0f);
                if (skin->ready && Moderate(*skin)) RequireFinite(skin->positions, "a skinned position");
            }
            root->DeleteChildrenRecursive();
            delete root;
        }
    }
    EndInput();
    return 0;
}
