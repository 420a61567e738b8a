#!/usr/bin/env bash
# The main job: does all set-up, builds everything, makes the demo releases and runs the installer on
# one of them (the demo release directory is the installer's current directory).
#
#   run-demo.sh [--ace] [--walkthrough]
#     --ace          the ACE demo release (two ACE volumes, an empty directory) instead of the RAR one
#     --walkthrough  walks the installer through its whole road by itself on a virtual X server, with
#                    screenshots, checks and a summary; the default without a display
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZUD_BUILD_DIR:-$root/build}
variant=rar
walkthrough=no
for argument in "$@"; do
  case $argument in
    --ace) variant=ace ;;
    --walkthrough) walkthrough=yes ;;
    *) echo "usage: $0 [--ace] [--walkthrough]" >&2; exit 2 ;;
  esac
done
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then walkthrough=yes; fi

bash "$root/tools/install-packages.sh"
cmake -S "$root" -B "$build" -G Ninja
cmake --build "$build" -j "$(nproc)"
demo=$build/demo
[ "$variant" = ace ] && demo=$build/demo-ace

if [ "$walkthrough" = yes ]; then
  exec bash "$root/tools/walkthrough.sh" "$build/bin/installer" "$demo" "$demo.expected" \
    "$build/walkthrough-$variant" "$build/bin/close-window"
fi
cd "$demo"
exec "$build/bin/installer"
