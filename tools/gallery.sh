#!/bin/sh
# Builds the two galleries in build/run and runs them: the component library's sheets land in
# build/run/gallery/quintel, the kit's pages in three themes in build/run/gallery/uikit/<theme>
# (light, dark, a11y), each folder with a gallery.txt index. Both draw under a private Xvfb of
# their own with OpenGL; the kit's gallery runs on a private session bus.
# Usage: tools/gallery.sh        (KORVANTA_JOBS=N builds with N jobs; default: every core)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

jobs=${KORVANTA_JOBS:-$(nproc 2>/dev/null || echo 4)}
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANTA_DEPLOYMENT=local
cmake --build build/run -j "$jobs" --target quintel_gallery uikit_gallery
# The galleries' own folders, whatever the caller set.
unset KORVANTA_GALLERY_DIR
ctest --test-dir build/run -R '^(quintel|uikit)_gallery$' --output-on-failure
echo "gallery pictures: $root/build/run/gallery/quintel and $root/build/run/gallery/uikit"
