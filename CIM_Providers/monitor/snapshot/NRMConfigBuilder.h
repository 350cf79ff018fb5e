#pragma once
// NRMConfigBuilder: the monitor's snapshot file. It builds the snapshot
// tree from the live configuration and the task progress, writes it, and
// reads it back when the monitor starts.

#include <memory>
#include <string>
#include <vector>

#include "CIM_Providers/framework/CimNamespace.h"
#include "RaidLib/Util/StorFlavour.h"

namespace STORLIB_NS {
class System;
}

CIM_NAMESPACE_BEGIN

class NRMProgressCollection;
class NRMSystem;

class NRMConfigBuilder {
 public:
  explicit NRMConfigBuilder(std::string fileName);
  ~NRMConfigBuilder();
  NRMConfigBuilder(const NRMConfigBuilder&) = delete;
  NRMConfigBuilder& operator=(const NRMConfigBuilder&) = delete;

  // Replaces the tree: the live controllers (when given), then a progress
  // collection with copies of the given records (always, maybe empty).
  void build(STORLIB_NS::System* live, NRMProgressCollection* progress);
  // Writes the tree (an empty "System" when there is none) and discards it.
  // The text goes to a temporary file beside the snapshot, which replaces
  // the snapshot only once it is complete: a failed write keeps the
  // previous file. False when the file could not be written.
  bool writeXML();
  // Replaces the tree with the one read from the file. A missing file
  // gives an empty "System"; so does a file that is not one whole document
  // (empty, cut short, damaged), for which the answer is false and
  // readError() says what was wrong.
  bool readXML();
  void resetConfigFile(std::string fileName);

  const std::string& readError() const { return lastReadError; }
  const std::string& fileName() const { return configFileName; }

  // The text last read: the stored tree's attribute lists point into it.
  std::vector<char> xmlText;
  std::unique_ptr<NRMSystem> nrmSystem;
  std::string configFileName;

 private:
  void dropTree();
  std::string lastReadError;
};

CIM_NAMESPACE_END
