"""Discovery as a management client does it: from the registered profiles of
the interop namespace to the central instances of each profile, with the
requests such a client sends (the schema's parent association classes
named, both ways of finding central instances), and on from the controllers
to their pools, drives and volumes."""
from class_walk import Walker
from cim_paths import ElementTree
from cimxml import CimError

INTEROP = "root/interop"
PROFILE_CLASS = "CIM_RegisteredProfile"
CONFORMS = "CIM_ElementConformsToProfile"
REFERENCED = "CIM_ReferencedProfile"
RAID_PROFILE = "SNIA+HHRC+1.3.0"
SERVER_PROFILE = "SNIA+BaseServer+1.0.0"
DRIVE_SUBPROFILE = "SNIA+DiskDriveLite+1.5.0"
# The provider's registered profiles and sub-profiles.
PROFILES = {RAID_PROFILE, SERVER_PROFILE, "SNIA+SMI-S+1.5.0", "SNIA+Server+1.5.0"}
SUBPROFILES = {DRIVE_SUBPROFILE, "DMTF+SoftwareInventory+1.0.0", "SNIA+StorageEnclosure+1.3.0",
               "SNIA+BlockServices+1.5.0", "SNIA+Software+1.4.0", "SNIA+JobControl+1.3.0",
               "SNIA+ExtentComposition+1.5.0", "SNIA+DiskSparing+1.5.0", "SNIA+SASInitiatorPorts+1.4.0",
               "SNIA+DATargetPorts+1.4.0", "DMTF+PhysicalAsset+1.0.0", "SNIA+Indication+1.5.0",
               "DMTF+Battery+1.0.0", "SNIA+ProfileRegistration+1.0.0"}
# The central instances of each profile over the two simulated controllers.
CENTRAL = {RAID_PROFILE: {"QEL_ControllerComputerSystem": 2, "QEL_PortController": 2},
           SERVER_PROFILE: {"QEL_HostComputerSystem": 1}}
# What the two controllers hold together: the rich one's four concrete pools
# and each one's primordial pool, eight drives, five volumes.
POOLS, DRIVES, VOLUMES = 6, 8, 5


def _class_counts(paths):
    counts = {}
    for path in paths:
        counts[path.class_name] = counts.get(path.class_name, 0) + 1
    return counts


def discovery_checks(check_failed):
    state = {}

    def expect(condition, reason):
        if not condition:
            raise check_failed(reason)

    def walker(c):
        if "walker" not in state:
            state["walker"] = Walker(c.client)
        return state["walker"]

    def resolved(c, paths):
        unresolved = [path for path in paths if not walker(c).resolves(path)]
        expect(not unresolved, f"GetInstance does not find {unresolved[:2]}: "
                               f"{[walker(c).resolved[path] for path in unresolved[:2]]}")

    def profiles(c):
        listed = walker(c).instances(INTEROP, PROFILE_CLASS)
        by_id = {}
        for path, properties in listed:
            instance_id = properties.get("instanceid", (0, 0, None))[2]
            if path.class_name.startswith("QEL_"):
                by_id[instance_id] = path.in_namespace(INTEROP)
        expect(set(by_id) == PROFILES | SUBPROFILES,
               f"the provider's profiles are {sorted(by_id)}, expected {len(PROFILES | SUBPROFILES)}")
        state["profiles"] = by_id

    def profile(c, instance_id):
        expect("profiles" in state, "the registered profiles were not listed")
        return state["profiles"][instance_id]

    def central_instances(instance_id):
        def check(c):
            found = walker(c).associator_names(profile(c, instance_id), CONFORMS, result_role="ManagedElement")
            expect(_class_counts(found) == CENTRAL[instance_id],
                   f"central instances {_class_counts(found)}, expected {CENTRAL[instance_id]}")
            resolved(c, found)
            for central in found:
                back = walker(c).associator_names(central, CONFORMS, result_role="ConformantStandard")
                expect(profile(c, instance_id) in back, f"from {central!r} back: {back}")
            state[instance_id] = found
        return check

    def scoped_drives(c):
        # The scoping way: the sub-profile names the profile it belongs to,
        # whose central instances scope the drives.
        referenced = walker(c).associator_names(profile(c, DRIVE_SUBPROFILE), REFERENCED)
        expect(profile(c, RAID_PROFILE) in referenced, f"the sub-profile references {referenced}")
        controllers = [path for path in walker(c).associator_names(profile(c, RAID_PROFILE), CONFORMS,
                                                                     result_role="ManagedElement")
                       if path.class_name == "QEL_ControllerComputerSystem"]
        drives = set()
        for controller in controllers:
            drives |= set(walker(c).associator_names(controller, "CIM_SystemDevice", result_class="CIM_DiskDrive"))
        expect(len(drives) == DRIVES, f"{len(drives)} drives through the controllers, expected {DRIVES}")
        resolved(c, drives)

    def controller_elements(association, result_class, expected):
        def check(c):
            expect(RAID_PROFILE in state, "the controllers were not found")
            controllers = [path for path in state[RAID_PROFILE] if path.class_name == "QEL_ControllerComputerSystem"]
            found = set()
            for controller in controllers:
                found |= set(walker(c).associator_names(controller, association, result_class=result_class))
            expect(len(found) == expected, f"{len(found)} through the controllers, expected {expected}: "
                                           f"{_class_counts(found)}")
            resolved(c, found)
        return check

    def guarded(step):
        def check(c):
            try:
                step(c)
            except (CimError, ElementTree.ParseError) as error:
                raise check_failed(str(error))
        return check

    steps = [
        (f"discovery: {INTEROP}'s {PROFILE_CLASS} lists the provider's {len(PROFILES | SUBPROFILES)} profiles",
         profiles),
        (f"discovery: {RAID_PROFILE}'s central instances through {CONFORMS}, each found and leading back",
         central_instances(RAID_PROFILE)),
        (f"discovery: {SERVER_PROFILE}'s central instance, the host, through {CONFORMS}",
         central_instances(SERVER_PROFILE)),
        (f"discovery: {DRIVE_SUBPROFILE} through {REFERENCED} to {RAID_PROFILE}, its controllers and their drives",
         scoped_drives),
        ("discovery: the controllers' pools through CIM_HostedStoragePool",
         controller_elements("CIM_HostedStoragePool", None, POOLS)),
        ("discovery: the controllers' volumes through CIM_SystemDevice",
         controller_elements("CIM_SystemDevice", "CIM_StorageVolume", VOLUMES)),
    ]
    return [(name, guarded(step)) for name, step in steps]
