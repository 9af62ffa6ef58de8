// The message a second start sends on the single-instance socket; a message
// taken whole encodes back to the same bytes.
#include "FuzzSupport.h"

#include "app/startup/PeerMessage.h"

using namespace Sartorine;
using namespace VstFuzz;

void VstFuzz::WriteSeeds()
{
    Seed("empty", PeerMessage::Encode(QString()).toStdString());
    Seed("path", PeerMessage::Encode("/opt/vestoria^/home/u/a.zpac^").toStdString());
    Seed("unicode",
         PeerMessage::Encode(QString::fromUtf8("/opt/vestoria^\xed\x8c\x8c\xec\x9d\xbc.zpac^"))
             .toStdString());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QString message;
    if (PeerMessage::Decode(bytes, &message) == PeerMessage::Decoded::Complete) {
        Require(message.toUtf8().size() <= PeerMessage::MaxBytes,
                "a message past the limit was taken");
        Require(PeerMessage::Encode(message) == bytes, "a taken message does not encode back");
    }
    return 0;
}
