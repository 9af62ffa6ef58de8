// ClientInfo: the user and system values the feedback post sends. Made once
// at start-up by the start-up object, which owns it; the title frame, the
// title bar and the notice list keep a pointer. Plain values, GUI thread.
#pragma once

#include <QString>

namespace Sartorine {

struct SystemDescription;

class ClientInfo {
public:
    // A record of this machine: its system description and no identity
    // (user id, serial, hardware id and addresses stay empty).
    static ClientInfo OfThisMachine();
    static ClientInfo FromSystem(const SystemDescription& system);

    // Names of the record's codes; empty for a code outside each table.
    QString GetOSName() const;
    QString GetLanguageName() const;
    QString GetProcessBitName() const;

    QString userId;

    // System block: codes 2000.. (2100 Linux), 3000..3002, 5000..5009.
    int osType = 0;
    int processBitType = 0;
    int language = 0;
    int productNumber = 0;
    int editionNumber = 0;
    QString machineModel;      // processor description, at most 128 bytes
    QString graphicsCardModel; // at most 128 bytes
    QString memorySize;        // at most 32 bytes
    QString resolution;        // at most 32 bytes

    // Network block.
    QString publicIp;
    QString privateIp;
    QString machineSerial;
    QString hardwareId;
};

} // namespace Sartorine
