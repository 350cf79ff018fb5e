"""A RAID 5 pool built under sfcb from the RAID provider's own answers, as a
CIM client builds one: a goal read back among the primordial settings, the
free extents the primordial pool's GetAvailableExtents lists for it, handed
back as the InExtents of the configuration service's
CreateOrModifyStoragePool; the new pool is then got by its path and counted
in every class that follows pools, and deleted again, after which every
count is as before."""
import xml.etree.ElementTree as ElementTree
from xml.sax.saxutils import escape

import cim_paths
import cimxml
from class_walk import Walker
from progress_wait import wait_for_progress

SERVICE = "QEL_StorageConfigurationService"
SERVICE_KEYS = {"CreationClassName": SERVICE, "Name": "StorageConfigurationService_0",
                "SystemCreationClassName": "QEL_ControllerComputerSystem", "SystemName": "qelController_0"}
PRIMORDIAL_POOL = "QEL_PrimordialStoragePool"
POOL = "QEL_ConcreteStoragePool"
GOAL_CLASS = "QEL_PrimordialFixedStorageSettings"
GOAL_ID = "0_RAID_5"
MIB = 1048576
# What each class that follows pools gains with a RAID 5 pool over three
# drives: the logical drive is a pool and a volume, so one of each per-pool
# and per-volume object and association, one per chunk where chunks count.
GAINED_BY_A_RAID5_POOL = {
    POOL: 1, "QEL_ConcreteStoragePoolCapabilities": 1, "QEL_ConcreteFixedStorageSettings": 1,
    "QEL_HostedConcreteStoragePool": 1, "QEL_ConcretePoolElementCapabilities": 1,
    "QEL_ConcreteSettingsAssociatedToCapabilities": 1, "QEL_ConcretePoolAllocatedFromPrimordialPool": 1,
    "QEL_StorageVolume": 1, "QEL_VolumeStorageSetting": 1, "QEL_ControllerVolumeSystemDevice": 1,
    "QEL_StorageVolumeAllocatedFromConcretePool": 1, "QEL_VolumeElementSettingData": 1,
    "QEL_ConcreteStorageExtent": 3, "QEL_CompositeExtent": 1, "QEL_DedicatedStorageRedundancySet": 1,
    "QEL_PrimordialToConcreteBasedOn": 3, "QEL_AssociatedComponentExtent": 3, "QEL_ConcreteComponent": 3,
    "QEL_ConcretePoolConcreteDependency": 3, "QEL_StorageVolumeConcreteDependency": 3,
    "QEL_VolumeToCompositeExtentBasedOn": 1, "QEL_CompositeExtentSystemDevice": 1,
    "QEL_ConcreteStoragePoolView": 1, "QEL_StorageVolumeView": 1}


def _reference_param(name, path_element):
    """An in-parameter holding the reference an answer gave (its
    INSTANCEPATH, host and namespace included)."""
    return (f'<PARAMVALUE NAME="{name}" PARAMTYPE="reference"><VALUE.REFERENCE>'
            f'{ElementTree.tostring(path_element, encoding="unicode")}</VALUE.REFERENCE></PARAMVALUE>')


def _strings_param(name, texts):
    values = "".join(f"<VALUE>{escape(text)}</VALUE>" for text in texts)
    return f'<PARAMVALUE NAME="{name}" PARAMTYPE="string"><VALUE.ARRAY>{values}</VALUE.ARRAY></PARAMVALUE>'


def _instance_path(namespace, name_xml):
    return (f'<INSTANCEPATH><NAMESPACEPATH><HOST>localhost</HOST>{cimxml._namespace_xml(namespace)}'
            f'</NAMESPACEPATH>{name_xml}</INSTANCEPATH>')


def _client_text(path_element, namespace):
    """A reference as a client writes it into a string argument:
    "//host/namespace:Class.Key="value",..." with the keys in name order."""
    host = path_element.findtext("NAMESPACEPATH/HOST") or ""
    path = cim_paths.reference_path(path_element)
    keys = ",".join(f'{name}="{value}"' for name, value in sorted(path.keys.items()))
    return f'{"//" + host + "/" if host else ""}{path.namespace or namespace}:{path.class_name}.{keys}'


def _number(properties, name):
    return int(properties.get(name.lower(), (None, None, "0"))[2] or 0)


def _text(properties, name):
    return properties.get(name.lower(), (None, None, None))[2]


def pool_round_trip_check(namespace, expect, check_failed):
    def counts(walker):
        return {cls: len(walker.names(namespace, cls)) for cls in sorted(GAINED_BY_A_RAID5_POOL)}

    def settle_at(walker, expected, what):
        seen = {}

        def reached():
            seen.update(counts(walker))
            return seen == expected
        wait_for_progress(what, reached, lambda: dict(seen), check_failed)

    def check(c):
        walker = Walker(c.client)
        before = counts(walker)
        pools_before = {path.keys["InstanceID"] for path in walker.names(namespace, POOL)}

        goals = [path for path in walker.names(namespace, GOAL_CLASS) if path.keys.get("InstanceID") == GOAL_ID]
        expect(len(goals) == 1, f"no {GOAL_CLASS} {GOAL_ID} listed")
        expect(_text(walker.get(namespace, goals[0]), "ElementName") == "RAID_5", f"{GOAL_ID} names no RAID_5")
        goal = ElementTree.fromstring(_instance_path(namespace, goals[0].xml))
        primordial = [path for path in walker.names(namespace, PRIMORDIAL_POOL) if path.keys.get("InstanceID") == "0"]
        expect(len(primordial) == 1, f"no {PRIMORDIAL_POOL} 0 listed")

        # One free extent per drive, the largest of each, on three drives.
        response = c.client.method_response(namespace, primordial[0].xml, "GetAvailableExtents",
                                            _reference_param("Goal", goal))
        returned = response.findtext("RETURNVALUE/VALUE")
        expect(returned == "0", f"GetAvailableExtents answered {returned}")
        listed = [next(iter(reference)) for reference in
                  response.findall("PARAMVALUE[@NAME='AvailableExtents']//VALUE.REFERENCE") if len(reference)]
        expect(listed, "GetAvailableExtents listed no extent")
        largest = {}
        for element in listed:
            path = cim_paths.reference_path(element)
            expect(path.class_name == "QEL_RemainingStorageExtent", f"an available extent of class {path.class_name}")
            found = walker.get(path.namespace or namespace, path)
            expect(found is not None, f"a get of the available extent {path} found nothing")
            size = _number(found, "NumberOfBlocks") * _number(found, "BlockSize")
            drive = path.keys["DeviceID"].rsplit("_", 1)[0]
            if drive not in largest or size > largest[drive][0]:
                largest[drive] = (size, element)
        chosen = sorted(largest.items(), key=lambda item: -item[1][0])[:3]
        expect(len(chosen) == 3, f"free extents on {len(largest)} drives, a RAID 5 wants 3")
        drives = {drive for drive, _ in chosen}
        # The pool's data lies on two of the three chunks.
        size = min(100 * MIB, 2 * (min(size for _, (size, _) in chosen) // (2 * MIB)) * MIB)
        expect(size > 0, f"the free extents are too small: {chosen}")

        service = cimxml.instance_name(SERVICE, SERVICE_KEYS)
        made = c.client.method_response(
            namespace, service, "CreateOrModifyStoragePool",
            cimxml.param_value("ElementName", "string", "client5") + _reference_param("Goal", goal) +
            _strings_param("InPools", [_client_text(ElementTree.fromstring(
                _instance_path(namespace, primordial[0].xml)), namespace)]) +
            cimxml.param_value("Size", "uint64", str(size)) +
            _strings_param("InExtents", [_client_text(element, namespace) for _, (_, element) in chosen]))
        returned = made.findtext("RETURNVALUE/VALUE")
        expect(returned == "0", f"CreateOrModifyStoragePool answered {returned}")

        try:
            expected = {cls: count + GAINED_BY_A_RAID5_POOL[cls] for cls, count in before.items()}
            settle_at(walker, expected, "the new pool in every class that follows pools")
            new = [path for path in walker.names(namespace, POOL) if path.keys["InstanceID"] not in pools_before]
            expect(len(new) == 1, f"new pools {new}")
            pool_id = new[0].keys["InstanceID"]
            pool = _keyed_path(POOL, {"InstanceID": pool_id}).in_namespace(namespace)
            got = walker.get(namespace, pool)
            expect(got is not None and _text(got, "InstanceID") == pool_id, f"a get of pool {pool_id} answered {got}")
            setting = walker.get(namespace, _keyed_path("QEL_ConcreteFixedStorageSettings", {"InstanceID": pool_id}))
            expect(setting is not None and _text(setting, "ElementName") == "RAID 5",
                   f"the new pool's setting names {_text(setting or {}, 'ElementName')}")
            # The pool's chunks, one on each drive it was built from.
            chunks = walker.associator_names(pool, "QEL_AssociatedComponentExtent")
            used = sorted(chunk.keys["DeviceID"].rsplit("_", 1)[0] for chunk in chunks)
            expect(used == sorted(drives), f"the new pool's chunks lie on {used}, built from {sorted(drives)}")
        finally:
            # The pool goes through the same service, and every class counts
            # as before.
            made_pools = [path for path in walker.names(namespace, POOL) if path.keys["InstanceID"] not in pools_before]
            for made_pool in made_pools:
                deleted, _ = c.client.invoke_method(
                    namespace, service, "DeleteStoragePool",
                    f'<PARAMVALUE NAME="Pool" PARAMTYPE="reference"><VALUE.REFERENCE>'
                    f'{_instance_path(namespace, made_pool.xml)}</VALUE.REFERENCE></PARAMVALUE>')
                expect(deleted == "0", f"DeleteStoragePool of {made_pool} answered {deleted}")
        settle_at(walker, before, "every class that follows pools as before the new pool")

    return check


def _keyed_path(class_name, keys):
    """A Path for a get, from string keys."""
    return cim_paths.instance_name_path(ElementTree.fromstring(cimxml.instance_name(class_name, keys)))
