"""A screen for window tests: Xvfb (24-bit) with xcompmgr, so per-pixel alpha blends as on a
desktop; screenshots as RGB pixels through ImageMagick; the mouse through xdotool; pictures read
as RGBA through ImageMagick."""
import functools
import os
import subprocess
import time

SCREEN_WIDTH = 1280
SCREEN_HEIGHT = 1024


def wait_for(condition, timeout, step=0.1):
    """Polls `condition` until it returns a true value (returned) or `timeout` seconds pass (None).
    A bound on waiting for the program under test, not an assertion about its speed."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() > end:
            return value
        time.sleep(step)


class Display:
    """Xvfb on the first free display number from 90, with a compositing manager unless
    `composited` is false; then the root is black, so what shows through a window's shape is
    known. `window_manager` names a window manager to run on it (e.g. "openbox")."""

    def __init__(self, composited=True, window_manager=None):
        self.composited = composited
        self.processes = []
        number = 90
        while os.path.exists("/tmp/.X%d-lock" % number):
            number += 1
        self.name = ":%d" % number
        self.env = dict(os.environ, DISPLAY=self.name)
        self._start(["Xvfb", self.name, "-screen", "0",
                     "%dx%dx24" % (SCREEN_WIDTH, SCREEN_HEIGHT), "-nolisten", "tcp",
                     # Without a compositing manager no client stays between tests, and a server
                     # that resets when its last client leaves refuses connections meanwhile.
                     "-noreset"]
                    + ([] if composited else ["-br"]))
        if not wait_for(self._ready, 30):
            self.stop()
            raise RuntimeError("Xvfb did not start on " + self.name)
        if composited:
            self._start(["xcompmgr"])
        if window_manager:
            self._start([window_manager])
            if not wait_for(self._managed, 30):
                self.stop()
                raise RuntimeError(window_manager + " did not start on " + self.name)

    def _start(self, command):
        self.processes.append(subprocess.Popen(command, env=self.env, stdin=subprocess.DEVNULL,
                                               stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))

    def _ready(self):
        return self.run(["xdotool", "getdisplaygeometry"], check=False).returncode == 0

    def _managed(self):
        """Whether a window manager has announced itself on the root (EWMH)."""
        found = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
        return b"window id" in found.stdout

    def run(self, command, check=True):
        return subprocess.run(command, env=self.env, stdin=subprocess.DEVNULL,
                              capture_output=True, check=check)

    def stop(self):
        for process in reversed(self.processes):
            process.terminate()
            process.wait(timeout=10)
        self.processes = []

    # --- windows and mouse ---

    def windows(self, name, visible_only=True):
        command = ["xdotool", "search"] + (["--onlyvisible"] if visible_only else [])
        found = self.run(command + ["--name", "^%s$" % name], check=False)
        return found.stdout.decode().split()

    def position(self, window):
        """The window's top-left corner on the screen."""
        out = self.run(["xdotool", "getwindowgeometry", "--shell", window]).stdout.decode()
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"])

    def transient_for(self, window):
        """The window that `window` is transient for, as a decimal id; None when it has none."""
        out = self.run(["xprop", "-id", window, "WM_TRANSIENT_FOR"]).stdout.decode()
        return str(int(out.split("#")[1], 16)) if "#" in out else None

    def key(self, name):
        """Presses and releases a key; the window with the keyboard focus takes it."""
        self.run(["xdotool", "key", name])

    def move_mouse(self, x, y):
        self.run(["xdotool", "mousemove", "--sync", str(x), str(y)])

    def drag(self, start, end, steps=8):
        """Presses the left button at `start`, moves to `end` in small steps and releases."""
        self.move_mouse(*start)
        self.run(["xdotool", "mousedown", "1"])
        for step in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * step // steps
            y = start[1] + (end[1] - start[1]) * step // steps
            self.move_mouse(x, y)
            time.sleep(0.05)
        self.run(["xdotool", "mouseup", "1"])

    def click(self, x, y):
        self.move_mouse(x, y)
        time.sleep(0.1)  # the hover the window sees first, as a hand on a mouse gives it
        self.run(["xdotool", "click", "1"])

    def screenshot(self):
        data = self.run(["import", "-window", "root", "-depth", "8", "rgb:-"]).stdout
        return Picture(SCREEN_WIDTH, SCREEN_HEIGHT, 3, data)


class Picture:
    """Pixels in rows from the top, `channels` bytes each (3: RGB, 4: RGBA)."""

    def __init__(self, width, height, channels, data):
        assert len(data) == width * height * channels, "picture size does not match its bytes"
        self.width, self.height, self.channels, self.data = width, height, channels, data

    def pixel(self, x, y):
        at = (y * self.width + x) * self.channels
        return tuple(self.data[at:at + self.channels])


@functools.lru_cache(maxsize=None)  # pictures of the skin do not change while tests run
def read_rgba(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True,
                          check=True).stdout.decode().split()
    data = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True,
                          check=True).stdout
    return Picture(int(size[0]), int(size[1]), 4, data)


@functools.lru_cache(maxsize=None)  # a status is read many times while a test waits for it
def text_width(font, pixel_height, text):
    """The advance width of `text` as FreeType lays it out at an em height of `pixel_height`."""
    out = subprocess.run(["convert", "-font", font, "-density", "72", "-pointsize",
                          str(pixel_height), "label:" + text, "-format", "%w", "info:"],
                         capture_output=True, check=True).stdout
    return int(out.decode())


class XClient:
    """One Xlib connection of the test's own, through ctypes."""

    def __init__(self, display_name):
        import ctypes
        self.ctypes = ctypes
        self.x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.connection = self.x11.XOpenDisplay(display_name.encode())
        if not self.connection:
            raise RuntimeError("cannot open display " + display_name)

    def disconnect(self):
        self.x11.XCloseDisplay(self.connection)


class PixelReader(XClient):
    """Reads single screen pixels through one Xlib connection: a few microseconds each, where an
    ImageMagick screenshot costs a process and a whole-screen copy. For timing harnesses."""

    def __init__(self, display_name):
        super().__init__(display_name)
        ctypes = self.ctypes
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.c_void_p
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XGetPixel.restype = ctypes.c_ulong
        self.x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        self.x11.XDestroyImage.argtypes = [ctypes.c_void_p]
        self.root = self.x11.XDefaultRootWindow(self.connection)

    def pixel(self, x, y):
        """The (red, green, blue) of a 24-bit TrueColor screen at (x, y)."""
        z_pixmap, all_planes = 2, 0xFFFFFFFF
        image = self.x11.XGetImage(self.connection, self.root, x, y, 1, 1, all_planes, z_pixmap)
        value = self.x11.XGetPixel(image, 0, 0)
        self.x11.XDestroyImage(image)
        return (value >> 16) & 255, (value >> 8) & 255, value & 255


class OtherClient(XClient):
    """A second X client that does to a program's windows what another program on the desktop can:
    destroy one, or ask one to close as a window manager does (WM_DELETE_WINDOW)."""

    def __init__(self, display_name):
        super().__init__(display_name)
        ctypes = self.ctypes
        self.x11.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XInternAtom.restype = ctypes.c_ulong
        self.x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_long, ctypes.c_void_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]

    def destroy(self, window):
        self.x11.XDestroyWindow(self.connection, int(window))
        self.x11.XSync(self.connection, 0)

    def close(self, window):
        c = self.ctypes

        class ClientMessage(c.Structure):
            _fields_ = [("type", c.c_int), ("serial", c.c_ulong), ("send_event", c.c_int),
                        ("display", c.c_void_p), ("window", c.c_ulong),
                        ("message_type", c.c_ulong), ("format", c.c_int),
                        ("data", c.c_long * 5)]

        class Event(c.Union):  # XEvent: 24 longs, whatever the kind
            _fields_ = [("message", ClientMessage), ("pad", c.c_long * 24)]

        event = Event()
        event.message.type = 33  # ClientMessage
        event.message.window = int(window)
        event.message.message_type = self.x11.XInternAtom(self.connection, b"WM_PROTOCOLS", 0)
        event.message.format = 32
        event.message.data[0] = self.x11.XInternAtom(self.connection, b"WM_DELETE_WINDOW", 0)
        self.x11.XSendEvent(self.connection, int(window), 0, 0, c.byref(event))
        self.x11.XSync(self.connection, 0)
