#!/usr/bin/env python3
"""A new quote leaves no trace of the old one: after 18.88 in red comes 9.11 in green, shorter and
in another colour, and once its flash is over the price, change and percent labels hold nothing
but the desktop and green pixels. A label that repaints itself without what lies beneath it keeps
the red digits it no longer covers."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from desktop import DESKTOP, Ticker, check, near, session_env  # noqa: E402
from quote_service_control import QuoteService  # noqa: E402
from watch import GREEN, RED, Watch  # noqa: E402

# The labels' rectangles in the window (left, top, right, bottom), cut at its top edge.
LABELS = {"price": (2, 4, 66, 24), "change": (69, 0, 111, 19), "percent": (69, 11, 111, 35)}
CHECK_BOX = (104, 2, 116, 12)  # opaque, over the right ends of the change and percent labels
UP = {"name": "浦发银行", "reference": "18.00", "price": "18.88"}
DOWN = {"name": "浦发银行", "reference": "10.00", "price": "9.11"}


def label_pixels(screen, watch, rect):
    left, top, right, bottom = rect
    for y in range(top, bottom):
        for x in range(left, right):
            if not (CHECK_BOX[0] <= x < CHECK_BOX[2] and CHECK_BOX[1] <= y < CHECK_BOX[3]):
                yield (x, y), screen.pixel(*watch.at(x, y))


def wait_next_request(service, seconds=15):
    """Returns once the service has had a request after the ones it has had so far. The refresh
    flashes on the window thread, so the next request means the flash is over."""
    seen = len(service.requests())
    deadline = time.time() + seconds
    while time.time() < deadline:
        if len(service.requests()) > seen:
            time.sleep(0.3)  # that refresh's own writes, if any, reach the screen
            return True
        time.sleep(0.2)
    return False


def main():
    env = session_env()
    with QuoteService(script=[UP], workdir=env["WINE_SESSION"]) as service, \
            Ticker(env, {"http_proxy": service.proxy}) as ticker:
        left, top, _, _ = ticker.wait_window(116, 70)
        watch = Watch(ticker, env, left, top)
        watch.start("sh600000", "1", "100000")  # limits that never sound
        check(watch.wait_price_colour(RED), "18.88 shows in red")
        check(wait_next_request(service), "its flash ends")
        screen = watch.screen()
        for name, rect in LABELS.items():
            red = sum(1 for _, p in label_pixels(screen, watch, rect) if p == RED)
            check(red > 20, f"the {name} label is drawn in red first ({red} red pixels)")

        service.set_script([DOWN])
        check(watch.wait_price_colour(GREEN), "9.11 shows in green")
        check(wait_next_request(service), "its flash ends")
        screen = watch.screen()
        shot = os.path.join(env["WINE_SESSION"], "ghost-digits.png")
        screen.save(shot, env, crop=(left - 10, top - 10, left + 126, top + 80))
        traces = {}
        for name, rect in LABELS.items():
            pixels = list(label_pixels(screen, watch, rect))
            green = sum(1 for _, p in pixels if p == GREEN)
            check(green > 20, f"the {name} label shows its new text in green ({green} green pixels)")
            traces[name] = [(at, p) for at, p in pixels if p != GREEN and not near(p, DESKTOP, 2)]
            print(f"{name} label: {len(traces[name])} pixels neither desktop nor green {traces[name][:3]}", flush=True)
        check(not any(traces.values()), f"the labels hold only desktop and green pixels (screenshot {shot})")

        ticker.xdotool("mousemove", 5, 5)
        ticker.xdotool("key", "Escape")
        check(ticker.wait_exit(10) == 0, "Esc ends the program with exit code 0")
    print("ghost digits end-to-end: passed")


if __name__ == "__main__":
    main()
