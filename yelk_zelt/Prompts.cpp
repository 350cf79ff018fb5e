/*
 * Asks confirmation questions and reads single keys. The warning functions share one path: it
 * checks that asking is allowed, prints the warning and question, then calls the reader it was
 * given, which flushes standard output before it waits for input. Line answers and single keys
 * both come through getchar, so they draw on the same stdio buffer.
 */
#include "yelk_zelt/Prompts.h"

#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "yelk_zelt/YelkGlobals.h"

namespace {

// Reads an answer of at most `limit` characters, a line end included, and
// drops whatever else the user typed on that line so that it never answers
// the next question.
std::string readAnswer(size_t limit) {
  std::string answer;
  int c = EOF;
  // The size is tested before getchar, so a full answer takes no further character. With a limit
  // of 2, "yes" is read as "ye" and fails the comparison with "y\n".
  while (answer.size() < limit && (c = std::getchar()) != EOF) {
    answer += static_cast<char>(c);
    if (c == '\n') break;
  }
  std::fputc('\n', stdout);
  std::fflush(stdout);
  // Skipped when the line end was already read; reading on would then wait for, and swallow, the
  // next line.
  if (c != '\n' && c != EOF) {
    while ((c = std::getchar()) != EOF && c != '\n') {
    }
  }
  return answer;
}

bool equalsIgnoringCase(const std::string& text, const char* expected) {
  size_t i = 0;
  for (; expected[i] != '\0'; ++i) {
    if (i >= text.size() ||
        std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(expected[i])))
      return false;
  }
  // Equal lengths are needed too, otherwise a longer text that merely starts with the expected
  // word would match.
  return i == text.size();
}

bool mayAsk() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && prompt != 0; }

bool warnAndAsk(const char* warnmsg, const char* question, int (*answer)()) {
  if (!mayAsk()) return true;
  std::fputs(warnmsg != nullptr ? warnmsg : "", stdout);
  std::fputs(question, stdout);
  return answer() != 0;
}

}  // namespace

void flushAll() { std::fflush(stdout); }

int askYesNo() {
  flushAll();
  return equalsIgnoringCase(readAnswer(2), "y\n");
}

int ConfirmYesNo() {
  flushAll();
  return equalsIgnoringCase(readAnswer(4), "yes\n");
}

bool userwarning(const char* warnmsg) {
  return warnAndAsk(warnmsg, "Press y, then ENTER to continue or press ENTER to abort: ", askYesNo);
}

bool userwarningYesNo(const char* warnmsg) {
  return warnAndAsk(warnmsg, "Type 'yes', then ENTER to continue or press ENTER to abort: ", ConfirmYesNo);
}

bool userwarningVandrellWriteCache(const char* warnmsg) {
  return warnAndAsk(warnmsg, "Press y, then ENTER to continue or Press ENTER to DISABLE VandrellWriteCache: ",
                    askYesNo);
}

int getKey() {
  termios saved {};
  const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  int c = std::getchar();
  if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  // End of input comes back as -1, and so does a byte of 0xFF, because of the narrowing to signed
  // char.
  return static_cast<signed char>(c);
}

void pauseScreen() {
  flushAll();
  getKey();
}
