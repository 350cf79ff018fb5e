// MOF text read by the test object manager's class store: reading never runs
// past the text, every class read has a name and named, typed properties, and
// a text the store accepts is held whole.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sim/cmpi/SimClassStore.h"
#include "sim/cmpi/SimMofReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const cmpisim::MofText read = cmpisim::readMof(text);
  for (const cmpisim::MofClass& declared : read.classes) {
    if (declared.name.empty()) abort();
    for (const cmpisim::MofProperty& property : declared.properties) {
      if (property.name.empty() || property.type.empty()) abort();
    }
  }
  cmpisim::SimClassStore store;
  const cmpisim::SimClassStore::Answer answer = store.loadMof("root/fuzz", text);
  if (answer.rc != CMPI_RC_OK) return 0;
  if (!read.error.empty()) abort();
  // Every class of an accepted text is held with every property it declares.
  for (const cmpisim::MofClass& declared : read.classes) {
    const cmpisim::SimClassStore::HeldClass* held = store.find("root/fuzz", declared.name);
    if (held == nullptr) abort();
    for (const cmpisim::MofProperty& property : declared.properties) {
      if (held->properties.count(cmpisim::lowerCimName(property.name)) == 0) abort();
    }
  }
  return 0;
}
