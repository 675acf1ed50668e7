#!/usr/bin/env python3
"""Small X11 requests for the end-to-end test, which runs without a window manager:
  x11.py close WINDOW_ID   asks a window to close, as a window manager does for the close button
  x11.py dpi DPI           sets the screen's Xft.dpi resource, which Qt reads as its pixel ratio
"""
import ctypes
import ctypes.util
import sys


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def load_x11():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(XEvent)]
    x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                    ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_char_p,
                                    ctypes.c_int]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x11


def close(x11, display, window):
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.xclient.data[1] = 0  # CurrentTime
    if not x11.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
        sys.exit("x11.py: the close request could not be sent")


def set_dpi(x11, display, dpi):
    resources = b"Xft.dpi:\t%d\n" % dpi
    x_a_resource_manager, x_a_string, replace = 23, 31, 0
    x11.XChangeProperty(display, x11.XDefaultRootWindow(display), x_a_resource_manager,
                        x_a_string, 8, replace, resources, len(resources))


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("close", "dpi"):
        sys.exit(__doc__)
    x11 = load_x11()
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("x11.py: cannot open the X display")
    if sys.argv[1] == "close":
        close(x11, display, int(sys.argv[2], 0))
    else:
        set_dpi(x11, display, int(sys.argv[2]))
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)


main()
