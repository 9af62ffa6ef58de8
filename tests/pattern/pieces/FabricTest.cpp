/*
 * Checks a fabric's names, faces, physical properties and links to the shapes cut from it, first
 * against the global document store and then with a frame whose views record requests. Faces go by
 * number: 0 is the front, 1 the back and 2 the side, and a back or side that is not separate falls
 * back on the front. The faces are reference counted, so many tests follow who holds them as they
 * are copied, replaced or released. The window tests follow a change from a face material to its
 * fabric, on to the meshes drawn for its patterns and prints, and to the frame and views. The
 * presets and the list of fabrics are global state, which the fixtures set up and put back around
 * each test.
 */
#include "document/Library.h"
#include "graphics/MatShape.h"
#include "graphics/Texture.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace Sartorine;

// The document store with the physical-property presets put back after
// each test.
class FabricSettings : public VstTest::Document {
protected:
    void SetUp() override
    {
        // The base goes first here and last in TearDown, so the presets are saved and restored
        // while the document fixture is set up.
        Document::SetUp();
        savedPresets = gLibrary.physicalPropertyPresets;
    }
    void TearDown() override
    {
        gLibrary.physicalPropertyPresets = savedPresets;
        Document::TearDown();
    }
    // The other two values are derived from the density, so two presets of different density
    // differ in three values: 0.002 gives a weft stretch of 0.02 and a warp buckling stiffness of
    // 0.2. The remaining values keep their defaults.
    static PatternPhysicalProperty Preset(const char* name, float density)
    {
        PatternPhysicalProperty p;
        p.presetName = name;
        p.density = density;
        p.stretchWeft = density * 10;
        p.bucklingStiffnessWarp = density * 100;
        return p;
    }
    // Attaches a back by hand, without SetSeparateFace, and takes the one reference the fabric is
    // to hold on it. The back starts as a default material, not as a copy of the front, and has no
    // name from the fabric until SetFabricName or UpdateFaceMaterialNames runs.
    static void GiveSeparateBack(Fabric& fabric)
    {
        fabric.separateBack = true;
        fabric.back = new FaceMaterial;
        ++fabric.back->referenceCount;
    }
    std::vector<PatternPhysicalProperty> savedPresets;
};

TEST_F(FabricSettings, NamesReachTheFaceMaterials)
{
    Fabric unnamed;
    // Without a name given, the name is built from the object's id, so the expected text has to be
    // built the same way.
    EXPECT_EQ(unnamed.GetFabricName(), QStringLiteral("Fabric%1").arg(unnamed.id));

    Fabric fabric("Denim");
    EXPECT_EQ(fabric.front->name, "Denim_FRONT");
    GiveSeparateBack(fabric);
    fabric.SetFabricName("Twill");
    EXPECT_EQ(fabric.GetFabricName(), "Twill");
    EXPECT_EQ(fabric.front->name, "Twill_FRONT");
    EXPECT_EQ(fabric.back->name, "Twill_BACK");
}

// A fabric read back from a garment or fabric record names its faces after
// itself: the records hold no material names.
TEST_F(FabricSettings, FacesReadFromARecordAreNamedAfterTheFabric)
{
    Fabric written("Denim");
    GiveSeparateBack(written);
    written.UpdateFaceMaterialNames();
    // The deleter closes the temporary file on each way out, also when an ASSERT leaves the test
    // early.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), &std::fclose);
    ASSERT_TRUE(file);
    ASSERT_TRUE(written.Write(file.get()));

    std::rewind(file.get());
    Fabric garment(file.get(), QString(), 241);
    // A constructor cannot return a failure, so whether the record was read to its end is told by
    // this flag.
    ASSERT_TRUE(garment.readComplete);
    EXPECT_EQ(garment.front->name, "Denim_FRONT");
    ASSERT_NE(garment.back, nullptr);
    EXPECT_EQ(garment.back->name, "Denim_BACK");

    // A fabric file's record: the fabric keeps its own name.
    std::rewind(file.get());
    // The same bytes are read a second time, after a rewind, into a fabric that already has a
    // name. "Denim" from the record must not replace "Twill", and the faces follow the name that
    // stays.
    Fabric own("Twill");
    ASSERT_TRUE(own.ReadFabRecord(file.get(), QString(), 6, false));
    EXPECT_EQ(own.front->name, "Twill_FRONT");
    ASSERT_NE(own.back, nullptr);
    EXPECT_EQ(own.back->name, "Twill_BACK");
}

TEST_F(FabricSettings, KeepRatioFlagFollowsTheFaceRule)
{
    Fabric fabric("Plain");
    fabric.SetFaceFlag(1, true); // no back: the front takes it
    EXPECT_TRUE(fabric.front->LockAspectRatio);
    // There is no side either, so asking for face 2 reads the front, which the line above has just
    // set through face 1.
    EXPECT_TRUE(fabric.GetFaceFlag(2));
    GiveSeparateBack(fabric);
    // The new back has a flag of its own, still false, so face 1 no longer reports the front's
    // true. From here on the two faces are set to opposite values to show that neither write
    // reaches the other.
    EXPECT_FALSE(fabric.GetFaceFlag(1));
    fabric.SetFaceFlag(0, false);
    fabric.SetFaceFlag(1, true);
    EXPECT_FALSE(fabric.GetFaceFlag(0));
    EXPECT_TRUE(fabric.GetFaceFlag(1));
}

TEST_F(FabricSettings, PhysicalPropertyCopiesTheTwelveValuesAndThePresetName)
{
    Fabric fabric("Plain");
    // These two fields are given values that differ from those in the property set below (7
    // against 3, 2.5 against 9), so a copy that took them along would show in the last two checks.
    fabric.presetNumber = 7;
    fabric.legacyValue = 2.5f;
    PatternPhysicalProperty p = Preset("Heavy", 0.002f);
    p.presetNumber = 3;
    p.legacyValue = 9.0f;
    p.shear = 123.0f;
    p.friction = 0.4f;
    fabric.SetPhysicalProperty(p);
    EXPECT_TRUE(fabric.GetPhysicalProperty().IsEqual(p));
    EXPECT_EQ(fabric.presetName, "Heavy");
    EXPECT_EQ(fabric.GetShear(), 123.0f);
    EXPECT_EQ(fabric.GetFriction(), 0.4f);
    EXPECT_EQ(fabric.presetNumber, 7);
    EXPECT_EQ(fabric.legacyValue, 2.5f);
}

TEST_F(FabricSettings, PresetsAppliedByIndexAndRefusedWhenThereAreNone)
{
    Fabric fabric("Plain");
    const PatternPhysicalProperty before = fabric.GetPhysicalProperty();
    gLibrary.physicalPropertyPresets.clear();
    // With an empty list even index 0 is out of range. The call has to leave both the values and
    // the preset name alone.
    fabric.SetPhysicalPreset(0);
    EXPECT_TRUE(fabric.GetPhysicalProperty().IsEqual(before));
    EXPECT_EQ(fabric.presetName, before.presetName);
    EXPECT_EQ(fabric.GetPhysicalPresetIndex(), -1);
    EXPECT_TRUE(fabric.GetPhysicalPresetNames().isEmpty());

    gLibrary.physicalPropertyPresets = {Preset("Light", 0.0001f), Preset("Heavy", 0.002f)};
    EXPECT_EQ(fabric.GetPhysicalPresetNames(), (QStringList{"Light", "Heavy"}));
    // An index outside the list, above or below, applies the first preset: 5 and -1 both give
    // "Light" from a list of two.
    const struct {
        int index;
        const char* applied;
    } cases[] = {{1, "Heavy"}, {0, "Light"}, {5, "Light"}, {-1, "Light"}};
    for (const auto& c : cases) {
        // Puts the fabric on values that match no preset before each case. Without it, index 5
        // would pass after index 0 even if the call did nothing, as "Light" would still be
        // applied.
        fabric.SetPhysicalProperty(Preset("Other", 5.0f));
        fabric.SetPhysicalPreset(c.index);
        EXPECT_EQ(fabric.presetName, c.applied) << c.index;
        EXPECT_EQ(fabric.GetDensity(), QString(c.applied) == "Heavy" ? 0.002f : 0.0001f);
        EXPECT_EQ(fabric.GetPhysicalPresetIndex(), QString(c.applied) == "Heavy" ? 1 : 0);
    }
}

TEST_F(FabricSettings, CopyAndResetKeepTheNameAndPath)
{
    Fabric source("Source");
    GiveSeparateBack(source);
    source.SetPhysicalProperty(Preset("Heavy", 0.002f));
    source.front->color = Vector3(1, 0, 0);

    Fabric target("Target");
    target.filePath = "/fabrics/target.zfab";
    // CopyFrom takes over the look and the physical values but not the identity: name and path
    // stay the target's. The back is a new material, so later changes to one fabric's back do not
    // show on the other.
    target.CopyFrom(source, false);
    EXPECT_EQ(target.GetFabricName(), "Target");
    EXPECT_EQ(target.filePath, "/fabrics/target.zfab");
    EXPECT_TRUE(target.separateBack);
    ASSERT_NE(target.back, nullptr);
    EXPECT_NE(target.back, source.back);
    EXPECT_EQ(target.front->color, Vector3(1, 0, 0));
    EXPECT_TRUE(target.GetPhysicalProperty().IsEqual(source.GetPhysicalProperty()));

    target.ResetToDefault();
    EXPECT_EQ(target.GetFabricName(), "Target");
    EXPECT_EQ(target.filePath, "/fabrics/target.zfab");
    EXPECT_FALSE(target.separateBack);
    EXPECT_EQ(target.back, nullptr);
    EXPECT_TRUE(target.GetPhysicalProperty().IsEqual(PatternPhysicalProperty()));
    // The expected colour comes from a freshly made fabric, so the test holds whatever the default
    // colour is.
    EXPECT_EQ(target.front->color, Fabric().front->color);
}

TEST_F(FabricSettings, CopiesHoldFacesOfTheirOwnUnderTheirOwnName)
{
    // Both fabrics are on the heap because the test has to delete the source while the copy lives
    // on.
    auto* source = new Fabric("Linen");
    source->filePath = "/fabrics/linen.zfab";
    source->SetSeparateFace(true, 1);
    source->front->color = Vector3(0.1f, 0.2f, 0.3f);
    source->SetShear(123.0f);
    auto* copy = new Fabric(*source);
    // Unlike CopyFrom into an existing fabric, the copy constructor starts a new identity: a name
    // made from the copy's own id and no file path.
    EXPECT_EQ(copy->GetFabricName(), QStringLiteral("Fabric%1").arg(copy->id));
    EXPECT_TRUE(copy->filePath.isEmpty());
    EXPECT_TRUE(copy->separateBack);
    ASSERT_NE(copy->front, source->front);
    ASSERT_NE(copy->back, nullptr);
    EXPECT_NE(copy->back, source->back);
    EXPECT_EQ(copy->front->color, source->front->color);
    EXPECT_EQ(copy->GetShear(), 123.0f);
    // Each holds one reference on each of its faces: deleting the source
    // leaves the copy's faces alive.
    EXPECT_EQ(copy->front->referenceCount, 1);
    // The id is kept because IsAlive looks an object up by id, which needs no access to a material
    // that may be gone.
    const int copyFront = copy->front->id;
    delete source;
    EXPECT_TRUE(VstTest::IsAlive(copyFront));
    delete copy;
}

TEST_F(FabricSettings, SeparateFacesComeAndGoWithTheirOwnCopyOfTheFront)
{
    Fabric fabric("Satin");
    fabric.front->color = Vector3(0.2f, 0.4f, 0.6f);
    fabric.front->LockAspectRatio = true;
    FaceMaterial* back = fabric.SetSeparateFace(true, 1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(fabric.back, back);
    EXPECT_NE(back, fabric.front);
    // The one reference is the fabric's own; the returned pointer adds none, so a caller who wants
    // to keep the material must count itself in.
    EXPECT_EQ(back->referenceCount, 1);
    EXPECT_EQ(back->color, fabric.front->color);
    EXPECT_TRUE(back->LockAspectRatio);
    EXPECT_EQ(back->name, "Satin_BACK");
    EXPECT_FALSE(fabric.IsBackSameAsFront());
    EXPECT_TRUE(fabric.IsSideSameAsFront());

    std::vector<FaceMaterial*> fronts, backs, sides;
    fabric.CollectFaceMaterials(fronts, backs, sides);
    EXPECT_EQ(fronts, std::vector<FaceMaterial*>{fabric.front});
    EXPECT_EQ(backs, std::vector<FaceMaterial*>{back});
    // A face that is not separate is still entered, as a null pointer, so the three lists keep the
    // same length and one index means the same fabric in each.
    EXPECT_EQ(sides, std::vector<FaceMaterial*>{nullptr});

    // Separating again replaces the material and releases the old one.
    ++back->referenceCount; // held as an undo record would hold it
    FaceMaterial* again = fabric.SetSeparateFace(true, 1);
    EXPECT_NE(again, back);
    // The count went from 1 to 2 with the extra reference, and replacing the back took the
    // fabric's away again. Without the extra one the old material would have no holder left here.
    EXPECT_EQ(back->referenceCount, 1);
    EXPECT_EQ(fabric.SetSeparateFace(false, 1), nullptr);
    EXPECT_EQ(fabric.back, nullptr);
    EXPECT_TRUE(fabric.IsBackSameAsFront());
    // Gives back the extra reference taken above, which is the last one, so the pointer must not
    // be used afterwards.
    back->MinusRefer();

    fabric.ToggleSeparateFace(2);
    EXPECT_FALSE(fabric.IsSideSameAsFront());
    fabric.ToggleSeparateFace(2);

    // The recorder collects the failed checks of the two calls below, one each: the front (0)
    // cannot be made separate, and 3 is no face.
    VstTest::AssertRecorder checks;
    EXPECT_EQ(fabric.SetSeparateFace(true, 0), nullptr);
    fabric.ToggleSeparateFace(3);
    EXPECT_EQ(checks.Failures().size(), 2u);
}

TEST_F(FabricSettings, OpacityReachesTheSeparateFaces)
{
    Fabric fabric("Voile");
    fabric.SetSeparateFace(true, 1);
    fabric.SetOpacity(50);
    EXPECT_EQ(fabric.front->diffuse.a, 0.5f);
    EXPECT_EQ(fabric.back->diffuse.a, 0.5f);
    EXPECT_EQ(fabric.GetOpacityPercent(), 50);
    EXPECT_TRUE(fabric.front->IsTransparent());
    fabric.SetOpacity(100);
    EXPECT_EQ(fabric.GetOpacity(), 1.0f);
    EXPECT_EQ(fabric.GetOpacityPercent(), 100);
    // Every percent reads back as written (30 is stored just below 0.3).
    for (int percent = 0; percent <= 100; ++percent) {
        fabric.SetOpacity(percent);
        // Reading back has to round: a value just under 0.3, multiplied by 100 and cut to a whole
        // number, would give 29.
        EXPECT_EQ(fabric.GetOpacityPercent(), percent);
    }
}

TEST_F(FabricSettings, ThumbnailIsTheFrontColour)
{
    Fabric fabric("Rust");
    ASSERT_EQ(fabric.thumbnail.size(), QSize(30, 15));
    fabric.front->color = Vector3(1.0f, 0.5f, 0.0f);
    fabric.UpdateThumbnail();
    ASSERT_EQ(fabric.thumbnail.size(), QSize(30, 15));
    // 0.5 x 255 truncates to 127.
    EXPECT_EQ(fabric.thumbnail.pixel(0, 0), qRgba(255, 127, 0, 255));
    // Pixel (29, 14) is the last one of a 30 by 15 image, so with (0, 0) both opposite corners are
    // covered.
    EXPECT_EQ(fabric.thumbnail.pixel(29, 14), qRgba(255, 127, 0, 255));
}

TEST_F(FabricSettings, LegacyPressureGoesToThePatternsCutFromTheFabric)
{
    Fabric* fabric = NewFabric("Old");
    Fabric* other = NewFabric("Other");
    Pattern* cut = AddPattern(fabric);
    Pattern* elsewhere = AddPattern(other);
    fabric->legacyValue = 2.5f;
    fabric->PushLegacyPressure();
    EXPECT_EQ(cut->pressure, 2.5f);
    EXPECT_EQ(elsewhere->pressure, 0.0f);
}

TEST_F(FabricSettings, TextNamesAFabricByPathOrByTheLibrary)
{
    NewFabric("Denim");
    // Sets the highest number in use for generated names, so the next one is FABRIC_5.
    NewFabric("FABRIC_4");
    NewFabric("Linen")->DeselectAndClearFlagA();

    struct Case {
        const char* text;
        bool fromLibrary, derived, isPrivate;
        const char* name;
    };
    // Text not from the library is taken as a path: folders go, and so does everything from the
    // first dot, and a name already in use is kept. A derived library name gets a suffix when a
    // live fabric has it, and an empty one a generated name. A library name that is not derived
    // ignores the text. FABRIC_5 comes up twice because the fabric made for one row does not count
    // for the next.
    const Case cases[] = {
        {"/tmp/rolls/Silk.old.zfab", false, false, false, "Silk"},
        {"Denim", false, false, false, "Denim"},
        {"Denim", true, true, false, "Denim_(1)"},
        {"Linen", true, true, false, "Linen"}, // only live fabrics count
        {"Wool", true, true, false, "Wool"},
        {"", true, true, false, "FABRIC_5"},
        {"Denim", true, false, false, "FABRIC_5"},
        {"PT_FABRIC", false, false, true, "PT_FABRIC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Fabric fabric(c.text, c.fromLibrary, c.derived, c.isPrivate);
        EXPECT_EQ(fabric.GetFabricName(), c.name);
        EXPECT_EQ(fabric.front->name, QString(c.name) + "_FRONT");
        EXPECT_EQ(fabric.privateFlag, c.isPrivate);
        // Only the private row expects the keep-ratio flag on the front.
        EXPECT_EQ(fabric.GetFaceFlag(0), c.isPrivate);
    }

    // A print's own fabric is made so.
    PrintTexture print;
    EXPECT_EQ(print.GetFabric()->GetFabricName(), "PT_FABRIC");
    EXPECT_TRUE(print.GetFabric()->privateFlag);
    EXPECT_TRUE(print.GetFabric()->GetFaceFlag(0));
}

class FabricInTheWindow : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        frame.view2D = &view2D;
        frame.view3D = &view3D;
    }
    // Members are destroyed only after TearDown has run, so the render shapes have to be cleared
    // by hand before the base takes the document down.
    void TearDown() override
    {
        // The meshes hold references on the fabrics' faces.
        renders.clear();
        DocumentWithFrame::TearDown();
    }
    // A render shape of the given number of meshes, drawn for the shape.
    MatShape* RenderFor(FabricShape2D* shape, int meshCount)
    {
        // Each Render is held by pointer so that its address stays fixed when the vector grows:
        // the meshes refer to its placeholder, and the caller keeps a pointer to its shape.
        renders.push_back(std::make_unique<Render>());
        Render& r = *renders.back();
        for (int i = 0; i < meshCount; ++i)
            r.shape.meshes.push_back(new MatMesh(&r.shape, nullptr, &r.placeholder));
        // The link is the render shape's id, not a pointer, and ApplyToPatterns finds the meshes
        // through it.
        shape->renderShapeId = r.shape.id;
        return &r.shape;
    }
    // The shape owns its meshes and goes first.
    struct Render {
        // Members are destroyed in reverse order of declaration, so the placeholder must stay
        // above the shape whose meshes refer to it.
        Material placeholder;
        MatShape shape;
    };
    VstTest::RecordingView2D view2D;
    VstTest::RecordingView3D view3D;
    std::vector<std::unique_ptr<Render>> renders;
};

TEST_F(FabricInTheWindow, BrowserItemFollowsSelectionNameAndThumbnail)
{
    Fabric* fabric = NewFabric("Silk");
    // The rows of the browser: the basic fabric is 0 and Silk is 1. Loose is in no row, so
    // selecting it reports -1.
    frame.fabricItems = {gLibrary.fabricList[0], fabric};
    fabric->Select();
    EXPECT_TRUE(fabric->IsSelected());
    Fabric loose("Loose");
    loose.Select();
    EXPECT_EQ(frame.currentFabricItems, (std::vector<int>{1, -1}));

    fabric->SetFabricName("Twill");
    EXPECT_EQ(frame.renamedFabrics, std::vector<const Fabric*>{fabric});

    // Drops what the earlier steps may have recorded, so that the entries below come from the
    // colour change alone.
    frame.repicturedFabrics.clear();
    fabric->front->SetColor(Vector3(1.0f, 0.0f, 0.0f));
    // How often the picture is refreshed is left open; only the last entry and the final thumbnail
    // count.
    ASSERT_FALSE(frame.repicturedFabrics.empty());
    EXPECT_EQ(frame.repicturedFabrics.back(), fabric);
    EXPECT_EQ(fabric->thumbnail.pixel(0, 0), qRgba(255, 0, 0, 255));
}

TEST_F(FabricInTheWindow, PatternsAndPrintsCutFromTheFabricTakeItsFaces)
{
    Fabric* fabric = NewFabric("Cotton");
    fabric->SetSeparateFace(true, 1);
    Fabric* other = NewFabric("Other");
    Pattern* cut = AddPattern(fabric);
    Pattern* host = AddPattern(other);
    // Cut from the same fabric but added with false, so neither this pattern nor the print on it
    // may turn up in the collected lists.
    Pattern* outside = AddPattern(fabric, false);
    auto* print = new PrintTexture(host, 10, 10, Vector2());
    host->printTextures->push_back(print);
    auto* unlisted = new PrintTexture(outside, 10, 10, Vector2());
    outside->printTextures->push_back(unlisted);
    Fabric* printFabric = print->GetFabric();

    std::vector<Pattern*> patterns;
    // Starts with an entry that does not belong, to show that CollectShapesUsing clears both lists
    // before filling them. The second call shows the same for the patterns, which still hold the
    // first result.
    std::vector<PrintTexture*> prints{unlisted};
    fabric->CollectShapesUsing(patterns, prints);
    EXPECT_EQ(patterns, std::vector<Pattern*>{cut});
    EXPECT_TRUE(prints.empty());
    printFabric->CollectShapesUsing(patterns, prints);
    EXPECT_TRUE(patterns.empty());
    EXPECT_EQ(prints, std::vector<PrintTexture*>{print});

    MatShape* cutRender = RenderFor(cut, 3);
    MatShape* hostRender = RenderFor(host, 1);
    MatShape* printRender = RenderFor(print, 2);
    // Meshes are matched to faces by position: front, back, side. The shapes of other fabrics keep
    // their placeholder, also the print, which has a fabric of its own.
    fabric->ApplyToPatterns();
    EXPECT_EQ(cutRender->meshes[0]->material, fabric->front);
    EXPECT_EQ(cutRender->meshes[1]->material, fabric->back);
    EXPECT_EQ(cutRender->meshes[2]->material, fabric->front); // no side of its own
    EXPECT_NE(hostRender->meshes[0]->material, other->front);
    EXPECT_NE(printRender->meshes[0]->material, printFabric->front);
    // One call asks each view for a single redraw, however many meshes it changed.
    EXPECT_EQ(view2D.requests, 1);
    EXPECT_EQ(view3D.requests, std::vector<bool>{false});

    // A print takes its front on the first mesh only.
    printFabric->ApplyToPatterns();
    EXPECT_EQ(printRender->meshes[0]->material, printFabric->front);
    EXPECT_NE(printRender->meshes[1]->material, printFabric->front);
    EXPECT_NE(hostRender->meshes[0]->material, other->front);
}

TEST_F(FabricInTheWindow, FaceTextureChangeRefreshesThePatternsOfItsFabric)
{
    Fabric* fabric = NewFabric("Denim");
    Pattern* cut = AddPattern(fabric);
    MatShape* render = RenderFor(cut, 1);
    auto* texture = new Texture;
    texture->Reset();
    gLibrary.textures.push_back(texture);

    // Setting a texture on the face is enough: the fabric is found from its material, and its
    // patterns get the face on their meshes without a call to ApplyToPatterns here.
    fabric->front->SetTextureOfType(texture, 0);
    EXPECT_EQ(fabric->front->FindTextureByType(0), texture);
    EXPECT_EQ(render->meshes[0]->material, fabric->front);
    EXPECT_EQ(view2D.requests, 1);

    // A material of no fabric, and a removal, refresh nothing.
    Material loose;
    loose.SetTextureOfType(texture, 0);
    fabric->front->SetTextureOfType(nullptr, 0);
    EXPECT_EQ(fabric->front->FindTextureByType(0), nullptr);
    // Still the one request from the first change, so neither of the two calls above asked for a
    // redraw.
    EXPECT_EQ(view2D.requests, 1);
    // The removal above concerned only the fabric's front; the loose material holds the texture
    // until this call.
    loose.ReleaseTextures();
}

} // namespace
