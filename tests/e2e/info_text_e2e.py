#!/usr/bin/env python3
"""The usage and about windows' texts fit their labels as the session's fonts draw them: the usage
label shows all seven items, the last of its two lines included, and the about window's contact
label all four captions. A font whose lines are taller than the labels were laid out for pushes
the last lines out, where the label cuts them off or leaves them out."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from desktop import Screen, Ticker, check, session_env  # noqa: E402
from watch import Watch  # noqa: E402

HELP, USAGE, ABOUT = (380, 250), (380, 330), (380, 250)
USAGE_LINK, ABOUT_LINK = (67, 105), (307, 105)  # 使用操作 and 关于软件 in the help window
# Client rectangles (left, top, right, bottom) of the labels, cut at the client area's right edge.
USAGE_TEXT = (9, 98, 374, 296)
CONTACT_TEXT = (30, 120, 344, 210)
# Rows of ink closer than this belong to one entry: the empty line between entries is far wider.
ENTRY_GAP = 6


def black_ink(p):  # the text is smoothed: its edges are grey on the light background
    return max(p) < 160


def blue_ink(p):
    return p[2] > 120 and p[2] - max(p[0], p[1]) > 60


def client_point(window, x, y):
    """A point of a framed window's client area: Wine draws a 3-pixel fixed frame and a caption."""
    left, top, _, _ = window
    return left + 3 + x, top + 3 + 18 + y


def entries(screen, window, rect, is_ink):
    """(first row, last row) of each run of text rows in the label, in the label's rows."""
    left, top = client_point(window, rect[0], rect[1])
    width, height = rect[2] - rect[0], rect[3] - rect[1]
    inked = [y for y in range(height)
             if screen.find((left, top + y, left + width, top + y + 1), is_ink)]
    runs = []
    for y in inked:
        if runs and y - runs[-1][1] <= ENTRY_GAP:
            runs[-1][1] = y
        else:
            runs.append([y, y])
    return [tuple(r) for r in runs], height


def open_from_help(ticker, help_window, link, size):
    ticker.xdotool("mousemove", *client_point(help_window, *link))
    ticker.xdotool("click", 1)
    window = ticker.wait_window(*size)
    ticker.xdotool("mousemove", 5, 5)
    time.sleep(0.5)
    return window


def close(ticker, size):
    ticker.xdotool("key", "Escape")
    deadline = time.time() + 10
    while ticker.windows(*size) and time.time() < deadline:
        time.sleep(0.1)


def check_entries(name, runs, height, count, like, cut_rows=0):
    """`count` runs of text, the last as tall as the run `like` (an entry of as many lines), or at
    most `cut_rows` less."""
    print(f"{name}: text rows {runs} in a label {height} rows high", flush=True)
    check(len(runs) == count, f"the {name} label shows {count} entries ({len(runs)} found)")
    tall, last = runs[like][1] - runs[like][0] + 1, runs[-1][1] - runs[-1][0] + 1
    check(last >= tall - cut_rows, f"the {name} label's last entry is drawn whole ({last} rows, {tall} in one like it)")


def main():
    env = session_env()
    with Ticker(env) as ticker:
        left, top, _, _ = ticker.wait_window(116, 70)
        grip = Watch(ticker, env, left, top).digit_point()
        # The topmost ticker would cover part of the windows: it is dragged to the screen's corner.
        left, top, _, _ = ticker.drag(grip, (10 - left, 10 - top), (116, 70), (10, 10))
        check((left, top) == (10, 10), f"the ticker is out of the way at ({left}, {top})")
        ticker.xdotool("mousemove", *Watch(ticker, env, left, top).digit_point())
        ticker.xdotool("click", 3)
        help_window = ticker.wait_window(*HELP)

        usage = open_from_help(ticker, help_window, USAGE_LINK, USAGE)
        runs, height = entries(Screen(env), usage, USAGE_TEXT, black_ink)
        close(ticker, USAGE)
        # Items 4, 5 and 7 take two lines each.
        check_entries("usage", runs, height, 7, 3)

        about = open_from_help(ticker, help_window, ABOUT_LINK, ABOUT)
        runs, height = entries(Screen(env), about, CONTACT_TEXT, blue_ink)
        close(ticker, ABOUT)
        # AR PL UMing's lines at 12 pixels are 13 rows high, SimSun's 12: the seventh line's cell
        # ends one row below the label, and that row holds the bottom stroke of 主 in 个人主页.
        check_entries("contact", runs, height, 4, 0, cut_rows=1)

        ticker.xdotool("mousemove", left + 110, top + 7)
        ticker.xdotool("click", 3)
        check(ticker.wait_exit(10) == 0, "a right click on the alarm box ends the program")
    print("information window texts end-to-end: passed")


if __name__ == "__main__":
    main()
