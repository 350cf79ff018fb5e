#pragma once
// The object managers in use whose ways the test object manager imitates
// where they differ (indication requests, class handling).

namespace cmpisim {

enum class ObjectManagerKind { Sfcb, Pegasus };

}  // namespace cmpisim
