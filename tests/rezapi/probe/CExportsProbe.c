/* A C program that uses libKELVANE through its C exports only: opens
   controller kes0, reads its general information and closes it, printing
   each status and the serial number. The directories of the root given as
   the argument are made here; the preloaded simulator works under it. */

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

extern unsigned int RezOpenAdapterA(const char* name, const char* domain, unsigned int apiVersion, int mode,
                                    void** handle, unsigned int* extra);
extern unsigned int RezGetGeneralInformation(void* handle, void* info);
extern unsigned int RezCloseAdapter(void* handle);

enum { kGeneralInfoSize = 2496, kSerialOffset = 2288 };

static unsigned int word(const unsigned char* bytes, size_t offset) {
  return (unsigned int)bytes[offset] | (unsigned int)bytes[offset + 1] << 8 | (unsigned int)bytes[offset + 2] << 16 |
         (unsigned int)bytes[offset + 3] << 24;
}

int main(int argc, char** argv) {
  char path[4096];
  const char* dirs[] = {"/var", "/var/log", "/var/lock", "/tmp", "/etc"};
  if (argc < 2) return 2;
  for (size_t i = 0; i < sizeof dirs / sizeof dirs[0]; ++i) {
    snprintf(path, sizeof path, "%s%s", argv[1], dirs[i]);
    mkdir(path, 0755);
  }
  void* handle = NULL;
  unsigned int extra = 7;
  unsigned int opened = RezOpenAdapterA("kes0", NULL, 20535, 0, &handle, &extra);
  printf("open %u\n", opened);
  if (opened != 1) return 1;
  unsigned char info[kGeneralInfoSize];
  memset(info, 0, sizeof info);
  unsigned int read = RezGetGeneralInformation(handle, info);
  printf("info %u serial %08x %08x\n", read, word(info, kSerialOffset), word(info, kSerialOffset + 4));
  printf("close %u\n", RezCloseAdapter(handle));
  printf("again %u\n", RezCloseAdapter(handle));
  return 0;
}
