#pragma once
// SDL and SDL_ttf keep state of their own for the whole process: the subsystems
// SDL_InitSubSystem starts and their counts, SDL's hints, SDL_ttf's FreeType
// library and its count. That is the one piece of process state SDL forces on
// us. Every backend takes it through here, under one lock, so that runs on
// several threads (a seed sweep, each run with its own backend) start a library
// once, with the first hold, and stop it once, with the last.
#include <SDL.h>
#include <SDL_ttf.h>

#include <string>

namespace engine::sdl {

// A hold on SDL_ttf and SDL subsystems, let go when it goes.
class LibraryHold {
  public:
    LibraryHold() = default;
    ~LibraryHold();
    LibraryHold(const LibraryHold&) = delete;
    LibraryHold& operator=(const LibraryHold&) = delete;

    // SDL_ttf, and the hints every backend sets. False with `why` when it cannot start.
    bool HoldText(std::string& why);
    // SDL_InitSubSystem(subsystems); false with SDL's message in `why`.
    bool HoldSubsystems(Uint32 subsystems, std::string& why);

  private:
    bool text_ = false;
    Uint32 subsystems_ = 0;
};

// Opening and closing a font change the FreeType library that every font shares,
// which FreeType asks to be done under a lock; drawing with a font touches only
// that font, so each run's own fonts draw on its own thread without one.
TTF_Font* OpenFont(const char* path, int pixelSize);
void CloseFont(TTF_Font* font);

} // namespace engine::sdl
