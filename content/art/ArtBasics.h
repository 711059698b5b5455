#pragma once
// What the game's picture makers share: colours written as hex, the colours
// several pictures use, and a fresh transparent picture to paint on.
#include "engine/picture/Texture.h"
#include "engine/render/Color.h"
#include "engine/render/Paint.h"

#include <cstdint>
#include <string>

namespace content::art {

constexpr engine::Color Hex(std::uint32_t rgb, float a = 1) {
    return engine::Color{((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f,
                         a};
}

inline constexpr engine::Color kWhite{1, 1, 1, 1};
inline constexpr engine::Color kInk = Hex(0x1F2440); // dark navy for outlines and symbols
inline constexpr engine::Color kGold = Hex(0xFFD54A);

inline engine::Texture Canvas(const std::string& name, int w, int h) {
    engine::Texture t(name, w, h);
    engine::paint::Clear(t);
    return t;
}

} // namespace content::art
