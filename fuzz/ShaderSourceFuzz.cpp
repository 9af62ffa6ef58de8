// The shader source reader on any file: it reads what is there, ends the
// text with a NUL and says -2 for an empty file.
#include "FuzzSupport.h"

#include "graphics/glShader.h"

#include <QFile>

#include <cstring>

using namespace VstFuzz;

void VstFuzz::WriteSeeds()
{
    Seed("vertex", "#version 120\nvoid main()\n{\n    gl_Position = ftransform();\n}\n");
    Seed("crlf", "#version 120\r\nvoid main() {}\r\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteInput(QStringLiteral("shader.glsl"), data, size);
    cwc::glShaderObject stage;
    const int result = stage.LoadSource(QFile::encodeName(path).constData());
    Require(result == (size == 0 ? -2 : 0), "a readable file reads");
    if (result == 0) {
        Require(stage.source != nullptr && stage.ownsSource, "the source is kept");
        Require(std::memchr(stage.source, '\0', size + 1) != nullptr,
                "the text ends within its buffer");
    }
    return 0;
}
