"""When the launcher's window counts as painted, for the start-up benchmarks: a pixel of the
background's emblem and the close button's opaque pixel both show on the screen, read through one X
connection (tests/gui/screen.py's PixelReader, a fraction of a millisecond each)."""
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "gui"))
from screen import SCREEN_HEIGHT, SCREEN_WIDTH, read_rgba  # noqa: E402

SKIN = os.path.join(HERE, "..", "resources", "skin")
ORIGIN = ((SCREEN_WIDTH - 849) // 2, (SCREEN_HEIGHT - 645) // 2)  # both layers are centred
EMBLEM = (330, 95)  # an opaque pixel of the skin's emblem: only the background layer shows it
CLOSE = (772 + 7, 149 + 6)  # an opaque pixel of the close button: only the foreground shows it


def close(a, b):
    return max(abs(p - q) for p, q in zip(a, b)) <= 8


def expected_pixels():
    """The colours of the two pixels once both layers are painted over each other."""
    skin = read_rgba(os.path.join(SKIN, "pack", "-1.png"))
    button = read_rgba(os.path.join(SKIN, "layout", "close_up.png"))
    emblem = skin.pixel(*EMBLEM)[:3]
    r, g, b, a = button.pixel(CLOSE[0] - 772, CLOSE[1] - 149)
    below = skin.pixel(*CLOSE)[:3]
    return emblem, tuple((t * a + s * (255 - a) + 127) // 255 for t, s in zip((r, g, b), below))


def wait_until_painted(screen, expected, start, timeout=60):
    """Seconds from `start` (time.monotonic) until both pixels show; a bound on waiting for a
    window that never comes, not a measurement."""
    for point, want in zip((EMBLEM, CLOSE), expected):
        while not close(screen.pixel(ORIGIN[0] + point[0], ORIGIN[1] + point[1]), want):
            if time.monotonic() - start > timeout:
                raise RuntimeError("the launcher's window did not appear")
    return time.monotonic() - start
