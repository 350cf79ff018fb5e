"""Stops of sfcb that meet the providers in a particular state: an identity
request inside a hung policy-engine service script, and tiering driver
events being delivered while clients send requests. sfcb stops its
provider processes one after another, each with signals of its own; each
provider process must end within its grace time of its own first signal.

The moment a process is signalled is not seen from outside; it comes no
earlier than the stop (TERM to sfcbd) and than the end of the process sfcb
stopped before it. So each process's time is counted from the later of
the two: a bound on its time from its own signal."""
import os
import subprocess
import threading
import time

from stop_under_load import (CLIENTS, PROVIDER_GRACE_SECONDS, Load, alive, expect_no_problems, log_sizes,
                             logged_since, teardown_wait_lines)

LOAD_START_SECONDS = 120
SCRIPT_START_SECONDS = 30
DRIVER_EVENT_PERIOD_SECONDS = 0.2
HUNG_SCRIPT = "#!/bin/sh\nexec sleep 600\n"
# The tiering provider's line for an identity enumeration it received.
IDENTITY_REQUEST_LINE = "CMPIAdapter::EnumInstances ClassName:TVX_VandrellProIdentity"



def session_processes_running(session_members, command):
    """Members of sfcb's session whose command line is `command`."""
    found = []
    for pid in session_members():
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                if cmdline.read().split(b"\0")[:len(command)] == [part.encode() for part in command]:
                    found.append(pid)
        except OSError:
            continue
    return found


def provider_end_times(providers, started, seconds):
    """Polls until every provider process has ended or `seconds` passed; the
    time each ended, after `started` (None for those still running)."""
    ended = {}
    deadline = started + seconds
    while len(ended) < len(providers) and time.monotonic() < deadline:
        for pid in providers:
            if pid not in ended and not alive(pid):
                ended[pid] = time.monotonic() - started
        time.sleep(0.02)
    return {pid: ended.get(pid) for pid in providers}


def own_signal_times(ends):
    """Each provider's time from the earliest moment its own signal can have
    come: the stop, or the end of the process that ended before it."""
    own = {}
    previous = 0.0
    for pid, end in sorted(ends.items(), key=lambda item: float("inf") if item[1] is None else item[1]):
        own[pid] = None if end is None else end - previous
        if end is not None:
            previous = end
    return own


def stop_and_time(c, expect, providers, label, grace=None):
    """TERM to sfcbd; checks every provider process ends within its grace
    time of its own signal (PROVIDER_GRACE_SECONDS, or `grace` by process id)
    and that no process crashed."""
    grace = grace or {}
    logged = log_sizes(c)
    c.run.send_stop()
    started = time.monotonic()
    # The last process may wait behind all the others.
    ends = provider_end_times(providers, started,
                              sum(grace.get(pid, PROVIDER_GRACE_SECONDS) for pid in providers) +
                              PROVIDER_GRACE_SECONDS)
    own = own_signal_times(ends)
    report = ", ".join(f"{pid}: {'running' if own[pid] is None else f'{own[pid]:.1f} s'}" for pid in providers)
    print(f"  {label}: each provider process's end after its own stop signal: {report} "
          f"(all gone {max((e for e in ends.values() if e is not None), default=0):.1f} s after TERM)", flush=True)
    for line in teardown_wait_lines(c, logged):
        print(f"  {label}: {line}", flush=True)
    late = [pid for pid in providers if own[pid] is None or own[pid] > grace.get(pid, PROVIDER_GRACE_SECONDS)]
    problems = []
    if late:
        problems.append(f"provider processes {late} did not end within their grace of their own stop signal "
                        f"({', '.join(f'{pid}: {grace.get(pid, PROVIDER_GRACE_SECONDS)} s' for pid in late)})")
    # sfcbd itself ends after its providers; a crash at its end shows in its
    # status and log only then.
    status = c.run.end_status(PROVIDER_GRACE_SECONDS)
    print(f"  {label}: sfcbd's own end: "
          f"{'still running' if status is None else f'signal {-status}' if status < 0 else f'status {status}'}",
          flush=True)
    if status is not None and status < 0:
        problems.append(f"sfcbd ended on signal {-status}")
    expect_no_problems(c, problems, expect)


def fresh_sfcb(c, alert_interval_ms, eventually, expect, targets, providers_expected):
    """sfcb started anew (an earlier stop row stopped it), every provider
    process up; their process ids."""
    c.run.stop()
    c.client.close()
    c.run.start(alert_interval_ms)
    load = Load(c.run.port, c.run.password, targets)
    load.start()
    try:
        expect(eventually(lambda: load.every_client_answered(1), LOAD_START_SECONDS),
               f"the {CLIENTS} clients were not all answered after sfcb's start: {load.answers}")
    finally:
        load.stop()
    providers = c.run.all_provider_pids()
    expect(len(providers) == providers_expected,
           f"{len(providers)} provider processes, expected {providers_expected}")
    return providers


def identity_request_on_hung_script_check(targets, providers_expected, identity_target, alert_interval_ms,
                                          eventually, expect):
    """A hung service script, an identity enumeration inside it, TERM."""
    def check(c):
        script = os.path.join(c.run.test_root, "etc/init.d/kyv_wem_service")
        os.makedirs(os.path.dirname(script), exist_ok=True)
        with open(script, "w") as out:
            out.write(HUNG_SCRIPT)
        os.chmod(script, 0o700)
        try:
            providers = fresh_sfcb(c, alert_interval_ms, eventually, expect, targets, providers_expected)
            url = f"http://root:{c.run.password}@127.0.0.1:{c.run.port}/{identity_target}"
            answer = {}
            logged = log_sizes(c)

            # Sent again while sfcb's HTTP daemon, just after the clients'
            # load, refuses the connection.
            def identity():
                started = time.monotonic()
                try:
                    while True:
                        done = subprocess.run(["wbemcli", "ei", url], capture_output=True, text=True, timeout=90)
                        said = (done.stderr.strip() or done.stdout.strip())[:160]
                        if "Couldn't connect" not in said or time.monotonic() - started > SCRIPT_START_SECONDS:
                            break
                        time.sleep(0.2)
                    answer["rc"] = done.returncode
                    answer["said"] = said
                except subprocess.TimeoutExpired:
                    answer["rc"] = "no answer within 90 s"
                answer["seconds"] = time.monotonic() - started
            request = threading.Thread(target=identity, daemon=True)
            request.start()
            # The request inside: the provider logged it and a run of the
            # script is there (the listener's run at the start, bounded, may
            # be over by now; the request's is there while it waits).
            expect(eventually(lambda: (logged_since(c, logged, IDENTITY_REQUEST_LINE) and
                                       session_processes_running(c.run.members, ["sleep", "600"])),
                              SCRIPT_START_SECONDS),
                   "the identity request never reached the provider's service script")
            stop_and_time(c, expect, providers, "hung script")
            request.join(PROVIDER_GRACE_SECONDS)
            print(f"  the identity request ended: {answer or 'not yet'}", flush=True)
            expect(not session_processes_running(c.run.members, ["sleep", "600"]),
                   "a service script outlived the stop")
        finally:
            os.unlink(script)
    return check


def stop_while_tiering_events_check(targets, providers_expected, alert_interval_ms, subscribe, push_event,
                                    indication, indication_namespace, eventually, expect):
    """Tiering driver events every 0.2 s reaching a subscriber, 8 clients
    sending requests, TERM."""
    def check(c):
        providers = fresh_sfcb(c, alert_interval_ms, eventually, expect, targets, providers_expected)
        label = f"tiering-stop-{time.monotonic_ns()}"
        subscribe(c, label, indication, indication_namespace)
        stopping = threading.Event()

        def events():
            while not stopping.is_set():
                try:
                    push_event(c)
                except RuntimeError:
                    pass
                stopping.wait(DRIVER_EVENT_PERIOD_SECONDS)
        driver = threading.Thread(target=events, daemon=True)
        driver.start()
        load = Load(c.run.port, c.run.password, targets)
        load.start()
        try:
            expect(c.wait_for_more(label, indication=indication, seconds=LOAD_START_SECONDS),
                   f"no {indication} delivered before the stop")
            expect(eventually(lambda: load.every_client_answered(3), LOAD_START_SECONDS),
                   f"the {CLIENTS} clients were not all answered before the stop: {load.answers}")
            stop_and_time(c, expect, providers, "tiering events")
        finally:
            stopping.set()
            load.stop()
            driver.join(5)
    return check


# The RAID provider's stop with a controller operation in flight returns
# within its stated bound: the deliveries' drain (2 s), the request gate
# (10 s) and the storage side (10 s), on the provider's clock.
RAID_STOP_BOUND_SECONDS = 22
# Each controller command of the slow controllers, in microseconds.
SLOW_COMMAND_US = 200000
METHOD_ENTER_SECONDS = 120
EVENT_ASKED_AGAIN_SECONDS = 10
# The RAID provider's line for a Rescan that holds the storage library.
RESCAN_INSIDE_LINE = "RezifExRescan Enter"


def stop_with_a_held_delivery_and_a_slow_method_check(targets, providers_expected, alert_interval_ms, raid_library,
                                                      start_raid_event, subscribe, indication, indication_namespace,
                                                      rescan, eventually, expect):
    """A RAID alert's delivery left unanswered by its listener, the
    controllers turned slow, a client's Rescan inside the RAID provider,
    TERM: the RAID provider process ends within its stop's stated bound of
    its own signal, the others within theirs, and nothing crashes."""
    def check(c):
        providers = fresh_sfcb(c, alert_interval_ms, eventually, expect, targets, providers_expected)
        raid = c.run.provider_pids(raid_library)
        expect(len(raid) == 1, f"{len(raid)} RAID provider processes")
        label = f"held-delivery-{time.monotonic_ns()}"
        path = f"/{label}"
        latency = os.path.join(c.run.test_root, "etc/rezsim.latency")
        answer = {}
        c.listener.hold(path)
        try:
            subscribe(c, label, indication, indication_namespace)
            asked = [0.0]

            # The event asked for again every few seconds until one is
            # delivered: the monitor may not have been watching yet.
            def delivery_held():
                if c.listener.held(path) >= 1:
                    return True
                if time.monotonic() - asked[0] >= EVENT_ASKED_AGAIN_SECONDS:
                    start_raid_event(c)
                    asked[0] = time.monotonic()
                return False
            expect(eventually(delivery_held, LOAD_START_SECONDS),
                   f"no {indication} delivery reached the listener that holds it")
            with open(latency, "w") as out:
                out.write(str(SLOW_COMMAND_US))
            logged = log_sizes(c)

            def method():
                started = time.monotonic()
                try:
                    answer["returned"] = rescan(c)
                except Exception as failure:  # cut off by the stop: said in the line below
                    answer["failure"] = str(failure)[:160]
                answer["seconds"] = round(time.monotonic() - started, 1)
            request = threading.Thread(target=method, daemon=True)
            request.start()
            expect(eventually(lambda: logged_since(c, logged, RESCAN_INSIDE_LINE), METHOD_ENTER_SECONDS),
                   "the client's Rescan never got inside the RAID provider on the slow controllers")
            stop_and_time(c, expect, providers, "held delivery, slow method", {raid[0]: RAID_STOP_BOUND_SECONDS})
            request.join(PROVIDER_GRACE_SECONDS)
            print(f"  the Rescan ended: {answer or 'not yet'}; deliveries the listener held: {c.listener.held(path)}",
                  flush=True)
        finally:
            c.listener.let_go(path)
            if os.path.exists(latency):
                os.unlink(latency)
    return check
