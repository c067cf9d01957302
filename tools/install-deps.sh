#!/bin/sh
# Installs every Debian package that building, testing and running korvanta needs.
# Non-interactive; runs apt-get update only when something is missing; does nothing
# when everything is present. Works as root or through sudo.
set -eu

PACKAGES="
ca-certificates
build-essential
cmake
ninja-build
ccache
git
pkg-config
file
openssl
libssl-dev
zlib1g-dev
libx11-dev
libxext-dev
libxtst-dev
qt6-base-dev
qt6-base-dev-tools
qt6-declarative-dev
qt6-declarative-dev-tools
qt6-tools-dev
qt6-tools-dev-tools
qt6-l10n-tools
qt6-multimedia-dev
qt6-svg-dev
qt6-httpserver-dev
qt6-websockets-dev
qt6-5compat-dev
qt6-shadertools-dev
qml6-module-qt5compat-graphicaleffects
fonts-roboto
qt6-qpa-plugins
qml6-module-qtqml
qml6-module-qtqml-models
qml6-module-qtqml-workerscript
qml6-module-qtquick
qml6-module-qtquick-controls
qml6-module-qtquick-layouts
qml6-module-qtquick-particles
qml6-module-qtquick-shapes
qml6-module-qtquick-templates
qml6-module-qtquick-window
qml6-module-qttest
libgl-dev
libqt6opengl6-dev
protobuf-compiler
libprotobuf-dev
libgrpc++-dev
libgrpc-dev
protobuf-compiler-grpc
golang-github-gogo-googleapis-dev
libgtest-dev
libgmock-dev
googletest
libbenchmark-dev
libspeexdsp-dev
xvfb
xauth
xcompmgr
dbus-daemon
at-spi2-core
python3
python3-dbusmock
libgl1-mesa-dri
tzdata
libpulse-dev
pulseaudio
pulseaudio-utils
libwebrtc-audio-processing-dev
libsndfile1-dev
wabt
espeak-ng
sox
libopus-dev
opus-tools
stress-ng
clang
libclang-rt-14-dev
qtkeychain-qt6-dev
libsecret-1-0
gnome-keyring
libyuv-dev
libvpx-dev
libopencv-core-dev
libopencv-imgproc-dev
libopencv-videoio-dev
pocl-opencl-icd
ocl-icd-libopencl1
python3-onnx
qml6-module-qtmultimedia
fonts-dejavu-core
tinyproxy-bin
python3-fonttools
python3-pil
fonts-material-design-icons-iconfont
fonts-materialdesignicons-webfont
fonts-noto-color-emoji
fonts-roboto-unhinted
libxcb1-dev
libxcb-shm0-dev
libxcb-composite0-dev
libxcb-xfixes0-dev
libxcb-res0-dev
libxcb-xtest0-dev
libfuse3-dev
fuse3
libopencv-videoio-dev
"

# RNNoise's WebAssembly release comes through npm: Debian's node and npm only when no npm is
# there (a node from elsewhere conflicts with Debian's).
if ! command -v npm >/dev/null 2>&1; then
    PACKAGES="$PACKAGES nodejs npm"
fi

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    echo "install-deps: all packages present"
    sh "$(dirname "$0")/fetch-rnnoise.sh"
    exec sh "$(dirname "$0")/fetch-onnxruntime.sh"
fi

SUDO=""
if [ "$(id -u)" != "0" ]; then
    SUDO="sudo"
fi

echo "install-deps: installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# shellcheck disable=SC2086
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing

sh "$(dirname "$0")/fetch-rnnoise.sh"
exec sh "$(dirname "$0")/fetch-onnxruntime.sh"
