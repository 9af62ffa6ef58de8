// BlockPool: the blocks of one class's objects, kept per thread for its next
// objects (a class routes its operator new and delete here), so objects made
// and dropped by the thousand on every rebuild stop reaching the heap. New
// blocks come in slabs, side by side in the order they are handed out (and
// those of 64 bytes or more each on its own cache lines), so objects made
// together, such as one pattern's boundary points, lie together. The blocks
// stay with the thread for its lifetime. Under AddressSanitizer every block
// goes back to the heap, so a use after delete is still reported.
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
        if (Blocks* b = size == Size ? Get() : nullptr) {
            if (b->free.empty()) AddSlab(*b);
            void* p = b->free.back();
            b->free.pop_back();
            return p;
        }
#endif
        return ::operator new(size < Size ? Size : size);
    }

    static void Give(void* p, size_t size) noexcept
    {
        if (!p) return;
#ifndef VST_BLOCK_POOL_OFF
        if (size == Size) {
            // Room for every block of this thread's slabs is reserved. A
            // block that still finds none (one of another thread's) is
            // dropped: it may lie inside a slab, so never goes to the heap.
            Blocks* b = Get();
            if (!b) return;
            try {
                b->free.push_back(p);
            } catch (...) {
            }
            return;
        }
#endif
        ::operator delete(p);
    }

private:
    static constexpr size_t kLine = 64;
    static constexpr size_t kStride =
        Size >= kLine ? (Size + kLine - 1) / kLine * kLine : (Size + 7) / 8 * 8;
    static constexpr size_t kSlabBlocks = 512;

    struct Blocks {
        std::vector<void*> free;
        std::vector<void*> slabs;
        size_t total = 0;
    };

    // Never destroyed: objects deleted during the program's exit still find
    // it.
    static Blocks* Get() noexcept
    {
        thread_local Blocks* blocks = new (std::nothrow) Blocks;
        return blocks;
    }

    // Listed so that the last pushed, handed out first, is the lowest.
    static void AddSlab(Blocks& b)
    {
        b.free.reserve(b.total + kSlabBlocks);
        b.slabs.reserve(b.slabs.size() + 1);
        char* slab =
            static_cast<char*>(::operator new(kStride* kSlabBlocks, std::align_val_t(kLine)));
        b.slabs.push_back(slab);
        b.total += kSlabBlocks;
        for (size_t i = kSlabBlocks; i-- > 0;) b.free.push_back(slab + i * kStride);
    }
};

} // namespace Sartorine
