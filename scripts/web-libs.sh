#!/usr/bin/env bash
# Builds the libraries of the browser build from Debian's own source packages, with emscripten,
# into a cache inside the build tree:
#   build/web-deps/src/      the unpacked Debian sources (apt-get source, checked against the
#                            archive's signed index; Debian's patches applied by dpkg-source)
#   build/web-deps/build/    one CMake build folder per library
#   build/web-deps/prefix/   the static libraries, headers, CMake and pkg-config files
# The cache is built once: a stamp records the source versions and this script's own hash, and
# everything is built again only when one of them changes. Emscripten's downloading "ports" are
# never used. Needs what `scripts/install-deps.sh web` installs.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
DEPS="$ROOT/build/web-deps"
PREFIX="$DEPS/prefix"
JOBS="${JOBS:-4}"

# Debian's emscripten keeps a prebuilt, frozen cache: it must stay the one it uses.
unset EM_CACHE
# emcc's JavaScript tools need Debian's node modules (acorn and friends).
export NODE_PATH=/usr/share/nodejs
# CMake runs its try-run checks under node; emcmake's default adds a flag node 20 refuses.
EMULATOR="$(command -v node);--no-experimental-fetch"
export EM_PKG_CONFIG_PATH="$PREFIX/lib/pkgconfig:$PREFIX/share/pkgconfig"

# Source package, then the folder name used in src/ and build/.
LIBS=(libsdl2 libsdl2-image freetype libsdl2-ttf box2d fmtlib nlohmann-json3)
# Ogg Vorbis only while the engine still links vorbisfile.
if grep -q vorbisfile CMakeLists.txt; then LIBS+=(libogg libvorbis); fi

log() { echo "web-libs: $*"; }

# The version apt would fetch for a source package (the newest its deb-src lists know).
source_version() {
    apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n1
}

want_stamp() {
    {
        emcc --version | head -n1
        sha256sum "$ROOT/scripts/web-libs.sh" | cut -d' ' -f1
        for lib in "${LIBS[@]}"; do echo "$lib $(source_version "$lib")"; done
    }
}

STAMP="$PREFIX/.built"
WANT="$(want_stamp)"
if grep -q ' $' <<<"$WANT"; then
    echo "web-libs: apt has no source for some of: ${LIBS[*]} (run scripts/install-deps.sh web)" >&2
    exit 1
fi
if [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$WANT" ]; then
    exit 0
fi

log "building ${LIBS[*]} into $PREFIX"
rm -rf "$DEPS/build" "$PREFIX"
mkdir -p "$DEPS/src" "$DEPS/build" "$PREFIX"

# Unpacks the source package once per version; prints its folder.
fetch() {
    local pkg="$1" version dir
    version="$(source_version "$pkg")"
    dir="$DEPS/src/$pkg-$version"
    if [ ! -f "$dir/.unpacked" ]; then
        rm -rf "$dir" "$DEPS/src/dl-$pkg"
        mkdir -p "$DEPS/src/dl-$pkg"
        (cd "$DEPS/src/dl-$pkg" && apt-get source --download-only -qq "$pkg=$version" >&2 &&
            dpkg-source -x ./*.dsc "$dir" >&2) ||
            { echo "web-libs: cannot fetch the source of $pkg $version" >&2; exit 1; }
        rm -rf "$DEPS/src/dl-$pkg"
        touch "$dir/.unpacked"
    fi
    echo "$dir"
}

# Configures, builds and installs one CMake project into the prefix.
cmake_lib() {
    local name="$1" src="$2"
    shift 2
    log "$name"
    emcmake cmake -S "$src" -B "$DEPS/build/$name" -Wno-dev \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_INSTALL_LIBDIR=lib \
        -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$EMULATOR" \
        "$@" >"$DEPS/build/$name.configure.log" 2>&1 ||
        { tail -n 30 "$DEPS/build/$name.configure.log" >&2; exit 1; }
    cmake --build "$DEPS/build/$name" -j "$JOBS" >"$DEPS/build/$name.build.log" 2>&1 ||
        { tail -n 30 "$DEPS/build/$name.build.log" >&2; exit 1; }
    cmake --install "$DEPS/build/$name" >/dev/null
}

# A pkg-config file for a library whose static install writes none.
write_pc() {
    local name="$1" requires="$2" libs="$3" cflags="$4"
    mkdir -p "$PREFIX/lib/pkgconfig"
    cat >"$PREFIX/lib/pkgconfig/$name.pc" <<EOF
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $name
Description: $name, built for the browser from Debian's sources
Version: 0
Requires: $requires
Libs: $libs
Cflags: $cflags
EOF
}

# SDL2: both of its renderers work in a page: WebGL (opengles2) and the 2D canvas (software).
# Threads are left out (a page without shared memory has none); its configure takes minutes,
# each check being a full link.
cmake_lib sdl2 "$(fetch libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_PTHREADS=OFF -DSDL_HAPTIC=OFF -DSDL_JOYSTICK=OFF -DSDL_HIDAPI=OFF \
    -DSDL_SENSOR=OFF

# SDL2_image: PNG through stb_image (kept in Debian's tarball), saving through miniz.
cmake_lib sdl2-image "$(fetch libsdl2-image)" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
write_pc SDL2_image sdl2 "-L\${libdir} -lSDL2_image" "-I\${includedir}/SDL2"

cmake_lib freetype "$(fetch freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

cmake_lib sdl2-ttf "$(fetch libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2TTF_SAMPLES=OFF
write_pc SDL2_ttf "sdl2 freetype2" "-L\${libdir} -lSDL2_ttf" "-I\${includedir}/SDL2"

cmake_lib box2d "$(fetch box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
    -DBOX2D_BUILD_DOCS=OFF -DCMAKE_CXX_FLAGS=-fexceptions

# fmt throws format errors: it is built with exceptions, as the game is.
cmake_lib fmt "$(fetch fmtlib)" -DFMT_DOC=OFF -DFMT_TEST=OFF -DCMAKE_CXX_FLAGS=-fexceptions

cmake_lib nlohmann-json "$(fetch nlohmann-json3)" -DJSON_BuildTests=OFF -DJSON_Install=ON

if [[ " ${LIBS[*]} " == *" libvorbis "* ]]; then
    cmake_lib ogg "$(fetch libogg)" -DINSTALL_DOCS=OFF
    cmake_lib vorbis "$(fetch libvorbis)"
fi

# OpenAL is emscripten's own, over Web Audio: no library to build, only its name to give.
write_pc openal "" "-lopenal" ""

echo "$WANT" >"$STAMP"
log "done"
