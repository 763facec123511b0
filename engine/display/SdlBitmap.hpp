#pragma once
// The SDL side of a bitmap: for the engine's drawing code, and for tests and
// benchmarks that make or inspect pixels with SDL themselves. Code above the
// engine draws through display objects instead.
#include <SDL.h>

#include <memory>

#include "engine/display/Bitmap.hpp"

namespace nk {

// A bitmap that owns the surface (converted to ARGB8888 when needed); nullptr for none.
std::shared_ptr<Bitmap> adoptSurface(SDL_Surface* surface);
// The pixels, or nullptr once given up to a window's texture.
SDL_Surface* surfaceOf(const Bitmap& bitmap);
// Frees the pixels of a bitmap whose window texture is made, unless it keeps them.
void releasePixelsToTexture(const Bitmap& bitmap);

}  // namespace nk
