// The stand-in RAID library without getLogicalValues: it loads, but the
// lookup of the function fails.
extern "C" __attribute__((visibility("default"))) int getLogicalValuesMissing() { return 0; }
