// Writes a DXF text into a private temporary folder and loads it, for the
// DXF reader and builder suites.
#pragma once

#include "exchange/DxfLoader.h"
#include "exchange/DxfPatternBuilder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace VstTest {

class DxfTestFile {
public:
    explicit DxfTestFile(const std::string& bytes)
    {
        path = dir.filePath("input.dxf");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    QByteArray Path() const { return QFile::encodeName(path); }

private:
    QTemporaryDir dir;
    QString path;
};

// Loads the text into a fresh loader; the loader is freed with this object.
struct LoadedDxf {
    explicit LoadedDxf(const std::string& bytes) : file(bytes)
    {
        loaded = Sartorine::LoadDxfFile(loader, file.Path().constData());
    }
    ~LoadedDxf() { Sartorine::DestroyDxfLoader(loader); }
    LoadedDxf(const LoadedDxf&) = delete;
    LoadedDxf& operator=(const LoadedDxf&) = delete;

    DxfTestFile file;
    Sartorine::DxfLoader* loader = Sartorine::CreateDxfLoader();
    bool loaded = false;
};

// A builder that has read the text and built its pieces.
struct BuiltDxf {
    BuiltDxf(const std::string& bytes, float scale = 1.0f, bool keepLarger = false)
        : file(bytes), builder(scale, keepLarger, 5.0f)
    {
        loaded = Sartorine::LoadDxfFile(builder.GetLoader(), file.Path().constData());
        if (loaded) builder.BuildPieces();
    }
    const std::vector<Sartorine::DxfPiece>& Pieces() const { return builder.GetPieces(); }

    DxfTestFile file;
    Sartorine::DxfPatternBuilder builder;
    bool loaded = false;
};

} // namespace VstTest
