#!/usr/bin/env bash
# Makes every sound of the game into content/sounds/: the effects, the letter and combo notes and
# the two music tracks, as mono 44.1 kHz Ogg Vorbis, and content/sounds/sounds.json that names
# them. make-sounds.py synthesises the samples (python3, standard library only); sox encodes them.
# Needs sox with Ogg Vorbis (apt-get install sox libsox-fmt-all). The files are committed; run
# this again after changing a sound. Each run gives byte-identical files: the generator's random
# choices are seeded by name and sox runs with -R (its own random numbers fixed too).
#
#   make-sounds.sh [NAME...]   NAME: only these sounds (e.g. Magic Letter3); sounds.json is kept
#
# Ends with a table of every file: duration, peak level and size.
set -euo pipefail

Root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
Out="$Root/content/sounds"

if ! command -v sox >/dev/null || ! sox -h 2>/dev/null | grep -qw vorbis; then
  echo "make-sounds.sh: needs sox with Ogg Vorbis: apt-get install sox libsox-fmt-all" >&2
  exit 1
fi

Work="$(mktemp -d)"
trap 'rm -rf "$Work"' EXIT

python3 "$Root/tools/content/make-sounds.py" "$Work" "$@"

# Decoded peak of a sound file in dBFS, to one decimal.
PeakDb() {
  sox "$1" -n stat 2>&1 | awk '/^Maximum amplitude/ {m = $3} /^Minimum amplitude/ {n = -$3}
    END {if (n > m) m = n; printf "%.2f", 20 * log(m) / log(10)}'
}

# Encodes one sound at the given gain.
Encode() {
  local Name="$1" Quality="$2" Gain="$3"
  sox -R -t f32 -r 44100 -c 1 "$Work/$Name.f32" \
    --comment "TITLE=$Name" --add-comment "ARTIST=letterpath" --add-comment "LICENSE=CC0-1.0" \
    -C "$Quality" "$Out/$Name.ogg" vol "$Gain"
}

mkdir -p "$Out"
if [ $# -eq 0 ]; then
  rm -f "$Out"/*.ogg
fi
# Vorbis moves a peak by a few tenths of a dB either way, so a file that came out above its
# ceiling is encoded again a little quieter, until it is at or below it.
while read -r Name Quality Ceiling; do
  Gain=1
  for Try in 1 2 3 4 5 6; do
    Encode "$Name" "$Quality" "$Gain"
    Next="$(awk -v p="$(PeakDb "$Out/$Name.ogg")" -v c="$Ceiling" -v g="$Gain" \
      'BEGIN {if (p + 0 > c + 0.0) printf "%.4f", g * 10 ^ ((c - p - 0.1) / 20); else print "done"}')"
    [ "$Next" = done ] && break
    Gain="$Next"
  done
done <"$Work/list.txt"

printf '%-12s %9s %9s %9s %8s\n' file seconds "peak dB" "RMS dB" bytes
Total=0
while read -r Name Quality Ceiling; do
  File="$Out/$Name.ogg"
  Seconds="$(soxi -D "$File")"
  Rms="$(sox "$File" -n stats 2>&1 | awk '/^RMS lev dB/ {print $4}')"
  Bytes="$(stat -c %s "$File")"
  Total=$((Total + Bytes))
  printf '%-12s %9.3f %9.1f %9.1f %8d\n' "$Name" "$Seconds" "$(PeakDb "$File")" "$Rms" "$Bytes"
done <"$Work/list.txt"
echo "total $Total bytes"
