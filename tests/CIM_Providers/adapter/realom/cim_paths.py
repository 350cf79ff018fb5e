"""Instance paths and instances read from CIM-XML answers, in a form that
compares the way CIM does: class, key and property names ignore case, a
reference compares by the namespace and keys it names, never by its host."""
import xml.etree.ElementTree as ElementTree
from xml.sax.saxutils import escape


class Path:
    """An instance path: namespace (None when the answer names none), class
    and keys. `xml` is the INSTANCENAME to send back."""

    def __init__(self, namespace, class_name, keys, xml):
        self.namespace = namespace
        self.class_name = class_name
        self.keys = keys  # name -> text, or Path for a reference key
        self.xml = xml

    def in_namespace(self, default):
        """The same path, its namespace given where the answer named none."""
        return self if self.namespace else Path(default, self.class_name, self.keys, self.xml)

    def identity(self):
        keys = tuple(sorted((name.lower(), value.identity() if isinstance(value, Path) else value)
                            for name, value in self.keys.items()))
        return ((self.namespace or "").lower(), self.class_name.lower(), keys)

    def __eq__(self, other):
        return isinstance(other, Path) and self.identity() == other.identity()

    def __hash__(self):
        return hash(self.identity())

    def __repr__(self):
        keys = ",".join(f'{name}={value!r}' if isinstance(value, Path) else f'{name}="{value}"'
                        for name, value in sorted(self.keys.items()))
        return f'{self.namespace + ":" if self.namespace else ""}{self.class_name}.{keys}'


def _namespace_of(element):
    """The namespace of a NAMESPACEPATH or LOCALNAMESPACEPATH element."""
    local = element if element.tag == "LOCALNAMESPACEPATH" else element.find("LOCALNAMESPACEPATH")
    return "/".join(part.get("NAME") for part in local.findall("NAMESPACE")) if local is not None else None


def _key_value(binding):
    value = binding.find("KEYVALUE")
    if value is not None:
        return value.text or ""
    reference = binding.find("VALUE.REFERENCE")
    if reference is not None:
        return reference_path(reference)
    return binding.findtext("VALUE") or ""


def instance_name_path(name, namespace=None):
    """A Path from an INSTANCENAME element."""
    keys = {binding.get("NAME"): _key_value(binding) for binding in name.findall("KEYBINDING")}
    # A keyless path of a singleton may carry its one value bare.
    bare = name.find("KEYVALUE")
    if bare is not None and not keys:
        keys[""] = bare.text or ""
    return Path(namespace, name.get("CLASSNAME"), keys, ElementTree.tostring(name, encoding="unicode"))


def reference_path(reference):
    """A Path from a VALUE.REFERENCE (or the path element inside one)."""
    inner = reference if reference.tag != "VALUE.REFERENCE" else next(iter(reference), None)
    if inner is None:
        return Path(None, "", {}, "")
    if inner.tag == "INSTANCEPATH":
        return instance_name_path(inner.find("INSTANCENAME"), _namespace_of(inner.find("NAMESPACEPATH")))
    if inner.tag == "LOCALINSTANCEPATH":
        return instance_name_path(inner.find("INSTANCENAME"), _namespace_of(inner.find("LOCALNAMESPACEPATH")))
    if inner.tag == "INSTANCENAME":
        return instance_name_path(inner)
    return Path(None, inner.get("CLASSNAME") or inner.tag, {}, ElementTree.tostring(inner, encoding="unicode"))


def _value(prop):
    if prop.tag == "PROPERTY.REFERENCE":
        reference = prop.find("VALUE.REFERENCE")
        return None if reference is None else reference_path(reference)
    if prop.tag == "PROPERTY.ARRAY":
        array = prop.find("VALUE.ARRAY")
        return None if array is None else tuple(value.text or "" for value in array.findall("VALUE"))
    value = prop.find("VALUE")
    return None if value is None else (value.text or "")


def _kind(prop):
    """The CIM type of a property element, "[]" after an array's."""
    if prop.tag == "PROPERTY.REFERENCE":
        return "reference"
    return prop.get("TYPE") + ("[]" if prop.tag == "PROPERTY.ARRAY" else "")


def instance_properties(instance):
    """name (lower case) -> (name, type, value) of an INSTANCE element."""
    properties = {}
    for prop in instance:
        if prop.tag in ("PROPERTY", "PROPERTY.ARRAY", "PROPERTY.REFERENCE"):
            properties[prop.get("NAME").lower()] = (prop.get("NAME"), _kind(prop), _value(prop))
    return properties


def references_of(properties):
    """The reference properties of an instance: role -> Path."""
    return {name: value for name, kind, value in properties.values() if kind == "reference" and value is not None}


def parse(text):
    return ElementTree.fromstring(text)


def instance_names(answer):
    return [instance_name_path(name) for name in parse(answer).findall(".//IRETURNVALUE/INSTANCENAME")]


def named_instances(answer):
    """(Path, properties) of each VALUE.NAMEDINSTANCE of an answer."""
    found = []
    for named in parse(answer).findall(".//IRETURNVALUE/VALUE.NAMEDINSTANCE"):
        found.append((instance_name_path(named.find("INSTANCENAME")),
                      instance_properties(named.find("INSTANCE"))))
    return found


def object_paths(answer):
    """The instance paths an AssociatorNames or ReferenceNames answer lists."""
    return [reference_path(path) for path in parse(answer).findall(".//IRETURNVALUE/OBJECTPATH/INSTANCEPATH")]


def objects_with_path(answer):
    """(Path, properties) of each VALUE.OBJECTWITHPATH of an answer."""
    found = []
    for element in parse(answer).findall(".//IRETURNVALUE/VALUE.OBJECTWITHPATH"):
        path = element.find("INSTANCEPATH")
        if path is not None:
            found.append((reference_path(path), instance_properties(element.find("INSTANCE"))))
    return found


def single_instance(answer):
    instance = parse(answer).find(".//IRETURNVALUE/INSTANCE")
    return None if instance is None else instance_properties(instance)


class ClassDeclaration:
    """What a GetClass answer declares: the superclass, the reference
    properties (name (lower case) -> the class they refer to) and every
    property's CIM type (name (lower case) -> type, "[]" after an array's)."""

    def __init__(self, answer):
        found = parse(answer).find(".//IRETURNVALUE/CLASS")
        self.superclass = None if found is None else found.get("SUPERCLASS")
        elements = [] if found is None else [prop for prop in found
                                             if prop.tag in ("PROPERTY", "PROPERTY.ARRAY", "PROPERTY.REFERENCE")]
        self.references = {prop.get("NAME").lower(): prop.get("REFERENCECLASS")
                           for prop in elements if prop.tag == "PROPERTY.REFERENCE"}
        self.types = {prop.get("NAME").lower(): _kind(prop) for prop in elements}


def class_name_xml(name):
    return f'<CLASSNAME NAME="{escape(name)}"/>'
