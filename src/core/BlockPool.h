// BlockPool: the blocks of one class's deleted objects, kept per thread for
// its next objects (a class routes its operator new and delete here), so
// objects made and dropped by the thousand on every rebuild stop reaching
// the heap. The blocks stay with the thread for its lifetime. Under
// AddressSanitizer every block goes back to the heap, so a use after delete
// is still reported.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VST_BLOCK_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VST_BLOCK_POOL_OFF 1
#endif
#endif

namespace Sartorine {

template <size_t Size> class BlockPool {
public:
    static void* Take(size_t size)
    {
#ifndef VST_BLOCK_POOL_OFF
        std::vector<void*>* free = FreeBlocks();
        if (size == Size && free && !free->empty()) {
            void* p = free->back();
            free->pop_back();
            return p;
        }
#endif
        return ::operator new(size < Size ? Size : size);
    }

    static void Give(void* p, size_t size) noexcept
    {
        if (!p) return;
#ifndef VST_BLOCK_POOL_OFF
        std::vector<void*>* free = size == Size ? FreeBlocks() : nullptr;
        if (free) {
            try {
                free->push_back(p);
                return;
            } catch (...) {
            }
        }
#else
        (void)size;
#endif
        ::operator delete(p);
    }

private:
    // Never destroyed: objects deleted during the program's exit still find
    // it.
    static std::vector<void*>* FreeBlocks() noexcept
    {
        thread_local std::vector<void*>* blocks = nullptr;
        if (!blocks) blocks = new (std::nothrow) std::vector<void*>;
        return blocks;
    }
};

} // namespace Sartorine
