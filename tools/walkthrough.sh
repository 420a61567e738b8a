#!/usr/bin/env bash
# Walks the installer along a road on a virtual X server, as a user would, saves a screenshot of each
# step, checks what the steps did, the files left in the target and the exit status, and prints a
# summary. The roads:
#   whole           the NFO viewer opened and closed, the music paused and resumed (rendered into a file
#                   by SDL's disk audio driver), a new folder made, the chooser's OK, the installation,
#                   Quit; the target then holds exactly the expected tree
#   missing-volume  the release's second volume taken away: a new folder, the chooser's OK, the message
#                   that the volume is missing, its OK; the target then holds only complete files of the
#                   expected tree, no part of the entry that runs on into the missing volume, no temporary
#
#   walkthrough.sh <installer> <release directory> <expected tree> <output folder> <close-window> [road]
#
# Every wait polls the window state (or the files) against a deadline, a road stops at its first failure,
# and nothing can hang: the installer and the X server run under hard timeouts, and everything started
# here is ended on the way out.
set -uo pipefail

installer=$(realpath "$1") release_source=$(realpath "$2") expected=$(realpath "$3") out=$(realpath -m "$4")
close_window=$(realpath "$5") road=${6:-whole}
wait_limit=${ZUD_WALK_WAIT:-60}    # seconds one step may take
hard_limit=${ZUD_WALK_LIMIT:-300}  # seconds the installer may run in all
main_title='Vlek - Install 1.15'
box_title='Installer'

rm -rf "$out"
mkdir -p "$out"
work=$out/release
cp -r "$release_source" "$work"
[ "$road" = missing-volume ] && rm -f "$work/release.r00" "$work/release.c00"
log=$out/installer.log
audio=$out/music.raw

xvfb_pid= installer_pid=
failures=() passed=()
cleanup() {
  [ -n "$installer_pid" ] && kill "$installer_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

fail() {  # notes the failure with a screenshot; false, so that the road stops there
  failures+=("$1")
  shot "failure-$(( ${#failures[@]} ))"
  return 1
}
ok() { passed+=("$1"); }

shot_number=0
shot() {
  shot_number=$((shot_number + 1))
  local name
  name=$(printf '%02d-%s.png' "$shot_number" "$1")
  xwd -root -silent 2>/dev/null | convert xwd:- "png:$out/$name" 2>/dev/null || echo "(no screenshot $name)" >&2
}

# Polls `condition` (a command) every 0.2 s until it succeeds; false after the step's deadline, or at
# once when the installer has gone or shows a message box that nobody asked for.
wait_until() {
  local deadline=$((SECONDS + wait_limit))
  while ! "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then return 1; fi
    if [ "${allow_exit:-0}" != 1 ] && ! kill -0 "$installer_pid" 2>/dev/null; then return 1; fi
    if [ "${allow_box:-0}" != 1 ] && xdotool search --onlyvisible --name "^${box_title}\$" >/dev/null 2>&1; then
      echo "message box on the screen" >&2
      return 1
    fi
    sleep 0.2
  done
}

visible_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
window_shown() { [ -n "$(visible_window "$1")" ]; }

# The main window's picture: a transition in its panel area has ended when the picture has changed and
# then stays the same between two looks.
main_picture() { xwd -id "$main" -silent 2>/dev/null | md5sum | cut -d' ' -f1; }
picture_before= picture_last=
picture_still() {
  local now
  now=$(main_picture)
  [ "$now" = "$picture_last" ] && [ "$now" != "$picture_before" ] && return 0
  picture_last=$now
  return 1
}
settle() {  # waits until the picture stays the same
  picture_before= picture_last=
  wait_until picture_still
}
settle_after() {  # runs the action, then waits for the picture to change and come to rest
  picture_before=$(main_picture) picture_last=
  "$@"
  wait_until picture_still
}

# Clicks at (x, y) of the main window's client area (inside its one-pixel border).
click_at() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$main")"
  xdotool mousemove --sync $((X + 1 + $1)) $((Y + 1 + $2)) click 1
}
nfo_button() { click_at 158 376; }
music_button() { click_at 242 376; }
quit_button() { click_at 324 376; }
chooser_ok() { click_at $((40 + 265)) $((110 + 44)); }
chooser_new_folder() { click_at $((40 + 265)) $((110 + 82)); }
name_field() { click_at $((40 + 111 + 100)) $((110 + 72 + 10)); }

audio_size() { stat -c %s "$audio" 2>/dev/null || echo 0; }
audio_reaches() { [ "$(audio_size)" -ge "$1" ]; }
# True when the bytes from..from+count of the rendered music are all zero; the driver goes on writing
# silence while the music is paused.
audio_silent() { [ "$(tail -c +$(($1 + 1)) "$audio" | head -c "$2" | tr -d '\0' | wc -c)" -eq 0 ]; }
audio_sounds_after() { [ "$(tail -c +$(($1 + 1)) "$audio" | tr -d '\0' | head -c 1 | wc -c)" -eq 1 ]; }
chunk=65536  # bytes of rendered music, well past what the output held when a button was pressed

installed_files_complete() {
  local file
  while IFS= read -r file; do
    [ -f "$target/$file" ] && [ "$(stat -c %s "$target/$file")" -eq "$(stat -c %s "$expected/$file")" ] || return 1
  done < <(cd "$expected" && find . -type f)
}
# Closes the NFO viewer by its close box; the request goes again every two seconds until the viewer
# has gone (one sent while the viewer was still being shown could go unanswered).
close_asked_at=
viewer_closed() {
  local viewer
  viewer=$(visible_window 'VLEK-DEMO.NFO')
  [ -z "$viewer" ] && return 0
  if [ -z "$close_asked_at" ] || [ $((SECONDS - close_asked_at)) -ge 2 ]; then
    "$close_window" "$viewer"
    close_asked_at=$SECONDS
  fi
  return 1
}
installer_ended() { ! kill -0 "$installer_pid" 2>/dev/null; }

# --- the virtual X server ---
display_file=$out/display
timeout -s KILL $((hard_limit + 60)) Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$display_file" \
  >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$display_file" ] && break; sleep 0.1; done
if [ ! -s "$display_file" ]; then
  echo "walk-through: the virtual X server did not start (see $out/xvfb.log)" >&2
  exit 1
fi
export DISPLAY=:$(head -n 1 "$display_file")
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

# --- the installer, in its release directory, with the music rendered into a file ---
# In a sanitizer build the leak checker runs at the exit; system libraries keep some memory until the
# process ends (fontconfig its caches, D-Bus a connection buffer), which is no leak of ours.
printf 'leak:libfontconfig.so\nleak:libdbus-1.so\n' >"$out/leaks-of-system-libraries"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$out/leaks-of-system-libraries"
(cd "$work" && exec env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" timeout -s KILL "$hard_limit" "$installer") \
  >"$log" 2>&1 &
installer_pid=$!
target=$work/RELEASE  # the new folder: the default name in the directory the installer starts in

step_start() {
  if wait_until window_shown "$main_title"; then
    main=$(visible_window "$main_title")
    settle  # the chooser slides in at start-up
    shot start
    ok "the main window opened without a message box, the chooser slid in"
  else
    fail "the main window did not open (or a message box came)" || return
  fi
}

step_nfo() {
  nfo_button
  if wait_until window_shown 'VLEK-DEMO.NFO'; then
    shot nfo-open
    if wait_until viewer_closed; then
      sleep 0.2
      shot nfo-closed
      ok "the NFO viewer opened with the NFO's name and closed by its close box"
    else
      fail "the NFO viewer did not close" || return
    fi
  else
    fail "the NFO viewer did not open" || return
  fi
}

step_music() {
  if wait_until audio_sounds_after 0; then
    ok "the music is rendered"
  else
    fail "no music was rendered" || return
  fi
  local paused_at resumed_at
  paused_at=$(audio_size)
  music_button
  if wait_until audio_reaches $((paused_at + 5 * chunk)) && audio_silent $((paused_at + chunk)) $((4 * chunk)); then
    shot music-paused
    ok "the music button pauses the music"
  else
    fail "the music went on after the music button" || return
  fi
  resumed_at=$(audio_size)
  music_button
  if wait_until audio_sounds_after "$resumed_at"; then
    shot music-resumed
    ok "the music button resumes the music"
  else
    fail "the music did not resume" || return
  fi
}

step_new_folder() {
  if settle_after chooser_new_folder; then
    shot new-folder-panel
    name_field
    xdotool key --delay 50 End Return
    if wait_until test -d "$target" && settle; then
      shot folder-made
      ok "a new folder was made with Enter in the name field"
    else
      fail "the new folder was not made" || return
    fi
  else
    fail "the new-folder panel did not slide in" || return
  fi
}

step_install() {
  chooser_ok
  if wait_until installed_files_complete && settle; then
    shot installed
    ok "the chooser's OK installed the release"
  else
    fail "the installation did not complete" || return
  fi
}

step_missing_volume() {
  chooser_ok
  if allow_box=1 wait_until window_shown "$box_title"; then
    sleep 0.3
    shot volume-missing
    xdotool windowfocus --sync "$(visible_window "$box_title")" key Return
    ok "the missing volume was reported"
  else
    fail "no message came for the missing volume" || return
  fi
}

# The installer ends by itself after `what`; its status must be 255.
step_end() {
  local what=$1
  if allow_exit=1 allow_box=1 wait_until installer_ended; then
    wait "$installer_pid"
    status=$?
    installer_pid=
    if [ "$status" -eq 255 ]; then
      ok "$what ended the installer with status 255"
    else
      fail "$what ended the installer with status $status instead of 255" || return
    fi
  else
    fail "the installer did not end after $what" || return
  fi
}

# Every file left in the target is complete and one of the release's; nothing else is there.
only_complete_files_left() {
  local file
  while IFS= read -r file; do
    [ -f "$expected/$file" ] && cmp -s "$expected/$file" "$target/$file" || { echo "left in the target: $file"; return 1; }
  done < <(cd "$target" && find . -type f)
}

walk_whole() {
  step_start && step_nfo && step_music && step_new_folder && step_install && quit_button && step_end Quit || return
  if [ -d "$target" ] && diff -r "$expected" "$target" >"$out/differences.txt" 2>&1; then
    ok "the installed files are the release's, nothing more (no temporaries)"
  else
    fail "the installed files differ from the release (see $out/differences.txt)" || return
  fi
}

walk_missing_volume() {
  step_start && step_new_folder && step_missing_volume && step_end "the missing volume's message" || return
  if [ -d "$target" ] && only_complete_files_left >"$out/differences.txt" 2>&1; then
    ok "only complete files of the release are left in the target, no temporaries"
  else
    fail "the target holds what it should not (see $out/differences.txt)" || return
  fi
}

status=
case $road in
  whole) walk_whole ;;
  missing-volume) walk_missing_volume ;;
  *) fail "no road named $road" ;;
esac

echo
echo "Walk-through of the installer on $(basename "$release_source"), road $road:"
for line in "${passed[@]}"; do echo "  ok    $line"; done
for line in "${failures[@]}"; do echo "  FAIL  $line"; done
echo "Screenshots and the installer's output: $out"
if [ ${#failures[@]} -ne 0 ]; then
  # A later run overwrites the folder: what the installer and the X server said goes with the result.
  if [ -n "$installer_pid" ] && ! kill -0 "$installer_pid" 2>/dev/null; then
    wait "$installer_pid"
    echo "--- the installer had ended, status $?"
  fi
  echo "--- the installer's output (last lines):"
  tail -n 40 "$log" 2>/dev/null
  echo "--- the X server's output (last lines):"
  tail -n 20 "$out/xvfb.log" 2>/dev/null
  exit 1
fi
