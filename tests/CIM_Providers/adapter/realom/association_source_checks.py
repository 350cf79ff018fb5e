"""Association requests under sfcb from a path that names no instance, and a
controller setting sent back whole: sfcb asks every association provider of
the namespace for a request without an association class and fails the
whole answer when one fails, so a source that names nothing (a key of
another value, a key missing) answers nothing, in the four operations, while
the same request from the controller itself answers its associations. A
client that reads the controller's computer system and sends it back whole
(wbemcli mi) with its copy-back setting unchanged, then changed (through its
path with the key names in lower case), is answered 0 and reads the change
back. The controller's path moved into the interop
namespace, where sfcb routes it to the provider through the conforms-to
associations registered there, names nothing: the four operations answer
nothing, sfcb answers each and the provider process lives on. A result role
alone filters: the controller's own role as the result role finds nothing,
the far end's finds what the unfiltered request finds. A result class that
the controller's profile derives from finds that profile in the interop
namespace."""
import re

COMPUTER_SYSTEM = "QEL_ControllerComputerSystem"


INTEROP_NAMESPACE = "root/interop"
CONFORMS_TO = "QEL_ControllerComputerSystemConformsToProfile"
HOSTED_POOLS = "QEL_HostedConcreteStoragePool"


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

    # The same path with its key names in lower case names the same
    # controller, for a change as for a read.
    lower_cased = system_path(("creationclassname", COMPUTER_SYSTEM), ("name", "qelController_0"))

    def copy_back_round_trip(c):
        before = copy_back_of(c)
        other = "FALSE" if before == "TRUE" else "TRUE"
        for value, path in ((before, named), (other, lower_cased), (before, named)):
            rc, out, err = c.wbemcli("mi", path, f"CopyBack={value}")
            expect(rc == 0, f"mi CopyBack={value} answered {err or out}")
            expect(eventually(lambda: copy_back_of(c) == value, 30), f"CopyBack still {copy_back_of(c)}, not {value}")

    moved = f"{INTEROP_NAMESPACE}:{COMPUTER_SYSTEM}." + named.split(".", 1)[1]

    def other_namespace_answers_nothing(operation, association):
        def check(c):
            pids = c.run.provider_pids()
            # wbemcli names the association class of a references request
            # as its result class.
            option = "-ac" if operation in ("ain", "ai") else "-arc"
            options = (option, association) if association else ()
            rc, out, err = c.wbemcli(operation, moved, options=options)
            expect(rc == 0, f"{operation} from {moved} failed: {err or rc}")
            expect(not out.strip(), f"{operation} from {moved} answered {out[:300]}")
            expect(c.run.provider_pids() == pids, f"provider processes {c.run.provider_pids()}, before {pids}")
            expect(c.wbemcli_ok(operation, named, options=options), f"{operation} from {named} answered nothing")
        return check

    def result_role_alone_filters(c):
        pids = c.run.provider_pids()
        every = c.wbemcli_ok("ain", named, options=("-ac", HOSTED_POOLS))
        expect(every, f"ain from {named} through {HOSTED_POOLS} answered nothing")
        far = c.wbemcli_ok("ain", named, options=("-ac", HOSTED_POOLS, "-arr", "PartComponent"))
        expect(sorted(far) == sorted(every), f"with the far end's result role: {far}, without: {every}")
        own = c.wbemcli_ok("ain", named, options=("-ac", HOSTED_POOLS, "-arr", "GroupComponent"))
        expect(not own, f"with the controller's own role as the result role: {own}")
        expect(c.run.provider_pids() == pids, f"provider processes {c.run.provider_pids()}, before {pids}")

    def profile_found_by_its_superclass(result_class):
        def check(c):
            exact = c.wbemcli_ok("ain", named, options=("-ac", CONFORMS_TO, "-arc", "QEL_RegisteredProfile"))
            expect(exact, f"ain from {named} through {CONFORMS_TO} found no profile")
            found = c.wbemcli_ok("ain", named, options=("-ac", CONFORMS_TO, "-arc", result_class))
            expect(sorted(found) == sorted(exact), f"with result class {result_class}: {found}, with its own: {exact}")
        return check

    return [
        *[(f"ain from {COMPUTER_SYSTEM} through {CONFORMS_TO} with the result class {result_class} finds the "
           "profile in the interop namespace", profile_found_by_its_superclass(result_class))
          for result_class in ("CIM_RegisteredProfile", "CIM_ManagedElement")],
        *[(f"{operation} {'through ' + association if association else 'without an association class'} from "
           f"{COMPUTER_SYSTEM} in {INTEROP_NAMESPACE} answers nothing, the provider lives on",
           other_namespace_answers_nothing(operation, association))
          for operation in ("ain", "ai", "rin", "ri") for association in (CONFORMS_TO, None)],
        (f"ain from {COMPUTER_SYSTEM} through {HOSTED_POOLS} with a result role alone filters by it",
         result_role_alone_filters),
        *[(f"{operation} without an association class from {COMPUTER_SYSTEM} with {what} answers nothing",
           answers_nothing(operation, source))
          for operation in ("ain", "ai", "rin", "ri") for what, source in naming_nothing],
        (f"{COMPUTER_SYSTEM} sent back whole with CopyBack unchanged, then changed (its key names in lower case) and "
         "back, answers 0 and reads back",
         copy_back_round_trip),
    ]
