#pragma once
// Confirmation questions and single keys on the user's terminal. A question
// is asked only when standard input and output are both terminals and the
// run allows prompts; otherwise the answer is yes, so scripted runs go on.

void flushAll();
// Reads one answer line: true only for "y" or "Y" alone.
int askYesNo();
// Reads one answer line: true only for "yes" alone, in any letter case.
int ConfirmYesNo();
// Prints `warnmsg` and a question, and returns the answer.
bool userwarning(const char* warnmsg);
bool userwarningYesNo(const char* warnmsg);
bool userwarningVandrellWriteCache(const char* warnmsg);
// One key, read without waiting for a line end and without echo.
int getKey();
void pauseScreen();
