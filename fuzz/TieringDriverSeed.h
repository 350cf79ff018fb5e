#pragma once
// The simulated tiering driver's state for the brannet fuzz targets: one
// enabled driver with a device, a Tier 0 pool on it and a volume over it.

constexpr const char* kFuzzDriver =
    "info name=\"tiering driver\" features=0x370 adjustments=0x30017 chunks=0x888 levels=2 volumes=2 pools=4 "
    "enabled=1\n"
    "device number=1 name=\"sdb\" serial=\"S1\" capacity=2097152 props=1 status=1\n"
    "pool id=10 name=\"fast\" description=\"\" status=1 capacity=2097152 chunk=2048 level=1 flags=0\n"
    "member pool=10 serial=\"S1\" first=0 last=2097151 ranges=1\n"
    "volume id=20 name=\"vol\" description=\"\" capacity=1048576 features=0x100 state=1 knob=2\n"
    "source volume=20 pool=10 maxchunks=512 used=1048576\n";
