#pragma once
// The life of one logical drive on the lab machine's kes0, as a management
// program shows it: a RAID 5 created and built, renamed, migrated to RAID 6
// over one more drive, then deleted.

// Runs against the simulated machine already installed; false when a change
// the controller was asked for failed.
bool showArrayRoad();
