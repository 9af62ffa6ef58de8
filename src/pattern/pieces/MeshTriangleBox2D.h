// MeshTriangleBox2D lives beside the grid that files it (core/Voxel.h); this
// header stays for the pattern code that names it here.
#pragma once

#include "core/Voxel.h"
