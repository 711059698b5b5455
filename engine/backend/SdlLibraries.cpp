#include "engine/backend/SdlLibraries.h"

#include <mutex>

namespace engine::sdl {
namespace {

std::mutex g_lock;     // guards the two below and every call into SDL's or SDL_ttf's process state
int g_textHolders = 0; // SDL_ttf is up while this is above 0

} // namespace

LibraryHold::~LibraryHold() {
    const std::lock_guard lock(g_lock);
    if (text_ && --g_textHolders == 0) TTF_Quit();
    if (subsystems_) SDL_QuitSubSystem(subsystems_);
}

bool LibraryHold::HoldText(std::string& why) {
    if (text_) return true;
    const std::lock_guard lock(g_lock);
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0"); // the mouse never makes touches
    if (g_textHolders == 0 && TTF_Init() != 0) {
        why = TTF_GetError();
        return false;
    }
    ++g_textHolders;
    text_ = true;
    return true;
}

bool LibraryHold::HoldSubsystems(Uint32 subsystems, std::string& why) {
    subsystems &= ~subsystems_; // held once, let go once
    if (subsystems == 0) return true;
    const std::lock_guard lock(g_lock);
    // SDL counts each subsystem's starts and stops itself.
    if (SDL_InitSubSystem(subsystems) != 0) {
        why = SDL_GetError();
        return false;
    }
    subsystems_ |= subsystems;
    return true;
}

TTF_Font* OpenFont(const char* path, int pixelSize) {
    const std::lock_guard lock(g_lock);
    return TTF_OpenFont(path, pixelSize);
}

void CloseFont(TTF_Font* font) {
    const std::lock_guard lock(g_lock);
    TTF_CloseFont(font);
}

} // namespace engine::sdl
