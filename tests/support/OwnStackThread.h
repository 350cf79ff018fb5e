#pragma once
// Runs a model test's sequence on a thread of its own and hands back, on the
// calling thread, whatever the sequence threw (a failed check included).
//
// Why: the address sanitizer records a stack trace with every allocation by
// following frame pointers, and RapidCheck's library frames keep none. A
// trace that reaches below the property body therefore ends in a stray word
// of RapidCheck's stack, a different word for nearly every allocation, and
// the sanitizer keeps each distinct trace for the life of the process: about
// a megabyte more per sequence, gigabytes over a long run. A thread of its own
// has no RapidCheck frames below the sequence, so its traces repeat.
#include <exception>
#include <thread>
#include <utility>

namespace stor_test {

template <typename Body>
void runOnOwnStack(Body&& body) {
  std::exception_ptr thrown;
  std::thread worker([&] {
    try {
      body();
    } catch (...) {
      thrown = std::current_exception();
    }
  });
  worker.join();
  if (thrown) std::rethrow_exception(thrown);
}

}  // namespace stor_test
