#pragma once
// The life of one logical drive on the simulated kes0, as a management
// program shows it: created, built, renamed, migrated, deleted.

// Runs against the controllers already installed.
void showArrayRoad();
