#pragma once

#include <string>

struct SDL_Surface;

namespace lp {

// Writes the surface as a PNG file. The picture is encoded in memory, written to a temporary
// file beside the target, synced and renamed over it, so a full disk or a failed write is
// reported (false, with the reason in `error`) and never leaves a truncated picture behind.
bool SaveSurfacePng(SDL_Surface* surface, const std::string& path, std::string& error);

}  // namespace lp
