// SDL's process state on the page, which has one run on one thread and no SDL_ttf: its labels
// are drawn by the browser (web/PageText.cpp), so no font is opened here. It takes the place of
// engine/backend/SdlLibraries.cpp in the page's build (web/WebPage.cmake), with the same calls.
#include "engine/backend/SdlLibraries.h"

namespace engine::sdl {

LibraryHold::~LibraryHold() {
    if (subsystems_) SDL_QuitSubSystem(subsystems_);
}

bool LibraryHold::HoldText(std::string&) {
    if (text_) return true;
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0"); // the mouse never makes touches
    text_ = true;
    return true;
}

bool LibraryHold::HoldSubsystems(Uint32 subsystems, std::string& why) {
    subsystems &= ~subsystems_; // held once, let go once
    if (subsystems == 0) return true;
    // SDL counts each subsystem's starts and stops itself.
    if (SDL_InitSubSystem(subsystems) != 0) {
        why = SDL_GetError();
        return false;
    }
    subsystems_ |= subsystems;
    return true;
}

TTF_Font* OpenFont(const char*, int) {
    return nullptr; // the page has no SDL_ttf
}

void CloseFont(TTF_Font*) {}

} // namespace engine::sdl
