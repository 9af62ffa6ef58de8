// Small helpers of the sewing suites: records written to and read back from
// scratch files, and little pictures.
#pragma once

#include "support/RecordFiles.h"
#include "support/TestSeams.h"

#include <QImage>
#include <QString>

#include <cstdio>
#include <functional>
#include <string>

namespace SewingTest {

using VstTest::Stream;
using VstTest::Written;

template <class T> void Append(std::string& bytes, T value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

inline void AppendText(std::string& bytes, const std::string& text)
{
    Append<int32_t>(bytes, static_cast<int32_t>(text.size()));
    bytes += text;
}

inline QString MakePicture(const QString& folder, const QString& name, int w = 8, int h = 4)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    const QString path = folder + "/" + name;
    image.save(path, "PNG");
    return path;
}

} // namespace SewingTest
