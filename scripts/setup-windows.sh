#!/bin/sh
# Installs what the 64-bit Windows build and its Wine test run need: the Linux build's set-up,
# Debian's MinGW-w64 and Wine packages, and, built from Debian's source packages into
# third_party/mingw, the libraries Debian has no MinGW package of (libpng, libjpeg-turbo,
# Lua 5.1 and libusb; luabind is compiled by the build, as on Linux). A library already built by this
# recipe is not built again.
set -e
cd "$(dirname "$0")/.."
./scripts/setup.sh

SUDO=""
[ "$(id -u)" = 0 ] || SUDO="sudo"

PACKAGES="g++-mingw-w64-x86-64 gcc-mingw-w64-x86-64 mingw-w64 libz-mingw-w64-dev wine64 wine \
 openbox xdotool x11-apps imagemagick"

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
fi

# Changing how a library is built changes this, which builds every library again.
RECIPE=2
TOP=$(pwd)
PREFIX=$TOP/third_party/mingw
SOURCES=$TOP/third_party/mingw-src
TRIPLE=x86_64-w64-mingw32
CC="$TRIPLE-gcc-posix"
AR="$TRIPLE-ar"
. scripts/jobs.sh
mkdir -p "$PREFIX/include" "$PREFIX/lib" "$SOURCES"

is_built()
{
    [ "$(cat "$PREFIX/.built-$1" 2>/dev/null)" = "$RECIPE" ]
}

mark_built()
{
    echo "$RECIPE" > "$PREFIX/.built-$1"
}

# Unpacks Debian's source package $1 into $SOURCES/$1 (with Debian's patches applied): the
# newest version the archive serves (a mirror may list an update before it has its files).
fetch_source()
{
    [ -d "$SOURCES/$1" ] && return 0
    versions=$(apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -rVu)
    if [ -z "$versions" ]; then
        echo "No source package $1: scripts/setup.sh adds the source list" >&2
        exit 1
    fi
    for version in $versions; do
        rm -rf "$SOURCES/$1.tmp"
        mkdir -p "$SOURCES/$1.tmp"
        if (cd "$SOURCES/$1.tmp" && apt-get source -q --download-only "$1=$version" >/dev/null 2>&1); then
            (cd "$SOURCES/$1.tmp" && dpkg-source -x ./*.dsc "$1" >/dev/null)
            mv "$SOURCES/$1.tmp/$1" "$SOURCES/$1"
            rm -rf "$SOURCES/$1.tmp"
            return 0
        fi
    done
    rm -rf "$SOURCES/$1.tmp"
    echo "Could not fetch the source package $1" >&2
    exit 1
}

# Compiles the source files given after the compiler and its flags into objects in $OBJECTS,
# in parallel, and archives them as the static library $LIBRARY.
compile_library()
{
    compiler=$1
    flags=$2
    shift 2
    rm -rf "$OBJECTS"
    mkdir -p "$OBJECTS"
    for f in "$@"; do echo "$f"; done \
        | xargs -P "$JOBS" -I {} sh -c "$compiler $flags -c {} -o \"$OBJECTS/\$(basename {}).o\""
    rm -f "$LIBRARY"
    $AR rcs "$LIBRARY" "$OBJECTS"/*.o
    rm -rf "$OBJECTS"
}

if ! is_built libpng; then
    fetch_source libpng1.6
    src=$SOURCES/libpng1.6
    cp "$src/scripts/pnglibconf.h.prebuilt" "$src/pnglibconf.h"
    OBJECTS=$SOURCES/libpng-objects LIBRARY=$PREFIX/lib/libpng.a
    compile_library "$CC" "-O2 -w -I$src" "$src"/png.c "$src"/pngerror.c "$src"/pngget.c "$src"/pngmem.c \
        "$src"/pngpread.c "$src"/pngread.c "$src"/pngrio.c "$src"/pngrtran.c "$src"/pngrutil.c "$src"/pngset.c \
        "$src"/pngtrans.c "$src"/pngwio.c "$src"/pngwrite.c "$src"/pngwtran.c "$src"/pngwutil.c
    cp "$src/png.h" "$src/pngconf.h" "$src/pnglibconf.h" "$PREFIX/include/"
    mark_built libpng
fi

if ! is_built libjpeg; then
    fetch_source libjpeg-turbo
    rm -rf "$SOURCES/libjpeg-build"
    cmake -S "$SOURCES/libjpeg-turbo" -B "$SOURCES/libjpeg-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$TOP/cmake/toolchains/mingw-w64.cmake" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
        -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_INSTALL_INCLUDEDIR=include -DCMAKE_INSTALL_BINDIR=bin \
        -DENABLE_SHARED=0 -DWITH_SIMD=0 -DWITH_TURBOJPEG=0 >/dev/null
    cmake --build "$SOURCES/libjpeg-build" --parallel "$JOBS" --target jpeg-static >/dev/null
    cp "$SOURCES/libjpeg-build/libjpeg.a" "$PREFIX/lib/libjpeg.a"
    cp "$SOURCES/libjpeg-turbo/jpeglib.h" "$SOURCES/libjpeg-turbo/jmorecfg.h" "$SOURCES/libjpeg-turbo/jerror.h" \
        "$SOURCES/libjpeg-turbo/jpegint.h" \
        "$SOURCES/libjpeg-build/jconfig.h" "$PREFIX/include/"
    # The framework includes jpeglib.h inside a namespace of its own and names that namespace's
    # boolean; when the Windows headers came first, the type is theirs and must be brought in.
    cat >> "$PREFIX/include/jconfig.h" <<'EOF'

#if defined (__cplusplus) && defined (__RPCNDR_H__)
using ::boolean;
#endif
EOF
    rm -rf "$SOURCES/libjpeg-build"
    mark_built libjpeg
fi

if ! is_built lua; then
    fetch_source lua5.1
    src=$SOURCES/lua5.1/src
    OBJECTS=$SOURCES/lua-objects LIBRARY=$PREFIX/lib/liblua5.1.a
    compile_library "$CC" "-O2 -w -I$src" $(ls "$src"/*.c | grep -v -e '/lua\.c$' -e '/luac\.c$' -e '/print\.c$')
    mkdir -p "$PREFIX/include/lua5.1"
    cp "$src/lua.h" "$src/luaconf.h" "$src/lualib.h" "$src/lauxlib.h" "$SOURCES/lua5.1/etc/lua.hpp" \
        "$PREFIX/include/lua5.1/"
    mark_built lua
fi

if ! is_built libusb; then
    fetch_source libusb-1.0
    rm -rf "$SOURCES/libusb-build"
    mkdir -p "$SOURCES/libusb-build"
    (cd "$SOURCES/libusb-build" \
        && "$SOURCES/libusb-1.0/configure" -q --host="$TRIPLE" CC="$CC" --prefix="$PREFIX" --libdir="$PREFIX/lib" \
               --includedir="$PREFIX/include" --disable-shared --enable-static >/dev/null \
        && make -s -j "$JOBS" >/dev/null 2>&1 && make -s install >/dev/null)
    rm -rf "$SOURCES/libusb-build"
    mark_built libusb
fi
