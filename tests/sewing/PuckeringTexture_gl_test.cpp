// Puckering pictures made from the source picture only while the main
// window's switch 37 is on, by the generator of the property's kind.
#include <GL/glew.h>

#include "graphics/Image.h"
#include "graphics/Texture.h"
#include "sewing/FaceMaterial.h"
#include "sewing/PuckeringProperty.h"
#include "support/GLDocument.h"
#include "support/RecordingFrame.h"
#include "support/TestSeams.h"

#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

class PuckeringTexture : public VstTest::GLDocument {
protected:
    void SetUp() override
    {
        GLDocument::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is asked for
        // here before its folder is used.
        if (HasFatalFailure()) return;
        QImage source(1400, 400, QImage::Format_RGB32);
        source.fill(QColor(128, 128, 255));
        templatePath = folder + "/pucker.png";
        ASSERT_TRUE(source.save(templatePath, "PNG"));
        gLibrary.mainFrame = &frame;
    }
    void TearDown() override
    {
        // The library holds a plain pointer to the fixture's frame, so it is cleared before the
        // base is torn down and the frame destroyed.
        gLibrary.mainFrame = nullptr;
        GLDocument::TearDown();
    }

    // Answers an empty string when there is no material or no texture of type 0, so the tests can
    // compare paths without checking pointers.
    static QString ColourPath(const PuckeringProperty& p)
    {
        const Texture* t = p.material ? p.material->FindTextureByType(0) : nullptr;
        return t ? t->GetFilePath() : QString();
    }

    VstTest::RecordingFrame frame;
    QString templatePath;
};

TEST_F(PuckeringTexture, GeneratedByKindOnlyWhileSwitch37IsOn)
{
    struct Case {
        const char* label;
        int kind;
    };
    for (const Case c : {Case{"seam line", KindPuckeringProperty}, Case{"allowance", KindSeamAllowancePuckering}}) {
        PuckeringProperty p(templatePath);
        p.kind = c.kind;
        // The two kinds get different sizes and intensities, so a picture made by the wrong
        // generator would also have the wrong name.
        p.width = c.kind == KindPuckeringProperty ? 0 : 3;
        p.height = c.kind == KindPuckeringProperty ? 0 : 2;
        p.intensity = c.kind == KindPuckeringProperty ? 2 : 1;
        p.lineCount = 3;
        p.lineDistance = 12.7f;
        p.side = 4;
        const QString source = ColourPath(p);
        ASSERT_FALSE(source.isEmpty()) << c.label;

        // The neighbours of 37 are on, which catches a test of the wrong switch.
        frame.switchesOn = {36, 38};
        p.GenerateTexture();
        EXPECT_EQ(ColourPath(p), source) << c.label << ": switch 37 off";
        // Now the switch is on but the library has no window to ask, and the picture must stay the
        // source.
        gLibrary.mainFrame = nullptr;
        frame.switchesOn = {37};
        p.GenerateTexture();
        EXPECT_EQ(ColourPath(p), source) << c.label << ": no main window";
        gLibrary.mainFrame = &frame;

        p.GenerateTexture();
        // The expected name is built from the same values. The seam line's includes the line
        // count, distance and side, 3, 12.7 and 4; the allowance's has just 3, 2 and 1.
        const QString made =
            c.kind == KindPuckeringProperty
                ? ImageLibrary::GenerateNewStitchPuckeringFileName(templatePath, 0, 0, 2, 3, 12.7f, 4)
                : ImageLibrary::GenerateNewSeamPuckeringFileName(templatePath, 3, 2, 1);
        EXPECT_EQ(ColourPath(p), QFileInfo(made).absoluteFilePath()) << c.label;
        EXPECT_TRUE(QFileInfo(made).isFile()) << c.label;
    }
}

TEST_F(PuckeringTexture, AnotherKindIsAnInternalErrorAndChangesNothing)
{
    VstTest::AssertRecorder checks;
    // The switch is on, so the kind is the one thing that can stop the picture from being made.
    frame.switchesOn = {37};
    PuckeringProperty p(templatePath);
    p.kind = KindSeamAllowancePuckering - 1;
    const QString source = ColourPath(p);
    p.GenerateTexture();
    EXPECT_TRUE(checks.Failed("PuckeringProperty", 330));
    EXPECT_EQ(ColourPath(p), source);
}

} // namespace
