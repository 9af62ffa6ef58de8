// The store's answer to the garment file's port (files/GarmentFileSession.h).
#pragma once

namespace Sartorine {

class GarmentFileSession;
GarmentFileSession* DocumentGarmentFileSessionInstance();

} // namespace Sartorine
