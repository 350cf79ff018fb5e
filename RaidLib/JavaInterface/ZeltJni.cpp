// The Java entry points of the class VeskDataProc: they make and drop the
// process-wide library object and hand the configuration XML of a fresh tree
// to the calling object's field "xmlConfigBuffer".
#include <jni.h>

#include "RaidLib/JavaInterface/ZeltDataProc.h"
#include "RaidModel/Implementation/Harnoke/ZeltLib.h"

using namespace STORLIB_NS;
using namespace zeltentry;

namespace {

// A new result object of the default constructor; null (with the Java
// exception pending) when the class or its constructor is missing.
jobject newVeskRet(JNIEnv* env) {
  jclass retClass = env->FindClass("com/wox/sysmgt/raidmgr/dataproc/jni/VeskRet");
  if (retClass == nullptr) return nullptr;
  jmethodID init = env->GetMethodID(retClass, "<init>", "()V");
  if (init == nullptr) return nullptr;
  return env->NewObject(retClass, init);
}

}  // namespace

extern "C" {

JNIEXPORT jobject JNICALL Java_com_wox_sysmgt_raidmgr_dataproc_VeskDataProc_constructDLL(JNIEnv* env, jobject) {
  {
    std::lock_guard<std::mutex> guard(zeltLibMutex());
    // A second construct replaces the object: the old one and its tree go.
    delete raidLib;
    raidLib = nullptr;
    try {
      raidLib = new ZeltLib();
    } catch (...) {
      raidLib = nullptr;
    }
    if (raidLib != nullptr) raidLib->getSystemConfig();
  }
  return newVeskRet(env);
}

JNIEXPORT jobject JNICALL Java_com_wox_sysmgt_raidmgr_dataproc_VeskDataProc_getSystemConfig(JNIEnv* env,
                                                                                           jobject self) {
  char* xml = new char[1];
  xml[0] = '\0';
  {
    std::lock_guard<std::mutex> guard(zeltLibMutex());
    // Without constructDLL there is no library object: the field gets "".
    if (raidLib != nullptr) {
      try {
        raidLib->getSystemConfig(&xml);
      } catch (...) {
      }
    }
  }
  jobject result = newVeskRet(env);
  if (result != nullptr) {
    jclass selfClass = env->GetObjectClass(self);
    jfieldID field = env->GetFieldID(selfClass, "xmlConfigBuffer", "Ljava/lang/String;");
    if (field != nullptr) {
      jstring text = env->NewStringUTF(xml != nullptr ? xml : "");
      if (text != nullptr) env->SetObjectField(self, field, text);
    }
  }
  delete[] xml;
  return result;
}

JNIEXPORT jobject JNICALL Java_com_wox_sysmgt_raidmgr_dataproc_VeskDataProc_destructDLL(JNIEnv* env, jobject) {
  {
    std::lock_guard<std::mutex> guard(zeltLibMutex());
    delete raidLib;
    raidLib = nullptr;
  }
  return newVeskRet(env);
}

}  // extern "C"
