"""A wait that lasts as long as the watched state keeps changing: it gives
up only once nothing it watches has moved for the stall bound, so a busy
machine that is slow but moving never fails a check."""
import time

# How long the watched state may stand still before a wait gives up.
STALL_SECONDS = 60


def wait_for_progress(what, condition, progress, check_failed, stall_seconds=STALL_SECONDS):
    """Polls `condition` until it holds; `progress` returns what shows the
    work going on (compared for equality). Raises `check_failed` naming the
    wait and how far it got once `progress` stood still for the bound."""
    started = time.monotonic()
    last = progress()
    moved = started
    while not condition():
        now = time.monotonic()
        seen = progress()
        if seen != last:
            last, moved = seen, now
        elif now - moved > stall_seconds:
            raise check_failed(f"{what}: no progress for {stall_seconds} s, got as far as {last} "
                               f"after {now - started:.0f} s")
        time.sleep(0.2)
