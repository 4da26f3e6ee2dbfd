#!/bin/sh
# Installs the Debian packages and the luabind sources the build needs.
set -e
cd "$(dirname "$0")/.."

SUDO=""
[ "$(id -u)" = 0 ] || SUDO="sudo"

PACKAGES="build-essential cmake ninja-build pkg-config ccache clang llvm libclang-rt-14-dev \
 juce-modules-source juce-tools \
 libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev libxcursor-dev libxtst-dev \
 libfreetype-dev libasound2-dev libpng-dev libjpeg-dev libflac-dev libvorbis-dev libogg-dev \
 liblua5.1-0-dev lua5.1 lua-bitop libboost-dev libusb-1.0-0-dev \
 libgtest-dev libgmock-dev libbenchmark-dev lua-dkjson lua-inspect fonts-dseg fonts-glasstty fonts-3270 fonts-monoid fonts-dejavu-core xvfb xauth x11-apps xdotool openbox imagemagick dpkg-dev"

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
fi

# luabind 0.9.1 from Debian's source package, compiled by our build against Lua 5.1.
if [ ! -f third_party/luabind/src/class.cpp ]; then
    if ! apt-get source --help >/dev/null 2>&1 || ! (apt-cache showsrc luabind 2>/dev/null | grep -q '^Package: luabind'); then
        for f in /etc/apt/sources.list.d/debian.sources /etc/apt/sources.list; do
            [ -f "$f" ] || continue
            case "$f" in
                *.sources) sed 's/^Types: deb$/Types: deb-src/' "$f" | $SUDO tee /etc/apt/sources.list.d/zarvo-src.sources >/dev/null ;;
                *) grep '^deb ' "$f" | sed 's/^deb /deb-src /' | $SUDO tee /etc/apt/sources.list.d/zarvo-src.list >/dev/null ;;
            esac
            break
        done
        $SUDO apt-get update -q
    fi
    rm -rf third_party/luabind third_party/luabind-src
    mkdir -p third_party/luabind-src
    (cd third_party/luabind-src && apt-get source -q --download-only luabind && dpkg-source -x luabind_*.dsc luabind)
    mv third_party/luabind-src/luabind third_party/luabind
    rm -rf third_party/luabind-src
fi
