#pragma once
// The demo's live-tree step: two simulated controllers read by a library
// object as configuration XML, then read again without opening them.

// Runs under its own scratch root; prints what it shows.
void showLiveTree();
