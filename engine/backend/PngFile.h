#pragma once
// Reads a PNG picture into a texture (RGBA texels, row 0 at the bottom), for
// tests and tools that look at screenshots.
#include <string>

namespace engine {

struct Texture;

bool LoadPng(const std::string& path, Texture& out, std::string& error);

} // namespace engine
