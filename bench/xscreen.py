"""One pixel of an X screen, read through libX11 directly: cheap enough to poll every few milliseconds without
taking a core from the program being measured (a screenshot tool costs tens of milliseconds a look)."""

import ctypes
import ctypes.util

_ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)
_Z_PIXMAP = 2


class Screen:
    def __init__(self, display_name=None):
        lib = ctypes.util.find_library("X11") or "libX11.so.6"
        x = ctypes.CDLL(lib)
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XGetImage.restype = ctypes.c_void_p
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XGetPixel.restype = ctypes.c_ulong
        x.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._x = x
        self._display = x.XOpenDisplay(display_name.encode() if display_name else None)
        if not self._display:
            raise RuntimeError("cannot open the X display")
        self._root = x.XDefaultRootWindow(self._display)

    def pixel(self, px, py):
        """(r, g, b) at the point, as a 24-bit TrueColor screen holds it."""
        image = self._x.XGetImage(self._display, self._root, px, py, 1, 1, _ALL_PLANES, _Z_PIXMAP)
        if not image:
            raise RuntimeError("XGetImage failed")
        try:
            v = self._x.XGetPixel(image, 0, 0)
        finally:
            self._x.XDestroyImage(image)
        return (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF

    def close(self):
        if self._display:
            self._x.XCloseDisplay(self._display)
            self._display = None


def colour_name(rgb):
    """One letter for the colours the benchmark clips are made of; '?' for anything in between."""
    r, g, b = rgb
    if r > 200 and g > 200 and b > 200:
        return "W"
    if r < 60 and g < 60 and b < 60:
        return "K"
    if r > 150 and g < 90 and b < 90:
        return "R"
    if g > 100 and r < 90 and b < 90:
        return "G"
    if b > 150 and r < 90 and g < 90:
        return "B"
    if r > 150 and g > 150 and b < 90:
        return "Y"
    if r > 150 and b > 150 and g < 90:
        return "M"
    if g > 150 and b > 150 and r < 90:
        return "C"
    return "?"
