# The web platform (the "web" preset under emcmake): every backend the
# browser build uses, chosen here and nowhere else. The libraries come from
# tools/web_setup.sh, under the targets the desktop build names.
set(TK_WEB_LIBS "" CACHE PATH "Library folder printed by tools/web_setup.sh")
if(NOT EXISTS "${TK_WEB_LIBS}/tindrakel-web-libs.cmake")
  message(FATAL_ERROR "TK_WEB_LIBS must name the folder tools/web_setup.sh prints")
endif()
include(${TK_WEB_LIBS}/tindrakel-web-libs.cmake)
# libpng decodes the pictures on both builds.
add_library(PNG::PNG INTERFACE IMPORTED GLOBAL)
set_property(TARGET PNG::PNG PROPERTY INTERFACE_LINK_LIBRARIES TkWeb::png)

# One program is all there is: static libraries, without the Java side.
set(TK_LIBRARY_TYPE STATIC)
# The browser's Fetch API instead of libcurl and its worker thread, and the
# browser's windows instead of xdg-open.
# SDL_mixer is linked into the one program.
set(TK_ENGINE_BACKEND_SOURCES backend/browser/http_client.cpp backend/browser/opener_launch.cpp
  backend/sdl/mixer_library_linked.cpp)
set(TK_ENGINE_BACKEND_LIBS PRIVATE PkgConfig::SDL2_MIXER)
set(TK_ENGINE_BACKEND_HEADERS "")
set(TK_ENGINE_BACKEND_JS_LIBRARY ${CMAKE_SOURCE_DIR}/engine/backend/browser/http_fetch.js)
set(TK_FRAME_CLOCK_SOURCE ${CMAKE_SOURCE_DIR}/web/frame_clock.cpp)
set(TK_HOST_FOLDER web)
# The browser tests and benchmarks run the site (tools/web_test.sh, tools/web_bench.sh).
set(TK_BUILDS_TESTS OFF)
set(TK_WITH_ANDROID OFF)
# Every byte of the program crosses a phone's network on a first visit:
# the game's code is optimised for size, across files at link time.
add_compile_options(-Oz -flto)
add_link_options(-Oz -flto)
