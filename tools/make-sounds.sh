#!/usr/bin/env bash
# Synthesises the bundled sounds into the game's data folder (the folder "Data" beside the executable, where the
# start-up looks for everything): short effects as WAVs below <data folder>/Sounds/ and the music tracks the
# start-up and the music pickers ask for below <data folder>/Music/ (quiet looping chords, the ".ogg" ones
# encoded with oggenc). Files that exist already are kept, so a build only makes what is missing.
set -euo pipefail
DATA="${1:?usage: make-sounds.sh DATA_FOLDER}"
SOUNDS="$DATA/Sounds"
MUSIC="$DATA/Music"
mkdir -p "$SOUNDS/UI" "$MUSIC"

# make_effect NAME SOX_SYNTH_ARGUMENTS...: a mono 22050 Hz 16-bit effect.
make_effect() {
    local file="$SOUNDS/$1.wav"
    shift
    [ -e "$file" ] && return 0
    sox -n -r 22050 -c 1 -b 16 "$file.tmp.wav" synth "$@" fade q 0.005 -0 0.05 gain -6
    mv "$file.tmp.wav" "$file"
    echo "Made $file"
}

# make_loop FILE SECONDS CHORD...: a soft stereo loop of three-note sine chords, each chord an equal part of the time, with
# a slow tremolo and a little reverb; the ends fade so that the loop joins without a click.
make_loop() {
    local file="$1" seconds="$2"
    shift 2
    [ -e "$file" ] && return 0
    local parts=() part=0 each
    each=$(awk -v s="$seconds" -v n="$#" 'BEGIN { printf "%.3f", s / n }')
    local work
    work="$(mktemp -d)"
    for chord in "$@"; do
        # shellcheck disable=SC2086
        sox -r 44100 -c 3 -n -c 2 -b 16 "$work/$part.wav" synth "$each" $chord remix -m 1,2,3 1,2,3 \
            fade q 0.08 -0 0.08 tremolo 0.5 20 gain -12
        parts+=("$work/$part.wav")
        part=$((part + 1))
    done
    sox "${parts[@]}" "$work/loop.wav" reverb 30 fade q 0.05 -0 0.2 norm -6
    case "$file" in
    *.ogg) oggenc -Q -q 3 -o "$file.tmp.ogg" "$work/loop.wav" && mv "$file.tmp.ogg" "$file" ;;
    *) mv "$work/loop.wav" "$file" ;;
    esac
    rm -rf "$work"
    echo "Made $file"
}

make_effect "UI/Button Action" 0.06 sine 880-1320
make_effect "UI/Button Over" 0.03 sine 1760
make_effect "Bounce" 0.08 sine 440-220
make_effect "Brick Break" 0.15 pinknoise
make_effect "Pickup" 0.2 sine 660-1320

# The track that stands for "no music": a second of silence.
if [ ! -e "$MUSIC/!None.ogg" ]; then
    work="$(mktemp --suffix=.wav)"
    sox -n -r 44100 -c 2 -b 16 "$work" trim 0 1
    oggenc -Q -o "$MUSIC/!None.ogg.tmp.ogg" "$work" && mv "$MUSIC/!None.ogg.tmp.ogg" "$MUSIC/!None.ogg"
    rm -f "$work"
    echo "Made $MUSIC/!None.ogg"
fi
make_loop "$MUSIC/Ambient.ogg" 8 "sine 220 sine 277.18 sine 329.63" "sine 196 sine 246.94 sine 293.66"
make_loop "$MUSIC/Theme.ogg" 8 "sine 261.63 sine 329.63 sine 392" "sine 220 sine 261.63 sine 329.63" \
    "sine 174.61 sine 220 sine 261.63" "sine 196 sine 246.94 sine 293.66"
make_loop "$MUSIC/Intro.wav" 4 "sine 293.66 sine 369.99 sine 440" "sine 329.63 sine 415.3 sine 493.88"
