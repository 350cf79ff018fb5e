#pragma once
// The temporary root under which a storage-library test program runs; a test
// that points the root elsewhere puts this one back when it ends.
#include <string>

namespace testsupport {
const std::string& processTestRoot();
}
