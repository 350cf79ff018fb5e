"""CIM-XML over HTTP on loopback, for what wbemcli cannot send.

wbemcli refuses to create instances that hold references, so subscriptions
are made here, and so are method calls on a path with a key the class does
not declare (its cm refuses them); its start-up (about 50 ms a call) would
also make the long request series slow. The listener side receives the
indications that the object manager exports to a CIMXML handler.
"""
import base64
import http.client
import http.server
import re
import threading
from urllib.parse import quote
import xml.etree.ElementTree as ElementTree
from xml.sax.saxutils import escape

_ERROR = re.compile(r'<ERROR\s+CODE="(\d+)"(?:\s+DESCRIPTION="([^"]*)")?')
_INSTANCENAME = re.compile(r'<INSTANCENAME\b.*?</INSTANCENAME>', re.S)


class CimError(Exception):
    def __init__(self, code, message):
        super().__init__(f"CIM error {code}: {message}")
        self.code = code


def _namespace_xml(namespace):
    parts = "".join(f'<NAMESPACE NAME="{escape(p)}"/>' for p in namespace.split("/"))
    return f"<LOCALNAMESPACEPATH>{parts}</LOCALNAMESPACEPATH>"


def instance_name(class_name, keys):
    """An INSTANCENAME with string keys, and numeric ones given as ints."""
    bindings = "".join(
        f'<KEYBINDING NAME="{escape(k)}"><KEYVALUE VALUETYPE="{"numeric" if isinstance(v, int) else "string"}">'
        f'{escape(str(v))}</KEYVALUE></KEYBINDING>'
        for k, v in keys.items())
    return f'<INSTANCENAME CLASSNAME="{escape(class_name)}">{bindings}</INSTANCENAME>'


def reference_instance_name(class_name, references):
    """An INSTANCENAME whose keys are references, given as INSTANCENAMEs."""
    bindings = "".join(f'<KEYBINDING NAME="{escape(k)}"><VALUE.REFERENCE>{v}</VALUE.REFERENCE></KEYBINDING>'
                       for k, v in references.items())
    return f'<INSTANCENAME CLASSNAME="{escape(class_name)}">{bindings}</INSTANCENAME>'


def string_property(name, value):
    return f'<PROPERTY NAME="{escape(name)}" TYPE="string"><VALUE>{escape(value)}</VALUE></PROPERTY>'


def uint16_property(name, value):
    return f'<PROPERTY NAME="{escape(name)}" TYPE="uint16"><VALUE>{int(value)}</VALUE></PROPERTY>'


def param_value(name, param_type, value):
    """An in-parameter of a method call."""
    return f'<PARAMVALUE NAME="{escape(name)}" PARAMTYPE="{param_type}"><VALUE>{escape(value)}</VALUE></PARAMVALUE>'


def reference_property(name, reference_class, name_xml):
    return (f'<PROPERTY.REFERENCE NAME="{escape(name)}" REFERENCECLASS="{escape(reference_class)}">'
            f'<VALUE.REFERENCE>{name_xml}</VALUE.REFERENCE></PROPERTY.REFERENCE>')


def _path_text(name_xml):
    """The model path of an INSTANCENAME, as the CIMObject header names it."""
    name = ElementTree.fromstring(name_xml)
    keys = []
    for binding in name.findall("KEYBINDING"):
        value = binding.find("KEYVALUE")
        text = value.text or ""
        keys.append(f'{binding.get("NAME")}=' + (text if value.get("VALUETYPE") == "numeric" else f'"{text}"'))
    return f'{name.get("CLASSNAME")}.{",".join(keys)}'


class Client:
    """Requests over one kept-alive connection, opened anew when the object
    manager has closed it."""

    def __init__(self, port, user, password, timeout=30):
        self.port = port
        self.timeout = timeout
        token = base64.b64encode(f"{user}:{password}".encode()).decode()
        self.auth = f"Basic {token}"
        self._connection = None

    def close(self):
        if self._connection is not None:
            self._connection.close()
        self._connection = None

    def call(self, namespace, method, params_xml):
        return self._send(f'<IMETHODCALL NAME="{method}">{_namespace_xml(namespace)}{params_xml}</IMETHODCALL>',
                          method, namespace)

    def invoke_method(self, namespace, name_xml, method, params_xml=""):
        """An extrinsic method of the instance: its return value and out
        parameters (name: the VALUE texts, one per array element)."""
        response = self.method_response(namespace, name_xml, method, params_xml)
        returned = response.find("RETURNVALUE/VALUE")
        out = {param.get("NAME"): [value.text or "" for value in param.iter("VALUE")]
               for param in response.findall("PARAMVALUE")}
        return (None if returned is None else returned.text), out

    def method_response(self, namespace, name_xml, method, params_xml=""):
        """The METHODRESPONSE element of an extrinsic method call, for out
        parameters that are no plain values (references)."""
        object_header = f"{namespace}:{_path_text(name_xml)}"
        text = self._send(f'<METHODCALL NAME="{escape(method)}"><LOCALINSTANCEPATH>{_namespace_xml(namespace)}'
                          f'{name_xml}</LOCALINSTANCEPATH>{params_xml}</METHODCALL>', method,
                          quote(object_header, safe="/:.,=\""))
        response = ElementTree.fromstring(text).find(".//METHODRESPONSE")
        if response is None:
            raise CimError(-1, f"{method} answered no method response")
        return response

    def _send(self, request_xml, method, cim_object):
        body = ('<?xml version="1.0" encoding="utf-8"?>'
                '<CIM CIMVERSION="2.0" DTDVERSION="2.0"><MESSAGE ID="1" PROTOCOLVERSION="1.0"><SIMPLEREQ>'
                f'{request_xml}</SIMPLEREQ></MESSAGE></CIM>').encode()
        headers = {
            "Content-Type": 'application/xml; charset="utf-8"',
            "CIMOperation": "MethodCall",
            "CIMMethod": method,
            "CIMObject": cim_object,
            "Authorization": self.auth,
        }
        reused = self._connection is not None
        try:
            status, reason, text = self._post(body, headers)
        except (http.client.RemoteDisconnected, ConnectionResetError, BrokenPipeError):
            # A kept connection may have been closed by the object manager's
            # keep-alive limits; on a fresh one it is a failure.
            self.close()
            if not reused:
                raise
            status, reason, text = self._post(body, headers)
        except OSError:
            self.close()
            raise
        if status != 200:
            raise CimError(-1, f"HTTP {status} {reason}")
        error = _ERROR.search(text)
        if error:
            raise CimError(int(error.group(1)), error.group(2) or "")
        return text

    def _post(self, body, headers):
        if self._connection is None:
            self._connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=self.timeout)
        self._connection.request("POST", "/cimom", body, headers)
        response = self._connection.getresponse()
        text = response.read().decode("utf-8", "replace")
        if response.will_close:
            self.close()
        return response.status, response.reason, text

    def get_instance(self, namespace, name_xml):
        return self.call(namespace, "GetInstance", f'<IPARAMVALUE NAME="InstanceName">{name_xml}</IPARAMVALUE>')

    def enumerate_instance_names(self, namespace, class_name):
        text = self.call(namespace, "EnumerateInstanceNames",
                         f'<IPARAMVALUE NAME="ClassName"><CLASSNAME NAME="{escape(class_name)}"/></IPARAMVALUE>')
        return _INSTANCENAME.findall(text)

    def create_instance(self, namespace, class_name, properties_xml):
        """The INSTANCENAME of the new instance, as the object manager wrote it."""
        text = self.call(namespace, "CreateInstance",
                         f'<IPARAMVALUE NAME="NewInstance"><INSTANCE CLASSNAME="{escape(class_name)}">'
                         f'{properties_xml}</INSTANCE></IPARAMVALUE>')
        found = _INSTANCENAME.search(text)
        if not found:
            raise CimError(-1, "CreateInstance answered no instance name")
        return found.group(0)

    def delete_instance(self, namespace, name_xml):
        self.call(namespace, "DeleteInstance", f'<IPARAMVALUE NAME="InstanceName">{name_xml}</IPARAMVALUE>')


def _indication(body):
    """The class name and the properties (name: value text, None when the
    property has no value) of the instance an ExportIndication carries."""
    try:
        root = ElementTree.fromstring(body)
    except ElementTree.ParseError:
        return None
    instance = root.find(".//EXPMETHODCALL[@NAME='ExportIndication']//INSTANCE")
    if instance is None:
        return None
    properties = {}
    for prop in instance.findall("PROPERTY"):
        value = prop.find("VALUE")
        properties[prop.get("NAME")] = None if value is None else (value.text or "")
    return instance.get("CLASSNAME"), properties


class Listener:
    """A CIM-XML listener on loopback: keeps the indications that
    ExportIndication requests carry, per path and indication class. A path
    can be held: its requests are read and kept, then left unanswered until
    it is let go, as a stuck listener leaves them."""

    def __init__(self):
        self._lock = threading.Lock()
        self._received = {}
        self._holds = {}
        self._held = {}
        listener = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length).decode("utf-8", "replace")
                found = _indication(body)
                if found:
                    listener._keep(self.path, *found)
                listener._wait_if_held(self.path)
                reply = (b'<?xml version="1.0" encoding="utf-8"?><CIM CIMVERSION="2.0" DTDVERSION="2.0">'
                         b'<MESSAGE ID="1" PROTOCOLVERSION="1.0"><SIMPLEEXPRSP>'
                         b'<EXPMETHODRESPONSE NAME="ExportIndication"/></SIMPLEEXPRSP></MESSAGE></CIM>')
                try:
                    self.send_response(200)
                    self.send_header("Content-Type", 'application/xml; charset="utf-8"')
                    self.send_header("CIMExport", "MethodResponse")
                    self.send_header("Content-Length", str(len(reply)))
                    self.end_headers()
                    self.wfile.write(reply)
                except (BrokenPipeError, ConnectionResetError):
                    pass  # a held request's sender went away (sfcb stopped meanwhile)

            def log_message(self, *args):
                pass

        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self._server.daemon_threads = True
        self.port = self._server.server_address[1]
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def _wait_if_held(self, path):
        with self._lock:
            gate = self._holds.get(path)
            if gate is None:
                return
            self._held[path] = self._held.get(path, 0) + 1
        gate.wait()

    def hold(self, path):
        """Leaves the requests to `path` unanswered from now on."""
        with self._lock:
            self._holds[path] = threading.Event()

    def let_go(self, path):
        """Answers the held requests to `path` and every later one."""
        with self._lock:
            gate = self._holds.pop(path, None)
        if gate is not None:
            gate.set()

    def held(self, path):
        """The requests to `path` left unanswered so far."""
        with self._lock:
            return self._held.get(path, 0)

    def _keep(self, path, class_name, properties):
        with self._lock:
            self._received.setdefault((path, class_name), []).append(properties)

    def received(self, path, class_name):
        return len(self.indications(path, class_name))

    def indications(self, path, class_name):
        """The properties of each indication of the class received at the
        path, in order of arrival."""
        with self._lock:
            return list(self._received.get((path, class_name), []))

    def destination(self, path):
        return f"http://127.0.0.1:{self.port}{path}"

    def close(self):
        with self._lock:
            gates, self._holds = list(self._holds.values()), {}
        for gate in gates:
            gate.set()
        self._server.shutdown()
        self._server.server_close()
