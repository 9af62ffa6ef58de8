// An FBX body's texture, looked up beside the file by its name alone
// whatever folder the file gives, with the file texture's wrapping; a
// texture whose picture is missing is dropped. Textures need GL.
#include "document/AvatarLoading.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/Shape.h"
#include "graphics/Texture.h"
#include "support/AvatarScene.h"
#include "support/FbxBody.h"
#include "support/GLTestContext.h"

#include <QFileInfo>

#include <map>

using namespace Sartorine;
using namespace VstTest;

using FbxAvatarTexture = AvatarScene;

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
