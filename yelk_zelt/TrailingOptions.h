#pragma once
// How brannet reads the parts of its command line that are not the command:
// the program-name suffixes, the echo text and the trailing options.

// Sets developer and debug mode from a suffix found in the program name.
void applyProgramNameSuffix(const char* programName);
// Fills cliEchoStr with the arguments, each followed by one blank, up to the
// first argument that does not fit.
void buildEchoText(int argc, char** argv);
// Removes the trailing options from the end of the line (argc2 shrinks) and
// applies them; "nologs" counts only as the very last word.
void stripTrailingOptions(int argc, char** argv);
