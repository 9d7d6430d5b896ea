#!/usr/bin/env python3
"""Measures how long the game takes to show itself on a virtual display: from the moment its process is started
to the first picture (the first shot of the screen that is not black), and to the main menu (its column of
buttons and its channel logo drawn), with the longest stretch of black screen in between. The screen is read
straight from the X server many times a second. The game runs from a copy of the build's game folder made for
the run (the build's own data are never written), once to build its caches and then RUNS times more; the
figures of each run are printed, and the median of the warm runs.

    start-time.py BUILD_FOLDER [RUNS]     (a build whose game/ holds caromble and its data; a release build
                                          gives the figures that matter)

Needs Xvfb. The game's settings make it an 800 x 600 window on an 800 x 600 screen.
"""

import ctypes
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 800, 600
# Below this in every colour byte the screen counts as black (the first shots of a fade in are near black).
BLACK = 12
LIMIT_SECONDS = 60


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class Screen:
    """The root window of an X display, read as 32-bit pixels."""

    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.x.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError("cannot open display " + display)
        self.root = self.x.XDefaultRootWindow(self.display)

    def shot(self):
        """The screen's bytes, four a pixel, row after row."""
        image = self.x.XGetImage(self.display, self.root, 0, 0, WIDTH, HEIGHT, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            return None
        try:
            return ctypes.string_at(image.contents.data, image.contents.bytes_per_line * HEIGHT)
        finally:
            self.x.XFree(image.contents.data)
            self.x.XFree(image)

    def close(self):
        self.x.XCloseDisplay(self.display)


def is_black(pixels):
    return max(pixels) < BLACK


def mean(pixels, x, y, w, h):
    """The mean brightness (0 to 1) of a region, its three colour bytes alike."""
    total = 0
    for row in range(y, y + h):
        start = (row * WIDTH + x) * 4
        line = pixels[start:start + w * 4]
        total += sum(line) - sum(line[3::4])
    return total / (w * h * 3 * 255)


def main_menu_shows(pixels):
    # The column of buttons and the channel logo, as the display tests look for them.
    return mean(pixels, 360, 320, 80, 180) > 0.05 and mean(pixels, 640, 530, 140, 36) > 0.1


def free_display():
    for number in range(140, 400):
        if not os.path.exists("/tmp/.X11-unix/X%d" % number) and not os.path.exists("/tmp/.X%d-lock" % number):
            return number
    raise RuntimeError("no free display number")


def one_run(game, screen, environment):
    """Starts the game and answers (first picture, main menu, longest black) in seconds, or None for each not
    seen."""
    settle = screen.shot()
    if settle is None or not is_black(settle):
        raise RuntimeError("the screen is not black before the start")
    start = time.monotonic()
    process = subprocess.Popen(["./caromble"], cwd=game, env=environment, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    first = menu = None
    black_since = None
    longest_black = 0.0
    try:
        while time.monotonic() - start < LIMIT_SECONDS and process.poll() is None:
            pixels = screen.shot()
            now = time.monotonic() - start
            if pixels is None:
                continue
            black = is_black(pixels)
            if first is None:
                if not black:
                    first = now
                continue
            if black:
                if black_since is None:
                    black_since = now
            elif black_since is not None:
                longest_black = max(longest_black, now - black_since)
                black_since = None
            if not black and main_menu_shows(pixels):
                menu = now
                break
    finally:
        process.terminate()
        try:
            process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    # The screen goes black again when the game's window closes.
    limit = time.monotonic() + 10
    while time.monotonic() < limit:
        pixels = screen.shot()
        if pixels is not None and is_black(pixels):
            break
        time.sleep(0.05)
    return first, menu, longest_black


def figure(value):
    return "%.3f s" % value if value is not None else "not seen"


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__)
        return 2
    build = os.path.abspath(argv[1])
    runs = int(argv[2]) if len(argv) == 3 else 5
    if not os.path.exists(os.path.join(build, "game", "caromble")):
        print("no game in %s/game" % build)
        return 2
    work = tempfile.mkdtemp(prefix="caromble-start-time-")
    xvfb = None
    screen = None
    try:
        game = os.path.join(work, "game")
        shutil.copytree(os.path.join(build, "game"), game, symlinks=True,
                        ignore=shutil.ignore_patterns("Cache", "Stats.dat*", "*.CFG", "*.ini", "registry*"))
        with open(os.path.join(game, "Caromble.CFG"), "wb") as f:
            f.write(b"[Options]\r\nFull Screen=0\r\n")
        number = free_display()
        xvfb = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", "%dx%dx24" % (WIDTH, HEIGHT), "-br",
                                 "-nolisten", "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        limit = time.monotonic() + 20
        while screen is None:
            try:
                screen = Screen(":%d" % number)
            except RuntimeError:
                if time.monotonic() > limit:
                    raise
                time.sleep(0.1)
        environment = dict(os.environ, DISPLAY=":%d" % number, SDL_AUDIODRIVER="dummy", XDG_RUNTIME_DIR=work,
                           XDG_CONFIG_HOME=work, XDG_CACHE_HOME=work, XDG_DATA_HOME=work, HOME=work)
        environment.pop("WAYLAND_DISPLAY", None)
        warm = []
        for run in range(runs + 1):
            first, menu, black = one_run(game, screen, environment)
            label = "cold (caches built)" if run == 0 else "warm %d" % run
            print("%-20s first picture %-10s main menu %-10s longest black between %.3f s" %
                  (label, figure(first), figure(menu), black))
            sys.stdout.flush()
            if run > 0:
                warm.append((first, menu, black))
        seen = [w for w in warm if w[0] is not None and w[1] is not None]
        if seen:
            print("median of %d warm runs: first picture %.3f s, main menu %.3f s, longest black %.3f s" %
                  (len(seen), statistics.median(w[0] for w in seen), statistics.median(w[1] for w in seen),
                   statistics.median(w[2] for w in seen)))
        return 0 if len(seen) == len(warm) else 1
    finally:
        if screen is not None:
            screen.close()
        if xvfb is not None:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
