/* Preloaded into the real object manager's daemon by the run
 * (scripts/realom.sh), for tests only. At start sfcbd reads the executable
 * link of every process in /proc and exits when any path contains "sfcbd",
 * so a system sfcb, or a run from another clone's installation, would stop
 * the run's daemon. Here a process's executable link reads as absent when
 * it names an sfcbd other than this process's own executable: the check
 * then finds only daemons of the same installation, which share its
 * semaphores and really are in the way. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

typedef ssize_t (*readlink_function)(const char *, char *, size_t);

static readlink_function next_readlink(void) {
  static readlink_function next;
  if (next == NULL) next = (readlink_function)dlsym(RTLD_NEXT, "readlink");
  return next;
}

/* "/proc/<digits>/exe" of a process other than this one. */
static int names_other_process_executable(const char *path) {
  const char prefix[] = "/proc/";
  if (path == NULL || strncmp(path, prefix, sizeof prefix - 1) != 0) return 0;
  const char *digits = path + sizeof prefix - 1;
  const char *end = digits;
  while (*end >= '0' && *end <= '9') ++end;
  if (end == digits || strcmp(end, "/exe") != 0) return 0;
  char own[32];
  snprintf(own, sizeof own, "%ld", (long)getpid());
  return (size_t)(end - digits) != strlen(own) || strncmp(digits, own, strlen(own)) != 0;
}

static int is_other_daemon(const char *target, size_t length) {
  char seen[4096];
  if (length >= sizeof seen) return 0;
  memcpy(seen, target, length);
  seen[length] = '\0';
  if (strstr(seen, "sfcbd") == NULL) return 0;
  char own[4096];
  ssize_t own_length = next_readlink()("/proc/self/exe", own, sizeof own - 1);
  if (own_length < 0) return 0;
  own[own_length] = '\0';
  return strcmp(seen, own) != 0;
}

__attribute__((visibility("default"))) ssize_t readlink(const char *path, char *buffer, size_t size) {
  readlink_function next = next_readlink();
  if (next == NULL) {
    errno = ENOSYS;
    return -1;
  }
  ssize_t length = next(path, buffer, size);
  if (length > 0 && names_other_process_executable(path) && is_other_daemon(buffer, (size_t)length)) {
    errno = ENOENT;
    return -1;
  }
  return length;
}

/* The fortified call that _FORTIFY_SOURCE builds make instead. */
__attribute__((visibility("default"))) ssize_t __readlink_chk(const char *path, char *buffer, size_t length,
                                                              size_t buffer_size) {
  return readlink(path, buffer, length < buffer_size ? length : buffer_size);
}
