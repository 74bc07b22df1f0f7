#!/usr/bin/env bash
# Wall time from the player's start to its title on the screen (the first
# frame drawn in its window: the first pixel that is not black), Release, on
# X11; prints each run and the median.
#   bench/start_time.sh [RUNS]   (default 5) on $DISPLAY, or a virtual screen
#                                of $SCREEN (default 1024x768x24) when none
#   PLAYER=path/tovaro ...       another build of the player (the demo stays
#                                build/release's)
# The window is read every 10 ms or so (xdotool, xwd): a run's time is late
# by up to one read. Build first: cmake --build build/release --target tovaro demo
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-5}"
player="${PLAYER:-$root/build/release/tovaro}"
demo="$root/build/release/demo"
[ -x "$player" ] && [ -d "$demo" ] || { echo "build the player and the demo first (see the top of $0)" >&2; exit 1; }
for tool in xdotool xwd python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done
if [ -z "${DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "no DISPLAY and no xvfb-run (apt-get install -y xvfb)" >&2; exit 1; }
  exec xvfb-run -a -s "-screen 0 ${SCREEN:-1024x768x24}" "$0" "$runs"
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy
python3 - "$player" "$demo" "$work" "$runs" <<'EOF'
import shutil, statistics, struct, subprocess, sys, time

player, demo, work, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])

def drawn(window):
    # Any pixel that is not black in the window's picture (xwd's format: a
    # header, colour entries of 12 bytes, the pixels).
    img = subprocess.run(["xwd", "-silent", "-id", window], capture_output=True).stdout
    if len(img) < 80:
        return False
    header, colours = struct.unpack(">I", img[0:4])[0], struct.unpack(">I", img[76:80])[0]
    return any(img[header + 12 * colours:])

times = []
for run in range(runs):
    game = f"{work}/game{run}"
    shutil.copytree(demo, game)
    start = time.monotonic()
    p = subprocess.Popen([player, game], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shown = None
    while shown is None and time.monotonic() - start < 60 and p.poll() is None:
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(p.pid)],
                             capture_output=True, text=True).stdout.split()
        if ids and drawn(ids[0]):
            shown = time.monotonic() - start
        else:
            time.sleep(0.005)
    p.kill()
    p.wait()
    if shown is None:
        sys.exit(f"run {run + 1}: no title within a minute")
    times.append(shown)
    print(f"run {run + 1}: {shown:.3f} s")
print(f"median of {runs}: {statistics.median(times):.3f} s")
EOF
