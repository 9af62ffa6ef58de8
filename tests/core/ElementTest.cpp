/*
 * Checks how elements take and give up their ids, what copying and assignment carry over, how
 * reference count errors are reported and how a name is read for different record versions.
 * Constructing an element takes the next id from a global counter and enters it in the map behind
 * ElementIdMap(), and destroying it removes the entry. The tests share that counter and map, so
 * the id tests compare with values read at their start. An element destroyed with a non-zero
 * reference count reports an error, so counts set by hand go back to zero before the scope ends.
 */
#include "core/Element.h"
#include "core/Utility.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace Sartorine;

namespace {

// Closes the temporary stream when the scope ends, also when a failing ASSERT leaves the test
// early. Closing deletes a file made by std::tmpfile.
struct TempFile {
    FILE* f = std::tmpfile();
    ~TempFile()
    {
        // std::tmpfile returns null on failure, and std::fclose must not be given null.
        if (f) std::fclose(f);
    }
};

} // namespace

TEST(Element, IdsComeFromOneCounterAndAreRegistered)
{
    // Read before the first element is made: elements from earlier tests have already moved the
    // counter on.
    const int expected = NextElementId;
    Element a;
    Element b;
    EXPECT_EQ(a.id, expected);
    EXPECT_EQ(b.id, expected + 1);
    EXPECT_EQ(NextElementId, expected + 2);
    EXPECT_EQ(ElementIdMap().at(static_cast<unsigned>(a.id)), &a);
    EXPECT_EQ(ElementIdMap().at(static_cast<unsigned>(b.id)), &b);
}

TEST(Element, DestroyedIdIsGoneAndNeverReused)
{
    // Kept outside the block because the id is needed after the element is gone.
    int oldId = 0;
    {
        Element e;
        oldId = e.id;
    }
    EXPECT_EQ(ElementIdMap().count(static_cast<unsigned>(oldId)), 0u);
    Element next;
    EXPECT_GT(next.id, oldId);
    EXPECT_EQ(ElementIdMap().count(static_cast<unsigned>(oldId)), 0u);
}

// Walks visit live elements in id order and keep going while the walk
// itself deletes others, also when the deletions squeeze the table.
TEST(Element, IdMapWalkSurvivesDeletionsAndSqueezes)
{
    const size_t before = ElementIdMap().size();
    std::vector<std::unique_ptr<Element>> elements;
    for (int i = 0; i < 5000; ++i) elements.push_back(std::make_unique<Element>());
    // Ids run without a gap here, so element i has the id first + i. The walk below relies on this
    // to turn an id back into an index.
    const unsigned first = unsigned(elements.front()->id);
    EXPECT_EQ(ElementIdMap().size(), before + 5000);

    // Deleting every element but the even ones ahead of the walk: the squeeze
    // runs in the middle of it.
    std::vector<unsigned> seen;
    for (auto& entry : ElementIdMap()) {
        // Skips elements that were alive before this test; their ids are lower.
        if (entry.first < first) continue;
        seen.push_back(entry.first);
        const size_t i = entry.first - first;
        // On reaching element 0 the walk deletes 1, 3, 5 and so on up to 4999. It must then go on
        // to 2, 4, up to 4998, which makes 2500 visits with the ids first + 2 * k.
        if (i == 0)
            for (size_t j = 1; j < elements.size(); j += 2) elements[j].reset();
    }
    ASSERT_EQ(seen.size(), 2500u);
    for (size_t k = 0; k < seen.size(); ++k) EXPECT_EQ(seen[k], first + 2 * k) << k;

    EXPECT_EQ(ElementIdMap().size(), before + 2500);
    EXPECT_EQ(ElementIdMap().count(first + 1), 0u);
    EXPECT_EQ(ElementIdMap().find(first + 1), ElementIdMap().end());
    EXPECT_EQ(ElementIdMap().at(first + 2), elements[2].get());
    EXPECT_THROW(ElementIdMap().at(first + 3), std::out_of_range);
    // An element added after the squeeze must be found through the shrunken table too.
    Element later;
    EXPECT_EQ(FindElementById(unsigned(later.id)), &later);
    elements.clear();
    // The one entry left over is the element named later, which is still alive.
    EXPECT_EQ(ElementIdMap().size(), before + 1);
}

TEST(Element, CopyTakesNewIdAndClearedIdentityButCopiesData)
{
    Element source;
    source.kind = KindFabric;
    source.name = "Denim";
    source.text1 = "a";
    source.text2 = "b";
    source.text3 = "c";
    source.selected = true;
    source.flagA = true;
    source.flagD = true;
    // Set to a value other than zero so that the zero in the copy shows a reset and not a copied
    // count.
    source.referenceCount = 3;
    source.identity.Set("ident", 4, 5);

    Element copy(source);
    EXPECT_NE(copy.id, source.id);
    EXPECT_TRUE(copy.identity.cleared);
    EXPECT_EQ(copy.identity.first, 0);
    EXPECT_EQ(copy.kind, KindFabric);
    EXPECT_EQ(copy.name, "Denim");
    EXPECT_EQ(copy.text1 + copy.text2 + copy.text3, "abc");
    EXPECT_TRUE(copy.selected);
    EXPECT_TRUE(copy.flagA);
    EXPECT_FALSE(copy.flagB);
    EXPECT_TRUE(copy.flagD);
    EXPECT_EQ(copy.referenceCount, 0u);
    EXPECT_EQ(ElementIdMap().at(static_cast<unsigned>(source.id)), &source);
    EXPECT_EQ(ElementIdMap().at(static_cast<unsigned>(copy.id)), &copy);

    Element assigned;
    const int assignedId = assigned.id;
    // Assignment has to replace this 7 by 0, neither keeping it nor taking the 3 of the source.
    // The id stays, since the element is already registered under it.
    assigned.referenceCount = 7;
    assigned = source;
    EXPECT_EQ(assigned.id, assignedId);
    EXPECT_EQ(assigned.referenceCount, 0u);
    // Destroying the source with a count of 3 would report an error.
    source.referenceCount = 0;
}

// Ordinary assignment sets the reference count to zero, so the 2 that survives here shows that
// assigning an element to itself is left without effect.
TEST(Element, SelfAssignmentChangesNothing)
{
    Element e;
    e.name = "n";
    e.referenceCount = 2;
    Element& alias = e;
    e = alias;
    EXPECT_EQ(e.referenceCount, 2u);
    EXPECT_EQ(e.name, "n");
    e.referenceCount = 0;
}

// The texts differ from the start, yet the identities match while both numbers and the flag agree.
// Changing the flag or one number is enough to break the match.
TEST(Element, IdentityMatchesOnNumbersAndFlagOnly)
{
    ElementIdentity a, b;
    a.Set("one", 1, 2);
    b.Set("two", 1, 2);
    EXPECT_TRUE(a.Matches(b));
    EXPECT_FALSE(a.cleared);
    b.flag = true;
    EXPECT_FALSE(a.Matches(b));
    b.flag = false;
    b.second = 3;
    EXPECT_FALSE(a.Matches(b));
    a.Clear();
    EXPECT_TRUE(a.cleared);
    EXPECT_TRUE(a.text.isEmpty());
}

TEST(Element, IdentityConstructedAndSetHaveBothFlagsClear)
{
    const ElementIdentity made(QStringLiteral("a.pac"), 4, 7);
    ElementIdentity set;
    // Raised beforehand so that the check below proves that Set() lowers it.
    set.flag = true;
    set.Set(QStringLiteral("a.pac"), 4, 7);
    for (const ElementIdentity* i : std::initializer_list<const ElementIdentity*>{&made, &set}) {
        EXPECT_EQ(i->GetText(), QStringLiteral("a.pac"));
        EXPECT_EQ(i->first, 4);
        EXPECT_EQ(i->second, 7);
        EXPECT_FALSE(i->flag);
        EXPECT_FALSE(i->cleared);
    }
    // A fresh element starts from the never-assigned mark.
    Element e;
    EXPECT_TRUE(e.identity.cleared);
    EXPECT_FALSE(e.identity.flag);
}

TEST(Element, MinusReferOnOneLeavesZeroSilently)
{
    VstTest::ScriptedMessages messages;
    Element e;
    e.referenceCount = 1;
    e.MinusRefer();
    EXPECT_EQ(e.referenceCount, 0u);
    EXPECT_TRUE(messages.Shown().empty());
}

// A recorder without runDefaultPath only notes the failed check, so the one message per error
// comes from the element itself and no fatal message follows.
TEST(Element, ReferenceErrorsReportAndFailTheCheck)
{
    VstTest::ScriptedMessages messages;
    VstTest::AssertRecorder recorder;
    auto e = std::make_unique<Element>();
    e->kind = KindPattern;
    e->name = "Front";
    // The count is 0 here. The message reports that 0, and the decrement still happens, so the
    // unsigned count wraps round to its largest value.
    e->MinusRefer();
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text,
              "Please capture this screen !!!! MinusRefer() called. Element Type: 15, "
              "Element Name: Front, Current ReferCount: 0");
    EXPECT_EQ(messages.Shown()[0].kind, 0);
    // The check is identified by file and line, so moving it within Element.h means changing this
    // number; the same holds for Element.cpp below.
    EXPECT_TRUE(recorder.Failed("Element.h", 155));
    EXPECT_EQ(e->referenceCount, std::numeric_limits<unsigned>::max());

    // Replaces the wrapped count by 2, the number the message from the destructor must show.
    e->referenceCount = 2;
    const int id = e->id;
    e.reset();
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_TRUE(messages.Shown()[1].text.startsWith(
        "Please capture this screen !!!! Clear() called. Element Type: 15"));
    EXPECT_TRUE(messages.Shown()[1].text.endsWith("Current ReferCount: 2"));
    EXPECT_TRUE(recorder.Failed("Element.cpp", 101));
    // The error does not stop the destruction: the id is still taken out of the map.
    EXPECT_EQ(ElementIdMap().count(static_cast<unsigned>(id)), 0u);
}

// Version 50 has no name in the file, versions 51 to 53 have a field of 128 bytes, and from 54 on
// a byte count of four bytes comes before the text. When a read fails, the element keeps its old
// name.
TEST(Element, ReadNameFollowsTheRecordVersion)
{
    struct Case {
        const char* label;
        unsigned version;
        QByteArray bytes;
        bool ok;
        QString expected;
    };
    // The text ends at the first zero byte, so this field gives "Sleeve". The full field has no
    // zero byte and gives all 128 characters.
    QByteArray shortField(128, '\0');
    std::memcpy(shortField.data(), "Sleeve", 6);
    const QByteArray fullField(128, 'x');
    QByteArray stream;
    {
        const QByteArray text = QString("Collar").toLocal8Bit();
        const int32_t n = text.size();
        // The count is written in the byte order of the machine: 6 for "Collar", which makes a
        // record of 10 bytes.
        stream.append(reinterpret_cast<const char*>(&n), 4);
        stream.append(text);
    }
    // The last case announces 64 bytes (0x40) but only two follow, so the read must fail.
    const Case cases[] = {
        {"v50 reads nothing", 50, QByteArray(), true, "kept"},
        {"v52 short text", 52, shortField, true, "Sleeve"},
        {"v53 full field", 53, fullField, true, QString(128, 'x')},
        {"v51 truncated field", 51, QByteArray("abc"), false, "kept"},
        {"v54 stream string", 54, stream, true, "Collar"},
        {"v60 count beyond file", 60, QByteArray("\x40\x00\x00\x00zz", 6), false, "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempFile t;
        ASSERT_TRUE(t.f);
        if (!c.bytes.isEmpty()) std::fwrite(c.bytes.constData(), 1, c.bytes.size(), t.f);
        // Besides going back to the start, this is needed between writing and reading on the same
        // stream.
        std::rewind(t.f);
        Element e;
        e.name = "kept";
        EXPECT_EQ(e.ReadName(t.f, c.version), c.ok);
        EXPECT_EQ(e.name, c.expected);
        if (c.version <= 50) {
            EXPECT_EQ(std::ftell(t.f), 0);
        }
    }
}

TEST(Element, BaseOperationsHaveTheirNeutralAnswers)
{
    Element e;
    EXPECT_EQ(e.GetBoundingRadius(), 500.0f);
    EXPECT_EQ(e.GetNormal(), Vector3(0, 0, 1));
    // Indices outside 0 to 2 are included: the base answer does not depend on the index.
    for (int i = -1; i < 4; ++i) EXPECT_EQ(e.GetAxis(i), Vector3(1, 0, 0));
    EXPECT_EQ(e.GetPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(e.TransformDirection(Vector3(1, 2, 3)), Vector3(1, 2, 3));
    EXPECT_EQ(e.GetMatrix(), Matrix4::Identity());
    EXPECT_EQ(e.FindById(e.id), &e);
    EXPECT_EQ(e.FindById(e.id + 1000), nullptr);
    EXPECT_EQ(e.GetMaterial(), nullptr);
    EXPECT_TRUE(e.LoadPreset("anything"));

    std::vector<Element*> found;
    e.CollectSelected(found);
    EXPECT_TRUE(found.empty());
    e.SelectByPick(Vector3(), Vector3(), false, true);
    EXPECT_TRUE(e.IsSelected());
    e.CollectSelected(found);
    e.CollectSelected3D(found);
    // Both collectors append to the list without clearing it, so the same element is in it twice.
    EXPECT_EQ(found.size(), 2u);

    e.SetFlagA();
    e.DeselectAndClearFlagA();
    EXPECT_FALSE(e.IsSelected());
    EXPECT_FALSE(e.GetFlagA());
}
