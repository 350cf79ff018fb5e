#pragma once
// The whole life of one brannet run: options, command table, tiering library,
// start-up checks, the command, the closing message and the exit status.

// Only the administrator (effective user 0) may run the tool.
bool hasAdminAuthority();
// Returns the exit status.
int yelkMain(int argc, char** argv);
