// GETCONFIG LOGICALDEVICE and GETCONFIG ALL as whole brannet runs on a
// simulated driver with 256 logical devices, 4 pools and 2 volumes, against a
// minimal C program that makes the same four driver requests, started the
// same way (posix_spawn, output to /dev/null, same environment) in the same
// run. GETCONFIG ALL also asks the policy-engine service script for its
// status; the script start is measured on its own beside it. The RAID library
// is not on the library search path, so its lookup fails at the dlopen.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "sim/jov/JovSimControl.h"

extern char** environ;

namespace {

std::string seedText() {
  std::string text =
      "info name=\"tiering driver\" major=2 minor=3 build=44 features=0x370 adjustments=0x30017 chunks=0x888 "
      "levels=2 volumes=2 pools=4 limit1=256 limit2=8 enabled=1\n";
  char line[256];
  for (int i = 0; i < 256; ++i) {
    std::snprintf(line, sizeof line,
                  "device number=%d name=\"sd%d\" serial=\"5A0C%04d\" wwid=\"5000c5%02x\" vendor=\"VEND\" "
                  "model=\"MODEL\" capacity=%d props=%d status=1\n",
                  i, i, i, i & 0xff, 2097152 * (1 + i % 4), i < 16 ? 1 : 0);
    text += line;
  }
  for (int pool = 0; pool < 4; ++pool) {
    std::snprintf(line, sizeof line,
                  "pool id=%d name=\"Pool%d\" description=\"pool %d\" status=1 capacity=%d chunk=2048 level=%d\n",
                  pool, pool, pool, 4 * 2097152, pool % 2 == 0 ? 1 : 3);
    text += line;
    for (int member = 0; member < 4; ++member) {
      std::snprintf(line, sizeof line, "member pool=%d serial=\"5A0C%04d\" first=0 last=2097151 ranges=1\n", pool,
                    pool * 4 + member);
      text += line;
    }
  }
  for (int volume = 0; volume < 2; ++volume) {
    std::snprintf(line, sizeof line,
                  "volume id=%d name=\"Volume%d\" description=\"tiered\" capacity=4194304 features=0x100 pools=2 "
                  "state=1 knob=2\n",
                  volume, volume);
    text += line;
    for (int source = 0; source < 2; ++source) {
      std::snprintf(line, sizeof line, "source volume=%d pool=%d maxchunks=512 used=2097152\n", volume,
                    volume * 2 + source);
      text += line;
    }
  }
  return text + "next id=10\n";
}

// A temporary root with the seeded driver, its device-mapper node, the log
// directory and a service script that answers "running".
struct BenchRoot {
  BenchRoot() {
    char pattern[] = "/tmp/benchbrannet.XXXXXX";
    if (mkdtemp(pattern) == nullptr) abort();
    path = pattern;
    for (const char* dir : {"/dev", "/dev/mapper", "/var", "/var/log", "/etc", "/etc/init.d"})
      mkdir((path + dir).c_str(), 0755);
    std::ofstream(path + "/dev/mapper/jov_dev").close();
    script = path + "/etc/init.d/kyv_wem_service";
    std::ofstream(script) << "#!/bin/sh\nexit 0\n";
    chmod(script.c_str(), 0755);
    char error[256] = "";
    if (jovsim_set_directory(path.c_str()) != 0 || jovsim_reset() != 0 ||
        jovsim_seed_text(seedText().c_str(), error, sizeof error) != 0) {
      std::fprintf(stderr, "seed: %s\n", error);
      abort();
    }
    environment = {"JOVSIM_ROOT=" + path, "TZ=UTC", "LC_ALL=C", "PATH=/usr/bin:/bin"};
  }
  ~BenchRoot() {
    jovsim_set_directory("");
    std::string command = "rm -rf " + path;
    if (system(command.c_str()) != 0) return;
  }
  std::string path, script;
  std::vector<std::string> environment;
};

BenchRoot& benchRoot() {
  static BenchRoot root;
  return root;
}

// Starts the program with its words, output to /dev/null, and waits for it.
void runToEnd(benchmark::State& state, const std::vector<std::string>& words) {
  BenchRoot& root = benchRoot();
  std::vector<char*> argv, envp;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  for (const std::string& variable : root.environment) envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
      state.SkipWithError("spawn failed");
      break;
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}

void BM_ReferenceProgram(benchmark::State& state) { runToEnd(state, {REFERENCE_PATH}); }
void BM_GetConfigLogicalDevice(benchmark::State& state) {
  runToEnd(state, {BRANNET_PATH, "GETCONFIG", "LOGICALDEVICE"});
}
void BM_GetConfigAll(benchmark::State& state) { runToEnd(state, {BRANNET_PATH, "GETCONFIG", "ALL"}); }
void BM_ServiceScriptStart(benchmark::State& state) { runToEnd(state, {benchRoot().script, "status"}); }

BENCHMARK(BM_ReferenceProgram)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_GetConfigLogicalDevice)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_GetConfigAll)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ServiceScriptStart)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
