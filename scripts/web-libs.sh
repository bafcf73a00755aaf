#!/usr/bin/env bash
# Builds the libraries of the browser build from Debian's own source packages, with emscripten,
# and keeps them outside the clone, so that a fresh clone (or a second checkout) finds them built:
#   ${XDG_CACHE_HOME:-~/.cache}/sortline/web-deps/<key>/   the static libraries, headers, CMake
#       and pkg-config files of one set of sources (SORTLINE_WEB_DEPS_CACHE names another folder)
#   build/web-deps/prefix                                   a link to the set this clone uses
# The key is a hash of the stamp: the emscripten version, this script's own hash and the source
# versions, so a set is built again only when one of them changes. A set is built in a folder
# of its own beside the others (the unpacked Debian sources, checked against the archive's
# signed index and patched by dpkg-source, and one CMake build folder per library) and renamed to
# its key only once it is complete: a build that stops half-way leaves nothing another could
# take for done. Two builds of the same set at once take turns (a lock per key): the second
# uses what the first built. Emscripten's downloading "ports" are never used. Needs what
# `scripts/install-deps.sh web` installs.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
CACHE="${SORTLINE_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/sortline/web-deps}"
LINK="$ROOT/build/web-deps/prefix"
JOBS="${JOBS:-4}"

# Debian's emscripten keeps a prebuilt, frozen cache: it must stay the one it uses.
unset EM_CACHE
# emcc's JavaScript tools need Debian's node modules (acorn and friends).
export NODE_PATH=/usr/share/nodejs
# CMake runs its try-run checks under node; emcmake's default adds a flag node 20 refuses.
EMULATOR="$(command -v node);--no-experimental-fetch"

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
        emcc --version | sed -n 1p
        sha256sum "$ROOT/scripts/web-libs.sh" | cut -d' ' -f1
        for lib in "${LIBS[@]}"; do echo "$lib $(source_version "$lib")"; done
    }
}

WANT="$(want_stamp)"
if grep -q ' $' <<<"$WANT"; then
    echo "web-libs: apt has no source for some of: ${LIBS[*]} (run scripts/install-deps.sh web)" >&2
    exit 1
fi
KEY="$(sha256sum <<<"$WANT" | cut -c1-16)"
SET="$CACHE/$KEY"
# A set is complete when its stamp says what it was built from (the stamp is written last).
complete() { [ -f "$SET/.built" ] && [ "$(cat "$SET/.built")" = "$WANT" ]; }
# This clone's link to the set (a folder left there by an older script goes first).
use_set() {
    mkdir -p "$(dirname "$LINK")"
    if [ -d "$LINK" ] && [ ! -L "$LINK" ]; then
        rm -rf "$LINK" "$ROOT/build/web-deps/src" "$ROOT/build/web-deps/build"
    fi
    ln -sfn "$SET" "$LINK.new"
    mv -Tf "$LINK.new" "$LINK"
}
if complete; then
    use_set
    exit 0
fi
mkdir -p "$CACHE"
exec 9>"$CACHE/$KEY.lock"
if ! flock -n 9; then
    log "another build is making $SET: waiting for it"
    flock 9
fi
if complete; then
    use_set
    exit 0
fi

# Built in a folder of its own, renamed to the set once complete.
DEPS="$(mktemp -d "$CACHE/.building-$KEY.XXXXXX")"
trap 'rm -rf "$DEPS"' EXIT
PREFIX="$DEPS/prefix"
export EM_PKG_CONFIG_PATH="$PREFIX/lib/pkgconfig:$PREFIX/share/pkgconfig"
# The build logs stay in the clone, to be read when a library fails.
LOGS="$ROOT/build/web-deps/logs"
log "building ${LIBS[*]} into $SET (logs in build/web-deps/logs)"
rm -rf "$LOGS"
mkdir -p "$DEPS/src" "$DEPS/build" "$PREFIX" "$LOGS"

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

# Ninja where it is there: its builds, and the many small ones of a configure's checks, start
# sooner than make's. ccache too: a set built again (a new script, a new version of one library)
# compiles again only what changed.
# (Paths are hashed relative to the folder a set is built in, whose name changes every time.)
TOOLS=()
if command -v ninja >/dev/null; then TOOLS+=(-G Ninja); fi
if command -v ccache >/dev/null; then
    ccache="env;CCACHE_BASEDIR=$DEPS;CCACHE_NOHASHDIR=1;$(command -v ccache)"
    TOOLS+=(-DCMAKE_C_COMPILER_LAUNCHER="$ccache" -DCMAKE_CXX_COMPILER_LAUNCHER="$ccache")
fi

# Configures, builds and installs one CMake project into the prefix.
cmake_lib() {
    local name="$1" src="$2"
    shift 2
    log "$name"
    emcmake cmake "${TOOLS[@]}" -S "$src" -B "$DEPS/build/$name" -Wno-dev \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_INSTALL_LIBDIR=lib \
        -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$EMULATOR" \
        "$@" >"$LOGS/$name.configure.log" 2>&1 ||
        { tail -n 30 "$LOGS/$name.configure.log" >&2; exit 1; }
    cmake --build "$DEPS/build/$name" -j "$JOBS" >"$LOGS/$name.build.log" 2>&1 ||
        { tail -n 30 "$LOGS/$name.build.log" >&2; exit 1; }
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

# SDL2's configure takes minutes and runs one check at a time: the libraries that need nothing
# of SDL2 are built beside it, on the other cores, and SDL2_ttf (which needs both) after them.
sdl_lane() {
    # SDL2: both of its renderers work in a page: WebGL (opengles2) and the 2D canvas (software).
    # Threads are left out (a page without shared memory has none); each check of its configure
    # is a full link.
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
}

other_lane() {
    cmake_lib freetype "$(fetch freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
        -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

    cmake_lib box2d "$(fetch box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
        -DBOX2D_BUILD_DOCS=OFF -DCMAKE_CXX_FLAGS=-fexceptions

    # fmt throws format errors: it is built with exceptions, as the game is.
    cmake_lib fmt "$(fetch fmtlib)" -DFMT_DOC=OFF -DFMT_TEST=OFF -DCMAKE_CXX_FLAGS=-fexceptions

    cmake_lib nlohmann-json "$(fetch nlohmann-json3)" -DJSON_BuildTests=OFF -DJSON_Install=ON

    if [[ " ${LIBS[*]} " == *" libvorbis "* ]]; then
        cmake_lib ogg "$(fetch libogg)" -DINSTALL_DOCS=OFF
        cmake_lib vorbis "$(fetch libvorbis)"
    fi
}

sdl_lane &
sdl_pid=$!
other_lane &
other_pid=$!
# Both are waited for (a lane that failed has said why), so that neither is still writing when
# the folder goes.
sdl_status=0
other_status=0
wait "$sdl_pid" || sdl_status=$?
wait "$other_pid" || other_status=$?
if [ "$sdl_status" != 0 ] || [ "$other_status" != 0 ]; then exit 1; fi

cmake_lib sdl2-ttf "$(fetch libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2TTF_SAMPLES=OFF
write_pc SDL2_ttf "sdl2 freetype2" "-L\${libdir} -lSDL2_ttf" "-I\${includedir}/SDL2"

# OpenAL is emscripten's own, over Web Audio: no library to build, only its name to give.
write_pc openal "" "-lopenal" ""

# The pkg-config files name the folder they were installed in: they must name the set's. (The
# static libraries keep the source paths of their assertions, which only a message shows.)
grep -rlIF "$PREFIX" "$PREFIX" | while read -r f; do
    PREFIX="$PREFIX" SET="$SET" perl -pi -e 's/\Q$ENV{PREFIX}\E/$ENV{SET}/g' "$f"
done
echo "$WANT" >"$PREFIX/.built"
# (A set of the same key without its stamp is a broken one: this build replaces it.)
rm -rf "$SET"
mv -T "$PREFIX" "$SET"
use_set
log "done"
