#!/usr/bin/env python3
"""The ticker at 144 DPI (LogPixels in the session's registry, read when a program starts): every
size one and a half times, so the window is 174 x 105, centred at (313, 247) on 800 x 600, and the
help window 570 x 375; the digits still show no key colour and no fringe, and dragging, the double
click and the right click still work. The session is back at 96 DPI afterwards, however it ends."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from desktop import DESKTOP, KEY_COLOUR, WINE_RUN, Screen, SystemDpi, Ticker, check, near, session_env  # noqa: E402
from quote_service_control import QuoteService  # noqa: E402
from watch import RED  # noqa: E402

DPI = 144


def scaled(*values):
    return tuple(v * DPI // 96 for v in values)


WIDTH, HEIGHT = scaled(116, 70)
PRICE_LABEL = scaled(2, 4, 66, 24)
CODE_BOX, LOWER_BOX, START_BUTTON, UPPER_BOX = scaled(28, 39), scaled(28, 59), scaled(87, 39), scaled(87, 59)
CHECK_BOX = scaled(110, 7)
HELP = scaled(380, 250)


def is_dark(p):
    return max(p) < 80


class ScaledTicker:
    """The user's steps on the ticker window, at the window's scaled places."""

    def __init__(self, ticker, env, left, top):
        self.ticker, self.env, self.left, self.top = ticker, env, left, top

    def at(self, x, y):
        return self.left + x, self.top + y

    def price_area(self):
        return self.left + PRICE_LABEL[0], self.top + PRICE_LABEL[1], self.left + PRICE_LABEL[2], self.top + PRICE_LABEL[3]

    def digit_point(self, screen):
        found = screen.find(self.price_area(), lambda p: not near(p, DESKTOP, 2))
        if found is None:
            raise AssertionError("no digit of the price is drawn")
        return found

    def click(self, point, button=1, repeat=1):
        self.ticker.xdotool("mousemove", *point)
        self.ticker.xdotool("click", "--repeat", repeat, "--delay", 60, button)
        self.ticker.xdotool("mousemove", 5, 5)

    def type_into(self, box, text):
        self.click(self.at(*box))
        self.ticker.xdotool("type", "--delay", 40, text)

    def is_desktop_at(self, screen, box):
        return near(screen.pixel(*self.at(*box)), DESKTOP, 2)

    def wait_price_colour(self, colour, seconds=10):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if Screen(self.env).count(self.price_area(), lambda p: p == colour) > 20:
                return True
            time.sleep(0.2)
        return False


def check_looks(env, view):
    screen = Screen(env)
    screen.save(os.path.join(env["WINE_SESSION"], "ticker-dpi.png"), env,
                crop=(view.left - 10, view.top - 10, view.left + WIDTH + 10, view.top + HEIGHT + 10))
    window = (view.left, view.top, view.left + WIDTH, view.top + HEIGHT)
    key_coloured = screen.count(window, lambda p: near(p, KEY_COLOUR, 0))
    check(key_coloured == 0, f"no key-coloured pixel is drawn ({key_coloured} found)")
    digits = screen.count(view.price_area(), is_dark)
    check(digits > 60, f"the price digits 00.00 are drawn ({digits} dark pixels)")
    fringe = screen.count(view.price_area(), lambda p: not is_dark(p) and not near(p, DESKTOP, 2))
    check(fringe == 0, f"the digits have no fringe of blended pixels ({fringe} found)")


def check_drag(ticker, env, view):
    grip = view.digit_point(Screen(env))
    moved = ticker.drag(grip, (40, 30), (WIDTH, HEIGHT), (view.left + 40, view.top + 30))
    check(moved[:2] == (view.left + 40, view.top + 30), f"dragging a digit by (40, 30) moves the window to {moved[:2]}")
    return ScaledTicker(ticker, env, *moved[:2])


def check_double_and_right_click(ticker, env, view):
    view.type_into(CODE_BOX, "sh600000")
    view.type_into(LOWER_BOX, "1")
    view.type_into(UPPER_BOX, "100000")
    view.click(view.at(*START_BUTTON))
    check(view.wait_price_colour(RED), "Start begins watching: the price shows in red")
    time.sleep(1.5)  # past the flash
    screen = Screen(env)
    check(view.is_desktop_at(screen, CODE_BOX) and view.is_desktop_at(screen, START_BUTTON),
          "Start hides the inputs")
    view.click(view.digit_point(screen), repeat=2)
    time.sleep(0.5)
    screen = Screen(env)
    check(not view.is_desktop_at(screen, CODE_BOX) and not view.is_desktop_at(screen, START_BUTTON),
          "a double click on the digits brings the inputs back")

    view.click(view.digit_point(screen), button=3)
    found = []
    deadline = time.time() + 10
    while not found and time.time() < deadline:
        found = [w for w in ticker.windows() if w[2:] not in ((WIDTH, HEIGHT), (1, 1))]
        time.sleep(0.2)
    check(found and found[0][2:] == HELP, f"a right click on the digits opens the {HELP[0]} x {HELP[1]} help window "
                                          f"(found {[w[2:] for w in found]})")

    ticker.xdotool("mousemove", *view.at(*CHECK_BOX))
    ticker.xdotool("click", 3)
    code = ticker.wait_exit(10)
    check(code == 0, f"a right click on the alarm box ends the program with exit code 0 (got {code})")


def logpixels(env):
    out = subprocess.run([WINE_RUN, "reg", "query", r"HKCU\Control Panel\Desktop", "/v", "LogPixels"],
                         env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True).stdout
    return int(out.split()[-1], 16) if "REG_DWORD" in out else None


def main():
    env = session_env()
    quote = {"name": "浦发银行", "reference": "10.20", "price": "10.35"}
    try:
        with SystemDpi(env, DPI), QuoteService(script=[quote], workdir=env["WINE_SESSION"]) as service, \
                Ticker(env, {"http_proxy": service.proxy}) as ticker:
            left, top, width, height = ticker.wait_first_window()
            check((width, height) == (WIDTH, HEIGHT), f"at {DPI} DPI the ticker is {WIDTH} x {HEIGHT} "
                                                      f"(found {width} x {height})")
            check((left, top) == ((800 - WIDTH) // 2, (600 - HEIGHT) // 2),
                  f"and opens centred on 800x600 at ({(800 - WIDTH) // 2}, {(600 - HEIGHT) // 2}), found ({left}, {top})")
            view = ScaledTicker(ticker, env, left, top)
            check_looks(env, view)
            view = check_drag(ticker, env, view)
            check_double_and_right_click(ticker, env, view)
    finally:
        dpi = logpixels(env)
        print(f"the session is back at {dpi} DPI", flush=True)
    check(dpi == 96, "the session is back at 96 DPI")
    print("ticker at 144 DPI end-to-end: passed")


if __name__ == "__main__":
    main()
