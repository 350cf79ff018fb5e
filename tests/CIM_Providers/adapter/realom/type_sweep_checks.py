"""Values of another type under sfcb, for the RAID and the tiering provider.

InvokeMethod: each in-argument of each method the staged classes declare,
sent typed as another type than its declaration (a text for a number or a
boolean, a number for a text, a single value for an array, an array for a
single value), the other arguments of their declared types. sfcb as
configured by default (validateMethodParamTypes false) hands a typed
argument over as the client typed it, so the provider itself must refuse
it: with "type mismatch" (13) naming the argument, or as it refuses the
same call with the argument of its declared type (the call is refused for
another reason first). ModifyInstance: each property of the first instance
of the classes that take changes and of the tiering classes, sent alone
with a value of another type that sfcb stores as a plain value (a number of
another width, a boolean for a number, a number for a boolean or a text);
the answer is a refusal or 0, and the instance reads back as before. In no
row does a provider process end.

A text for a number or a boolean and an array for a single value are left
out of the ModifyInstance rows: sfcb 1.3.18 stores such a value as the
client's raw pointer where its string or array index belongs
(objectImpl.c, addObjectPropertyH), so any read of that property faults
inside sfcb's own accessor (ClInstanceGetPropertyAt) before the provider
can see its type, and ends the provider's process.
"""
import re
from xml.sax.saxutils import escape

import cimxml

_METHOD = re.compile(r'class\s+(\w+)|(\w+)\s+(\w+)\s*\(((?:[^()]|\([^()]*\))*)\)\s*;', re.S)
_PARAMETER = re.compile(r'^(?:\[(?P<quals>[^\]]*)\])?\s*(?P<type>\w+)\s+(?:(?P<ref>REF)\s+)?(?P<name>\w+)'
                        r'\s*(?P<array>\[\])?$', re.I)


def declared_methods(mof_files, prefix):
    """(class, method, [(argument, type word, is array)]) of each method the
    files declare on classes named with the prefix: in-arguments only."""
    methods = []
    for path in mof_files:
        with open(path) as mof:
            text = re.sub(r"//[^\n]*", "", mof.read())
        current = None
        for match in _METHOD.finditer(text):
            if match.group(1):
                current = match.group(1)
                continue
            if not current or not current.startswith(prefix):
                continue
            arguments = []
            for part in split_top_level(match.group(4)):
                found = _PARAMETER.match(" ".join(part.split()))
                if not found:
                    continue
                quals = {q.split("(")[0].strip().upper(): q.replace(" ", "").upper()
                         for q in split_top_level(found.group("quals") or "")}
                if quals.get("IN") == "IN(FALSE)" or ("OUT" in quals and "IN" not in quals):
                    continue
                word = "reference" if found.group("ref") else found.group("type").lower()
                arguments.append((found.group("name"), word, bool(found.group("array"))))
            methods.append((current, match.group(3), arguments))
    return methods


def split_top_level(text):
    parts, depth, current = [], 0, ""
    for ch in text:
        if ch in "([":
            depth += 1
        elif ch in ")]":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(current)
            current = ""
        else:
            current += ch
    if current.strip():
        parts.append(current)
    return parts


def _value(word):
    return {"boolean": "false", "string": "none"}.get(word, "999" if word == "uint32" else "1")


def _param(name, word, is_array, value=None):
    """A typed PARAMVALUE of the word's type ("reference" ones are left out:
    None)."""
    if word == "reference":
        return None
    value = _value(word) if value is None else value
    if is_array:
        return (f'<PARAMVALUE NAME="{escape(name)}" PARAMTYPE="{word}"><VALUE.ARRAY><VALUE>{escape(value)}</VALUE>'
                f'</VALUE.ARRAY></PARAMVALUE>')
    return cimxml.param_value(name, word, value)


def _other_shapes(word, is_array):
    """(what, PARAMVALUE maker) of each shape of another type than declared."""
    other = "uint16" if word == "string" else "string"
    shapes = [(f"as {other}", lambda name: _param(name, other, is_array, "1"))]
    if word != "reference":
        shapes.append(("as a single value" if is_array else "as an array",
                       lambda name: _param(name, word, not is_array)))
    return shapes


def type_sweep_checks(raid_namespace, raid_mofs, tiering_namespace, tiering_mofs, expect):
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
            # A class without an instance at this point of the run (no job
            # runs): a path naming none, which every call must leave alive.
            name_xml = names[0] if names else cimxml.instance_name(cls, {"InstanceID": "0_0"})
            pids = c.run.all_provider_pids()
            faults = []
            declared = answer(c, namespace, name_xml, method, [_param(*argument) for argument in arguments])
            for at, (argument, word, is_array) in enumerate(arguments):
                others = [_param(n, w, a) for i, (n, w, a) in enumerate(arguments) if i != at]
                for what, shape in _other_shapes(word, is_array):
                    got = answer(c, namespace, name_xml, method, others + [shape(argument)])
                    named = got.startswith("error 13") and argument in got
                    same_refusal = got == declared and not got.startswith("returned 0")
                    if not (named or same_refusal):
                        faults.append(f"{argument} {what}: {got} (declared: {declared})")
            expect(c.run.all_provider_pids() == pids,
                   f"provider processes {c.run.all_provider_pids()}, before {pids}")
            expect(not faults, "; ".join(faults))
        return check

    def value_of(text, prop):
        found = re.search(rf'<PROPERTY NAME="{prop}"[^>]*>(.*?)</PROPERTY>', text, re.S)
        return found.group(1) if found else None

    def modified_row(namespace, cls, shapes):
        def check(c):
            names = c.client.enumerate_instance_names(namespace, cls)
            expect(names, f"no {cls} to modify")
            name_xml = names[0]
            before = c.client.get_instance(namespace, name_xml)
            properties = re.findall(r'<PROPERTY NAME="(\w+)"[^>]*TYPE="(\w+)"[^>]*>\s*<VALUE>', before)
            expect(properties, f"{cls} has no property with a value")
            pids = c.run.all_provider_pids()
            faults = []
            for prop, word in properties:
                for other, value in shapes.get(word, ()):
                    body = (f'<IPARAMVALUE NAME="ModifiedInstance"><VALUE.NAMEDINSTANCE>{name_xml}'
                            f'<INSTANCE CLASSNAME="{cls}"><PROPERTY NAME="{prop}" TYPE="{other}"><VALUE>{value}'
                            f'</VALUE></PROPERTY></INSTANCE></VALUE.NAMEDINSTANCE></IPARAMVALUE>'
                            f'<IPARAMVALUE NAME="PropertyList"><VALUE.ARRAY><VALUE>{prop}</VALUE></VALUE.ARRAY>'
                            f'</IPARAMVALUE>')
                    try:
                        c.client.call(namespace, "ModifyInstance", body)
                        answered = "0"
                    except cimxml.CimError as error:
                        answered = str(error.code)
                    if value_of(c.client.get_instance(namespace, name_xml), prop) != value_of(before, prop):
                        faults.append(f"{prop} ({word}) as {other} answered {answered} and changed it")
            expect(c.run.all_provider_pids() == pids,
                   f"provider processes {c.run.all_provider_pids()}, before {pids}")
            expect(not faults, "; ".join(faults))
        return check

    numbers = ("uint8", "uint16", "uint32", "uint64")
    # Values sfcb stores as plain values whatever the declared type.
    plain = {word: [(w, "1") for w in numbers if w != word] + [("boolean", "true")] for word in numbers}
    plain["boolean"] = [("uint16", "1")]
    plain["string"] = [("uint16", "1")]
    modified = [(raid_namespace, cls) for cls in ("QEL_ControllerView", "QEL_ControllerComputerSystem",
                                                  "QEL_ConcreteStoragePoolView")]
    modified += [(tiering_namespace, cls) for cls in ("TVX_VirtualPool", "TVX_VirtualVolume", "TVX_LogicalDevice")]
    return [
        *[(f"{cls}.{method}: each in-argument of another type is refused naming it (or as the call of declared "
           "types is, e.g. not found where the class has no instance), the provider lives on",
           method_row(namespace, cls, method, arguments))
          for namespace, cls, method, arguments in targets if arguments],
        *[(f"{cls} modified with each property as a plain value of another type: refused or no change, the "
           "provider lives on", modified_row(namespace, cls, plain)) for namespace, cls in modified],
    ]
