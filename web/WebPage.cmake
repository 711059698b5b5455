# The page: ballast.html (our own shell), ballast.js, ballast.wasm and ballast.data.
add_executable(ballast ${CMAKE_CURRENT_SOURCE_DIR}/web/WebMain.cpp)
target_link_libraries(ballast PRIVATE ballast_app ballast_backend)
set_target_properties(ballast PROPERTIES SUFFIX ".html")

# The sound effects go to Web Audio straight from the page (web/PageAudio.cpp, the same class
# as engine/backend/SdlAudio.cpp), without SDL's audio or SDL2_mixer.
get_target_property(page_backend_srcs ballast_backend SOURCES)
list(REMOVE_ITEM page_backend_srcs ${CMAKE_CURRENT_SOURCE_DIR}/engine/backend/SdlAudio.cpp)
# The labels are drawn by the browser's own text drawing (web/PageText.cpp, the same class as
# engine/backend/render/TextCache.cpp) in the fonts web/PageFonts.js hands it before the game
# starts, so the page links neither FreeType nor SDL_ttf (web/PageLibraries.cpp in place of
# engine/backend/SdlLibraries.cpp).
list(REMOVE_ITEM page_backend_srcs ${CMAKE_CURRENT_SOURCE_DIR}/engine/backend/render/TextCache.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/engine/backend/SdlLibraries.cpp)
list(APPEND page_backend_srcs ${CMAKE_CURRENT_SOURCE_DIR}/web/PageAudio.cpp ${CMAKE_CURRENT_SOURCE_DIR}/web/PageText.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/web/PageLibraries.cpp)
set_target_properties(ballast_backend PROPERTIES SOURCES "${page_backend_srcs}")
set(page_fonts_js ${CMAKE_CURRENT_SOURCE_DIR}/web/PageFonts.js)
# The answer to "is this frame buffer complete?" kept while nothing it depends on changes
# (web/PageGl.js): asked of the browser, it waits for the GPU process, once a frame.
set(page_gl_js ${CMAKE_CURRENT_SOURCE_DIR}/web/PageGl.js)

# The files the game opens at run time, at the paths it opens them by.
file(GLOB web_content CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/content/*.json ${CMAKE_CURRENT_SOURCE_DIR}/content/*.xml
  ${CMAKE_CURRENT_SOURCE_DIR}/content/*.png ${CMAKE_CURRENT_SOURCE_DIR}/content/*.wav
  ${CMAKE_CURRENT_SOURCE_DIR}/content/*.ogg)
set(web_preload "")
foreach(f ${web_content})
  get_filename_component(n ${f} NAME)
  list(APPEND web_preload "SHELL:--preload-file ${f}@/content/${n}")
endforeach()
# The fonts, at the paths the desktop opens them by (web/PageFonts.js hands them to the browser
# from there); BALLAST_WEB_FONT_DIR may hold copies cut down to the letters the game draws
# (build-web.sh makes them).
set(BALLAST_WEB_FONT_DIR "" CACHE PATH "folder of the page's (subset) DejaVu fonts; empty: the system's")
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  set(system_font /usr/share/fonts/truetype/dejavu/${font})
  set(f ${system_font})
  if(BALLAST_WEB_FONT_DIR)
    set(f ${BALLAST_WEB_FONT_DIR}/${font})
  endif()
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "${f} is missing (install fonts-dejavu-core)")
  endif()
  list(APPEND web_preload "SHELL:--preload-file ${f}@${system_font}")
  list(APPEND web_fonts ${f})
endforeach()

set(shell ${CMAKE_CURRENT_SOURCE_DIR}/web/shell.html)
target_link_options(ballast PRIVATE
  ${web_preload}
  "SHELL:--shell-file ${shell}"
  "SHELL:--pre-js ${page_fonts_js}"
  "SHELL:--js-library ${page_gl_js}"
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  # SDL's renderer draws through GLES 2, which is WebGL 1, and asks for no extension: the
  # page holds no WebGL 2 code and enables none at start (each costs a call into the browser).
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1 -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  -sEXPORTED_FUNCTIONS=_main,_ballast_state_json,_ballast_frame_stats_json,_ballast_world_to_page,_ballast_send
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  -sENVIRONMENT=web
  --emit-symbol-map # ballast.html.symbols: the functions' names for scripts/web-size.py
  -sMINIFY_HTML=0) # emcc's minifier fails here (a node module it needs is missing); the shell is small
set_property(TARGET ballast APPEND PROPERTY LINK_DEPENDS ${shell} ${page_fonts_js} ${page_gl_js} ${web_content} ${web_fonts})

# A check of the libraries in the browser's single thread, run under node by
# tests/web/libs.test.mjs: utf8proc, the texture scaler's one-processor path, saving.
add_executable(web_libs_check ${CMAKE_CURRENT_SOURCE_DIR}/tests/web/libs_check.cpp)
target_link_libraries(web_libs_check PRIVATE ballast_imaging ballast_lib PkgConfig::UTF8PROC)
target_link_options(web_libs_check PRIVATE -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0)

# What runs once, at the start (the scene builders, the content's parsing, the run's set-up and
# the state dump the page's tests read), is built for size; the frame's code keeps -O3.
target_compile_options(ballast_content PRIVATE -Oz)
target_compile_options(ballast_app PRIVATE -Oz)
