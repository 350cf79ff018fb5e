// The Java reader's native helper: points the simulated tiering driver at a
// directory, seeds it, creates the driver's device-mapper node there and
// makes the directory the tiering library's path root.
#include <jni.h>
#include <sys/stat.h>

#include <cstdio>

#include <fstream>
#include <string>

#include "RaidLib/Util/SystemPaths.h"
#include "sim/jov/JovSimControl.h"

namespace {

std::string javaText(JNIEnv* env, jstring text) {
  if (text == nullptr) return {};
  const char* chars = env->GetStringUTFChars(text, nullptr);
  if (chars == nullptr) return {};
  std::string copy(chars);
  env->ReleaseStringUTFChars(text, chars);
  return copy;
}

}  // namespace

extern "C" JNIEXPORT jboolean JNICALL Java_com_wox_sysmgt_raidmgr_dataproc_JovSimRoot_useDriver(JNIEnv* env, jclass,
                                                                                               jstring directory,
                                                                                               jstring seedFile) {
  std::string root = javaText(env, directory);
  std::string seed = javaText(env, seedFile);
  if (root.empty() || jovsim_set_directory(root.c_str()) != 0 || jovsim_reset() != 0) return JNI_FALSE;
  char error[256] = "";
  if (jovsim_seed_file(seed.c_str(), error, sizeof error) != 0) {
    fprintf(stderr, "seed: %s\n", error);
    return JNI_FALSE;
  }
  mkdir((root + "/dev").c_str(), 0700);
  mkdir((root + "/dev/mapper").c_str(), 0700);
  std::ofstream(root + "/dev/mapper/jov_dev").close();
  zelt::setSystemRoot(root);
  return JNI_TRUE;
}
