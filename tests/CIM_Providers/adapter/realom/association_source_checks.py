"""Association requests under sfcb from a path that names no instance, and a
controller setting sent back whole: sfcb asks every association provider of
the namespace for a request without an association class and fails the
whole answer when one fails, so a source that names nothing (a key of
another value, a key missing) answers nothing, in the four operations, while
the same request from the controller itself answers its associations. A
client that reads the controller's computer system and sends it back whole
(wbemcli mi) with its copy-back setting unchanged, then changed, is answered
0 and reads the change back."""
import re

COMPUTER_SYSTEM = "QEL_ControllerComputerSystem"


def association_source_checks(namespace, expect, eventually):
    def system_path(*keys):
        return f"{namespace}:{COMPUTER_SYSTEM}." + ",".join(f'{name}="{value}"' for name, value in keys)

    named = system_path(("CreationClassName", COMPUTER_SYSTEM), ("Name", "qelController_0"))
    naming_nothing = [("a name no controller has", system_path(("CreationClassName", COMPUTER_SYSTEM),
                                                               ("Name", "nosuch"))),
                      ("the name alone", system_path(("Name", "nosuch"))),
                      ("an existing controller's name alone", system_path(("Name", "qelController_0")))]

    def answers_nothing(operation, source):
        def check(c):
            rc, out, err = c.wbemcli(operation, source)
            expect(rc == 0, f"{operation} failed: {err or rc}")
            expect(not out.strip(), f"{operation} answered {out[:300]}")
            answered = c.wbemcli_ok(operation, named)
            expect(answered, f"{operation} from {named} answered nothing")
        return check

    def copy_back_of(c):
        got = c.wbemcli_ok("gi", named)
        expect(len(got) == 1, f"gi answered {got}")
        setting = re.search(r"[ ,]CopyBack=(\w+)", got[0])
        expect(setting, f"no CopyBack in {got[0][:300]}")
        return setting.group(1).upper()

    def copy_back_round_trip(c):
        before = copy_back_of(c)
        other = "FALSE" if before == "TRUE" else "TRUE"
        for value in (before, other, before):
            rc, out, err = c.wbemcli("mi", named, f"CopyBack={value}")
            expect(rc == 0, f"mi CopyBack={value} answered {err or out}")
            expect(eventually(lambda: copy_back_of(c) == value, 30), f"CopyBack still {copy_back_of(c)}, not {value}")

    return [
        *[(f"{operation} without an association class from {COMPUTER_SYSTEM} with {what} answers nothing",
           answers_nothing(operation, source))
          for operation in ("ain", "ai", "rin", "ri") for what, source in naming_nothing],
        (f"{COMPUTER_SYSTEM} sent back whole with CopyBack unchanged, then changed and back, answers 0 and reads back",
         copy_back_round_trip),
    ]
