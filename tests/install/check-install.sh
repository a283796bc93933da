#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks it is laid out like a desktop program (programs, menu
# entries, icons, software-centre metadata, each valid), then builds the Debian package and inspects it.
# Usage: check-install.sh <build folder>
set -euo pipefail
build=$1
prefix=$(mktemp -d)
packages=$(mktemp -d)
trap 'rm -rf "$prefix" "$packages"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for program in zentrova zentrova-import zentrova-scalemonitor; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program not installed"
done
for entry in org.zentrova.Zentrova org.zentrova.ScaleMonitor; do
  desktop=$prefix/share/applications/$entry.desktop
  [ -f "$desktop" ] || fail "$entry.desktop not installed"
  desktop-file-validate "$desktop" || fail "$entry.desktop is not valid"
  exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ -x "$prefix/bin/$exec" ] || fail "$entry.desktop starts $exec, which is not installed"
done
for size in 16 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/org.zentrova.Zentrova.png
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  file -b "$icon" | grep -q "^PNG image data, $size x $size," || fail "the ${size}x${size} icon is not a PNG of that size"
done
metainfo=$prefix/share/metainfo/org.zentrova.Zentrova.metainfo.xml
[ -f "$metainfo" ] || fail "no AppStream metadata"
appstreamcli validate --no-net "$metainfo" >/dev/null || fail "the AppStream metadata is not valid"

(cd "$build" && cpack -G DEB -B "$packages" >/dev/null) || fail "cpack"
deb=$(ls "$packages"/zentrova_*.deb 2>/dev/null | head -1 || true)
[ -n "$deb" ] || fail "cpack made no Debian package"
info=$(dpkg-deb --info "$deb")
contents=$(dpkg-deb --contents "$deb")
for needed in "Package: zentrova" "Section: graphics" "libqt6widgets6" "libexiv2-27" "libjpeg62-turbo" "libnettle8"; do
  grep -q "$needed" <<<"$info" || fail "the package's control lacks $needed"
done
for path in ./usr/bin/zentrova ./usr/bin/zentrova-import ./usr/bin/zentrova-scalemonitor \
            ./usr/share/applications/org.zentrova.Zentrova.desktop ./usr/share/metainfo/org.zentrova.Zentrova.metainfo.xml \
            ./usr/share/icons/hicolor/256x256/apps/org.zentrova.Zentrova.png; do
  grep -q " $path\$" <<<"$contents" || fail "the package lacks $path"
done
echo "installed layout, menu entries, icons, metadata and the Debian package are as they should be"
