"""A stop of sfcb while clients keep sending requests to every provider of
the run: each provider process must end within its grace time and no
process may log a crash. sfcb's own processes may linger after TERM; that
is sfcb's behaviour, recorded in the check's line, not tested."""
import os
import shutil
import threading
import time

import cimxml

CLIENTS = 8
PROVIDER_GRACE_SECONDS = 10
# Requests each client has answered before the stop: all four providers
# busy, whatever the machine's speed.
ANSWERS_BEFORE_STOP = 3
LOAD_START_SECONDS = 120


# The providers' logs, and the texts of their teardowns' waits and of what
# those leave to the process's end (which request or thread, since when).
PROVIDER_LOGS = ("var/log/TVX.txt", "var/log/SMIS.txt")
TEARDOWN_WAIT_TEXTS = ("The provider's teardown waits up to", "Requests held inside the CIM server's up-calls",
                       "Requests still inside after", "The process ends while a provider teardown runs",
                       "A provider teardown still runs after", "leaves the thread to the process's end",
                       "still held by the CIM server")


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


class Load:
    """`CLIENTS` threads, each with a connection of its own, enumerating the
    targets' instance names in turn until stopped."""

    def __init__(self, port, password, targets):
        self.stopping = threading.Event()
        self.answers = [0] * CLIENTS
        self.threads = [threading.Thread(target=self._send, args=(index, port, password, targets), daemon=True)
                        for index in range(CLIENTS)]

    def _send(self, index, port, password, targets):
        client = cimxml.Client(port, "root", password, timeout=15)
        turn = index
        try:
            while not self.stopping.is_set():
                namespace, cls = targets[turn % len(targets)]
                turn += 1
                try:
                    client.enumerate_instance_names(namespace, cls)
                    self.answers[index] += 1
                except (cimxml.CimError, OSError):
                    # Refused or cut off by the stop: go on sending.
                    client.close()
                    time.sleep(0.05)
        finally:
            client.close()

    def start(self):
        for thread in self.threads:
            thread.start()

    def every_client_answered(self, count):
        return min(self.answers) >= count

    def stop(self):
        self.stopping.set()
        for thread in self.threads:
            thread.join(30)


def log_sizes(c):
    """Where each provider log ends now, to read only what a stop adds."""
    sizes = {}
    for name in PROVIDER_LOGS:
        try:
            sizes[name] = os.path.getsize(os.path.join(c.run.test_root, name))
        except OSError:
            sizes[name] = 0
    return sizes


def lines_since(c, since):
    """The providers' log lines written after `since` (log_sizes), as
    "<log>: <line>"."""
    found = []
    for name in PROVIDER_LOGS:
        try:
            with open(os.path.join(c.run.test_root, name), errors="replace") as log:
                log.seek(since.get(name, 0))
                lines = log.read().splitlines()
        except OSError:
            continue
        found += [f"{os.path.basename(name)}: {line}" for line in lines]
    return found


def logged_since(c, since, text):
    return any(text in line for line in lines_since(c, since))


def teardown_wait_lines(c, since):
    """The lines about the providers' teardowns' waits written after
    `since`."""
    return [line for line in lines_since(c, since) if any(text in line for text in TEARDOWN_WAIT_TEXTS)]


def keep_logs(c):
    """Copies sfcb's and the providers' logs beside the run folder (the next
    start of sfcb empties them); the folder."""
    kept = f"{c.run.run_dir}-kept-{time.strftime('%H%M%S')}"
    os.makedirs(kept, exist_ok=True)
    for path in ([c.run.log_path] + [os.path.join(c.run.test_root, name) for name in PROVIDER_LOGS] +
                 c.run.core_files()):
        try:
            shutil.copy(path, kept)
        except OSError:
            pass
    return kept


def expect_no_problems(c, problems, expect):
    """The problems a stop found, with any crash the log shows: none expected.
    With problems, the logs are kept for a look after the run."""
    crashes = c.run.crash_lines()
    if crashes:
        problems.append(f"the log shows {crashes[:2]}")
    cores = c.run.core_files()
    if cores:
        problems.append(f"core dumps {cores}")
    if problems:
        problems.append(f"logs kept in {keep_logs(c)}")
    expect(not problems, "; ".join(problems))


def stop_under_load_check(targets, providers_expected, eventually, expect):
    def check(c):
        c.client.close()
        problems = [] if c.wait_for_more("third") else ["no indications flowing before the stop"]
        load = Load(c.run.port, c.run.password, targets)
        load.start()
        try:
            expect(eventually(lambda: load.every_client_answered(ANSWERS_BEFORE_STOP), LOAD_START_SECONDS),
                   f"the {CLIENTS} clients were not all answered before the stop: {load.answers}")
            providers = c.run.all_provider_pids()
            expect(len(providers) == providers_expected,
                   f"{len(providers)} provider processes under load, expected {providers_expected}")
            logged = log_sizes(c)
            c.run.send_stop()
            started = time.monotonic()
            ended = eventually(lambda: not any(alive(pid) for pid in providers), PROVIDER_GRACE_SECONDS)
            took = time.monotonic() - started
        finally:
            load.stop()
        if not ended:
            problems.append(f"provider processes {[pid for pid in providers if alive(pid)]} still running "
                            f"{PROVIDER_GRACE_SECONDS} s after TERM")
        expect_no_problems(c, problems, expect)
        lingering = c.run.members()
        print(f"  the {len(providers)} provider processes ended {took:.1f} s after TERM; sfcb processes still "
              f"running then: {len(lingering)}", flush=True)
        for line in teardown_wait_lines(c, logged):
            print(f"  {line}", flush=True)
    return check
