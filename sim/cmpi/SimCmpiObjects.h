#pragma once
// The encapsulated CMPI objects of the test object manager. Each object holds
// its CMPI face (handle and function table) as its first member, so a pointer
// the provider hands back converts straight to the object. Objects live in
// the broker's arena until the end of the simulated call.
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CIM_Providers/cmpi/Cmpi.h"

namespace cmpisim {

class SimBroker;

// Common base: the arena owns objects through it.
struct SimObject {
  virtual ~SimObject();
  SimBroker* broker = nullptr;
  int releases = 0;
  // Released by the provider: in the strict mode every later call through
  // the object is refused and reported as a fault of the provider.
  bool poisoned = false;
  // An object handed out without a handle stays reachable through its face,
  // so a provider that ignores the missing handle still meets a working one.
  const void* hiddenFace = nullptr;
  // The thread that made it: the end of a request on one thread frees that
  // thread's objects, never those a provider's own thread is using.
  std::thread::id maker;
};

// Makes `face` (whose handle is null) lead to `object`.
void hideHandle(SimObject* object, const void* face);
SimObject* hiddenObject(const void* face);

struct SimString : SimObject {
  CMPIString face{};
  std::string text;
  bool nullText = false;  // getCharPtr answers null (a broker fault)
};

struct SimDateTime : SimObject {
  CMPIDateTime face{};
  std::string text;
};

// One named, typed value: a key, a property, an argument or a context entry.
struct SimNamedData {
  std::string name;
  CMPIData data{};
};

struct SimObjectPath : SimObject {
  CMPIObjectPath face{};
  std::string host;
  std::string nameSpace;
  std::string className;
  std::vector<SimNamedData> keys;
};

struct SimInstance : SimObject {
  CMPIInstance face{};
  SimObjectPath* path = nullptr;  // a copy made for the instance
  std::vector<SimNamedData> properties;
  bool hasFilter = false;
  std::vector<std::string> filter;
};

struct SimArgs : SimObject {
  CMPIArgs face{};
  std::vector<SimNamedData> args;
};

struct SimArray : SimObject {
  CMPIArray face{};
  CMPIType elementType = CMPI_null;
  std::vector<CMPIData> elements;
};

// An up-call's answer: the object manager's elements, read in order.
struct SimEnumeration : SimObject {
  CMPIEnumeration face{};
  std::vector<CMPIData> elements;
  size_t next = 0;
};

struct SimContext : SimObject {
  CMPIContext face{};
  std::vector<SimNamedData> entries;
  bool prepared = false;  // made by prepareAttachThread
};

// What a result received, in order: "instance <text>", "path <text>",
// "data <type>=<value>" and "done".
struct SimResult : SimObject {
  CMPIResult face{};
  bool done = false;
  std::vector<std::string> events;
  std::vector<std::vector<std::string>> filters;  // the property filter of each returned instance
  // Copies of the returned paths, as a client keeps them to hand them back
  // in later requests (they live until the end of the simulated call).
  std::vector<SimObjectPath*> paths;
  // Copies of the returned instances' properties as the client receives them
  // (by the imitated object manager's rule), living as long.
  std::vector<std::vector<SimNamedData>> instances;
  int doneCount() const;
  std::vector<std::string> ofKind(const std::string& kind) const;
};

// The object behind a CMPI face; null for a null face or handle.
template <typename T, typename Face>
T* objectOf(const Face* face) {
  if (face == nullptr || face->hdl == nullptr) return nullptr;
  return static_cast<T*>(static_cast<SimObject*>(face->hdl));
}

// Sets the status a caller asked for, without a message.
inline void setStatus(CMPIStatus* status, CMPIrc rc) {
  if (status != nullptr) *status = CMPIStatus{rc, nullptr};
}

// The tables, shared by every object of a kind.
extern const CMPIStringFT kStringFT;
extern const CMPIDateTimeFT kDateTimeFT;
extern const CMPIObjectPathFT kObjectPathFT;
extern const CMPIInstanceFT kInstanceFT;
extern const CMPIArgsFT kArgsFT;
extern const CMPIArrayFT kArrayFT;
extern const CMPIContextFT kContextFT;
extern const CMPIEnumerationFT kEnumerationFT;
extern const CMPIResultFT kResultFT;

// Text forms for assertions.
std::string typeName(CMPIType type);
std::string renderData(const CMPIData& data);
std::string renderPath(const CMPIObjectPath* path);
std::string renderInstance(const CMPIInstance* instance);
std::string renderNamed(const std::vector<SimNamedData>& list);

}  // namespace cmpisim
