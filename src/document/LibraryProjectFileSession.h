// The store's project-file session (installed by the store when it is built).
#pragma once

namespace Sartorine {

class ProjectFileSession;

ProjectFileSession* DocumentProjectFileSessionInstance();

} // namespace Sartorine
