#!/usr/bin/env python3
"""Writes the game's object files into data/: the round set and its levels, the brick and ship style sheets, the
power-up definitions, the background definitions, the particle generators and the general option objects.

The files are committed; run this script again after changing it (files that exist are rewritten). The data test
(tests/data) reads every object file back and, with CAROMBLE_RESAVE_DATA=1, brings files into the exact form the
engine saves.

    make-objects.py DATA_FOLDER      (normally data/)
"""

import math
import os
import random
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
    # The safety bumper's bar: thin enough to sit below the ship's line inside the play area (y 590 to 600), so
    # that it bounces the balls the ship missed instead of being pushed out of the field.
    write(data, "Brick Style Sheets/Safety Bumper.BrickStyleSheet", Obj(
        "CBrickStyleSheetNearlyIndestructible",
        ("Name", "Safety Bumper"),
        ("Description", "A bar below the ship that bounces the ball back."),
        ("Editor Button Sequence", "Bricks/Safety Bumper"),
        ("Score", 0),
        ("Primary Sequence", "Bricks/Safety Bumper"),
        ("Collision Poly", rect_polygon(60.0, -4.5, 4.5)),
        ("Grid Polygon", rect_polygon(60.0, -4.5, 4.5)),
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
    # above the ship's centre), each narrower than the one above as the shield art is.
    for i, half in enumerate((13, 14, 16, 21, 33)):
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
    defs.update(ball_power_ups())
    defs.update(gun_power_ups())
    for name, obj in defs.items():
        write(data, "Power Ups/%s.PowerUp" % name, obj)


# Ball powers: the plug-in power-ups that give balls a destructive power, the dischargeable balls with the ships'
# charger, and the other kinds of the catalogue, each with its own capsule.
def ball_plug_in(cls, look, trail=None, extra=()):
    props = [("Primary Sequence", "Balls/" + look), ("Small Primary Sequence", "Balls/Small " + look)]
    if trail:
        props.append(("Particle Generator", trail))
        props.append(("Small Particle Generator", trail))
    return Obj(cls, *(props + list(extra)))


def charger(plug_in):
    return [("Ball Plug-In", plug_in), ("Charger Overlay For Ship", "Player Parts/Charger"),
            ("Ship Overlay Position", "0,-24"), ("Charging Effect Color", "140,180,255,255"),
            ("Charging Effect Lines", 3), ("Charging Effect Length", 160.0)]


def ball_power_ups():
    def add_plug_in(name, weight, plug_in, description):
        return power_up("CPowerUpAddPlugInToBall", name, 1, weight, "Power Up.wav",
                        extra=[("Plug-In to add to balls", plug_in)], description=description)

    return {
        "Normal Ball": power_up("CPowerUpNormalBall", "Normal Ball", 0, 4, "Power Down.wav",
                                description="The balls lose their powers and their small size."),
        "Normal Ship": power_up("CPowerUpNormalShip", "Normal Ship", 0, 3, "Power Down.wav",
                                description="The ship is back to its plain self."),
        "Big Gun": power_up("CPowerUpBigGun", "Big Gun", 1, 1, "Power Up.wav", description="A salute of points."),
        "Bomb": power_up("CPowerUpBomb", "Bomb", 2, 3, "Power Down.wav", call_out=False, extra=[
            ("Destroyed By Ball Particle Gen", "Brick Break Orange"), ("Destroyed By Ball Sound", audio("Explosion.wav")),
            ("Destroyed By Ball score", 1000), ("Destroyed By Ball String", "Bomb Defused"),
            ("Ship Explode Particle Gen", "Brick Break Orange"), ("Ship Explode Sequence", "Effects/Brick Burst")],
            description="Do not catch it: shoot it down with a ball."),
        "Safety Bumper": power_up("CPowerUpSaftyBumper", "Safety Bumper", 1, 2, "Power Up.wav",
                                  extra=[("Brick to Spawn", "Safety Bumper")],
                                  description="A bar below the ship saves a ball."),
        "Acid Ball": add_plug_in("Acid Ball", 3, ball_plug_in("CBallPlugInAcidBall", "Acid Ball", "Acid Trail", [
            ("Dissolve Effect Mask", "Effects/Acid Mask"), ("Dissolve Effect Overlay", "Effects/Acid Overlay"),
            ("Dissolve Sound", audio("Brick Break.wav"))]), "Bricks the ball touches dissolve."),
        "Fire Ball": add_plug_in("Fire Ball", 3, ball_plug_in("CBallPlugInFireBall", "Fire Ball", "Fire Trail"),
                                 "Bricks the ball touches explode and take their neighbours along."),
        "Lightning Ball": add_plug_in("Lightning Ball", 3, ball_plug_in(
            "CBallPlugInLightningBall", "Lightning Ball", extra=[
                ("Lightning Colors", ValueArray("Lightning Color", ["250,217,4,255", "255,255,170,255",
                                                                    "170,220,255,255"])),
                ("Lightning Lines", 3), ("Maximum Lightning Reach", 60)]),
            "Lightning strikes the bricks near the ball."),
        "Laser Ball": add_plug_in("Laser Ball", 3, ball_plug_in("CBallPlugInBallLaser", "Laser Ball", extra=[
            ("Laser Shot Sequence", "Effects/Laser Shot"), ("Shot Sound", audio("Button Switch.wav")),
            ("Average Shot Delay", 0.6)]), "The ball fires lasers behind it."),
        "Rail Ball": add_plug_in("Rail Ball", 2, ball_plug_in("CBallPlugInRailBall", "Rail Ball", "Rail Trail"),
                                 "The ball ploughs straight through bricks."),
        "Bomb Ball": power_up("CPowerUpDischargeableBall", "Bomb Ball", 1, 3, "Power Up.wav", extra=charger(Obj(
            "CBallPlugInBombBall", ("Idle Overlay Sequence", "Effects/Bomb Idle"),
            ("Charged Overlay Sequence", "Effects/Bomb Charged"), ("Detonate Sequence", "Effects/Brick Burst"),
            ("Detonate Sound", audio("Explosion.wav")), ("Radius Of Explosion X", 90.0),
            ("Radius Of Explosion Y", 60.0), ("Explosion Delay", 0.1))),
            description="Shoot to blow up the bricks around your balls; touch the ship to recharge."),
        "Blossom Ball": power_up("CPowerUpDischargeableBall", "Blossom Ball", 1, 3, "Power Up.wav", extra=charger(Obj(
            "CBallPlugInBlossomBall", ("Idle Overlay Sequence", "Effects/Blossom Idle"),
            ("Charged Overlay Sequence", "Effects/Blossom Charged"), ("Detonate Sequence", "Effects/Ball Sparkle"),
            ("Detonate Sound", audio("Power Up.wav")), ("Shots Triggered Sequence", "Effects/Blossom Burst"),
            ("Shot Sequence", "Effects/Blossom Shot"), ("Shots Per Second", 60.0),
            ("Shot Sound", audio("Pop Brick.wav")), ("Shots Per Detonation", 20))),
            description="Shoot to open a blossom of shots around your balls; touch the ship to recharge."),
    }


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
        "Fire Trail": (1, 20.0, ("Orange Spark",)),
        "Acid Trail": (1, 15.0, ("Green Spark",)),
        "Rail Trail": (1, 10.0, ("Blue Spark", "White Spark")),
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
    # Between levels the playfield is cleared to this one: the main menu's own picture.
    "Main Menu": ("Main Menu Background", "Bricks/Power Up Brick", "Canvas/Canvas.ogg", False),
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
        generators = CREATURES.get(name, [])
        if generators:
            props.append(("Sprites/Sprite Generators", ObjArray("Array Item", generators)))
        write(data, "%s.Background" % name, Obj("CBackgroundDefinition", *props))


# --------------------------------------------------------------------------------------------------------------
# Background creatures: what lives in each background. A generator makes Count copies of its creature in one of
# the playfield's four layers behind and in front of the bricks.


def creature(cls, count, layer, *props):
    return Obj("CBackgroundSpriteGenerator", ("Type", Obj(cls, *props)), ("Count", count), ("Layer", layer))


def drifting(sequence, count, low, high, min_angle=0.0, max_angle=6.2831855, layer="Background Sprites"):
    return creature("CRandomDebrisAI", count, layer, ("Sequence", sequence), ("Min Speed", low),
                    ("Max Speed", high), ("Min Angle", min_angle), ("Max Angle", max_angle))


def flock(sequence, count, centre, radius, speed, layer="Background Sprites"):
    return creature("CFlockingSimulationAI", 1, layer, ("Flacking Simulation Generator", Obj(
        "CFlockingSimulation", ("Sequence", sequence), ("Num Boids", count), ("Center Position", "%d,%d" % centre),
        ("Max Dist From Center", radius), ("Min Distance From Bottom", 140), ("Velocity", speed),
        ("Turning Rate", 3.0))))


def seaweed(x, pieces, length, period):
    return creature("CSeaWeedAI", 1, "Background Sprites", ("Sea Weed", Obj(
        "CSeaWeed", ("Sequence", "Creatures/Seaweed Piece"), ("Position", "%d,600" % x), ("Buoyancy", 0.2),
        ("Tide Frequency", period), ("Tide Strength", 0.03), ("Random Current Strength", 0.05),
        ("Length", length), ("Num Pieces", pieces))))


def smoke(x, y, sequence, rate, rise):
    return creature("CSmokeGeneratorAI", 1, "WayBackground Sprites", ("Smoke Generator", Obj(
        "CSmokeGeneratorCollection", ("Position", "%d,%d" % (x, y)), ("Smoke Generator", ValueArray(
            "Smoke Generator", [Obj("CSmokeGenerator", ("Sequence", sequence), ("Starting Velocity", "6,%d" % -rise),
                                    ("Velocity Variance", "14,6"), ("SpawnRate", rate),
                                    ("SpawnRate Variance", rate / 3.0))])))))


UPWARDS = (4.3, 5.1)

CREATURES = {
    "Deep Sea": [
        creature("CFishAI", 4, "WayBackground Sprites", ("Swim Sequence", "Creatures/Small Fish"),
                 ("Minimum Speed", 15.0), ("Maximum Speed", 30.0), ("Min Distance From Bottom", 160.0),
                 ("Distant Fish Tint Color", "10,40,90,150"), ("Tank Size Multiplier", 2.0)),
        creature("CFishAI", 3, "Background Sprites", ("Swim Sequence", "Creatures/Fish"), ("Minimum Speed", 30.0),
                 ("Maximum Speed", 55.0), ("Min Distance From Bottom", 140.0)),
        creature("CPlanktonAI", 24, "Background Sprites", ("Sequence", "Creatures/Plankton"), ("Min Speed", 2.0),
                 ("Max Speed", 9.0)),
        drifting("Creatures/Bubble", 10, 18.0, 40.0, *UPWARDS),
    ] + [seaweed(x, pieces, 18.0, period) for x, pieces, period in
         ((95, 7, 9.0), (185, 6, 11.0), (350, 8, 8.0), (470, 6, 12.0), (560, 7, 10.0))],
    "Nebula": [
        flock("Creatures/Boid", 30, (320, 240), 220.0, 60.0),
        drifting("Creatures/Dust", 16, 3.0, 9.0),
    ],
    "Alien": [
        flock("Creatures/Drone", 20, (320, 220), 200.0, 70.0),
        creature("CPlanktonAI", 16, "Background Sprites", ("Sequence", "Creatures/Plankton"), ("Min Speed", 3.0),
                 ("Max Speed", 10.0)),
    ],
    "Ember": [
        smoke(170, 395, "Creatures/Smoke Puff", 4.0, 45),
        smoke(390, 405, "Creatures/Smoke Puff", 3.0, 38),
        smoke(590, 390, "Creatures/Steam Puff", 5.0, 55),
        drifting("Creatures/Ember", 22, 14.0, 40.0, *UPWARDS),
    ],
    "Grid": [
        flock("Creatures/Drone", 14, (320, 200), 160.0, 90.0),
        creature("CAnimateAtInterval", 1, "Background Sprites", ("Sequence", "Creatures/Scan Pulse"),
                 ("Position", "320,330"), ("Time Between Animations", 4.0), ("Time Variation", 1.0)),
    ],
    "Common": [drifting("Creatures/Dust", 14, 3.0, 8.0)],
    "Canvas": [drifting("Creatures/Dust", 10, 2.0, 6.0)],
    "Main Menu": [flock("Creatures/Boid", 16, (400, 260), 260.0, 55.0)],
}


# --------------------------------------------------------------------------------------------------------------
# Levels: a grid of 40 x 24 cells over the play area (x 11 to 626), 14 columns wide from x 39, rows from y 60.

COLUMNS, ROWS = 14, 13
# Every round has five rings: the score board counts them out of five and the ring records keep five a round.
RINGS_PER_ROUND = 5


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
        cls, style = "CBrickCoin", "Coin"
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
        "......$.......",
        ".rrrrrrrrrrrr.",
        ".oooooooooooo.",
        ".yyyy*yy*yyyy.",
        ".gggggggggggg.",
        ".cccccccccccc.",
        "..............",
        "..$...$$...$..",
    ]),
    ("Pyramid", "Ember", "Climb to the top.", [
        "$.....kk.....$",
        ".....kppk.....",
        "....bb**bb....",
        "...cccccccc...",
        "..gggggggggg..",
        ".yyyyyyyyyyyy.",
        "oooooooooooooo",
        "..............",
        "...$...$...$..",
    ]),
    ("Diamond", "Deep Sea", "A jewel with a precious core.", [
        "$.....cc.....$",
        ".....cbbc.....",
        "....cbppbc....",
        "...cbp**pbc...",
        "..cbp*$s*pbc..",
        "...cbp**pbc...",
        "....cbppbc....",
        ".....cbbc.....",
        "$.....cc.....$",
    ]),
    ("Checkers", "Grid", "Mind the gaps.", [
        "k.k.k$k.k.k.k.",
        ".b.b.b$b.b.b.b",
        "k.k.k*k.k.k.k.",
        ".b.b.b.b.b*b.b",
        "c$c.c.c.c.c.c.",
        ".p.p.p.p$p.p.p",
        "c.c*c.c.c$c.c.",
    ]),
    ("Fortress", "Nebula", "Steel walls guard the heart; find the gate.", [
        "##############",
        "#rrrrrrrrrrrr#",
        "#roooooooooor#",
        "#roy******yor#",
        "#royyy$$yyyor#",
        "#roooo$ooooor#",
        "#rrrrrrrrrrrr#",
        "#####.$$.#####",
    ]),
    ("Invaders", "Grid", "They come in rows.", [
        "...g..$$..g...",
        "....g....g....",
        "...gggggggg...",
        "..gg.gggg.gg..",
        ".gggggggggggg.",
        ".g.gggggggg.g.",
        ".g.g......g.g.",
        "....gg..gg....",
        ".$.....*....$.",
        "....k......k..",
        "$..kkk.*..kkk.",
    ]),
    ("Zigzag", "Ember", "Follow the bends.", [
        "rr....rr....rr",
        ".rr..rr.rr..rr",
        "..rrrr.$.rrrr.",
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
        "$r$r.r$$r.r.r$",
    ]),
    ("Heart", "Ember", "Play with feeling.", [
        "..rrr.$$.rrr..",
        ".rkkkr..rkkkr.",
        "rkk*kkrrkk*kkr",
        "rkkkkkkkkkkkkr",
        "rkkkk$sss$kkkr",
        ".rkkkkkkkkkkr.",
        "..rkkkkkkkkr..",
        "...rkkk*kkr...",
        "....rkkkkr....",
        ".....r$kr.....",
        "......rr......",
    ]),
    ("Maze", "Grid", "The long way round.", [
        "##############",
        "#yyyyyy#ooooo#",
        "#y####y#o###o#",
        "#y#**#y#o#*#o#",
        "#y#$.#yyo#$#o#",
        "#y##.#####.#o#",
        "#ggg..$.$..ooo",
        "#g##########.$",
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
        "##$.##$$##.$##",
        "......$.......",
    ]),
]


# The attract round's bricks stay above the title of the "Main Menu" background (its letters begin near y 245).
MAIN_MENU_PATTERN = [
    "rr..oo..yy..gg.",
    ".rr..oo..yy..gg",
    "..rr..oo..yy..g",
    "...............",
    "b..pp..kk..ss..",
    "bb..pp..kk..ss.",
    ".bb..pp..kk..ss",
]

# The patterns the main menu switches its background round to while the pointer rests on one of its buttons.
# The menu picks among the rounds of "Main Menu Brick Patterns" whose names say "None".
MAIN_MENU_PATTERNS = {
    "None Chevrons": [
        "...............",
        "r.............r",
        ".o...........o.",
        "..y.........y..",
        "...g.......g...",
        "....b.....b....",
        ".....p...p.....",
        "......k.k......",
    ],
    "None Columns": [
        "...............",
        "g.g.g.g.g.g.g.g",
        "b.b.b.b.b.b.b.b",
        "p.p.p.p.p.p.p.p",
        "...............",
        "o.o.o.o.o.o.o.o",
        "y.y.y.y.y.y.y.y",
        "r.r.r.r.r.r.r.r",
    ],
    "None Ring": [
        "...............",
        ".....yyyyy.....",
        "...oo.....oo...",
        "..r.........r..",
        "..r.........r..",
        "...pp.....pp...",
        ".....bbbbb.....",
        "...............",
    ],
}


def levels(data):
    names = []
    for number, (title, background, note, rows) in enumerate(LEVELS, 1):
        assert sum(text.count("$") for text in rows) == RINGS_PER_ROUND, title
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
        scenery = level_scenery(title, bricks)
        write(data, item + ".Caromble", Obj(
            "CBrickLayout", ("Display Name", title), ("Author", AUTHOR), ("Note 1", note),
            ("Source", "%s/%s/%d" % (AUTHOR, ROUND_SET, number)),
            ("Background Type", scenery[0] if scenery else background),
            ("Bricks", ObjArray("Brick", bricks)), *([("Harvelton Only/DecorationSet", scenery[1])] if scenery else [])))
    # The round behind the main menu ("Main Menu" background), its bricks inside the usual play area.
    attract = []
    for row, text in enumerate(MAIN_MENU_PATTERN):
        for column, kind in enumerate(text):
            if kind != ".":
                attract.append(brick(kind, column, row, left=18))
    # Two teleporter exits in the top corners, which the main menu shoots a ball from at every click on the
    # background.
    exits = [Obj("CBrickTeleporter", ("Debug/Brick Position", "%s,%s" % (fmt(float(x - 34)), fmt(float(y - 23)))),
                 ("Debug/Style Sheet", "Teleporter Blue Out")) for x, y in ((24, 34), (776, 34))]
    # No enemy spaceship flies behind the menus.
    write(data, "Rounds/Main Menu Start.Caromble", Obj(
        "CBrickLayout", ("Display Name", "Main Menu"), ("Author", AUTHOR), ("Background Type", "Main Menu"),
        ("Allow Poisonous Spaceship", False), ("Bricks", ObjArray("Brick", attract + exits))))
    for name, pattern in MAIN_MENU_PATTERNS.items():
        bricks = [brick(kind, column, row, left=18) for row, text in enumerate(pattern)
                  for column, kind in enumerate(text) if kind != "."] + exits
        write(data, "Rounds/Main Menu Brick Patterns/%s.Caromble" % name, Obj(
            "CBrickLayout", ("Display Name", "Main Menu"), ("Author", AUTHOR), ("Background Type", "Main Menu"),
            ("Allow Poisonous Spaceship", False), ("Bricks", ObjArray("Brick", bricks))))
    # The empty round that new rounds of a player's own round set start from.
    write(data, "Rounds/Template.Caromble", Obj(
        "CBrickLayout", ("Display Name", "New Round"), ("Author", AUTHOR), ("Background Type", "Common")))
    write(data, ROUND_SET + ".CarombleZ", Obj(
        "CRoundSetSeparateFiles", ("Author", AUTHOR),
        ("Description", "Twelve rounds from a gentle start to a crowded finale."),
        ("Rounds/Round List", NameArray("Round", names))))
    return names


# --------------------------------------------------------------------------------------------------------------
# Level scenery: decorations drawn behind the bricks and particle systems carried by bricks. Decorations show only
# where no background image covers them, so the decorated levels use the "Starlit" background, which has none.

SCENERY_BACKGROUND = "Starlit"


def scenery_backgrounds(data):
    write(data, "%s.Background" % SCENERY_BACKGROUND, Obj(
        "CBackgroundDefinition", ("Layers/Show Scoreboard", True), ("Example Brick Sequence", "Bricks/Purple Brick"),
        ("Music Tracks", music("Nebula Drift.ogg"))))


def particle_systems(data):
    # Item 0 of the list is the plug-in's default: an emitter without particles.
    write(data, "Particle Systems/!None.ParticleSystem.txt", Obj("CParticleSystem"))
    definition = Obj("CParticleDefinition", ("Time To Live", 1.2), ("Sequence", "ParticleBasicBlur"),
                     ("Gravity", 60.0),
                     ("Scale/Scales", ValueArray("Scale/Scale", [0.8, 0.3])),
                     ("Color/Colors", ValueArray("Color/Color", ["255,190,80", "255,80,30"])),
                     ("Alpha/Alphas", ValueArray("Alpha/Alpha", [220.0, 0.0])))
    write(data, "Particle Systems/Ember Fountain.ParticleSystem.txt", Obj(
        "CParticleSystem", ("How Many/Generate Counts", ValueArray("How Many/Generate Count", [18.0])),
        ("How Long To Generate", 9999.0), ("Speed", 50.0), ("Speed Range", 40.0), ("Angle Range Minimum", -25.0),
        ("Angle Range Maximum", 25.0), ("Emit From", "Emit From Egde Of Polygon"),
        ("Particles/Particle Definitions", ObjArray("Particle Definition", [definition]))))


def path_text(*commands):
    """A path in the shapes' text form: ("M", x, y), ("L", x, y), ("C", cx, cy, x, y) quadratic, ("Q", c1x, c1y,
    c2x, c2y, x, y) cubic."""
    out = "[ ]"
    for letter, *values in commands:
        pairs = ["%s, %s" % (fmt(values[i]), fmt(values[i + 1])) for i in range(0, len(values), 2)]
        out += " :%s %s" % (letter, ", ".join(pairs))
    return out


def deco_shape(x, y, path, fill, outline="0,0,0,0", width=2.5, blur=0.0, additive=False):
    props = [("Position", "%s, %s" % (fmt(float(x)), fmt(float(y))))]
    if blur:
        props.append(("Blur Radius", float(blur)))
    props += [("Shape", path), ("Fill/Fill Color", fill)]
    if additive:
        props.append(("Fill/Additive Blend Fill", True))
    props += [("Outline/Outline Color", outline), ("Outline/Outline Width", float(width))]
    return Obj("CDecorationShape", *props)


def deco_decal(x, y, sequence, scale=1.0, rotation=0.0, colour="255,255,255,255", blur=0.0):
    props = [("Position", "%s, %s" % (fmt(float(x)), fmt(float(y))))]
    if blur:
        props.append(("Blur Radius", float(blur)))
    props += [("Scale X", float(scale)), ("Scale Y", float(scale)), ("Rotation", float(rotation)), ("Color", colour),
              ("Image Source", Obj("CStillFrameSelector", ("Image", sequence)))]
    return Obj("CDecal", *props)


def star(x, y, r, colour):
    return deco_shape(x, y, path_text(("M", 0, -r), ("L", r / 3.0, 0), ("L", 0, r), ("L", -r / 3.0, 0),
                                      ("L", 0, -r)), colour, additive=True)


def blob(x, y, rx, ry, colour, blur):
    """A soft cloud: an ellipse of four cubic arcs, blurred."""
    k = 0.55
    return deco_shape(x, y, path_text(("M", rx, 0), ("Q", rx, ry * k, rx * k, ry, 0, ry),
                                      ("Q", -rx * k, ry, -rx, ry * k, -rx, 0),
                                      ("Q", -rx, -ry * k, -rx * k, -ry, 0, -ry),
                                      ("Q", rx * k, -ry, rx, -ry * k, rx, 0)), colour, blur=blur)


def night_sky(seed, tint):
    """Clouds of colour, a scatter of stars and a planet: the decorations behind a level."""
    rnd = random.Random(seed)
    items = [blob(rnd.uniform(80, 560), rnd.uniform(80, 520), rnd.uniform(120, 220), rnd.uniform(60, 130),
                  "%d,%d,%d,%d" % (tint[0], tint[1], tint[2], rnd.randint(50, 90)), rnd.choice((24.0, 32.0)))
             for _ in range(4)]
    for _ in range(40):
        items.append(star(rnd.uniform(15, 620), rnd.uniform(15, 590), rnd.choice((2.0, 3.0, 4.0, 6.0)),
                          "%d,%d,%d,%d" % (rnd.randint(200, 255), rnd.randint(200, 255), 255, rnd.randint(120, 230))))
    items.append(deco_decal(rnd.uniform(480, 580), rnd.uniform(470, 540), "Planets/Ember Planet Large",
                            scale=0.8, rotation=rnd.uniform(-30, 30), colour="255,235,220,200"))
    # A faint constellation line across the sky.
    points = [(rnd.uniform(60, 580), rnd.uniform(40, 300)) for _ in range(4)]
    items.append(deco_shape(0, 0, path_text(("M",) + points[0], *(("L",) + p for p in points[1:])), "0,0,0,0",
                            "170,200,255,70", 1.0))
    return Obj("CDecorationSet", ("HarveltonOnly/Decorations", ObjArray("Decoration", items)))


def with_fountains(bricks):
    """The power-up bricks of a level carry an ember fountain while they stand."""
    for obj in bricks:
        if isinstance(obj, Obj) and obj.cls == "CBrickPowerup":
            obj.props.append(("PlugIns", Obj("CBrickPlugInSimultaneous", ("Simultaneous PlugIns", ObjArray(
                "Simultaneous PlugIn", [Obj("CBrickPlugInParticleSystem",
                                            ("Particle System", "Particle Systems/Ember Fountain"))])))))


LEVEL_SCENERY = {
    # level title: (random seed of its sky, cloud colour, power-up bricks carry fountains)
    "Rings": (8, (60, 140, 255), False),
    "Heart": (10, (255, 70, 120), True),
    "Finale": (12, (170, 80, 255), True),
}


def level_scenery(title, bricks):
    """The background and decoration set of a decorated level, or None; adds the level's particle plug-ins."""
    if title not in LEVEL_SCENERY:
        return None
    seed, tint, fountains = LEVEL_SCENERY[title]
    if fountains:
        with_fountains(bricks)
    return SCENERY_BACKGROUND, night_sky(seed, tint)


# --------------------------------------------------------------------------------------------------------------
# Brick layer effects: the levels whose "Brick Layer N" bricks lend every brick of a starting round the motion that
# lays it on screen (the general object "Brick Layers", one picked at random each round). The layer bricks are
# handed to the round's bricks in turn, in the order of the round's brick list. Each carries two sequences that
# wait the same while: the first moves the brick into its place and ends the laying of that brick, the second
# fades it in no slower. A brick being laid runs its borrowed plug-ins twice a step, so every time written here
# takes half as long on screen; a whole round is laid in about a second and a half.

PLAYFIELD_CENTRE = (320, 240)


def this_brick_y():
    return Obj("CExpressionBrickYPosition", ("Brick", target("this")))


def distance_from_centre():
    return Obj("CExpressionDistanceBetweenPoints",
               ("Point 1", Obj("CScriptPositionNamedObject", ("Position", target("this")))),
               ("Point 2", absolute_point(*PLAYFIELD_CENTRE)))


def scaled(value, low_in, high_in, low_out, high_out):
    """The value mapped from low_in .. high_in onto low_out .. high_out, held to the ends."""
    return Obj("CExpressionScale", ("Input Value", value), ("Minumum Input Value", float(low_in)),
               ("Maximum Input Value", float(high_in)), ("Minumum Output Value", float(low_out)),
               ("Maximum Output Value", float(high_out)))


def fly_in(start, seconds, ease):
    """From the start position into the brick's place, once."""
    return Obj("CBrickPlugInMoveBetweenPoints", ("Point 1", start), ("Point 2", relative_point(0, 0)),
               ("Ease InOut", float(ease)), ("Speed", Obj("CSecondsPerLegMoveBetweenPointsSpeed",
                                                          ("Speed", float(seconds)))),
               ("Start Type", "Start From Point 1"), ("Stop", "At End"))


def whirl(seconds):
    """One turn about the playfield's centre, back into the brick's place."""
    return Obj("CBrickPlugInOrbit", ("Center", absolute_point(*PLAYFIELD_CENTRE)),
               ("Speed", Obj("CSecondsPerRotationOrbitSpeed", ("Speed", float(seconds)))), ("Stop", 1.0),
               ("Ease InOut", 100.0))


def layer_brick(number, style, delay, motion, fade):
    b = placed("CBrickNormal", style, 1 + 2 * (number - 1), 6)
    b.props.insert(0, ("Name", "Brick Layer %d" % number))
    b.props.append(("PlugIns", plug_ins(
        sequence(Obj("CBrickPlugInWaitXSeconds", ("Time To Wait", delay)), motion, stop=True),
        sequence(Obj("CBrickPlugInWaitXSeconds", ("Time To Wait", delay)),
                 Obj("CBrickPlugInReveal", ("Fade in time", float(fade))), stop=True))))
    return b


def brick_layer_effects():
    # Row by row from the top, so that the first bricks show at once whatever rows a round fills.
    rows_down = scaled(this_brick_y(), 60, 420, 0, 1.2)
    outwards = scaled(distance_from_centre(), 0, 330, 0, 1.8)
    effects = [
        ("Rain", "Row by row from the top, the bricks drop into place.",
         [layer_brick(1, "Cyan", rows_down, fly_in(relative_point(0, -150), 1.4, 60), 0.8)]),
        ("Ripple", "The bricks rise into place in a ring that spreads from the middle.",
         [layer_brick(1, "Purple", outwards, fly_in(relative_point(0, 24), 1.2, 100), 1.2)]),
        ("Pincer", "Row by row, the bricks glide in from both sides at once.",
         [layer_brick(1, "Orange", rows_down, fly_in(relative_point(-360, 0), 1.6, 50), 0.8),
          layer_brick(2, "Yellow", rows_down, fly_in(relative_point(360, 0), 1.6, 50), 0.8)]),
        ("Burst", "The bricks burst from the middle of the playfield to their places.",
         [layer_brick(1, "Red", scaled(distance_from_centre(), 0, 330, 0, 0.8),
                      fly_in(absolute_point(*PLAYFIELD_CENTRE), 1.8, 70), 1.2)]),
        ("Whirl", "The whole round turns once about the middle as it fades in.",
         [layer_brick(1, "Green", 0.0, whirl(2.8), 2.2)]),
    ]
    return [Obj("CBrickLayout", ("Display Name", title), ("Author", AUTHOR), ("Note 1", note),
                ("Background Type", "Common"), ("Bricks", ObjArray("Brick", bricks)))
            for title, note, bricks in effects]


# --------------------------------------------------------------------------------------------------------------
# General option objects


def general_objects(data, level_count):
    folder = "General Objects/%s.Object.txt"
    write(data, folder % "Product Info", Obj(
        "CProductInfo", ("Product Name", "Caromble"), ("Number of Levels", level_count),
        ("Default Level Name", ROUND_SET)))
    write(data, folder % "Brick Layer", Obj("CBrickLayerArms"))
    # Every round of every round set is laid with one of these effects, unless its level or its round set names
    # effects of its own.
    write(data, folder % "Brick Layers", Obj("CRoundSetUserMade", ("Author", AUTHOR),
                                             ("Description", "The effects with which rounds are laid out."),
                                             ("Rounds/Round List", ValueArray("Round", brick_layer_effects()))))
    write(data, folder % "UI Layout", ui_layout())
    # The ladder of experience ranks. Item 0 of the lists ("!None") unlocks nothing; two ranks unlock a ball look
    # that the between-levels panel then offers.
    ranks = [("Cadet", 0, "!None"), ("Pilot", 25, "Balls/Ball Ember"), ("Ace", 75, "!None"),
             ("Commander", 150, "Balls/Ball Jade"), ("Star Captain", 300, "!None")]
    write(data, folder % "Ranks", Obj(
        "CRanks",
        ("Ranks", ValueArray("Rank", [Obj("CRank", ("Name", name), ("Experience Points", points),
                                          ("Ship Style Sheet To Unlock", "!None"), ("Ball To Unlock", ball))
                                      for name, points, ball in ranks])),
        ("XP For Completing Level", 5), ("XP For Getting Rings", 5), ("Display/End Of Level Xp Display", "End Of Level Xp"),
        ("Display/Opacity Of Past Rank Icon", 0.6), ("Display/Time Before Counting Begins", 3.5),
        ("Display/Time Between Points Counted", 0.75),
        ("Display/Point Counted Sound", audio("Score.WAV")), ("Display/Ship Unlocked Sequence", "!None"),
        ("Display/Ball Unlocked Sequence", "Effects/Ball Sparkle"),
        ("Display/Ship Or Ball Unlocked Audio", audio("Rings Earn Ball.ogg")),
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
        ("Space Between Buttons", 12), ("Play Game", "Play Game"), ("Select Player", "Select Player"),
        ("High Scores", "High Scores"), ("Options", "Options"), ("Exit", "Exit"),
        ("Stretch All Buttons To Widest Width", True), ("Channel Logo Position", "636,526"),
        ("Channel Logo Filler", "Channel Logo"), ("Channel Logo Overlay", ""),
        ("Power-up/Power-up Buttons", ValueArray("Power-up/Power-up Button", [])),
        ("Mouse Melee String", "Mouse Melee(TM)"), ("Ball Selected Audio", ""), ("Ball Selected Sequence", ""),
        ("Ship Selected Audio", ""), ("Ship Selected Sequence", ""), ("Options Menu Position", "0,0")))
    # The tutorial window, centred over the play area.
    write(data, folder % "Tutorial Display Options", Obj(
        "CTutorialDisplayOptions", ("JWindow Skin Theme", "Caromble"), ("Title Font", "Fonts/Med Gold"),
        ("Continue Text", "Click mouse or press any key to continue"), ("Continue Delay", 1.0),
        ("Maximum Text Width", 460), ("Horizontal Center Position", 318), ("Vertical Center Position", 300),
        ("Fade In Time", 0.3), ("Open Sound", audio("Button Switch.wav")), ("Fade Out Time", 0.3),
        ("Close Sound", "!None")))
    # The level editor's rotate-and-scale handles, in handle-code order: corners scale evenly, edges along one
    # axis, the rotator turns; the origin has no picture and no dragging cursor, so it cannot be dragged. The help
    # pages are written by help_pages().
    corner = ("Editor/Handle Corner", "Drag to scale evenly; Shift keeps each brick's own size")
    diagonal = ("Cursors/Can Resize Cursor", "Cursors/Resizing Cursor")
    other_diagonal = ("Cursors/Can Resize Other Cursor", "Cursors/Resizing Other Cursor")
    vertical = ("Editor/Handle Edge", "Cursors/Can Move Y Cursor", "Cursors/Moving Y Cursor",
                "Drag to scale up and down")
    horizontal = ("Editor/Handle Edge", "Cursors/Can Move X Cursor", "Cursors/Moving X Cursor",
                  "Drag to scale sideways")
    handles = [(corner[0],) + diagonal + (corner[1],), (corner[0],) + other_diagonal + (corner[1],),
               (corner[0],) + diagonal + (corner[1],), (corner[0],) + other_diagonal + (corner[1],),
               vertical, vertical, horizontal, horizontal,
               ("Editor/Handle Rotator", "Cursors/Can Rotate Cursor", "Cursors/Rotating Cursor",
                "Drag to rotate; Ctrl+wheel turns in steps of 5 degrees"),
               ("!None", "!None", "!None", "")]
    write(data, folder % "Rotate And Scale Tool Options", Obj(
        "CRotateAndScaleToolOptions", ("Handle List", ValueArray("Handle", [
            Obj("CRotateAndScaleToolHandleOptions", ("Image", image), ("Can Drag Cursor", can_drag),
                ("Dragging Cursor", dragging), ("Tool Tip", tip))
            for image, can_drag, dragging, tip in handles]))))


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
        ("Zuz-E-Zivado", Obj("CZuzEZivadoLayout", ("Position", "648,418"), ("Size", "143,166"),
                             ("Skin Theme", "Caromble"))),
        ("Overlay Text Layout", Obj("COverlayTextLayout", ("Font", "Fonts/Big White"), ("Skin Theme", ""),
                                   ("Display Time", 4.0), ("Fade Time", 0.5))),
        # The 800 by 600 screen has no room beside the play area and the score board: the right column of panels
        # starts at the screen's corner, where the mascot's panel lies over the score board (see mascot()); a
        # left column would start off the screen and is not drawn.
        ("First Left Hud Panel Position", "800,33"), ("First Right Hud Panel Position", "0,0"),
        ("Space Between Hud Panels", 0),
        ("Planet Select/Planet Check Marked Audio", audio("Score.WAV")), ("Planet Select/Planet Check Mark Delay", 1.0),
        ("Planet Select/Planet Unlocked Sequence", "Effects/Ball Sparkle"),
        ("Planet Select/Planet Unlocked Audio", audio("Rings Earn Ball.ogg")), ("Planet Select/Planet Unlock Delay", 1.0),
        ("Kids/Kids Bumper Sequence", "Effects/Kids Bumper"), ("Kids/Kids Bumper Position", "11,590"),
        ("Kids/Kids Bumper Thickness", 10), ("Kids/Kids Bumper Bounce Audio", audio("Bounce.wav")),
        ("Respawn/Respawn Ship Message", "Press Shoot to fly again"), ("Respawn/Respawn Ship Font", "Fonts/Big White"),
        ("Respawn/Respawn Ship Message Position", "318,400"),
        ("Competitive Level Complete/Winner Revealed Effect", "Effects/Ball Sparkle"),
        ("Competitive Level Complete/Delay For Level Winner Reveal", 1.0),
        ("Competitive Level Complete/Level Winner Sound", audio("Rings Earn Ball.ogg")),
        ("Competitive Level Complete/Delay For Match Winner Reveal", 2.0),
        ("Competitive Level Complete/Match Winner Sound", audio("Completed Game.wav")),
        ("Competitive Level Complete/Match Trophy Sequence", "Trophies/Trophy Gold"),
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
        ("Quest Image", "Quests/Zenthari"),
        ("Description", "Fly out to the Emberwastes and break every brick.")))
    # The second episode opens once the main quest is finished; its planet is the showcase round set.
    showcase_planet = Obj(
        "CPlanetInfo", ("Display Name", "Showcase Station"),
        ("Description", "A station in the Delta Quadrant where bricks move, switch, script and explode."),
        ("Round Set", SHOWCASE_SET), ("Small Planet Image", "Planets/Delta Planet Small"),
        ("Medium Planet Image", "Planets/Delta Planet Medium"), ("Large Planet Image", "Planets/Delta Planet Large"),
        ("Environments/Environments", NameArray("Environments/Environment", ["Grid", "Deep Sea", "Ember", "Canvas"])),
        ("Difficulty", 4))
    write(data, "Quests/Episode 2.Quest.txt", Obj(
        "CQuest", ("Display Name", "Episode 2: The Delta Quadrant"), ("Planets", ObjArray("Planet", [showcase_planet])),
        ("Quest Image", "Quests/Delta Quadrant"), ("Sort Rank", 1),
        ("Description", "Beyond the Emberwastes lies the Delta Quadrant. Finish the Caromble Zenthari quest to "
                        "fly there.")))
    # The quest without planets: level sets from other players, from the online catalog.
    write(data, "Quests/Other Level Sets.Quest.txt", Obj(
        "CQuest", ("Display Name", "Level Sets From Other Players"), ("Quest Image", "Quests/Level Sets"),
        ("Sort Rank", 2), ("Description", "Play level sets that other players made, from the online catalog.")))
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


TUTORIALS = [
    ("Suggest Harder Setting", "Ready for more?",
     "You cleared that level with ease. Try a harder difficulty from the options for more gold rings."),
    ("Starfish", "Starfish", "Catch the starfish with your ship before it drifts away."),
    ("Editor", "The level editor", "Place bricks with the mouse, then play your level to try it out."),
    ("Editor Cannot Modify", "Not here", "This change cannot be made to the level."),
]


def tutorials(data):
    # Item 0 of the tutorial list stands for no tutorial page.
    write(data, "Tutorials/!None.Tutorial.txt", Obj("CTutorial"))
    # The pages the game asks for by name.
    for name, title, body in TUTORIALS:
        write(data, "Tutorials/%s.Tutorial.txt" % name, Obj("CTutorial", ("Title Text", title), ("Text", body)))


def achievements(data):
    for name, reason, metal in ACHIEVEMENTS:
        # The three trophies replay their completion screen when clicked in the trophy room.
        clickable = [("Is Clickable When Earned", True)] if name in TROPHY_ROOM_CUPS.values() else []
        write(data, "Achievements/%s.Achievement.txt" % name, Obj(
            "CAchievement", ("Display Name", name), ("Description", reason), ("Just Earned Description", reason),
            *clickable, ("Earned Image", "Trophies/Trophy " + metal), ("Un-Earned Image", "Trophies/Trophy Unearned"),
            ("Hover Sequence", "Trophies/Trophy Glow")))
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
        write(data, "%s.Animation.txt" % name, Obj("CMascotAnimationSimple", *looks(sequence, sound)))
    write(data, "Idle.Animation.txt", Obj(
        "CMascotAnimationIdle", *looks("Mascot/Droid Idle"), ("Fidget Delay", 4.0), ("Fidget Delay Plus Or Minus", 2.0)))
    write(data, "Track Ball.Animation.txt", Obj(
        "CMascotAnimationTrackBall", *looks("Mascot/Droid Track"), ("Min Ball Tracking Angle", 0.0),
        ("Max Ball Tracking Angle", 6.2831855), ("Max Loops Per Second", 2.0), ("Initial Fraction Into Animation", 0.75)))
    # The animations lie directly in "Resources", so that their item names are the bare names the mascot plays
    # them by; their pictures stay in the folder "Mascot".
    # The mascot's panel is the score board's own mascot box and message window: it lies at the screen's corner
    # with no frame of its own (the score board picture has the boxes), so the mascot, the message window and the
    # panel's name plate under the mascot stand where the score board puts them. Shown, it draws them in place of
    # the score board; with "Show" cleared in this file the score board draws the mascot and the window itself.
    write(data, "Kelo.HUDPanel.txt", Obj(
        "CMascotHudPanel", ("Display Name", "Kelo"), ("Size", "0,0"), ("Left Foo File", "HUD/Kelo Panel"),
        ("Right Foo File", "HUD/Kelo Panel"), ("JWindow Skin Theme", "Caromble"), ("Show", 1), ("Left", 0)))
    write(data, "HUD/Kelo Panel.FOO", page(
        "Score Board Frame", text("Name", "Kelo", "Small Blue", (645, 150), 152, opacity=0.7)))
    write(data, "General Objects/Mascot Options.Object.txt", Obj(
        "CMascotOptions", ("Mascot Postion", "721,104"), ("Track Ball Animation", "Track Ball"),
        ("Idle Animation", "Idle")))


def mascot_goal(data):
    # The animation a level's script plays when the player reaches the level's own goal (the default of its
    # mascot action): the droid cheering with a pennant and confetti, to a short rising jingle.
    write(data, "Achieve Level Specific Goal.Animation.txt", Obj(
        "CMascotAnimationSimple", ("Main Sequence", "Mascot/Droid Goal"), ("Shadow Sequence", "!None"),
        ("Background Sequence", "!None"), ("Sound", audio("Difficulty Bonus.ogg"))))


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


def button(ident, title, position, size, tip, theme="Caromble"):
    return Obj("CFrameOverlayButton", ("ID", ident), ("Title", title), ("Position", "%d,%d" % position),
               ("Size", "%d,%d" % size), ("Tool Tip", tip), ("Skin Theme", theme))


def when_set(check, shown, otherwise=None):
    props = [("String To Check", check), ("Overlay To Draw When String Is Not Empty", shown)]
    if otherwise is not None:
        props.append(("Overlay To Draw When String Is Empty", otherwise))
    return Obj("CConditionalFrameOverlay", *props)


def page(preview, *overlays, font="Big White"):
    return Obj("CFrameOverlayOptions", ("Text Font", "Fonts/" + font), ("Frame To Preview On", preview),
               ("Text Overlays", ObjArray("Array Item", list(overlays))))


def completed_game_page(quest_line, next_quest):
    """A won quest's page: the cup's headline is drawn in the frame; below it the title, which a long name wraps
    onto a second line, the way on when there is a next quest, and under the frame's rule the player's win record."""
    lines = [text("Title", "%s[playerName] " + quest_line, "Big White", (68, 104), 500)]
    if next_quest:
        lines.append(text("Next", "%s[NowPlayDelta]", "Small Gold", (68, 194), 500))
    return page(
        "Splash",
        *lines,
        text("Score", "Tournament score %s[TournamentScore]", "Med Gold", (68, 240), 500),
        text("Rings", "Rings %s[RingsFound] of %s[TotalRings] (%s[RingPercent]%)", "Small Gold", (68, 276), 500),
        text("Bricks", "Bricks destroyed %s[BricksDestroyed]   Spheres lost %s[BallsLost]   Spheres left "
             "%s[BallsRemaining]", "Small Blue", (68, 302), 500),
        text("Time", "Time played %s[TotalTimePlayed]", "Small Blue", (68, 324), 500),
        text("Rings Needed", "%s[NeedMoreRings]", "Small Blue", (68, 352), 500),
        text("Awarded", "Awarded %s[DateAwarded]", "Small Blue", (68, 420), 500, opacity=0.7))


# The overlay pages: texts with substitutions, pictures and the markers where buttons go. The play screen's pages
# sit over the score board's column (x 640 to 800) or the middle of the play area (x 11 to 626).
OVERLAY_PAGES = {
    # The main menu's own buttons are laid out by its options; the page names the pilot under them.
    "Main Menu": page(
        "Main Menu Background",
        text("Pilot Label", "Pilot", "Small Blue", (300, 500), 200, opacity=0.8),
        text("Pilot", "%s[Name]", "Med Gold", (300, 516), 200)),
    # The level select: the window sizes itself to the "Corner" marker; under the grid of rounds the page names
    # the round under the pointer, its state and its rings, beside the "close" button.
    "Level Select": page(
        "Splash",
        text("Level", "Level %s[LevelNumber]: %s[LevelName]", "Med Gold", (24, 470), 430, "Justify Left"),
        text("Status", "%s[Status]", "Small Blue", (24, 498), 300, "Justify Left"),
        # Only a round that holds rings has the line, with as many as it holds.
        when_set("%s[RingsInLevel]", text("Rings", "Golden rings found: %s[RingsFound] of %s[RingsInLevel]",
                                          "Small Blue", (24, 518), 300, "Justify Left")),
        button("close", "Close", (500, 496), (100, 30), "Back to the previous screen"),
        marker("Corner", "", (610, 540), (20, 20), "")),
    # The quest select: the quests stack down from the "Quest" button marker, the pilot and the quest under the
    # pointer stand to their right; "Locked" only carries the picture of the second episode's lock.
    "Quest Select": page(
        "Splash",
        text("Title", "Choose a Quest", "Big White", (20, 14), 560),
        text("Pilot", "%s[name]", "Med Gold", (370, 64), 210, "Justify Left"),
        text("Rank", "Rank: %s[rank]", "Small Blue", (370, 90), 210, "Justify Left"),
        text("Quest Name", "%s[QuestName]", "Med Gold", (370, 130), 210, "Justify Left", height=54),
        text("Quest Description", "%s[QuestDescription]", "Small Blue", (370, 190), 210, "Justify Left", height=150),
        button("Quest", "", (20, 64), (330, 64), ""),
        button("changeplayer", "Change Player", (440, 386), (140, 30), "Choose another pilot"),
        button("Back", "Back", (20, 386), (100, 30), "Back to the main menu"),
        animation("Locked", "Menus/Locked Checkpoint", (-200, -200)),
        marker("Corner", "", (580, 420), (20, 20), "")),
    # The planet select: the row of planets centred on the "Planet" marker's x, the planet under the pointer below
    # it with its picture, its statistics and the example bricks of its environments; "Locked" and "Finished" only
    # carry the pictures of the locked planet and of the check mark.
    "Planet Select": page(
        "Splash",
        text("Title", "Choose a Planet", "Big White", (20, 14), 600),
        button("Planet", "", (320, 60), (80, 80), ""),
        animation("PlanetImage", "Planets/Ember Planet Large", (110, 280)),
        text("PlanetName", "%s[PlanetName]", "Med Gold", (210, 162), 410, "Justify Left"),
        text("PlanetInfo", "%s[PlanetInfo]", "Small Blue", (210, 190), 410, "Justify Left", height=40),
        text("Difficulty", "Difficulty %s[PlanetDifficulty] of 10", "Small Blue", (210, 236), 410, "Justify Left"),
        text("Played", "Levels completed: %d[LevelsPlayed] of %d[TotalLevels] (%s[PercentPlayed]%)", "Small Blue",
             (210, 256), 410, "Justify Left"),
        text("Rings", "Golden rings found: %s[PercentGoldRingsFound]%", "Small Blue", (210, 276), 410, "Justify Left"),
        text("Best", "Best score: %S[BestScore]", "Small Gold", (210, 296), 410, "Justify Left"),
        text("Tournament", "Quest score: %S[TournamentScore]", "Small Gold", (210, 316), 410, "Justify Left"),
        when_set("%s[NumLivesLeft]", text("Lives", "Ion spheres carried: %s[NumLivesLeft]", "Small Gold", (210, 336),
                                          410, "Justify Left")),
        text("Environments", "Environments", "Small Blue", (210, 360), 410, "Justify Left"),
        *[Obj("CPlanetEnvironmentFrameOverlayOverlay", ("ID", "Environment%d" % (k + 1)), ("Iten Number", k),
              ("Positon", "%d,%d" % (250 + 80 * k, 396))) for k in range(4)],
        animation("playerBall", "Balls/Ball", (600, 30)),
        animation("Locked", "Menus/Locked Checkpoint", (-200, -200)),
        animation("Finished", "Menus/Planet Complete", (-200, -200)),
        button("Stats", "Statistics", (500, 416), (120, 30), "The planet's statistics"),
        button("Back", "Back", (20, 416), (100, 30), "Back to the quests"),
        # 640 x 468, centred: down to the main menu's pilot name behind it, which it then hides whole.
        marker("Corner", "", (620, 448), (20, 20), "")),
    # The level's end over the score board's panel (x 648 to 791); the rows keep 10 pixels off its edges.
    # It is drawn with the tally's own texts: the set, the level, the experience of the play and the rank.
    "End Of Level Right Side Diplay": page(
        "Score Board Frame",
        text("Title", "Level Complete", "Med Gold", (648, 424), 143),
        text("Set", "%s[LevelSetName]", "Small Blue", (658, 450), 123),
        text("Level Label", "Level", "Small Blue", (658, 472), 123, "Justify Left"),
        text("Level", "%s[LevelCompleted]/%s[TotalLevels]", "Small Gold", (658, 472), 123, "Justify Right"),
        text("XP Label", "Experience", "Small Blue", (658, 498), 123, "Justify Left"),
        text("XP", "+%d[GoldRingsCollected]", "Med Gold", (658, 494), 123, "Justify Right"),
        text("Rank", "Rank %d[RankNumber]: %s[RankName]", "Small Gold", (648, 530), 143, height=40)),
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
    "Completed Game": completed_game_page("has won the Caromble Zenthari quest!", True),
    # The second episode is the last quest: its page points nowhere further.
    "Completed Game Delta": completed_game_page("has won the Delta Quadrant!", False),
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
    # The end-of-level tally of experience: the rank, the points counted so far and those still to come.
    # The level's five rings light one by one as the last of the count comes in, so that at its end they stand as
    # the score board's count of the level's rings; the count itself is the experience of the play (its rings
    # and the bonuses of a first completion and of all five rings), and says so.
    # The panel stands in the middle of the screen, over the whole of the menu picture's title behind it.
    "End Of Level Xp": page(
        "Splash",
        *[Obj("CFrameOverlayJWindowOverlay", ("ID", "Backdrop %d" % n), ("Skin Theme", "Caromble"),
              ("Position", "190,140"), ("Size", "420,240")) for n in (1, 2)],
        text("Title", "Gold rings earned", "Med Gold", (200, 150), 400),
        text("Player", "%s[PlayerName]", "Big White", (200, 176), 400),
        text("Rank", "Rank %d[RankNumber]: %s[RankName]", "Small Blue", (200, 210), 400),
        text("Level", "Level %s[LevelCompleted] of %s[TotalLevels]", "Small Blue", (200, 230), 400),
        *[when_set("%%s[ShowRing%d]" % n, animation("Ring %d" % n, "Bricks/Gold Ring", (298 + 34 * n, 266)),
                   animation("No Ring %d" % n, "Bricks/Silver Ring", (298 + 34 * n, 266)))
          for n in range(1, 6)],
        text("Awarded", "Experience %d[GoldRingsAwardedSoFar] of %d[GoldRingsCollected]", "Big White", (200, 290),
             400),
        text("Total", "Gold rings in all: %d[TotalGoldRingsEverCollected]", "Small Blue", (200, 330), 400),
        text("Next", "Needed for the next rank: %d[GoldRingsNeededForNextRank]", "Small Blue", (200, 352), 400)),
    "Untested Level": page(
        "Splash",
        text("Title", "This level has not been played through", "Med Gold", (68, 250), 500),
        text("Parts", "%s[UntestedPart]", "Small Blue", (68, 280), 500, height=120)),
}


def interface(data):
    # The window toolkit's theme of the game: dark blue panels with light bevels, light text in the game's fonts.
    # Windows are filled solid, so that their text reads over the busiest level behind them; buttons and lists on
    # them keep their glassy fills. It names no images, so that it loads wherever the fonts do.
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
            # The selected line of a list: dark enough that the light-blue text reads on it.
            ("Select Color", "36,64,128,255"),
            ("Static Text Control", "Fonts/Small Blue"),
            ("Window/Window Heading Font", "Fonts/Med Gold"),
            ("Window/Window Heading Offset", 2),
            ("Window/Window Contents Offset When Title Present", -1),
            ("Window/Vertical Space Between Controls", 8),
            ("Window/Horizontal Space Between Controls", 8),
            ("Window/Margin", 10),
            ("Window/Window Border", bevel("14,22,46,255", "150,190,255,255", "90,130,210,150", "10,20,50,160",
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
    # The plain theme of the level select's grid: dark panels with thin edges, so that the rounds' pictures stand
    # out.
    write(data, "Zenthari Plain.JWindowSkin", Obj(
        "CJWindowAlphaTheme",
        ("Options", Obj(
            "CAlphaSkinData",
            ("General Font", "Fonts/Small Blue"),
            ("Shortcut Key Highlight Color", "255,200,80,255"),
            ("Background Color", "225,235,255,255"),
            ("Select Color", "70,120,210,255"),
            ("Static Text Control", "Fonts/Small Blue"),
            ("Window/Window Heading Font", "Fonts/Small Blue"),
            ("Window/Vertical Space Between Controls", 2),
            ("Window/Horizontal Space Between Controls", 2),
            ("Window/Margin", 2),
            ("Window/Window Border", bevel("4,6,16,255", "40,60,110,255", "20,30,60,200", "20,30,60,200",
                                           "40,60,110,255")),
            ("Button/Button Border", bevel("10,16,36,200", "70,100,170,220", "30,45,90,150", "10,20,50,160",
                                           "0,0,20,230")),
            ("Button/Pressed Button Border", bevel("24,40,80,210", "0,0,20,230", "10,20,50,160", "110,150,220,120",
                                                   "170,200,255,220")),
            ("Button/Hover Button Border", bevel("40,70,130,210", "220,235,255,255", "150,190,255,150",
                                                 "10,20,50,160", "0,0,20,230")),
            ("Button/Space Around Text", 2)))))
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
# The help menu's pages: the structure page under every page (background, panel, title, page numbers and the Done,
# Next and Previous buttons) and the help pages themselves, in "Resources/Help".

HELP_TEXT = (90, 620)  # left edge and width of the text column inside the panel


def help_paragraphs(top, *paragraphs, gap=16, line=18):
    """Wrapped paragraphs down the text column; each takes the lines its length needs at about 95 characters a
    line."""
    left, width = HELP_TEXT
    out = []
    for number, paragraph in enumerate(paragraphs, 1):
        lines = (len(paragraph) + 94) // 95
        out.append(text("Paragraph %d" % number, paragraph, "Small Blue", (left, top), width, "Justify Left",
                        height=lines * line + 4))
        top += lines * line + gap
    return out


def help_title(title):
    return text("Title", title, "Med Gold", (HELP_TEXT[0], 104), HELP_TEXT[1])


def text_widget(ident, string, position, font="Small Blue"):
    return Obj("CTextWidget", ("ID", ident), ("Position", "%d,%d" % position), ("Size", "0,0"),
               ("Children List", ValueArray("Children", [])), ("Text", string), ("Font", "Fonts/" + font))


def widget_group(ident, position, children):
    return Obj("CWidget", ("ID", ident), ("Position", "%d,%d" % position), ("Size", "0,0"),
               ("Children List", ValueArray("Children", children)))


def key_table(ident, position, rows, column=230, spacing=26):
    """A table of keys and what they do as a tree of text widgets: one column of keys and one of actions under a
    root at the table's corner, so the whole table moves with its root."""
    keys = [text_widget("Key %d" % n, key, (0, n * spacing), "Small Gold") for n, (key, _) in enumerate(rows)]
    actions = [text_widget("Action %d" % n, action, (0, n * spacing)) for n, (_, action) in enumerate(rows)]
    return Obj("CWidgetFrameOverlayOverlay", ("ID", ident), ("Widget", widget_group(
        "Table", position, [widget_group("Keys", (0, 0), keys), widget_group("Actions", (column, 0), actions)])))


HELP_POWER_UPS = [
    ("Expand Ship", "A wider shield."),
    ("Catch", "The ship holds balls until you shoot."),
    ("Extra Ball", "One more ion sphere in reserve."),
    ("Split Ball", "Every ball becomes three."),
    ("Fire Ball", "Bricks the ball touches explode."),
    ("Laser Gun", "Two lasers on the ship: hold fire."),
    ("Slow Ball", "The balls slow down."),
    ("Shrink Ship", "A narrower shield: avoid it."),
]


def help_pages(data):
    panel = Obj("CFrameOverlayJWindowOverlay", ("ID", "Panel"), ("Skin Theme", "Caromble"), ("Position", "50,40"),
                ("Size", "700,540"), ("Transparent Background", False), ("Title", ""))
    write(data, "Help/Help Structure.FOO", page(
        "Main Menu Background",
        Obj("CFrameOverlayFrameOverlay", ("ID", "Background"), ("Image", "Main Menu Background"), ("Position", "0,0")),
        panel,
        text("Heading", "Help And Information", "Big White", (50, 56), 700),
        when_set("%d[showpagenumbers]", text("Page Numbers", "Page %d[pagenumber] of %d[numpages]", "Small Blue",
                                             (80, 540), 200, "Justify Left")),
        button("PrevButton", "Previous", (330, 530), (120, 34), "The page before"),
        button("NextButton", "Next", (460, 530), (120, 34), "The next page"),
        button("DoneButton", "Done", (600, 530), (120, 34), "Back to the game"),
        marker("Corner", "", (780, 580), (20, 20), "")))
    left, width = HELP_TEXT
    pages = {
        "Help 1 How To Play": [help_title("How to play")] + help_paragraphs(
            140,
            "Steer your ship along the bottom of the playfield with the mouse. Keep the ion sphere in play and break "
            "every brick that can be broken to finish the level.",
            "Click the left mouse button (or press Space) to launch the sphere from the ship and to fire the guns "
            "you carry. Hold the right mouse button (or the Down arrow) to call a sphere back to the ship.",
            "A sphere that gets past the ship costs one of your spare ion spheres, which the score board counts at "
            "the right. When none is left, the game is over.",
            "Some bricks take several hits, some move, shoot or explode, and a few cannot be broken at all: the "
            "level is finished when every brick that can break is gone.",
            "Press Esc to pause. The pause menu restarts the level, saves the game so that you can go on with it "
            "later, or ends it."),
        "Help 2 Power Ups": [help_title("Power-ups")] + [
            overlay for n, (name, description) in enumerate(HELP_POWER_UPS)
            for x, y in [(left + (n // 4) * 320, 150 + (n % 4) * 64)]
            for overlay in (animation(name + " Capsule", "Power Up Capsules/" + name, (x + 20, y + 12)),
                            text(name, name, "Small Gold", (x + 52, y), 250, "Justify Left"),
                            text(name + " Text", description, "Small Blue", (x + 52, y + 18), 250, "Justify Left",
                                 height=40))] + help_paragraphs(
            420,
            "Power-ups fall from broken bricks in capsules: catch a capsule with the ship to take what it holds. "
            "Most of them help, a few do not; the message window under the score board names each one you take.",
            "A gun, a special ball or a wider ship lasts until the sphere is lost or another power-up replaces it."),
        "Help 3 Score Board": [help_title("The score board and your progress")] + help_paragraphs(
            140,
            "Time shows how long you have played the level, Score the points of this game, and Speed how fast the "
            "sphere flies. Ion Spheres counts your spare spheres.",
            "Five golden rings are hidden in every level: This Level counts those you found here, and Rings is the "
            "experience that all your rings have earned. Find all five for an extra ion sphere.",
            "Every level you finish opens the next one in the level grid. A game saved from the pause menu starts "
            "again at the beginning of the level where you left it.",
            "Kelo, your ship's droid, sits at the top of the score board: it watches the sphere and reacts to what "
            "happens. The window at the bottom shows the names of power-ups and other news."),
        "Help 4 Keys": [help_title("Keys and buttons"), key_table("Keys", (left + 20, 150), [
            ("Mouse", "Steer the ship"),
            ("Left button, Space", "Launch the sphere, fire the guns"),
            ("Right button, Down arrow", "Call the sphere back to the ship"),
            ("Pause", "Timeout"),
            ("Esc", "The pause menu"),
            ("F10", "Save a screen shot as a TGA picture"),
            ("F11", "Save a screen shot as a JPEG picture"),
            ("Shift+F5", "Less or more detail in the backgrounds"),
        ])] + help_paragraphs(
            380,
            "Keys, joystick buttons and mouse buttons can be set for each player under Control Options in the "
            "options menu."),
    }
    for name, overlays in pages.items():
        write(data, "Help/%s.FOO" % name, page("Main Menu Background", *overlays))
    write(data, "General Objects/Help Menu Options.Object.txt", Obj(
        "CHelpMenuOptions", ("Structure Overlay", "Help/Help Structure"),
        ("Page Frame Overlays List", ValueArray("Page Frame Overlay", ["Help/" + name for name in pages]))))
# The screens between levels and of the trophies: the ship and ball panel over the experience tally, the
# suggestion of the other ways to play, the trophy room and the new-trophy window. Each is a page over a panel of the game's window theme.

def panel(ident, position, size):
    return Obj("CFrameOverlayJWindowOverlay", ("ID", ident), ("Skin Theme", "Caromble"),
               ("Position", "%d,%d" % position), ("Size", "%d,%d" % size))


def backdrop(position, size, layers=3):
    # The theme's panels are translucent: a screen of its own stacks a few, so that nothing shows through.
    return [panel("Backdrop %d" % n, position, size) for n in range(1, layers + 1)]


def achievement_element(ident, achievement, position):
    return Obj("CAchievementFrameOverlayOverlay", ("ID", ident), ("Achievement", achievement),
               ("Position", "%d,%d" % position))


# The trophy room's elements of the three trophies, by the names the game gives them commands under.
TROPHY_ROOM_CUPS = {"WorldCup": "World Cup", "DeltaCup": "Delta Cup", "RingTrophy": "Ring Trophy"}

# The ship cells of the panel: a row of six, the balls below it. The second area of the specialty background
# follows the first, where a second row would stand.
SHIP_CELL = 40
SHIP_ROW_1 = (60, 412)
SHIP_ROW_2 = (SHIP_ROW_1[0] + 6 * SHIP_CELL, 412)
BALL_ROW = (60, 480)


def trophy_room_page():
    others = [name for name, _, _ in ACHIEVEMENTS if name not in TROPHY_ROOM_CUPS.values()]
    elements = [achievement_element(ident, name, (250 + 150 * k, 130))
                for k, (ident, name) in enumerate(TROPHY_ROOM_CUPS.items())]
    # The other achievements in rows of six under the cups.
    elements += [achievement_element(name, name, (150 + 100 * (k % 6), 250 + 95 * (k // 6)))
                 for k, name in enumerate(others)]
    return page(
        "Trophy Room Background",
        Obj("CFrameOverlayFrameOverlay", ("ID", "Background"), ("Image", "Trophy Room Background"),
            ("Position", "0,0")),
        text("Title", "Trophy Room", "Big White", (0, 40), 800),
        *elements,
        text("Name", "%s[Name]", "Med Gold", (100, 440), 600),
        text("Description", "%s[Description]", "Small Blue", (100, 470), 600, height=40),
        text("Click", "%s[ClickMessage]", "Small Gold", (100, 512), 600),
        button("DoneButton", "Done", (340, 548), (120, 32), "Back to the previous screen"))


BETWEEN_LEVELS_PAGES = {
    # Under the tally, on the cleared playfield: the unlocked ships and balls as buttons on the "S_n" and "B_n"
    # cells, the chosen pair, and the buttons that go on, show the trophies or stop. The buttons are drawn before
    # the page, so that nothing of the page may cover them. The main menu shows the panel too: its cells and the
    # chosen pair stay left and right of the menu's column of buttons (x 340 to 460 from y 330 down).
    "MyStuff": page(
        "Splash",
        text("Ships", "Your ship", "Small Blue", (60, 392), 240, "Justify Left"),
        *[marker("S_%d" % n, "", (SHIP_ROW_1[0] + SHIP_CELL * n, SHIP_ROW_1[1]), (SHIP_CELL, SHIP_CELL), "")
          for n in range(6)],
        text("Balls", "Your ball", "Small Blue", (60, 460), 240, "Justify Left"),
        *[marker("B_%d" % n, "", (BALL_ROW[0] + SHIP_CELL * n, BALL_ROW[1]), (SHIP_CELL, SHIP_CELL), "")
          for n in range(6)],
        animation("Ship", "Big Falcon", (520, 460)),
        animation("Ball", "Balls/Ball", (610, 460)),
        button("Stop", "Stop", (60, 540), (120, 30), ""),
        button("Trophies", "Trophies", (240, 540), (120, 30), "The trophies you have earned"),
        button("Continue", "Continue", (420, 540), (140, 30), "On to the next level")),
    # In the right-hand column above the level's side page ("End Of Level Right Side Diplay", from y 424), beside
    # the tally: the two are drawn together between levels.
    "BallShip Unlock tutorial": page(
        "Splash",
        text("Unlocked", "New rank! Its ship or ball is yours: pick it below.", "Small Gold", (648, 372), 143,
             height=50)),
    # Behind the specialty of the ship under the pointer; the markers are the ship cells of "MyStuff", so that the
    # background stays while the pointer moves from ship to ship.
    "ShipSpecialtyBackgroundOverlay": page(
        "Splash",
        *backdrop((100, 150), (440, 240), 2),
        animation("Glow", "Effects/Ball Sparkle", (318, 240), 3.0),
        marker("ButtonArea1", "", SHIP_ROW_1, (SHIP_CELL, SHIP_CELL), ""),
        marker("ButtonArea2", "", SHIP_ROW_2, (SHIP_CELL, SHIP_CELL), ""),
        marker("ButtonAreaLowerLimit", "", (SHIP_ROW_1[0], SHIP_ROW_1[1] + 2 * SHIP_CELL), (10, 10), "")),
    "SuggestOtherModes": page(
        "Splash",
        *backdrop((0, 0), (800, 600)),
        text("Title", "There is more to play", "Big White", (100, 160), 600),
        text("Text", "Besides the quest there are round sets made by other players, and the level editor to make "
             "your own. Try them any time from the main menu.", "Small Blue", (150, 230), 500, height=120),
        button("continue", "Continue the quest", (200, 420), (180, 34), ""),
        button("tryothermodes", "Try other modes", (420, 420), (180, 34), "")),
    "Trophy Room": trophy_room_page(),
    "New Trophy Earned": page(
        "Splash",
        *backdrop((170, 140), (460, 320), 2),
        text("Title", "Trophy earned!", "Med Gold", (170, 160), 460),
        animation("trophy", "Trophies/Trophy Gold", (400, 236)),
        text("Name", "%s[TrophyName]", "Big White", (170, 290), 460),
        text("Reason", "%s[TrophyReason]", "Small Blue", (190, 330), 420, height=60),
        button("TrophyRoom", "Trophy Room", (250, 405), (150, 32), "All your trophies"),
        button("DoneButton", "Done", (420, 405), (130, 32), "")),
}
OVERLAY_PAGES.update(BETWEEN_LEVELS_PAGES)


# The level sharing screens. The rating window is a framed menu window sized by "Corner": the player's results on
# the left, the set's picture ("Image2") with the sets its players also like on the right, the grade pop-ups and
# the tag rows below; the button overlays that are copied per tag stand where their first copy goes. The
# submission window has no frame of its own and draws its panel.
def rate_set_page():
    left = "Justify Left"
    return page(
        "Splash",
        text("Title", "%s[windowTitle]", "Big White", (20, 8), 740),
        text("Name", "%s[Name]", "Med Gold", (20, 50), 460, left),
        text("By", "by", "Small Blue", (20, 82), 36, left),
        button("AuthorSearch", "%s[Author]", (60, 78), (200, 24), "More level sets by this author"),
        text("Description", "%s[Description]", "Small Blue", (20, 110), 460, left, height=56),
        text("Results", "Results of %s[PlayerName]", "Med Gold", (20, 172), 460, left),
        text("Score", "Score %d[Score]   Best %d[BestScore]", "Small Gold", (20, 200), 460, left),
        text("Bricks", "Bricks destroyed %d[bricksDestroyed]   Spheres lost %d[livesLost]", "Small Blue",
             (20, 222), 460, left),
        text("Rings", "Rings %d[RingsCollected] of %d[TotalRings] (%d[RingsCollectedPercent]%)", "Small Blue",
             (20, 244), 460, left),
        text("Time", "Time played %d[timePlayed]", "Small Blue", (20, 266), 460, left),
        text("Grades", "Your grades", "Med Gold", (20, 300), 460, left),
        text("Overall", "Overall", "Small Blue", (20, 334), 100, left),
        marker("OverallRatingPopUp", "", (130, 330), (120, 24), ""),
        text("Fun", "Fun", "Small Blue", (20, 364), 100, left),
        marker("FunRatingPopUp", "", (130, 360), (120, 24), ""),
        text("Graphics", "Graphics", "Small Blue", (20, 394), 100, left),
        marker("GraphicsRatingPopUp", "", (130, 390), (120, 24), ""),
        text("Your Tags", "Your tags", "Med Gold", (20, 430), 460, left),
        marker("Tags", "", (20, 460), (440, 24), ""),
        marker("More Tags", "", (20, 490), (440, 24), ""),
        marker("Add Tag", "Add a tag...", (300, 460), (160, 24), ""),
        button("DeleteTag", "x", (20, 460), (22, 22), "Remove this tag"),
        button("AddTag", "Add", (20, 460), (50, 22), "Add the typed tags"),
        marker("Image2", "", (500, 50), (260, 195), ""),
        text("Also Like", "Players of this set also like", "Small Blue", (500, 252), 260, left),
        button("AlsoLike", "%s[AlsoLikeName]", (500, 274), (260, 18), "Show this level set in the catalog"),
        text("Set Tags", "Tags", "Small Blue", (500, 440), 260, left),
        button("TagSearch", "%s[Tag]", (500, 462), (84, 22), "Level sets with this tag"),
        marker("TagSearchWrap", "", (500, 462), (260, 48), ""),
        button("Continue", "Continue", (640, 528), (120, 30), ""),
        marker("Corner", "", (770, 560), (10, 10), ""))


def submit_level_set_page():
    left = "Justify Left"
    return page(
        "Splash",
        *backdrop((20, 20), (760, 560), 2),
        text("Title", "Share your level set", "Big White", (20, 36), 760),
        text("Name", "Level set: %s[LevelSetName]", "Med Gold", (60, 90), 680, left),
        text("Author", "Author: %s[Author]", "Small Blue", (60, 124), 680, left),
        text("Description", "Description: %s[Description]", "Small Blue", (60, 148), 680, left, height=56),
        text("Levels", "Levels: %s[Levels]", "Small Blue", (60, 210), 680, left),
        text("Cover", "Cover level: %s[CoverLevel]", "Small Blue", (60, 234), 680, left),
        text("Status Label", "Status", "Med Gold", (60, 272), 680, left),
        text("Status", "%s[Status]", "Small Gold", (60, 302), 680, left, height=220),
        button("Edit", "Edit", (60, 530), (120, 32), "Change the set's author, description and cover level"),
        button("Submit", "Submit", (480, 530), (120, 32), "Send the level set for review"),
        button("Cancel", "Cancel", (620, 530), (120, 32), ""))


OVERLAY_PAGES.update({
    "Roundset Stats and Rating": rate_set_page(),
    "Submit LevelSet": submit_level_set_page(),
})


# --------------------------------------------------------------------------------------------------------------
# The catalog of level sets: its page places the controls by the markers "tag", "search", "sort" and "List", the
# selected set's picture at "Image" and its tag buttons from "TagSearch" up to the right edge of "TagStop"; the
# texts name the selected set's fields. The download's small window takes its size from the panel "Frame".

def auto_button(ident, title, position, height, tip=""):
    return Obj("CFrameOverlayButton", ("ID", ident), ("Title", title), ("Position", "%d,%d" % position),
               ("Size", "%d,%d" % (60, height)), ("Tool Tip", tip), ("Size Automatically", 1),
               ("Skin Theme", "Caromble"))


CATALOG_PAGES = {
    "LevelSet Download Overlays": page(
        "Splash",
        *backdrop((0, 0), (800, 600)),
        text("Title", "Level Sets", "Big White", (0, 10), 800),
        marker("tag", "", (20, 50), (150, 24), "Show the level sets with this tag"),
        marker("search", "", (180, 50), (250, 24), "Search names, authors and descriptions"),
        button("ClearSearch", "Clear", (436, 50), (60, 24), "Empty the search box"),
        marker("sort", "", (506, 50), (274, 24), "Order of the list"),
        marker("List", "", (20, 84), (760, 290), ""),
        marker("Image", "", (20, 384), (105, 80), ""),
        text("Name", "%s[Name]", "Med Gold", (135, 384), 430, "Justify Left"),
        text("Author", "%s[Author]", "Small Blue", (135, 408), 430, "Justify Left"),
        text("Description", "%s[Description]", "Small Blue", (135, 428), 430, "Justify Left", height=54),
        text("Overall", "Overall: %s[overall]", "Small Gold", (580, 384), 200, "Justify Left"),
        text("Gameplay", "Gameplay: %s[fun]", "Small Gold", (580, 402), 200, "Justify Left"),
        text("Visuals", "Visuals: %s[Graphics]", "Small Gold", (580, 420), 200, "Justify Left"),
        text("Progress", "Played %d[Played]%, rings %d[RingsPercent]%", "Small Blue", (580, 438), 200,
             "Justify Left"),
        button("AuthorSearch", "More by this author", (580, 460), (200, 24), "Every level set of %s[Author]"),
        text("Tags", "Tags", "Small Blue", (20, 494), 46, "Justify Left"),
        auto_button("TagSearch", "%s[Tag]", (70, 490), 24, "Show the level sets with this tag"),
        marker("TagStop", "", (70, 490), (710, 24), ""),
        text("Count", "%d[LevelSets] level sets, %d[SumOfLevels] levels", "Small Blue", (20, 524), 760,
             "Justify Left", opacity=0.8),
        button("Play", "Play", (20, 552), (120, 32), "Play the selected level set, downloading it first"),
        button("rate", "Rate", (150, 552), (120, 32), "Rate and tag the selected level set"),
        button("options", "Options", (280, 552), (120, 32), "Filter the list and choose its extra columns"),
        button("update", "Connect", (410, 552), (120, 32), "Connect to the catalog service"),
        button("cancel", "Close", (660, 552), (120, 32), "")),
    "Download Progress": page(
        "Splash",
        panel("Frame", (0, 0), (360, 150)),
        panel("Frame Shade", (0, 0), (360, 150)),
        text("Title", "Downloading", "Med Gold", (0, 14), 360),
        text("Name", "%s[FileName]", "Small Gold", (10, 46), 340),
        text("Percent", "%s[P]%", "Big White", (0, 70), 360),
        button("Cancel", "Cancel", (120, 108), (120, 30), "Stop the download")),
}
OVERLAY_PAGES.update(CATALOG_PAGES)


# --------------------------------------------------------------------------------------------------------------
# The showcase round set: levels that show off what a level maker can build. Each topic below adds a function to
# SHOWCASE that returns its levels as (title, background, note, bricks), optionally followed by a list of further
# level properties; the set takes them in that order.

SHOWCASE_SET = "Caromble Showcase"
SHOWCASE = []


RING_ROWS = (12, 11, 10, 9, 8, 13, 14, 7, 6, 5, 4, 3, 2, 1, 0)
RING_COLUMNS = (1, 4, 7, 10, 12, 2, 5, 8, 11, 0, 3, 6, 9, 13)


def with_five_rings(bricks):
    """The bricks with rings added in free cells low in the play area until the round holds the five rings that the
    score board and the ring records count; a round that places five already is left as it is."""
    centres = []
    for b in bricks:
        for name, value in b.props:
            if name == "Debug/Brick Position":
                x, y = (float(v) for v in value.split(","))
                centres.append((x + 34, y + 23))
    rings = sum(1 for b in bricks if b.cls == "CBrickCoin")
    added = []
    for row in RING_ROWS:
        for column in RING_COLUMNS:
            if rings + len(added) >= RINGS_PER_ROUND:
                return bricks + added
            x, y = cell_position(column, row)
            if all(abs(x + 34 - cx) >= 44 or abs(y + 23 - cy) >= 30 for cx, cy in centres):
                added.append(brick("$", column, row))
                centres.append((x + 34, y + 23))
    assert rings + len(added) >= RINGS_PER_ROUND, "no room for five rings"
    return bricks + added


def showcase(data):
    levels = [level for make in SHOWCASE for level in make()]
    names = []
    for number, (title, background, note, bricks, *more) in enumerate(levels, 1):
        bricks = with_five_rings(bricks)
        item = "Showcase/Round %02d %s" % (number, title)
        names.append(item)
        extra = more[0] if more else []
        write(data, item + ".Caromble", Obj(
            "CBrickLayout", ("Display Name", title), ("Author", AUTHOR), ("Note 1", note),
            ("Source", "%s/%s/%d" % (AUTHOR, SHOWCASE_SET, number)), ("Background Type", background),
            *extra, ("Bricks", ObjArray("Brick", bricks))))
    # Rounds renumbered or taken out leave no stale level files behind.
    folder = os.path.join(data, "Resources", "Showcase")
    kept = {os.path.basename(name) + ".Caromble" for name in names}
    for stale in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if stale.endswith(".Caromble") and stale not in kept:
            os.remove(os.path.join(folder, stale))
    if names:
        write(data, SHOWCASE_SET + ".CarombleZ", Obj(
            "CRoundSetSeparateFiles", ("Author", AUTHOR),
            ("Description", "Rounds that show what a level maker can build: bricks that move, switch, script and "
                            "explode."),
            ("Rounds/Round List", NameArray("Round", names))))


# --------------------------------------------------------------------------------------------------------------
# --------------------------------------------------------------------------------------------------------------
# Showcase: scripted bricks (hit counters, trigger chains, timed reveals, scripted drops, score kept in variables)

def plug_ins(*plug_ins):
    return Obj("CBrickPlugInSimultaneous", ("Simultaneous PlugIns", ValueArray("Simultaneous PlugIn", list(plug_ins))))


def sequence(*steps, stop=False):
    props = [("Steps", ValueArray("Step", list(steps)))]
    if stop:
        props.append(("When Done", "Stop"))
    return Obj("CBrickPlugInSequence", *props)


def target(name):
    return Obj("CScriptReferenceToTarget", ("Name", name))


def scripted(kind, column, row, *plugs, name=None):
    """A brick of the level grid with a name and plug-ins."""
    b = brick(kind, column, row)
    if name:
        b.props.insert(0, ("Name", name))
    if plugs:
        b.props.append(("PlugIns", plug_ins(*plugs)))
    return b


def plain_rows(rows, first_row):
    out = []
    for row, text in enumerate(rows):
        for column, kind in enumerate(text):
            if kind != ".":
                out.append(brick(kind, column, first_row + row))
    return out


def wait(seconds):
    return Obj("CBrickPlugInWaitXSeconds", ("Time To Wait", float(seconds)))


def send(message, to):
    return Obj("CActionSendMessage", ("Message", message), ("Brick To Send To", target(to)))


def binary(cls, a, b):
    return Obj(cls, ("Operand A", a), ("Operand B", b))


def local(name):
    return Obj("CExpressionLocalVariable", ("Variable Name", name))


def foreign(brick_name, name):
    return Obj("CExpressionForeignVariable", ("Brick", target(brick_name)), ("Variable Name", name))


def display(value):
    return Obj("CBrickPlugInDisplayValue", ("Value", value))


def count_down_level():
    # Shielded bricks show how many hits they still absorb; the fourth hit breaks them.
    shields = [scripted("c", column, 1, Obj("CBrickPlugInWaitForMultipleHits", ("Hits To Wait For", 3)))
               for column in range(2, 12, 2)]
    return [("Count Down", "Deep Sea", "Each shield shows the hits it can still take.",
             shields + plain_rows(["..............", "..bbbbbbbbbb..", "...gggggggg...", "....yyyyyy...."], 2))]


def chain_reaction_level():
    # Breaking the first link sends a spark down the chain: each link waits for it, then goes off a moment later
    # and passes it on.
    links = []
    for n in range(1, 7):
        passes_on = Obj("CBrickPlugInTriggerActionWhenDestroyed", ("Action", send("Spark", "Link%d" % (n + 1))))
        if n == 1:
            links.append(scripted("r", 3 + n, 1, passes_on, name="Link1"))
        else:
            fuse = sequence(Obj("CBrickPlugInWaitForMessage", ("Message To Wait For", "Spark")), wait(0.4),
                            Obj("CBrickPlugInDestroySelf"), stop=True)
            links.append(scripted("o", 3 + n, 1, fuse, passes_on, name="Link%d" % n))
    return [("Chain Reaction", "Ember", "Light the first fuse and watch the sparks run.",
             links + plain_rows(["..............", ".pppp....pppp.", "..kkkkkkkkkk.."], 2))]


def now_you_see_me_level():
    # A hidden row comes out after three seconds of play; the blinkers fade out and in again and again.
    hidden = [scripted("s", column, 1, Obj("CBrickPlugInHideAndRevealAfterDelay", ("Time To Remain Hidden", 3.0)))
              for column in range(3, 11)]
    blink = sequence(wait(2.0), Obj("CBrickPlugInHide", ("Fade out time", 0.5)), wait(1.5),
                     Obj("CBrickPlugInReveal", ("Fade in time", 0.5)))
    blinkers = [scripted("c", column, 3, blink) for column in (2, 5, 8, 11)]
    return [("Now You See Me", "Nebula", "Some bricks wait for their moment; others will not keep still.",
             hidden + blinkers + plain_rows(["..............", "..............", ".gg.ggg.ggg.gg"], 2))]


def gift_box_level():
    # Each box takes two hits to open, then drops its gift and breaks.
    gifts = ["Expand Ship", "Slow Ball", "Bonus Points", "Expand Ship"]
    boxes = [scripted("y", 2 + 3 * n, 1, sequence(
        Obj("CBrickPlugInWaitForMultipleHits", ("Hits To Wait For", 2)),
        Obj("CBrickPlugInDropPowerup", ("Number Of Power-ups To Drop", 1),
            ("Forced Power-Ups", NameArray("Forced Power-Up", [gift]))),
        Obj("CBrickPlugInDestroySelf"), stop=True)) for n, gift in enumerate(gifts)]
    return [("Gift Box", "Grid", "Open the boxes: every one holds a present.",
             boxes + plain_rows(["..............", ".rr.rr..rr.rr.", "..oooooooooo.."], 2))]


def score_keeper_level():
    # The tally counts every hit on the coloured bricks in its variable and shows it; the clock and the counter of
    # bricks left read the game; when few bricks are left the beacon cheers and drops an extra ball.
    count_hit = Obj("CBrickPlugInTriggerActionWhenHit", ("Action", Obj(
        "CSetForeignVariableAction", ("Brick", target("Tally")), ("Variable Name", "Hits"),
        ("Value", binary("CExpressionAdd", foreign("Tally", "Hits"), 1.0)))))
    bricks = [
        scripted("#", 1, 0, sequence(Obj("CSetLocalVariable", ("Variable Name", "Hits"), ("Value", 0.0)), stop=True),
                 display(local("Hits")), name="Tally"),
        scripted("#", 6, 0, display(Obj("CExpressionFormatedTimeSinceLevelStarted")), name="Clock"),
        scripted("#", 12, 0, display(Obj("CExpressionNumberOfRequiredBricksLeft")), name="Left"),
        scripted("#", 9, 0, sequence(
            Obj("CBrickPlugInWaitForExpression", ("Condition", binary(
                "CExpressionIfLessThanOrEqualTo", Obj("CExpressionNumberOfRequiredBricksLeft"), 4.0))),
            Obj("CBrickPlugInSpawnFloatingText", ("Message", Obj("CExpressionDisplayableText",
                                                                 ("Text", "Almost there!")))),
            Obj("CBrickPlugInDropPowerup", ("Forced Power-Ups", NameArray("Forced Power-Up", ["Extra Ball"]))),
            stop=True), name="Beacon"),
    ]
    for row, text in enumerate(["..............", ".bbbbbbbbbbbb.", "..gggggggggg..", "...kkkkkkkk..."], 1):
        for column, kind in enumerate(text):
            if kind != ".":
                bricks.append(scripted(kind, column, row, count_hit))
    return [("Score Keeper", "Deep Sea", "The board keeps count of every hit and every second.", bricks)]


SHOWCASE.extend([count_down_level, chain_reaction_level, now_you_see_me_level, gift_box_level,
                 score_keeper_level])


def placed(cls, style, column, row, *extra, left=39):
    """A brick of the class and style in a grid cell, with extra properties."""
    x, y = cell_position(column, row, left)
    return Obj(cls, ("Debug/Brick Position", "%s,%s" % (fmt(float(x)), fmt(float(y)))),
               ("Debug/Style Sheet", style), *extra)


# --------------------------------------------------------------------------------------------------------------
# Showcase: bricks that hits move or switch (magnets, N-hit-side bricks, nudges, detonators, rails, shredders and
# the brick slayer), with their style sheets.


def active_brick_styles(data):
    def style(file, cls, name, description, sequence, score, *extra, destroyed=True, particles="Brick Break White"):
        props = [("Name", name), ("Description", description), ("Editor Button Sequence", sequence),
                 ("Score", score), ("Primary Sequence", sequence)]
        if destroyed:
            props += [("Destroyed Seq", "Effects/Brick Burst"), ("Destroyed Sound", audio("Pop Brick.wav")),
                      ("Particles/Break Particle Gen", particles)]
        write(data, "Brick Style Sheets/%s.BrickStyleSheet" % file, Obj(cls, *(props + list(extra))))

    for group, label in (("North", "North"), ("South", "South")):
        style("Magnet %s" % label, "CBrickStyleSheetMagnetic", "%s Magnet" % label,
              "Hit it to switch it on. Two magnets on at once fly together (same pole) or apart (different poles), "
              "breaking everything in their way.",
              "Bricks/Magnet", 25,
              ("Activated Sequence", "Bricks/Magnet On"), ("Activated Sound", audio("Power Up.wav")),
              ("Start Attracting Sound", audio("Recall.wav")), ("Attracting Sequence", "Bricks/Magnet Attracting"),
              ("Start Repelling Sound", audio("Thrust.wav")), ("Repelling Sequence", "Bricks/Magnet Repelling"),
              ("Particles/Moving Particle Gen", "Ball Hit Brick Small"),
              ("Deactivated Sound", audio("Power Down.wav")), ("Magnetic Group Name", group),
              particles="Brick Break Blue")
    style("Three Hit", "CBrickStyleSheetNHitSide", "Three Hit Brick", "Cracks twice before it breaks.",
          "Bricks/Three Hit", 30,
          ("Hit Image", ValueArray("Hit Image", ["Bricks/Three Hit Cracked 1", "Bricks/Three Hit Cracked 2"])),
          ("Damaged Sound", audio("Clank.wav")), ("Small Ball Did Partial Damage Sound", audio("Bounce.wav")),
          particles="Brick Break Green")
    style("Guarded Bottom", "CBrickStyleSheetNHitSide", "Armoured Brick",
          "Its steel underside shrugs off hits from below: strike it from above.", "Bricks/Guarded Bottom", 30,
          ("Bottom", "Nearly Indestructible Edge"), ("Indestructible Sound", audio("Clank.wav")),
          particles="Brick Break Orange")
    style("Nudge", "CBrickStyleSheetNudge", "Nudge Brick", "Each hit slides it one brick to the right.",
          "Bricks/Nudge", 10, ("Nudge Sound", audio("Brick Placed.WAV")), ("Movement", "40,0"),
          particles="Brick Break Blue")
    style("Detonator", "CBrickStyleSheetOnOff", "Detonator",
          "Hits switch it on and off. When every detonator is on, they all go off at once.",
          "Bricks/Detonator Off", 40, ("Activated Sequence", "Bricks/Detonator On"),
          ("Activated Sound", audio("Button Switch.wav")), ("Deactivated Sound", audio("Button Switch.wav")),
          ("Explosion/X Radius", 48.0), ("Explosion/Y Radius", 27.0), ("Explosion/Delay", 0.1),
          particles="Brick Break Orange")
    style("Rail", "CBrickStyleSheetRail", "Rail Brick",
          "Balls cannot break it: a hit sends it sliding away, smashing whatever lies ahead.", "Bricks/Rail", 20,
          ("Particles/Moving Particle Gen", "Ball Hit Brick Small"), ("Moving Sequence", "Bricks/Rail Moving"),
          ("Start Move Sound", audio("Thrust.wav")), ("Move Direction", "Move By Side Hit"))
    style("Shredder", "CBrickStyleSheetShredder", "Shredder",
          "Anything pushed into its teeth is torn apart.", "Bricks/Shredder", 50,
          ("Indestructible Sound", audio("Clank.wav")))
    write(data, "Brick Style Sheets/Slayer.BrickStyleSheet", Obj(
        "CBrickStyleSheetSlayer", ("Name", "Brick Slayer"),
        ("Description", "A spiked ball that rolls where it is knocked and breaks every brick it meets."),
        ("Editor Button Sequence", "Bricks/Slayer"), ("Score", 0),
        ("Collision Poly", "-10, -10, 10, -10, 10, 10, -10, 10, -10, -10"),
        ("Grid Polygon", "-10, -10, 10, -10, 10, 10, -10, 10, -10, -10"),
        ("Primary Sequence", "Bricks/Slayer"), ("Non-Destructive Sequence", "Bricks/Slayer Idle"),
        ("Activate Sound", audio("Clank.wav"))))


def canvas_styles(data):
    write(data, "Brick Style Sheets/Canvas Block.BrickStyleSheet", Obj(
        "CBrickStyleSheetNormal", ("Name", "Canvas Block"),
        ("Description", "A block that takes the colours of the picture painted over the level."),
        ("Editor Button Sequence", "Bricks/Canvas Block"), ("Score", 10),
        ("Plug Ins List", ValueArray("Plug Ins", [Obj("CCanvasStyleSheet", ("Bevel Sequence", "Bricks/Canvas Bevel"))])),
        ("Primary Sequence", "Bricks/Canvas Block"), ("Destroyed Seq", "Effects/Brick Burst"),
        ("Destroyed Sound", audio("Pop Brick.wav")), ("Particles/Break Particle Gen", "Brick Break White")))


def showcase_canvas():
    # A sunset of tinted canvas blocks: warm at the top, cooling towards the horizon.
    rows = [(255, 120, 90), (255, 150, 90), (250, 180, 100), (230, 200, 120), (180, 190, 170), (120, 160, 210)]
    bricks = []
    for row, (red, green, blue) in enumerate(rows, 1):
        for column in range(1, 13):
            if (row == 1 and column in (1, 12)) or (row == 6 and column in (6, 7)):
                continue
            bricks.append(placed("CBrickNormal", "Canvas Block", column, row, ("Tint", "%d,%d,%d" % (red, green, blue))))
    return [("Painted Sky", "Canvas", "A sunset painted across the blocks.", bricks,
             [("Canvas Color", "38,28,72"), ("ProjectedToCanvasDecorationSet", sunset_projection())])]


def sunset_projection():
    """The picture the canvas blocks are painted with: bands of evening sky and a low sun."""
    items = [blob(320, 90, 360, 70, "255,120,70,255", 32.0), blob(320, 150, 360, 60, "250,170,90,255", 32.0),
             blob(320, 205, 360, 50, "210,110,160,255", 28.0), blob(320, 250, 360, 40, "120,90,190,255", 24.0),
             blob(320, 215, 62, 62, "255,235,150,255", 12.0)]
    return Obj("CDecorationSet", ("HarveltonOnly/Decorations", ObjArray("Decoration", items)))


def showcase_active_bricks():
    magnets = [
        # Two north magnets at the ends of a row fly together through it; a south pair pushes apart.
        placed("CBrickMagnetic", "Magnet North", 0, 2), placed("CBrickMagnetic", "Magnet North", 13, 2),
        placed("CBrickMagnetic", "Magnet South", 4, 6), placed("CBrickMagnetic", "Magnet North", 9, 6),
    ]
    for column in range(1, 13):
        magnets.append(brick("r" if column % 2 else "o", column, 2))
    for column in range(2, 12):
        magnets.append(placed("CBrickNHitSide", "Three Hit", column, 4))
    for column in (1, 2, 11, 12):
        magnets.append(placed("CBrickNudge", "Nudge", column, 8))
    for column in (3, 10):
        magnets.append(placed("CBrickOnOff", "Detonator", column, 0))
    for column in range(5, 9):
        magnets.append(brick("y", column, 0))
        magnets.append(brick("g", column, 7))

    rails = [placed("CBrickShredder", "Shredder", 0, row) for row in range(1, 6)]
    rails += [placed("CBrickShredder", "Shredder", 13, row) for row in range(1, 6)]
    for row in range(1, 6):
        rails.append(placed("CBrickRail", "Rail", 6 if row % 2 else 7, row))
        for column in (2, 3, 4, 9, 10, 11):
            rails.append(brick("c" if row % 2 else "b", column, row))
    for column in range(1, 13):
        rails.append(placed("CBrickNHitSide", "Guarded Bottom", column, 0))
    rails.append(placed("CBrickSlayer", "Slayer", 6, 9, ("Destruction Enabled", False)))
    for column in (2, 11):
        rails.append(placed("CBrickNHitSide", "Three Hit", column, 7))
    return [
        ("Magnet Works", "Grid", "Switch on two magnets and watch them fly.", magnets),
        ("Rail Yard", "Ember", "Knock the rails into the shredders, and wake the slayer.", rails),
    ]


SHOWCASE.append(showcase_active_bricks)
SHOWCASE.append(showcase_canvas)


# --------------------------------------------------------------------------------------------------------------
def rows_to_bricks(rows, forced_by_cell=None):
    """Bricks from rows of cell letters as in LEVELS; forced_by_cell maps (column, row) of a "*" to its drops."""
    bricks = []
    for row, text in enumerate(rows):
        assert len(text) == COLUMNS, text
        for column, kind in enumerate(text):
            if kind != ".":
                bricks.append(brick(kind, column, row, (forced_by_cell or {}).get((column, row))))
    return bricks


# Showcase: ball powers. Power-up bricks that always drop one of the ball powers, laid before the walls and columns
# that the powers are best at: rail balls plough through the columns, acid and fire eat into the walls, lightning
# and lasers pick off the scattered bricks, and the bomb and blossom balls clear the crowded middle on the fire
# input.
def showcase_ball_powers():
    powers = ["Rail Ball", "Fire Ball", "Acid Ball", "Lightning Ball", "Laser Ball", "Bomb Ball", "Blossom Ball"]
    first = [
        "..............",
        ".*.*.*.*.*.*.*",
        "..............",
        "r.o.y.g.c.b.p.",
        "r.o.y.g.c.b.p.",
        "r.o.y.g.c.b.p.",
        "r.o.y.g.c.b.p.",
        "r.o.y.g.c.b.p.",
        "..#........#..",
    ]
    forced = {(column, 1): [powers[index]] for index, column in enumerate(range(1, 14, 2))}
    second = [
        "..k...k...k...",
        "..............",
        "ssssssssssssss",
        "pppppp*ppppppp",
        "kkkkkkkkkkkkkk",
        "...*......*...",
        "..............",
    ]
    return [
        ("Power Parade", "Nebula", "Each gift gives the ball another power: try them on the columns.",
         rows_to_bricks(first, forced)),
        ("Charged Up", "Ember", "Shoot to set off a charged ball; touch the ship to charge it again.",
         rows_to_bricks(second, {(6, 3): ["Bomb Ball"], (3, 5): ["Blossom Ball"], (10, 5): ["Lightning Ball"]})),
    ]


SHOWCASE.append(showcase_ball_powers)
# Showcase: bricks that change, create and blast (exploders, concussion waves, change areas, neighbour waves,
# factories with their shutdown brick, splitters and a brick that creates bricks), with their style sheets.


def blast_brick_styles(data):
    def style(file, cls, name, description, sequence, score, *extra, particles="Brick Break Orange",
              sound="Pop Brick.wav"):
        props = [("Name", name), ("Description", description), ("Editor Button Sequence", sequence),
                 ("Score", score), ("Primary Sequence", sequence), ("Destroyed Seq", "Effects/Brick Burst"),
                 ("Destroyed Sound", audio(sound)), ("Particles/Break Particle Gen", particles)]
        write(data, "Brick Style Sheets/%s.BrickStyleSheet" % file, Obj(cls, *(props + list(extra))))

    style("Exploder", "CBrickStyleSheetExploder", "Exploder",
          "Blows up everything next to it a moment after it breaks: other exploders go off in turn.",
          "Bricks/Exploder", 30, ("Explosion X Radius", 48.0), ("Explosion Y Radius", 27.0),
          ("Explosion Delay", 0.1), sound="Explosion.wav")
    style("Concussion", "CBrickStyleSheetConcussion", "Concussion Wave Brick",
          "Its breaking sends a shock wave that shoves the bricks around it away.", "Bricks/Concussion", 30,
          ("Concussion X Radius", 100.0), ("Concussion Y Radius", 70.0), ("Force at Wave Center", 33.3),
          ("Force at Wave Edge", 4.0), particles="Brick Break Blue", sound="Explosion.wav")
    style("Change Area", "CBrickStyleSheetChangeArea", "Change Area",
          "Breaking it turns the bricks around it into the bricks it shows, the nearest first.",
          "Bricks/Change Area", 30, ("Delay", 0.4), ("Change X Radius", 90.0), ("Change Y Radius", 60.0),
          ("Overlay Sequence", "Bricks/Change Area Overlay"), particles="Brick Break Green")
    style("Factory", "CBrickStyleSheetFactory", "Factory",
          "Every hit makes a new brick that slides out below it, until its stock runs out.", "Bricks/Factory", 40,
          ("Generate Sound", audio("Brick Placed.WAV")), ("Direction", "0,1"),
          ("Generate Seq", "Bricks/Factory Generate"), particles="Brick Break White", sound="Explosion.wav")
    style("Factory Shutdown", "CBrickStyleSheetFactoryShutdown", "Factory Shutdown",
          "Break it and every factory of the level shuts down for good.", "Bricks/Factory Shutdown", 50,
          ("Shutdown Delay", 0.3), particles="Brick Break White", sound="Explosion.wav")
    style("Fragment", "CBrickStyleSheetNormal", "Fragment", "A piece of a splitter: one hit breaks it.",
          "Bricks/Fragment", 5, ("Collision Poly", rect_polygon(9.75, -5.5, 5.5)),
          ("Grid Polygon", rect_polygon(10.0, -6.0, 6.0)), particles="Brick Break Green")
    fragment = [Obj("CBrickSplitNChild", ("Child Brick", Obj(
        "CBrickNormal", ("Debug/Brick Position", "%s,%s" % (fmt(float(dx)), fmt(float(dy)))),
        ("Debug/Style Sheet", "Fragment"))), ("Drift Velocity", "%s,%s" % (fmt(float(vx)), fmt(float(vy)))))
        for dx, dy, vx, vy in ((-10, -6, -3, -1), (10, -6, 3, -1), (-10, 6, -3, 1), (10, 6, 3, 1))]
    write(data, "Brick Style Sheets/Splitter.BrickStyleSheet", Obj(
        "CBrickStyleSheetSplitN", ("Name", "Splitter"),
        ("Description", "It cracks open when hit and falls apart into four fragments that scatter."),
        ("Editor Button Sequence", "Bricks/Splitter"), ("Score", 20),
        ("Collision Poly", rect_polygon(19.75, -11.0, 11.0)), ("Grid Polygon", rect_polygon(20.0, -12.0, 12.0)),
        ("Primary Sequence", "Bricks/Splitter"), ("Splitting Seq", "Bricks/Splitter Splitting"),
        ("Split Sound", audio("Brick Break.wav")), ("Particles/Break Particle Gen", "Brick Break Green"),
        ("Children", ObjArray("Child to Spawn", fragment))))
    # The particles of a brick that changes its style (the change plug-ins name them by default, by a longer path
    # whose file name finds this one).
    write(data, "Particle Generators/Brick Change Type.PGen", Obj(
        "CParticleGeneratorInfo", ("Particles", 8), ("Velocity", 60.0),
        ("Particle Types", spark_types("Green Spark", "White Spark")), ("Fraction Of Life Spent Fading Out", 0.5)))


def change_plugins(*plugins):
    return ("PlugIns", Obj("CBrickPlugInSimultaneous", ("Simultaneous PlugIns", ObjArray(
        "Simultaneous PlugIn", list(plugins)))))


def showcase_chain_reactions():
    chain = []
    # A purple row that turns green from its left end, one brick a tenth of a second after the other, 4 s in.
    chain.append(placed("CBrickNormal", "Purple", 3, 0, change_plugins(Obj(
        "CBrickPlugInChangeBrick", ("Delay Before Change", 4.0), ("Also Change Similar Neighbors", True),
        ("Change To Brick Style", "Green")))))
    for column in range(4, 11):
        chain.append(brick("p", column, 0))
    # Three rows with a core of exploders: one hit and they go off one after the other.
    for column in range(1, 13):
        chain.append(brick("r", column, 2))
        chain.append(placed("CBrickExploder", "Exploder", column, 3) if 3 <= column <= 10 else brick("o", column, 3))
        chain.append(brick("r", column, 4))
    # Concussion bricks among yellow ones: their waves shove the bricks around them.
    for column in range(1, 13):
        chain.append(placed("CBrickConcussion", "Concussion", column, 6) if column in (3, 10) else brick("y", column, 6))
        if column not in (6, 7):
            chain.append(brick("y", column, 7))
    # A change area that turns the orange bricks around it green.
    chain.append(placed("CBrickChangeArea", "Change Area", 6, 9, ("Change To Brick Style", "Green")))
    for column in range(3, 11):
        for row in (8, 9, 10):
            if (column, row) != (6, 9):
                chain.append(brick("o", column, row))
    # A neighbour wave: breaking the cyan brick turns the orange row beside it yellow, ring after ring.
    for column in range(1, 13):
        if column == 6:
            chain.append(placed("CBrickNormal", "Cyan", column, 12, change_plugins(Obj(
                "CBrickPlugInChangeNeighborsWhenDestroyed", ("Change To Brick Style", "Yellow"),
                ("Change From Brick Style", "Orange")))))
        else:
            chain.append(brick("o", column, 12))

    factory = []
    for column in (2, 11):
        factory.append(placed("CBrickFactory", "Factory", column, 1, ("Generate Brick Style", "Green"),
                              ("Generate Brick Details", Obj("CBrickNormal", ("Debug/Style Sheet", "Green"))),
                              ("Number of bricks to generate", 6)))
    factory.append(placed("CBrickFactoryShutdown", "Factory Shutdown", 6, 0))
    factory.append(placed("CBrickFactoryShutdown", "Factory Shutdown", 7, 0))
    for column in range(4, 10):
        factory.append(brick("s", column, 1))
    for column in (3, 6, 9):
        factory.append(placed("CBrickSplitN", "Splitter", column, 5))
    for column in (1, 2, 4, 5, 7, 8, 10, 11, 12):
        factory.append(brick("c", column, 5))
    # A brick that makes three more, each larger than the one before, numbered "Spawn1" to "Spawn3".
    factory.append(placed("CBrickNormal", "Normal", 6, 8, ("Name", "Spawner"), change_plugins(Obj(
        "CBrickPlugInCreateBricks", ("Number Of Bricks To Create", 3), ("Delay Before First Creation", 2.0),
        ("Delay Between Each Creation", 6.0), ("Create Brick Style", "Yellow"),
        ("Create Brick Details", Obj("CBrickNormal", ("Name", "Spawn"), ("Debug/Style Sheet", "Yellow"))),
        ("Z Order", "Create In Front"),
        ("Scale", Obj("CEscalatingScale", ("First Scale", 0.4), ("Last Scale", 1.0))),
        ("Name Suffix", Obj("CExpressionBricksCreated"))))))
    for column in range(2, 12):
        if column != 6:
            factory.append(brick("b", column, 8))
    return [
        ("Chain Blast", "Ember", "Set off the exploders, shake the rows and watch the colours change.", chain),
        ("Factory Floor", "Grid", "Factories keep making bricks: break the shutdown switches to stop them.", factory),
    ]


SHOWCASE.append(showcase_chain_reactions)


# --------------------------------------------------------------------------------------------------------------
# Showcase: moving bricks (bricks that patrol between points, orbit, follow paths, hang from springs, copy another
# brick's motion and spring back after a nudge), with the path object's style sheet.


def movement_styles(data):
    write(data, "Brick Style Sheets/Path.BrickStyleSheet", Obj(
        "CBrickStyleSheetPathPolygon", ("Name", "Path"),
        ("Description", "A path for moving bricks to follow. It is seen only in the level editor."),
        ("Editor Button Sequence", "Bricks/Path Marker"), ("Score", 0), ("Primary Sequence", "Bricks/Path Marker")))


def relative_point(x, y):
    return Obj("CScriptPositionPointRelativeToBrickStartingPosition", ("Position", "%s,%s" % (fmt(float(x)), fmt(float(y)))))


def absolute_point(x, y):
    return Obj("CScriptPositionAbsolutePoint", ("Position", "%s,%s" % (fmt(float(x)), fmt(float(y)))))


def named_point(name):
    return Obj("CScriptPositionNamedObject", ("Position", target(name)))


def patrol(dx, dy, seconds, ease=20.0, in_sync=False):
    props = [("Point 2", relative_point(dx, dy)), ("Ease InOut", ease),
             ("Speed", Obj("CSecondsPerLegMoveBetweenPointsSpeed", ("Speed", float(seconds))))]
    if in_sync:
        props.append(("Start Type", "Stay In Sync With Other Bricks On Same Line"))
    return Obj("CBrickPlugInMoveBetweenPoints", *props)


def orbit(centre, seconds, counterclockwise=False):
    props = [("Center", centre), ("Speed", Obj("CSecondsPerRotationOrbitSpeed", ("Speed", float(seconds))))]
    if counterclockwise:
        props.append(("Direcion", "Counterclockwise"))
    return Obj("CBrickPlugInOrbit", *props)


def follow_path(name, seconds, loop_type="Loop Forward", speed_type="Constant Speed"):
    return Obj("CBrickPlugInMoveAlongPath", ("Path", target(name)), ("Time To Complete One Loop", float(seconds)),
               ("Loop Type", loop_type), ("Path Speed Type", speed_type))


def spring(*anchors):
    return Obj("CBrickPlugInSpring", ("Points List", ValueArray("Points", list(anchors))))


def path_object(name, column, row, points, curved=False):
    """A path placed in a grid cell; its points are relative to the cell's centre."""
    text = ", ".join("%s, %s" % (fmt(float(x)), fmt(float(y))) for x, y in points)
    extra = [("m_Polygon", text)]
    if curved:
        extra.append(("Curved Path", True))
    b = placed("CBrickPathPolygon", "Path", column, row, *extra)
    b.props.insert(0, ("Name", name))
    return b


def cell_centre(column, row):
    x, y = cell_position(column, row)
    return x + 34, y + 23


def showcase_moving_bricks():
    # Patrol: rows that sweep from side to side in step, and a ring of bricks turning about the middle.
    patrol_bricks = []
    for column in range(1, 5):
        patrol_bricks.append(scripted("r", column, 1, patrol(320, 0, 3.0, in_sync=True)))
        patrol_bricks.append(scripted("o", column + 8, 2, patrol(-320, 0, 3.0, in_sync=True)))
    centre = cell_centre(6.5, 6)
    for n in range(6):
        angle = n * math.pi / 3
        x = centre[0] + 60 * math.cos(angle)
        y = centre[1] + 60 * math.sin(angle)
        b = placed("CBrickNormal", "Green" if n % 2 else "Cyan", 0, 0)
        b.props[0] = ("Debug/Brick Position", "%s,%s" % (fmt(float(round(x - 34))), fmt(float(round(y - 23)))))
        b.props.append(("PlugIns", plug_ins(orbit(absolute_point(*centre), 6.0))))
        patrol_bricks.append(b)
    patrol_bricks += plain_rows([".yy.yy..yy.yy."], 10)

    # Paths: a curved loop carries a train of bricks round the top; a zig-zag carries two bricks back and forth.
    loop = [(-200, -40), (200, -40), (240, 40), (-240, 40), (-200, -40)]
    path_bricks = [path_object("Loop", 6.5, 2, loop, curved=True)]
    for n in range(6):
        column = 2 + 2 * n
        path_bricks.append(scripted("p" if n % 2 else "k", column, 1, follow_path("Loop", 10.0)))
    zigzag = [(-240, 0), (-120, 50), (0, 0), (120, 50), (240, 0), (-240, 0)]
    path_bricks.append(path_object("Zigzag", 6.5, 6, zigzag))
    for column in (1, 12):
        path_bricks.append(scripted("b", column, 6, follow_path("Zigzag", 6.0, "Back And Forth", "Variable Speed")))
    path_bricks += plain_rows(["..gggggggggg..", "...cccccccc..."], 10)

    # Springs: a swinging bar carries two bricks hung from it; a mirror brick copies the bar the other way; nudge
    # bricks slide when hit and spring back between their two anchors.
    swing = scripted("s", 6, 1, patrol(120, 0, 2.5, ease=60.0), name="Swing")
    spring_bricks = [swing,
                     scripted("y", 6, 3, spring(named_point("Swing"))),
                     scripted("y", 6, 5, spring(named_point("Swing"))),
                     scripted("g", 6, 9, Obj("CBrickPlugInMimicMovement", ("Guide", target("Swing")),
                                             ("Flip Movement Horizontally", True)))]
    for column in (2, 10):
        anchor_left = relative_point(-60, -50)
        anchor_right = relative_point(60, -50)
        nudge = placed("CBrickNudge", "Nudge", column, 7)
        nudge.props.append(("PlugIns", plug_ins(spring(anchor_left, anchor_right))))
        spring_bricks.append(nudge)
    spring_bricks += plain_rows(["rr..........rr", "..............", "oo..........oo"], 0)
    spring_bricks += plain_rows([".....kkkk....."], 11)
    return [
        ("Patrol", "Grid", "Rows that sweep side to side and a ring that never stops turning.", patrol_bricks),
        ("Follow The Path", "Nebula", "A train of bricks runs round its loop; two more zig-zag below.", path_bricks),
        ("Spring Back", "Deep Sea", "Bricks that hang, swing, mirror each other and spring back when nudged.",
         spring_bricks),
    ]


SHOWCASE.append(showcase_moving_bricks)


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

    for name, gold, picture, score in (("Coin", True, "Bricks/Gold Ring", 100),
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


def placed_at(cls, style, cx, cy, *props):
    """A brick of the style whose centre is at (cx, cy)."""
    return Obj(cls, ("Debug/Brick Position", "%s,%s" % (fmt(float(cx - 34)), fmt(float(cy - 23)))),
               ("Debug/Style Sheet", style), *props)


def ring(cx, cy):
    return placed_at("CBrickCoin", "Coin", cx, cy)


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
        placed_at("CBrickTeleporter", "Teleporter Blue In", 40, 430),
        placed_at("CBrickTeleporter", "Teleporter Blue In", 598, 430),
        placed_at("CBrickTeleporter", "Teleporter Blue Out", 40, 50, ("Force Launch Angle", 60.0)),
        placed_at("CBrickTeleporter", "Teleporter Blue Out", 598, 50, ("Force Launch Angle", 120.0)),
        placed_at("CBrickTeleporter", "Teleporter Green In", 319, 400),
        placed_at("CBrickTeleporter", "Teleporter Green Out", 319, 60, ("Force Launch Angle", 60.0)),
        placed_at("CBrickBallDeflector", "Ball Deflector", 200, 340, ("Rotate", 0.5)),
        placed_at("CBrickBallDeflector", "Ball Deflector", 438, 340, ("Rotate", 5.7831853)),
        placed_at("CBrickBallDeflector", "Ball Deflector", 120, 250),
        placed_at("CBrickBallDeflector", "Ball Deflector", 518, 250),
        placed_at("CBrickSwitch", "Switch", 99, 156, ("Name", "Left Switch")),
        placed_at("CBrickSwitch", "Switch", 539, 156, ("Name", "Right Switch")),
        placed_at("CBrickSpeedChange", "Speed Up", 160, 400),
        placed_at("CBrickSpeedChange", "Slow Down", 478, 400),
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
        placed_at("CBrickBallFactory", "Ball Factory", 319, 144, ("Balls To Generate", 3)),
        placed_at("CBrickFloatingBall", "Floating Ball", 279, 96),
        placed_at("CBrickFloatingBall", "Floating Ball", 359, 96),
        placed_at("CBrickTrappedBall", "Trapped Ball", 319, 330, ("Starting Angle", 30.0)),
        placed_at("CBrickPositionMarker", "Position Marker", 319, 260, ("Name", "Centre")),
        placed_at("CBrickOptional", "Optional Brick", 99, 260),
        placed_at("CBrickOptional", "Optional Brick", 539, 260),
        placed_at("CBrickBallDeflector", "Ball Deflector", 220, 300),
        placed_at("CBrickBallDeflector", "Ball Deflector", 418, 300),
        ring(139, 120), ring(499, 120), ring(319, 230), ring(159, 330), ring(479, 330),
    ]
    return [
        ("Portals", "Deep Sea", "Blue sends you to the corners, green to the top. Mind the bumpers.", portals),
        ("Ball Works", "Ember", "Hit the factory for more balls, free the floating ones, catch the stray.", works),
    ]


SHOWCASE.append(showcase_ball_bricks)



# Showcase and data of the ship's guns: the gun power-ups (laser gun, missile gun, stinger missiles, splitter gun),
# the probe and the laser sight, the tail-gunner game type, and a round built around guns and missiles.
def ship_gun(cls, shot, seconds, sound, extra=()):
    props = [("Left Gun Sequence", "Player Parts/RS Small Guns Recoil Left"),
             ("Right Gun Sequence", "Player Parts/Gun Right"), ("Top Gun Sequence", "Player Parts/RS Small Guns"),
             ("Min Time Between Shots", seconds), ("Shot Sound", audio(sound))]
    if shot is not None:
        props.append(("Shot Type", shot))
    return Obj(cls, *(props + list(extra)))


def gun_power_ups():
    def accessory(name, weight, gun, description):
        return power_up("CPowerUpAddAccessoryToShip", name, 1, weight, "Power Up.wav",
                        extra=[("Ship Accessory", gun)], description=description)

    return {
        "Laser Gun": accessory("Laser Gun", 3, ship_gun(
            "CAccessoryGunLaser", Obj("CShotGunLaser", ("Shot Sequence", "Effects/Gun Laser Bolt"),
                                      ("Shot Speed", 600.0)), 0.15, "Button Switch.wav"),
            "Two lasers on the ship: hold fire. Catch more for more guns."),
        "Missile Gun": accessory("Missile Gun", 2, ship_gun(
            "CAccessoryBigGun", Obj("CShotBigGunMissile", ("Shot Sequence", "Player Ship/Big Shot")), 0.5,
            "Explosion.wav"), "Missiles that blast a brick and its neighbours."),
        "Stinger Missiles": accessory("Stinger Missiles", 2, ship_gun(
            "CAccessoryStingerMissileGun", Obj("CShotStingerMissile", ("Shot Sequence", "Power Ups/Stinger Missile"),
                                               ("Thrust Particles", "Fire Trail")), 0.4, "Pop Brick.wav"),
            "Homing missiles that find the bricks still to break."),
        "Splitter Gun": power_up("CPowerUpGunBallSplitter", "Splitter Gun", 1, 2, "Power Up.wav", extra=[
            ("Ball Splitter Gun", ship_gun("CAccessoryGunBallSplitter", None, 0.6, "Button Switch.wav", extra=[
                ("Shot Sequence", "Effects/Splitter Shot"),
                ("Particles/Temporary Split Ball Particle Gen", "Rail Trail")]))],
            description="Shoot your balls to split them."),
        "Probe": power_up("CPowerUpProbe", "Probe", 1, 2, "Power Up.wav", extra=[
            ("Ball Plug In", Obj("CBallPlugInProbe", ("Probe Overlay Sequence", "Effects/Probe"),
                                 ("Launch Sound Index", audio("Button Switch.wav")),
                                 ("Shot Type", Obj("CShotProbe", ("Shot Sequence", "Effects/Probe Shot"),
                                                   ("Thrust Particles", "Rail Trail"), ("Acceleration", 40.0))))),
            ("Probe Launcher Sequence", "Player Parts/Probe Launcher"), ("Ship Overlay Position", "0,-20"),
            ("Attach To Shield", True), ("Probe Reload Sound Index", audio("Power Up.wav"))],
            description="Probes orbit your balls: shoot to send them through the bricks."),
        "Laser Sight": power_up("CPowerUpAddPlugInToBall", "Laser Sight", 1, 2, "Power Up.wav", extra=[
            ("Plug-In to add to balls", Obj("CPowerUpLaserSight", ("Draw Single Line Laser", True),
                                            ("Single Line Bounce Sequence", "Effects/Laser Sight Bounce")))],
            description="A laser shows where the falling ball will go."),
    }


def gun_game_types(data):
    write(data, "Game Types/Tail Gunner.GameType.txt", Obj(
        "CTailGunner", ("Display Name", "Tail Gunner"),
        ("Description", "One player flies the ship; the other rides the ball and shoots with the mouse."),
        ("Maximum Players", 2), ("Each Player Has Own Score", False), ("Allowed To Unlock Levels", False),
        ("Laser Shot Sequence", "Effects/Laser Shot"), ("Shot Sound", audio("Button Switch.wav")),
        ("Big Gun Shot Sound", audio("Explosion.wav")), ("Stinger Missile Shot Sound", audio("Pop Brick.wav")),
        ("Cursor", "Effects/Gunner Cursor"), ("Ball Overlay Sequence", "Effects/Gunner Aim"),
        ("Seconds Between Shots", 1.0)))


def showcase_ship_guns():
    guns = ["Laser Gun", "Missile Gun", "Stinger Missiles", "Laser Gun", "Splitter Gun", "Probe", "Laser Sight"]
    rows = [
        "b.b.b.b.b.b.b.",
        ".g.g.g.g.g.g.g",
        "c.c.c.c.c.c.c.",
        "..............",
        "y#y#y#yy#y#y#y",
        "..............",
        ".*.*.*.*.*.*.*",
    ]
    forced = {(column, 6): [guns[index]] for index, column in enumerate(range(1, 14, 2))}
    return [
        ("Guns Blazing", "Grid", "Catch the guns and hold fire: missiles find the bricks behind the walls.",
         rows_to_bricks(rows, forced)),
    ]


SHOWCASE.append(showcase_ship_guns)


# --------------------------------------------------------------------------------------------------------------
# Showcase and data of the enemy spaceships: the "Poisonous Spaceship" style sheet that spawns saucers in every
# round that allows them (its templates: the poisonous saucer and the bombing one), the bombing saucer's style, and
# a round long enough for the saucers to come.
def spaceship_poison():
    return Obj("CBrickPlugInPoisoned", ("Speed Modifier/Speed Multiplier", 1.3),
               ("Speed Modifier/Speed Boost Time", 2.0), ("Effects/Trigger Sound", audio("Electric/Catch.wav")),
               ("Poisoned Effect Mask", "Effects/Poison Mask"), ("Poisoned Effect Overlay", "Effects/Poison Overlay"))


def spaceship_style(name, description, sequence, *extra):
    outline = rect_polygon(26.0, -12.0, 12.0)
    return Obj("CBrickStyleSheetPoisonousSpaceship", ("Name", name), ("Description", description),
               ("Editor Button Sequence", sequence), ("Collision Poly", outline), ("Grid Polygon", outline),
               ("Score", 250), ("Primary Sequence", sequence), ("Destroyed Seq", "Effects/Brick Burst"),
               ("Destroyed Sound", audio("Explosion.wav")), ("Particles/Break Particle Gen", "Brick Break Green"),
               ("Behavior/Horizontal Movement Speed", 1.5), ("Behavior/Poison Bricks Offset", "0,12"),
               ("Behavior/Poison Bricks Rect Width", 30), ("Behavior/Poison Bricks Rect Height", 24),
               ("Effects/Remove Poisons Sound", audio("Brick Change.wav")),
               ("Effects/Remove Poison Particle Gen", "Brick Break Green"),
               ("Effects/Enter Sound Index", audio("Enemies/Spaceship Warning.wav")),
               ("Effects/Exit Sound Index", audio("Thrust.wav")),
               ("Effects/On Screen Sound Index", "Enemies/Spaceship Hum.wav"),
               ("Effects/Touch Brick Line Color", "120,255,140"), ("Effects/Lines Per Arm", 2),
               ("Effects/Particle Generator", "Acid Trail"), ("Effects/Particle Generator Radius", 4.0),
               ("Effects/Left Arm Offset", "-20,13"), ("Effects/Right Arm Offset", "20,13"),
               ("Effects/Max Distance For Lines", 70), *extra)


def spaceship_styles(data):
    poisonous = Obj("CBrickPoisonousSpaceship", ("Brick Plug In To Clone", spaceship_poison()))
    bombing = Obj("CBrickPoisonousSpaceship", ("Brick Plug In To Clone", spaceship_poison()),
                  ("Power Up To Drop", "Bomb"), ("Seconds To Drop Power Up", 5.0),
                  ("Bomb Sequence", "Enemies/Spaceship Bomb"), ("Bomb Position", "0,4"),
                  ("Bomb Reload Y Offset", 12), ("Seconds To Reload", 2.0))
    write(data, "Brick Style Sheets/Poisonous Spaceship.BrickStyleSheet", spaceship_style(
        "Poisonous Spaceship", "An enemy saucer that poisons the bricks it flies over. Shoot it down to cure them.",
        "Enemies/Poisonous Spaceship",
        ("Spawn/Max Spaceships To Spawn Per Level", 2), ("Spawn/Min Seconds To Spawn", 20.0),
        ("Spawn/Max Seconds To Spawn", 45.0), ("Spawn/Min Y Spawn Position", 70.0),
        ("Spawn/Max Y Spawn Position", 300.0), ("Spawn/Poisonous Spaceship To Spawn", poisonous),
        ("Spawn/Percent To Spawn Bombing Ship", 20.0), ("Spawn/Bombing Spaceship To Spawn", bombing)))
    write(data, "Brick Style Sheets/Bombing Spaceship.BrickStyleSheet", spaceship_style(
        "Bombing Spaceship", "An enemy saucer that drops bombs on the ship as well as poisoning bricks.",
        "Enemies/Bombing Spaceship"))


def showcase_spaceships():
    rows = [
        "rrrrrrrrrrrrrr",
        "oooooooooooooo",
        "yyy*yyyyyy*yyy",
        "..............",
        "#.##.##.##.##.",
        "..............",
        "gggggggggggggg",
        "cccccccccccccc",
    ]
    return [
        ("Saucer Attack", "Nebula", "Saucers poison the bricks they fly over: shoot one down to cure them all.",
         rows_to_bricks(rows), [("Allow Poisonous Spaceship", True), ("Allow Bombing Spaceship", True)]),
    ]


SHOWCASE.append(showcase_spaceships)

# The game for two players with a mouse each: its mode, its setup screen and the result shown after each level.


def two_mice_screens(data):
    write(data, "Game Types/Competitive.GameType.txt", Obj(
        "CGameType", ("Display Name", "Competitive"),
        ("Description", "Each player flies a ship and plays a ball of their own; the higher score wins the level."),
        ("Maximum Players", 2), ("Each Player Has Own Score", True), ("Allowed To Unlock Levels", False),
        ("Each Player Has Own Ball", True), ("Allowed To Play Locked Levels And Early Planets", True)))

    def player_column(number, left):
        return [text("Player%d" % number, "Player %d" % number, "Med Gold", (left, 150), 300),
                animation("Player%dShip" % number, "!None", (left + 100, 240)),
                animation("Player%dBall" % number, "!None", (left + 220, 240))]

    # The setup: the two players side by side, the modes above them, the hints under them; the ships and balls to
    # choose from are the ship and ball panel's buttons on the cells of its own page ("MyStuff"), labelled here.
    write(data, "Overlays/MouseMeleeMenu.FOO", page(
        "Splash",
        # The heading is the main menu's caption of the mode, shown as the button shows it.
        text("Title", "%s[MouseMeleeString]", "Big White", (100, 30), 600),
        button("MODE_Competitive", "Competitive", (230, 90), (160, 34), "Both players fly and play a ball each"),
        button("MODE_Tail Gunner", "Tail Gunner", (410, 90), (160, 34), "One flies, the other rides the ball"),
        *player_column(1, 60), *player_column(2, 440),
        text("Hint", "%s[HoverText]", "Small Blue", (100, 310), 600, height=60),
        text("Ships", "Ships", "Small Blue", (SHIP_ROW_1[0], SHIP_ROW_1[1] - 20), 200, "Justify Left"),
        text("Balls", "Balls", "Small Blue", (BALL_ROW[0], BALL_ROW[1] - 20), 200, "Justify Left"),
        # Under the ball row, left of the channel logo in the bottom right corner.
        button("Play", "Play", (320, 540), (120, 34), "Start choosing the rounds"),
        button("Cancel", "Cancel", (460, 540), (120, 34), "Back to the main menu")))

    # After each level: both scores, the level's winner marked, the tally of wins, and after the last level the
    # match winner's trophy.
    def result_column(number, left):
        return [text("Player%d" % number, "Player %d" % number, "Med Gold", (left, 130), 300),
                animation("player%dship" % number, "!None", (left + 150, 220)),
                marker("P%dWonPosition" % number, "", (left + 100, 170), (100, 100), ""),
                text("Score%d" % number, "%%s[player%dscore]" % number, "Big White", (left, 300), 300),
                text("Won%d" % number, "%%s[player%dwon]" % number, "Med Gold", (left, 340), 300),
                text("Wins%d" % number, "Levels won: %%s[player%dwins]" % number, "Small Blue", (left, 372), 300),
                animation("player%dtrophy" % number, "!None", (left + 150, 430))]

    write(data, "Overlays/End Of Level Competitive Display.FOO", page(
        "Splash",
        text("Match", "%s[matchwinner]", "Big White", (100, 60), 600),
        *result_column(1, 60), *result_column(2, 440),
        text("Played", "Levels played: %s[levelsplayed]   Ties: %s[ties]", "Small Blue", (100, 480), 600),
        button("Continue", "Continue", (260, 530), (130, 34), "On to the next level"),
        button("endgame", "End Game", (410, 530), (130, 34), "Back to the main menu")))
# Showcase: slot machines and starfish. Slot machines spin to the next power-up of their group's list when hit and
# pay out once every machine of the group shows the same one; the level keeps its own lists. Starfish ride on
# bricks until they break, then on the nearest ball, which opens the goal of their kind.

def slot_machine_style(data, name, group, powers, description):
    write(data, "Brick Style Sheets/%s.BrickStyleSheet" % name, Obj(
        "CBrickStyleSheetLottery", ("Name", name), ("Description", description),
        ("Editor Button Sequence", "Bricks/Slot Machine Bezel"), ("Score", 50),
        ("Collision Poly", rect_polygon(24.0, -16.0, 16.0)), ("Grid Polygon", rect_polygon(24.5, -16.5, 16.5)),
        ("Primary Sequence", "Bricks/Slot Machine"), ("Destroyed Seq", "Effects/Brick Burst"),
        ("Destroyed Sound", audio("Pop Brick.wav")), ("Particles/Break Particle Gen", "Brick Break Orange"),
        ("Film Strip Layer", "Bricks/Slot Machine Reel"), ("Blank Power Up Layer", "Bricks/Slot Machine Blank"),
        ("Brick Layer", "Bricks/Slot Machine Bezel"), ("Group Name", group),
        ("Default Lottery List", NameArray("Powerup", powers)),
        ("Change Powerup Sound Index", audio("Button Switch.wav")), ("Change Powerup Delay For Effect", 0.5),
        ("Match Made Sequence", "Effects/Slot Machine Match"), ("Match Made Sound Index", audio("Power Up.wav")),
        ("Match Made Delay For Effect", 1.0), ("Indestructible Sound Index", audio("Clank.wav")),
        ("Drop Powerup Sound Index", audio("Extra Ball.wav")), ("Distance Between Power Up Centers", 26)))


def starfish_goal_style(data, name, picture, space, unlock):
    props = [("Name", name),
             ("Description", "Opens for a ball that brings it a %s starfish." % ("space" if space else "sea")),
             ("Editor Button Sequence", "Bricks/" + picture), ("Score", 250), ("Primary Sequence", "Bricks/" + picture),
             ("Destroyed Seq", "Effects/Brick Burst"), ("Destroyed Sound", audio("Explosion.wav")),
             ("Particles/Break Particle Gen", "Brick Break White"), ("Indestructible Sound", audio("Clank.wav")),
             ("Completed Sound", audio("Score.WAV"))]
    if unlock:
        props += [("Unlock Overlay Sequence", "Effects/%s Unlock" % picture),
                  ("Additional Unlock Overlay Sequence", "Effects/%s Rim" % picture),
                  ("Unlock Sound Index", audio("Power Up.wav"))]
    props.append(("Is Space Goal", space))
    write(data, "Brick Style Sheets/%s.BrickStyleSheet" % name, Obj("CBrickStyleSheetStarfishGoal", *props))


def slot_and_starfish_styles(data):
    slot_machine_style(data, "Slot Machine", "Reels", ["Extra Ball", "Split Ball", "Fire Ball"],
                       "Hit it to spin the reel; when every machine of its group shows the same power-up, it pays out.")
    slot_machine_style(data, "Jackpot Machine", "Jackpot", ["Laser Gun"],
                       "A machine of its own: the first spin pays out.")
    starfish_goal_style(data, "Starfish Goal", "Starfish Goal", False, True)
    starfish_goal_style(data, "Space Starfish Goal", "Space Starfish Goal", True, False)


def lottery_lists(*groups):
    """The level's own power-up lists by group name."""
    return ("Lottery Lists", Obj("CLotteryLists", ("Lottery Lists List", ValueArray("Lottery Lists", [
        Obj("CLotteryList", ("Group Name", group), ("Powerup Indexes List", NameArray("Powerup", powers)))
        for group, powers in groups]))))


def starfish_carrier(kind, column, row, picture):
    """A brick of the level grid carrying a starfish of the picture."""
    return scripted(kind, column, row, Obj("CBrickPlugInStarFish", (
        "Animation", Obj("CSyncWithBrickFrameSelector", ("Image", picture)))))


def showcase_slots_and_starfish():
    slot_rows = [
        "..............",
        "..............",
        "..............",
        "cc..........cc",
        "bb..........bb",
        "..............",
        "..pp......pp..",
    ]
    slots = rows_to_bricks(slot_rows)
    slots += [
        placed_at("CBrickLottery", "Slot Machine", 219, 110, ("Power-Up List Start Index", "Start Off")),
        placed_at("CBrickLottery", "Slot Machine", 419, 110, ("Power-Up List Start Index", 2)),
        placed_at("CBrickLottery", "Jackpot Machine", 319, 190),
    ]
    starfish_rows = [
        "..............",
        "..............",
        "..............",
        "..ss......ss..",
        "..............",
        ".....yyyy.....",
    ]
    starfish = rows_to_bricks(starfish_rows)
    starfish += [
        starfish_carrier("o", 4, 4, "Starfish1"),
        starfish_carrier("o", 9, 4, "Starfish1"),
        starfish_carrier("p", 6, 6, "Starfish Space1"),
        placed_at("CBrickStarfishGoal", "Starfish Goal", 219, 80),
        placed_at("CBrickStarfishGoal", "Space Starfish Goal", 419, 80),
    ]
    return [
        ("Slot Machines", "Grid", "Line the reels up for a payout. The lone machine pays at once.", slots,
         [lottery_lists(("Reels", ["Extra Ball", "Split Ball"]))]),
        ("Starfish Run", "Deep Sea", "Break the starfish free and carry each to the goal of its colour.", starfish),
    ]


SHOWCASE.append(showcase_slots_and_starfish)


# --------------------------------------------------------------------------------------------------------------
# Showcase: bricks that shoot back. The gun brick's style sheet (a steel block whose turret turns to its aim), and a
# round where two gun bricks fire big-gun missiles along the top row, a brick in the middle tracks the ball with its
# barrel and shoots lasers at it, and a battery at the bottom launches homing missiles up into the bricks.
def shooter_brick_styles(data):
    write(data, "Brick Style Sheets/Gun.BrickStyleSheet", Obj(
        "CBrickStyleSheetGun", ("Name", "Gun Brick"),
        ("Description", "A steel turret: give it a firing plug-in and it turns to its aim and shoots."),
        ("Editor Button Sequence", "Bricks/Gun Brick"), ("Score", 50), ("Primary Sequence", "Bricks/Gun Brick"),
        ("Destroyed Seq", "Effects/Brick Burst"), ("Destroyed Sound", audio("Explosion.wav")),
        ("Particles/Break Particle Gen", "Brick Break White"), ("Indestructible Sound", audio("Clank.wav"))))


def fire(shot_type, number, first, interval, burst, pause, direction=None):
    props = [("Shot Type", shot_type), ("Number Of Projectiles To Fire", number), ("Delay Before First Fire", first),
             ("Delay Between Each Fire", interval), ("Shots Per Burst", burst), ("Delay Between Each Burst", pause)]
    if direction is not None:
        props.append(("Direction", direction))
    return Obj("CBrickPlugInFireProjectile", *props)


def showcase_shooting_bricks():
    bricks = []
    # The side guns aim along their barrels: right from the left edge, left from the right edge.
    for column, angle in ((0, 0.0), (13, math.pi)):
        bricks.append(placed("CBrickGun", "Gun", column, 1, ("Angle", angle), change_plugins(
            fire("Meg-O-Blaster Gun", 4, 4.0 if column == 0 else 6.0, 4.0, 0, 0.0))))
    for column in range(1, 13):
        bricks.append(brick("r" if column % 2 else "o", column, 1))
    for row, colour in ((3, "y"), (4, "g"), (5, "c")):
        for column in range(1, 13):
            if (row, column) not in ((4, 6), (4, 7)):
                bricks.append(brick(colour, column, row))
    # A silver brick in the middle follows the ball with its barrel and fires bursts of three lasers at it.
    bricks.append(placed("CBrickNormal", "Silver", 6, 4, ("Name", "Tracker"), change_plugins(
        fire("Laser Blaster Gun", 24, 2.0, 0.4, 3, 3.0, Obj("CProjectileAngleTowardsTarget",
                                                              ("Target", target("NearestBall")))))))
    bricks.append(brick("s", 7, 4))
    # The missile battery points up and sends its missiles after the bricks still to break.
    bricks.append(placed("CBrickGun", "Gun", 3, 8, ("Angle", 1.5 * math.pi), change_plugins(
        fire("Stinger Missile", 6, 8.0, 1.0, 2, 6.0))))
    bricks.append(placed("CBrickGun", "Gun", 10, 8, ("Angle", 1.5 * math.pi), change_plugins(
        fire("Stinger Missile", 6, 11.0, 1.0, 2, 6.0))))
    return [("Crossfire", "Nebula", "These bricks shoot back: their guns break the bricks around them.", bricks)]


SHOWCASE.append(showcase_shooting_bricks)

def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    data = argv[1]
    brick_styles(data)
    power_ups(data)
    ship_styles(data)
    particle_generators(data)
    particle_systems(data)
    backgrounds(data)
    scenery_backgrounds(data)
    ball_brick_styles(data)
    names = levels(data)
    general_objects(data, len(names))
    interface(data)
    help_pages(data)
    progression(data)
    gun_game_types(data)
    two_mice_screens(data)
    mascot(data)
    mascot_goal(data)
    achievements(data)
    tutorials(data)
    active_brick_styles(data)
    canvas_styles(data)
    blast_brick_styles(data)
    movement_styles(data)
    spaceship_styles(data)
    slot_and_starfish_styles(data)
    shooter_brick_styles(data)
    showcase(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
