/*
 * Refuses every pbuffer request, whatever the size, leaving created false.
 */
#include "graphics/CPBuffer.h"

namespace Sartorine {

bool CPBuffer::Create(int, int)
{
    created = false;
    return false;
}

} // namespace Sartorine
