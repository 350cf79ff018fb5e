"""The walk of every staged class, generated from the staged registration
files, so that a class added later is walked without a check of its own.

For each class served as instances: EnumerateInstanceNames and
EnumerateInstances give the same paths, each with its keys; GetInstance of
each path gives the properties the enumeration gave; every property they
carry is declared by the class with its type. For each association
besides: from each end its instances name, AssociatorNames and Associators
(the class named) give exactly the far ends those instances pair it with,
so both directions agree, and GetInstance resolves every far end; and each
end's class is, or derives from, the class its reference names. One line per
class and operation.
"""
import re

import cim_paths
from cimxml import CimError

WALKED_TYPES = ("instance", "association")


def registrations(files):
    """(namespace, class, types) of each entry of the registration files, in
    file order, each class and namespace once."""
    seen = set()
    entries = []
    for path in files:
        with open(path) as registration:
            text = registration.read()
        for found in re.finditer(r"^\[(\w+)\]\s*\n((?:[ \t]+\w+:.*\n?)+)", text, re.M):
            fields = dict(re.findall(r"(\w+):[ \t]*(.*)", found.group(2)))
            key = (fields.get("namespace", ""), found.group(1).lower())
            if key in seen:
                continue
            seen.add(key)
            entries.append((fields.get("namespace", ""), found.group(1), fields.get("type", "").split()))
    return entries


class Walker:
    """The requests of the walk over one CIM-XML client, with the far ends
    already got kept."""

    def __init__(self, client):
        self.client = client
        self.resolved = {}
        self.classes = {}

    def _call(self, namespace, method, params):
        return self.client.call(namespace, method, params)

    def names(self, namespace, cls):
        answer = self._call(namespace, "EnumerateInstanceNames",
                            f'<IPARAMVALUE NAME="ClassName">{cim_paths.class_name_xml(cls)}</IPARAMVALUE>')
        return cim_paths.instance_names(answer)

    def instances(self, namespace, cls):
        answer = self._call(namespace, "EnumerateInstances",
                            f'<IPARAMVALUE NAME="ClassName">{cim_paths.class_name_xml(cls)}</IPARAMVALUE>'
                            '<IPARAMVALUE NAME="LocalOnly"><VALUE>FALSE</VALUE></IPARAMVALUE>')
        return cim_paths.named_instances(answer)

    def get(self, namespace, path):
        answer = self._call(namespace, "GetInstance",
                            f'<IPARAMVALUE NAME="InstanceName">{path.xml}</IPARAMVALUE>'
                            '<IPARAMVALUE NAME="LocalOnly"><VALUE>FALSE</VALUE></IPARAMVALUE>')
        return cim_paths.single_instance(answer)

    def resolves(self, path):
        """Whether GetInstance finds the path, in its own namespace."""
        if path not in self.resolved:
            try:
                self.resolved[path] = self.get(path.namespace, path) is not None
            except CimError as error:
                self.resolved[path] = f"{error}"
        return self.resolved[path] is True

    def get_class(self, namespace, cls):
        """The class as the object manager keeps it (ClassDeclaration)."""
        key = (namespace.lower(), cls.lower())
        if key not in self.classes:
            self.classes[key] = cim_paths.ClassDeclaration(self._call(
                namespace, "GetClass", f'<IPARAMVALUE NAME="ClassName">{cim_paths.class_name_xml(cls)}</IPARAMVALUE>'
                '<IPARAMVALUE NAME="LocalOnly"><VALUE>FALSE</VALUE></IPARAMVALUE>'))
        return self.classes[key]

    def lineage(self, namespace, cls):
        """The class and its superclasses, in lower case."""
        found = []
        while cls and cls.lower() not in found:
            found.append(cls.lower())
            cls = self.get_class(namespace, cls).superclass
        return found

    def associator_names(self, end, association, result_class=None, result_role=None):
        """The far ends of `end` through the association class (or a
        subclass of it), optionally only those of the result class or in the
        result role."""
        params = (f'<IPARAMVALUE NAME="ObjectName">{end.xml}</IPARAMVALUE>'
                  f'<IPARAMVALUE NAME="AssocClass">{cim_paths.class_name_xml(association)}</IPARAMVALUE>')
        if result_class:
            params += f'<IPARAMVALUE NAME="ResultClass">{cim_paths.class_name_xml(result_class)}</IPARAMVALUE>'
        if result_role:
            params += f'<IPARAMVALUE NAME="ResultRole"><VALUE>{result_role}</VALUE></IPARAMVALUE>'
        answer = self._call(end.namespace, "AssociatorNames", params)
        return [path.in_namespace(end.namespace) for path in cim_paths.object_paths(answer)]

    def associators(self, end, association):
        answer = self._call(end.namespace, "Associators",
                            f'<IPARAMVALUE NAME="ObjectName">{end.xml}</IPARAMVALUE>'
                            f'<IPARAMVALUE NAME="AssocClass">{cim_paths.class_name_xml(association)}</IPARAMVALUE>')
        return [path.in_namespace(end.namespace) for path, _ in cim_paths.objects_with_path(answer)]


def _short(items, limit=3):
    items = list(items)
    shown = "; ".join(map(repr, items[:limit]))
    return shown + (f" and {len(items) - limit} more" if len(items) > limit else "")


def _differences(listed, got):
    """The properties whose value differs between an enumeration and a get."""
    names = set(listed) | set(got)
    return sorted(listed.get(name, got.get(name))[0] for name in names
                  if listed.get(name, (0, 0, None))[2] != got.get(name, (0, 0, None))[2])


class ClassWalk:
    """The walk of one registered class: each step answers (passed, detail)."""

    def __init__(self, walker, namespace, cls):
        self.walker = walker
        self.namespace = namespace
        self.cls = cls
        self.listed = None

    def names_and_instances(self):
        names = self.walker.names(self.namespace, self.cls)
        listed = self.walker.instances(self.namespace, self.cls)
        self.listed = listed
        problems = []
        keyless = [path for path in names + [path for path, _ in listed] if not path.keys]
        if keyless:
            problems.append(f"{len(keyless)} paths without keys")
        if len(set(names)) != len(names):
            problems.append(f"{len(names)} names, {len(set(names))} of them distinct")
        paths = [path for path, _ in listed]
        only_names, only_instances = set(names) - set(paths), set(paths) - set(names)
        if only_names:
            problems.append(f"names without an instance: {_short(only_names)}")
        if only_instances:
            problems.append(f"instances without a name: {_short(only_instances)}")
        if len(paths) != len(names):
            problems.append(f"{len(names)} names, {len(paths)} instances")
        return not problems, "; ".join(problems) or f"{len(names)} paths"

    def gets(self):
        problems = []
        for path, properties in self.listed:
            try:
                got = self.walker.get(self.namespace, path)
            except CimError as error:
                problems.append(f"{path!r}: {error}")
                continue
            if got is None:
                problems.append(f"{path!r}: no instance")
                continue
            differing = _differences(properties, got)
            if differing:
                problems.append(f"{path!r}: {', '.join(differing[:5])} differ")
        return not problems, _short(problems, 2) if problems else f"{len(self.listed)} got back alike"

    def fitting_ends(self):
        """Each end's class is its reference's class or derives from it (an
        object manager that checks, as OpenPegasus does, answers nothing from
        an end that does not fit)."""
        references = self.walker.get_class(self.namespace, self.cls).references
        misfits = set()
        for _, properties in self.listed:
            for role, end in cim_paths.references_of(properties).items():
                wanted = references.get(role.lower())
                end = end.in_namespace(self.namespace)
                if wanted is None:
                    misfits.add(f"{role} is no reference of the class")
                elif wanted.lower() not in self.walker.lineage(end.namespace, end.class_name):
                    misfits.add(f"{role} {end.class_name} is no {wanted}")
        return not misfits, "; ".join(sorted(misfits)) or f"{len(references)} references fit"

    def declared(self):
        """Every property the instances carry is declared by the class, with
        the type it has there (an object manager that keeps to its classes,
        as OpenPegasus does, drops an undeclared property)."""
        types = self.walker.get_class(self.namespace, self.cls).types
        undeclared, retyped = set(), set()
        for _, properties in self.listed:
            for lower, (name, kind, _) in properties.items():
                if lower not in types:
                    undeclared.add(f"{kind} {name}")
                elif types[lower] != kind:
                    retyped.add(f"{name} is {kind}, declared {types[lower]}")
        problems = ([f"undeclared: {', '.join(sorted(undeclared)[:6])}" + (f" and {len(undeclared) - 6} more"
                                                                          if len(undeclared) > 6 else "")]
                    if undeclared else []) + sorted(retyped)[:4]
        return not problems, "; ".join(problems) or f"{len(types)} declared"

    def associations(self):
        """From each end to the far ends its instances pair it with."""
        pairs = {}
        for path, properties in self.listed:
            references = list(cim_paths.references_of(properties).values())
            if len(references) != 2:
                return False, f"{path!r} holds {len(references)} references"
            near, far = (reference.in_namespace(self.namespace) for reference in references)
            pairs.setdefault(near, set()).add(far)
            pairs.setdefault(far, set()).add(near)
        problems = []
        for end, expected in pairs.items():
            try:
                named = self.walker.associator_names(end, self.cls)
                answered = self.walker.associators(end, self.cls)
            except CimError as error:
                problems.append(f"from {end!r}: {error}")
                continue
            if set(named) != expected:
                missing, extra = expected - set(named), set(named) - expected
                problems.append(f"from {end!r}: AssociatorNames " +
                                (f"lacks {_short(missing, 1)}" if missing else "") +
                                (f" adds {_short(extra, 1)}" if extra else ""))
            elif set(answered) != set(named):
                problems.append(f"from {end!r}: Associators answered {len(answered)} paths, "
                                f"AssociatorNames {len(named)}")
            unresolved = [far for far in named if not self.walker.resolves(far)]
            if unresolved:
                problems.append(f"far ends GetInstance does not find: {_short(unresolved, 1)} "
                                f"({self.walker.resolved[unresolved[0]]})")
        return not problems, _short(problems, 2) if problems else f"{len(pairs)} ends, both ways alike"


def walk_checks(registration_files, check_failed):
    """The walk as checks of the realom table: (name, check) pairs, each
    check taking the run's context (its CIM-XML client) and raising
    `check_failed` with what it found wrong."""
    checks = []
    walkers = {}

    def walker(c):
        return walkers.setdefault(id(c), Walker(c.client))

    for namespace, cls, types in registrations(registration_files):
        if not any(kind in WALKED_TYPES for kind in types):
            continue
        walk = {}

        def step(name, namespace=namespace, cls=cls, walk=walk):
            def check(c):
                if "class" not in walk:
                    walk["class"] = ClassWalk(walker(c), namespace, cls)
                current = walk["class"]
                if name != "names" and current.listed is None:
                    raise check_failed("its enumeration failed")
                try:
                    passed, detail = getattr(current, {"names": "names_and_instances", "gets": "gets",
                                                       "associations": "associations",
                                                       "fit": "fitting_ends", "declared": "declared"}[name])()
                except cim_paths.ElementTree.ParseError as error:
                    raise check_failed(f"an answer is no CIM-XML: {error}")
                if not passed:
                    raise check_failed(detail)
            return check

        checks.append((f"walk {namespace}:{cls}: EnumerateInstanceNames and EnumerateInstances agree",
                       step("names")))
        checks.append((f"walk {namespace}:{cls}: GetInstance of each path as enumerated", step("gets")))
        checks.append((f"walk {namespace}:{cls}: every property it returns is declared with its type",
                       step("declared")))
        if "association" in types:
            checks.append((f"walk {namespace}:{cls}: associators from each end, resolvable, both ways",
                           step("associations")))
            checks.append((f"walk {namespace}:{cls}: each end's class fits its reference", step("fit")))
    return checks
