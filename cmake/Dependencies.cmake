# Every outside library the project links, found once, as imported targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)

pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# SDL_mixer is for the game's audio and Box2D for the level runtime's physics.
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(TIFF REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# The content tools draw the game's art with cairo.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
find_package(JPEG REQUIRED)
find_package(box2d CONFIG QUIET)
if(NOT TARGET box2d::box2d)
  find_library(BOX2D_LIBRARY NAMES box2d REQUIRED)
  find_path(BOX2D_INCLUDE_DIR box2d/box2d.h REQUIRED)
  add_library(box2d::box2d UNKNOWN IMPORTED)
  set_target_properties(box2d::box2d PROPERTIES IMPORTED_LOCATION "${BOX2D_LIBRARY}"
                        INTERFACE_INCLUDE_DIRECTORIES "${BOX2D_INCLUDE_DIR}")
endif()
find_path(UTHASH_INCLUDE_DIR uthash.h REQUIRED)

if(PIBO_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(PIBO_BUILD_TOOLS)
  find_package(benchmark QUIET)
  if(NOT TARGET benchmark::benchmark)
    message(WARNING "Google Benchmark not found: engine-bench is not built "
                    "(install libbenchmark-dev, or run scripts/install-deps.sh)")
  endif()
endif()
