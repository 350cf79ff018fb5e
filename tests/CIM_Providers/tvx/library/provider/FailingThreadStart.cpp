// The test build's thread starts fail while OSTRIMAR_TEST_THREADS_FAIL is
// set, as they fail on a host out of threads (the build wraps
// pthread_create).
#include <errno.h>
#include <pthread.h>

#include <cstdlib>

extern "C" int __real_pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*),
                                     void* argument);

extern "C" int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*),
                                     void* argument) {
  if (std::getenv("OSTRIMAR_TEST_THREADS_FAIL") != nullptr) return EAGAIN;
  return __real_pthread_create(thread, attr, start, argument);
}
