# The web build's libraries, as imported targets. tools/web_setup.sh copies
# this file beside the prefix it built; a web CMake project includes it.
#
#   TkWeb::SDL2 TkWeb::SDL2_image TkWeb::SDL2_ttf TkWeb::SDL2_mixer
#   TkWeb::SQLite3 TkWeb::tinyxml2
#
# and, under the names the desktop build gets from pkg-config and
# find_package, so the engine's and the game's CMake files link unchanged:
#
#   PkgConfig::SDL2 PkgConfig::SDL2_IMAGE PkgConfig::SDL2_TTF PkgConfig::SDL2_MIXER
#   PkgConfig::TINYXML2 SQLite::SQLite3
#
# TK_WEB_PREFIX is the prefix itself (include/, lib/).
include_guard(GLOBAL)

set(TK_WEB_PREFIX "${CMAKE_CURRENT_LIST_DIR}/prefix")

function(tk_web_library name archive)
  add_library(TkWeb::${name} STATIC IMPORTED GLOBAL)
  set_target_properties(TkWeb::${name} PROPERTIES
    IMPORTED_LOCATION "${TK_WEB_PREFIX}/lib/${archive}"
    INTERFACE_INCLUDE_DIRECTORIES "${TK_WEB_PREFIX}/include/SDL2;${TK_WEB_PREFIX}/include"
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()

tk_web_library(zlib libz.a)
tk_web_library(png libpng16.a TkWeb::zlib)
tk_web_library(freetype libfreetype.a TkWeb::zlib)
tk_web_library(ogg libogg.a)
tk_web_library(vorbis libvorbis.a TkWeb::ogg)
tk_web_library(vorbisfile libvorbisfile.a TkWeb::vorbis)
tk_web_library(SDL2 libSDL2.a)
tk_web_library(SDL2_image libSDL2_image.a TkWeb::SDL2 TkWeb::png)
tk_web_library(SDL2_ttf libSDL2_ttf.a TkWeb::SDL2 TkWeb::freetype)
tk_web_library(SDL2_mixer libSDL2_mixer.a TkWeb::SDL2 TkWeb::vorbisfile)
tk_web_library(SQLite3 libsqlite3.a)
tk_web_library(tinyxml2 libtinyxml2.a)

# SDL's emscripten audio calls JavaScript library functions
# ($autoResumeAudioContext, $dynCall) from inline JavaScript, which the linker
# cannot see; without them opening audio fails with "autoResumeAudioContext is
# not defined". The flag sits in a response file because CMake's Ninja
# generator escapes a "$" in a link option twice and the shell then expands it.
set_property(TARGET TkWeb::SDL2 APPEND PROPERTY INTERFACE_LINK_OPTIONS
  "@${CMAKE_CURRENT_LIST_DIR}/sdl2-link.rsp")

function(tk_web_alias alias library)
  add_library(${alias} INTERFACE IMPORTED GLOBAL)
  set_property(TARGET ${alias} PROPERTY INTERFACE_LINK_LIBRARIES ${library})
endfunction()

tk_web_alias(PkgConfig::SDL2 TkWeb::SDL2)
tk_web_alias(PkgConfig::SDL2_IMAGE TkWeb::SDL2_image)
tk_web_alias(PkgConfig::SDL2_TTF TkWeb::SDL2_ttf)
tk_web_alias(PkgConfig::SDL2_MIXER TkWeb::SDL2_mixer)
tk_web_alias(PkgConfig::TINYXML2 TkWeb::tinyxml2)
tk_web_alias(SQLite::SQLite3 TkWeb::SQLite3)
