#pragma once
// Stand-ins for end classes of associations whose own providers are not
// part of this build: each is set only where its registration row has no
// factory yet, so a real provider class takes over once it exists.
namespace hhrviews {

// "QEL_StorageVolume": the "SV" part of each cached volume view (type 2).
void registerStandInClasses();

}  // namespace hhrviews
