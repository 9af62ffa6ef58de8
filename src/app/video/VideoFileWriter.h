// VideoFileWriter: the AVI file a finished recording is written to. The
// default writes Motion-JPEG through OpenCV (OpenCvVideoWriter.cpp, the only
// file that includes it). Each step answers whether it worked.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace Sartorine {

class VideoFileWriter {
public:
    virtual ~VideoFileWriter() = default;
    virtual bool Open(const QString& path, double framesPerSecond, const QSize& frameSize) = 0;
    // A picture of the frame size, any format.
    virtual bool Write(const QImage& frame) = 0;
    virtual bool Close() = 0;
};

std::unique_ptr<VideoFileWriter> MakeDefaultVideoFileWriter();

} // namespace Sartorine
