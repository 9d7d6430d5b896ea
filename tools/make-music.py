#!/usr/bin/env python3
"""Composes the game's music as MIDI and renders it into <data folder>/Music/.

Each track is written note by note from a chord progression, a bass line, arpeggios, a melody drawn from the
chords with a fixed seed, and drums; it is rendered with fluidsynth and a General MIDI sound font from Debian, cut to
a whole number of bars so that it loops, and encoded with oggenc. A track is rendered again only when its notes or
the sound font changed (a hash is kept beside the output).

    make-music.py DATA_FOLDER
    make-music.py --list
"""

import concurrent.futures
import hashlib
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

SOUND_FONTS = ["/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
               "/usr/share/sounds/sf3/default-GM.sf3", "/usr/share/sounds/sf3/MuseScore_General.sf3"]
TICKS = 480  # per quarter note
# Part of every track's hash: changing how tracks are rendered renders them again.
RENDERING = "fluidsynth -g 0.7 -r 44100 -C 0, whole bars, norm -3, oggenc -q 4"


def vlq(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


class Song:
    """Notes by channel in ticks; written as a format-1 standard MIDI file."""

    def __init__(self, tempo):
        self.tempo = tempo
        self.events = []  # (tick, order, bytes)
        self.programs = {}

    def program(self, channel, number, volume=100, pan=64, reverb=60, chorus=0):
        self.programs[channel] = (number, volume, pan, reverb, chorus)

    def note(self, channel, start, length, pitch, velocity):
        start, length = int(start), max(1, int(length))
        self.events.append((start, 1, bytes([0x90 | channel, pitch, velocity])))
        self.events.append((start + length, 0, bytes([0x80 | channel, pitch, 0])))

    def midi(self):
        track = bytearray()
        track += vlq(0) + b"\xff\x51\x03" + struct.pack(">I", int(60000000 / self.tempo))[1:]
        for channel, (number, volume, pan, reverb, chorus) in sorted(self.programs.items()):
            if channel != 9:
                track += vlq(0) + bytes([0xC0 | channel, number])
            for controller, value in ((7, volume), (10, pan), (91, reverb), (93, chorus)):
                track += vlq(0) + bytes([0xB0 | channel, controller, value])
        now = 0
        for tick, _, data in sorted(self.events, key=lambda e: (e[0], e[1])):
            track += vlq(tick - now) + data
            now = tick
        track += vlq(0) + b"\xff\x2f\x00"
        return b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS) + b"MTrk" + struct.pack(">I", len(track)) + bytes(track)


NOTE = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6, "G": 7, "G#": 8,
        "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}
QUALITY = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10), "maj7": (0, 4, 7, 11),
           "sus2": (0, 2, 7), "sus4": (0, 5, 7), "add9": (0, 4, 7, 14), "m9": (0, 3, 7, 10, 14)}


def parse_chord(text):
    root = text[:2] if len(text) > 1 and text[1] in "#b" else text[:1]
    return NOTE[root], QUALITY[text[len(root):]]


def compose(title, tempo, bars_chords, style, seed, instruments):
    """bars_chords: one chord name per bar, repeated to the length of the piece."""
    rnd = random.Random(seed)
    song = Song(tempo)
    lead, pad, bass, arp = instruments
    song.program(0, lead, 92, 70, 70, 30)
    song.program(1, pad, 62, 50, 90, 60)
    song.program(2, bass, 100, 64, 30)
    song.program(3, arp, 70, 84, 70, 20)
    song.program(9, 0, 92, 64, 40)
    bar = TICKS * 4
    # A motif of four rhythm cells, varied each time it returns, keeps the melody singable.
    cells = [[(0, 2), (2, 1), (3, 1)], [(0, 1), (1, 1), (2, 2)], [(0, 3), (3, 1)], [(0, 1.5), (1.5, 0.5), (2, 2)],
             [(0, 1), (1, 0.5), (1.5, 0.5), (2, 1), (3, 1)]]
    motif = [rnd.choice(cells) for _ in range(4)]
    previous = 72
    for b, name in enumerate(bars_chords):
        root, quality = parse_chord(name)
        start = b * bar
        base = 48 + root
        # Pad: the chord held over the bar.
        if style != "drive" or b % 2 == 0:
            for interval in quality[:4]:
                song.note(1, start, bar * (1 if style != "drive" else 2) - 10, base + 12 + interval, 58)
        # Bass.
        if style == "ambient":
            song.note(2, start, bar - 20, base - 12, 70)
        else:
            pattern = [(0, 1.5), (1.5, 0.5), (2, 1), (3, 1)] if style == "drive" else [(0, 2), (2, 1.5), (3.5, 0.5)]
            for k, (beat, length) in enumerate(pattern):
                pitch = base - 12 + (7 if k == 2 and style == "drive" else 0) + (12 if k == len(pattern) - 1 else 0)
                song.note(2, start + beat * TICKS, length * TICKS - 30, pitch, 96 if k == 0 else 80)
        # Arpeggio in eighths (sixteenths when driving).
        step = TICKS // 2 if style != "drive" else TICKS // 4
        tones = [base + 12 + i for i in quality] + [base + 24 + i for i in quality[:2]]
        order = tones + tones[-2:0:-1]
        count = bar // step
        for i in range(count):
            if style == "ambient" and i % 2:
                continue
            song.note(3, start + i * step, step - 20, order[i % len(order)], 50 + (12 if i % 4 == 0 else 0))
        # Melody: chord tones near the previous note on strong beats, passing notes between.
        if style != "ambient" or b % 2 == 1:
            cell = motif[b % 4] if b % 8 < 6 else rnd.choice(cells)
            for beat, length in cell:
                targets = [base + 24 + i for i in quality] + [base + 12 + i for i in quality]
                if beat != int(beat) and rnd.random() < 0.6:
                    pitch = previous + rnd.choice((-2, -1, 1, 2))
                else:
                    pitch = min(targets, key=lambda p: abs(p - previous) + rnd.random() * 4)
                pitch = max(62, min(86, pitch))
                song.note(0, start + beat * TICKS, length * TICKS - 40, pitch, 84 + rnd.randint(-6, 10))
                previous = pitch
        # Drums.
        if style == "ambient":
            if b % 4 == 3:
                song.note(9, start + 3 * TICKS, TICKS, 49, 50)
            continue
        for beat in range(4):
            t = start + beat * TICKS
            if beat in (0, 2) or (style == "drive" and beat == 3 and b % 2):
                song.note(9, t, TICKS // 2, 36, 104)
            if beat in (1, 3):
                song.note(9, t, TICKS // 2, 38 if style == "drive" else 40, 92)
            song.note(9, t, TICKS // 4, 42, 60)
            song.note(9, t + TICKS // 2, TICKS // 4, 42 if style != "drive" else 46, 48)
        if b % 8 == 7:
            for k in range(4):
                song.note(9, start + 3 * TICKS + k * TICKS // 4, TICKS // 4, 45 + 3 * (k % 2), 90)
        if b % 8 == 0:
            song.note(9, start, TICKS * 2, 49, 80)
    seconds = len(bars_chords) * 4 * 60.0 / tempo
    return song.midi(), seconds


def progression(chords, repeats):
    return [c for _ in range(repeats) for c in chords]


TRACKS = {
    # file: (tempo, bars, style, seed, (lead, pad, bass, arpeggio) General MIDI programs)
    "Canvas/Canvas.ogg": (118, progression(["C", "Am", "F", "G", "C", "Em", "F", "G"], 2), "pop", 1, (80, 89, 38, 8)),
    "Ambient.ogg": (72, progression(["Cmaj7", "Am7", "Fmaj7", "Gsus4"], 2), "ambient", 2, (88, 91, 32, 46)),
    "Nebula Drift.ogg": (104, progression(["Dm", "Bb", "F", "C", "Dm", "Bb", "Gm", "A"], 2), "pop", 3,
                         (81, 89, 38, 11)),
    "Ember Run.ogg": (138, progression(["Em", "C", "D", "B", "Em", "C", "Am", "B7"], 2), "drive", 4, (29, 48, 34, 81)),
    "Deep Current.ogg": (96, progression(["Am9", "Fmaj7", "Cmaj7", "G", "Am9", "Fmaj7", "Dm7", "E"], 2), "pop", 5,
                         (73, 92, 33, 10)),
    "Neon Grid.ogg": (126, progression(["F#m", "D", "A", "E", "F#m", "D", "Bm", "C#"], 2), "drive", 6,
                      (84, 90, 39, 81)),
    "Alien.ogg": (112, progression(["Am", "G", "F", "E", "Am", "G", "Dm", "E7"], 2), "drive", 7, (82, 95, 38, 98)),
    "Intro.wav": (118, ["C", "Am", "F", "G"], "pop", 1, (80, 89, 38, 8)),
}


def sound_font():
    for path in SOUND_FONTS:
        if os.path.exists(path):
            return path
    return None


def render(data, name, recipe, font, stamps):
    tempo, bars, style, seed, instruments = recipe
    midi, seconds = compose(name, tempo, bars, style, seed, instruments)
    digest = hashlib.sha1(midi + (RENDERING + font + str(os.path.getsize(font))).encode("utf-8")).hexdigest()
    target = os.path.join(data, "Music", name)
    stamp = os.path.join(stamps, hashlib.sha1(name.encode("utf-8")).hexdigest())
    if os.path.exists(target) and os.path.exists(stamp):
        with open(stamp, encoding="ascii") as f:
            if f.read() == digest:
                return None
    work = tempfile.mkdtemp(prefix="caromble-music-")
    try:
        mid = os.path.join(work, "song.mid")
        raw = os.path.join(work, "raw.wav")
        cut = os.path.join(work, "cut.wav")
        with open(mid, "wb") as f:
            f.write(midi)
        # Loading only the samples the song plays saves most of the time of reading the large sound font. The
        # synthesiser's chorus is off: it renders much of a track out of phase between left and right, which then
        # cancels on a mono speaker (the data test checks that every track's channels agree).
        subprocess.run(["fluidsynth", "-ni", "-q", "-g", "0.7", "-r", "44100", "-C", "0", "-o",
                        "synth.dynamic-sample-loading=1", "-F", raw, font, mid], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Cut to whole bars so that the track loops in time; the tiny fades keep the joint free of clicks.
        subprocess.run(["sox", raw, "-b", "16", cut, "trim", "0", "%.4f" % seconds, "fade", "q", "0.01", "-0",
                        "0.03", "norm", "-3"], check=True)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if name.lower().endswith(".ogg"):
            subprocess.run(["oggenc", "-Q", "-q", "4", "-o", target + ".tmp", cut], check=True)
            os.replace(target + ".tmp", target)
        else:
            shutil.move(cut, target)
        with open(stamp, "w", encoding="ascii") as f:
            f.write(digest)
        return name
    finally:
        shutil.rmtree(work, ignore_errors=True)


def silence(data):
    """"!None.ogg", the track that stands for no music: a second of silence."""
    target = os.path.join(data, "Music", "!None.ogg")
    if os.path.exists(target):
        return False
    work = tempfile.mkdtemp(prefix="caromble-music-")
    try:
        wav = os.path.join(work, "silence.wav")
        subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "trim", "0", "1"], check=True)
        subprocess.run(["oggenc", "-Q", "-o", target + ".tmp", wav], check=True)
        os.replace(target + ".tmp", target)
        return True
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main(argv):
    if len(argv) == 2 and argv[1] == "--list":
        for name in ["!None.ogg", "Theme.ogg"] + sorted(TRACKS):
            print(name)
        return 0
    if len(argv) != 2:
        print(__doc__)
        return 2
    for tool in ("fluidsynth", "sox", "oggenc"):
        if shutil.which(tool) is None:
            print("make-music: %s is missing; the music is not made (install fluidsynth, sox and vorbis-tools)" % tool)
            return 0
    font = sound_font()
    if font is None:
        print("make-music: no General MIDI sound font; the music is not made (install fluid-soundfont-gm)")
        return 0
    data = argv[1]
    os.makedirs(os.path.join(data, "Music"), exist_ok=True)
    stamps = os.path.join(data, ".render-stamps", "music")
    os.makedirs(stamps, exist_ok=True)
    if silence(data):
        print("Made !None.ogg")
    jobs = max(1, min(8, os.cpu_count() or 2))
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for name in pool.map(lambda item: render(data, item[0], item[1], font, stamps), sorted(TRACKS.items())):
            if name:
                print("Rendered %s" % name)
    # "Theme.ogg" is the theme under its list name.
    theme = os.path.join(data, "Music", "Theme.ogg")
    canvas = os.path.join(data, "Music", "Canvas", "Canvas.ogg")
    if os.path.exists(canvas) and (not os.path.exists(theme) or os.path.getmtime(theme) < os.path.getmtime(canvas)):
        shutil.copyfile(canvas, theme)
        print("Made Theme.ogg")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
