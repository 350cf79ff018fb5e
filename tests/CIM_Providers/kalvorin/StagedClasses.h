#pragma once
// The classes scripts/realom.sh stages for the RAID provider, loaded into the
// test object manager's class store as an object manager's MOF compiler
// loads them: the provider's own in its namespace, its profiles and
// conforms-to associations in the interop namespace. Their CIM superclasses
// come from the CIM schema folder.

#include <gtest/gtest.h>

#include <string>

#include "sim/cmpi/SimBroker.h"

namespace kalvorintest {

// Loads every staged class, in the order of the realom run; a file the
// store refuses fails the calling test with the store's answer.
inline void loadStagedClasses(cmpisim::SimBroker& broker, const std::string& fixtureFolder,
                              const std::string& schemaFolder, const std::string& nameSpace,
                              const std::string& interopNamespace) {
  static const char* const kProviderFiles[] = {
      "StorageProvider.mof",          "KalvorinHost.mof",
      "KalvorinConformsToProfile.mof", "HhrProvider.mof",
      "HardwareProvider.mof",          "PoolProvider.mof",
      "KalvorinAssociations.mof",      "JobProvider.mof",
      "BlockServicesAssociations.mof", "KalvorinDriveAssociations.mof",
      "KalvorinPortAssociations.mof",  "KalvorinExtents.mof",
      "KalvorinViews.mof",             "KalvorinHardwareAssociations.mof",
      "KalvorinPartAssociations.mof",  "KalvorinSparing.mof"};
  static const char* const kInteropFiles[] = {"HhrInterop.mof", "KalvorinConformsToProfile.mof"};
  broker.classes().setSchemaFolder(schemaFolder);
  const auto load = [&](const std::string& ns, const char* file) {
    const cmpisim::SimClassStore::Answer answer = broker.classes().loadMofFile(ns, fixtureFolder + "/" + file);
    EXPECT_EQ(answer.rc, CMPI_RC_OK) << file << " in " << ns << ": " << answer.message;
  };
  for (const char* file : kProviderFiles) load(nameSpace, file);
  for (const char* file : kInteropFiles) load(interopNamespace, file);
}

}  // namespace kalvorintest
