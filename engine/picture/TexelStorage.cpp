// Storage for texel buffers (engine::TexelBuffer): large ones on huge pages.
#include "engine/picture/Texture.h"

#include <new>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

namespace engine {
namespace {
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(MADV_HUGEPAGE)
constexpr bool kHugePages = true;
#else
constexpr bool kHugePages = false; // elsewhere the alignment would only waste memory
#endif
constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Smaller buffers stay on the heap, which hands a freed one back to the next
// call already mapped: cheaper than fresh huge pages, which the system clears first.
constexpr std::size_t kHugeFrom = 16 * kHugePage;

bool OnHugePages(std::size_t bytes) {
    return kHugePages && bytes >= kHugeFrom;
}
} // namespace

void* AllocateTexels(std::size_t bytes) {
    if (!OnHugePages(bytes)) return ::operator new(bytes);
    void* p = ::operator new(bytes, std::align_val_t(kHugePage));
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(MADV_HUGEPAGE)
    (void)madvise(p, bytes & ~(kHugePage - 1), MADV_HUGEPAGE); // refused by some systems: small pages then
#endif
    return p;
}

void FreeTexels(void* p, std::size_t bytes) noexcept {
    if (OnHugePages(bytes))
        ::operator delete(p, std::align_val_t(kHugePage));
    else
        ::operator delete(p);
}

} // namespace engine
