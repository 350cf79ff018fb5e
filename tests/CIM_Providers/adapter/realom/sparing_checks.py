"""The disk-sparing classes under sfcb: each class listed by names and
instances, and the spare service's methods reaching the service, which
refuses calls without their arguments and a name it does not offer, and
releases only the spare role a call names."""
import re

import cimxml

SERVICE = "QEL_SpareConfigurationService"
# The run's controllers: the rich one's four pools (their nine grouped
# chunks; the striped half of its level migration keeps no redundancy, so
# seven count for the global set), no global spare with a drive; the older
# one has no pool.
RAID_SPARING_CLASSES = [
    (SERVICE, 2), ("QEL_SpareConfigurationCapabilities", 2),
    ("QEL_DedicatedMemberOfCollection", 9), ("QEL_GlobalMemberOfCollection", 7), ("QEL_GlobalIsSpare", 0),
    ("QEL_DedicatedHostedCollection", 4), ("QEL_GlobalStorageRedundancyCollection", 2),
    ("QEL_HostedSpareConfigurationService", 2), ("QEL_FailOverHostedCollection", 2),
    ("QEL_SpareConfCapElementCapabilities", 2), ("QEL_FailOverMemberOfCollection", 0)]
# Each method called without arguments: the service's routine refuses it (4,
# "failed") or, having no extent to release, does nothing (0, None); a name
# in another letter case is the same method.
SERVICE_METHODS = [("AssignSpares", "failed"), ("UnassignSpares", None), ("CheckParityConsistency", "failed"),
                   ("RepairParity", "failed"), ("RebuildStorageExtent", "failed"), ("assignspares", "failed")]


# The rich controller's dedicated spare: the sleeping drive, the RAID 5's
# (pool 0_0) spare; a release of global spares must leave it the RAID 5's.
DEDICATED_SPARE = "0_1_2"
RAID5_SET = "RedundancySet_0_0"


def _instance_path(namespace, name_xml):
    return (f'<INSTANCEPATH><NAMESPACEPATH><HOST>localhost</HOST>{cimxml._namespace_xml(namespace)}'
            f'</NAMESPACEPATH>{name_xml}</INSTANCEPATH>')


def sparing_checks(namespace, raid_class_walk, raid_log, expect, plain_user):
    path = (f'{namespace}:{SERVICE}.CreationClassName="{SERVICE}",Name="SpareConfigService_0",'
            f'SystemCreationClassName="QEL_ControllerComputerSystem",SystemName="qelController_0"')

    def method_refused(method, outcome):
        def check(c):
            before = len(raid_log(c))
            rc, out, err = c.wbemcli("cm", path, method)
            if outcome is None:
                expect(rc == 0 and out.endswith(f"{method}: 0"), f"{method} answered rc {rc}: {err or out}")
                return
            expect(rc != 0, f"{method} answered {out!r}")
            text = raid_log(c)[before:]
            expect(f"Method {method} {outcome} on {SERVICE}." in text, f"{method} was not {outcome}: {err}")
        return check

    def plain_user_refused(c):
        rc, out, err = c.wbemcli("cm", path, "AssignSpares", user=plain_user)
        expect(rc != 0 and "(2)" in err and "is not a member of Administrator/root" in err,
               f"answered rc {rc}: {err or out}")

    def redundancy_status(c, set_id):
        text = c.client.get_instance(namespace, cimxml.instance_name("QEL_DedicatedStorageRedundancySet",
                                                                     {"InstanceID": set_id}))
        found = re.search(r'<PROPERTY NAME="RedundancyStatus"[^>]*>\s*<VALUE>(\d+)</VALUE>', text)
        return found.group(1) if found else None

    def global_release_keeps_dedicated_spare(c):
        expect(redundancy_status(c, RAID5_SET) == "2", f"{RAID5_SET} has no spare before the call")
        drive = cimxml.instance_name("QEL_PrimordialStorageExtent", {
            "SystemCreationClassName": "QEL_ControllerComputerSystem", "SystemName": "qelController_0",
            "CreationClassName": "QEL_StorageExtent", "DeviceID": DEDICATED_SPARE})
        extents = (f'<PARAMVALUE NAME="InExtents" PARAMTYPE="reference"><VALUE.REFARRAY><VALUE.REFERENCE>'
                   f'{_instance_path(namespace, drive)}</VALUE.REFERENCE></VALUE.REFARRAY></PARAMVALUE>')
        # The service answers a refused drive as a failed operation (CIM
        # error 1), with no return value.
        try:
            returned, _ = c.client.invoke_method(namespace, cimxml.instance_name(SERVICE, {
                "CreationClassName": SERVICE, "Name": "SpareConfigService_0",
                "SystemCreationClassName": "QEL_ControllerComputerSystem", "SystemName": "qelController_0"}),
                "UnassignSpares", extents)
            answer = f"return value {returned}"
        except cimxml.CimError as error:
            answer = f"CIM error {error.code}"
        status = redundancy_status(c, RAID5_SET)
        expect(answer == "CIM error 1" and status == "2",
               f"UnassignSpares without InPool answered {answer}; {RAID5_SET} RedundancyStatus={status}")

    return [
        *[(f"the RAID provider's {cls}: names and instances ({n}); the first got back, or its far end through ain",
           raid_class_walk(cls, n)) for cls, n in RAID_SPARING_CLASSES],
        *[(f"{SERVICE}'s {method} without arguments " + (f"is {outcome}" if outcome else "answers 0"),
           method_refused(method, outcome))
          for method, outcome in SERVICE_METHODS],
        (f"{SERVICE}'s AssignSpares as a plain user is refused", plain_user_refused),
        (f"{SERVICE}'s UnassignSpares without InPool on the dedicated spare {DEDICATED_SPARE} is refused "
         f"and leaves {RAID5_SET} its spare", global_release_keeps_dedicated_spare),
    ]
