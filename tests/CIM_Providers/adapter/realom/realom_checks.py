#!/usr/bin/env python3
"""The providers under a real CIM object manager (sfcb), driven
by a real CIM client (wbemcli) on loopback.

    realom_checks.py --prefix SFCB_PREFIX --providers DIR --simulator-preload LIB --tiering-providers DIR
                     --tiering-driver LIB --raid-providers DIR --own-instance-preload LIB --run-dir DIR

Stages the provider's classes, starts sfcbd, runs the checks of the table
(one line each), stops sfcbd also when a check fails or the run is
interrupted, and ends with "realom: N passed, N failed". Exits 1 when a
check failed.
"""
import argparse
import os
import re
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no cache files in the source tree
import cimxml  # noqa: E402
from sfcb_run import (SfcbRun, RAID_PROVIDER_LIBRARY, TIERING_PROVIDER_LIBRARY, TIERING_INDICATION_NAMESPACE,  # noqa: E402
                      TEST_NAMESPACE, PROVIDER_LIBRARIES, FIXTURES)
from tiering_driver import TieringDriver  # noqa: E402
from block_services_checks import block_services_checks  # noqa: E402
from sparing_checks import sparing_checks  # noqa: E402
from method_target_checks import method_target_checks  # noqa: E402
from association_source_checks import association_source_checks  # noqa: E402
from type_sweep_checks import type_sweep_checks  # noqa: E402
from undeclared_name_checks import undeclared_name_checks  # noqa: E402
from class_walk import Walker, walk_checks  # noqa: E402
import cim_paths  # noqa: E402
from discovery_checks import discovery_checks  # noqa: E402
from stop_under_load import keep_logs, stop_under_load_check  # noqa: E402
from stop_rows import (identity_request_on_hung_script_check, stop_while_tiering_events_check,  # noqa: E402
                       stop_with_a_held_delivery_and_a_slow_method_check)
from pool_round_trip import pool_round_trip_check  # noqa: E402
from progress_wait import wait_for_progress  # noqa: E402

NAMESPACE = "root/kyv/qel/smi_15"
TIERING_NAMESPACE = "root/kyv/tvx/smi_15"
TIERING_DEVICE = "TVX_LogicalDevice"
TIERING_INDICATION = "TVX_CIMIndication"
INTEROP = "root/interop"
HOST_SYSTEM = "QEL_HostComputerSystem"
ALERT = "QEL_AlertIndication"
# The served classes and the instances the test provider answers for each.
SERVED_CLASSES = [(HOST_SYSTEM, 3), ("QEL_HostPhysicalPackage", 1), ("QEL_HostComputerSystemPackage", 0)]
# The RAID provider's controller view over the two simulated
# controllers.
CONTROLLER_VIEW = "QEL_ControllerView"
CONTROLLER_NAMES = ["qelController_0", "qelController_1"]
# The views of the storage objects the first fill caches, with the instances
# the rich and the older controller give and a key every instance carries:
# the rich one's drives (the older one's are the other two), its volumes and
# pools, its SES-2 enclosure with four slots, two fans, a power supply, a
# sensor and the enclosure element, the fixed settings of both; no task runs,
# so no job.
STORAGE_VIEWS = [("QEL_DiskDriveView", 8, 'CreationClassName="QEL_DiskDrive"'),
                 ("QEL_StorageVolumeView", 5, 'CreationClassName="QEL_StorageVolume"'),
                 ("QEL_ConcreteStoragePoolView", 4, 'InstanceID="0_'),
                 ("QEL_EnclosureChassis", 1, 'CreationClassName="QEL_Enclosure"'),
                 ("QEL_SESElement", 9, 'CreationClassName="QEL_SESElement"'),
                 ("QEL_PrimordialFixedStorageSettings", 18, 'InstanceID="'),
                 ("QEL_ConcreteJob", 0, 'InstanceID="'),
                 ("QEL_ClientService", 1, 'Name="QEL_ClientService"')]
# The RAID provider's own profile, controller, capabilities and
# event classes, with the instances each answers over the two
# simulated controllers, and whether a get by each enumerated path is tried
# (the association paths hold references).
HHR_CLASSES = [(INTEROP, "QEL_RegisteredProfile", 4, True), (INTEROP, "QEL_RegisteredSubProfile", 14, True),
               (INTEROP, "QEL_SubProfileRequiresProfile", 17, False),
               # The eight drives' identities, each controller's firmware,
               # driver and BIOS identities and the provider's own.
               (INTEROP, "QEL_SoftwareIdentityConformsToProfile", 15, False),
               (NAMESPACE, "QEL_ControllerComputerSystem", 2, True), (NAMESPACE, "QEL_ViewCapabilities", 1, True),
               (NAMESPACE, "QEL_EventIndication", 0, False),
               # The rich controller's five serial SCSI drives and its serial
               # ATA drive, the older one's two parallel ones.
               (NAMESPACE, "QEL_DiskDrive", 8, True), (NAMESPACE, "QEL_DiskDriveSASPort", 5, True),
               (NAMESPACE, "QEL_DiskDriveATAPort", 1, True), (NAMESPACE, "QEL_DiskDriveATAProtocolEndPoint", 1, True),
               (NAMESPACE, "QEL_DiskDriveSCSIProtocolEndPoint", 5, True),
               (NAMESPACE, "QEL_DiskDrivePhysicalPackage", 8, True),
               (NAMESPACE, "QEL_DiskDriveSoftwareIdentity", 8, True),
               (NAMESPACE, "QEL_ApplicationSoftwareIdentity", 1, True),
               (NAMESPACE, "QEL_DriverSoftwareIdentity", 2, True), (NAMESPACE, "QEL_FirmwareSoftwareIdentity", 2, True),
               (NAMESPACE, "QEL_BiosSoftwareIdentity", 2, True),
               # Each controller's parts; the rich one reports a backup unit,
               # and its SES-2 enclosure four slots, two fans, a power supply
               # and a sensor; no performance mode is ever enumerated.
               (NAMESPACE, "QEL_PortController", 2, True), (NAMESPACE, "QEL_SCSIProtocolController", 2, True),
               (NAMESPACE, "QEL_AlarmDevice", 2, True), (NAMESPACE, "QEL_Card", 2, True),
               (NAMESPACE, "QEL_Product", 2, True), (NAMESPACE, "QEL_Battery", 1, True),
               (NAMESPACE, "QEL_EnclosureFan", 2, True), (NAMESPACE, "QEL_EnclosurePowerSupply", 1, True),
               (NAMESPACE, "QEL_EnclosureSensor", 1, True), (NAMESPACE, "QEL_EnclosureDiskDriveSlot", 4, True),
               (NAMESPACE, "QEL_PerfModeProps", 0, False),
               # The rich controller's four connector devices and its eight
               # PHYs with its five SAS drives' ones (the serial ATA drive has
               # none); the older controller reports neither. Each controller
               # has its endpoints and target port.
               (NAMESPACE, "QEL_SASInitiatorPort", 4, True), (NAMESPACE, "QEL_InitiatorSASPhy", 13, True),
               (NAMESPACE, "QEL_InitiatorSCSIProtocolEndPoint", 2, True),
               (NAMESPACE, "QEL_InitiatorATAProtocolEndPoint", 2, True),
               (NAMESPACE, "QEL_DATargetPort", 2, True), (NAMESPACE, "QEL_TargetSCSIProtocolEndPoint", 2, True)]
# The service, pool, volume, capabilities and settings classes over the two
# simulated controllers: one service, primordial pool and capabilities of
# each per controller; the rich controller's four pools, their capabilities
# and fixed settings; a setting per volume; no generated setting yet.
POOL_CLASSES = [("QEL_StorageConfigurationService", 2), ("QEL_PrimordialStoragePool", 2),
                ("QEL_ConcreteStoragePool", 4), ("QEL_StorageVolume", 5),
                ("QEL_PrimordialStoragePoolCapabilities", 2), ("QEL_StorageConfigurationCapabilities", 2),
                ("QEL_ConcreteStoragePoolCapabilities", 4), ("QEL_PrimordialGeneratedStorageSettings", 0),
                ("QEL_ConcreteGeneratedStorageSettings", 0), ("QEL_ConcreteFixedStorageSettings", 4),
                ("QEL_VolumeStorageSetting", 5)]
COMPUTER_SYSTEM = "QEL_ControllerComputerSystem"
# The RAID provider's view capabilities and conforms-to associations
# (provider "KalvorinSim"), over the two simulated controllers: the
# instances each answers and a text every association path carries.
RAID_ASSOCIATIONS = [("QEL_ViewElementCapabilities", 2, "QELViewCapability"),
                     ("QEL_ControllerComputerSystemConformsToProfile", 2, "SNIA+HHRC+1.3.0"),
                     ("QEL_PortControllerConformsToProfile", 2, "SNIA+HHRC+1.3.0"),
                     ("QEL_HostComputerSystemConformsToProfile", 1, "SNIA+BaseServer+1.0.0")]
RAID_CACHE_FILL_SECONDS = 30
# More of the RAID provider's classes (provider "KalvorinSim"),
# with the instances each answers over its two simulated controllers, of
# which only the rich one reports a connector map: the associations of the
# rich controller's 4 SAS initiator ports and 13 PHYs (2 of them a port's
# own) and of each controller's endpoints and DA target port.
# Its drives' associations with their system, ports, packages and software
# identities, and the controllers' software: eight drives, five of them SAS,
# one ATA; firmware, driver and BIOS identities and the installed software
# of each of the two controllers.
RAID_DRIVE_ASSOCIATIONS = [("QEL_DiskDriveSystemDevice", 8), ("QEL_DiskDriveSASPortSystemDevice", 5),
                           ("QEL_DiskDriveATAPortSystemDevice", 1), ("QEL_DiskDrivePhysicalPackageRealizes", 8),
                           ("QEL_DiskDriveElementSoftwareIdentity", 8), ("QEL_FirmwareElementSoftwareIdentity", 2),
                           ("QEL_DriverElementSoftwareIdentity", 2), ("QEL_BiosElementSoftwareIdentity", 2),
                           ("QEL_InstalledSoftwareIdentity", 2)]
RAID_PORT_ASSOCIATIONS = [("QEL_SASInitiatorPortSystemDevice", 4), ("QEL_SASPhySystemDevice", 13),
                          ("QEL_SASInitiatorPhyConcreteComponent", 2),
                          ("QEL_InitiatorSCSIDeviceSAPImplementation", 4),
                          ("QEL_InitiatorSCSIProtocolHostedAccessPoint", 2),
                          ("QEL_InitiatorATAProtocolHostedAccessPoint", 2), ("QEL_InitiatorATASCSIBindsTo", 2),
                          ("QEL_DATargetPortSystemDevice", 2), ("QEL_TargetSCSIDeviceSAPImplementation", 2),
                          ("QEL_TargetSCSIProtocolHostedAccessPoint", 2)]
# Its extents and sparing collections and their associations, in order: a
# count names the class whose count it must equal. One primordial extent per
# drive and a chunk extent per drive's share of a pool; a composite extent, a
# dedicated redundancy set and a controller pair per pool; a global set and a
# failover collection per controller; no remaining extent.
RAID_EXTENT_CLASSES = [("QEL_PrimordialStorageExtent", 8), ("QEL_ConcreteStorageExtent", 11),
                       ("QEL_RemainingStorageExtent", 0), ("QEL_CompositeExtent", 4),
                       ("QEL_DedicatedStorageRedundancySet", "QEL_CompositeExtent"),
                       ("QEL_GlobalStorageRedundancySet", 2), ("QEL_FailoverStorageExtentsCollection", 2),
                       ("QEL_PrimordialToConcreteBasedOn", "QEL_ConcreteStorageExtent"),
                       ("QEL_MediaPresent", "QEL_PrimordialStorageExtent"),
                       ("QEL_PrimordialPoolToPrimordialExtentConcreteComponent", "QEL_PrimordialStorageExtent"),
                       ("QEL_PrimordialAssociatedComponentExtent", "QEL_PrimordialStorageExtent"),
                       ("QEL_ConcreteComponent", 9), ("QEL_AssociatedComponentExtent", "QEL_ConcreteComponent"),
                       ("QEL_ConcretePoolConcreteDependency", "QEL_ConcreteComponent"),
                       ("QEL_StorageVolumeConcreteDependency", 11), ("QEL_AssociatedRemainingExtent", 0),
                       ("QEL_VolumeToCompositeExtentBasedOn", 4),
                       ("QEL_CompositeExtentSystemDevice", "QEL_CompositeExtent")]
# Its flattened source and primordial pool views and the associations of its
# views: a primordial pool view per controller, the rich controller's one
# source pool, and each drive, pool and volume view tied to its controller
# and to the element it flattens. The source pool is the source of the rich
# controller's migration and feeds the pool view of its destination.
RAID_VIEW_CLASSES = [("QEL_SourceStoragePoolView", 1), ("QEL_PrimordialStoragePoolView", 2),
                     ("QEL_SystemComponent", 2), ("QEL_CSBaseInstance", 2),
                     ("QEL_DDBaseInstance", "QEL_PrimordialStorageExtent"),
                     ("QEL_DiskDriveViewSystemDeviceView", "QEL_PrimordialStorageExtent"),
                     ("QEL_DiskDriveViewSystemDeviceViewView", "QEL_PrimordialStorageExtent"),
                     ("QEL_ContainerView", "QEL_PrimordialStorageExtent"),
                     ("QEL_CSPBaseInstance", "QEL_CompositeExtent"),
                     ("QEL_HostedStoragePoolView", "QEL_CompositeExtent"),
                     ("QEL_PSPBaseInstance", "QEL_PrimordialStoragePoolView"),
                     ("QEL_SVBaseInstance", 5), ("QEL_VolumeViewSystemDeviceView", "QEL_SVBaseInstance"),
                     ("QEL_VolumeViewSystemDeviceViewView", "QEL_SVBaseInstance"),
                     ("QEL_ParentToChildPoolViewView", 1)]
# Its controllers' hardware and enclosure associations: each controller's
# alarm, port controller, card and product; the rich controller's 4
# initiator ports; a protocol controller's volumes; the 5 SAS drives'
# endpoints and the card's 8 drive packages; the rich controller's one
# enclosure with its 9 SES elements and 4 slots, 3 of them holding a drive.
RAID_HARDWARE_ASSOCIATIONS = [
    ("QEL_AssociatedAlarm", 2), ("QEL_LogicalIdentity", 2), ("QEL_AlarmSystemDevice", 2),
    ("QEL_ComputerSystemPackage", 2), ("QEL_CardPhysicalComponent", 2), ("QEL_Realizes", 2),
    ("QEL_PortControllerSystemDevice", 2), ("QEL_ProtocolControllerSystemDevice", 2),
    ("QEL_SCSISAPAvailableForElement", 2), ("QEL_ControlledBy", "QEL_SASInitiatorPortSystemDevice"),
    ("QEL_SCSIProtocolControllerForUnit", "QEL_SVBaseInstance"), ("QEL_SASSAPAvailableForElement", 5),
    ("QEL_SCSIDeviceSAPImplementation", "QEL_SASSAPAvailableForElement"),
    ("QEL_Container", "QEL_PrimordialStorageExtent"), ("QEL_EnclosureSystemPackage", 1),
    ("QEL_SESElementRealizes", 9), ("QEL_EnclosureConnectorOnPackage", 4),
    ("QEL_EnclosureContainer", "QEL_EnclosureConnectorOnPackage"), ("QEL_EnclosurePackageInConnector", 3)]
# The associations of the rich controller's serial ATA drive, its backup
# unit and its enclosure's two fans, power supply and sensor: the drive's
# port with its endpoint and the endpoint with the drive; the battery with
# the port controller it backs and with its system; each part realized by
# the enclosure and a device of the controller's system.
RAID_PART_ASSOCIATIONS = [("QEL_SATADeviceSAPImplementation", 1), ("QEL_SATASAPAvailableForElement", 1),
                          ("QEL_AssociatedBattery", 1), ("QEL_BatterySystemDevice", 1),
                          ("QEL_EnclosureFanRealizes", 2), ("QEL_EnclosureFanSystemDevice", 2),
                          ("QEL_EnclosurePowerSupplyRealizes", 1), ("QEL_EnclosurePowerSupplySystemDevice", 1),
                          ("QEL_EnclosureSensorRealizes", 1), ("QEL_EnclosureSensorSystemDevice", 1)]
# Its flattened drive, pool and volume views, in the namespace of its pool
# views: one per drive, pool and volume the associations above tied them to.
RAID_FLATTENED_VIEWS = [("QEL_DiskDriveView", "QEL_DDBaseInstance"),
                        ("QEL_ConcreteStoragePoolView", "QEL_CSPBaseInstance"),
                        ("QEL_StorageVolumeView", "QEL_SVBaseInstance")]
ASSOCIATION = "QEL_HostComputerSystemPackage"
ASSOCIATION_SUPERCLASS = "CIM_SystemPackaging"
PLAIN_USER = "realom"
ALERT_INTERVAL_MS = 50
WAIT_SECONDS = 10
# The tiering provider polls its driver every 5 s.
TIERING_WAIT_SECONDS = 20
# After the provider has collected an event from the driver, the time its
# indication has to reach the listener.
DELIVERY_GRACE_SECONDS = 2
# Driver events (code, text, Id, ActionId) and the indication each becomes
# through the run's event descriptions (sfcb_run.py): a volume created, whose
# feature bits (0x100, tiered) and size in sectors are rewritten into words,
# and a pool level change. "eventCode" is the code's hexadecimal text read as
# a decimal number.
VOLUME_CREATED = ((0x401, "created [vv1] [256] [2097152]", 7, 9),
                  {"eventCode": "401", "eventType": "3", "Id": "7", "ActionId": "9",
                   "eventDesc": "Virtual volume vv1 (Tiered, 1.00 GB) created"})
POOL_LEVEL_CHANGED = ((0x20A, "level of [Pool1] now [3]", 8, 10),
                      {"eventCode": "20", "eventType": "3", "Id": "8", "ActionId": "10",
                       "eventDesc": "Pool Pool1 level changed to 1"})
SEQUENTIAL_REQUESTS = 2000
# The RAID provider with its own event manager and monitor: a
# verify it starts on logical drive 1 of the rich controller (pool 0_1) is
# seen by the monitor as a verify started (307) on that drive.
EVENT_INDICATION = "QEL_EventIndication"
VERIFIED_POOL = "0_1"
VERIFY_STARTED = "307"
VERIFIED_DRIVE = "0_2147483647_1_2147483647_2147483647"
# The monitor's start and first passes (it polls every 5 s) after the
# subscription has loaded the provider.
MONITOR_START_SECONDS = 12
# Time for the monitor to see the verify start and for the listener (once a
# second) to deliver it; then one more poll, in which nothing else may come.
RAID_EVENT_WAIT_SECONDS = 30
RAID_POLL_SECONDS = 5


class CheckFailed(Exception):
    pass


def expect(condition, reason):
    if not condition:
        raise CheckFailed(reason)


class Context:
    """What the checks share: the run, the clients and the subscriptions."""

    def __init__(self, run, tiering_driver):
        self.run = run
        self.tiering_driver = tiering_driver
        self.client = cimxml.Client(run.port, "root", run.password)
        self.listener = cimxml.Listener()
        self.subscriptions = {}
        self.provider_pid = None

    # wbemcli, with a time limit: a provider process that died leaves sfcb's
    # HTTP process waiting for its answer.
    def wbemcli(self, operation, target, *args, user="root", options=()):
        url = f"http://{user}:{self.run.password}@127.0.0.1:{self.run.port}/{target}"
        try:
            done = subprocess.run(["wbemcli", operation, *options, url, *args], capture_output=True, text=True,
                                  timeout=30)
        except subprocess.TimeoutExpired:
            raise CheckFailed(f"wbemcli {operation} got no answer within 30 s")
        return done.returncode, done.stdout.strip(), " ".join(done.stderr.replace("*", " ").split())

    def wbemcli_ok(self, operation, target, *args, **kwargs):
        rc, out, err = self.wbemcli(operation, target, *args, **kwargs)
        expect(rc == 0, f"wbemcli {operation} failed: {err or rc}")
        return [line for line in out.splitlines() if line.strip()]

    def instance_path(self, cls, name, namespace=TEST_NAMESPACE):
        return f'{namespace}:{cls}.Name="{name}"'

    def full_instance_path(self, cls, name, namespace=TEST_NAMESPACE):
        # wbemcli's cm refuses a path with a single key.
        return f'{namespace}:{cls}.CreationClassName="{cls}",Name="{name}"'

    # --- indications -------------------------------------------------------

    def subscribe(self, label, indication=ALERT, source_namespace=TEST_NAMESPACE):
        client = self.client
        filter_name = client.create_instance(
            INTEROP, "CIM_IndicationFilter",
            cimxml.string_property("Name", f"realom-{label}") +
            cimxml.string_property("Query", f"SELECT * FROM {indication}") +
            cimxml.string_property("QueryLanguage", "WQL") +
            cimxml.string_property("SourceNamespace", source_namespace))
        handler_name = client.create_instance(
            INTEROP, "CIM_ListenerDestinationCIMXML",
            cimxml.string_property("Name", f"realom-{label}") +
            cimxml.string_property("Destination", self.listener.destination(f"/{label}")))
        client.create_instance(
            INTEROP, "CIM_IndicationSubscription",
            cimxml.reference_property("Filter", "CIM_IndicationFilter", filter_name) +
            cimxml.reference_property("Handler", "CIM_ListenerDestinationCIMXML", handler_name) +
            cimxml.uint16_property("SubscriptionState", 2))
        # sfcb refuses the name it answered (its references carry host and
        # namespace) in a DeleteInstance: the keys name filter and handler.
        self.subscriptions[label] = cimxml.reference_instance_name(
            "CIM_IndicationSubscription", {"Filter": filter_name, "Handler": handler_name})

    def unsubscribe(self, label):
        expect(label in self.subscriptions, f"no subscription {label} to remove")
        self.client.delete_instance(INTEROP, self.subscriptions.pop(label))

    def received(self, label, indication=ALERT):
        return self.listener.received(f"/{label}", indication)

    def wait_for_more(self, label, more=1, indication=ALERT, seconds=WAIT_SECONDS):
        """Whether `more` indications beyond the present count reach the
        subscription's listener in time."""
        target = self.received(label, indication) + more
        return eventually(lambda: self.received(label, indication) >= target, seconds)

    def push_tiering_event(self, event):
        """Queues the driver event; returns the driver's journal mark."""
        code, text, event_id, action_id = event
        return self.tiering_driver.push_event(int(time.time()), code, text, event_id, action_id)

    def tiering_events_collected(self, mark):
        """Waits until the tiering provider has collected the driver's events
        after the mark, then for the time a delivery takes."""
        if not eventually(lambda: self.tiering_driver.events_collected_since(mark), TIERING_WAIT_SECONDS):
            raise CheckFailed(f"the tiering provider did not collect the driver's events within "
                              f"{TIERING_WAIT_SECONDS} s")
        time.sleep(DELIVERY_GRACE_SECONDS)


def eventually(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.05)
    return condition()


# --- the checks ----------------------------------------------------------------


def enumerated(c, target, count):
    """The names and instances of a class, which must be `count` each."""
    names = c.wbemcli_ok("ein", target)
    instances = c.wbemcli_ok("ei", target)
    expect(len(names) == count and len(instances) == count,
           f"{len(names)} names and {len(instances)} instances, expected {count}")
    return names, instances


def enumerate_class(cls, count):
    def check(c):
        enumerated(c, f"{TEST_NAMESPACE}:{cls}", count)
        if c.provider_pid is None:
            pids = c.run.provider_pids()
            expect(len(pids) == 1, f"{len(pids)} provider processes after the first request")
            c.provider_pid = pids[0]
    return check


def wrong_password_refused(c):
    stranger = cimxml.Client(c.run.port, "root", "not-" + c.run.password)
    try:
        stranger.enumerate_instance_names(TEST_NAMESPACE, HOST_SYSTEM)
    except cimxml.CimError as refusal:
        expect("HTTP 401" in str(refusal), f"refused with {refusal}, expected HTTP 401")
        return
    finally:
        stranger.close()
    raise CheckFailed("answered a request without the run's password")


def get_by_enumerated_path(c):
    first = c.wbemcli_ok("ein", f"{TEST_NAMESPACE}:{HOST_SYSTEM}")[0]
    path = first.split("/", 1)[1]
    found = c.wbemcli_ok("gi", path)
    key = re.search(r'Name="[^"]*"', first).group(0)
    expect(len(found) == 1 and key in found[0], f"gi {path} answered {found}")


def controller_key(text):
    found = re.search(r'CSName="([^"]*)"', text)
    return found.group(1) if found else None


def enumerate_controllers(c):
    # The first request starts the RAID provider, whose cache fills after.
    eventually(lambda: len(c.wbemcli_ok("ein", f"{NAMESPACE}:{CONTROLLER_VIEW}")) == len(CONTROLLER_NAMES),
               RAID_CACHE_FILL_SECONDS)
    names = c.wbemcli_ok("ein", f"{NAMESPACE}:{CONTROLLER_VIEW}")
    instances = c.wbemcli_ok("ei", f"{NAMESPACE}:{CONTROLLER_VIEW}")
    expect(sorted(map(controller_key, names)) == CONTROLLER_NAMES, f"names {names}, expected {CONTROLLER_NAMES}")
    expect(sorted(map(controller_key, instances)) == CONTROLLER_NAMES,
           f"instances of {[controller_key(i) for i in instances]}, expected {CONTROLLER_NAMES}")
    for instance in instances:
        expect('CSCreationClassName="QEL_ControllerComputerSystem"' in instance,
               f"{controller_key(instance)} without its creation class name")


def get_controller_by_enumerated_path(c):
    for name in c.wbemcli_ok("ein", f"{NAMESPACE}:{CONTROLLER_VIEW}"):
        path = name.split("/", 1)[1]
        found = c.wbemcli_ok("gi", path)
        expect(len(found) == 1 and controller_key(found[0]) == controller_key(name), f"gi {path} answered {found}")


def storage_view(cls, count, key):
    def check(c):
        names = c.wbemcli_ok("ein", f"{NAMESPACE}:{cls}")
        instances = c.wbemcli_ok("ei", f"{NAMESPACE}:{cls}")
        expect(len(names) == count and len(instances) == count,
               f"{len(names)} names and {len(instances)} instances, expected {count}")
        expect(all(key in line for line in names + instances), f"not every one carries {key}")
        if count == 0:
            rc, out, err = c.wbemcli("gi", f'{NAMESPACE}:{cls}.InstanceID="none"')
            expect(rc != 0 and "(6)" in err, f"gi of an absent instance answered rc {rc}: {err or out}")
            return
        for name in (names[0], names[-1]):
            path = name.split("/", 1)[1]
            found = c.wbemcli_ok("gi", path)
            expect(len(found) == 1 and key in found[0], f"gi {path} answered {found}")
    return check


def hhr_class(namespace, cls, count, get_each):
    def check(c):
        names, _ = enumerated(c, f"{namespace}:{cls}", count)
        if not get_each:
            return
        for name in names:
            path = name.split("/", 1)[1]
            found = c.wbemcli_ok("gi", path)
            expect(len(found) == 1, f"gi {path} answered {found}")
    return check


# Instances whose properties the staged classes must all declare: the rich
# controller's supercapacitor unit and its performance mode 30, kept with
# every parameter valid (sfcb_run.py's scenario). A performance mode is
# only ever got, never enumerated.
CARRIED_PROPERTIES = [
    ("QEL_Battery", {"SystemCreationClassName": COMPUTER_SYSTEM, "SystemName": "qelController_0",
                     "CreationClassName": "QEL_Battery", "DeviceID": "0_0"},
     ("isSuperCap", "superCapBUStatus", "superCapBUStorageStatus", "superCapBUFuelStatus",
      "superCapBUFuelCurrentTemp", "isSuperCapTempThreshold", "superCapBUFuelTempThreshold",
      "superCapBUFuelVoltage", "superCapBUFuelLifeTimeMaxTemperature", "superCapBUFuelLifeTimeMinTemperature",
      "superCapBUFuelMaxVoltage", "superCapBUFuelLifeTimeMaxVoltage", "superCapBUFuelMaxCurrentDraw",
      "superCapBUFuelCurrentDraw", "superCapBUHealth", "superCapBUErrorCode", "superCapBUFuelChargeLevel",
      "superCapBUFuelLifeTimeEstimate")),
    ("QEL_PerfModeProps", {"PerfMode": "0_MIN"},
     ("PerfMode", "RepPreFetchFlag", "IOSortFlag", "InsertLRU", "DynamicShare", "ReadLoadByPass",
      "WriteLoadByPass", "LargeWriteByPass", "IOCoal", "CacheMaxDirty", "CacheDemandFlushThr", "CachePageSize",
      "CacheReservedForInactive", "CacheAdditionalWrites", "CacheMinFlushStripe", "CacheBypassWriteIOSize",
      "IOLimitSataHdd", "IOLimitSataSsd", "IOLimitSasHdd", "IOLimitSasSsd", "R1SeqReadLowQDThreshold",
      "R1SeqDetectionThreshold")),
]


def carried_properties(cls, keys, wanted):
    """GetInstance answers each wanted property, and the class as sfcb keeps
    it declares every property answered with the type it comes with."""
    def check(c):
        walker = Walker(c.client)
        path = cim_paths.Path(NAMESPACE, cls, keys, cimxml.instance_name(cls, keys))
        got = walker.get(NAMESPACE, path)
        expect(got is not None, f"no instance {path!r}")
        missing = [name for name in wanted if name.lower() not in got]
        expect(not missing, f"not answered: {', '.join(missing)}")
        types = walker.get_class(NAMESPACE, cls).types
        misfits = [f"{kind} {name} (declared {types.get(lower, 'not at all')})"
                   for lower, (name, kind, _) in got.items() if types.get(lower) != kind]
        expect(not misfits, f"answered otherwise than declared: {', '.join(misfits)}")
    return check


def setting_made_from_capabilities(c):
    # CreateSetting on a concrete pool's capabilities stores one setting,
    # got back by its key; a second call stores nothing.
    capabilities = cimxml.instance_name("QEL_ConcreteStoragePoolCapabilities", {"InstanceID": "0_1"})
    setting_type = '<PARAMVALUE NAME="SettingType" PARAMTYPE="uint16"><VALUE>3</VALUE></PARAMVALUE>'
    returned, _ = c.client.invoke_method(NAMESPACE, capabilities, "CreateSetting", setting_type)
    expect(returned == "0", f"CreateSetting answered {returned}")
    names = c.wbemcli_ok("ein", f"{NAMESPACE}:QEL_ConcreteGeneratedStorageSettings")
    expect(len(names) == 1 and 'InstanceID="ConcretePool_GeneratedSetting_0_1"' in names[0], f"listed {names}")
    found = c.wbemcli_ok("gi", names[0].split("/", 1)[1])
    expect(len(found) == 1 and "ChangeableType=1" in found[0], f"gi answered {found}")
    try:
        returned, _ = c.client.invoke_method(NAMESPACE, capabilities, "CreateSetting", setting_type)
        expect(returned != "0", "a second CreateSetting answered 0")
    except cimxml.CimError:
        pass
    expect(len(c.wbemcli_ok("ein", f"{NAMESPACE}:QEL_ConcreteGeneratedStorageSettings")) == 1, "a second setting")


def foreign_pool_not_deleted(c):
    # Controller 1's service refuses controller 0's pool before anything
    # reaches a controller.
    service = cimxml.instance_name("QEL_StorageConfigurationService", {
        "CreationClassName": "QEL_StorageConfigurationService", "Name": "StorageConfigurationService_1",
        "SystemCreationClassName": "QEL_ControllerComputerSystem", "SystemName": "qelController_1"})
    pool = cimxml.instance_name("QEL_ConcreteStoragePool", {"InstanceID": "0_1"})
    argument = (f'<PARAMVALUE NAME="Pool" PARAMTYPE="reference"><VALUE.REFERENCE><INSTANCEPATH>'
                f'<NAMESPACEPATH><HOST>localhost</HOST>{cimxml._namespace_xml(NAMESPACE)}</NAMESPACEPATH>'
                f'{pool}</INSTANCEPATH></VALUE.REFERENCE></PARAMVALUE>')
    try:
        returned, _ = c.client.invoke_method(NAMESPACE, service, "DeleteStoragePool", argument)
        expect(returned != "0", "DeleteStoragePool through another controller's service answered 0")
    except cimxml.CimError:
        pass
    expect("Supplied Pool controllerID mismatches with StorageConfigurationService controllerID" in raid_log(c),
           "the refusal was not logged")
    expect(len(c.wbemcli_ok("ein", f"{NAMESPACE}:QEL_ConcreteStoragePool")) == 4, "a pool went")


# From a registered subprofile to the software identities that conform to
# it, in the provider's namespace.
def conforming_identities(profile, identity_classes):
    def check(c):
        source = f'{INTEROP}:QEL_RegisteredSubProfile.InstanceID="{profile}"'
        ends = c.wbemcli_ok("ain", source, options=("-ac", "QEL_SoftwareIdentityConformsToProfile"))
        found = sorted(re.search(r":(QEL_\w+)\.", end).group(1) for end in ends)
        expect(found == sorted(identity_classes), f"answered {ends}")
        expect(all(f"{NAMESPACE}:" in end for end in ends), f"far ends outside {NAMESPACE}: {ends}")
    return check


def profile_references_name_the_interop_namespace(c):
    # The controllers' profile references name the namespace where sfcb
    # holds the registered profiles, and lead to a profile there.
    target = f"{NAMESPACE}:QEL_ControllerComputerSystemConformsToProfile"
    eventually(lambda: len(c.wbemcli_ok("ein", target)) == 2, RAID_CACHE_FILL_SECONDS)
    # wbemcli prints a key reference quoted or bare, whichever it got.
    for name in c.wbemcli_ok("ein", target):
        found = re.search(r'ConformantStandard=\\?"?(?://[^/]*/)?([^:,"]+):QEL_RegisteredProfile\.InstanceID=\\?"([^"\\]+)',
                          name)
        expect(found is not None and found.group(1) == INTEROP, f"the profile reference of {name}")
        got = c.wbemcli_ok("gi", f'{INTEROP}:QEL_RegisteredProfile.InstanceID="{found.group(2)}"')
        expect(len(got) == 1, f"gi of the profile {found.group(2)} answered {got}")


def raid_association(cls, count, carried):
    def check(c):
        # The first request starts the provider, whose cache fills after.
        target = f"{NAMESPACE}:{cls}"
        eventually(lambda: len(c.wbemcli_ok("ein", target)) == count, RAID_CACHE_FILL_SECONDS)
        names, _ = enumerated(c, target, count)
        expect(all(carried in name for name in names), f"not every one carries {carried}: {names}")
    return check


# An association path's references by role: wbemcli prints each one quoted,
# its own quotes escaped.
def association_references(path):
    body = re.search(r":QEL_\w+\.(.*)$", path).group(1)
    return {role: value.replace('\\"', '"')
            for role, value in re.findall(r'(\w+)="((?:[^"\\]|\\.)*)"', body) if ":" in value}


def reference_target(reference):
    # A reference may carry a host; the client takes namespace:class.keys.
    return re.sub(r"^(?://[^/]*/|[^/:]*:\d+/)", "", reference)


def raid_class_walk(cls, count, namespace=NAMESPACE):
    """Names and instances of one of the provider's classes, `count` of each
    or as many as the class of that name answered before; an association's
    first instance leads through ain from one end to the other, an instance
    class's first name is got back."""
    def check(c):
        answered = c.__dict__.setdefault("raid_counts", {})
        expected = answered.get(count) if isinstance(count, str) else count
        expect(expected is not None, f"{count} was not enumerated before {cls}")
        names, _ = enumerated(c, f"{namespace}:{cls}", expected)
        answered[cls] = len(names)
        if not names:
            return
        references = association_references(names[0])
        if not references:
            expect('\\"' not in names[0], f"references of {names[0]} not read")
            got = c.wbemcli_ok("gi", reference_target(names[0]))
            expect(len(got) == 1, f"gi of {names[0]} answered {got}")
            return
        expect(len(references) == 2, f"no two references in {names[0]}")
        (near_role, near), (_, far) = sorted(references.items())
        ends = c.wbemcli_ok("ain", reference_target(near), options=("-ac", cls))
        far_keys = re.findall(r'="((?:[^"\\]|\\.)*)"', far.split(".", 1)[1])
        expect(any(all(key in end for key in far_keys) for end in ends),
               f"ain from the {near_role} {near} answered {ends}, without {far}")
    return check


def capabilities_of_a_controller(c):
    # From a controller's computer system through the association class to
    # the one capabilities instance.
    source = c.full_instance_path(COMPUTER_SYSTEM, "qelController_0", NAMESPACE)
    ends = c.wbemcli_ok("ain", source, options=("-ac", "QEL_ViewElementCapabilities"))
    expect(len(ends) == 1 and 'InstanceID="QELViewCapability"' in ends[0], f"ain answered {ends}")


def raid_log(c):
    with open(os.path.join(c.run.test_root, "var/log/SMIS.txt"), errors="replace") as log:
        return log.read()


def computer_system_rescan(c):
    # The name in either letter case reaches the gateway's routine table,
    # whatever the routine answers, and answers the same.
    path = f'{NAMESPACE}:{COMPUTER_SYSTEM}.CreationClassName="{COMPUTER_SYSTEM}",Name="qelController_1"'
    answers = []
    for method in ("Rescan", "rescan"):
        rc, out, err = c.wbemcli("cm", path, method)
        answers.append((rc, out.replace(method, "Rescan"), err))
    expect(answers[0] == answers[1], f"Rescan and rescan answered {answers}")
    text = raid_log(c)
    for method in ("Rescan", "rescan"):
        expect(f"Method {method} not supported on {COMPUTER_SYSTEM}." not in text, f"{method} was refused as not offered")


def method_as(user, expected_rc, expected_text):
    # On the host's own enumerated path: sfcb hands every method of the host
    # class to the RAID provider, which registers it too, whatever namespace
    # the path names, so a test-namespace host path names none of its hosts.
    def check(c):
        host = c.wbemcli_ok("ein", f"{NAMESPACE}:{HOST_SYSTEM}")[0].split("/", 1)[1]
        rc, out, err = c.wbemcli("cm", host, "RequestStateChange", user=user)
        if expected_rc == 0:
            expect(rc == 0, f"failed: {err or rc}")
            expect(re.search(r"RequestStateChange:\s*0\b", out) is not None, f"answered {out!r}")
        else:
            expect(rc != 0 and f"({expected_rc})" in err and expected_text in err, f"answered rc {rc}: {err or out}")
    return check


def call_controller(c, call):
    path = f'{NAMESPACE}:{CONTROLLER_VIEW}.CSCreationClassName="QEL_ControllerComputerSystem",CSName="qelController_0"'
    return c.wbemcli("cm", path, call)


def routine_list_not_offered(c):
    # The routine table's list is no method of the controller view: refused
    # before anything runs.
    rc, out, err = call_controller(c, "getRoutineList")
    expect(rc != 0 and "(1)" in err, f"answered rc {rc}: {err or out[:200]}")
    expect(f"Method getRoutineList not supported on {CONTROLLER_VIEW}." in raid_log(c), "not refused as not offered")


def routine_refused(c):
    # A changing routine needs its target's key, which a controller's path
    # lacks: refused before anything reaches the controllers.
    rc, out, err = call_controller(c, "InitVD.InitFlag=1,TaskPriority=1")
    expect(rc != 0 and "(1)" in err, f"answered rc {rc}: {err or out}")


def staged_file_read_back(c):
    # A new staging file is empty; a path outside the staging directory is
    # refused.
    rc, out, err = call_controller(c, "createFile")
    expect(rc == 0 and re.search(r"createFile:\s*0\b", out) is not None, f"createFile answered rc {rc}: {err or out}")
    made = re.search(r"fileName \(string\): (\S+)", out)
    expect(made is not None, f"no fileName in {out!r}")
    rc, out, err = call_controller(c, f'GetFile.FileName="{made.group(1)}"')
    expect(rc == 0 and re.search(r"FileSize \(uint32\): 0\b", out) is not None, f"GetFile answered rc {rc}: {err or out}")
    rc, out, err = call_controller(c, 'GetFile.FileName="/etc/passwd"')
    expect(rc != 0 and "(1)" in err, f"GetFile of /etc/passwd answered rc {rc}: {err or out}")


def client_service_role(c):
    path = c.wbemcli_ok("ein", f"{NAMESPACE}:QEL_ClientService")[0].split("/", 1)[1]
    rc, out, err = c.wbemcli("cm", path, "IsUserRoleAdmin")
    expect(rc == 0 and "Administrator" in out, f"IsUserRoleAdmin answered rc {rc}: {err or out}")


def alarm_device_of_controller_0(c):
    for line in c.wbemcli_ok("ei", f"{NAMESPACE}:QEL_AlarmDevice"):
        if "qelController_0" in line:
            return line
    return ""


def alarm_state_set(c):
    """Each alarm state the controller view's method sets shows on the alarm
    device once the refresh the method queued has run; the wait lasts while
    the alarm device's instance keeps changing. sfcb hands the argument on
    under the name the client wrote, in either case."""
    for state, argument in ((2, "AlarmState"), (1, "alarmstate")):
        rc, out, err = call_controller(c, f"SetAlarmState.{argument}={state}")
        expect(rc == 0, f"failed: {err or rc}")
        expect(re.search(r"SetAlarmState:\s*0\b", out) is not None, f"answered {out[:200]!r}")
        seen = [""]

        def shown():
            seen[0] = alarm_device_of_controller_0(c)
            return re.search(rf"\bAlarmState={state}\b", seen[0]) is not None
        wait_for_progress(f"the alarm device to show {state}", shown, lambda: seen[0], CheckFailed)


def alarm_state_refused(c):
    # Without its argument the setting is refused before the controller.
    rc, out, err = call_controller(c, "SetAlarmState")
    expect(rc != 0 and "(1)" in err, f"answered rc {rc}: {err or out}")


def chassis_methods(c):
    # The routine is reached by the name in either letter case and refuses a
    # call without "locateIN".
    path = c.wbemcli_ok("ein", f"{NAMESPACE}:QEL_EnclosureChassis")[0].split("/", 1)[1]
    for method in ("LocateEnclosure", "locateenclosure"):
        rc, out, err = c.wbemcli("cm", path, method)
        expect(rc != 0 and "(1)" in err, f"{method} answered rc {rc}: {err or out}")
    text = raid_log(c)
    for method in ("LocateEnclosure", "locateenclosure"):
        expect(f"Method {method} failed on QEL_EnclosureChassis." in text, f"{method} did not fail as refused")


def delete_logical_drive(c):
    # The mirror (logical drive 1) goes; asked again, the controller no
    # longer has it and the delete is not reported as done.
    rc, out, err = call_controller(c, "DeleteVD.PoolID=1")
    expect(rc == 0 and re.search(r"DeleteVD:\s*0\b", out) is not None, f"answered rc {rc}: {err or out[:200]}")
    rc, out, err = call_controller(c, "DeleteVD.PoolID=1")
    expect(rc != 0 or re.search(r"DeleteVD:\s*[1-9]", out) is not None,
           f"a second delete answered rc {rc}: {err or out[:200]}")


def modify_without_property_list(c):
    c.wbemcli_ok("mi", c.full_instance_path(HOST_SYSTEM, "host1"), 'Label="changed"')


def listed_but_not_sent(c):
    """sfcb makes the instance it hands the provider from the class: a
    declared property the client lists but does not send arrives with its
    class default, or none, so listing the controller system's ElementName
    (which its instances lack) changes nothing and is answered 0."""
    name = cimxml.instance_name(COMPUTER_SYSTEM, {"CreationClassName": COMPUTER_SYSTEM, "Name": CONTROLLER_NAMES[0]})
    before = cim_paths.single_instance(c.client.get_instance(NAMESPACE, name))
    body = (f'<IPARAMVALUE NAME="ModifiedInstance"><VALUE.NAMEDINSTANCE>{name}'
            f'<INSTANCE CLASSNAME="{COMPUTER_SYSTEM}"></INSTANCE></VALUE.NAMEDINSTANCE></IPARAMVALUE>'
            '<IPARAMVALUE NAME="PropertyList"><VALUE.ARRAY><VALUE>ElementName</VALUE></VALUE.ARRAY></IPARAMVALUE>')
    try:
        c.client.call(NAMESPACE, "ModifyInstance", body)
    except cimxml.CimError as error:
        raise CheckFailed(f"answered {error.code}: {error}")
    after = cim_paths.single_instance(c.client.get_instance(NAMESPACE, name))
    expect(after == before, "the instance read back differs")


# The far ends (ain) or the association paths (rin) of the source, each once
# (the test provider's two association classes answer the same far ends).
def association(operation, association_class):
    # References name the association class as their result class.
    class_option = "-ac" if operation == "ain" else "-arc"

    def ends(c, cls):
        source = c.full_instance_path(HOST_SYSTEM, "host0")
        return sorted(set(c.wbemcli_ok(operation, source, options=(class_option, cls) if cls else ())))

    def check(c):
        baseline = ends(c, ASSOCIATION)
        expect(baseline, f"{operation} with {ASSOCIATION} answered nothing")
        if association_class == ASSOCIATION:
            return
        answered = ends(c, association_class)
        if association_class:
            expect(answered == baseline, f"answered {answered}, with the class itself {baseline}")
        else:
            # Every association class of the source answers, the test
            # provider's other one included.
            missing = sorted(set(baseline) - set(answered))
            expect(not missing, f"answered {answered}, without {missing}")
    return check


def sequential_requests(c):
    host = cimxml.instance_name(HOST_SYSTEM, {"CreationClassName": HOST_SYSTEM, "Name": "host1"})
    try:
        for i in range(SEQUENTIAL_REQUESTS):
            try:
                if i % 2:
                    c.client.enumerate_instance_names(TEST_NAMESPACE, HOST_SYSTEM)
                else:
                    c.client.get_instance(TEST_NAMESPACE, host)
            except (cimxml.CimError, OSError) as error:
                raise CheckFailed(f"request {i + 1} of {SEQUENTIAL_REQUESTS}: {error}")
    finally:
        c.client.close()
    same_provider_process(c)


# The seeded driver's logical devices, as the tiering provider names them.
TIERING_DEVICE_NAMES = ["sdb", "sdc", "sdd", "sde"]


def tiering_beside_raid(c):
    names, instances = enumerated(c, f"{TIERING_NAMESPACE}:{TIERING_DEVICE}", len(TIERING_DEVICE_NAMES))
    for device in TIERING_DEVICE_NAMES:
        expect(sum(f'DeviceName="{device}"' in line for line in instances) == 1,
               f"device {device} not enumerated once among {instances}")
    tiering = c.run.provider_pids(TIERING_PROVIDER_LIBRARY)
    expect(len(tiering) == 1 and tiering != [c.provider_pid],
           f"tiering provider processes {tiering}, the RAID provider's {c.provider_pid}")
    # The RAID provider still answers beside it.
    enumerate_class(HOST_SYSTEM, 3)(c)


def tiering_delete_as(user, expected_rc):
    """A delete of an enumerated logical device: refused, and the device is
    still enumerated."""
    def check(c):
        path = c.wbemcli_ok("ein", f"{TIERING_NAMESPACE}:{TIERING_DEVICE}")[0].split("/", 1)[1]
        rc, out, err = c.wbemcli("di", path, user=user)
        expect(rc != 0 and f"({expected_rc})" in err, f"answered rc {rc}: {err or out}")
        enumerated(c, f"{TIERING_NAMESPACE}:{TIERING_DEVICE}", len(TIERING_DEVICE_NAMES))
    return check


# The tiering provider's own classes over the simulated tiering driver, and
# the instances each has there.
TIERING_CLASSES = [("TVX_VandrellProIdentity", 1), (TIERING_DEVICE, len(TIERING_DEVICE_NAMES)),
                   ("TVX_LogicalDevices", 1), ("TVX_VirtualPoolMember", 2), ("TVX_VirtualPool", 1),
                   ("TVX_VirtualPools", 1), ("TVX_VirtualVolumeSource", 1), ("TVX_VirtualVolume", 1),
                   ("TVX_VirtualVolumes", 1), ("TVX_TierService", 1)]
TIER_SERVICE = 'TVX_TierService.CreationClassName="TVX_TierService",Name="TVX_TierServiceInstance1"'


def tiering_class(cls, count):
    """`count` names and instances; a get by each enumerated name answers
    the properties of the instance enumerated under that name (wbemcli
    prints a get's answer after the path as it was asked, its numbers
    quoted)."""
    def check(c):
        names, instances = enumerated(c, f"{TIERING_NAMESPACE}:{cls}", count)
        for name in names:
            under = [line[len(name) + 1:] for line in instances if line.startswith(name + " ")]
            expect(len(under) == 1, f"{len(under)} instances enumerated under {name}: {instances}")
            got = c.wbemcli_ok("gi", name.split("/", 1)[1])
            expect(len(got) == 1 and got[0].endswith(" " + under[0]),
                   f"get by the enumerated path {name} answered {got}, enumerated {under[0]}")
    return check


def tiering_method(call, expected):
    def check(c):
        rc, out, err = c.wbemcli("cm", f"{TIERING_NAMESPACE}:{TIER_SERVICE}", call)
        expect(rc == 0, f"failed: {err or rc}")
        for text in expected:
            expect(text in out, f"{text!r} not in {out!r}")
    return check


# A routine the driver refuses: the call succeeds with the class's code and,
# where the driver gave one, its reason in "RetStat"; no members come back.
def tiering_method_refused(call, expected):
    def check(c):
        rc, out, err = c.wbemcli("cm", f"{TIERING_NAMESPACE}:{TIER_SERVICE}", call)
        expect(rc == 0, f"failed: {err or rc}")
        for text in expected:
            expect(text in out, f"{text!r} not in {out!r}")
        expect("Members (" not in out, f"members came back: {out!r}")
    return check


def enumerated_lines(c, cls):
    return c.wbemcli_ok("ei", f"{TIERING_NAMESPACE}:{cls}")


def tiering_id(c, cls, name_key, name, id_key):
    """The id of the enumerated instance of that name."""
    for line in enumerated_lines(c, cls):
        if f'{name_key}="{name}"' in line:
            found = re.search(rf"\b{id_key}=(\d+)", line)
            expect(found is not None, f"{cls} {name} has no {id_key}: {line}")
            return int(found.group(1))
    raise CheckFailed(f"no {cls} named {name} enumerated")


# The enumerated instances of `cls` whose line holds every text of `wanted`.
def holding(c, cls, wanted):
    return [line for line in enumerated_lines(c, cls) if all(text in line for text in wanted)]


def tiering_change(call, expected, cls, present=(), absent=(), ids=()):
    """A tier service method that changes the driver: the client's answer
    holds every expected text, and the next enumeration of `cls` shows an
    instance holding all of `present` and none holding `absent`. `ids` name
    the instances (class, name key, name, id key) whose ids fill the call's
    placeholders, in order."""
    def check(c):
        filled = call.format(*[tiering_id(c, *named) for named in ids])
        rc, out, err = c.wbemcli("cm", f"{TIERING_NAMESPACE}:{TIER_SERVICE}", filled)
        expect(rc == 0, f"{filled} failed: {err or rc}")
        for text in expected:
            expect(text in out, f"{text!r} not in {out!r}")
        if present:
            expect(holding(c, cls, present), f"no {cls} holds {list(present)} after {filled}")
        for text in absent:
            expect(not holding(c, cls, [text]), f"a {cls} still holds {text} after {filled}")
    return check


def provider_log_lines(c):
    with open(os.path.join(c.run.test_root, "var/log/TVX.txt"), errors="replace") as log:
        return log.read().splitlines()


def tiering_member_query(cls, id_key, ident, method, members):
    """A pool's or volume's member query on its enumerated path, and on a
    path that gives its id beside the creation class name (sent as CIM-XML:
    wbemcli's cm refuses a key the class does not declare): the members come
    back as embedded instances. An id no object has names no instance: not
    found (6)."""
    def members_on(c, path):
        returned, out = c.client.invoke_method(TIERING_NAMESPACE, path, method)
        expect(returned == "0", f"{method} answered {returned} with {out}")
        expect(len(out.get("Members", [])) == members, f"members {out.get('Members')}, expected {members}")

    def check(c):
        members_on(c, c.client.enumerate_instance_names(TIERING_NAMESPACE, cls)[0])
        members_on(c, cimxml.instance_name(cls, {"CreationClassName": cls, id_key: ident}))
        try:
            answer = c.client.invoke_method(TIERING_NAMESPACE,
                                            cimxml.instance_name(cls, {"CreationClassName": cls, id_key: 99}), method)
            raise CheckFailed(f"{method} on an id of nothing answered {answer}")
        except cimxml.CimError as error:
            expect(error.code == 6, f"{method} on an id of nothing answered {error}")
    return check


def tiering_method_not_offered(call, named):
    """A routine the service does not offer: the client gets a failure (1),
    the service logs the method as unsupported, nothing reaches the driver
    and the named instance is still enumerated."""
    def check(c):
        cls, name_key, name, _ = named
        filled = call.format(tiering_id(c, *named))
        method = filled.split(".", 1)[0]
        mark, logged = c.tiering_driver.journal_mark(), len(provider_log_lines(c))
        rc, out, err = c.wbemcli("cm", f"{TIERING_NAMESPACE}:{TIER_SERVICE}", filled)
        expect(rc != 0 and "(1)" in err, f"answered rc {rc}: {err or out}")
        expect(any(f"Unsupported Method: {method}" in line for line in provider_log_lines(c)[logged:]),
               f"the service did not log {method} as unsupported")
        sent = c.tiering_driver.requests_since(mark)
        expect(not sent, f"requests {[hex(code) for code in sent]} reached the driver")
        expect(holding(c, cls, [f'{name_key}="{name}"']), f"{cls} {name} is gone")
    return check


# The driver's instances the changes below name: the pool and volume a
# client creates, and the volume that caches a logical device.
MADE_POOL = ("TVX_VirtualPool", "Name", "made", "VirtualPoolId")
RENAMED_POOL = ("TVX_VirtualPool", "Name", "renamed", "VirtualPoolId")
MADE_VOLUME = ("TVX_VirtualVolume", "VolumeName", "madevol", "VirtualVolumeId")
CHANGED_VOLUME = ("TVX_VirtualVolume", "VolumeName", "changedvol", "VirtualVolumeId")
CACHED_VOLUME = ("TVX_VirtualVolume", "VolumeName", "cached", "VirtualVolumeId")
# In order: each works on the driver as the ones before left it. Device 8
# is free in the seed; the new pool takes it, and after its delete the
# cached volume does.
TIERING_CHANGES = [
    ("the tier service creates a pool over a free device",
     tiering_change('CreateVirtualPool.Name="made",Description="by a client",NumberOfLogicalDevice=1,'
                    'LDDeviceNumbers=8,CapacityInSectors=1024,ChunkSize=2048,TierLevel=1',
                    ["RetStat (uint32): 0"], "TVX_VirtualPool", ['Name="made"', "NumberOfLogicalDevice=1"])),
    ("the tier service renames the new pool",
     tiering_change('ModifyVirtualPool.VirtualPoolId={0},Name="renamed",TierLevel=1,Description="renamed"',
                    ["RetStat (uint32): 0"], "TVX_VirtualPool", ['Name="renamed"', 'Description="renamed"'],
                    ['Name="made"'], ids=[MADE_POOL])),
    ("the tier service creates a volume over the seeded and the new pool (two-element arrays)",
     tiering_change('CreateVirtualVolume.VolumeName="madevol",Description="by a client",VolumeType=1,'
                    'VirtualPoolsCount=2,ListOfVirtualPoolIds=10,{0},UsedSizeInSectors=2048,1024,KnobSetting=2',
                    ["RetStat (uint32): 0"], "TVX_VirtualVolume",
                    ['VolumeName="madevol"', "VirtualPoolsCount=2", "KnobSetting=2"], ids=[RENAMED_POOL])),
    ("the tier service changes the new volume's name, description and knob",
     tiering_change('ModifyVirtualVolume.VirtualVolumeId={0},VolumeName="changedvol",Description="read mostly",'
                    'KnobSetting=3', ["RetStat (uint32): 0"], "TVX_VirtualVolume",
                    ['VolumeName="changedvol"', 'Description="read mostly"', "KnobSetting=3"],
                    ['VolumeName="madevol"'], ids=[MADE_VOLUME])),
    ("the tier service deletes the new volume",
     tiering_change("DeleteVirtualVolume.VirtualVolumeId={0}", ["RetStat (uint32): 0"], "TVX_VirtualVolume",
                    absent=['VolumeName="changedvol"'], ids=[CHANGED_VOLUME])),
    ("the tier service deletes the emptied new pool",
     tiering_change("DeleteVirtualPool.VirtualPoolId={0}", ["RetStat (uint32): 0"], "TVX_VirtualPool",
                    absent=['Name="renamed"'], ids=[RENAMED_POOL])),
    ("the tier service resets a volume's statistics",
     tiering_change("ResetVirtualVolumeStats.VirtualVolumeId=20", ["ReturnCode (uint32): 0"],
                    "TVX_VirtualVolume", ['VolumeName="vol"'])),
    ("the reset statistics read as zero",
     tiering_method("GetVirtualVolumeStats.VirtualVolumeId=20", ["ReadIO_Count (uint64): 0", "RetStat (uint32): 0"])),
    ("the tier service caches the freed device on the seeded pool",
     tiering_change('CreateDataCacheVolume.VolumeName="cached",Description="by a client",VolumeType=0,'
                    'SSDPoolId=10,reqCapacityFromSSDPool=2048,LDDeviceNumber=8,LDCapacityInSectors=1024,'
                    'ChunkSize=2048,KnobSetting=2', ["RetStat (uint32): 0"], "TVX_VirtualVolume",
                    ['VolumeName="cached"'])),
    ("the tier service does not offer the data-cache volume's delete: refused, the volume kept",
     tiering_method_not_offered("DeleteDataCacheVolume.VirtualVolumeId={0},VirtualPoolId=10", CACHED_VOLUME)),
]


def tiering_event_delivered(c, event, receivers, others):
    """Pushes the driver event and waits until the provider has collected it;
    then each receiver has got exactly its indication, and the others
    nothing more."""
    driver_event, indication = event
    before = {label: c.received(label, TIERING_INDICATION) for label in receivers + others}
    mark = c.push_tiering_event(driver_event)
    for label in receivers:
        expect(c.wait_for_more(label, indication=TIERING_INDICATION, seconds=TIERING_WAIT_SECONDS),
               f"no {TIERING_INDICATION} at {label} within {TIERING_WAIT_SECONDS} s")
    c.tiering_events_collected(mark)
    for label in receivers + others:
        received = c.listener.indications(f"/{label}", TIERING_INDICATION)[before[label]:]
        expected = [indication] if label in receivers else []
        received = [{name: properties.get(name) for name in indication} for properties in received]
        expect(received == expected, f"{label} received {received}, expected {expected}")


def tiering_event_reaches_subscription(c):
    c.subscribe("tiering", TIERING_INDICATION, TIERING_INDICATION_NAMESPACE)
    tiering_event_delivered(c, VOLUME_CREATED, ["tiering"], [])


def tiering_event_after_one_unsubscribed(c):
    c.subscribe("tiering-kept", TIERING_INDICATION, TIERING_INDICATION_NAMESPACE)
    c.unsubscribe("tiering")
    tiering_event_delivered(c, POOL_LEVEL_CHANGED, ["tiering-kept"], ["tiering"])


def tiering_event_after_all_unsubscribed(c):
    c.unsubscribe("tiering-kept")
    tiering_event_delivered(c, VOLUME_CREATED, [], ["tiering", "tiering-kept"])


def verify_started_reaches_subscription(c):
    """A subscriber of the RAID provider's alert indications; a client
    starts a verify through the pool view; the real monitor sees it start
    and exactly one indication of it, naming the logical drive, arrives."""
    c.subscribe("raid-events", EVENT_INDICATION, NAMESPACE)
    try:
        time.sleep(MONITOR_START_SECONDS)
        pool = cimxml.instance_name("QEL_ConcreteStoragePoolView", {"SPInstanceID": VERIFIED_POOL})
        returned, _ = c.client.invoke_method(NAMESPACE, pool, "VerifyVD",
                                             cimxml.param_value("bFix", "boolean", "false"))
        expect(returned == "0", f"VerifyVD answered {returned}")

        def started():
            return [properties for properties in c.listener.indications("/raid-events", EVENT_INDICATION)
                    if properties.get("eventCode") == VERIFY_STARTED]
        expect(eventually(started, RAID_EVENT_WAIT_SECONDS),
               f"no {EVENT_INDICATION} {VERIFY_STARTED} within {RAID_EVENT_WAIT_SECONDS} s")
        time.sleep(RAID_POLL_SECONDS + 1)
        found = [properties.get("devIdentifier") for properties in started()]
        expect(found == [VERIFIED_DRIVE], f"verify started indications name {found}, expected [{VERIFIED_DRIVE}]")
    finally:
        c.unsubscribe("raid-events")


def same_provider_process(c):
    pids = c.run.provider_pids()
    expect(pids == [c.provider_pid], f"provider processes {pids}, at the first request {c.provider_pid}")


def one_subscription(c):
    c.subscribe("first")
    expect(c.wait_for_more("first"), f"no {ALERT} within {WAIT_SECONDS} s")


def two_subscriptions(c):
    c.subscribe("second")
    expect(c.wait_for_more("first") and c.wait_for_more("second"), "not both subscriptions receive")


def other_subscription_after_removal(c):
    c.unsubscribe("first")
    time.sleep(0.5)
    expect(c.wait_for_more("second", 3), f"the remaining subscription stopped receiving at {c.received('second')}")


def new_subscription_after_removal(c):
    c.subscribe("third")
    expect(c.wait_for_more("third"), f"no {ALERT} within {WAIT_SECONDS} s")


def beside_other_daemon(c):
    run = c.run
    expect(run.process.poll() is None, "the run's sfcbd ended")
    expect(run.other_daemon is not None and run.other_daemon.poll() is None, "the other sfcbd process ended")
    others = run.other_daemons()
    expect(run.other_daemon.pid in others, f"sfcbd processes beside the run's: {others}, "
                                           f"without the one started ({run.other_daemon.pid})")


# The staged class declarations, beside this file and the tiering provider's.
HERE = os.path.dirname(os.path.abspath(__file__))
TIERING_HERE = os.path.join(os.path.dirname(os.path.dirname(HERE)), "tvx", "library", "realom")

CHECKS = [
    ("the run's sfcbd runs beside another process whose executable path contains sfcbd", beside_other_daemon),
    *[(f"enumerate names and instances of {cls}", enumerate_class(cls, n)) for cls, n in SERVED_CLASSES],
    (f"enumerate names and instances of {CONTROLLER_VIEW}: {', '.join(CONTROLLER_NAMES)}", enumerate_controllers),
    (f"get each {CONTROLLER_VIEW} by its enumerated path", get_controller_by_enumerated_path),
    *[(f"enumerate {cls} ({n}) and get the first and last by their paths" if n else
       f"enumerate {cls} (none) and an absent one is not found", storage_view(cls, n, key))
      for cls, n, key in STORAGE_VIEWS],
    *[(f"enumerate names and instances of {namespace}:{cls} ({n})" + (" and get each by its path" if get else ""),
       hhr_class(namespace, cls, n, get)) for namespace, cls, n, get in HHR_CLASSES],
    *[(f"enumerate names and instances of {cls} ({n}) and get each by its path", hhr_class(NAMESPACE, cls, n, True))
      for cls, n in POOL_CLASSES],
    *[(f"get {cls} of the rich controller: its {len(wanted)} properties come back, each declared with its type",
       carried_properties(cls, keys, wanted)) for cls, keys, wanted in CARRIED_PROPERTIES],
    ("QEL_ConcreteStoragePoolCapabilities' CreateSetting stores one setting", setting_made_from_capabilities),
    ("QEL_StorageConfigurationService's DeleteStoragePool refuses another controller's pool", foreign_pool_not_deleted),
    *block_services_checks(NAMESPACE, enumerated, expect, raid_log, cimxml),
    ("the software inventory subprofile's conforming identities are the controllers' and the provider's",
     conforming_identities("DMTF+SoftwareInventory+1.0.0",
                           ["QEL_ApplicationSoftwareIdentity"] + [f"QEL_{kind}SoftwareIdentity" for kind in
                                                                  ("Firmware", "Driver", "Bios") for _ in (0, 1)])),
    ("the disk drive lite subprofile's conforming identities are the drives'",
     conforming_identities("SNIA+DiskDriveLite+1.5.0", ["QEL_DiskDriveSoftwareIdentity"] * 8)),
    *[(f"the RAID provider's {cls}: names and instances ({n}), each path with {carried}",
       raid_association(cls, n, carried)) for cls, n, carried in RAID_ASSOCIATIONS],
    ("the controllers' profile references name the interop namespace holding the profiles, and lead there",
     profile_references_name_the_interop_namespace),
    *[(f"the RAID provider's {cls}: names and instances ({n}); the first got back, or its far end through ain",
       raid_class_walk(cls, n))
      for cls, n in RAID_DRIVE_ASSOCIATIONS + RAID_PORT_ASSOCIATIONS + RAID_EXTENT_CLASSES + RAID_VIEW_CLASSES + RAID_HARDWARE_ASSOCIATIONS
      + RAID_PART_ASSOCIATIONS],
    *sparing_checks(NAMESPACE, raid_class_walk, raid_log, expect, PLAIN_USER),
    *[(f"the RAID provider's {cls}: names and instances ({n}); the first got back",
       raid_class_walk(cls, n)) for cls, n in RAID_FLATTENED_VIEWS],
    ("ain from a controller's computer system through QEL_ViewElementCapabilities answers the capabilities",
     capabilities_of_a_controller),
    (f"{COMPUTER_SYSTEM}'s Rescan and rescan reach the routine table", computer_system_rescan),
    ("a wrong password is refused", wrong_password_refused),
    ("get an instance by an enumerated key path", get_by_enumerated_path),
    ("method as root answers 0", method_as("root", 0, "")),
    ("method as a plain user is refused", method_as(PLAIN_USER, 2, "is not a member of Administrator/root")),
    ("modify without a property list", modify_without_property_list),
    (f"{COMPUTER_SYSTEM} modified with a property list naming ElementName, which it lacks, not sent: 0, "
     "nothing changed", listed_but_not_sent),
    (f"{CONTROLLER_VIEW} does not offer the routine table's getRoutineList", routine_list_not_offered),
    (f"{CONTROLLER_VIEW}'s InitVD without a logical drive's key is refused", routine_refused),
    (f"{CONTROLLER_VIEW}'s createFile makes an empty staged file, GetFile reads it and refuses /etc/passwd",
     staged_file_read_back),
    ("QEL_ClientService answers IsUserRoleAdmin itself", client_service_role),
    (f"{CONTROLLER_VIEW}'s SetAlarmState sets the alarm with its argument named in either case, and the alarm "
     "device follows it", alarm_state_set),
    (f"{CONTROLLER_VIEW}'s SetAlarmState without its argument is refused", alarm_state_refused),
    ("QEL_EnclosureChassis's LocateEnclosure and locateenclosure reach the routine", chassis_methods),
    *method_target_checks(NAMESPACE, expect, raid_log),
    *association_source_checks(NAMESPACE, expect, eventually),
    *[(f"{op} {'with ' + cls if cls else 'without an association class'}", association(op, cls))
      for op in ("ain", "rin") for cls in (ASSOCIATION, None, ASSOCIATION_SUPERCLASS)],
    (f"{SEQUENTIAL_REQUESTS} sequential requests, one provider process", sequential_requests),
    ("a subscription receives an indication", one_subscription),
    ("two subscriptions both receive", two_subscriptions),
    ("one removed, the other still receives", other_subscription_after_removal),
    ("a new subscription receives after a removal", new_subscription_after_removal),
    (f"the tiering provider beside it: enumerate names and instances of {TIERING_DEVICE}", tiering_beside_raid),
    ("a delete through the tiering provider is refused as not supported", tiering_delete_as("root", 7)),
    ("a plain user's delete through the tiering provider is refused as access denied",
     tiering_delete_as(PLAIN_USER, 2)),
    *[(f"the tiering provider's {cls}: names, instances and a get by name", tiering_class(cls, n))
      for cls, n in TIERING_CLASSES],
    ("the tier service flushes a volume", tiering_method("FlushVirtualVolume.VirtualVolumeId=20", ["RetStat (uint32): 0"])),
    ("the tier service reads a volume's statistics",
     tiering_method("GetVirtualVolumeStats.VirtualVolumeId=20", ["ReadIO_Count (uint64): 5", "RetStat (uint32): 0"])),
    ("the tier service refuses to delete a pool in use, with the driver's reason",
     tiering_method_refused("DeleteVirtualPool.VirtualPoolId=10", ["RetStat (uint32): 1"])),
    *[(f"{method} on the enumerated {cls} path and on its numeric {key} answers its members, on an id of nothing "
       "not found",
       tiering_member_query(cls, key, ident, method, members))
      for cls, key, ident, method, members in (
          ("TVX_VirtualPool", "VirtualPoolId", 10, "GetVirtualPoolMembers", 2),
          ("TVX_VirtualVolume", "VirtualVolumeId", 20, "GetVirtualVolumeMembers", 1))],
    *[(f"the tier service's {method}, whose path names no id, finds no members", tiering_method_refused(method, []))
      for method in ("GetVirtualPoolMembers", "GetVirtualVolumeMembers")],
    *TIERING_CHANGES,
    (f"a verify started through the RAID provider reaches a {EVENT_INDICATION} subscription as one indication",
     verify_started_reaches_subscription),
    (f"a tiering driver event reaches a {TIERING_INDICATION} subscription as exactly one indication",
     tiering_event_reaches_subscription),
    (f"a {TIERING_INDICATION} subscription removed, the other still receives the next event",
     tiering_event_after_one_unsubscribed),
    (f"the last {TIERING_INDICATION} subscription removed, a further event delivers nothing",
     tiering_event_after_all_unsubscribed),
    ("a RAID 5 pool built from GetAvailableExtents' references and a goal named by level is got and counted in "
     "every class that follows pools, and deleted again", pool_round_trip_check(NAMESPACE, expect, CheckFailed)),
    (f"{CONTROLLER_VIEW}'s DeleteVD deletes a logical drive once", delete_logical_drive),
    # Near the end: a declared call that a provider takes may change what
    # the rows above read.
    *type_sweep_checks(NAMESPACE, [os.path.join(HERE, file) for _, file in FIXTURES],
                       TIERING_NAMESPACE, [os.path.join(TIERING_HERE, "OstrimarRealomProvider.mof")], expect),
    *undeclared_name_checks(NAMESPACE, [os.path.join(HERE, file) for _, file in FIXTURES],
                            TIERING_NAMESPACE, [os.path.join(TIERING_HERE, "OstrimarRealomProvider.mof")],
                            [(NAMESPACE, cls) for cls in ("QEL_ControllerView", "QEL_ControllerComputerSystem",
                                                          "QEL_ConcreteStoragePoolView")]
                            + [(TIERING_NAMESPACE, cls) for cls in ("TVX_VirtualPool", "TVX_VirtualVolume",
                                                                    "TVX_LogicalDevice")], expect),
    ("the same provider process throughout", same_provider_process),
    ("stop while delivering and 8 clients send requests: every provider process ends within 10 s, no crash",
     stop_under_load_check([(TEST_NAMESPACE, HOST_SYSTEM), (NAMESPACE, CONTROLLER_VIEW),
                            (NAMESPACE, "QEL_ViewElementCapabilities"), (TIERING_NAMESPACE, TIERING_DEVICE)],
                           len(PROVIDER_LIBRARIES), eventually, expect)),
]

# Every provider's class for the stop rows' clients.
STOP_TARGETS = [(TEST_NAMESPACE, HOST_SYSTEM), (NAMESPACE, CONTROLLER_VIEW),
                (NAMESPACE, "QEL_ViewElementCapabilities"), (TIERING_NAMESPACE, TIERING_DEVICE)]


def push_stop_event(c):
    c.push_tiering_event(VOLUME_CREATED[0])


def start_verify(c):
    """A verify through the pool view, which the RAID monitor turns into an
    event; asked again while none is delivered yet (the monitor may not
    have been watching), a verify under way refuses it, which is no
    failure."""
    pool = cimxml.instance_name("QEL_ConcreteStoragePoolView", {"SPInstanceID": VERIFIED_POOL})
    try:
        c.client.invoke_method(NAMESPACE, pool, "VerifyVD", cimxml.param_value("bFix", "boolean", "false"))
    except cimxml.CimError:
        pass


def slow_rescan(c):
    """A Rescan of the rich controller with a connection of its own, waiting
    as long as the slow controller keeps it."""
    client = cimxml.Client(c.run.port, "root", c.run.password, timeout=600)
    try:
        path = cimxml.instance_name(COMPUTER_SYSTEM, {"CreationClassName": COMPUTER_SYSTEM,
                                                      "Name": CONTROLLER_NAMES[0]})
        returned, _ = client.invoke_method(NAMESPACE, path, "Rescan")
        return returned
    finally:
        client.close()


# Each starts sfcb anew and stops it. REALOM_STOP_ROUNDS repeats them (the
# stops in a row for a report); REALOM_ONLY_STOPS=1 runs them alone, without
# the rest of the table.
STOP_ROWS = [
    ("stop with an identity request on a hung script: every provider process ends within 10 s of its own stop "
     "signal", identity_request_on_hung_script_check(STOP_TARGETS, len(PROVIDER_LIBRARIES),
                                                     f"{TIERING_NAMESPACE}:TVX_VandrellProIdentity",
                                                     ALERT_INTERVAL_MS, eventually, expect)),
    ("stop while tiering driver events are delivered: every provider process ends within 10 s of its own stop "
     "signal", stop_while_tiering_events_check(STOP_TARGETS, len(PROVIDER_LIBRARIES), ALERT_INTERVAL_MS,
                                               lambda c, *args: c.subscribe(*args), push_stop_event,
                                               TIERING_INDICATION, TIERING_INDICATION_NAMESPACE, eventually, expect)),
    ("stop with a RAID event's delivery held and a Rescan on slow controllers: the RAID provider process ends "
     "within its stop's bound of its own signal, the others within 10 s, no crash",
     stop_with_a_held_delivery_and_a_slow_method_check(STOP_TARGETS, len(PROVIDER_LIBRARIES), ALERT_INTERVAL_MS,
                                                       RAID_PROVIDER_LIBRARY, start_verify,
                                                       lambda c, *args: c.subscribe(*args), EVENT_INDICATION,
                                                       NAMESPACE, slow_rescan, eventually, expect)),
]


def logs_kept_on_failure(check):
    """The check, keeping sfcb's and the providers' logs when it fails
    before its stop (the next stop row's start empties them)."""
    def kept(c):
        try:
            check(c)
        except (cimxml.CimError, OSError) as failure:
            raise CheckFailed(f"{failure}; logs kept in {keep_logs(c)}") from failure
    return kept


def stop_rounds(rows):
    rounds = int(os.environ.get("REALOM_STOP_ROUNDS", "1"))
    return [(f"{name} (round {n + 1})" if rounds > 1 else name, logs_kept_on_failure(check)) for n in range(rounds)
            for name, check in rows]


# The walk of every staged class and the discovery go after the table's
# class checks, which wait for the providers' caches to fill.
WALK_BEFORE = "a wrong password is refused"


def with_walk(checks, registration_files):
    at = next(index for index, (name, _) in enumerate(checks) if name == WALK_BEFORE)
    return checks[:at] + walk_checks(registration_files, CheckFailed) + discovery_checks(CheckFailed) + checks[at:]


def run_checks(context, tally, checks):
    for name, check in checks:
        started = time.monotonic()
        try:
            check(context)
            verdict = f"PASS {name}"
            tally["passed"] += 1
        except (CheckFailed, cimxml.CimError, OSError) as failure:
            verdict = f"FAIL {name}: {failure}"
            tally["failed"] += 1
        print(f"{verdict} ({time.monotonic() - started:.1f} s)", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--prefix", required=True, help="the sfcb installation")
    parser.add_argument("--providers", required=True, help="folder of the provider and the authentication exit")
    parser.add_argument("--simulator-preload", required=True, help="the controller simulator's preload library")
    parser.add_argument("--tiering-providers", required=True, help="folder of the tiering provider's build")
    parser.add_argument("--tiering-driver", required=True, help="the simulated tiering driver's library")
    parser.add_argument("--raid-providers", required=True, help="folder of the RAID provider library")
    parser.add_argument("--own-instance-preload", required=True,
                        help="the library that keeps another sfcbd on the machine from stopping the run's")
    parser.add_argument("--run-dir", required=True, help="folder for this run (emptied first)")
    parser.add_argument("--summary", help="file to write the closing line to")
    args = parser.parse_args()

    # An interruption ends the run through the same stop as a failure.
    def interrupted(signum, _frame):
        raise KeyboardInterrupt(f"signal {signum}")
    signal.signal(signal.SIGTERM, interrupted)

    fixtures = os.path.dirname(os.path.abspath(__file__))
    tiering_fixtures = os.path.join(os.path.dirname(os.path.dirname(fixtures)), "tvx", "library", "realom")
    source_root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(fixtures))))
    raid_catalogue = os.path.join(source_root, "CIM_Providers", "monitor", "RaidNLS.properties")
    run = SfcbRun(args.prefix, os.path.abspath(args.run_dir), os.path.abspath(args.providers), fixtures, NAMESPACE,
                  os.path.abspath(args.simulator_preload), os.path.abspath(args.tiering_providers),
                  tiering_fixtures, os.path.abspath(args.raid_providers), raid_catalogue,
                  os.path.abspath(args.own_instance_preload))
    tally = {"passed": 0, "failed": 0}
    try:
        run.prepare()
        other = run.start_other_daemon()
        run.start(ALERT_INTERVAL_MS)
        print(f"sfcbd: started with {os.path.basename(args.own_instance_preload)} preloaded, so that its "
              f"start-up check for a running sfcbd sees only {os.path.join(args.prefix, 'sbin/sfcbd')}; "
              f"other sfcbd processes on the machine: {run.other_daemons()} (the run's stand-in {other} "
              "among them)", flush=True)
        context = Context(run, TieringDriver(os.path.abspath(args.tiering_driver), run.test_root))
        try:
            if os.environ.get("REALOM_ONLY_STOPS") == "1":
                checks = stop_rounds(STOP_ROWS)
            else:
                checks = with_walk(CHECKS, run.registration_files()) + stop_rounds(STOP_ROWS)
            run_checks(context, tally, checks)
        finally:
            context.listener.close()
    except (RuntimeError, OSError, subprocess.SubprocessError) as error:
        print(f"FAIL sfcb run: {error}", flush=True)
        tally["failed"] += 1
    except KeyboardInterrupt as interruption:
        print(f"FAIL interrupted ({interruption}), stopping sfcb", flush=True)
        tally["failed"] += 1
    finally:
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        signal.signal(signal.SIGINT, signal.SIG_IGN)
        run.stop()
    summary = f"realom: {tally['passed']} passed, {tally['failed']} failed"
    print(summary, flush=True)
    if args.summary:
        with open(args.summary, "w") as out:
            out.write(summary + "\n")
    return 1 if tally["failed"] else 0


if __name__ == "__main__":
    sys.exit(main())
