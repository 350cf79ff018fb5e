/*
 * Holds the data of one disk set and answers questions about it from its place in the controller's
 * tree. The constructors and the assignment keep the identifier in the node's address, from where
 * descendantAdded copies it to nodes added below. getHardDrives goes the other way: it takes the
 * addresses of the chunks underneath and asks the controller for the matching drives. The
 * operations that would change the array are refused here and left to derived classes.
 */
#include "RaidModel/Interface/Logical/Array.h"

#include <cstring>

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

Array::Array() : adapter(nullptr), size(0), freeSpace(0), nestedLevel(0), stripeSize(0) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "Array::Array()");
}

// The stripe size is no argument and starts at 0; setStripeSize supplies it afterwards.
Array::Array(Adapter* adapterIn, unsigned long arrayID, unsigned long long sizeIn, unsigned long long freeSpaceIn,
             int nestedLevelIn)
    : adapter(adapterIn), size(sizeIn), freeSpace(freeSpaceIn), nestedLevel(nestedLevelIn), stripeSize(0) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "Array::Array(Adapter *, ...)");
  // The address belongs to the base class, so it cannot stand in the initializer list and is set
  // in the body.
  addr2.arrayID = arrayID;
}

// A node of its own: RaidObject's copy would share the source's tree links.
Array::Array(const Array& other)
    : RaidObject(),
      adapter(other.adapter),
      size(other.size),
      freeSpace(other.freeSpace),
      nestedLevel(other.nestedLevel),
      stripeSize(other.stripeSize) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "Array::Array(const Array &)");
  addr2.arrayID = other.addr2.arrayID;
}

// Takes over the values but leaves this node's controller pointer and tree links alone, so an
// array keeps its place in its own tree.
Array& Array::operator=(const Array& other) {
  addr2.arrayID = other.addr2.arrayID;
  size = other.size;
  freeSpace = other.freeSpace;
  nestedLevel = other.nestedLevel;
  stripeSize = other.stripeSize;
  return *this;
}

Array::~Array() { StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "Array::~Array()"); }

bool Array::operator==(const Array& other) const {
  // The controller is not compared, so arrays of two controllers are equal when these four values
  // agree.
  return addr2.arrayID == other.addr2.arrayID && size == other.size && freeSpace == other.freeSpace &&
         nestedLevel == other.nestedLevel;
}

bool Array::operator!=(const Array& other) const { return !(*this == other); }

// Tries its own name first and then asks the base class, so a node answers to the names of its
// ancestors too.
bool Array::isInstanceOf(const char* name) const {
  if (isClassName(name, "Array")) return true;
  return RaidObject::isInstanceOf(name);
}

const char* Array::typeName() const { return "Array"; }
const char* Array::serializedName() const { return "Array"; }

// An array writes its four values only, without the common node attributes.
void Array::writeTo(Writer* writer) const {
  writer->writeBlockT("size", size);
  writer->writeBlockT("freeSpace", freeSpace);
  writer->writeInt("nestedLevel", nestedLevel);
  writer->writeInt("stripeSize", stripeSize);
}

void Array::descendantAdded(RaidObject* descendant) {
  RaidObject::descendantAdded(descendant);
  // Written after the base class has done its part, so this identifier is the one that remains in
  // the descendant's address.
  if (descendant != nullptr) descendant->getAddr2().arrayID = addr2.arrayID;
}

// These five are virtual defaults: a plain array reports that the operation is not supported, and
// a derived class overrides what it can do.
Ret Array::increaseSize() { return Ret(RETURN_NOT_SUPPORTED); }
Ret Array::modifyRaidLevel() { return Ret(RETURN_NOT_SUPPORTED); }
Ret Array::getProgress(Progress&) { return Ret(RETURN_NOT_SUPPORTED); }
Ret Array::deleteArray() { return Ret(RETURN_NOT_SUPPORTED); }
Ret Array::synchronize() { return Ret(RETURN_NOT_SUPPORTED); }

// Looks each chunk's drive up below the controller; the array must have its
// controller set (without one nothing is found).
void Array::getHardDrives(std::vector<HardDrive*>& out) {
  if (adapter == nullptr) return;
  RaidObject* controller = adapter;
  FilterCollection chunks(this);
  chunks.apply("Chunk", false);
  for (RaidObject* chunk : chunks.resultSet) {
    // A chunk gives the channel and device of its drive. For channel 0 and device 3 the lookup
    // uses the controller's adapterID, two unset parts, then 0 and 3.
    const Addr2& a = chunk->getAddr2();
    RaidObject* found =
        controller->getObject(controller->getAddr2().adapterID, STORID_UNSET, STORID_UNSET, a.channelID, a.deviceID);
    // The type test guards the cast; a chunk whose address finds nothing, or finds another kind of
    // node, adds no entry. The result can thus be shorter than the list of chunks.
    if (found != nullptr && found->isInstanceOf("HardDrive")) out.push_back(static_cast<HardDrive*>(found));
  }
}

STOR_NAMESPACE_END
