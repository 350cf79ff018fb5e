#pragma once
// The demo's first step: the controllers that enumeration finds, each opened
// read-only for its model, serial number, firmware and channels.

// Runs against the simulated machine already installed; false when none was
// found or one could not be opened.
bool showControllersFound();
