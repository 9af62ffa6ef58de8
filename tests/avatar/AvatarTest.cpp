// The avatar model: defaults and clearing, display mode and X-ray, the skin
// box centre, the main-skin choice and the loader's steps (first joint, rest
// pose) on the skinned test body.
#include <GL/glew.h>

#include "avatar/Avatar.h"
#include "avatar/Pan.h"
#include "avatar/SkinController.h"
#include "cloth/ClothController.h"
#include "document/Library.h"
#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "scene/Joint.h"
#include "scene/Transformer3D.h"
#include "support/SkinnedBody.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Sartorine;
using VstTest::SkinnedBody;

namespace {

// Looks the element up by id, so it can be asked about an object that has been deleted, where a
// pointer could no longer be used.
bool IsElementAlive(int id) { return ElementIdMap().count(static_cast<unsigned>(id)) != 0; }

// The names come in the order in which CollectSubtree lists the nodes. Comparing two results thus
// compares the order of the nodes as well as their names.
std::vector<QString> NamesOf(Transformer3D* node)
{
    std::vector<Transformer*> nodes;
    Transformer::CollectSubtree(node, nodes);
    std::vector<QString> names;
    for (Transformer* n : nodes) names.push_back(n->name);
    return names;
}

TEST(Avatar, StartsEmptyWithTheDefaultEntries)
{
    Avatar avatar;
    EXPECT_EQ(avatar.displayMode, 1);
    EXPECT_EQ(avatar.root, nullptr);
    EXPECT_EQ(avatar.restPose, nullptr);
    EXPECT_EQ(avatar.mainSkinController, nullptr);
    EXPECT_TRUE(avatar.measures.empty());
    ASSERT_EQ(avatar.bodyLengths.size(), 11u);
    ASSERT_EQ(avatar.bodyFatnesses.size(), 17u);
    EXPECT_EQ(avatar.bodyLengths[6].name, "Shoulder Width");
    // The entries are found by position, so the order of the default list matters as much as its
    // content.
    EXPECT_EQ(avatar.bodyLengths[2].lengthMin + avatar.bodyLengths[4].lengthMin +
                  avatar.bodyLengths[5].lengthMin, 1320.0f);
    EXPECT_EQ(avatar.bodyLengths[2].lengthMax + avatar.bodyLengths[4].lengthMax +
                  avatar.bodyLengths[5].lengthMax, 2110.0f);
    EXPECT_TRUE(avatar.bodyLengths[0].jointIndices.empty());
    EXPECT_FALSE(avatar.bodyLengths[0].fixFirstJoint);
    EXPECT_EQ(avatar.bodyFatnesses[5].name, "Waist");
    EXPECT_EQ(avatar.bodyFatnesses[16].fatnessMax, 350.0f);
    // With no skin loaded the centre is the origin and the offset zero, not an error.
    EXPECT_EQ(avatar.GetBoundingBoxCenter(), Vector3());
    EXPECT_EQ(avatar.GetSkinOffset(), 0.0f);

    // The defaults again, the sizing data left alone; without a root Clear
    // changes nothing at all.
    avatar.currentBody.name = "Kept";
    // These values all differ from the defaults, so it can be told apart which of them Clear and
    // InitDefaults touch.
    avatar.bodySegments.resize(2);
    avatar.bodyLengths.clear();
    avatar.displayMode = 3;
    avatar.morphing = true;
    avatar.Clear();
    EXPECT_EQ(avatar.displayMode, 3);
    EXPECT_TRUE(avatar.bodyLengths.empty());
    // InitDefaults works without a root, unlike Clear. It puts back the display mode and the
    // entries and ends a running transition.
    avatar.InitDefaults();
    EXPECT_EQ(avatar.displayMode, 1);
    EXPECT_EQ(avatar.bodyLengths.size(), 11u);
    EXPECT_FALSE(avatar.morphing);
    EXPECT_EQ(avatar.currentBody.name, "Kept");
    EXPECT_EQ(avatar.bodySegments.size(), 2u);
}

// The timed size transition moves the values from where the last step left
// them by a factor that starts at 0 and grows by 1 / steps in single
// precision; the step that finds it at 1 ends the transition unapplied.
TEST(Avatar, TheSizeTransitionStepsTowardsItsTarget)
{
    std::vector<float> present, target;
    // Each value has its own start but the same 200 to go, so a mixed-up index shows while the
    // direction is upwards for all.
    for (size_t i = 0; i < Body::SizeValueCount; ++i) {
        present.push_back(100.0f + float(i));
        target.push_back(300.0f + float(i));
    }
    struct Case {
        float steps;
        // With 1 step the factor 0 is applied and the next call finds 1, hence one applied step;
        // with 2 steps the factors 0 and 1/2 are applied. For 60 the rounded sum of sixty
        // additions stays just below 1, so one more step is applied and the count is 61.
        int applied;
    } cases[] = {{1.0f, 1}, {2.0f, 2}, {30.0f, 30}, {60.0f, 61}};
    // The transition runs only with an avatar loaded: a stand-in root,
    // handed back before the avatar goes.
    Transformer3D standIn;
    for (const Case& k : cases) {
        Avatar avatar;
        // The starting size has to be in place before the transition begins, as the steps move on
        // from the present values.
        ASSERT_TRUE(avatar.ApplySizeData(present));
        avatar.BeginSizeTransition(target, k.steps);
        // Without a root the request is dropped, and stepping reports at once that nothing is
        // running.
        EXPECT_FALSE(avatar.morphing) << "no avatar loaded";
        EXPECT_FALSE(avatar.StepSizeTransition(k.steps));
        avatar.root = &standIn;
        avatar.BeginSizeTransition(target, k.steps);
        ASSERT_TRUE(avatar.morphing);
        EXPECT_EQ(avatar.morphSteps, k.steps);
        int applied = 0;
        std::vector<float> previous = present;
        // The limit of 100 ends the loop if the transition never does; the count check below then
        // fails instead of the test hanging.
        while (avatar.StepSizeTransition(k.steps) && applied < 100) {
            ++applied;
            std::vector<float> now;
            // Reads the size back from the body, so the comparison covers the body and not just
            // the avatar's own record of the values.
            avatar.CollectSizeData(now);
            EXPECT_EQ(now, avatar.currentSizeValues) << "the body took the values";
            // Never past the target, never back.
            for (size_t i = 0; i < now.size(); ++i) {
                EXPECT_GE(now[i], previous[i]) << k.steps << " " << i;
                EXPECT_LE(now[i], target[i]) << k.steps << " " << i;
            }
            previous = now;
        }
        EXPECT_EQ(applied, k.applied) << k.steps;
        EXPECT_FALSE(avatar.StepSizeTransition(k.steps)) << "it stays ended";
        std::vector<float> after;
        avatar.CollectSizeData(after);
        EXPECT_EQ(after, previous) << "the ending step changes nothing";
        avatar.root = nullptr;
    }
    // Two steps: factor 0 keeps the values, factor 1/2 goes half way.
    Avatar avatar;
    avatar.root = &standIn;
    ASSERT_TRUE(avatar.ApplySizeData(present));
    avatar.BeginSizeTransition(target, 2.0f);
    ASSERT_TRUE(avatar.StepSizeTransition(2.0f));
    // The first step has factor 0, so even an exact comparison of floats must hold.
    EXPECT_EQ(avatar.currentSizeValues, present);
    ASSERT_TRUE(avatar.StepSizeTransition(2.0f));
    // Value 3 starts at 103 and aims at 303; half of the 200 between them gives 203. The next step
    // would find the factor at 1, so a transition of two steps ends half way.
    EXPECT_EQ(avatar.currentSizeValues[3], 203.0f);
    // A target equal to the present size keeps it through every step.
    avatar.BeginSizeTransition(avatar.currentSizeValues, 5.0f);
    // A copy, because the steps write currentSizeValues and comparing that vector with itself
    // would prove nothing.
    const std::vector<float> held = avatar.currentSizeValues;
    while (avatar.StepSizeTransition(5.0f)) EXPECT_EQ(avatar.currentSizeValues, held);
    avatar.root = nullptr;
}

// The joint count decides first, and vertices count only when no skin has joints. With {4, 10} and
// {4, 900} the first is chosen although the second has more vertices, and among equal vertex
// counts the earlier one wins too.
TEST(Avatar, TheMainSkinHasTheMostJointsElseTheMostVertices)
{
    struct Skin {
        uint32_t joints, vertices;
    };
    struct Case {
        const char* name;
        std::vector<Skin> skins;
        // An index into skins, or -1 where no controller is to be chosen and null is expected.
        int chosen;
    } cases[] = {
        {"most joints", {{1, 900}, {5, 10}, {3, 50}}, 1},
        {"first of a joint tie", {{4, 10}, {4, 900}}, 0},
        {"no joints: most vertices", {{0, 10}, {0, 900}, {0, 900}}, 1},
        {"joints beat vertices", {{0, 900}, {1, 3}}, 1},
        {"none", {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The unique pointers keep the controllers alive for the case, while the function under
        // test takes a list of plain pointers.
        std::vector<std::unique_ptr<SkinController>> owned;
        std::vector<SkinController*> skins;
        for (const Skin& s : c.skins) {
            owned.push_back(std::make_unique<SkinController>());
            owned.back()->jointCount = s.joints;
            owned.back()->vertexCount = s.vertices;
            skins.push_back(owned.back().get());
        }
        EXPECT_EQ(Avatar::ChooseMainSkinController(skins), c.chosen < 0 ? nullptr : skins[size_t(c.chosen)]);
    }
}

// The search goes depth first. The joint "other" hangs directly below the model, yet "hip" is
// found, one level deeper, because its group comes earlier among the children.
TEST(Avatar, TheFirstJointIsTheSkeletonRoot)
{
    Avatar avatar;
    Transformer3D model("Model"), mesh("mesh"), group("group");
    Joint hip("hip"), knee("knee"), other("other");
    model.AddChild(&mesh);
    model.AddChild(&group);
    group.AddChild(&hip);
    hip.AddChild(&knee);
    model.AddChild(&other);
    bool found = false;
    avatar.FindFirstJoint(&model, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(avatar.lastSkeletonRoot, &hip);
    // The flag is passed by reference and set by the search, so it is reset before each one.
    found = false;
    avatar.FindFirstJoint(&hip, found); // a root that is itself a joint
    EXPECT_EQ(avatar.lastSkeletonRoot, &hip);
    found = false;
    // Cleared so that the failed search below can be seen to leave the root unset.
    avatar.lastSkeletonRoot = nullptr;
    avatar.FindFirstJoint(&mesh, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(avatar.lastSkeletonRoot, nullptr);
    // The nodes live on the stack, so the tree is taken apart before they go out of scope.
    hip.RemoveChild(&knee);
    group.RemoveChild(&hip);
    // The cast gives the list a single element type; a Joint pointer beside the Transformer3D
    // pointers would not be deduced.
    for (Transformer3D* n : {&mesh, &group, static_cast<Transformer3D*>(&other)}) model.RemoveChild(n);
}

// The skinned body is loaded into the global avatar once the members exist, so every test starts
// with a root, a rest pose and a main skin. The reference is only a short name for
// gLibrary.avatar; changes made through it reach the shared library.
class LoadedAvatar : public ::testing::Test {
protected:
    LoadedAvatar() { body.LoadIntoAvatar(); }
    Avatar& avatar = gLibrary.avatar;
    SkinnedBody body;
};

TEST_F(LoadedAvatar, LoadingSetsTheIdsTheRestPoseAndTheMainSkin)
{
    ASSERT_NE(avatar.root, nullptr);
    EXPECT_EQ(avatar.root->name, "Avatar");
    EXPECT_EQ(avatar.modelRootIds, std::vector<int32_t>{body.model->id});
    EXPECT_EQ(avatar.skeletonRootIds, std::vector<int32_t>{body.joints[SkinnedBody::Pelvis]->id});
    EXPECT_EQ(avatar.mainSkinController, body.skin);
    EXPECT_EQ(avatar.FindMainSkinShape(), body.renderShape);
    ASSERT_NE(avatar.restPose, nullptr);
    // The rest pose is a separate tree with the same nodes in the same order, so a node's copy can
    // be found by its name.
    EXPECT_EQ(NamesOf(avatar.restPose), NamesOf(avatar.root));
    // The copy is a rest pose of its own: moving the avatar leaves it.
    body.joints[SkinnedBody::Neck]->SetLocalMatrix(Matrix4::Translation({0, 400, 0}));
    std::vector<Transformer3D*> copies;
    avatar.restPose->CollectNodes(copies);
    for (Transformer3D* copy : copies)
        if (copy->name == "neck") {
            EXPECT_EQ(copy->worldMatrix.GetTranslation(), Vector3(0, 1450, 0));
        }

    // An accessory's copy joins the rest pose with its world matrices.
    SkinnedBody::Accessory box = body.AddBoxAccessory(1);
    // Moved before the rest pose is updated, so the copy has something to carry over: its child
    // must stand at a world height of 5.
    box.model->SetLocalMatrix(Matrix4::Translation({0, 5, 0}));
    // With true the copy of the accessory is added to the existing rest pose, so the pointer has
    // to stay the same and the children grow from one to two.
    Transformer3D* const before = avatar.restPose;
    avatar.UpdateRestPose(box.model, true);
    EXPECT_EQ(avatar.restPose, before);
    ASSERT_EQ(avatar.restPose->children.size(), 2u);
    EXPECT_EQ(NamesOf(avatar.restPose).back(), "shoeShape_skin");
    auto* copy = static_cast<Transformer3D*>(avatar.restPose->children[1]);
    EXPECT_EQ(copy->name, "Shoe");
    EXPECT_EQ(copy->parent, avatar.restPose);
    EXPECT_EQ(static_cast<Transformer3D*>(copy->children[0])->worldMatrix.GetTranslation(), Vector3(0, 5, 0));
    // A body model replaces the copy by one of the whole tree, where the
    // accessory's nodes are left out.
    avatar.UpdateRestPose(body.model, false);
    // A fresh copy of the tree as it stands now (the old copy's memory may
    // be reused, so the pointers prove nothing): the moved neck is moved.
    copies.clear();
    avatar.restPose->CollectNodes(copies);
    for (Transformer3D* node : copies)
        if (node->name == "neck") {
            EXPECT_NE(node->worldMatrix.GetTranslation(), Vector3(0, 1450, 0));
        }
    // The accessory was added last, so its two nodes stand at the end of the avatar's list and
    // cutting two names leaves the body alone.
    std::vector<QString> expected = NamesOf(avatar.root);
    expected.resize(expected.size() - 2); // "Shoe", "shoeShape_skin"
    EXPECT_EQ(NamesOf(avatar.restPose), expected);
    // A main skin is only chosen among the model's own controllers.
    Transformer3D empty;
    // This node has no controllers below it, so there is nothing to choose from and the present
    // main skin stays.
    avatar.SelectMainSkinController(&empty);
    EXPECT_EQ(avatar.mainSkinController, body.skin);
}

TEST_F(LoadedAvatar, DisplayModesReachEveryRenderShapeHiddenOnesToo)
{
    SkinnedBody::Accessory box = body.AddBoxAccessory(1);
    // Neither listed nor shown, the box would be missed if the mode were passed on to visible
    // nodes only.
    box.node->listed = false;
    box.node->shown = false;
    struct Case {
        int mode;
        unsigned polygonMode;
        bool textured;
    } cases[] = {{2, GL_FILL, false}, {3, GL_LINE, false}, {1, GL_FILL, true}, {7, GL_LINE, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        avatar.SetDisplayMode(c.mode);
        EXPECT_EQ(avatar.displayMode, c.mode);
        for (MatShape* shape : {body.renderShape, box.renderShape}) {
            EXPECT_EQ(shape->polygonMode, c.polygonMode);
            EXPECT_EQ(shape->textured, c.textured);
        }
    }
    // Without a root there are no shapes to reach, but the mode is still recorded.
    Avatar none;
    none.SetDisplayMode(2);
    EXPECT_EQ(none.displayMode, 2);
}

TEST_F(LoadedAvatar, XRayMarksTheJointsAndKeepsOtherDrawModes)
{
    SkinnedBody::Accessory box = body.AddBoxAccessory(1);
    MatMesh* bodyMesh = body.renderShape->meshes[0];
    MatMesh* boxMesh = box.renderShape->meshes[0];
    ASSERT_NE(bodyMesh->material, nullptr);
    // Gives the two meshes different draw modes before X-ray, which must bring both to 2.
    boxMesh->drawMode = 1;
    avatar.SetXRay(true);
    EXPECT_TRUE(avatar.IsXRay());
    EXPECT_TRUE(avatar.root->showMarker);
    for (Joint* joint : body.joints) EXPECT_TRUE(joint->showMarker);
    // The markers belong to the root and the joints; the node that carries the skin gets none.
    EXPECT_FALSE(body.skinNode->showMarker);
    EXPECT_EQ(bodyMesh->drawMode, 2);
    EXPECT_EQ(boxMesh->drawMode, 2);
    // Leaving X-ray takes the body mesh from 2 back to 0, while the box mesh, no longer at 2,
    // keeps the 1 set here.
    boxMesh->drawMode = 1; // changed while in X-ray
    avatar.SetXRay(false);
    EXPECT_FALSE(avatar.root->showMarker);
    EXPECT_FALSE(body.joints[SkinnedBody::Neck]->showMarker);
    EXPECT_EQ(bodyMesh->drawMode, 0);
    EXPECT_EQ(boxMesh->drawMode, 1);
}

TEST_F(LoadedAvatar, TheBoundingBoxCentreSpansEverySkin)
{
    // The body alone reaches from 0 to kHeight and lies evenly around the vertical axis, so only
    // the y of its centre differs from zero.
    EXPECT_EQ(avatar.GetBoundingBoxCenter(), Vector3(0, SkinnedBody::kHeight / 2, 0));
    SkinnedBody::Accessory box = body.AddBoxAccessory(1);
    // The bounds are set by hand to stick out of the body on the left and below. The joint box
    // then spans -500 to kRadius in x and -100 to kHeight in y, and the centre is the middle of
    // that span, not the mean of two centres.
    box.skin->boundsMin = Vector3(-500, -100, 0);
    box.skin->boundsMax = Vector3(0, 0, 0);
    const Vector3 centre = avatar.GetBoundingBoxCenter();
    EXPECT_EQ(centre, Vector3((-500 + SkinnedBody::kRadius) / 2, (-100 + SkinnedBody::kHeight) / 2, 0));
}

TEST_F(LoadedAvatar, ClearRemovesTheAvatarAndEverythingItLoaded)
{
    ClothController* cloth = new ClothController;
    gLibrary.AddController(cloth);
    ++cloth->referenceCount; // kept alive through the purge of Clear
    // The cloth refers to a skin that Clear deletes, so Clear must also take it out of the
    // colliders or the cloth would keep a dangling pointer.
    cloth->colliders.push_back(body.skin);
    auto* pan = new Pan;
    // The pan is in two lists, but only heldPans owns it. Clear has to delete it and also drop the
    // plain pointer in pans.
    gLibrary.heldPans.ownsElements = true;
    gLibrary.heldPans.push_back(pan);
    gLibrary.pans.push_back(pan);
    // Taken while the pan exists, since after Clear only its id may be used.
    const int panId = pan->id;
    gLibrary.poseFile.SetFilePath("/somewhere/pose.pos");
    gLibrary.hairFile.SetFilePath("/somewhere/hair.dae");
    avatar.currentBody.name = "Kept";
    avatar.bodyMatrix = body.MakeBodyGrid();
    avatar.bodySegments.resize(3);
    avatar.loadedMeasures.push_back(new Measure);
    avatar.displayMode = 3;
    // The ids are collected beforehand for the same reason: Clear deletes the objects these
    // pointers lead to.
    const int ids[] = {body.skin->id, body.renderShape->id, body.shape->id,
                       body.joints[SkinnedBody::Neck]->id, avatar.restPose->id};

    avatar.Clear();
    EXPECT_TRUE(cloth->colliders.empty());
    // Gives back the extra reference, and only after the last look at the colliders.
    cloth->MinusRefer();
    for (int id : ids) EXPECT_FALSE(IsElementAlive(id)) << id;
    EXPECT_FALSE(IsElementAlive(panId));
    EXPECT_TRUE(gLibrary.pans.empty());
    EXPECT_EQ(avatar.root, nullptr);
    EXPECT_EQ(avatar.restPose, nullptr);
    EXPECT_EQ(avatar.mainSkinController, nullptr);
    // Here a root exists, so Clear does its full work: the matrix, the segments and the loaded
    // measures go, and the default entries and display mode return.
    EXPECT_TRUE(avatar.bodyMatrix.empty());
    EXPECT_TRUE(avatar.bodySegments.empty());
    EXPECT_TRUE(avatar.loadedMeasures.empty());
    EXPECT_EQ(avatar.bodyLengths.size(), 11u);
    EXPECT_EQ(avatar.displayMode, 1);
    // The current body is the one part of the sizing data that Clear leaves, so the test resets it
    // itself at the end.
    EXPECT_EQ(avatar.currentBody.name, "Kept");
    for (const STFileInfo* record : {&gLibrary.avatarModelFile, &gLibrary.poseFile, &gLibrary.hairFile,
                                     &gLibrary.measureFile})
        EXPECT_EQ(record->path, "NULL");

    // The library outlives this test, so no pointer to the cloth may stay in it for the next one.
    gLibrary.currentClothController = nullptr;
    gLibrary.controllers.Remove(cloth);
    avatar.currentBody = Body();
}

} // namespace
