#!/usr/bin/env python3
"""One watching session through every way the quote service can fail: the program keeps running,
its window is never frozen longer than a request may take, the numbers turn grey while no quote
can be made, every refresh reaches the service (none fails at once behind a stuck request, none
goes to a place it was not sent to), and the first good quote afterwards is shown in colour again."""

import os
import random
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from reliability_support import GREY, RED, Probe, Watch, wait_requests_since  # noqa: E402
from desktop import Ticker, check, session_env  # noqa: E402
from quote_service_control import QuoteService  # noqa: E402

# A request may hold the window this long before the ticker gives it up.
REQUEST_LIMIT_S = 2.5
# What a sent message adds on top under Wine on a busy machine (measured far lower; see the figures).
MESSAGE_SLACK_S = 0.5
# Refreshes come every 3 s; one may be held up by the request before it, and by a flash.
REFRESH_PERIOD_S = 3.0
LONGEST_GAP_BETWEEN_REQUESTS_S = REFRESH_PERIOD_S + REQUEST_LIMIT_S + 1.5
QUOTE_PATH = "/list=sh600000"

GOOD = {"name": "浦发银行", "reference": "10.20", "price": "10.35"}
GOOD_RECORD = 'var hq_str_sh600000="浦发银行,10.30,10.20,10.35,10.40,10.10,10.34,10.35,100,1035";\n'
# The declared body of this reply ends inside the price, at "10.3"; the rest follows it anyway.
LENGTH_INSIDE_THE_PRICE = len(GOOD_RECORD[:GOOD_RECORD.index("10.35") + 4].encode("gbk"))


def faults():
    """(name, step, how): "repeated" faults answer every request until the next good quote, "once"
    faults only the first one (the system keeps their requests busy long after they were given up,
    so repeating them would only measure how many of those the program allows at once)."""
    noise = random.Random(20240510).randbytes(4096)
    return [(name, step, "repeated") for name, step in repeated_faults(noise)] + [
        ("a status line dripped one byte every 200 ms", {"body": GOOD_RECORD, "drip_head": 0.2}, "once"),
        ("a 1 GiB body", {"body": "", "pad_to": 1 << 30}, "once"),
    ]


def repeated_faults(noise):
    return [
        ("a refused connection (reset)", {"reset": True}),
        ("a connection closed without an answer", {"drop": True}),
        ("a stall before the status line", {"stall": 8}),
        ("a stall in the middle of the body", {"body": GOOD_RECORD, "stall_mid": 8}),
        ("a body dripped one byte a second", {"body": GOOD_RECORD, "drip": 1}),
        ("a 100 MB body", {"body": "", "pad_to": 100_000_000}),
        ("a redirect to https through the proxy, to a port that sends garbage",
         {"redirect": "https://127.0.0.1:{garbage_port}" + QUOTE_PATH}),
        ("a Location of 8 KB", {"redirect": "/" + "a" * 8000 + QUOTE_PATH}),
        ("a relative Location of 3 KB", {"redirect": "a" * 3000 + QUOTE_PATH}),
        ("a body that goes on past its declared length",
         {"body": GOOD_RECORD, "content_length": LENGTH_INSIDE_THE_PRICE}),
        ("random bytes", {"body_hex": noise.hex()}),
        ("invalid GBK that swallows the closing quote",
         {"body_latin1": 'var hq_str_sh600000="\xc0,10.20,10.20,10.35\xfe";\n'}),
        ("a NUL inside the record", {"body_latin1": 'var hq_str_sh600000="a,10.30,10.20,\x0010.35,10.40";\n'}),
        ("a record of 50000 commas", {"record": "," * 50000}),
        ("a redirect loop", {"redirect": "/list=sh600000"}),
        ("a 403 page", {"status": 403, "body": "<html><body>Forbidden</body></html>"}),
        ("a 500 page", {"status": 500, "body": "<html><body>Internal Server Error</body></html>"}),
        ("an empty reply", {"body": ""}),
    ]


def check_requests(requests, since, name):
    """Every refresh since the fault reached the service, and asked for the quote, nothing else."""
    served = [r for r in requests if r["time"] >= since]
    stray = sorted({r["path"][:60] for r in served if r["path"] != QUOTE_PATH})
    check(not stray, f"{name}: no request went anywhere but the quote's path (went to {stray})")
    times = [r["time"] for r in served]
    longest = max((later - earlier for earlier, later in zip(times, times[1:])), default=0.0)
    print(f"{name}: {len(served)} requests, longest gap {longest:.2f} s", flush=True)
    check(longest <= LONGEST_GAP_BETWEEN_REQUESTS_S,
          f"{name}: every refresh reached the service (longest gap between requests {longest:.2f} s)")


def main():
    env = session_env()
    probe = Probe(env, sys.argv[1])
    good_prices = iter(["10.40", "10.45"] * 20)
    with QuoteService(script=[GOOD], workdir=env["WINE_SESSION"]) as service, \
            Ticker(env, {"http_proxy": service.proxy}) as ticker:
        left, top, _, _ = ticker.wait_window(116, 70)
        watch = Watch(ticker, env, left, top)
        probe.start_latency(900, os.path.join(env["WINE_SESSION"], "quote-faults-latency.log"))
        try:
            watch.start("sh600000", "1", "99")
            check(watch.wait_price_colour(RED, 15), "a good quote is shown in red before the faults")
            for name, step, how in faults():
                since = time.time()
                good = dict(GOOD, price=next(good_prices))
                service.set_script([step] if how == "repeated" else [step, good])
                served = wait_requests_since(service, since, 1, 15)
                check(served, f"{name}: the request reaches the service")
                if how == "repeated":
                    check(watch.wait_price_colour(GREY, 12), f"{name}: the numbers turn grey")
                else:
                    # The fault's refresh has ended (grey) once the next one reaches the service, so
                    # the red that follows is that refresh's.
                    check(len(wait_requests_since(service, since, 2, 15)) >= 2,
                          f"{name}: the next refresh reaches the service")
                check(ticker.process.poll() is None, f"{name}: the program keeps running")
                service.set_script([good])
                check(watch.wait_price_colour(RED, 20), f"{name}: the next good quote is shown in red")
                check_requests(service.requests(), since, name)
            # The system keeps the request of a dripping status line busy after the ticker gave up on
            # it; the program still ends at once.
            since = time.time()
            service.set_script([{"body": GOOD_RECORD, "drip_head": 0.2}])
            check(wait_requests_since(service, since, 1, 15), "the last fault reaches the service")
            time.sleep(REQUEST_LIMIT_S + 0.5)
            ticker.xdotool("mousemove", 5, 5)
            ticker.xdotool("key", "Escape")
            check(ticker.wait_exit(10) == 0,
                  "Esc ends the program with exit code 0 after all the faults, one request still held")
        finally:
            lines = probe.stop_latency()
    summary = next((line for line in lines if line.startswith("samples=")), "")
    print("window answer times over 0.2 s:", [line for line in lines if line.startswith("at=")], flush=True)
    print("latency probe:", summary, flush=True)
    match = re.search(r"samples=(\d+) unanswered=(\d+) longest=([\d.]+)", summary)
    check(match and int(match.group(1)) > 100, "the probe sent the window messages all along")
    check(int(match.group(2)) == 0, "the window answered every message")
    longest = float(match.group(3))
    check(longest <= REQUEST_LIMIT_S + MESSAGE_SLACK_S,
          f"no refresh froze the window longer than the request limit (longest wait {longest:.3f} s)")
    print("quote faults end-to-end: passed")


if __name__ == "__main__":
    main()
