// The one file on OpenCV: Motion-JPEG in an AVI container, which common
// players open (the four-character code 0 would give raw I420 here).
#include "app/video/VideoFileWriter.h"

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

namespace Sartorine {

namespace {

class OpenCvVideoWriter : public VideoFileWriter {
public:
    bool Open(const QString& path, double framesPerSecond, const QSize& frameSize) override
    {
        size = frameSize;
        const cv::Size cvSize(frameSize.width(), frameSize.height());
        const std::string file = path.toLocal8Bit().toStdString();
        const int code = cv::VideoWriter::fourcc('M', 'J', 'P', 'G');
        const std::vector<int> quality = {cv::VIDEOWRITER_PROP_QUALITY, 95};
        // FFmpeg's encoder rounds odd sizes down to even ones; those go
        // to OpenCV's own MJPEG writer, which keeps every size.
        const bool even = frameSize.width() % 2 == 0 && frameSize.height() % 2 == 0;
        const std::vector<int> none;
        this->path = file;
        frames = 0;
        try {
            if (even) writer.open(file, cv::CAP_FFMPEG, code, framesPerSecond, cvSize, none);
            if (!writer.isOpened())
                writer.open(file, cv::CAP_OPENCV_MJPEG, code, framesPerSecond, cvSize, quality);
        } catch (const cv::Exception&) {
            return false;
        }
        return writer.isOpened();
    }

    bool Write(const QImage& frame) override
    {
        if (!writer.isOpened() || frame.size() != size) return false;
        // Colour writers take 3-channel BGR; RGB888 is red, green, blue in
        // memory, so the channels are swapped into blue, green, red.
        bgr = frame.convertToFormat(QImage::Format_RGB888).rgbSwapped();
        const cv::Mat pixels(bgr.height(), bgr.width(), CV_8UC3, const_cast<uchar*>(bgr.constBits()),
                             size_t(bgr.bytesPerLine()));
        try {
            writer.write(pixels);
        } catch (const cv::Exception&) {
            return false;
        }
        ++frames;
        return true;
    }

    // The writers do not tell of a write that failed (a full disk): the
    // file is read back, every frame must be in it.
    bool Close() override
    {
        const bool wasOpen = writer.isOpened();
        writer.release();
        if (!wasOpen) return false;
        try {
            cv::VideoCapture back(path);
            int found = 0;
            while (found <= frames && back.grab()) ++found;
            return found == frames;
        } catch (const cv::Exception&) {
            return false;
        }
    }

private:
    cv::VideoWriter writer;
    std::string path;
    int frames = 0;
    QSize size;
    QImage bgr; // kept from frame to frame
};

} // namespace

std::unique_ptr<VideoFileWriter> MakeDefaultVideoFileWriter()
{
    return std::make_unique<OpenCvVideoWriter>();
}

} // namespace Sartorine
