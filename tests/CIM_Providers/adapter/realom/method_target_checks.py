"""Requests under sfcb that name an instance with its key names in another
letter case, or name none: GetInstance with lower-cased key names answers the
instance its enumerated path names, and a drive method on a path that names
no drive answers "not found" (6) without reaching a routine."""
import re

DRIVE_VIEW = "QEL_DiskDriveView"
# Controller 0's first drive, under a controller name no controller has.
NO_DRIVE = (f'{DRIVE_VIEW}.DDSystemCreationClassName="QEL_ControllerComputerSystem",DDSystemName="nosuch",'
            f'DDCreationClassName="QEL_DiskDrive",DDDeviceID="0_0_0"')


def lower_cased_key_names(path):
    """The path with each key name in lower case, its values as they were."""
    head, keys = path.split(".", 1)
    return head + "." + re.sub(r'(^|,)(\w+)=', lambda m: m.group(1) + m.group(2).lower() + "=", keys)


def method_target_checks(namespace, expect, raid_log):
    def got_with_lower_cased_key_names(cls):
        def check(c):
            names = c.wbemcli_ok("ein", f"{namespace}:{cls}")
            expect(names, f"no {cls} enumerated")
            for name in names:
                path = name.split("/", 1)[1]
                asked = lower_cased_key_names(path)
                expect(asked != path, f"{path} has no key name to lower")
                got = c.wbemcli_ok("gi", asked)
                expected = c.wbemcli_ok("gi", path)
                # wbemcli prints the answer after the path as it was asked.
                expect(len(got) == 1 and got[0][got[0].index(" "):] == expected[0][expected[0].index(" "):],
                       f"gi {asked} answered {got[:1]}, by its own key names {expected[:1]}")
        return check

    def force_offline_of_no_drive(c):
        before = len(raid_log(c))
        rc, out, err = c.wbemcli("cm", f"{namespace}:{NO_DRIVE}", "ForceOffline")
        expect(rc != 0 and "(6)" in err, f"answered rc {rc}: {err or out}")
        expect("RezifExForceOffline" not in raid_log(c)[before:], "the ForceOffline routine ran")

    return [
        *[(f"get each {cls} by its enumerated path with the key names in lower case",
           got_with_lower_cased_key_names(cls)) for cls in ("QEL_StorageVolume", "QEL_ControllerView")],
        (f"{DRIVE_VIEW}'s ForceOffline on a path that names no drive is not found (6) and runs nothing",
         force_offline_of_no_drive),
    ]
