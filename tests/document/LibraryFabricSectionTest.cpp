#include "support/DocumentFixture.h"

#include "support/RecordFiles.h"
#include "support/TestSeams.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace VstTest {
namespace {

class FabricSection : public DocumentWithFrame<TestFrame> {
protected:
    // A section of the given fabrics' records.
    static std::string Section(const std::vector<Fabric*>& fabrics)
    {
        std::string bytes(4, '\0');
        const int32_t count = static_cast<int32_t>(fabrics.size());
        std::memcpy(&bytes[0], &count, 4);
        for (Fabric* f : fabrics) bytes += Written([f](FILE* file) { return f->Write(file); });
        return bytes;
    }
};

TEST_F(FabricSection, FabricsInUseRoundTripAndAreAppendedWithKeepExisting)
{
    Fabric* silk = NewFabric("Silk");
    Fabric* denim = NewFabric("Denim");
    NewFabric("Unused");
    silk->friction = 0.2f;
    denim->separateBack = true;
    denim->back = new FaceMaterial;
    ++denim->back->referenceCount;
    AddPattern(silk);
    AddPattern(denim);
    AddPattern(denim);
    const std::string bytes = Written([](FILE* f) { return gLibrary.WriteFabrics(f); });
    EXPECT_EQ(gLibrary.fabricsToSave.size(), 2u);

    const size_t before = gLibrary.fabricLibrary.size();
    std::vector<Fabric*> out;
    int first = -1;
    Stream in(bytes);
    ASSERT_TRUE(gLibrary.ReadFabrics(in.File(), QString(), 241, out, first, true));
    EXPECT_EQ(first, static_cast<int>(before));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0]->name, "Silk");
    EXPECT_EQ(out[0]->friction, 0.2f);
    EXPECT_EQ(out[1]->name, "Denim");
    EXPECT_NE(out[1]->back, nullptr);
    EXPECT_EQ(gLibrary.fabricLibrary.size(), before + 2);
    EXPECT_EQ(gLibrary.fabricLibrary[before], out[0]);
    EXPECT_TRUE(gLibrary.fabricList.Contains(out[1]));
    EXPECT_EQ(frame.fabricRefreshes, 1);
}

// A fabric read from a garment shows its own front in the browser's
// picture, not the defaults' grey it was made with before the read; a
// separate back does not colour it.
TEST_F(FabricSection, ReadFabricsArePicturedByTheirReadFront)
{
    Fabric* green = NewFabric("Green");
    green->front->color = Vector3(0.2f, 0.6f, 0.25f);
    Fabric* red = NewFabric("Red");
    red->front->color = Vector3(0.8f, 0.1f, 0.1f);
    red->separateBack = true;
    red->back = new FaceMaterial;
    ++red->back->referenceCount;
    red->back->color = Vector3(0.0f, 0.0f, 1.0f);
    green->UpdateThumbnail();
    red->UpdateThumbnail();
    AddPattern(green);
    AddPattern(red);
    const std::string bytes = Written([](FILE* f) { return gLibrary.WriteFabrics(f); });

    std::vector<Fabric*> out;
    int first = -1;
    Stream in(bytes);
    ASSERT_TRUE(gLibrary.ReadFabrics(in.File(), QString(), 241, out, first, true));
    ASSERT_EQ(out.size(), 2u);
    const auto channel = [](float v) { return int(v * 255.0f); };
    for (size_t i = 0; i < out.size(); ++i) {
        SCOPED_TRACE(out[i]->name.toStdString());
        const Vector3 c = out[i]->front->color;
        ASSERT_EQ(out[i]->thumbnail.size(), QSize(30, 15));
        EXPECT_EQ(out[i]->thumbnail.pixel(15, 7), qRgba(channel(c.x), channel(c.y), channel(c.z), 255));
        EXPECT_EQ(out[i]->thumbnail.pixel(15, 7), (i == 0 ? green : red)->thumbnail.pixel(15, 7));
    }
}

// A replacing read adds only fabrics nothing listed stands for: the default
// for the file's first, a listed fabric for any equal one of its name (the
// fabrics of the open garment are listed until the read is taken, and
// opening it again adds none); an equal fabric of another name is the
// file's own. A merge adds every fabric. Each record's fabric is named in
// file order.
TEST_F(FabricSection, AListedFabricStandsForAnEqualOneOfAReplacingRead)
{
    Fabric* basic = gLibrary.fabricLibrary[0];
    Fabric* other = NewFabric("Other");
    other->shear = 1.0f;
    Fabric* listed = NewFabric("Listed");
    listed->shear = 2.0f;
    // Equal to the listed one and to the default, by other names.
    Fabric* twin = NewFabric("Twin");
    twin->shear = 2.0f;
    Fabric* plain = NewFabric("Plain");
    // Fabrics of another garment, no longer listed here.
    for (Fabric* f : {other, twin, plain}) f->DeselectAndClearFlagA();
    struct Case {
        const char* label;
        std::vector<Fabric*> section;
        bool keepExisting;
        size_t added;
        bool firstSet;
        std::vector<Fabric*> standIns; // per record, null for an added one
    } cases[] = {
        {"only the default", {basic}, false, 0, false, {basic}},
        {"default, then another", {basic, other}, false, 1, false, {basic, nullptr}},
        {"another first", {other, basic}, false, 2, true, {nullptr, nullptr}},
        {"a listed one", {other, listed}, false, 1, true, {nullptr, listed}},
        {"a listed one first", {listed, other}, false, 1, false, {listed, nullptr}},
        {"a listed one's equal of another name", {other, twin}, false, 2, true, {nullptr, nullptr}},
        {"the default's equal of another name first", {plain}, false, 1, true, {nullptr}},
        {"keep existing adds the default too", {basic}, true, 1, true, {nullptr}},
        {"and a listed one", {listed}, true, 1, true, {nullptr}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string bytes = Section(c.section);
        const size_t fabrics = gLibrary.fabricLibrary.size();
        const size_t listedCount = gLibrary.fabricList.size();
        const size_t materials = gLibrary.materials.size();
        std::vector<Fabric*> out, order;
        int first = -7;
        Stream in(bytes);
        ASSERT_TRUE(gLibrary.ReadFabrics(in.File(), QString(), 241, out, first, c.keepExisting, &order));
        EXPECT_EQ(out.size(), c.added);
        EXPECT_EQ(gLibrary.fabricLibrary.size(), fabrics + c.added);
        EXPECT_EQ(gLibrary.fabricList.size(), listedCount + c.added);
        EXPECT_EQ(first, c.firstSet ? static_cast<int>(fabrics) : -7);
        ASSERT_EQ(order.size(), c.section.size());
        for (size_t i = 0, a = 0; i < order.size(); ++i)
            EXPECT_EQ(order[i], c.standIns[i] ? c.standIns[i] : out[a++]) << i;
        // The dropped fabric takes its faces along.
        if (c.added == 0) {
            EXPECT_EQ(gLibrary.materials.size(), materials);
        }
        // What a read added is unlisted again, so the next case starts alike.
        for (Fabric* f : out) f->DeselectAndClearFlagA();
    }
}

TEST_F(FabricSection, TheFabricListIsRefreshedExceptForVersions202To210)
{
    const std::string empty = Section({});
    struct Case {
        unsigned version;
        int refreshes;
    } cases[] = {{201, 1}, {202, 0}, {206, 0}, {210, 0}, {211, 1}, {241, 1}};
    for (const Case& c : cases) {
        frame.fabricRefreshes = 0;
        std::vector<Fabric*> out;
        int first = 0;
        Stream in(empty);
        ASSERT_TRUE(gLibrary.ReadFabrics(in.File(), QString(), c.version, out, first, false));
        EXPECT_EQ(frame.fabricRefreshes, c.refreshes) << c.version;
    }
    // Nor without a pattern editor.
    editor.DetachFromParent();
    frame.fabricRefreshes = 0;
    std::vector<Fabric*> out;
    int first = 0;
    Stream in(empty);
    ASSERT_TRUE(gLibrary.ReadFabrics(in.File(), QString(), 241, out, first, false));
    EXPECT_EQ(frame.fabricRefreshes, 0);
    gLibrary.root.AddChild(&editor);
}

TEST_F(FabricSection, ADamagedSectionAddsNothing)
{
    Fabric* a = NewFabric("A");
    Fabric* b = NewFabric("B");
    const std::string whole = Section({a, b});
    std::string huge(4, '\0');
    const int32_t big = 0x7fffffff, negative = -1;
    std::memcpy(&huge[0], &big, 4);
    std::string below(4, '\0');
    std::memcpy(&below[0], &negative, 4);

    std::vector<std::string> damaged{huge, below};
    for (size_t n = 0; n < whole.size(); ++n) damaged.push_back(whole.substr(0, n));
    const size_t fabrics = gLibrary.fabricLibrary.size();
    const size_t materials = gLibrary.materials.size();
    for (size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<Fabric*> out;
        int first = -7;
        Stream in(damaged[i]);
        EXPECT_FALSE(gLibrary.ReadFabrics(in.File(), QString(), 241, out, first, true));
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(first, -7);
        EXPECT_EQ(gLibrary.fabricLibrary.size(), fabrics);
        EXPECT_EQ(gLibrary.materials.size(), materials);
    }
    EXPECT_EQ(frame.fabricRefreshes, 0);
}

} // namespace
} // namespace VstTest
