# The browser build: the game compiled with emscripten into a page (index.html, index.js,
# index.wasm, index.data). Configured by scripts/web-build.sh through emcmake, against the
# libraries scripts/web-libs.sh builds from Debian's sources into SORTLINE_WEB_DEPS. Included by
# the top-level CMakeLists.txt before its dependencies are looked up, so the same find_package
# and pkg_check_modules calls find the page's libraries; the page target links the game by name.

set(SORTLINE_WEB_DEPS "" CACHE PATH "Prefix of the libraries built for the page (scripts/web-libs.sh)")
set(SORTLINE_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Folder the page is written to")
set(SORTLINE_WEB_FONTS "" CACHE PATH "Folder with DejaVuSans.ttf and DejaVuSans-Bold.ttf for the page")
set(SORTLINE_WEB_RESOURCES_DIR "${CMAKE_SOURCE_DIR}/resources" CACHE PATH
  "The page's copy of resources/ (scripts/web-pictures.py: the pictures compressed harder)")
if(NOT IS_DIRECTORY "${SORTLINE_WEB_DEPS}/lib")
  message(FATAL_ERROR "SORTLINE_WEB_DEPS must name the prefix scripts/web-libs.sh fills (make web does it all)")
endif()
# Ahead of emscripten's own sysroot, whose SDL2 package would pull in the downloading port.
list(PREPEND CMAKE_FIND_ROOT_PATH "${SORTLINE_WEB_DEPS}")
list(PREPEND CMAKE_PREFIX_PATH "${SORTLINE_WEB_DEPS}")
set(ENV{PKG_CONFIG_PATH} "${SORTLINE_WEB_DEPS}/lib/pkgconfig:${SORTLINE_WEB_DEPS}/share/pkgconfig")
# Every library is static: pkg-config must name what each one needs in turn.
set(PKG_CONFIG_ARGN --static)

# Emscripten's libc++ 13 lacks <coroutine>, floating-point std::from_chars and std::bit_cast:
# web/compat bridges them, ahead of the library's own headers.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")
# The game throws and catches (asset and level errors): emcc ignores exceptions unless told.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Optimised for size (after the build type's -O3, so it wins; the link runs wasm-opt at -Oz too):
# index.wasm is the largest file a first visit waits for, and -Oz makes it 7 % smaller gzipped
# (1036 -> 964 kB, about 0.4 s on a 1.6 Mbps line) with no frame cost make web-bench can tell.
add_compile_options(-Oz)
add_link_options(-Oz)

# The page has no fontconfig (its fonts sit at fixed paths in its data): an empty stand-in keeps
# the engine's link line as it is.
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED)

# --- the page -------------------------------------------------------------------------------
# Only the game's own start-up: no command line, no developer tools (web/WebMain.cpp).
add_executable(sortline_page "${CMAKE_SOURCE_DIR}/web/WebMain.cpp")
target_compile_options(sortline_page PRIVATE -Wall -Wextra)
target_link_libraries(sortline_page PRIVATE sortline_game)
set_target_properties(sortline_page PROPERTIES
  OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${SORTLINE_WEB_OUT}")

set(SORTLINE_WEB_PAGE_FILES "${CMAKE_SOURCE_DIR}/web/shell.html" "${CMAKE_SOURCE_DIR}/web/pre.js"
  "${CMAKE_SOURCE_DIR}/web/pwa/tabs.js" "${CMAKE_SOURCE_DIR}/web/pwa/context.js")
file(GLOB_RECURSE SORTLINE_WEB_RESOURCES CONFIGURE_DEPENDS "${SORTLINE_WEB_RESOURCES_DIR}/*")
target_link_options(sortline_page PRIVATE
  # One frame per animation frame (emscripten_set_main_loop): no Asyncify, memory grows as needed.
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  # The data folder lives in IndexedDB (web/pre.js mounts and syncs it).
  -lidbfs.js
  # emcc's HTML minifier fails on Debian's emscripten 3.1.6.
  -sMINIFY_HTML=0
  # The names of the functions linked in, for make web-test's check that no developer tool is
  # (scripts/web-build.sh moves the map out of the page's folder).
  --emit-symbol-map
  # (SHELL: keeps each option with its value: CMake would fold the repeated --preload-file.)
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pwa/tabs.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pwa/context.js"
  "SHELL:--preload-file ${SORTLINE_WEB_RESOURCES_DIR}@/resources"
  "SHELL:--preload-file ${SORTLINE_WEB_FONTS}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${SORTLINE_WEB_FONTS}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")
set_property(TARGET sortline_page APPEND PROPERTY LINK_DEPENDS
  ${SORTLINE_WEB_PAGE_FILES} ${SORTLINE_WEB_RESOURCES}
  "${SORTLINE_WEB_FONTS}/DejaVuSans.ttf" "${SORTLINE_WEB_FONTS}/DejaVuSans-Bold.ttf")

# Then the folder is made installable and playable offline: icons, manifest, link preview, the
# build's version and the service worker that keeps it (web/pwa/finish.py). The worker's list and
# the version cover every file, so this runs after each link.
add_custom_command(TARGET sortline_page POST_BUILD
  COMMAND python3 "${CMAKE_SOURCE_DIR}/web/pwa/finish.py" "${SORTLINE_WEB_OUT}" "${CMAKE_SOURCE_DIR}"
  VERBATIM)
set_property(TARGET sortline_page APPEND PROPERTY LINK_DEPENDS
  "${CMAKE_SOURCE_DIR}/web/pwa/finish.py" "${CMAKE_SOURCE_DIR}/web/pwa/sw.js"
  "${CMAKE_SOURCE_DIR}/web/pwa/manifest.json" "${CMAKE_SOURCE_DIR}/web/pwa/preview.png")

# The compatibility headers checked against what the standard library does elsewhere, run
# under node by make web-test.
add_executable(sortline_web_compat_test "${CMAKE_SOURCE_DIR}/tests/web/compat_test.cpp")
target_compile_options(sortline_web_compat_test PRIVATE -Wall -Wextra)
set_target_properties(sortline_web_compat_test PROPERTIES SUFFIX ".js")
target_link_options(sortline_web_compat_test PRIVATE -sENVIRONMENT=node)
