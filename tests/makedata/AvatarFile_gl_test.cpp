// The generated avatar file opened as the program opens it, with a GL
// context for its texture: one avatar whose skeleton starts at the pelvis,
// whose main skin is the body's with every joint bound and textured by the
// packed picture, the hair on the head tip, the volumes and points by name.
#include "support/AvatarScene.h"
#include "support/GLTestContext.h"
#include "support/MannequinFiles.h"
#include "support/OpenedMannequin.h"

#include "avatar/Arrangement.h"
#include "avatar/Pan.h"
#include "document/AvatarFile.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/Shape.h"
#include "graphics/Texture.h"
#include "scene/Joint.h"

#include "avatar/SkinController.h"
#include "document/AvatarLoading.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <set>

using namespace Sartorine;
using namespace VstTest;

namespace {

class MannequinAvatarFile : public AvatarScene {
protected:
    GLTestContext gl;
};

TEST_F(MannequinAvatarFile, OpensWithItsSkinTextureHairVolumesAndPoints)
{
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.MakeCurrent();
    ASSERT_TRUE(LoadAvatarFile(*scene, MannequinFile(QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt")), false,
                               false));
    EXPECT_TRUE(Texts().empty());
    ExpectOpenedMannequin([this](const QString& name) { return Find(name); });

    // Each point lies on its side of its volume, seen from the volume's
    // middle: the body faces +z, its left is +x.
    const struct {
        const char* point;
        Vector3 direction;
    } sides[] = {{"Front", {0, 0, 1}}, {"Back", {0, 0, -1}}, {"Left", {1, 0, 0}},
                 {"Right", {-1, 0, 0}}, {"Left Sleeve", {0, 1, 0}}, {"Right Sleeve", {0, 1, 0}},
                 {"Left Leg", {0, 0, 1}}, {"Right Leg", {0, 0, 1}}, {"Front Hip", {0, 0, 1}},
                 {"Back Hip", {0, 0, -1}}};
    float frontHeight = 0.0f, hipHeight = 0.0f;
    for (const auto& side : sides) {
        SCOPED_TRACE(side.point);
        const Arrangement* point = nullptr;
        for (const Arrangement* a : gLibrary.arrangements)
            if (a->name == QLatin1String(side.point)) point = a;
        ASSERT_TRUE(point);
        const Pan* pan = nullptr;
        for (const Pan* p : gLibrary.pans)
            if (p->name == point->boundingVolumeName) pan = p;
        ASSERT_TRUE(pan);
        Matrix4 frame;
        pan->GetSurfaceFrame(frame, Vector2(point->positionX * pan->GetPerimeter(), point->positionY * pan->height));
        const Vector3 middle = pan->localMatrix.TransformPoint(Vector3(0, 0, 0));
        const Vector3 at(frame(0, 3), frame(1, 3), frame(2, 3));
        // Seen across the volume's axis: a point above or below the middle
        // faces its side as much as one level with it.
        Vector3 axis = pan->localMatrix.TransformPoint(Vector3(0, 1, 0)) - middle;
        NormalizeVec3(axis);
        Vector3 out = at - middle;
        out = out - axis * out.Dot(axis);
        NormalizeVec3(out);
        EXPECT_GT(out.Dot(side.direction), 0.9f);
        if (point->name == QLatin1String("Front")) frontHeight = at.y;
        if (point->name == QLatin1String("Front Hip")) hipHeight = at.y;
    }
    // The hip points stand well below the middle of the torso.
    EXPECT_LT(hipHeight, frontHeight - 150.0f);
    // Every volume's axis runs up the body, towards the neck: a piece drafted
    // top up (a sleeve's cap, a trouser leg's waist) lands top towards the
    // trunk.
    Transformer3D* neck = Find(QStringLiteral("j_c_neckA"));
    ASSERT_TRUE(neck);
    neck->ComputeWorldFromRoot();
    const Vector3 neckAt = neck->worldMatrix.TransformPoint(Vector3(0, 0, 0));
    for (const Pan* pan : gLibrary.pans) {
        const Vector3 middle = pan->localMatrix.TransformPoint(Vector3(0, 0, 0));
        Vector3 axis = pan->localMatrix.TransformPoint(Vector3(0, 1, 0)) - middle;
        NormalizeVec3(axis);
        Vector3 towardsNeck = neckAt - middle;
        NormalizeVec3(towardsNeck);
        EXPECT_GT(axis.Dot(towardsNeck), 0.3f) << pan->name.toStdString();
    }
}

// The extent of a skin's vertices along y, and the vertices themselves.
struct SkinSpan {
    float low = FLT_MAX, high = -FLT_MAX;
};
SkinSpan SpanOf(const SkinController* skin)
{
    SkinSpan span;
    for (uint32_t v = 0; skin && v < skin->vertexCount; ++v) {
        span.low = std::min(span.low, skin->positions[v].y);
        span.high = std::max(span.high, skin->positions[v].y);
    }
    return span;
}

SkinController* SkinOf(Transformer3D* node)
{
    std::vector<SkinController*> skins;
    if (node) CollectSkinControllers(node, skins);
    return skins.empty() ? nullptr : skins[0];
}

// Each built-in avatar file opens its family's body, named with the family
// prefix the avatar editor reads back, its family's hair and a sizing model
// that resizes it; the west woman is the mannequin itself.
TEST_F(MannequinAvatarFile, EveryFamilyOpensItsOwnBodyHairAndSizingModel)
{
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.MakeCurrent();
    const struct {
        const char* avatar;
        const char* body;
        const char* hair;
        float height; // mm
    } families[] = {
        {"woman_east_V0_2_2.avt", "woman_east_body_V0_2_2.dae", "woman_east_shortcut.dae", 1615.0f},
        {"woman_west_V0_2_7.avt", "woman_west_body_V0_2_7.dae", "woman_west_base_hair.dae", 1700.0f},
        {"man_east_V0_1_8.avt", "man_east_body_V0_1_8.dae", "man_east_slickedhair.dae", 1734.0f},
        {"man_west_V0_1_6.avt", "man_west_body_V0_1_6.dae", "man_west_slickedhair.dae", 1802.0f},
        {"kid_V0_1_3.avt", "kid_small_V0_1_3.dae", "kids_hair.dae", 1224.0f},
    };
    for (const auto& f : families) {
        SCOPED_TRACE(f.avatar);
        ASSERT_TRUE(LoadAvatarFile(*scene, MannequinFile(QStringLiteral("Model/Avatar/AVT/") + f.avatar), false, false));
        EXPECT_TRUE(Texts().empty());
        EXPECT_EQ(QFileInfo(gLibrary.avatarModelFile.path).fileName(), QLatin1String(f.body));
        EXPECT_EQ(QFileInfo(gLibrary.hairFile.path).fileName(), QLatin1String(f.hair));
        EXPECT_TRUE(Find(QStringLiteral("ST_Hair")));
        Avatar& avatar = gLibrary.avatar;
        ASSERT_TRUE(avatar.HasValidBodySpaceData());
        EXPECT_EQ(avatar.bodyMatrix.size(), 2u);
        EXPECT_EQ(avatar.bodyMatrix[0].size(), 2u);
        EXPECT_NEAR(avatar.currentBody.GetTotalHeight(), f.height, 0.01f * f.height);
        const SkinSpan before = SpanOf(avatar.mainSkinController);
        EXPECT_NEAR(before.high - before.low, f.height, 0.02f * f.height);
        // Taller by 60 mm at the same waist: the skin grows about as much.
        avatar.SetBodySize(avatar.currentBody.GetTotalHeight() + 60.0f, avatar.currentBody.GetWaistWidth());
        const SkinSpan after = SpanOf(avatar.mainSkinController);
        EXPECT_NEAR((after.high - after.low) - (before.high - before.low), 60.0f, 15.0f);
        EXPECT_TRUE(Texts().empty());
    }
}

// Every hair the lists name hangs on the head of an avatar of its sex, and
// every shoe on its foot through its map, whose entries are one per vertex
// of the shoe; the men's shoes, mapped on the west man, fit the east man.
TEST_F(MannequinAvatarFile, EveryHairAndShoeHangsOnAnAvatarOfItsFamily)
{
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.MakeCurrent();
    auto avatarFor = [](const QString& path) {
        if (path.contains(QLatin1String("Man_"))) return QStringLiteral("man_west_V0_1_6.avt");
        if (path.contains(QLatin1String("Kids"))) return QStringLiteral("kid_V0_1_3.avt");
        return QStringLiteral("woman_west_V0_2_7.avt");
    };
    QStringList hair, shoes;
    for (QDirIterator it(MannequinFile(QStringLiteral("Model/Avatar/Accessory/Hair")), {QStringLiteral("*.dae")},
                         QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        hair << it.next();
    for (QDirIterator it(MannequinFile(QStringLiteral("Model/Avatar/Accessory/Shoes")), {QStringLiteral("*_l.dae")},
                         QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        shoes << it.next();
    ASSERT_EQ(hair.size(), 13);
    ASSERT_EQ(shoes.size(), 7);
    hair.sort();
    shoes.sort();
    for (const QString& path : hair) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(LoadAvatarFile(*scene, MannequinFile(QStringLiteral("Model/Avatar/AVT/") + avatarFor(path)), false,
                                   false));
        const float top = SpanOf(gLibrary.avatar.mainSkinController).high;
        LoadAccessory(*scene, path, 1.0f, false, 0, 1, 2, false, false, false);
        EXPECT_TRUE(Texts().empty());
        Transformer3D* node = Find(QStringLiteral("ST_Hair"));
        ASSERT_TRUE(node);
        EXPECT_EQ(gLibrary.hairFile.path, path);
        const SkinSpan span = SpanOf(SkinOf(node));
        EXPECT_GT(span.low, 0.8f * top);
        EXPECT_LT(span.high, top + 30.0f);
    }
    QStringList onEastMan;
    for (const QString& path : shoes)
        if (path.contains(QLatin1String("Man_"))) onEastMan << path;
    for (const QString& avatarFile : {QString(), QStringLiteral("man_east_V0_1_8.avt")})
        for (const QString& left : avatarFile.isEmpty() ? shoes : onEastMan) {
            SCOPED_TRACE(left.toStdString());
            const QString avatar = avatarFile.isEmpty() ? avatarFor(left) : avatarFile;
            ASSERT_TRUE(LoadAvatarFile(*scene, MannequinFile(QStringLiteral("Model/Avatar/AVT/") + avatar), false, false));
            QString right = left;
            right.replace(QStringLiteral("l.dae"), QStringLiteral("r.dae"));
            for (const QString& path : {left, right}) {
                LoadAccessory(*scene, path, 1.0f, false, 0, 1, 2, false, false, false);
                EXPECT_TRUE(Texts().empty());
            }
            for (const char* name : {"shoes_l", "shoes_r"}) {
                SCOPED_TRACE(name);
                SkinController* shoe = SkinOf(Find(QLatin1String(name)));
                ASSERT_TRUE(shoe);
                EXPECT_TRUE(shoe->accessoryMode);
                QFile map(QFileInfo(name[6] == 'l' ? left : right).path() + "/" +
                          QFileInfo(name[6] == 'l' ? left : right).completeBaseName() + ".acc");
                ASSERT_TRUE(map.open(QIODevice::ReadOnly));
                EXPECT_EQ(map.readLine().trimmed(), "VertexCount: " + QByteArray::number(shoe->vertexCount));
                // On its own foot, below the knee.
                for (uint32_t v = 0; v < shoe->vertexCount; ++v) {
                    const Vector3& p = shoe->positions[v];
                    ASSERT_LT(p.y, 420.0f) << v;
                    ASSERT_GT(name[6] == 'l' ? p.x : -p.x, 20.0f) << v;
                }
            }
        }
}

} // namespace
