// A byte sink for benchmarks: counts the unpacked bytes and keeps the compiler from dropping them.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/rtl/ByteStreams.h"

namespace zud::bench {

class CountingSink : public rtl::ByteSink {
 public:
  bool write(uint8_t* data, std::size_t size) override {
    benchmark::DoNotOptimize(data);
    total += size;
    return true;
  }
  uint64_t total = 0;
};

}  // namespace zud::bench
