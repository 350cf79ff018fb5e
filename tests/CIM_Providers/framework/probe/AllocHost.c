/* A C host, as an object manager is: loads two provider-like modules with
 * RTLD_LOCAL, moves blocks, strings and containers between them, and unloads
 * one while blocks it made are still in use. Exits non-zero on the first
 * failed check. Pass "--scheme-operators" when the modules' own operators
 * must be the ones in use (builds without a sanitizer runtime). */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

/* Holds one loaded module's entry points, looked up by name, so the same checks can run with
   either module in either role. main fills two of these tables, runs the block and container
   checks in both directions, then closes module A and goes on using its objects through module B.
   A failed check is counted and the run continues, while a module that cannot be loaded ends it at
   once. The shared failure count decides the exit status. */
typedef struct Module {
  void* handle;
  void* (*allocRaw)(size_t);
  void* (*allocAligned)(size_t, size_t);
  void (*releaseRaw)(void*);
  int (*hasHeader)(void*, int);
  int (*operatorsUseScheme)(void);
  int (*exhaustion)(void);
  void* (*newString)(const char*);
  void (*appendString)(void*, const char*);
  size_t (*stringLength)(void*);
  const char* (*stringText)(void*);
  void (*deleteString)(void*);
  void* (*newStrings)(int);
  void (*pushString)(void*, const char*);
  size_t (*stringsCount)(void*);
  const char* (*stringsAt)(void*, size_t);
  void* (*moveStrings)(void*);
  void (*deleteStrings)(void*);
} Module;

static int failures = 0;
/* The do-while wrapper makes the macro a single statement, so it needs a semicolon and can stand
   in an unbraced if. */
#define CHECK(cond)                                              \
  do {                                                           \
    if (!(cond)) {                                               \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                \
    }                                                            \
  } while (0)

/* A missing symbol is counted rather than fatal here, so one run reports all the names a module
   lacks before load gives up. */
static void* need(void* handle, const char* name) {
  void* p = dlsym(handle, name);
  if (p == NULL) {
    fprintf(stderr, "missing %s: %s\n", name, dlerror());
    ++failures;
  }
  return p;
}

/* RTLD_LOCAL keeps one module's symbols from resolving references in the other, so each works with
   its own copy of the allocation code. The entry points are stored through a void** because ISO C
   defines no conversion from an object pointer to a function pointer. */
static int load(Module* m, const char* path) {
  memset(m, 0, sizeof *m);
  m->handle = dlopen(path, RTLD_LAZY | RTLD_LOCAL);
  if (m->handle == NULL) {
    fprintf(stderr, "cannot load %s: %s\n", path, dlerror());
    return 0;
  }
  *(void**)&m->allocRaw = need(m->handle, "modAllocRaw");
  *(void**)&m->allocAligned = need(m->handle, "modAllocAligned");
  *(void**)&m->releaseRaw = need(m->handle, "modReleaseRaw");
  *(void**)&m->hasHeader = need(m->handle, "modHasHeader");
  *(void**)&m->operatorsUseScheme = need(m->handle, "modOperatorsUseScheme");
  *(void**)&m->exhaustion = need(m->handle, "modExhaustionFollowsTheContract");
  *(void**)&m->newString = need(m->handle, "modNewString");
  *(void**)&m->appendString = need(m->handle, "modAppendString");
  *(void**)&m->stringLength = need(m->handle, "modStringLength");
  *(void**)&m->stringText = need(m->handle, "modStringText");
  *(void**)&m->deleteString = need(m->handle, "modDeleteString");
  *(void**)&m->newStrings = need(m->handle, "modNewStrings");
  *(void**)&m->pushString = need(m->handle, "modPushString");
  *(void**)&m->stringsCount = need(m->handle, "modStringsCount");
  *(void**)&m->stringsAt = need(m->handle, "modStringsAt");
  *(void**)&m->moveStrings = need(m->handle, "modMoveStrings");
  *(void**)&m->deleteStrings = need(m->handle, "modDeleteStrings");
  /* The count is shared by both loads, so the second also fails if anything was counted earlier. */
  return failures == 0;
}

/* Blocks of the scheme made by one module and released by the other. */
static void crossRelease(Module* from, Module* to) {
  char* p = from->allocRaw(100);
  CHECK(p != NULL);
  CHECK(((uintptr_t)p % 16) == 0);
  CHECK(from->hasHeader(p, 0));
  /* Filling all 100 bytes before the release shows that the caller's data does not reach the
     header, which lies just in front of the pointer. */
  memset(p, 0x5A, 100);
  to->releaseRaw(p);

  /* Zero-byte requests must still give two distinct, non-null blocks, each released on its own. */
  char* empty1 = from->allocRaw(0);
  char* empty2 = from->allocRaw(0);
  CHECK(empty1 != NULL && empty2 != NULL && empty1 != empty2);
  to->releaseRaw(empty1);
  to->releaseRaw(empty2);
  to->releaseRaw(NULL);

  /* With 256-byte alignment the block start may lie well before the header, so hasHeader is told
     to accept any non-null start. The same release call must handle this block too. */
  char* wide = from->allocAligned(200, 256);
  CHECK(wide != NULL);
  CHECK(((uintptr_t)wide % 256) == 0);
  CHECK(from->hasHeader(wide, 1));
  memset(wide, 0x33, 200);
  to->releaseRaw(wide);
}

/* Strings and containers grown and destroyed by the other module. */
static void crossContainers(Module* a, Module* b) {
  const char* more = " and now long enough to leave the small-string buffer behind for good";
  /* "short" fits the small-string buffer, so the append makes b allocate the text of an object
     that a allocated; b then frees both. */
  void* s = a->newString("short");
  b->appendString(s, more);
  CHECK(a->stringLength(s) == strlen("short") + strlen(more));
  b->deleteString(s);

  void* list = b->newStrings(40);
  a->pushString(list, "pushed by the other module, also too long for the small buffer");
  CHECK(b->stringsCount(list) == 41);
  /* The move takes over the element buffer and leaves the source list empty. Deleting that source
     in b therefore frees only the vector object, and all 41 strings remain for a to destroy. */
  void* moved = a->moveStrings(list);
  b->deleteStrings(list);
  CHECK(b->stringsCount(moved) == 41);
  /* Index 40 is the pushed string, right after the 40 entries numbered 0 to 39. */
  CHECK(strcmp(b->stringsAt(moved, 40), "pushed by the other module, also too long for the small buffer") == 0);
  a->deleteStrings(moved);
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s moduleA moduleB [--scheme-operators]\n", argv[0]);
    return 2;
  }
  int schemeOperators = argc > 3 && strcmp(argv[3], "--scheme-operators") == 0;
  Module a, b;
  if (!load(&a, argv[1]) || !load(&b, argv[2])) return 1;

  if (schemeOperators) {
    CHECK(a.operatorsUseScheme());
    CHECK(b.operatorsUseScheme());
    /* The exhaustion check goes through operator new, so it too is run only when the modules' own
       operators are in use. */
    CHECK(a.exhaustion());
    CHECK(b.exhaustion());
  }
  crossRelease(&a, &b);
  crossRelease(&b, &a);
  crossContainers(&a, &b);
  crossContainers(&b, &a);

  /* Unload one module while blocks and strings it made live on. */
  char* block = a.allocRaw(64);
  void* string = a.newString("made by the module that is about to be unloaded, long text");
  void* list = a.newStrings(10);
  CHECK(dlclose(a.handle) == 0);
  b.appendString(string, " -- grown after the unload");
  CHECK(strcmp(b.stringText(string), "made by the module that is about to be unloaded, long text -- grown after the unload") == 0);
  b.deleteString(string);
  b.pushString(list, "one more after the unload, again a long one");
  /* Ten entries from the unloaded module plus the one just pushed. */
  CHECK(b.stringsCount(list) == 11);
  b.deleteStrings(list);
  b.releaseRaw(block);
  /* Module B in both roles shows that it still works alone once A is gone. */
  crossContainers(&b, &b);
  CHECK(dlclose(b.handle) == 0);

  if (failures == 0) printf("module allocation: all checks passed\n");
  return failures == 0 ? 0 : 1;
}
