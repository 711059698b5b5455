/*
 * Reduces pictures to two values by alpha alone. SolelFilter checks the size, then fills its
 * result through PaintedTexels, an iterator that works out each texel as it is read. This can
 * replace a real 3 x 3 filter only because the mask is proved at compile time to change nothing on
 * such pictures.
 */
#include "lib/imaging/EdgeDetection.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

#include <compare>
#include <cstddef>
#include <iterator>

namespace VaroLib {

EdgeDetection::Texels EdgeDetection::GrayConvert(const Texels& in_image) {
    Texels out(in_image.size());
    for (std::size_t i = 0; i < in_image.size(); ++i)
        out[i] = (in_image[i] >> 24) != 0 ? 0xFFFFFFFFu : 0u;
    return out;
}

namespace {

// Unlike GrayConvert, alpha 0 gives opaque black: 0x00FFFFFF becomes 0xFF000000, and 0x80123456
// becomes 0xFFFFFFFF.
constexpr std::uint32_t Painted(std::uint32_t texel) {
    return (texel >> 24) != 0 ? 0xFFFFFFFFu : 0xFF000000u;
}

// Walks the input and yields painted texels, so the result vector is built
// from them in one pass instead of being zeroed first and written again.
struct PaintedTexels {
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::uint32_t;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::uint32_t*;
    using reference = std::uint32_t;

    // Borrowed from the input, which must stay alive and unresized while the iterator is in use.
    const std::uint32_t* at = nullptr;

    std::uint32_t operator*() const { return Painted(*at); }
    std::uint32_t operator[](difference_type i) const { return Painted(at[i]); }
    PaintedTexels& operator++() {
        ++at;
        return *this;
    }
    PaintedTexels operator++(int) {
        PaintedTexels old = *this;
        ++at;
        return old;
    }
    PaintedTexels& operator--() {
        --at;
        return *this;
    }
    PaintedTexels operator--(int) {
        PaintedTexels old = *this;
        --at;
        return old;
    }
    PaintedTexels& operator+=(difference_type n) {
        at += n;
        return *this;
    }
    PaintedTexels& operator-=(difference_type n) {
        at -= n;
        return *this;
    }
    // Members rather than hidden friends: the vector uses only a few of them.
    PaintedTexels operator+(difference_type n) const { return PaintedTexels{at + n}; }
    PaintedTexels operator-(difference_type n) const { return PaintedTexels{at - n}; }
    // Gives insert the length up front.
    difference_type operator-(PaintedTexels other) const { return at - other.at; }
    bool operator==(const PaintedTexels&) const = default;
    auto operator<=>(const PaintedTexels&) const = default;
};

} // namespace

EdgeDetection::Texels EdgeDetection::SolelFilter(const Texels& in_image, int in_width, int in_height) {
    // With kSharpen, a white texel with two white side neighbours sums to 3 x 255 and is clamped
    // to 255; a clear one sums to 0 or less and gives 0.
    static_assert(MaskKeepsBinaryPictures(kSharpen),
                  "SolelFilter paints the binarised picture; another mask needs the 3 x 3 sums back");
    // Comes before the casts, which would turn a negative size into a huge one.
    if (in_width <= 0 || in_height <= 0) return Texels(in_image.size(), 0);
    const std::size_t w = std::size_t(in_width), h = std::size_t(in_height);
    if (w * h > in_image.size()) {
        engine::Log::Error(fmt::format("EdgeDetection: {} x {} texels do not fit in a picture of {}", w, h,
                                       in_image.size()));
        return Texels(in_image.size(), 0);
    }
    const PaintedTexels first{in_image.data()};
    Texels out;
    // Room for the whole array, so neither the insert nor the resize has to reallocate.
    out.reserve(in_image.size());
    out.insert(out.end(), first, first + std::ptrdiff_t(w * h));
    out.resize(in_image.size(), 0); // texels past the picture stay clear
    return out;
}

} // namespace VaroLib
