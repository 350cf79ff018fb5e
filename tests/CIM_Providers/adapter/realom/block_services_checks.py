"""The job classes and the block-services associations under sfcb: each
class listed by names and instances, and a job method refused for a job no
controller runs."""

# The pairs over the run's controllers: the rich one's four pools, five
# volumes (the SSD cache has no pool) and the setting made by the
# CreateSetting check on capabilities 0_1; the older one has no pool.
# Primordial capabilities pair with every primordial fixed setting listed.
CONTROLLER = "QEL_ControllerComputerSystem"
SERVICE = "QEL_StorageConfigurationService"
PRIMORDIAL_CAPABILITIES = "QEL_PrimordialStoragePoolCapabilities"
CONCRETE_CAPABILITIES = "QEL_ConcreteStoragePoolCapabilities"
# Each association with the classes of its two ends and its pair count.
ASSOCIATION_PAIRS = [
    ("QEL_StorageConfigurationServiceHostedService", (CONTROLLER, SERVICE), 2),
    ("QEL_StorageConfigurationServiceElementCapabilities", (SERVICE, "QEL_StorageConfigurationCapabilities"), 2),
    ("QEL_HostedPrimordialStoragePool", (CONTROLLER, "QEL_PrimordialStoragePool"), 2),
    ("QEL_HostedConcreteStoragePool", (CONTROLLER, "QEL_ConcreteStoragePool"), 4),
    ("QEL_PrimordialPoolElementCapabilities", ("QEL_PrimordialStoragePool", PRIMORDIAL_CAPABILITIES), 2),
    ("QEL_ConcretePoolElementCapabilities", ("QEL_ConcreteStoragePool", CONCRETE_CAPABILITIES), 4),
    ("QEL_PrimordialSettingsAssociatedToCapabilities",
     (PRIMORDIAL_CAPABILITIES, "QEL_PrimordialFixedStorageSettings"), "QEL_PrimordialFixedStorageSettings"),
    ("QEL_ConcreteSettingsAssociatedToCapabilities", (CONCRETE_CAPABILITIES, "QEL_ConcreteFixedStorageSettings"), 4),
    ("QEL_PrimordialSettingsGeneratedFromCapabilities",
     (PRIMORDIAL_CAPABILITIES, "QEL_PrimordialGeneratedStorageSettings"), 0),
    ("QEL_ConcreteSettingsGeneratedFromCapabilities",
     (CONCRETE_CAPABILITIES, 'QEL_ConcreteGeneratedStorageSettings.InstanceID="ConcretePool_GeneratedSetting_0_1"'), 1),
    ("QEL_ConcretePoolAllocatedFromPrimordialPool", ("QEL_PrimordialStoragePool", "QEL_ConcreteStoragePool"), 4),
    ("QEL_StorageVolumeAllocatedFromConcretePool", ("QEL_ConcreteStoragePool", "QEL_StorageVolume"), 4),
    ("QEL_ControllerVolumeSystemDevice", (CONTROLLER, "QEL_StorageVolume"), 5),
    ("QEL_VolumeElementSettingData", ("QEL_StorageVolume", "QEL_VolumeStorageSetting"), 5),
    ("QEL_AffectedJobElement", (), 0), ("QEL_OwningJobElement", (), 0)]
# The concrete jobs are listed with the storage views; no job has ended.
JOB_CLASSES = [("QEL_CompletedJob", 0)]


def block_services_checks(namespace, enumerated, expect, raid_log, cimxml):
    def listed(cls, count, ends=()):
        def check(c):
            if isinstance(count, str):
                wanted = len(c.wbemcli_ok("ein", f"{namespace}:{count}"))
                expect(wanted > 0, f"no {count} listed")
            else:
                wanted = count
            _, instances = enumerated(c, f"{namespace}:{cls}", wanted)
            for end in ends:
                expect(all(end in line for line in instances), f"not every pair names {end}")
        return check

    def unknown_job_not_found(c):
        # A job no controller runs names no instance: not found (6) before
        # the class runs anything.
        job = cimxml.instance_name("QEL_ConcreteJob", {"InstanceID": "1_4242", "Name": "1_4242"})
        state = '<PARAMVALUE NAME="RequestedState" PARAMTYPE="uint16"><VALUE>4</VALUE></PARAMVALUE>'
        before = len(raid_log(c))
        try:
            returned, _ = c.client.invoke_method(namespace, job, "RequestStateChange", state)
            expect(False, f"RequestStateChange on an unknown job answered {returned}")
        except cimxml.CimError as refusal:
            expect(refusal.code == 6, f"answered {refusal}")
        expect("Method RequestStateChange failed on QEL_ConcreteJob" not in raid_log(c)[before:],
               "the job class ran the method")

    return [
        *[(f"enumerate names and instances of {cls} ({n})", listed(cls, n)) for cls, n in JOB_CLASSES],
        ("QEL_ConcreteJob's RequestStateChange on a job no controller runs is not found (6)", unknown_job_not_found),
        *[(f"enumerate names and instances of {cls} ({n if isinstance(n, int) else 'one per ' + n})",
           listed(cls, n, ends)) for cls, ends, n in ASSOCIATION_PAIRS],
    ]
