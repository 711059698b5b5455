# The web build's dependencies under the names the desktop's packages give them. SDL2 and
# its libraries are static builds of Debian's sources in BALLAST_WEB_PREFIX (made by
# scripts/build-web.sh); the header-only libraries are linked there from /usr/include.
set(BALLAST_WEB_PREFIX "${CMAKE_CURRENT_SOURCE_DIR}/build-web/deps/prefix" CACHE PATH "Where build-web.sh installs the web libraries")
foreach(built libSDL2.a libutf8proc.a)
  if(NOT EXISTS "${BALLAST_WEB_PREFIX}/lib/${built}")
    message(FATAL_ERROR "no ${built} in ${BALLAST_WEB_PREFIX}/lib: build with ./scripts/build-web.sh")
  endif()
endforeach()

# The page's own code stays at -O3 (built at -Oz or -O2 the stage draws differently from the
# desktop), with link-time optimisation across it and SDL2 and utf8proc; build-web.sh builds
# the libraries at -Oz.
option(BALLAST_WEB_LTO "Link-time optimisation of the page" ON)
if(BALLAST_WEB_LTO)
  add_compile_options(-flto)
  add_link_options(-flto)
endif()

# Shims for what libc++ 13 lacks; searched before the standard headers.
include_directories(BEFORE "${CMAKE_CURRENT_SOURCE_DIR}/web/compat/include")
# Routines resume each other by symmetric transfer, which needs tail calls.
add_compile_options(-mtail-call -fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-mtail-call -fwasm-exceptions)

function(ballast_web_interface target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} INTERFACE "${BALLAST_WEB_PREFIX}/include")
endfunction()

ballast_web_interface(glm::glm)
ballast_web_interface(nlohmann_json::nlohmann_json)
ballast_web_interface(CLI11::CLI11)
ballast_web_interface(cereal::cereal)
ballast_web_interface(Threads::Threads) # no -pthread: the web build runs on one thread
ballast_web_interface(fmt::fmt)
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)

# SDL2 under the name the desktop's pkg-config target (SDL2 with SDL2_ttf, SDL2_image and
# SDL2_mixer) has. The page draws its text with the browser (web/PageText.cpp), plays its
# sounds through Web Audio itself (web/PageAudio.cpp) and reads and writes no PNG files
# (web/PagePng.cpp): only SDL2 is linked; SDL_ttf's header is there for the backend's types.
ballast_web_interface(PkgConfig::SDL2)
target_include_directories(PkgConfig::SDL2 INTERFACE "${BALLAST_WEB_PREFIX}/include/SDL2")
set(lib "${BALLAST_WEB_PREFIX}/lib")
target_link_libraries(PkgConfig::SDL2 INTERFACE "${lib}/libSDL2.a")
# SDL calls JavaScript helpers that emscripten links only on request (its SDL port asks for
# them the same way).
target_link_options(PkgConfig::SDL2 INTERFACE "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_SOURCE_DIR}/web/sdl-js-functions.json")

# utf8proc under the name the desktop's pkg-config gives it.
ballast_web_interface(PkgConfig::UTF8PROC)
target_link_libraries(PkgConfig::UTF8PROC INTERFACE "${lib}/libutf8proc.a")

# emcc's JavaScript tools need Debian's node modules (acorn and friends), which a node
# from outside Debian does not look for: link with them on the path, so that a plain
# `cmake --build build-web` works too.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
