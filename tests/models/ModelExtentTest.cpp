// The quick size read of a mesh file ahead of its import options: only the
// positions count, as the readers would take them.
#include "models/ModelExtent.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

using namespace Sartorine;

TEST(ModelExtent, TheLargestExtentOfTheFilesPositions)
{
    const struct {
        const char* name;
        QByteArray text;
        double extent;
    } cases[] = {
        {"OBJ", "# a body\nv 0 0 0\nvt 9 9\nvn 0 50 0\n  v 0.5 1.7 -0.25\nv -0.5 0 0.1\nf 1 2 3\n", 1.7},
        {"OBJ in CRLF, tabs", "v\t1 2 3\r\nv\t1 2 -7\r\n", 10.0},
        {"OBJ without positions", "vt 1 1\nvn 0 1 0\n", 0.0},
        {"OBJ with a position not a number", "v 0 0 0\nv nan 5 0\nv 2 1 0\n", 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = VstTest::WriteScratchFile("m.obj", c.text);
        const double extent = ModelExtent::OfObjFile(path);
        EXPECT_NEAR(extent, c.extent, 1e-6);
    }
    EXPECT_EQ(ModelExtent::OfObjFile(VstTest::MakeScratchFolder() + "/missing.obj"), 0.0);
}
