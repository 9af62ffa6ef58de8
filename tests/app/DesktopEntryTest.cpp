// The desktop entry, the file kinds and the icon the install puts in place,
// checked by the desktop's own tools where they are installed.
#include "support/TestData.h"
#include "support/TestSeams.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QMap>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Reads the desktop entry and the MIME package from the resources folder as text, then hands them
// and the icon to external command-line programs. RunTool turns a program that cannot start, runs
// too long or crashes into code -1, so the tests only compare the code with 0. The first test does
// its text checks before it looks for its program; the second skips at once when either of its
// programs is absent.
QString Desktop(const char* name) { return VstTest::ResourcesDir() + "/desktop/" + name; }

struct ToolRun {
    int code = -1;
    QString output;
};

ToolRun RunTool(const QString& tool, const QStringList& arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, arguments);
    ToolRun r;
    // waitForFinished is also false when the program never started, so that case and a run over 30
    // seconds both return code -1 with no output.
    if (!p.waitForFinished(30000)) return r;
    // exitCode means something only after a normal exit.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromLocal8Bit(p.readAll());
    return r;
}

QString Tool(const char* name) { return QStandardPaths::findExecutable(QLatin1String(name)); }

TEST(DesktopEntry, TheEntryValidatesAndOpensEveryKindThePackageDeclares)
{
    QFile desktop(Desktop("vestoria.desktop"));
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    QMap<QString, QString> entry;
    for (const QString& line : QString::fromUtf8(desktop.readAll()).split('\n')) {
        // Splits at the first '=' only: "Exec=vestoria %f" gives "Exec" and "vestoria %f". Lines
        // without '=', such as group headers, are passed over.
        const int equals = line.indexOf('=');
        if (equals > 0) entry[line.left(equals)] = line.mid(equals + 1);
    }
    EXPECT_EQ(entry["Exec"], QString("vestoria %f"));
    EXPECT_EQ(entry["Categories"], QString("Graphics;3DGraphics;"));
    // A closing ';' would otherwise give an empty fifth type.
    const QStringList types = entry["MimeType"].split(';', Qt::SkipEmptyParts);
    EXPECT_EQ(types.size(), 4);

    QFile package(Desktop("vestoria.xml"));
    ASSERT_TRUE(package.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(package.readAll());
    for (const QString& type : types)
        EXPECT_TRUE(xml.contains("type=\"" + type + "\"")) << type.toStdString();

    if (Tool("desktop-file-validate").isEmpty()) {
        GTEST_SKIP() << "desktop-file-validate is not installed";
    }
    const ToolRun validated = RunTool(Tool("desktop-file-validate"), {Desktop("vestoria.desktop")});
    EXPECT_EQ(validated.code, 0) << validated.output.toStdString();
    // The validator can print warnings and still exit with 0, so its output must be empty too.
    EXPECT_TRUE(validated.output.trimmed().isEmpty()) << validated.output.toStdString();
}

TEST(DesktopEntry, TheFileKindsAreWellFormedAndTheirGlobsIgnoreCase)
{
    if (Tool("xmllint").isEmpty() || Tool("update-mime-database").isEmpty()) {
        GTEST_SKIP() << "xmllint or update-mime-database is not installed";
    }
    const ToolRun lint =
        RunTool(Tool("xmllint"), {"--noout", Desktop("vestoria.xml"), Desktop("vestoria.svg")});
    EXPECT_EQ(lint.code, 0) << lint.output.toStdString();

    // The desktop's own database, built from the package alone.
    const QString data = VstTest::MakeScratchFolder();
    // update-mime-database reads the "packages" folder below its argument and writes globs2 beside
    // it.
    ASSERT_TRUE(QDir().mkpath(data + "/mime/packages"));
    ASSERT_TRUE(QFile::copy(Desktop("vestoria.xml"), data + "/mime/packages/vestoria.xml"));
    const ToolRun update = RunTool(Tool("update-mime-database"), {data + "/mime"});
    ASSERT_EQ(update.code, 0) << update.output.toStdString();
    QFile globs(data + "/mime/globs2");
    ASSERT_TRUE(globs.open(QIODevice::ReadOnly));
    // Whole lines are compared, so a flag after the glob would make the match fail.
    const QStringList lines = QString::fromUtf8(globs.readAll()).split('\n');
    // No ":cs" flag: "Dress.ZPrj" is a project as much as "dress.zprj".
    for (const char* glob :
         {"application/x-vestoria-garment:*.pac", "application/x-vestoria-packed-garment:*.zpac",
          "application/x-vestoria-project:*.zprj", "application/x-vestoria-avatar:*.avt"})
        EXPECT_TRUE(lines.contains(QString("50:") + glob)) << glob;
}

} // namespace
