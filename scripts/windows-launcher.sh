#!/usr/bin/env bash
# Cross-builds the launcher for Windows (build-win/) and runs its tests there under wine: the console
# lines, the exit statuses and the runtime's argument vectors. Installs what is missing first.
# The exit status is the result.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
B=build-win
if [ ! -f "$B/CMakeCache.txt" ]; then
  cmake -S . -B "$B" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DZENTROVA_LAUNCHER_ONLY=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$B" --parallel "$(nproc)"
T=$B/tests/launcher/windows
cp "$B/src/launcher/zentrova-launcher.exe" "$T/"
# A prefix of its own, so the user's wine set-up is neither needed nor touched.
export WINEPREFIX="$PWD/$B/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$WINEPREFIX"/drive_c/users/*/Temp/zentrova-launcher-* # earlier runs' folders
wine "$T/launcher_win_tests.exe" "$(winepath -w "$T")"
