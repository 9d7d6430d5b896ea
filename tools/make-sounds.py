#!/usr/bin/env python3
"""Synthesises the game's sound effects with sox into <data folder>/Sounds/.

Each effect is one or more layers mixed together; a layer is a run of notes or noises made with sox's synth and
shaped by its effects. Effects named ".ogg" are encoded with oggenc. An effect is made again only when its recipe
changed (a hash of the recipe is kept beside the output).

    make-sounds.py DATA_FOLDER
    make-sounds.py --list
"""

import concurrent.futures
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

RATE = "22050"


def note(name):
    """Frequency of a note such as "C5" or "F#4"."""
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2, "G#": -1, "A": 0, "A#": 1,
             "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((names[pitch] + 12 * (octave - 4)) / 12.0)


def tone(seconds, kind, frequency, *effects):
    return (seconds, [kind, str(frequency)], list(effects))


def notes(names, seconds, kind="pluck", *effects):
    return [tone(seconds, kind, "%.2f" % note(n), "fade", "q", "0.005", "-0", str(min(0.05, seconds / 3)),
                 *effects) for n in names]


def chord(names, seconds, kind="pluck", *effects):
    return [[tone(seconds, kind, "%.2f" % note(n), *effects)] for n in names]


EFFECTS = {
    # The empty entry of the sound list: item 0 of a list stands for none.
    "!None.wav": ([[tone(0.01, "sine", 0)]], []),
    "Bounce.wav": ([[tone(0.12, "pluck", 523, "fade", "q", "0", "-0", "0.1")],
                    [tone(0.05, "sine", "900-500", "fade", "q", "0", "-0", "0.04", "gain", "-8")]], ["gain", "-3"]),
    "Pop Brick.wav": ([[tone(0.11, "sine", "700-1700", "fade", "q", "0.002", "-0", "0.08")],
                       [tone(0.07, "pinknoise", "", "highpass", "1800", "fade", "q", "0", "-0", "0.06", "gain", "-6")],
                       [tone(0.09, "pluck", 1320, "gain", "-4")]], ["gain", "-2"]),
    "Brick Break.wav": ([[tone(0.15, "pinknoise", "", "lowpass", "3000", "fade", "q", "0", "-0", "0.14")]], ["gain", "-4"]),
    "Brick Change.wav": ([[tone(0.16, "sine", "500-1400", "fade", "q", "0.005", "-0", "0.1")],
                          [tone(0.16, "triangle", "1000-2800", "fade", "q", "0.005", "-0", "0.1", "gain", "-10")]],
                         ["reverb", "30", "gain", "-6"]),
    "Brick Placed.WAV": ([[tone(0.06, "pluck", 1046, "fade", "q", "0", "-0", "0.05")]], ["gain", "-8"]),
    "Clank.wav": ([[tone(0.22, "square", 190, "lowpass", "1500", "fade", "q", "0", "-0", "0.2", "gain", "-10")],
                   [tone(0.3, "sine", 1230, "tremolo", "30", "60", "fade", "q", "0", "-0", "0.28", "gain", "-6")],
                   [tone(0.3, "sine", 1710, "fade", "q", "0", "-0", "0.25", "gain", "-10")]], ["gain", "-2"]),
    # A shielded brick taking a hit it absorbs: a dull knock with a short metallic ring.
    "Damage.ogg": ([[tone(0.12, "square", 140, "lowpass", "900", "fade", "q", "0", "-0", "0.11", "gain", "-8")],
                    [tone(0.18, "sine", 880, "fade", "q", "0", "-0", "0.16", "gain", "-12")]], ["gain", "-3"]),
    "Start Round.wav": ([notes(["C5", "E5", "G5", "C6"], 0.09) + notes(["G6"], 0.35)],
                        ["reverb", "40", "echo", "0.8", "0.7", "90", "0.25", "gain", "-3"]),
    "Ball In Play.wav": ([[tone(0.28, "sine", "420-1250", "fade", "q", "0.01", "-0", "0.12")],
                          [tone(0.28, "triangle", "840-2500", "fade", "q", "0.01", "-0", "0.12", "gain", "-12")]],
                         ["echo", "0.8", "0.6", "60", "0.3", "gain", "-4"]),
    "Level Ending Tune.WAV": ([notes(["G4", "C5", "E5", "G5"], 0.14, "pluck") + notes(["E5"], 0.12) +
                               notes(["G5"], 0.9),
                               [tone(0.56, "sine", 0)] + notes(["C4"], 1.06, "triangle", "gain", "-8")],
                              ["reverb", "55", "gain", "-2"]),
    "Completed Game.wav": ([notes(["C5", "E5", "G5", "C6", "G5", "C6", "E6"], 0.16) + notes(["G6"], 1.4),
                            [tone(1.12, "sine", 0)] + notes(["C4"], 1.4, "triangle", "gain", "-6")],
                           ["reverb", "60", "gain", "-2"]),
    "Completed Ring Game.wav": ([notes(["G5", "C6", "E6", "G6", "E6", "G6", "C7"], 0.12, "pluck") + notes(["E7"], 1.2),
                                 [tone(0.84, "sine", 0)] + notes(["C5"], 1.2, "triangle", "gain", "-8")],
                                ["reverb", "60", "gain", "-3"]),
    "Teleport.wav": ([[tone(0.3, "sine", "1800-300", "tremolo", "30", "60", "fade", "q", "0.005", "-0", "0.12")],
                      [tone(0.3, "sine", "300-1800", "fade", "q", "0.005", "-0", "0.12", "gain", "-6")]],
                     ["echo", "0.8", "0.5", "40", "0.3", "gain", "-8"]),
    "Difficulty Bonus.ogg": ([notes(["E6", "B6", "E7"], 0.08, "pluck") + notes(["G#7"], 0.4)],
                             ["reverb", "40", "gain", "-6"]),
    "Score.WAV": ([notes(["B5"], 0.07) + notes(["E6"], 0.3)], ["reverb", "30", "gain", "-5"]),
    "Game Over.WAV": ([notes(["G4", "E4", "C4"], 0.3, "sawtooth", "lowpass", "1200") +
                       notes(["G3"], 1.1, "sawtooth", "lowpass", "800", "tremolo", "5", "40")],
                      ["reverb", "50", "gain", "-6"]),
    "Lost Ball.WAV": ([[tone(0.7, "sine", "900-110", "tremolo", "12", "40", "fade", "q", "0.01", "-0", "0.3")],
                       [tone(0.5, "brownnoise", "", "lowpass", "700", "fade", "q", "0.05", "-0", "0.4", "gain", "-6")]],
                      ["reverb", "40", "gain", "-3"]),
    "Rings Earn Ball.ogg": ([notes(["C6", "E6", "G6", "C7", "E7", "G7"], 0.06) + notes(["C8"], 0.4)],
                            ["reverb", "45", "gain", "-6"]),
    "Button Switch.wav": ([[tone(0.02, "square", 1500, "fade", "q", "0", "-0", "0.015")]], ["gain", "-14"]),
    "Timeout.wav": ([notes(["E5"], 0.1, "square", "lowpass", "2500") + [tone(0.06, "sine", 0)] +
                     notes(["A4"], 0.22, "square", "lowpass", "2500")], ["gain", "-12"]),
    "Thrust.wav": ([[tone(0.25, "brownnoise", "", "lowpass", "900", "fade", "q", "0.02", "-0", "0.18")]], ["gain", "-8"]),
    "Multiply 8.wav": ([notes(["C5", "D5", "E5", "G5", "A5", "C6", "D6", "E6"], 0.045, "square", "lowpass", "3000")],
                       ["reverb", "30", "gain", "-12"]),
    "Multiplayer/Ball Change Possession.ogg": ([[tone(0.22, "sine", "300-900", "fade", "q", "0.01", "-0", "0.1")]],
                                               ["gain", "-6"]),
    "Electric/Can Catch.wav": ([[tone(0.5, "square", 110, "lowpass", "900", "tremolo", "16", "70")],
                                [tone(0.5, "sine", 220, "gain", "-6")]], ["gain", "-16"]),
    "Electric/Catch.wav": ([[tone(0.14, "sawtooth", "2200-180", "fade", "q", "0", "-0", "0.1")]], ["gain", "-10"]),
    "Electric/Hold.wav": ([[tone(0.5, "sine", 90)], [tone(0.5, "sine", 180, "tremolo", "10", "50", "gain", "-4")],
                           [tone(0.5, "square", 45, "lowpass", "400", "gain", "-12")]], ["gain", "-14"]),
    "Recall.wav": ([[tone(0.6, "sine", "520-760", "tremolo", "9", "60")],
                    [tone(0.6, "sine", "1040-1520", "gain", "-10")]], ["gain", "-14"]),
    "Default Spark.wav": ([[tone(0.04, "whitenoise", "", "highpass", "4000", "fade", "q", "0", "-0", "0.035")]],
                          ["gain", "-14"]),
    "Power Up.wav": ([[tone(0.35, "sine", "400-1600", "tremolo", "20", "40", "fade", "q", "0.01", "-0", "0.1")],
                      [tone(0.35, "triangle", "800-3200", "gain", "-14")]], ["reverb", "30", "gain", "-5"]),
    "Power Down.wav": ([[tone(0.4, "sine", "1300-260", "tremolo", "14", "40", "fade", "q", "0.01", "-0", "0.12")]],
                       ["reverb", "30", "gain", "-5"]),
    "Extra Ball.wav": ([notes(["G5", "B5", "D6", "G6"], 0.07) + notes(["B6"], 0.35)], ["reverb", "40", "gain", "-4"]),
    "Freeze.wav": ([[tone(0.6, "sine", 2093, "tremolo", "18", "60", "fade", "q", "0.01", "-0", "0.5")],
                    [tone(0.6, "sine", 3136, "fade", "q", "0.1", "-0", "0.5", "gain", "-6")],
                    [tone(0.6, "whitenoise", "", "highpass", "6000", "fade", "q", "0.01", "-0", "0.5", "gain", "-18")]],
                   ["reverb", "70", "gain", "-6"]),
    "Nuclear Beam.wav": ([[tone(0.9, "brownnoise", "", "lowpass", "1500", "fade", "q", "0.02", "-0", "0.6")],
                          [tone(0.9, "sawtooth", "60-30", "lowpass", "600", "fade", "q", "0.02", "-0", "0.6", "gain", "-4")],
                          [tone(0.5, "sine", "1800-200", "fade", "q", "0", "-0", "0.3", "gain", "-8")]],
                         ["reverb", "50", "gain", "-3"]),
    "Explosion.wav": ([[tone(0.7, "brownnoise", "", "lowpass", "1100", "fade", "q", "0", "-0", "0.65")],
                       [tone(0.25, "pinknoise", "", "fade", "q", "0", "-0", "0.2", "gain", "-6")]],
                      ["reverb", "40", "gain", "-2"]),
    "Pickup.wav": ([[tone(0.2, "sine", "660-1320", "fade", "q", "0.005", "-0", "0.1")]], ["gain", "-6"]),
    "UI/Button Action.wav": ([[tone(0.06, "sine", "880-1320", "fade", "q", "0.005", "-0", "0.03")]], ["gain", "-8"]),
    "UI/Button Over.wav": ([[tone(0.03, "sine", 1760, "fade", "q", "0.003", "-0", "0.02")]], ["gain", "-14"]),
    # Bricks that shoot back: a laser zap, a heavy cannon thump and a missile's rising hiss.
    "Fire Gun.ogg": ([[tone(0.12, "square", "1900-500", "lowpass", "4000", "fade", "q", "0", "-0", "0.1")],
                      [tone(0.12, "sine", "3800-1000", "fade", "q", "0", "-0", "0.1", "gain", "-10")]],
                     ["gain", "-10"]),
    "Power Ups/Fire Big Gun.ogg": ([[tone(0.35, "brownnoise", "", "lowpass", "700", "fade", "q", "0", "-0", "0.3")],
                                    [tone(0.2, "sine", "140-50", "fade", "q", "0", "-0", "0.18", "gain", "-2")]],
                                   ["reverb", "30", "gain", "-4"]),
    "Fire Stinger.ogg": ([[tone(0.3, "pinknoise", "", "highpass", "1500", "fade", "q", "0.02", "-0", "0.2")],
                          [tone(0.3, "sine", "400-1400", "fade", "q", "0.01", "-0", "0.2", "gain", "-10")]],
                         ["gain", "-9"]),
}


# The enemy spaceships: a warble as one comes in, and the hum it loops while it is on screen (no fade, so that the
# loop joins without a click).
EFFECTS.update({
    "Enemies/Spaceship Warning.wav": ([[tone(0.5, "sine", "500-1100", "tremolo", "12", "70", "fade", "q", "0.01", "-0",
                                             "0.15")],
                                       [tone(0.5, "square", "250-550", "lowpass", "1500", "gain", "-14")]],
                                      ["reverb", "30", "gain", "-6"]),
    "Enemies/Spaceship Hum.wav": ([[tone(1.0, "sine", 110, "tremolo", "6", "40")],
                                   [tone(1.0, "sine", 220, "tremolo", "3", "60", "gain", "-8")]], ["gain", "-16"]),
})


def make(data, name, recipe, stamps):
    layers, post = recipe
    digest = hashlib.sha1(repr((RATE, recipe)).encode("utf-8")).hexdigest()
    target = os.path.join(data, "Sounds", name)
    stamp = os.path.join(stamps, hashlib.sha1(name.encode("utf-8")).hexdigest())
    if os.path.exists(target) and os.path.exists(stamp):
        with open(stamp, encoding="ascii") as f:
            if f.read() == digest:
                return None
    work = tempfile.mkdtemp(prefix="caromble-sound-")
    try:
        layer_files = []
        for i, layer in enumerate(layers):
            parts = []
            for j, (seconds, synth, effects) in enumerate(layer):
                part = os.path.join(work, "%d-%d.wav" % (i, j))
                synth = [s for s in synth if s != ""]
                if synth[-1] == "0":
                    # A rest.
                    cmd = ["sox", "-n", "-r", RATE, "-c", "1", "-b", "16", part, "trim", "0", str(seconds)]
                else:
                    cmd = ["sox", "-n", "-r", RATE, "-c", "1", "-b", "16", part, "synth", str(seconds)] + synth + effects
                subprocess.run(cmd, check=True, stderr=subprocess.DEVNULL)
                parts.append(part)
            joined = os.path.join(work, "layer%d.wav" % i)
            if len(parts) == 1:
                os.replace(parts[0], joined)
            else:
                subprocess.run(["sox"] + parts + [joined], check=True)
            layer_files.append(joined)
        mixed = os.path.join(work, "mixed.wav")
        if len(layer_files) == 1:
            os.replace(layer_files[0], mixed)
        else:
            subprocess.run(["sox", "-m"] + layer_files + [mixed], check=True)
        final = os.path.join(work, "final.wav")
        subprocess.run(["sox", mixed, "-r", RATE, "-c", "1", "-b", "16", final] + post + ["fade", "q", "0.002"],
                       check=True, stderr=subprocess.DEVNULL)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if name.lower().endswith(".ogg"):
            subprocess.run(["oggenc", "-Q", "-q", "4", "-o", target + ".tmp", final], check=True)
            os.replace(target + ".tmp", target)
        else:
            shutil.move(final, target)
        with open(stamp, "w", encoding="ascii") as f:
            f.write(digest)
        return name
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main(argv):
    if len(argv) == 2 and argv[1] == "--list":
        for name in sorted(EFFECTS):
            print(name)
        return 0
    if len(argv) != 2:
        print(__doc__)
        return 2
    for tool in ("sox", "oggenc"):
        if shutil.which(tool) is None:
            print("make-sounds: %s is missing; the sounds are not made (install sox and vorbis-tools)" % tool)
            return 0
    data = argv[1]
    stamps = os.path.join(data, ".render-stamps", "sounds")
    os.makedirs(stamps, exist_ok=True)
    jobs = max(1, min(6, os.cpu_count() or 2))
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for name in pool.map(lambda item: make(data, item[0], item[1], stamps), sorted(EFFECTS.items())):
            if name:
                print("Made %s" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
