"""One sfcb run on loopback: its folder, configuration, class repository,
start and stop.

Everything of a run lives in its own folder (configuration, staging area,
registration and class repository, sockets, log), so the installation in
the cache is only read. sfcbd is started in a session of its own; the stop
ends that session's processes by their ids, and nothing else.
"""
import os
import shutil
import signal
import socket
import subprocess
import time

PROVIDER_LIBRARY = "libcmpi_test_provider.so"
TIERING_PROVIDER_LIBRARY = "libostrimar_realom_provider.so"
# Every provider library the run loads.
RAID_PROVIDER_LIBRARY = "libkalvorin_realom_provider.so"
PROVIDER_LIBRARIES = (PROVIDER_LIBRARY, TIERING_PROVIDER_LIBRARY, RAID_PROVIDER_LIBRARY)
TIERING_NAMESPACE = "root/kyv/tvx/smi_15"
# The namespace the tiering provider names in the indications it sends,
# and where its registration puts the indication class. sfcb keeps the
# classes of that namespace in its interop namespace.
TIERING_INDICATION_NAMESPACE = "root/PG_InterOp"
INTEROP_NAMESPACE = "root/interop"
# The CMPI test provider's classes, in a namespace of their own.
TEST_NAMESPACE = "root/kyv/qel/test"
# The staged classes: the RAID provider's (its real storage side, event
# manager and monitor over simulated controllers) in the run's namespace,
# and its conforms-to associations and profiles also in the interop
# namespace; the test provider's in its own; the tiering provider's in its
# own, and its indication class where sfcb looks it up. A registration
# file is staged once.
FIXTURES = [("StorageProvider.reg", "StorageProvider.mof"), ("KalvorinHost.reg", "KalvorinHost.mof"),
            (None, "KalvorinConformsToProfile.mof"),
            ("HhrProvider.reg", "HhrProvider.mof"), ("HardwareProvider.reg", "HardwareProvider.mof"),
            ("PoolProvider.reg", "PoolProvider.mof"), ("KalvorinAssociations.reg", "KalvorinAssociations.mof"),
            ("JobProvider.reg", "JobProvider.mof"), ("BlockServicesAssociations.reg", "BlockServicesAssociations.mof"),
            ("KalvorinDriveAssociations.reg", "KalvorinDriveAssociations.mof"),
            ("KalvorinPortAssociations.reg", "KalvorinPortAssociations.mof"),
            ("KalvorinExtents.reg", "KalvorinExtents.mof"), ("KalvorinViews.reg", "KalvorinViews.mof"),
            ("KalvorinHardwareAssociations.reg", "KalvorinHardwareAssociations.mof"),
            ("KalvorinPartAssociations.reg", "KalvorinPartAssociations.mof"),
            ("KalvorinSparing.reg", "KalvorinSparing.mof")]
# The RAID provider's profile classes and the registration of its conforms-to
# associations in both namespaces, and the test provider's classes.
OTHER_FIXTURES = [(INTEROP_NAMESPACE, "HhrInterop.reg", "HhrInterop.mof"),
                  (INTEROP_NAMESPACE, "KalvorinConformsToProfile.reg", "KalvorinConformsToProfile.mof"),
                  (TEST_NAMESPACE, "TestProvider.reg", "TestProvider.mof")]
TIERING_FIXTURES = [(TIERING_NAMESPACE, "OstrimarRealomProvider.reg", "OstrimarRealomProvider.mof"),
                    (INTEROP_NAMESPACE, None, "OstrimarTestIndication.mof")]
# The tiering provider's event descriptions, read from usr/Brevlan under
# the run's root.
TIERING_EVENT_DESCRIPTIONS = "401=Virtual volume {0} ({1}, {2}) created\n20A=Pool {0} level changed to {1}\n"
# The simulated controllers (read by the simulator's preload library): the
# rich one (logical drives, spares, an SES enclosure), given a backup unit
# and a supercapacitor, performance mode 30 with every parameter, two fans,
# a power supply and a temperature sensor in its SES-2 enclosure and its
# drive at bus 1 target 2 as a serial ATA drive; and an older one.
SIMULATED_CONTROLLERS = ("profile rich\nbackup-unit\nsupercap\nperf-mode 30\nses-parts 3 2 2 1 4 1\n"
                         "sata-drive 1 2\nprofile older\n")
# The simulated tiering driver behind the tiering provider: four logical
# devices, a pool over two of them and a tiered volume over the pool (its
# state file, in the driver's seed text).
TIERING_DRIVER = (
    'info name="tiering driver" major=2 minor=3 build=44 features=0x370 adjustments=0x30017 chunks=0x888 '
    'levels=2 volumes=2 pools=4 limit1=300 limit2=9 enabled=1\n'
    'device number=1 name="sdb" serial="SER-1" capacity=2097152 props=1 status=1\n'
    'device number=2 name="sdc" serial="SER-2" capacity=4194304 props=1 status=1\n'
    'device number=7 name="sdd" serial="SER-7" capacity=8388608 props=0 status=2\n'
    'device number=8 name="sde" serial="SER-8" capacity=1024 props=0 status=1\n'
    'pool id=10 name="fast" description="ssd pool" status=1 capacity=6291456 used=1048576 chunk=2048 '
    'level=1 flags=0\n'
    'member pool=10 serial="SER-1" first=0 last=2097151 ranges=1\n'
    'member pool=10 serial="SER-2" first=0 last=4194303 ranges=1\n'
    'volume id=20 name="vol" description="tiered" capacity=1048576 features=0x100 maxmove=5 threshold=6 '
    'stats=7 pools=2 state=1 knob=2 counters=1,2,3,4,5,6,7,8,9,10,11,12\n'
    'source volume=20 pool=10 maxchunks=512 used=1048576\n'
    'next id=30\n')
# What sfcb, the C++ runtime or the kernel write when a process of the run
# crashes or aborts.
CRASH_SIGNS = ("SIGSEGV", "SIGABRT", "terminate called", "Aborted", "Segmentation fault")


def free_loopback_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def session_members(session_id):
    """The processes whose session is `session_id` (sfcbd leads its own)."""
    members = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        # After the command: state, ppid, pgrp, session; a zombie has ended.
        if int(fields[3]) == session_id and fields[0] != "Z":
            members.append(int(entry))
    return members


def maps_library(pid, library):
    try:
        with open(f"/proc/{pid}/maps") as maps:
            return library in maps.read()
    except OSError:
        return False


class SfcbRun:
    def __init__(self, prefix, run_dir, providers_dir, fixtures_dir, namespace, simulator_preload,
                 tiering_providers_dir, tiering_fixtures_dir, raid_providers_dir, raid_catalogue,
                 own_instance_preload):
        self.prefix = prefix
        self.simulator_preload = simulator_preload
        self.own_instance_preload = own_instance_preload
        self.other_daemon = None
        self.run_dir = run_dir
        self.providers_dir = providers_dir
        self.fixtures_dir = fixtures_dir
        self.tiering_providers_dir = tiering_providers_dir
        self.tiering_fixtures_dir = tiering_fixtures_dir
        self.raid_providers_dir = raid_providers_dir
        self.raid_catalogue = raid_catalogue
        self.namespace = namespace
        self.port = free_loopback_port()
        self.password = os.urandom(12).hex()
        self.log_path = os.path.join(run_dir, "sfcbd.log")
        self.process = None

    # --- preparation -------------------------------------------------------

    def prepare(self):
        shutil.rmtree(self.run_dir, ignore_errors=True)
        os.makedirs(self.run_dir)
        self._stage_classes()
        self._write_test_root()
        self._write_config()

    def _tool(self, *args):
        env = dict(os.environ, PATH=os.path.join(self.prefix, "bin") + os.pathsep + os.environ["PATH"])
        done = subprocess.run(args, cwd=self.run_dir, env=env, capture_output=True, text=True, timeout=300)
        if done.returncode != 0:
            raise RuntimeError(f"{os.path.basename(args[0])} failed: {(done.stderr or done.stdout).strip()[-400:]}")

    def staged(self):
        """(namespace, folder, registration file or None, MOF file) of each
        staged fixture."""
        staged = [(self.namespace, self.fixtures_dir, registration, mof) for registration, mof in FIXTURES]
        staged += [(namespace, self.fixtures_dir, registration, mof)
                   for namespace, registration, mof in OTHER_FIXTURES]
        staged += [(namespace, self.tiering_fixtures_dir, registration, mof)
                   for namespace, registration, mof in TIERING_FIXTURES]
        return staged

    def registration_files(self):
        return [os.path.join(folder, registration) for _, folder, registration, _ in self.staged() if registration]

    def _stage_classes(self):
        stage = os.path.join(self.run_dir, "stage")
        shutil.copytree(os.path.join(self.prefix, "var/lib/sfcb/stage"), stage)
        for namespace, folder, registration, mof in self.staged():
            registration_option = ["-r", os.path.join(folder, registration)] if registration else []
            self._tool(os.path.join(self.prefix, "bin/sfcbstage"), "-s", stage, "-n", namespace,
                       *registration_option, os.path.join(folder, mof))
        self._tool(os.path.join(self.prefix, "bin/sfcbrepos"), "-f", "-i", "-s", stage,
                   "-r", os.path.join(self.run_dir, "registration"),
                   "-c", os.path.join(self.prefix, "share/sfcb/CIM"))

    def _write_test_root(self):
        # The providers' and the storage library's fixed paths (user
        # database, logs, locks, the simulator's scenario) point here.
        self.test_root = os.path.join(self.run_dir, "root")
        for folder in ("etc", "var/log", "var/lock", "tmp", "usr/Brevlan", "dev/mapper"):
            os.makedirs(os.path.join(self.test_root, folder))
        # The tiering library finds its driver by this node.
        open(os.path.join(self.test_root, "dev/mapper/jov_dev"), "w").close()
        with open(os.path.join(self.test_root, "usr/Brevlan/TVXEvents.properties"), "w") as descriptions:
            descriptions.write(TIERING_EVENT_DESCRIPTIONS)
        # The tiering provider logs into this file when it exists, the RAID
        # provider's test builds into the other.
        open(os.path.join(self.test_root, "var/log/TVX.txt"), "w").close()
        open(os.path.join(self.test_root, "var/log/SMIS.txt"), "w").close()
        # The RAID monitor's event catalogue.
        shutil.copy(self.raid_catalogue, os.path.join(self.test_root, "usr/Brevlan/RaidNLS.properties"))
        with open(os.path.join(self.test_root, "etc/rezsim.scenario"), "w") as scenario:
            scenario.write(SIMULATED_CONTROLLERS)
        # The tiering driver's state.
        with open(os.path.join(self.test_root, "jovsim.state"), "w") as driver:
            driver.write(TIERING_DRIVER)
        with open(os.path.join(self.test_root, "etc/passwd"), "w") as passwd:
            passwd.write("root:x:0:0:root:/root:/bin/sh\nrealom:x:1000:1000:plain user:/:/bin/sh\n")

    def _write_config(self):
        self.config_path = os.path.join(self.run_dir, "sfcb.cfg")
        settings = {
            "enableHttp": "true",
            "httpPort": self.port,
            "httpLocalOnly": "true",
            "httpProcs": 8,
            "enableHttps": "false",
            "enableUds": "false",
            "doBasicAuth": "true",
            "basicAuthLib": "realomauth",
            "basicAuthEntry": "_sfcBasicAuthenticate",
            "registrationDir": os.path.join(self.run_dir, "registration"),
            "providerDirs": f"{self.providers_dir} {self.tiering_providers_dir} {self.raid_providers_dir} "
                            f"{os.path.join(self.prefix, 'lib/sfcb')}",
            "localSocketPath": os.path.join(self.run_dir, "local.socket"),
            "httpSocketPath": os.path.join(self.run_dir, "http.socket"),
            "enableInterOp": "true",
            "sfcbCustomLib": "sfcCustomLib",
            # The provider stays loaded for the whole run: the checks compare
            # its process at the start and the end.
            "providerTimeoutInterval": 3600,
            "keepaliveTimeout": 1,
        }
        with open(self.config_path, "w") as config:
            for key, value in settings.items():
                config.write(f"{key}: {value}\n")

    # --- start and stop ----------------------------------------------------

    def start_other_daemon(self):
        """A process whose executable path contains "sfcbd", as a system sfcb
        or another clone's run would be, beside the run's daemon."""
        folder = os.path.join(self.run_dir, "other", "sfcbd")
        os.makedirs(folder)
        executable = os.path.join(folder, "sfcbd")
        shutil.copy(shutil.which("sleep"), executable)
        self.other_daemon = subprocess.Popen([executable, "3600"], stdin=subprocess.DEVNULL,
                                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                             start_new_session=True)
        return self.other_daemon.pid

    def other_daemons(self):
        """Processes other than the run's whose executable path contains
        "sfcbd"."""
        own = set(self.members())
        found = []
        for entry in os.listdir("/proc"):
            if entry.isdigit() and int(entry) not in own:
                try:
                    if "sfcbd" in os.readlink(f"/proc/{entry}/exe"):
                        found.append(int(entry))
                except OSError:
                    continue
        return sorted(found)

    def start(self, alert_interval_ms):
        env = dict(os.environ)
        env.update({
            # sfcb opens the authentication exit by its plain library name.
            "LD_LIBRARY_PATH": self.providers_dir,
            "REALOM_PASSWORD": self.password,
            # Roots the fixed paths of the providers' test builds (user
            # database, logs, the tiering event descriptions).
            "CMPI_TEST_ROOT": self.test_root,
            # The controller simulator installs itself in sfcbd before it
            # forks its provider processes, and serves the storage library
            # there; it reads its scenario under this root.
            # The other preload makes sfcbd's start-up check for a running
            # sfcbd look at its own installation's executable only.
            "LD_PRELOAD": f"{self.simulator_preload} {self.own_instance_preload}",
            "REZSIM_ROOT": self.test_root,
            "CMPI_TEST_ALERT_INTERVAL_MS": str(alert_interval_ms),
            # The test provider's paths and indications name the namespace
            # its classes are staged in.
            "CMPI_TEST_NAMESPACE": TEST_NAMESPACE,
            # The simulated tiering driver that the tiering provider's test
            # build reaches keeps its state here, which also roots the
            # tiering library's fixed paths.
            "JOVSIM_ROOT": self.test_root,
        })
        log = open(self.log_path, "wb")
        self.process = subprocess.Popen([os.path.join(self.prefix, "sbin/sfcbd"), "-c", self.config_path],
                                        cwd=self.run_dir, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                        stderr=subprocess.STDOUT, start_new_session=True)
        log.close()
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError(f"sfcbd ended at start (status {self.process.returncode}): {self.log_tail()}")
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=1):
                    return
            except OSError:
                time.sleep(0.1)
        raise RuntimeError(f"sfcbd did not accept on port {self.port} within 60 s: {self.log_tail()}")

    def members(self):
        return session_members(self.process.pid) if self.process else []

    def provider_pids(self, library=PROVIDER_LIBRARY):
        return [pid for pid in self.members() if maps_library(pid, library)]

    def all_provider_pids(self):
        return [pid for pid in self.members() if any(maps_library(pid, library) for library in PROVIDER_LIBRARIES)]

    def send_stop(self):
        """TERM to sfcbd, without waiting."""
        if self.process is not None and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)

    def terminate(self, grace_seconds):
        """TERM to sfcbd; the processes of its session still there after the
        grace time (none when it stopped cleanly)."""
        if self.process is None or self.process.poll() is not None:
            return self.members()
        self.process.send_signal(signal.SIGTERM)
        deadline = time.monotonic() + grace_seconds
        while time.monotonic() < deadline:
            self.process.poll()
            left = self.members()
            if not left:
                return []
            time.sleep(0.1)
        return self.members()

    def stop(self):
        """Ends the run whatever state it is in: TERM, then KILL to what is
        left of sfcbd's session; and the other daemon the run started."""
        if self.other_daemon is not None:
            self.other_daemon.kill()
            self.other_daemon.wait()
            self.other_daemon = None
        if self.process is None:
            return
        for pid in self.terminate(10):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass

    def end_status(self, seconds):
        """sfcbd's exit status once it has ended within `seconds` (negative:
        the signal that ended it); None while it still runs."""
        if self.process is None:
            return None
        try:
            return self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            return None

    def core_files(self):
        """Core dumps in the run folder, where sfcbd and its provider
        processes run (when the shell running the checks allows them)."""
        return sorted(os.path.join(self.run_dir, name) for name in os.listdir(self.run_dir)
                      if name == "core" or name.startswith("core."))

    def log_text(self):
        try:
            with open(self.log_path, errors="replace") as log:
                return log.read()
        except OSError:
            return ""

    def log_tail(self, lines=5):
        return " | ".join(self.log_text().strip().splitlines()[-lines:])

    def crash_lines(self):
        return [line for line in self.log_text().splitlines() if any(sign in line for sign in CRASH_SIGNS)]
