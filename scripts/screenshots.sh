#!/bin/sh
# Makes the pictures of the user's guide from the real programs on the current X display:
#   vobrin.png    the generator after writing its default signal
#   tessikw.png   the analyser's waveform and spectrogram of that signal
#   spectrum.png  the spectrum of one segment, picked with the middle button in the spectrogram
# The signal is written by vobrin itself, in a temporary folder that also gets the palette.
#
# Usage: scripts/screenshots.sh OUTDIR [PROGRAMDIR]   (PROGRAMDIR holds tessikw, vobrin, tessik.xpl;
# default build/run). Needs a display of at least 1700 x 1100, e.g. under
#   xvfb-run -a -s '-screen 0 1700x1100x24' scripts/screenshots.sh docs
# which is what `make screenshots` runs.
set -eu
unset QT_QPA_PLATFORM  # the programs draw on the X display, whatever platform the caller's tests use

[ $# -ge 1 ] || { echo "usage: scripts/screenshots.sh OUTDIR [PROGRAMDIR]" >&2; exit 2; }
mkdir -p "$1"
out=$(cd "$1" && pwd)
programs=$(cd "${2:-build/run}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tessik.XXXXXX")
pids=
cleanup() {
    for p in $pids; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
    echo "screenshots: $*" >&2
    exit 1
}

# The id of the visible window whose title matches the pattern $1 whole, or nothing.
find() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true
}

# The id of that window, waiting for it up to $2 tenths of a second (default 200); without it the
# script ends unless $3 is "try", which returns 1.
window() {
    i=0
    while [ $i -lt "${2:-200}" ]; do
        id=$(find "$1")
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
        i=$((i + 1))
    done
    [ "${3:-}" = try ] && return 1
    fail "no window '$1' appeared"
}

# Waits until no window matches $1.
gone() {
    i=0
    while [ -n "$(find "$1")" ]; do
        [ $i -lt 200 ] || fail "window '$1' stayed"
        sleep 0.1
        i=$((i + 1))
    done
}

# Clicks button $4 (1 left, 2 middle) at ($2, $3) inside the window titled $1.
click() {
    w=$(window "$1")
    xdotool mousemove --window "$w" "$2" "$3" click "${4:-1}"
    sleep 0.3
}

# Chooses item $1 of the analyser's one menu (1 = Read signal) until the window $2 shows. The
# keys are sent again if the menu was not open yet when they came.
menu() {
    n=0
    while [ $n -lt 3 ]; do
        click Tessik 20 10
        xdotool key --delay 50 --repeat "$1" Down
        xdotool key Return
        window "$2" 30 try >/dev/null && return 0
        xdotool key Escape
        n=$((n + 1))
    done
    fail "menu item $1 did not bring up '$2'"
}

shoot() {  # window title, file name
    import -window "$(window "$1")" "$out/$2"
}

# Waits until the file $1 holds $2 bytes.
waitsize() {
    i=0
    while [ "$(wc -c <"$1" 2>/dev/null || echo 0)" -ne "$2" ]; do
        [ $i -lt 100 ] || fail "$1 was not written"
        sleep 0.1
        i=$((i + 1))
    done
}

cp "$programs/tessik.xpl" "$work/"
cd "$work"

# The generator writes its default signal: 50000 samples at 11025 Hz, 100044 bytes.
"$programs/vobrin" & pids="$pids $!"
click Vobrin 58 284
waitsize sample.wav 100044
shoot Vobrin vobrin.png
click Vobrin 170 284  # Quit
mv sample.wav test.wav

# The analyser reads it ("test.wav" is the open dialog's initial name) and draws it.
"$programs/tessikw" & pids="$pids $!"
window "Spectrogram parameters" >/dev/null
menu 1 Open
xdotool key Return
gone Open
# Frequencies up to half the sampling rate, 5512.5 Hz, typed into "Maximum frequency".
click "Spectrogram parameters" 170 196
xdotool key ctrl+a
xdotool type --delay 20 5512.5
click "Spectrogram parameters" 45 402  # Apply
gone "Waveform parameters"
menu 2 "Waveform parameters"
click "Waveform parameters" 45 156  # Apply
gone "Waveform parameters"
sleep 1
# The log sits over the right of the two views; it is moved aside for the picture.
xdotool windowmove "$(window Messages)" 1210 40
sleep 0.5
main=$(window Tessik)
spec=$(window Spectrogram)
eval "$(xdotool getwindowgeometry --shell "$main")"
x0=$X y0=$Y w0=$WIDTH
eval "$(xdotool getwindowgeometry --shell "$spec")"
bottom=$((Y + HEIGHT))
right=$((X + WIDTH > x0 + w0 ? X + WIDTH : x0 + w0))
import -window root -crop "$((right - x0))x$((bottom - y0))+$x0+$y0" +repage "$out/tessikw.png"

# The middle button over the spectrogram brings up the spectrum of the segment under the pointer.
click Spectrogram 400 120 2
window "Spectrum at samples [0-9-]*" >/dev/null
sleep 1
shoot "Spectrum at samples [0-9-]*" spectrum.png
echo "screenshots: wrote vobrin.png, tessikw.png and spectrum.png in $out"
