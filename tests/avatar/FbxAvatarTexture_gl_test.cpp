// An FBX body's texture, looked up beside the file by its name alone
// whatever folder the file gives, with the file texture's wrapping; a
// texture whose picture is missing is dropped; a picture the file carries
// is the texture, decoded ahead to the pixels its file gives and uploaded
// when first drawn. Textures need GL.
#include <GL/glew.h>

#include "core/Utility.h"
#include "core/form/VestoriaClass.h"
#include "document/AvatarLoading.h"
#include "document/FbxLoader.h"
#include "graphics/Image.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/Shape.h"
#include "graphics/Texture.h"
#include "scene/Transformer3D.h"
#include "support/AvatarScene.h"
#include "support/FbxBody.h"
#include "support/GLTestContext.h"
#include "support/SceneFrameReader.h"
#include "support/TestSeams.h"
#include "view/GraphicsView.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include <map>

using namespace Sartorine;
using namespace VstTest;

using FbxAvatarTexture = AvatarScene;

namespace {

// The picture as PNG bytes for a file to carry; empty when it could not be
// made. assimp's ASCII writer spoils the text of a picture whose size is a
// multiple of three; a byte after the picture's end is passed over.
QByteArray PngBytes(const QImage& picture)
{
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) return {};
    if (png.size() % 3 == 0) png.append('\0');
    return png;
}

} // namespace

TEST_F(FbxAvatarTexture, TheTextureIsTakenFromBesideTheFile)
{
    GLTestContext gl(16, 16);
    WritePicture(QStringLiteral("skin.png"), Qt::red);
    for (const auto& [file, loads] : {std::pair{"C:/Users/someone/textures/skin.png", true},
                                      std::pair{"skin.png", true}, std::pair{"/elsewhere/gone.png", false}}) {
        SCOPED_TRACE(file);
        FbxBody body;
        body.texture = file;
        const QString path = dir.filePath("textured.fbx");
        ASSERT_TRUE(body.Write(path, kFbxFormat));
        ASSERT_TRUE(LoadFbxAvatar(*scene, path, 1.0f, false));
        ASSERT_TRUE(gLibrary.avatar.root);
        std::map<int, MatShape*> shapes;
        gLibrary.avatar.root->CollectMatShapes(shapes, false);
        ASSERT_EQ(shapes.size(), 1u);
        MatShape* shape = shapes.begin()->second;
        ASSERT_EQ(shape->meshes.size(), 1u);
        Material* material = shape->meshes[0]->material;
        ASSERT_TRUE(material);
        if (!loads) {
            EXPECT_TRUE(material->textures.empty());
            continue;
        }
        // The diffuse map, and the same picture as ambient map beside it.
        ASSERT_GE(material->textures.size(), 1u);
        const Texture* texture = material->textures[0];
        EXPECT_EQ(QFileInfo(texture->GetFilePath()).fileName(), "skin.png");
        EXPECT_EQ(texture->type, 0);
        EXPECT_EQ(texture->wrapS, 0x2901);
        EXPECT_EQ(texture->wrapT, 0x2901);
        EXPECT_TRUE(shape->shape->meshes[0]->HasTexCoordSets());
    }
}

// A picture the file carries is the texture, with no file beside the FBX.
TEST_F(FbxAvatarTexture, AnEmbeddedPictureIsTheTexture)
{
    GLTestContext gl(16, 16);
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QByteArray png = PngBytes(picture);
    ASSERT_FALSE(png.isEmpty());
    FbxBody body;
    body.texture = "skin.png";
    body.embedded = png.toStdString();
    const QString path = dir.filePath("embedded.fbx");
    ASSERT_TRUE(body.Write(path, kFbxFormat));
    ASSERT_FALSE(QFileInfo::exists(dir.filePath("skin.png")));
    ASSERT_TRUE(LoadFbxAvatar(*scene, path, 1.0f, false));
    std::map<int, MatShape*> shapes;
    gLibrary.avatar.root->CollectMatShapes(shapes, false);
    ASSERT_EQ(shapes.size(), 1u);
    Material* material = shapes.begin()->second->meshes[0]->material;
    ASSERT_TRUE(material);
    ASSERT_GE(material->textures.size(), 1u);
    const Texture* texture = material->textures[0];
    ASSERT_TRUE(texture->image);
    EXPECT_EQ(texture->image->width, 3);
    EXPECT_EQ(texture->image->height, 2);
    EXPECT_EQ(QFileInfo(texture->GetFilePath()).fileName(), "skin.png");
    const QImage read(texture->GetFilePath());
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.pixelColor(1, 1), QColor(Qt::green));
}

// A picture the file carries is decoded from the import on, while the
// options are asked, and the texture made of it holds, from its first bind,
// the pixels, size, depth and resolution the picture's own file gives:
// colour and opaque, and with alpha, neither side a power of two nor a row a
// multiple of four bytes.
TEST_F(FbxAvatarTexture, APictureDecodedAheadIsThePictureOfItsFile)
{
    GLTestContext gl(16, 16);
    auto texels = [](const Image* image) {
        std::vector<unsigned char> bgra(size_t(image->width) * size_t(image->height) * 4);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(image->textureName));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
        return bgra;
    };
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32}) {
        SCOPED_TRACE(format);
        QImage picture(37, 23, format);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgba(x * 7, y * 11, (x * y) & 255, 40 + x + y));
        const QByteArray png = PngBytes(picture);
        ASSERT_FALSE(png.isEmpty());
        FbxBody body;
        body.texture = "skin.png";
        body.embedded = png.toStdString();
        const QString path = dir.filePath("ahead.fbx");
        ASSERT_TRUE(body.Write(path, kFbxFormat));

        FBXLoader read(path);
        ASSERT_TRUE(read.Import());
        EXPECT_EQ(read.pictureDecodes.size(), 1u);
        ASSERT_TRUE(LoadFbxAvatar(*scene, path, 1.0f, false, &read));
        EXPECT_TRUE(read.pictureDecodes.empty()) << "the decoded picture was not taken";
        std::map<int, MatShape*> shapes;
        gLibrary.avatar.root->CollectMatShapes(shapes, false);
        ASSERT_EQ(shapes.size(), 1u);
        Material* material = shapes.begin()->second->meshes[0]->material;
        ASSERT_TRUE(material && !material->textures.empty());
        const Image* taken = material->textures[0]->image;
        ASSERT_TRUE(taken);
        // Its pixels go to GL when the texture is first bound, not at the open.
        EXPECT_TRUE(taken->HasPendingUpload());
        material->textures[0]->ApplyParameters();
        EXPECT_FALSE(taken->HasPendingUpload());

        Image fromFile;
        ASSERT_TRUE(fromFile.Load(taken->filePath));
        EXPECT_EQ(taken->width, 37);
        EXPECT_EQ(taken->height, 23);
        EXPECT_EQ(taken->width, fromFile.width);
        EXPECT_EQ(taken->height, fromFile.height);
        EXPECT_EQ(taken->bitsPerPixel, fromFile.bitsPerPixel);
        EXPECT_EQ(taken->bitsPerPixel, format == QImage::Format_ARGB32 ? 32 : 24);
        EXPECT_EQ(taken->pitch, fromFile.pitch);
        EXPECT_EQ(taken->dotsPerMetre, fromFile.dotsPerMetre);
        EXPECT_EQ(texels(taken), texels(&fromFile));
        // The lower left texel is the picture's (0, 22): GL's first row is the
        // picture's last.
        const std::vector<unsigned char> t = texels(taken);
        EXPECT_EQ(QColor(t[2], t[1], t[0]), QColor(0, (22 * 11) & 255, 0));
    }
}

// The picture is written to its work file while the options are asked;
// where the folder kept for it is already taken (a folder left by another
// run), the open writes it to a fresh one as without the thread: the
// texture is the picture's, not the stale file's, and not dropped.
TEST_F(FbxAvatarTexture, APictureWhoseWorkFolderIsTakenIsWrittenAtTheOpen)
{
    GLTestContext gl(16, 16);
    QImage picture(5, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken);
        // A name of its own each time: the image list keeps a picture by name.
        const QString name = taken ? QStringLiteral("taken.png") : QStringLiteral("free.png");
        FbxBody body;
        body.texture = name.toStdString();
        body.embedded = PngBytes(picture).toStdString();
        const QString path = dir.filePath("taken.fbx");
        ASSERT_TRUE(body.Write(path, kFbxFormat));
        // The next folder's number, and that folder made with a stale picture.
        const QString next = ReserveUniqueTempFolder();
        SetUniqueTempFolderCounter(QDir(next).dirName().toUInt());
        if (taken) {
            ASSERT_TRUE(QDir().mkpath(next));
            QImage stale(2, 2, QImage::Format_RGB32);
            stale.fill(Qt::red);
            ASSERT_TRUE(stale.save(next + name));
        }
        FBXLoader read(path);
        ASSERT_TRUE(read.Import());
        ASSERT_TRUE(LoadFbxAvatar(*scene, path, 1.0f, false, &read));
        std::map<int, MatShape*> shapes;
        gLibrary.avatar.root->CollectMatShapes(shapes, false);
        ASSERT_EQ(shapes.size(), 1u);
        Material* material = shapes.begin()->second->meshes[0]->material;
        ASSERT_TRUE(material && !material->textures.empty());
        const Texture* texture = material->textures[0];
        ASSERT_TRUE(texture->image);
        EXPECT_EQ(texture->image->width, 5);
        const QFileInfo file(texture->GetFilePath());
        EXPECT_EQ(file.fileName(), name);
        EXPECT_EQ(file.absolutePath() == QFileInfo(next + name).absolutePath(), !taken) << file.absolutePath().toStdString();
        const QImage written(file.filePath());
        ASSERT_EQ(written.size(), QSize(5, 4));
        EXPECT_EQ(written.pixelColor(2, 2), QColor(Qt::blue));
        if (taken) QDir(next).removeRecursively();
    }
}

namespace {

uint64_t FbxOpenHash(const void* bytes, size_t size, uint64_t h = 1469598103934665603ull)
{
    const auto* b = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

// What an FBX open left, line by line: its answer, the messages it showed,
// and the avatar's render shapes with their sources, materials and
// textures (each texture's picture as GL holds it once bound).
std::vector<std::string> FbxOpenDigest(bool loaded, const ScriptedMessages& messages)
{
    std::vector<std::string> out{loaded ? "loaded" : "not loaded"};
    for (const ShownMessage& m : messages.Shown())
        out.push_back("message " + std::to_string(m.kind) + " " + m.text.toStdString());
    std::map<int, MatShape*> shapes;
    if (loaded && gLibrary.avatar.root) gLibrary.avatar.root->CollectMatShapes(shapes, false);
    for (const auto& entry : shapes) {
        const MatShape* object = entry.second;
        out.push_back("shape " + object->name.toStdString());
        if (!object->shape) continue;
        for (const Source* source : object->shape->sources)
            out.push_back("source " + std::to_string(source->stride) + " x " + std::to_string(source->count) + " " +
                          std::to_string(FbxOpenHash(source->data, sizeof(float) * size_t(source->stride) * source->count)));
        for (const MatMesh* mesh : object->meshes) {
            const Material* material = mesh->material;
            if (!material) continue;
            out.push_back("material " + material->name.toStdString() + " " + std::to_string(material->diffuse.r) +
                          " " + std::to_string(material->textures.size()) + " textures");
            for (const Texture* texture : material->textures) {
                const Image* image = texture->image;
                std::string line = "texture " + std::to_string(texture->type) + " " + std::to_string(texture->wrapS);
                if (image) {
                    texture->ApplyParameters();
                    std::vector<unsigned char> bgra(size_t(image->width) * size_t(image->height) * 4);
                    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(image->textureName));
                    glPixelStorei(GL_PACK_ALIGNMENT, 1);
                    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
                    line += " " + QFileInfo(image->filePath).fileName().toStdString() + " " + std::to_string(image->width) +
                            "x" + std::to_string(image->height) + " " + std::to_string(image->bitsPerPixel) + " " +
                            std::to_string(FbxOpenHash(bgra.data(), bgra.size()));
                }
                out.push_back(line);
            }
        }
    }
    return out;
}

} // namespace

// Every way of opening an FBX file gives the same avatar and messages
// whenever its pictures' decodes end: the plain open (decoded beside the
// parse), and an import whose load follows once every decode has ended,
// begun after the parse or beside it, or at once. The files: a picture
// beside the file, one and two pictures carried, a carried picture that is
// no picture (its texture dropped) and a refused file carrying a picture.
TEST_F(FbxAvatarTexture, EveryWayOfOpeningGivesThePlainOpensResult)
{
    GLTestContext gl(16, 16);
    WritePicture(QStringLiteral("beside.png"), Qt::red);
    QImage skin(37, 23, QImage::Format_ARGB32);
    for (int y = 0; y < skin.height(); ++y)
        for (int x = 0; x < skin.width(); ++x) skin.setPixel(x, y, qRgba(x * 7, y * 11, (x * y) & 255, 40 + x + y));
    QImage glow(5, 9, QImage::Format_RGB32);
    glow.fill(QColor(10, 200, 90));
    const std::string skinPng = PngBytes(skin).toStdString(), glowPng = PngBytes(glow).toStdString();
    ASSERT_FALSE(skinPng.empty() || glowPng.empty());

    auto body = [](const std::string& texture, const std::string& embedded, const std::string& glowName = {},
                   const std::string& glowEmbedded = {}) {
        FbxBody b;
        b.texture = texture;
        b.embedded = embedded;
        b.glowTexture = glowName;
        b.glowEmbedded = glowEmbedded;
        return b;
    };
    // A file whose text ends inside its picture's block: the picture is
    // taken out of the text, and then assimp refuses the rest.
    const QString refused = dir.filePath("refused.fbx");
    {
        ASSERT_TRUE(body("skin.png", skinPng).Write(refused, kFbxFormat));
        QFile file(refused);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray text = file.readAll();
        const int content = text.indexOf("Content:");
        ASSERT_GT(content, 0);
        ASSERT_TRUE(file.resize(text.indexOf('\n', content) + 1));
    }
    // The files are 7.5.0.
    static const char kNotice[] = "message 0 File Version SDK Version Warning";
    const struct {
        const char* name;
        FbxBody body;
        bool loads;
        size_t carried;
        long textures; // with a picture
        const char* firstMessage;
    } files[] = {
        {"a picture beside the file", body("beside.png", {}), true, 0, 1, kNotice},
        {"one picture carried", body("skin.png", skinPng), true, 1, 1, kNotice},
        {"two pictures carried", body("skin.png", skinPng, "glow.png", glowPng), true, 2, 2, kNotice},
        {"a carried picture that is no picture", body("spoilt.png", "not a picture, whatever its name"), true, 1, 0,
         kNotice},
        {"refused, carrying a picture", FbxBody(), false, 1, 0, "message 2 Faild Loaded Fbx Scene"},
    };
    enum Way { Plain, AfterTheParseDecoded, BesideTheParseDecoded, BesideTheParseAtOnce };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        QString path = refused;
        if (file.loads) {
            path = dir.filePath(QStringLiteral("%1.fbx").arg(int(&file - files)));
            ASSERT_TRUE(file.body.Write(path, kFbxFormat));
        }
        std::vector<std::string> plain;
        for (const Way way : {Plain, AfterTheParseDecoded, BesideTheParseDecoded, BesideTheParseAtOnce}) {
            SCOPED_TRACE(int(way));
            ScriptedMessages messages;
            bool loaded = false;
            if (way == Plain) {
                loaded = LoadFbxAvatar(*scene, path, 1.0f, false);
            } else {
                FBXLoader read(path);
                read.Import(way != AfterTheParseDecoded);
                if (file.loads) EXPECT_EQ(read.takenDecodes.size(), way == AfterTheParseDecoded ? 0 : file.carried);
                if (way != BesideTheParseAtOnce) {
                    for (auto& decode : read.pictureDecodes) decode.second.wait();
                    for (auto& decode : read.takenDecodes)
                        if (decode.valid()) decode.wait();
                }
                loaded = LoadFbxAvatar(*scene, path, 1.0f, false, &read);
            }
            EXPECT_EQ(loaded, file.loads);
            const std::vector<std::string> digest = FbxOpenDigest(loaded, messages);
            if (way == Plain)
                plain = digest;
            else
                EXPECT_EQ(digest, plain);
        }
        // What the plain open gave: the version notice or the refusal
        // first, each carried picture its own texture, the spoilt one none.
        ASSERT_GE(plain.size(), 2u);
        EXPECT_EQ(plain[1], file.firstMessage);
        const auto textures = std::count_if(plain.begin(), plain.end(), [](const std::string& line) {
            return line.compare(0, 8, "texture ") == 0 && line.find(".png ") != std::string::npos;
        });
        EXPECT_EQ(textures, file.textures);
    }
}

namespace {

// The real 3D view in a small window, the FBX body loaded into its scene.
class FbxBodyOnScreen : public AvatarScene {
protected:
    void SetUp() override
    {
        AvatarScene::SetUp();
        if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
        form.setupUi(&formOwner);
        window.resize(160, 160);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        widget = new View3DWidget(QSurfaceFormat::defaultFormat(), &window, nullptr, &form, 0, 0);
        layout->addWidget(widget->Host());
        view = widget->Scene();
        reader = new SceneFrameReader;
        view->addItem(reader);
        view->floorShown = false;
        view->backgroundShown = false;
        view->SetLightPreset(0);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        // The avatar goes with the document, not with the view.
        if (Transformer3D* root = gLibrary.avatar.root) {
            root->DetachFromParent();
            scene->root->AddChild(root);
        }
        window.hide();
        delete widget->Host();
        AvatarScene::TearDown();
    }

    // The body of the file loaded into the view, its material's first
    // texture's image (null without one).
    const Image* Load(const FbxBody& body, const QString& name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(body.Write(path, kFbxFormat));
        // One body at a time.
        if (gLibrary.avatar.root) {
            gLibrary.avatar.root->DetachFromParent();
            gLibrary.avatar.Unload();
        }
        FBXLoader read(path);
        EXPECT_TRUE(read.Import());
        EXPECT_TRUE(LoadFbxAvatar(*view, path, 1.0f, false, &read));
        std::map<int, MatShape*> shapes;
        if (gLibrary.avatar.root) gLibrary.avatar.root->CollectMatShapes(shapes, false);
        EXPECT_EQ(shapes.size(), 1u);
        if (shapes.empty()) return nullptr;
        const Material* material = shapes.begin()->second->meshes[0]->material;
        return material && !material->textures.empty() ? material->textures[0]->image : nullptr;
    }

    QImage Frame()
    {
        const int before = reader->reads;
        view->RequestRedraw(false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return reader->reads > before; }));
        return reader->frame;
    }

    QMainWindow formOwner;
    Ui::VestoriaClass form;
    QWidget window;
    View3DWidget* widget = nullptr;
    QtView3D* view = nullptr;
    SceneFrameReader* reader = nullptr; // the view's
};

} // namespace

// The picture a file carries is uploaded when the body is first drawn (not
// in a display list compiled before), and the body looks as it does with the same picture read from a file beside
// it (uploaded at the open), and not as it does untextured.
TEST_F(FbxBodyOnScreen, ABodyWhosePictureIsUploadedAtItsFirstFrameIsDrawnTextured)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(QColor(40, 230, 60));
    const QByteArray png = PngBytes(picture);
    ASSERT_FALSE(png.isEmpty());
    FbxBody body;
    body.n = 4;
    body.diffuse = aiColor3D(1.0f, 1.0f, 1.0f);

    const Image* none = Load(body, QStringLiteral("plain.fbx"));
    EXPECT_FALSE(none);
    const QImage untextured = Frame();

    body.texture = "skin.png";
    body.embedded = png.toStdString();
    const Image* embedded = Load(body, QStringLiteral("embedded.fbx"));
    ASSERT_TRUE(embedded);
    ASSERT_TRUE(embedded->HasPendingUpload());
    // The pattern window compiles the body's drawing into a display list
    // at the open's end: a bind there uploads nothing.
    auto* viewport = qobject_cast<QOpenGLWidget*>(widget->Host()->viewport());
    ASSERT_TRUE(viewport);
    viewport->makeCurrent();
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    gLibrary.avatar.root->Draw(0, nullptr);
    glEndList();
    glDeleteLists(list, 1);
    viewport->doneCurrent();
    EXPECT_TRUE(embedded->HasPendingUpload());
    const QImage lazy = Frame();
    EXPECT_FALSE(embedded->HasPendingUpload());

    ASSERT_TRUE(picture.save(dir.filePath("skin.png"), "PNG"));
    body.embedded.clear();
    const Image* beside = Load(body, QStringLiteral("beside.fbx"));
    ASSERT_TRUE(beside);
    EXPECT_FALSE(beside->HasPendingUpload());
    const QImage uploaded = Frame();

    ASSERT_EQ(lazy.size(), uploaded.size());
    const QPoint centre(lazy.width() / 2, lazy.height() / 2);
    const QColor shown = lazy.pixelColor(centre);
    // The picture's green, lit, where the untextured white body is grey.
    const QColor grey = untextured.pixelColor(centre);
    EXPECT_GT(shown.green(), 2 * std::max(shown.red(), shown.blue()) + 10)
        << shown.name().toStdString();
    EXPECT_LE(std::abs(grey.green() - grey.red()), 3) << grey.name().toStdString();
    EXPECT_GT(grey.green(), 10) << grey.name().toStdString();
    int differ = 0;
    for (int y = 0; y < lazy.height(); ++y)
        for (int x = 0; x < lazy.width(); ++x) {
            const QColor a = lazy.pixelColor(x, y), b = uploaded.pixelColor(x, y);
            if (std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                          std::abs(a.blue() - b.blue())}) > 2)
                ++differ;
        }
    EXPECT_EQ(differ, 0);
}
