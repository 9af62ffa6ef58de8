// The COLLADA reader's test fixture: a fresh document store per test, the
// documents written into a temporary folder, every returned tree deleted
// afterwards, the library's list sizes for the "nothing changed" checks.
#pragma once

#include "avatar/SkinController.h"
#include "document/ColladaLoader.h"
#include "document/Library.h"
#include "graphics/ResourceLibrary.h"
#include "scene/Transformer3D.h"
#include "support/ColladaBuilder.h"
#include "support/NamedNode.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VstTest {

// Gives each test an empty document library, writes the test's text into a temporary folder and
// loads it from there with the real loader. Load() passes through Write() and Keep(), and Keep()
// records the returned root so that the fixture can delete it; a test must not delete that root
// itself. Reset() does the same cleaning between the rows of a table, after which earlier node
// pointers are dangling. LibraryLists compares only the lengths of the library's lists, so it
// notices objects added or left behind but not one swapped for another.
struct LibraryLists {
    size_t matShapes, shapes, materials, textures, images, controllers, animations;

    static LibraryLists Now()
    {
        using namespace Sartorine;
        ResourceLibrary& r = Resources();
        return {r.matShapes.size(),  r.shapes.size(),  r.materials.size(),           r.textures.size(),
                r.images.size(),     gLibrary.controllers.size(), gLibrary.avatarMotion.instances.size()};
    }
    bool operator==(const LibraryLists& o) const
    {
        return matShapes == o.matShapes && shapes == o.shapes && materials == o.materials &&
               textures == o.textures && images == o.images && controllers == o.controllers &&
               animations == o.animations;
    }
};

class ColladaFixture : public ::testing::Test {
protected:
    void SetUp() override { Sartorine::gLibrary.Initialize(); }
    void TearDown() override
    {
        // The trees go while the library still holds the controllers their nodes refer to.
        DeleteTrees();
        Sartorine::gLibrary.ClearAll();
    }
    // An empty document store again, for the next row of a table.
    void Reset()
    {
        TearDown();
        // Only the library is set up again. SetUp() is not called, so a derived fixture keeps what
        // it prepared, such as a GL context.
        Sartorine::gLibrary.Initialize();
    }
    void DeleteTrees()
    {
        for (Sartorine::Transformer3D* t : trees_) {
            t->DeleteChildrenRecursive();
            t->DetachFromParent();
            delete t;
        }
        // Without this, TearDown() after a Reset() would delete the same trees twice.
        trees_.clear();
    }

    QString Write(const std::string& text, const QString& name = QStringLiteral("doc.dae"))
    {
        const QString path = dir.filePath(name);
        // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and do not
        // compile here.
        EXPECT_TRUE(WriteTextFile(path.toLocal8Bit().toStdString(), text));
        return path;
    }

    Sartorine::Transformer3D* Load(const std::string& text, bool skins = false, float scale = 1.0f,
                                   bool accessory = false, const QString& name = QStringLiteral("doc.dae"))
    {
        return Keep(loader.Load(Write(text, name), skins, scale, accessory));
    }
    Sartorine::Transformer3D* Keep(Sartorine::Transformer3D* t)
    {
        // A refused document gives null, which leaves nothing to delete.
        if (t) trees_.push_back(t);
        return t;
    }

    QTemporaryDir dir;
    ScriptedMessages messages;
    Sartorine::ColladaLoader loader;

private:
    std::vector<Sartorine::Transformer3D*> trees_;
};

// One triangle (0, 0, 0), (1, 0, 0), (0, 1, 0) as geometry "g".
inline std::string TriangleGeometry()
{
    return "<library_geometries><geometry id=\"g\"><mesh>" + FloatSource("pos", {0, 0, 0, 1, 0, 0, 0, 1, 0}, 3) +
           "<vertices id=\"vtx\"><input semantic=\"POSITION\" source=\"#pos\"/></vertices>"
           "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#vtx\" offset=\"0\"/><p>0 1 2</p></triangles>"
           "</mesh></geometry></library_geometries>";
}

} // namespace VstTest
