"""Names the staged classes do not declare, under sfcb.

ModifyInstance: a PropertyList naming a property the class does not have,
sent with the instance holding no such property and holding it with a
value; sfcb hands the list to the provider as the client wrote it, and the
provider refuses it (4, naming the property). InvokeMethod: each method the
staged classes declare with in-arguments, called with one argument more
that it does not declare, beside its declared ones: typed, sfcb as
configured by default hands it over and no routine reads it, so the answer
is that of the declared call; untyped, sfcb types it from the method's
declaration, finds none and answers 4 itself. In no row does a provider
process end.
"""
import cimxml
from type_sweep_checks import declared_methods, _param

UNDECLARED = "NoSuchName"


def undeclared_name_checks(raid_namespace, raid_mofs, tiering_namespace, tiering_mofs, modified, expect):
    targets = [(raid_namespace, cls, method, arguments) for cls, method, arguments in declared_methods(raid_mofs, "QEL_")]
    targets += [(tiering_namespace, cls, method, arguments)
                for cls, method, arguments in declared_methods(tiering_mofs, "TVX_")]

    def answer(c, namespace, name_xml, method, params):
        try:
            returned, _ = c.client.invoke_method(namespace, name_xml, method, "".join(p for p in params if p))
            return f"returned {returned}"
        except cimxml.CimError as error:
            return f"error {error.code}: {error}"

    def method_row(namespace, cls, method, arguments):
        def check(c):
            names = c.client.enumerate_instance_names(namespace, cls)
            name_xml = names[0] if names else cimxml.instance_name(cls, {"InstanceID": "0_0"})
            pids = c.run.all_provider_pids()
            params = [_param(*argument) for argument in arguments]
            declared = answer(c, namespace, name_xml, method, params)
            typed = answer(c, namespace, name_xml, method, params + [cimxml.param_value(UNDECLARED, "uint16", "1")])
            untyped = answer(c, namespace, name_xml, method,
                             params + [f'<PARAMVALUE NAME="{UNDECLARED}"><VALUE>1</VALUE></PARAMVALUE>'])
            expect(typed == declared, f"typed: {typed} (declared: {declared})")
            expect(untyped.startswith("error 4"), f"untyped: {untyped}")
            expect(c.run.all_provider_pids() == pids,
                   f"provider processes {c.run.all_provider_pids()}, before {pids}")
        return check

    def modified_row(namespace, cls):
        def check(c):
            names = c.client.enumerate_instance_names(namespace, cls)
            expect(names, f"no {cls} to modify")
            pids = c.run.all_provider_pids()
            for valued in (False, True):
                held = (f'<PROPERTY NAME="{UNDECLARED}" TYPE="string"><VALUE>1</VALUE></PROPERTY>' if valued else "")
                body = (f'<IPARAMVALUE NAME="ModifiedInstance"><VALUE.NAMEDINSTANCE>{names[0]}'
                        f'<INSTANCE CLASSNAME="{cls}">{held}</INSTANCE></VALUE.NAMEDINSTANCE></IPARAMVALUE>'
                        f'<IPARAMVALUE NAME="PropertyList"><VALUE.ARRAY><VALUE>{UNDECLARED}</VALUE></VALUE.ARRAY>'
                        f'</IPARAMVALUE>')
                try:
                    c.client.call(namespace, "ModifyInstance", body)
                    answered = "0"
                except cimxml.CimError as error:
                    answered = f"{error.code}: {error}"
                expect(answered.startswith("4:") and UNDECLARED in answered,
                       f"{'with' if valued else 'without'} a value: {answered}")
            expect(c.run.all_provider_pids() == pids,
                   f"provider processes {c.run.all_provider_pids()}, before {pids}")
        return check

    return [
        *[(f"{cls}.{method}: an argument it does not declare is passed over when typed and refused by sfcb (4) "
           "when untyped, the provider lives on", method_row(namespace, cls, method, arguments))
          for namespace, cls, method, arguments in targets if arguments],
        *[(f"{cls} modified with a property list naming a property it does not have: refused naming it (4), "
           "the provider lives on", modified_row(namespace, cls)) for namespace, cls in modified],
    ]
