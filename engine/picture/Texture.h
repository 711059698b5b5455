#pragma once
// CPU-side textures (32-bit RGBA texels, row by row, texel (x, y) at y * width + x,
// row 0 at the bottom) and sprites cut from them. Backends upload them on use.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

// A rectangle of texels: columns [x, x + width), rows [y, y + height).
struct TexelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const TexelRect&) const = default;
};

// Storage for texel buffers. A large buffer is placed on 2 MiB boundaries and
// asked to live on huge pages where the system offers them: the scaler and the
// uploads walk such a buffer row by row, and with small pages every few rows
// cost a page-table walk (far dearer under a hypervisor).
void* AllocateTexels(std::size_t bytes);
void FreeTexels(void* p, std::size_t bytes) noexcept;

// Leaves the elements a vector grows by unset instead of zeroing them: texel
// buffers are written whole before they are read, and zeroing a large one
// first cost as long as filling it. Explicit values (assign(n, 0)) still set them.
template <class T> struct UnsetOnGrowAllocator : std::allocator<T> {
    template <class U> struct rebind { using other = UnsetOnGrowAllocator<U>; };
    UnsetOnGrowAllocator() = default;
    template <class U> UnsetOnGrowAllocator(const UnsetOnGrowAllocator<U>&) noexcept {}
    template <class U> void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateTexels(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FreeTexels(p, n * sizeof(T)); }
};

using TexelBuffer = std::vector<std::uint32_t, UnsetOnGrowAllocator<std::uint32_t>>;

struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    TexelBuffer texels;        // 0xAABBGGRR (R in the lowest byte)
    std::uint64_t version = 1; // bump after editing texels so backends re-upload
    bool filterPoint = false;
    bool readable = true; // false for textures whose texels live only on the GPU

    Texture() = default;
    Texture(std::string n, int w, int h)
        : name(std::move(n)), width(w), height(h), texels(std::size_t(w) * h, 0) {}
    std::uint32_t Get(int x, int y) const { return texels[std::size_t(y) * width + x]; }
    void Set(int x, int y, std::uint32_t v) { texels[std::size_t(y) * width + x] = v; }
    // Marks the texels as changed; the backend uploads them before the next draw.
    void Apply() { ++version; }
    // Marks only the texels of `rect` as changed (cut to the picture): a backend
    // that holds the previous versions uploads just the rectangles since.
    void ApplyRect(TexelRect rect);
    // The union of the rectangles changed after version `since` up to now; false
    // when that is not known (a whole change, or too long ago): upload it all.
    bool ChangedSince(std::uint64_t since, TexelRect& changed) const;
    // New size, texels cleared to transparent black; the caller fills them and calls Apply.
    void Resize(int w, int h) {
        width = w;
        height = h;
        texels.assign(std::size_t(w) * h, 0);
    }

  private:
    // The last few partial changes, by version; a version without its record
    // here (Apply, a bare ++version) counts as a whole change.
    struct Change {
        std::uint64_t version = 0;
        TexelRect rect;
    };
    static constexpr std::size_t kKeptChanges = 8;
    Change changes_[kKeptChanges];
};

inline std::uint32_t PackRGBA(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16) | (std::uint32_t(a) << 24);
}

struct Sprite {
    std::string name; // the picture's name (blocks read their weight from it)
    std::shared_ptr<Texture> texture;
    glm::vec2 pixelOrigin{0, 0}; // rectangle of the texture, in texels
    glm::vec2 pixelSize{0, 0};
    float pixelsPerUnit = 100;
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 worldSize() const { return pixelSize / pixelsPerUnit; }
};

std::shared_ptr<Sprite> MakeSprite(std::string name, std::shared_ptr<Texture> tex, float pixelsPerUnit);

} // namespace engine
