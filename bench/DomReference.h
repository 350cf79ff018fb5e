#pragma once
// The reference of every parse figure: a general-purpose DOM parser reading
// the same text in place. Each program times it the one way: the copy of the
// text into the buffer that parsing terminates in place and the release of
// the DOM lie outside the timing, and freed memory stays with the process
// (WarmHeap), so that each repetition parses into a warm heap as the reads
// it is the reference of do. On this kind of virtual machine a page fault
// costs more than parsing the bytes it maps, so a reference timed with its
// faults would flatter every ratio.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace benchsupport {

// Made once at namespace scope by each program: the heap keeps what is
// freed instead of handing it back to the system.
struct WarmHeap {
  WarmHeap() {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
  }
};

// The DOM of `size` bytes of text, parsed in place.
inline std::unique_ptr<pugi::xml_document> domParseInPlace(char* text, size_t size) {
  auto dom = std::make_unique<pugi::xml_document>();
  const pugi::xml_parse_result result = dom->load_buffer_inplace(text, size);
  if (!result) std::fprintf(stderr, "DOM reference parse: %s\n", result.description());
  return dom;
}

// Times the reference parse of `text`: only the parse itself.
inline void timeDomParse(benchmark::State& state, const std::string& text) {
  std::vector<char> scratch(text.size() + 1);
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(scratch.data(), text.data(), text.size());
    scratch[text.size()] = '\0';
    state.ResumeTiming();
    auto dom = domParseInPlace(scratch.data(), text.size());
    state.PauseTiming();
    dom.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

}  // namespace benchsupport
