"""The simulated tiering driver seen from the checks: its control library
(libjovioctl.so) loaded with ctypes on the same driver folder as the
provider's process, so the checks push driver events and read from the
driver's journal whether the provider has collected them.
"""
import ctypes

# The driver request that hands over the pending events (and empties them).
EVENTS_REQUEST = 0x1024


class _JournalEntry(ctypes.Structure):
    _fields_ = [("code", ctypes.c_uint32), ("objectId", ctypes.c_uint32), ("declaredLength", ctypes.c_uint32),
                ("status", ctypes.c_uint32), ("result", ctypes.c_int), ("length", ctypes.c_size_t)]


class TieringDriver:
    def __init__(self, library, folder):
        self._driver = ctypes.CDLL(library)
        self._driver.jovsim_set_directory.argtypes = [ctypes.c_char_p]
        self._driver.jovsim_push_event.argtypes = [ctypes.c_uint64, ctypes.c_uint16, ctypes.c_char_p, ctypes.c_uint32,
                                                   ctypes.c_uint16, ctypes.c_uint8]
        self._driver.jovsim_journal_count.restype = ctypes.c_long
        self._driver.jovsim_journal_entry.argtypes = [ctypes.c_size_t, ctypes.POINTER(_JournalEntry), ctypes.c_void_p,
                                                      ctypes.c_size_t]
        if self._driver.jovsim_set_directory(folder.encode()) != 0:
            raise RuntimeError(f"the simulated tiering driver refused the folder {folder}")

    def journal_mark(self):
        """The number of requests the driver has journalled so far."""
        count = self._driver.jovsim_journal_count()
        if count < 0:
            raise RuntimeError("the simulated tiering driver's journal cannot be read")
        return count

    def push_event(self, time, code, text, event_id, action_id):
        """Queues an event; returns the journal mark taken just before."""
        mark = self.journal_mark()
        if self._driver.jovsim_push_event(time, code, text.encode(), event_id, action_id, 0) != 0:
            raise RuntimeError(f"the simulated tiering driver refused the event {code:#x}")
        return mark

    def _codes_since(self, mark):
        """The request codes journalled after the mark (rows the journal no
        longer keeps are left out)."""
        entry = _JournalEntry()
        return [entry.code for index in range(mark, self.journal_mark())
                if self._driver.jovsim_journal_entry(index, ctypes.byref(entry), None, 0) == 0]

    def events_collected_since(self, mark):
        """Whether a request for the pending events reached the driver after
        the mark."""
        return EVENTS_REQUEST in self._codes_since(mark)

    def requests_since(self, mark):
        """The codes of the requests other than the provider's event polls
        that reached the driver after the mark."""
        return [code for code in self._codes_since(mark) if code != EVENTS_REQUEST]
