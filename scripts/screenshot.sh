#!/usr/bin/env bash
# Draws docs/screenshot.png: the organizer under a virtual X server with a small generated library loaded,
# scaled down for the README. Needs a build (./run.sh or scripts/build.sh) and the test packages.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${BUILD_DIR:-build}/src/main/zentrova
[ -x "$program" ] || scripts/build.sh zentrova
work=$(mktemp -d)
display=:$((90 + RANDOM % 9))
cleanup() { kill "${app:-}" "${wm:-}" "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

# A library: generated pictures over a few months, two of them in an album.
mkdir -p "$work/home" "$work/Pictures/2024" "$work/Pictures/2025"
i=0
for day in 2024:03:02 2024:03:09 2024:05:18 2024:07:21 2024:07:22 2024:12:24 2025:01:01 2025:02:14 2025:04:05 2025:06:30; do
  i=$((i + 1))
  year=${day%%:*}
  file="$work/Pictures/$year/IMG_$(printf %04d $i).jpg"
  convert -seed $i -size 960x640 plasma:fractal -blur 0x2 -quality 85 "$file"
  exiftool -q -overwrite_original "-CreateDate=$day 10:00:00" "-DateTimeOriginal=$day 10:00:00" "$file"
done
for n in 3 4; do
  exiftool -q -overwrite_original "-UserComment=TolvexAlbumTags:Holiday" "$work/Pictures/2024/IMG_000$n.jpg"
done
for file in "$work"/Pictures/*/*.jpg; do                  # file times as the camera left them
  touch -d "$(exiftool -s3 -d '%Y-%m-%d %H:%M:%S' -CreateDate "$file")" "$file"
done

Xvfb "$display" -screen 0 1600x1000x24 >/dev/null 2>&1 & xvfb=$!
sleep 1
DISPLAY=$display openbox >/dev/null 2>&1 & wm=$!
sleep 1
HOME=$work/home DISPLAY=$display "$program" >/dev/null 2>&1 & app=$!
sleep 7                                            # the splash
DISPLAY=$display xdotool key Return                # "Just load a directory"
sleep 1.5
DISPLAY=$display xdotool type --delay 10 "$work/Pictures"
DISPLAY=$display xdotool key Return
sleep 4
sleep 1
DISPLAY=$display import -window root "$work/shot.png"
convert "$work/shot.png" -resize 1000x -colors 200 -strip docs/screenshot.png
echo "docs/screenshot.png: $(stat -c %s docs/screenshot.png) bytes"
