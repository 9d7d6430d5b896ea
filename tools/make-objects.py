#!/usr/bin/env python3
"""Writes the game's object files into data/: the round set and its levels, the brick and ship style sheets, the
power-up definitions, the background definitions, the particle generators and the general option objects.

The files are committed; run this script again after changing it (files that exist are rewritten). The data test
(tests/data) reads every object file back and, with CAROMBLE_RESAVE_DATA=1, brings files into the exact form the
engine saves.

    make-objects.py DATA_FOLDER      (normally data/)
"""

import os
import struct
import sys

ROUND_SET = "Caromble Emberwastes Standard"
AUTHOR = "Caromble Team"


def fmt(value):
    """A number as the object files write it: floats through single precision with 12 significant digits."""
    if isinstance(value, bool):
        return "1" if value else "0"
    if isinstance(value, float):
        single = struct.unpack("<f", struct.pack("<f", value))[0]
        return "%.12g" % single
    return str(value)


class Obj:
    """An object of a class with its properties in order; values may be nested objects or arrays."""

    def __init__(self, cls, *props):
        self.cls = cls
        self.props = list(props)

    def lines(self, depth):
        tab = "\t" * depth
        out = [tab + self.cls, tab + "{"]
        for name, value in self.props:
            out.extend(prop_lines(name, value, depth + 1))
        out.append(tab + "}")
        return out


class ObjArray:
    """An array of owned objects, written as a block with its count."""

    def __init__(self, element, items):
        self.element, self.items = element, items


class ValueArray:
    """A counted array of values or owned objects as a block: its count when there is more than one element, then
    one element per line (or nested block)."""

    def __init__(self, element, items):
        self.element, self.items = element, items


class NameArray:
    """An array of list items (names), one line per element."""

    def __init__(self, element, names):
        self.element, self.names = element, names


def prop_lines(name, value, depth):
    # The files name a property without its editor group (the part before the first slash).
    name = name.split("/", 1)[-1]
    tab = "\t" * depth
    if isinstance(value, Obj):
        inner = value.lines(depth)
        return [tab + name + "=" + inner[0].lstrip("\t")] + inner[1:]
    if isinstance(value, ObjArray):
        out = [tab + name + "=Array", tab + "{", tab + "\tArray Count=%d" % len(value.items)]
        for item in value.items:
            inner = item.lines(depth + 1)
            out.append(tab + "\t" + value.element + "=" + inner[0].lstrip("\t"))
            out.extend(inner[1:])
        out.append(tab + "}")
        return out
    if isinstance(value, ValueArray):
        out = [tab + name + "=Array", tab + "{"]
        if len(value.items) > 1:
            out.append(tab + "\tItem Count=%d" % len(value.items))
        for item in value.items:
            out.extend(prop_lines(value.element, item, depth + 1))
        out.append(tab + "}")
        return out
    if isinstance(value, NameArray):
        out = []
        if len(value.names) > 1:
            out.append(tab + "Item Count=%d" % len(value.names))
        out.extend(tab + value.element.split("/", 1)[-1] + "=" + n for n in value.names)
        return out
    return [tab + name + "=" + fmt(value)]


# Classes of the data set that the game does not register yet. Loading a file of an unknown class ends the game, so
# until the class exists its files are written as the registered class given here, keeping only the properties
# that class has (None: the file is left out, and removed if an older run wrote it). Each entry goes when the game
# registers its class.
STAND_INS = {
}


def registered(obj):
    """The object as the game can load it now: pending classes replaced by their stand-ins, recursively."""
    if isinstance(obj, Obj):
        cls, props = obj.cls, obj.props
        if cls in STAND_INS:
            cls, kept = STAND_INS[cls]
            props = [(name, value) for name, value in props if name in kept]
        return Obj(cls, *((name, registered(value)) for name, value in props))
    if isinstance(obj, ObjArray):
        return ObjArray(obj.element, [registered(item) for item in obj.items])
    return obj


def write(data, relative, obj):
    path = os.path.join(data, "Resources", relative)
    if obj.cls in STAND_INS and STAND_INS[obj.cls] is None:
        if os.path.exists(path):
            os.remove(path)
        return
    obj = registered(obj)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = "".join(line + "\r\n" for line in obj.lines(0))
    # Files that come out the same keep their times, so that the build copies only what changed.
    if os.path.exists(path):
        with open(path, encoding="cp1252", newline="") as f:
            if f.read() == text:
                return
    with open(path, "w", encoding="cp1252", newline="") as f:
        f.write(text)


def rect_polygon(half_w, top, bottom):
    """A closed rectangle: the first point is repeated at the end."""
    points = [(-half_w, top), (half_w, top), (half_w, bottom), (-half_w, bottom), (-half_w, top)]
    return ", ".join("%s, %s" % (fmt(x), fmt(y)) for x, y in points)


def audio(name):
    """An audio definition by its item name: the sound file's name without its extension."""
    return name.rsplit(".", 1)[0]


# --------------------------------------------------------------------------------------------------------------
# Brick style sheets

COLOURS = ["Red", "Orange", "Yellow", "Green", "Cyan", "Blue", "Purple", "Pink", "Silver"]
BREAK_SPARKS = {"Red": "Orange Spark", "Orange": "Orange Spark", "Yellow": "Orange Spark", "Green": "Green Spark",
                "Cyan": "Blue Spark", "Blue": "Blue Spark", "Purple": "Blue Spark", "Pink": "White Spark",
                "Silver": "White Spark"}
SCORES = {"Silver": 20, "Power Up": 15}


def brick_styles(data):
    # Item 0 of the list stands for no style sheet: a brick whose style is item 0 is left out of its level.
    write(data, "Brick Style Sheets/!None.BrickStyleSheet", Obj("CBrickStyleSheetNormal"))
    for colour in COLOURS:
        name = "Normal" if colour == "Blue" else colour
        write(data, "Brick Style Sheets/%s.BrickStyleSheet" % name, Obj(
            "CBrickStyleSheetNormal",
            ("Name", "%s Brick" % colour if name != "Normal" else "Normal Brick"),
            ("Description", "Breaks with one hit."),
            ("Editor Button Sequence", "Bricks/%s Brick" % colour),
            ("Score", SCORES.get(colour, 10)),
            ("Primary Sequence", "Bricks/%s Brick" % colour),
            ("Destroyed Seq", "Effects/Brick Burst"),
            ("Destroyed Sound", audio("Pop Brick.wav")),
            ("Particles/Break Particle Gen", "Brick Break %s" % BREAK_SPARKS[colour].split()[0])))
    write(data, "Brick Style Sheets/Indestructible.BrickStyleSheet", Obj(
        "CBrickStyleSheetNearlyIndestructible",
        ("Name", "Indestructible Brick"),
        ("Description", "Steel plate: balls bounce off it. Only a great many hits wear it down."),
        ("Editor Button Sequence", "Bricks/Steel Brick"),
        ("Score", 50),
        ("Primary Sequence", "Bricks/Steel Brick"),
        ("Destroyed Seq", "Effects/Brick Burst"),
        ("Destroyed Sound", audio("Explosion.wav")),
        ("Particles/Break Particle Gen", "Brick Break White"),
        ("Indestructible Sound", audio("Clank.wav"))))
    write(data, "Brick Style Sheets/Helper Block.BrickStyleSheet", Obj(
        "CBrickStyleSheetNearlyIndestructible",
        ("Name", "Helper Block"),
        ("Description", "Guards the ship's flanks."),
        ("Editor Button Sequence", "Bricks/Silver Brick"),
        ("Score", 0),
        ("Primary Sequence", "Bricks/Silver Brick"),
        ("Destroyed Seq", "Effects/Brick Burst"),
        ("Destroyed Sound", audio("Pop Brick.wav")),
        ("Indestructible Sound", audio("Clank.wav"))))
    write(data, "Brick Style Sheets/Power Up.BrickStyleSheet", Obj(
        "CBrickStyleSheetPowerup",
        ("Name", "Power-Up Brick"),
        ("Description", "Always drops a power-up when it breaks."),
        ("Editor Button Sequence", "Bricks/Power Up Brick"),
        ("Score", SCORES["Power Up"]),
        ("Primary Sequence", "Bricks/Power Up Brick"),
        ("Destroyed Seq", "Effects/Brick Burst"),
        ("Destroyed Sound", audio("Pop Brick.wav")),
        ("Particles/Break Particle Gen", "Brick Break Orange")))
    # The ship's collision outlines for its five shield sizes, in list order (the shield bar hangs 12 to 20 pixels
    # above the ship's centre).
    for i, half in enumerate((13, 20, 16, 21, 33)):
        outline = rect_polygon(float(half + 6), -20.0, -12.0)
        write(data, "Brick Style Sheets/ShipPolygon%d.BrickStyleSheet" % (i + 1), Obj(
            "CBrickStyleSheetNormal",
            ("Name", "Ship Outline %d" % (i + 1)),
            ("Description", "The collision outline of the ship's shield size %d; not placed in levels." % i),
            ("Collision Poly", outline),
            ("Grid Polygon", rect_polygon(float(half + 6.5), -20.5, -11.5))))


# --------------------------------------------------------------------------------------------------------------
# Power-ups


def power_up(cls, name, karma, weight, sound, letters_name=None, extra=(), score=100, call_out=True, tutorial=None,
             description=""):
    karma = ("Neutral Effect", "Good Effect", "Bad Effect")[karma]
    props = [("Name", name), ("Description", description), ("Primary Sequence",
                                                          "Power Up Capsules/" + (letters_name or name)),
             ("Activation Sound", audio(sound)), ("Call a Power-up in HUD", call_out), ("Karma Type", karma),
             ("Collection Score", score), ("Drop Speed", 110.0), ("Occurrence Frequency Weighting", weight)]
    return Obj(cls, *(props + list(extra)))


def power_ups(data):
    defs = {
        # The empty entry of the list: nothing happens and it never drops.
        "!None": Obj("CPowerUpBase", ("Name", ""), ("Call a Power-up in HUD", False), ("Collection Score", 0),
                     ("Occurrence Frequency Weighting", 0)),
        "Bonus Points": power_up("CPowerUpBase", "Bonus Points", 0, 8, "Score.WAV", score=500,
                                 description="500 points."),
        "Extra Ball": power_up("CPowerUpExtraBall", "Extra Ball", 1, 4, "Extra Ball.wav",
                               description="One more ion sphere in reserve."),
        "Split Ball": power_up("CPowerUpSplitBall", "Split Ball", 1, 8, "Power Up.wav",
                               extra=[("New Ball Count", 3), ("Split Triggered Sequence", "Effects/Ball Sparkle")],
                               description="Every ball becomes three."),
        "Slow Ball": power_up("CPowerUpSlow", "Slow Ball", 1, 10, "Power Down.wav", extra=[("New Speed", 0.74)],
                              description="The balls slow down."),
        "Fast Ball": power_up("CPowerUpFast", "Fast Ball", 2, 7, "Power Up.wav", extra=[("New Speed", 1.35)],
                              description="The balls speed up."),
        "Expand Ship": power_up("CPowerUpExpandPaddle", "Expand Ship", 1, 10, "Power Up.wav",
                                description="A wider shield."),
        "Shrink Ship": power_up("CPowerUpShrinkPaddle", "Shrink Ship", 2, 7, "Power Down.wav",
                                description="A narrower shield."),
        "Catch": power_up("CPowerUpBallCatcher", "Catch", 1, 8, "Power Up.wav",
                          description="The ship holds balls until you shoot."),
        "Small Ball": power_up("CPowerUpSmallBall", "Small Ball", 2, 5, "Power Down.wav",
                               description="The balls shrink."),
        "Freeze": power_up("CPowerUpFreeze", "Freeze", 2, 4, "Freeze.wav", extra=[
            ("Seconds To Freeze", 2.5), ("Ship Overlay Sequence", "Effects/Frozen Ship"),
            ("Ship Overlay Offset", "0,-4"), ("Break Freeze Sequence", "Effects/Ball Sparkle"),
            ("Break Freeze Sound Index", audio("Score.WAV")), ("Freeze Bonus Points", 1000),
            ("Freeze Bonus Awarded Sound Index", audio("Score.WAV"))], description="The ship freezes for a moment."),
        "Nuclear Beam": power_up("CPowerUpNuclearBeam", "Nuclear Beam", 1, 2, "Power Up.wav", extra=[
            ("Left Nuclear Beam Sequence", "Effects/Nuclear Beam Left"),
            ("Right Nuclear Beam Sequence", "Effects/Nuclear Beam Right"),
            ("Launch Sound Index", audio("Nuclear Beam.wav")), ("Shot Type", Obj("CShotNuclearBeam"))],
            description="Fire a beam that clears a strip of bricks."),
        "Ship Specialty": power_up("CPowerUpShipSpecialty", "Ship Specialty", 1, 3, "Power Up.wav", extra=[
            ("Award Powerups Delay", 1.0), ("Delay Between Each Powerup Awarded", 0.2),
            ("Powerup Image Y Offset", -30), ("Powerup Image Velocity", -40.0)],
            description="The power-ups of your ship's specialty."),
        "Ship Helper": power_up("CPowerUpShipHelper", "Ship Helper", 1, 3, "Power Up.wav", extra=[
            ("Brick to Spawn", "Helper Block"), ("Ship Offset", "56,-12")],
            description="Two blocks guard the ship's flanks."),
    }
    for name, obj in defs.items():
        write(data, "Power Ups/%s.PowerUp" % name, obj)


# --------------------------------------------------------------------------------------------------------------
# Ship style sheets


def ship_styles(data):
    write(data, "!None.PlayerShipStyleSheet.txt", Obj("CPlayerShipStyleSheet"))
    write(data, "Default Player Ship.PlayerShipStyleSheet.txt", Obj(
        "CPlayerShipStyleSheet", ("Ship Sequence", "Falcon"), ("Ship Has Larger Engines", False),
        ("Ship Specialty Power-Ups", NameArray("Ship Specialty Power-Up", ["Expand Ship", "Catch", "Extra Ball"])),
        ("Ship Specialty Description", "A wide shield that holds the ball, and a spare sphere.")))
    write(data, "Viper Player Ship.PlayerShipStyleSheet.txt", Obj(
        "CPlayerShipStyleSheet", ("Ship Sequence", "Viper"), ("Ship Has Larger Engines", True),
        ("Ship Specialty Power-Ups", NameArray("Ship Specialty Power-Up", ["Split Ball", "Split Ball", "Slow Ball"])),
        ("Ship Specialty Description", "Twice three balls, then a calmer pace.")))


# --------------------------------------------------------------------------------------------------------------
# Particle generators


def spark_types(*names):
    return ObjArray("Particle Type", [Obj("CParticleType", ("Particle Type", "Sparks/" + n), ("Weight", 10))
                                      for n in names])


def particle_generators(data):
    gens = {
        "!None": (0, 0.0, ()),
        "Ship Thruster": (3, 40.0, ("Orange Spark", "White Spark")),
        "Ball Hit Ship": (8, 90.0, ("Blue Spark", "White Spark")),
        "Ball Hit Ship Small": (4, 70.0, ("Blue Spark",)),
        "Ball Hit Wall": (6, 80.0, ("White Spark", "Blue Spark")),
        "Ball Hit Wall Small": (3, 60.0, ("White Spark",)),
        "Ball Hit Brick": (7, 90.0, ("White Spark", "Orange Spark")),
        "Ball Hit Brick Small": (3, 70.0, ("White Spark",)),
        "Recall Balll": (5, 50.0, ("Green Spark", "Blue Spark")),
        "Ship Recall": (4, 60.0, ("Green Spark",)),
        "brick layer": (6, 40.0, ("White Spark",)),
        "Brick Break Orange": (12, 120.0, ("Orange Spark", "White Spark")),
        "Brick Break Blue": (12, 120.0, ("Blue Spark", "White Spark")),
        "Brick Break Green": (12, 120.0, ("Green Spark", "White Spark")),
        "Brick Break White": (12, 120.0, ("White Spark", "Blue Spark")),
    }
    for name, (count, speed, sparks) in gens.items():
        props = [("Particles", count), ("Velocity", speed)]
        if sparks:
            props.append(("Particle Types", spark_types(*sparks)))
        props.append(("Fraction Of Life Spent Fading Out", 0.5))
        write(data, "Particle Generators/%s.PGen" % name, Obj("CParticleGeneratorInfo", *props))


# --------------------------------------------------------------------------------------------------------------
# Backgrounds


def music(full, ambient="Ambient.ogg"):
    return Obj("CMusicMixerData", ("Num Seconds To Switch", 3.0), ("Full Mix Song", full), ("Med Mix Song", full),
               ("Ambient Song", ambient))


BACKGROUNDS = {
    # name: (background image, example brick, music, show scoreboard)
    "Common": ("Backgrounds/Common", "Bricks/Blue Brick", "Canvas/Canvas.ogg", True),
    "Canvas": (None, "Bricks/Silver Brick", "Canvas/Canvas.ogg", True),
    "Main Menu": (None, "Bricks/Power Up Brick", "Canvas/Canvas.ogg", False),
    "Nebula": ("Backgrounds/Nebula", "Bricks/Purple Brick", "Nebula Drift.ogg", True),
    "Ember": ("Backgrounds/Ember", "Bricks/Orange Brick", "Ember Run.ogg", True),
    "Deep Sea": ("Backgrounds/Deep Sea", "Bricks/Cyan Brick", "Deep Current.ogg", True),
    "Grid": ("Backgrounds/Grid", "Bricks/Pink Brick", "Neon Grid.ogg", True),
    "Alien": ("Backgrounds/Nebula", "Bricks/Green Brick", "Alien.ogg", True),
}


def backgrounds(data):
    # Item 0 of the list stands for no background.
    write(data, "!None.Background", Obj("CBackgroundDefinition"))
    for name, (image, brick, track, scoreboard) in BACKGROUNDS.items():
        props = []
        if image:
            props.append(("Layers/Background Image", image))
        props.append(("Layers/Show Scoreboard", scoreboard))
        props.append(("Example Brick Sequence", brick))
        props.append(("Music Tracks", music(track)))
        write(data, "%s.Background" % name, Obj("CBackgroundDefinition", *props))


# --------------------------------------------------------------------------------------------------------------
# Levels: a grid of 40 x 24 cells over the play area (x 11 to 626), 14 columns wide from x 39, rows from y 60.

COLUMNS, ROWS = 14, 13


def cell_position(column, row, left=39):
    """The stored top-left of a brick's 68 x 46 cell, whose centre is the brick's centre."""
    cx = left + 20 + 40 * column
    cy = 60 + 12 + 24 * row
    return cx - 34, cy - 23


def brick(kind, column, row, forced=None, left=39):
    x, y = cell_position(column, row, left)
    props = [("Debug/Brick Position", "%s,%s" % (fmt(float(x)), fmt(float(y))))]
    if kind == "#":
        cls, style = "CBrickNearlyIndestructible", "Indestructible"
    elif kind == "*":
        cls, style = "CBrickPowerup", "Power Up"
    elif kind == "$":
        cls, style = "CBrickCoin", "Gold Ring"
    else:
        cls, style = "CBrickNormal", {"r": "Red", "o": "Orange", "y": "Yellow", "g": "Green", "c": "Cyan",
                                      "b": "Normal", "p": "Purple", "k": "Pink", "s": "Silver"}[kind]
    props.append(("Debug/Style Sheet", style))
    if forced:
        props.append(("Forced Power-Ups", NameArray("Forced Power-Up", forced)))
    return Obj(cls, *props)


# Each level is drawn as rows of 14 characters: a colour letter for a normal brick (r o y g c b p k s), "#" for an
# indestructible one, "*" for a power-up brick, "$" for a gold ring and "." for an empty cell.
LEVELS = [
    ("First Light", "Nebula", "Five bands of colour and two gifts.", [
        "..............",
        ".rrrrrrrrrrrr.",
        ".oooooooooooo.",
        ".yyyy*yy*yyyy.",
        ".gggggggggggg.",
        ".cccccccccccc.",
    ]),
    ("Pyramid", "Ember", "Climb to the top.", [
        "......kk......",
        ".....kppk.....",
        "....bb**bb....",
        "...cccccccc...",
        "..gggggggggg..",
        ".yyyyyyyyyyyy.",
        "oooooooooooooo",
    ]),
    ("Diamond", "Deep Sea", "A jewel with a precious core.", [
        "$.....cc.....$",
        ".....cbbc.....",
        "....cbppbc....",
        "...cbp**pbc...",
        "..cbp*ss*pbc..",
        "...cbp**pbc...",
        "....cbppbc....",
        ".....cbbc.....",
        "$.....cc.....$",
    ]),
    ("Checkers", "Grid", "Mind the gaps.", [
        "k.k.k$k.k.k.k.",
        ".b.b.b.b.b.b.b",
        "k.k.k*k.k.k.k.",
        ".b.b.b.b.b*b.b",
        "c.c.c.c.c.c.c.",
        ".p.p.p.p.p.p.p",
        "c.c*c.c.c$c.c.",
    ]),
    ("Fortress", "Nebula", "Steel walls guard the heart; find the gate.", [
        "##############",
        "#rrrrrrrrrrrr#",
        "#roooooooooor#",
        "#roy******yor#",
        "#royyyyyyyyor#",
        "#roooooooooor#",
        "#rrrrrrrrrrrr#",
        "#####.$$.#####",
    ]),
    ("Invaders", "Grid", "They come in rows.", [
        "...g......g...",
        "....g....g....",
        "...gggggggg...",
        "..gg.gggg.gg..",
        ".gggggggggggg.",
        ".g.gggggggg.g.",
        ".g.g......g.g.",
        "....gg..gg....",
        ".$.....*....$.",
        "....k......k..",
        "...kkk.*..kkk.",
    ]),
    ("Zigzag", "Ember", "Follow the bends.", [
        "rr....rr....rr",
        ".rr..rr.rr..rr",
        "..rrrr...rrrr.",
        "##############",
        "oo....oo....oo",
        ".oo*.oo.oo.*oo",
        "..oooo...oooo.",
        "$.....$$.....$",
        "yyyyyyyyyyyyyy",
    ]),
    ("Rings", "Deep Sea", "Break in ring by ring.", [
        "cccccccccccccc",
        "c############c",
        "c#bbbbbbbbbb#c",
        "c#b########b#c",
        "c#b#p$**pp#b#c",
        "c#b#pp**pp#b#c",
        "c#b###$$###b#c",
        "c#bbbbbbbbbb#c",
        "c#####$$#####c",
        "cccccccccccccc",
    ]),
    ("Pillars", "Nebula", "Between the columns lies the way.", [
        "#k#k#k##k#k#k#",
        "#p#p#p##p#p#p#",
        "#b#b#b**b#b#b#",
        "#c#c#c##c#c#c#",
        "#g#g#g##g#g#g#",
        "#y#y#y##y#y#y#",
        "#o#o#o##o#o#o#",
        "$r.r.r$$r.r.r$",
    ]),
    ("Heart", "Ember", "Play with feeling.", [
        "..rrr.$$.rrr..",
        ".rkkkr..rkkkr.",
        "rkk*kkrrkk*kkr",
        "rkkkkkkkkkkkkr",
        "rkkkkkssskkkkr",
        ".rkkkkkkkkkkr.",
        "..rkkkkkkkkr..",
        "...rkkk*kkr...",
        "....rkkkkr....",
        ".....rkkr.....",
        "......rr......",
    ]),
    ("Maze", "Grid", "The long way round.", [
        "##############",
        "#yyyyyy#ooooo#",
        "#y####y#o###o#",
        "#y#**#y#o#*#o#",
        "#y#$.#yyo#$#o#",
        "#y##.#####.#o#",
        "#ggg.......ooo",
        "#g##########..",
        "#gggggggggggg.",
    ]),
    ("Finale", "Nebula", "Everything at once.", [
        "ssssssssssssss",
        "r#r#r#rr#r#r#r",
        "oooooo**oooooo",
        "yy#yy#yy#yy#yy",
        "gggg*gggg*gggg",
        "c#cc#cccc#cc#c",
        "bbbbbbbbbbbbbb",
        "p*pp#pppp#pp*p",
        "kkkkkkkkkkkkkk",
        "##..##..##..##",
    ]),
]


MAIN_MENU_PATTERN = [
    "...............",
    "rr..oo..yy..gg.",
    ".rr..oo..yy..gg",
    "..rr..oo..yy..g",
    "...............",
    "b..pp..kk..ss..",
    "bb..pp..kk..ss.",
    ".bb..pp..kk..ss",
]


def levels(data):
    names = []
    for number, (title, background, note, rows) in enumerate(LEVELS, 1):
        bricks = []
        for row, text in enumerate(rows):
            assert len(text) == COLUMNS, (title, text)
            for column, kind in enumerate(text):
                if kind == ".":
                    continue
                forced = ["Extra Ball"] if kind == "*" and number % 4 == 0 and not any(
                    isinstance(b, Obj) and b.cls == "CBrickPowerup" for b in bricks) else None
                bricks.append(brick(kind, column, row, forced))
        # The round set's own folder sorts before "Rounds", so that the game's list of rounds begins with them.
        item = "Emberwastes/Round %02d %s" % (number, title)
        names.append(item)
        write(data, item + ".Caromble", Obj(
            "CBrickLayout", ("Display Name", title), ("Author", AUTHOR), ("Note 1", note),
            ("Source", "%s/%s/%d" % (AUTHOR, ROUND_SET, number)), ("Background Type", background),
            ("Bricks", ObjArray("Brick", bricks))))
    # The round behind the main menu ("Main Menu" background), its bricks inside the usual play area.
    attract = []
    for row, text in enumerate(MAIN_MENU_PATTERN):
        for column, kind in enumerate(text):
            if kind != ".":
                attract.append(brick(kind, column, row, left=18))
    write(data, "Rounds/Main Menu Start.Caromble", Obj(
        "CBrickLayout", ("Display Name", "Main Menu"), ("Author", AUTHOR), ("Background Type", "Main Menu"),
        ("Bricks", ObjArray("Brick", attract))))
    # The empty round that new rounds of a player's own round set start from.
    write(data, "Rounds/Template.Caromble", Obj(
        "CBrickLayout", ("Display Name", "New Round"), ("Author", AUTHOR), ("Background Type", "Common")))
    write(data, ROUND_SET + ".CarombleZ", Obj(
        "CRoundSetSeparateFiles", ("Author", AUTHOR),
        ("Description", "Twelve rounds from a gentle start to a crowded finale."),
        ("Rounds/Round List", NameArray("Round", names))))
    return names


# --------------------------------------------------------------------------------------------------------------
# General option objects


def general_objects(data, level_count):
    folder = "General Objects/%s.Object.txt"
    write(data, folder % "Product Info", Obj(
        "CProductInfo", ("Product Name", "Caromble"), ("Number of Levels", level_count),
        ("Default Level Name", ROUND_SET)))
    write(data, folder % "Brick Layer", Obj("CBrickLayerArms"))
    write(data, folder % "Brick Layers", Obj("CRoundSetUserMade", ("Author", AUTHOR),
                                             ("Description", "The effects with which rounds are laid out.")))
    write(data, folder % "UI Layout", ui_layout())
    # The ladder of experience ranks. Item 0 of the lists ("!None") unlocks nothing; the tally's page is the
    # first of the overlay pages until one is made for it.
    ranks = [("Cadet", 0), ("Pilot", 25), ("Ace", 75), ("Commander", 150), ("Star Captain", 300)]
    write(data, folder % "Ranks", Obj(
        "CRanks",
        ("Ranks", ValueArray("Rank", [Obj("CRank", ("Name", name), ("Experience Points", points),
                                          ("Ship Style Sheet To Unlock", "!None"), ("Ball To Unlock", "!None"))
                                      for name, points in ranks])),
        ("XP For Completing Level", 5), ("XP For Getting Rings", 5), ("Display/End Of Level Xp Display", ""),
        ("Display/Opacity Of Past Rank Icon", 0.6), ("Display/Time Before Counting Begins", 3.5),
        ("Display/Time Between Points Counted", 0.75),
        ("Display/Point Counted Sound", audio("Score.WAV")), ("Display/Ship Unlocked Sequence", "!None"),
        ("Display/Ball Unlocked Sequence", "!None"), ("Display/Ship Or Ball Unlocked Audio", "!None"),
        ("PreUnlocked Ships", ValueArray("PreUnlocked Ship", ["Default Player Ship", "Viper Player Ship"])),
        ("PreUnlocked Balls", ValueArray("PreUnlocked Ball", ["Balls/Ball"]))))
    write(data, folder % "Power Up Text Display Options", Obj(
        "CPowerUpTextDisplayOptions", ("Font To Print With", "Fonts/Big White"), ("Display Time", 2.0),
        ("Remain Opaque", 75.0), ("Speed", 10.0), ("Speed Increase Per Multiple Items", 1.0),
        ("Max Height To Draw At", 600)))
    # The count-down over each ball when play resumes: a ring around the ball and the number above it.
    write(data, folder % "Ball Count Down Display Options", Obj(
        "CBallCountDownDisplayOptions", ("Font To Use", "Fonts/Big White"), ("Font X", 0), ("Font Y", -46),
        ("Frame To Use", "Count Down Ring"), ("Frame X", -20), ("Frame Y", -20)))
    write(data, folder % "Loading Feedback Display Options", Obj(
        "CLoadingFeedbackDisplayOptions", ("Sequence To Use", "Effects/Loading Spinner"), ("X Positon", 400),
        ("Y Positon", 548)))
    # The main menu's column of buttons, under the title of the menu's background picture.
    write(data, folder % "Main Menu Options", Obj(
        "CMainMenuOptions", ("JWindow Skin Theme", "Caromble"), ("First Button Position", "400,330"),
        ("Space Between Buttons", 12), ("Play Game", "Play"), ("Select Player", "Select Player"),
        ("High Scores", "High Scores"), ("Options", "Options"), ("Exit", "Exit"),
        ("Stretch All Buttons To Widest Width", True), ("Channel Logo Position", "486,519"),
        ("Channel Logo Filler", ""), ("Channel Logo Overlay", ""),
        ("Power-up/Power-up Buttons", ValueArray("Power-up/Power-up Button", [])),
        ("Mouse Melee String", "Two Mice"), ("Ball Selected Audio", ""), ("Ball Selected Sequence", ""),
        ("Ship Selected Audio", ""), ("Ship Selected Sequence", ""), ("Options Menu Position", "0,0")))
    # The tutorial window, centred over the play area.
    write(data, folder % "Tutorial Display Options", Obj(
        "CTutorialDisplayOptions", ("JWindow Skin Theme", "Caromble"), ("Title Font", "Fonts/Med Gold"),
        ("Continue Text", "Click mouse or press any key to continue"), ("Continue Delay", 1.0),
        ("Maximum Text Width", 460), ("Horizontal Center Position", 318), ("Vertical Center Position", 300),
        ("Fade In Time", 0.3), ("Open Sound", audio("Button Switch.wav")), ("Fade Out Time", 0.3),
        ("Close Sound", "!None")))
    # No help pages and no editor handle pictures yet: the help menu and the editor's handles come later.
    write(data, folder % "Help Menu Options", Obj(
        "CHelpMenuOptions", ("Structure Overlay", ""), ("Page Frame Overlays List", ValueArray("Page Frame Overlay", []))))
    write(data, folder % "Rotate And Scale Tool Options", Obj(
        "CRotateAndScaleToolOptions", ("Handle List", ValueArray("Handle", []))))


def ui_layout():
    """The play screen's layout over the score board picture: five readouts, each a label over its number
    between the separator lines of the readout panel, the level title in the strip below them and the centre
    message display in the lower panel. Every property is written, in the order the game registers them."""
    separators = [211, 250, 290, 329, 368]
    label = ["780,%d" % (y - 31) for y in separators]
    number = ["780,%d" % (y - 19) for y in separators]
    board = Obj(
        "CScoreBoardLayout",
        ("Time Label", "Time"), ("Time Label Position", label[0]), ("Time Position", number[0]),
        ("Score Label", "Score"), ("Score Label Position", label[1]), ("Score Position", number[1]),
        ("Multi Player1 Score Label", "Player 1 Score"), ("Multi Player1 Ball Position", "652,%d" % (separators[0] - 18)),
        ("Multi Player2 Score Label", "Player 2 Score"), ("Multi Player2 Ball Position", "652,%d" % (separators[1] - 18)),
        ("Speed Label", "Speed"), ("Speed Label Position", label[2]), ("Speed Position", number[2]),
        ("Balls Label", "Ion Spheres"), ("Balls Label Position", label[3]), ("Balls Position", number[3]),
        ("Coins Label", "Rings"), ("Coins Label Position", label[4]), ("Coins Position", number[4]),
        ("Coins On Level Label", "This Level"), ("Coins OnLevel Label Position", "652,%d" % (separators[4] - 31)),
        ("Coins On Level Format", "%d[PickedUpCount]/5"), ("Coins On Level Position", "652,%d" % (separators[4] - 19)),
        ("Round Name Print Position", "650,384"), ("Round Name Box Position", "648,372"),
        ("Round Name Box Size", "138,36"),
        ("Numbers Font", "Fonts/Score Numbers"), ("Label Font", "Fonts/Small Blue"),
        ("Highlighted Numbers Font", "Fonts/Score Numbers Lit"), ("Level Name Font", "Fonts/Small Gold"),
        ("Number Changed Effect", "Effects/Ball Sparkle"), ("Numbers Flash Duration", 2.5),
        ("Changed Effect Offset", "-15,8"))
    return Obj(
        "CUILayout",
        ("ScoreBoard Layout", board),
        ("Advertisement Layout", Obj("CScoreBoardAdvertisementLayout", ("Position", "649,16"), ("Size", "144,146"))),
        ("Zuz-E-Zivado", Obj("CZuzEZivadoLayout", ("Position", "648,418"), ("Size", "143,166"), ("Skin Theme", ""))),
        ("Overlay Text Layout", Obj("COverlayTextLayout", ("Font", "Fonts/Big White"), ("Skin Theme", ""),
                                   ("Display Time", 4.0), ("Fade Time", 0.5))),
        ("First Left Hud Panel Position", "800,33"), ("First Right Hud Panel Position", "800,33"),
        ("Space Between Hud Panels", 0),
        ("Planet Select/Planet Check Marked Audio", ""), ("Planet Select/Planet Check Mark Delay", 1.0),
        ("Planet Select/Planet Unlocked Sequence", ""), ("Planet Select/Planet Unlocked Audio", ""),
        ("Planet Select/Planet Unlock Delay", 1.0),
        ("Kids/Kids Bumper Sequence", "Effects/Kids Bumper"), ("Kids/Kids Bumper Position", "11,590"),
        ("Kids/Kids Bumper Thickness", 10), ("Kids/Kids Bumper Bounce Audio", audio("Bounce.wav")),
        ("Respawn/Respawn Ship Message", "Press Shoot to fly again"), ("Respawn/Respawn Ship Font", "Fonts/Big White"),
        ("Respawn/Respawn Ship Message Position", "318,400"),
        ("Competitive Level Complete/Winner Revealed Effect", ""),
        ("Competitive Level Complete/Delay For Level Winner Reveal", 1.0),
        ("Competitive Level Complete/Level Winner Sound", ""),
        ("Competitive Level Complete/Delay For Match Winner Reveal", 2.0),
        ("Competitive Level Complete/Match Winner Sound", ""),
        ("Competitive Level Complete/Match Trophy Sequence", ""),
        ("Upsell/Planet To Suggest Other Modes", 1), ("Upsell/Level To Suggest Other Modes", 10))


def progression(data):
    # The quest that holds the round set as its planet, and the ways to play.
    planet = Obj("CPlanetInfo", ("Display Name", "Emberwastes"),
                 ("Description", "A belt of burning worlds at the edge of the map: twelve rounds to clear."),
                 ("Round Set", ROUND_SET), ("Small Planet Image", "Planets/Ember Planet Small"),
                 ("Medium Planet Image", "Planets/Ember Planet Medium"),
                 ("Large Planet Image", "Planets/Ember Planet Large"),
                 ("Environments/Environments", NameArray("Environments/Environment", ["Nebula", "Ember", "Deep Sea",
                                                                                       "Grid"])),
                 ("Difficulty", 3))
    write(data, "Quests/Caromble Zenthari.Quest.txt", Obj(
        "CQuest", ("Display Name", "Caromble Zenthari"), ("Planets", ObjArray("Planet", [planet])),
        ("Quest Image", "Planets/Ember Planet Large"),
        ("Description", "Fly out to the Emberwastes and break every brick.")))
    write(data, "Game Types/Quest.GameType.txt", Obj(
        "CGameType", ("Display Name", "Quest"), ("Description", "One player flies the quest, planet by planet."),
        ("Maximum Players", 1), ("Each Player Has Own Score", False), ("Allowed To Unlock Levels", True)))
    write(data, "Game Types/Cooperative.GameType.txt", Obj(
        "CGameType", ("Display Name", "Cooperative"), ("Description", "Two or three players share the balls and the score."),
        ("Maximum Players", 3), ("Each Player Has Own Score", False), ("Allowed To Unlock Levels", False)))


ACHIEVEMENTS = [
    # name, what earns it, picture
    ("Frantic Juggler", "Keep three or more balls in play for eight seconds.", "Silver"),
    ("Fast Ball Special", "Return a ball at double speed three times within ten seconds.", "Silver"),
    ("Power Rush", "Catch 25 power-ups.", "Silver"),
    ("Brick Shooter", "Shoot down 100 bricks.", "Silver"),
    ("Rarez az udi Vovez", "Collect every ring on 15 levels in a row.", "Gold"),
    ("Solar Traveler", "Complete 20 round sets.", "Gold"),
    ("Longevity", "Clear eight levels of a round set in a row on Medium or harder without losing a sphere.", "Silver"),
    ("Amazing Breath of Life", "Clear 30 levels in a row on Medium or harder without losing a sphere.", "Gold"),
    ("Straight Jacket", "Clear ten levels of a round set in a row on Insane.", "Gold"),
    ("Helping Hand", "Clear 20 levels with friends.", "Silver"),
    ("Power-Up Zen Master", "Clear ten levels in a row without catching a power-up.", "Gold"),
    ("Ring Trophy", "Collect every ring of a round set.", "Gold"),
    ("World Cup", "Complete the Caromble Zenthari quest.", "Gold"),
    ("Delta Cup", "Complete the second episode.", "Gold"),
]


def tutorials(data):
    # Item 0 of the tutorial list stands for no tutorial page.
    write(data, "Tutorials/!None.Tutorial.txt", Obj("CTutorial"))


def achievements(data):
    for name, reason, metal in ACHIEVEMENTS:
        write(data, "Achievements/%s.Achievement.txt" % name, Obj(
            "CAchievement", ("Display Name", name), ("Description", reason), ("Just Earned Description", reason),
            ("Earned Image", "Trophies/Trophy " + metal), ("Un-Earned Image", "Trophies/Trophy Unearned")))
    write(data, "General Objects/Achievement Display Options.Object.txt", Obj(
        "CAchievementDisplayOptions", ("Just Earned Text", "Trophy earned!"),
        ("Just Earned Sound", audio("Rings Earn Ball.ogg"))))


def mascot(data):
    # The droid on the score board and its animations, under the names the game plays them by. Item 0 of the
    # lists ("!None") stands for no shadow, background or sound.
    simple = {
        "Turn To Track Ball": ("Mascot/Droid Fidget", None),
        "Lost Ball": ("Mascot/Droid Sad", "Power Down.wav"),
        "Lost Last Life": ("Mascot/Droid Sad", "Game Over.WAV"),
        "Finished Level": ("Mascot/Droid Happy", None),
        "Got All Rings On Level": ("Mascot/Droid Rings", "Rings Earn Ball.ogg"),
        "Camera Change Static": ("Mascot/Static", "Default Spark.wav"),
        "Fidget 01": ("Mascot/Droid Fidget", None),
    }

    def looks(sequence, sound=None):
        return [("Main Sequence", sequence), ("Shadow Sequence", "!None"), ("Background Sequence", "!None"),
                ("Sound", audio(sound) if sound else "!None")]

    for name, (sequence, sound) in simple.items():
        write(data, "Mascot/%s.Animation.txt" % name, Obj("CMascotAnimationSimple", *looks(sequence, sound)))
    write(data, "Mascot/Idle.Animation.txt", Obj(
        "CMascotAnimationIdle", *looks("Mascot/Droid Idle"), ("Fidget Delay", 4.0), ("Fidget Delay Plus Or Minus", 2.0)))
    write(data, "Mascot/Track Ball.Animation.txt", Obj(
        "CMascotAnimationTrackBall", *looks("Mascot/Droid Track"), ("Min Ball Tracking Angle", 0.0),
        ("Max Ball Tracking Angle", 6.2831855), ("Max Loops Per Second", 2.0), ("Initial Fraction Into Animation", 0.75)))
    # The animations live in the folder "Mascot", which is part of their item names.
    write(data, "General Objects/Mascot Options.Object.txt", Obj(
        "CMascotOptions", ("Mascot Postion", "721,104"), ("Track Ball Animation", "Mascot/Track Ball"),
        ("Idle Animation", "Mascot/Idle")))


def text(ident, string, font, left, width, justify="Justify Center", height=0, opacity=1.0):
    props = [("ID", ident)]
    if opacity != 1.0:
        props.append(("Opacity", opacity))
    props += [("Text String", string), ("Text Font", "Fonts/" + font), ("Text Bounds Left", "%d,%d" % left),
              ("Text Bounds Width", width), ("Text Bounds Height", height), ("Justification", justify)]
    return Obj("CFrameOverlayTextOverlay", *props)


def animation(ident, sequence, position, scale=1.0):
    return Obj("CFrameOverlaySequenceOverlay", ("ID", ident), ("Sequence", sequence),
               ("Position", "%d,%d" % position), ("Scale", scale))


def marker(ident, title, position, size, tip):
    return Obj("CFrameOverlayPositionMarker", ("ID", ident), ("Title", title), ("Position", "%d,%d" % position),
               ("Size", "%d,%d" % size), ("Tool Tip", tip))


def when_set(check, shown, otherwise=None):
    props = [("String To Check", check), ("Overlay To Draw When String Is Not Empty", shown)]
    if otherwise is not None:
        props.append(("Overlay To Draw When String Is Empty", otherwise))
    return Obj("CConditionalFrameOverlay", *props)


def page(preview, *overlays, font="Big White"):
    return Obj("CFrameOverlayOptions", ("Text Font", "Fonts/" + font), ("Frame To Preview On", preview),
               ("Text Overlays", ObjArray("Array Item", list(overlays))))


# The overlay pages: texts with substitutions, pictures and the markers where buttons go. The play screen's pages
# sit over the score board's column (x 640 to 800) or the middle of the play area (x 11 to 626).
OVERLAY_PAGES = {
    "Main Menu": page(
        "Main Menu Background",
        marker("Play", "Play", (400, 330), (200, 40), "Fly the bundled round set from its first level"),
        marker("Options", "Options", (400, 382), (200, 40), "Screen, sound and controls"),
        marker("Exit", "Exit", (400, 434), (200, 40), "Back to the desktop"),
        text("Version", "%s[Version]", "Small Blue", (600, 578), 192, "Justify Right", opacity=0.7)),
    "End Of Level Right Side Diplay": page(
        "Score Board Frame",
        text("Title", "Level Complete", "Med Gold", (648, 424), 143),
        text("Time Label", "Time", "Small Blue", (652, 452), 135, "Justify Left"),
        text("Time", "%s[Time]", "Small Gold", (652, 452), 135, "Justify Right"),
        text("Bonus Label", "Time Bonus", "Small Blue", (652, 472), 135, "Justify Left"),
        text("Bonus", "%d[TimeBonus]", "Small Gold", (652, 472), 135, "Justify Right"),
        text("Rings Label", "Rings", "Small Blue", (652, 492), 135, "Justify Left"),
        text("Rings", "%d[RingsFound]/5", "Small Gold", (652, 492), 135, "Justify Right"),
        text("XP Label", "Experience", "Small Blue", (652, 518), 135, "Justify Left"),
        text("XP", "+%d[Experience]", "Med Gold", (652, 514), 135, "Justify Right"),
        when_set("%s[Rank]", text("Rank", "Rank: %s[Rank]", "Small Gold", (648, 552), 143))),
    "Completed Ring Game": page(
        "Splash",
        animation("Ring", "Effects/Ball Sparkle", (318, 250), 2.0),
        text("Title", "All five rings!", "Big White", (118, 290), 400),
        text("Reward", "An extra ion sphere for %s[PlayerName]", "Small Gold", (118, 330), 400)),
    "Completed Ring Generic": page(
        "Splash",
        animation("Ring", "Effects/Ball Sparkle", (318, 250), 2.0),
        text("Title", "All five rings!", "Big White", (118, 290), 400),
        text("Reward", "An extra ion sphere", "Small Gold", (118, 330), 400)),
    "Completed Planet": page(
        "Splash",
        animation("Planet", "Planets/Ember Planet Large", (318, 150)),
        text("Title", "%s[planetName] cleared!", "Big White", (68, 240), 500),
        text("Quest", "%s[questName] - %s[difficulty]", "Small Blue", (68, 276), 500),
        text("Score", "Score %s[score]   Best %s[bestScore]", "Med Gold", (68, 306), 500),
        text("Rings", "Rings %s[Rings] of %s[TotalRings] (%s[PercentGoldRingsFound]%)", "Small Gold", (68, 336), 500),
        text("Career", "Bricks destroyed %s[bricksDestroyed]   Spheres lost %s[ballsLost]   Career score "
             "%s[careerScore]", "Small Blue", (68, 362), 500),
        text("Time", "%s[totalGames] games, %s[timePlayed] played, longest %s[longestGame]", "Small Blue", (68, 384),
             500),
        text("Pilot", "%s[playerName], %s[currentDate]", "Small Blue", (68, 420), 500, opacity=0.7)),
    "Starfish": page(
        "Splash",
        animation("Starfish", "Effects/Starfish1", (318, 260), 2.0),
        text("Title", "Starfish caught!", "Med Gold", (118, 300), 400),
        text("Count", "%d[StarfishCount] of %d[StarfishTotal]", "Small Blue", (118, 326), 400)),
    # The ship's specialty: the big ship, its icon and ball, and its four power-ups with their names and counts
    # (the game puts the player's own ship and items in by their IDs).
    "ShipSpecialtyOverlay": page(
        "Splash",
        animation("Player1Ship", "Big Falcon", (318, 200)),
        animation("HoverShip", "Icon Falcon", (160, 200)),
        animation("Player1Ball", "Balls/Ball", (476, 200)),
        *[overlay for k, item in enumerate(("Expand Ship", "Catch", "Extra Ball", "Split Ball"), 1)
          for overlay in (animation("Player1Item%dIcon" % k, "Power Up Capsules/" + item, (130 + 125 * k, 330)),
                          text("Player1Item%dName" % k, "%%s[P1Item%d]" % k, "Small Blue", (80 + 125 * k, 356), 100),
                          text("Player1Item%dCount" % k, "%%s[P1x%d]" % k, "Small Gold", (80 + 125 * k, 374), 100))]),
    "ShipSpecialtyBackgroundOverlay": page(
        "Splash",
        animation("Glow", "Effects/Ball Sparkle", (318, 240), 3.0)),
    "New Trophy Earned": page(
        "Splash",
        animation("Trophy", "Trophies/Trophy Gold", (318, 232)),
        text("Title", "Trophy earned!", "Med Gold", (118, 276), 400),
        text("Name", "%s[AchievementName]", "Big White", (118, 302), 400),
        text("Description", "%s[AchievementDescription]", "Small Blue", (118, 340), 400, height=60)),
    "Untested Level": page(
        "Splash",
        text("Title", "This level has not been played through", "Med Gold", (68, 250), 500),
        text("Parts", "%s[UntestedParts]", "Small Blue", (68, 280), 500, height=120)),
}


def interface(data):
    # The window toolkit's theme of the game: dark blue glass panels with light bevels, light text in the game's
    # fonts. It names no images, so that it loads wherever the fonts do.
    def bevel(fill, top_outer, top_inner, bottom_inner, bottom_outer):
        return Obj("CClassicSkinBorder", ("Texture/Background Texture", ""), ("Background Color", fill),
                   ("Texture Margin", 0),
                   ("Top Outer Color", top_outer), ("Top Inner Color", top_inner),
                   ("Bottom Inner Color", bottom_inner), ("Bottom Outer Color", bottom_outer))
    write(data, "Caromble.JWindowSkin", Obj(
        "CJWindowAlphaTheme",
        ("Options", Obj(
            "CAlphaSkinData",
            ("General Font", "Fonts/Small Blue"),
            ("Shortcut Key Highlight Color", "255,200,80,255"),
            ("Background Color", "225,235,255,255"),
            ("Select Color", "70,120,210,255"),
            ("Static Text Control", "Fonts/Small Blue"),
            ("Window/Window Heading Font", "Fonts/Med Gold"),
            ("Window/Window Heading Offset", 2),
            ("Window/Window Contents Offset When Title Present", -1),
            ("Window/Vertical Space Between Controls", 8),
            ("Window/Horizontal Space Between Controls", 8),
            ("Window/Margin", 10),
            ("Window/Window Border", bevel("14,22,46,235", "150,190,255,255", "90,130,210,150", "10,20,50,160",
                                           "0,4,16,255")),
            ("ListBox/ListBox Border", bevel("6,10,24,200", "0,4,16,255", "10,20,50,160", "90,130,210,150",
                                             "150,190,255,255")),
            ("Button/Button Border", bevel("50,80,140,170", "170,200,255,220", "110,150,220,120", "10,20,50,160",
                                           "0,0,20,230")),
            ("Button/Pressed Button Border", bevel("24,40,80,210", "0,0,20,230", "10,20,50,160", "110,150,220,120",
                                                   "170,200,255,220")),
            ("Button/Hover Button Border", bevel("80,120,200,190", "220,235,255,255", "150,190,255,150",
                                                 "10,20,50,160", "0,0,20,230")),
            ("Button/Space Around Text", 2),
            ("Button/Apply Button Text Offset When Pressed", True)))))
    # Over the splash picture, which carries the title (the loading feedback draws its own line), the version.
    write(data, "Splash.FOO", page(
        "Splash", text("Version", "%s[Version]", "Small Blue", (600, 578), 192, "Justify Right", opacity=0.6)))
    # The version in the top left corner of the company logo that the start-up shows (the picture as loaded: its
    # black border is cropped, so the corner is the word's left end above the ring's left side).
    write(data, "CompanyLogo.FOO", page(
        "CompanyLogo", text("Version", "Version %s[Version]", "Small Blue", (0, 0), 150, "Justify Left", opacity=0.7),
        font="Small Blue"))
    for name, overlay_page in OVERLAY_PAGES.items():
        write(data, "Overlays/%s.FOO" % name, overlay_page)


# --------------------------------------------------------------------------------------------------------------
# The showcase round set "Caromble Showcase": levels that show what the level maker's parts can do. Each section
# below adds its level functions to SHOWCASE; a function returns a list of (title, background, note, bricks), the
# bricks being brick objects.

SHOWCASE = []


def showcase(data):
    names = []
    for make in SHOWCASE:
        for title, background, note, bricks in make():
            number = len(names) + 1
            item = "Showcase/Round %02d %s" % (number, title)
            names.append(item)
            write(data, item + ".Caromble", Obj(
                "CBrickLayout", ("Display Name", title), ("Author", AUTHOR), ("Note 1", note),
                ("Source", "%s/Caromble Showcase/%d" % (AUTHOR, number)), ("Background Type", background),
                ("Bricks", ObjArray("Brick", bricks))))
    write(data, "Caromble Showcase.CarombleZ", Obj(
        "CRoundSetSeparateFiles", ("Author", AUTHOR),
        ("Description", "Rounds that show off what the bricks, powers and effects of the game can do."),
        ("Rounds/Round List", NameArray("Round", names))))


def rows_to_bricks(rows, forced_by_cell=None):
    """Bricks from rows of cell letters as in LEVELS; forced_by_cell maps (column, row) of a "*" to its drops."""
    bricks = []
    for row, text in enumerate(rows):
        assert len(text) == COLUMNS, text
        for column, kind in enumerate(text):
            if kind != ".":
                bricks.append(brick(kind, column, row, (forced_by_cell or {}).get((column, row))))
    return bricks


# --------------------------------------------------------------------------------------------------------------
# Bricks that act on balls: rings (gold, and the silver look of rings already found), teleporters in two groups,
# the ball deflector, the ball factory and the floating ball, speed changers, the switch, the trapped ball, the
# position marker and the optional brick; a showcase level of teleporters, deflectors and switches, and one of the
# bricks that make balls.

def ball_brick_styles(data):
    def style(name, cls, description, picture, *props, score=None):
        head = [("Name", name), ("Description", description), ("Editor Button Sequence", picture)]
        if score is not None:
            head.append(("Score", score))
        write(data, "Brick Style Sheets/%s.BrickStyleSheet" % name, Obj(cls, *(head + list(props))))

    for name, gold, picture, score in (("Gold Ring", True, "Bricks/Gold Ring", 100),
                                       ("CoinSilver", False, "Bricks/Silver Ring", 25)):
        style(name, "CBrickStyleSheetCoin", "A ring the ball collects: find all five of a level for a bonus."
              if gold else "A ring already found: still worth points.", picture,
              ("Primary Sequence", picture), ("Pickup Sound", audio("Pickup.wav")),
              ("Pickup Seq", "Effects/Ring Pickup"), ("Pickup Particle Gen", "Brick Break Orange"),
              ("Is Gold", gold), ("Got All On Level/Got All Coins On Level Sound", audio("Rings Earn Ball.ogg")),
              score=score)
    for group, colour in (("Blue", "Blue"), ("Green", "Green")):
        for role, kind in (("In", "Entrance"), ("Out", "Exit")):
            style("Teleporter %s %s" % (group, role), "CBrickStyleSheetTeleporter",
                  "A teleporter %s of the %s group." % ("entrance" if kind == "Entrance" else "exit", group.lower()),
                  "Bricks/Teleporter %s %s" % (colour, role),
                  ("Type", kind), ("Teleporter Group Name", group),
                  ("Primary Sequence", "Bricks/Teleporter %s %s" % (colour, role)),
                  ("Activated Sequence", "Effects/Teleporter %s Flash" % colour),
                  ("Teleport Sound", audio("Teleport.wav")), score=0)
    style("Ball Deflector", "CBrickStyleSheetBallDeflector", "Nothing breaks it: balls bounce off, shots too.",
          "Bricks/Ball Deflector", ("Primary Sequence", "Bricks/Ball Deflector"),
          ("Indestructible Sound", audio("Clank.wav")), score=0)
    destructible = [("Destroyed Seq", "Effects/Brick Burst"), ("Destroyed Sound", audio("Pop Brick.wav")),
                    ("Particles/Break Particle Gen", "Brick Break Blue")]
    style("Ball Factory", "CBrickStyleSheetBallFactory", "Every hit makes a new ball; the last one breaks it.",
          "Bricks/Ball Factory", ("Primary Sequence", "Bricks/Ball Factory"), *destructible,
          ("Number of Balls to Generate", 3), ("Generate Sound", audio("Extra Ball.wav")),
          ("Generate Seq", "Effects/Ball Factory Generate"), score=30)
    style("Floating Ball", "CBrickStyleSheetFloatingBall", "A captive ball: hit it to set it free.",
          "Bricks/Floating Ball", ("Primary Sequence", "Bricks/Floating Ball"), *destructible, score=30)
    for name, factor, sound, trail in (("Speed Up", 1.5, "Power Up.wav", "Brick Break Orange"),
                                       ("Slow Down", 0.6, "Power Down.wav", "Brick Break Blue")):
        style(name, "CBrickStyleSheetSpeedChange", "Balls flying through change their speed for a while.",
              "Bricks/" + name, ("Primary Sequence", "Bricks/" + name), ("Speed Change/Sound", audio(sound)),
              ("Speed Change/Multiplier", factor), ("Speed Change/Particle Gen To Give To Ball", trail), score=0)
    style("Switch", "CBrickStyleSheetSwitch", "A switch for scripts: it flips when triggered.", "Bricks/Switch",
          ("Idle Sequence", "Bricks/Switch"), ("Switching Sequence", "Effects/Switch Flip"),
          ("Switching Sound", audio("Button Switch.wav")), ("Indestructible Sound", audio("Clank.wav")), score=0)
    style("Trapped Ball", "CBrickStyleSheetTrappedBall", "A ball already in the level: touch it with the ship.",
          "Bricks/Trapped Ball", ("Editor Sequence", "Bricks/Trapped Ball"), score=0)
    style("Position Marker", "CBrickStyleSheetPositionMarker", "A named point for scripts; unseen in play.",
          "Bricks/Position Marker", ("Primary Sequence", "Bricks/Position Marker"), score=0)
    style("Optional Brick", "CBrickStyleSheetOptional", "Breaks with one hit, but the round does not wait for it.",
          "Bricks/Optional Brick", ("Primary Sequence", "Bricks/Optional Brick"), *destructible, score=40)


def placed(cls, style, cx, cy, *props):
    """A brick of the style whose centre is at (cx, cy)."""
    return Obj(cls, ("Debug/Brick Position", "%s,%s" % (fmt(float(cx - 34)), fmt(float(cy - 23)))),
               ("Debug/Style Sheet", style), *props)


def ring(cx, cy):
    return placed("CBrickCoin", "Gold Ring", cx, cy)


# Showcase: teleporters, deflectors and switches. The blue entrances low on both sides send the ball to the blue
# exits in the top corners, which launch it down into the bricks; the green entrance under the middle sends it to
# the green exit above them, which launches it down and to the right. Deflectors make a funnel towards the green
# entrance, switches and speed changers stand beside the bricks, and five rings wait in the teleporters' paths. The
# second round holds the bricks that make balls: a factory and two floating balls in a box of bricks, and a trapped
# ball below them that the ship turns into a ball of its own; a marker names the centre, and two optional bricks
# need not be broken.
def showcase_ball_bricks():
    portal_rows = [
        "..............",
        "..............",
        "..rrooyyggcc..",
        "..rrooyyggcc..",
        "..bbppkkssbb..",
        "..bbpp*kssbb..",
    ]
    portals = rows_to_bricks(portal_rows)
    portals += [
        placed("CBrickTeleporter", "Teleporter Blue In", 40, 430),
        placed("CBrickTeleporter", "Teleporter Blue In", 598, 430),
        placed("CBrickTeleporter", "Teleporter Blue Out", 40, 50, ("Force Launch Angle", 60.0)),
        placed("CBrickTeleporter", "Teleporter Blue Out", 598, 50, ("Force Launch Angle", 120.0)),
        placed("CBrickTeleporter", "Teleporter Green In", 319, 400),
        placed("CBrickTeleporter", "Teleporter Green Out", 319, 60, ("Force Launch Angle", 60.0)),
        placed("CBrickBallDeflector", "Ball Deflector", 200, 340, ("Rotate", 0.5)),
        placed("CBrickBallDeflector", "Ball Deflector", 438, 340, ("Rotate", 5.7831853)),
        placed("CBrickBallDeflector", "Ball Deflector", 120, 250),
        placed("CBrickBallDeflector", "Ball Deflector", 518, 250),
        placed("CBrickSwitch", "Switch", 99, 156, ("Name", "Left Switch")),
        placed("CBrickSwitch", "Switch", 539, 156, ("Name", "Right Switch")),
        placed("CBrickSpeedChange", "Speed Up", 160, 400),
        placed("CBrickSpeedChange", "Slow Down", 478, 400),
        ring(40, 110), ring(598, 110), ring(319, 90), ring(250, 300), ring(388, 300),
    ]
    works_rows = [
        "..............",
        ".cccc....cccc.",
        ".c..........c.",
        ".c.gg....gg.c.",
        ".c..........c.",
        ".cccccccccccc.",
    ]
    works = rows_to_bricks(works_rows)
    works += [
        placed("CBrickBallFactory", "Ball Factory", 319, 144, ("Balls To Generate", 3)),
        placed("CBrickFloatingBall", "Floating Ball", 279, 96),
        placed("CBrickFloatingBall", "Floating Ball", 359, 96),
        placed("CBrickTrappedBall", "Trapped Ball", 319, 330, ("Starting Angle", 30.0)),
        placed("CBrickPositionMarker", "Position Marker", 319, 260, ("Name", "Centre")),
        placed("CBrickOptional", "Optional Brick", 99, 260),
        placed("CBrickOptional", "Optional Brick", 539, 260),
        placed("CBrickBallDeflector", "Ball Deflector", 220, 300),
        placed("CBrickBallDeflector", "Ball Deflector", 418, 300),
        ring(139, 120), ring(499, 120), ring(319, 230), ring(159, 330), ring(479, 330),
    ]
    return [
        ("Portals", "Deep Sea", "Blue sends you to the corners, green to the top. Mind the bumpers.", portals),
        ("Ball Works", "Ember", "Hit the factory for more balls, free the floating ones, catch the stray.", works),
    ]


SHOWCASE.append(showcase_ball_bricks)


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    data = argv[1]
    brick_styles(data)
    power_ups(data)
    ship_styles(data)
    particle_generators(data)
    backgrounds(data)
    ball_brick_styles(data)
    names = levels(data)
    showcase(data)
    general_objects(data, len(names))
    interface(data)
    progression(data)
    mascot(data)
    achievements(data)
    tutorials(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
