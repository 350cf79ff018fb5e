/* The reference for the brannet benchmark: a minimal C program that reads
   what GETCONFIG reads from the tiering driver (daemon information, logical
   devices, pools, volumes) with the same four requests and prints a line per
   object with printf. It stands for the least a run of the tool can cost. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

short jov_ioctl(void* request);

enum { HEADER_SIZE = 56 };

static uint8_t* request(uint32_t code, size_t size, uint32_t declared) {
  uint8_t* buffer = calloc(1, size);
  if (buffer == NULL) exit(1);
  memcpy(buffer, "Zelt", 5);
  memcpy(buffer + 0x08, &code, 4);
  memcpy(buffer + 0x14, &declared, 4);
  uint32_t status = 0;
  if (jov_ioctl(buffer) != 0) exit(1);
  memcpy(&status, buffer + 0x0C, 4);
  if (status != 0) exit(1);
  return buffer;
}

static void text(char* to, size_t width, const uint8_t* from) {
  memcpy(to, from, width);
  to[width] = '\0';
}

int main(void) {
  char name[65], serial[65];
  uint8_t* info = request(0x1011, 272, 272 - HEADER_SIZE);
  text(name, 64, info + 0x38);
  printf("Name : %s\n", name);
  free(info);

  uint8_t* devices = request(0x1002, 47164, 47164);
  uint32_t count = 0;
  memcpy(&count, devices + 0xB838, 4);
  for (uint32_t i = 0; i < count && i < 256; ++i) {
    const uint8_t* record = devices + 0x38 + i * 184;
    uint64_t capacity = 0;
    memcpy(&capacity, record + 0xA8, 8);
    text(name, 32, record);
    text(serial, 64, record + 0x20);
    printf("Logical Device %u : %s %s %.2f GB\n", i, name, serial, (double)capacity * 512 / 1024 / 1024 / 1024);
  }
  free(devices);

  uint8_t* pools = request(0x100C, 4669, 4669);
  for (uint8_t i = 0; i < pools[0x38] && i < 4; ++i) {
    text(name, 32, pools + 0x39 + i * 1153);
    printf("Virtual Pool %u : %s\n", i, name);
  }
  free(pools);

  uint8_t* volumes = request(0x100D, 729, 729);
  for (uint8_t i = 0; i < volumes[0x38] && i < 2; ++i) {
    text(name, 32, volumes + 0x39 + i * 336);
    printf("Virtual Volume %u : %s\n", i, name);
  }
  free(volumes);
  return 0;
}
