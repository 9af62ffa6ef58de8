#include "models/ObjLoader.h"

namespace Sartorine {

int ObjLoader::RoleFromGroupName(const QString& name)
{
    if (name == QLatin1String(" SIM_MESH")) return ObjMesh::SimulationRole;
    if (name == QLatin1String(" SIM_BIND")) return ObjMesh::BindingRole;
    return ObjMesh::DisplayRole;
}

unsigned ObjLoader::CountFaces(bool simulationOnly) const
{
    unsigned count = 0;
    for (const ObjMesh& group : groups)
        if (!simulationOnly || group.role == ObjMesh::SimulationRole)
            count += static_cast<unsigned>(group.faces.size());
    return count;
}

} // namespace Sartorine
