// GLDocument: a test fixture with a current GL context, the document store
// initialised for the test and cleared after it, and a scratch folder of its
// own. For suites whose textures need GL.
#pragma once

#include "document/Library.h"
#include "support/GLTestContext.h"
#include "support/TestSeams.h"

#include <QString>

#include <gtest/gtest.h>

namespace VstTest {

class GLDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
        gl.MakeCurrent();
        Sartorine::gLibrary.Initialize();
        folder = MakeScratchFolder();
    }
    void TearDown() override { Sartorine::gLibrary.ClearAll(); }

    GLTestContext gl{16, 16};
    QString folder;
};

} // namespace VstTest
