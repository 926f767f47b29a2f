# The desktop platform: every backend the desktop build uses, chosen here
# and nowhere else (the table in engine/platform/engine_services.h says the
# same in words).
find_package(PkgConfig REQUIRED)
# Each SDL library is its own target, so that a target links only those it calls.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
find_package(PNG REQUIRED)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)

# Shared libraries, as on a phone: the engine's singletons exist once in a
# process however many of our libraries and programs link it.
set(TK_LIBRARY_TYPE SHARED)
# HTTP through libcurl on a worker thread; addresses opened with xdg-open.
# libcurl and SDL_mixer are opened when first needed, not linked: with their
# TLS chain and codecs they are a third of the libraries loaded at exec, and
# `--version` or a run without sound or network needs none of them. The
# engine takes only their headers.
set(TK_ENGINE_BACKEND_SOURCES backend/curl/http_client.cpp backend/curl/curl_library.cpp
  backend/posix/opener_launch.cpp backend/posix/shared_library.cpp backend/sdl/mixer_library_opened.cpp)
set(TK_ENGINE_BACKEND_LIBS PUBLIC Threads::Threads PRIVATE ${CMAKE_DL_LIBS})
set(TK_ENGINE_BACKEND_HEADERS $<TARGET_PROPERTY:CURL::libcurl,INTERFACE_INCLUDE_DIRECTORIES>
  $<TARGET_PROPERTY:PkgConfig::SDL2_MIXER,INTERFACE_INCLUDE_DIRECTORIES>)
set(TK_ENGINE_BACKEND_JS_LIBRARY "")
# Each host links its own wait between automation frames (host/frame_clock.h).
set(TK_FRAME_CLOCK_SOURCE ${CMAKE_SOURCE_DIR}/desktop/frame_clock.cpp)
set(TK_HOST_FOLDER desktop)
set(TK_BUILDS_TESTS ON)
# The Android side (android/: its JNI library, tested in the machine's JVM),
# built when a JDK is found.
set(TK_WITH_ANDROID ON)
# Installed as a Debian package (cmake --install lays out the same tree).
set(TK_PACKAGING ${CMAKE_SOURCE_DIR}/cmake/package_debian.cmake)
