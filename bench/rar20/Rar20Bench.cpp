// Decodes the solid archive RAR250.RAR (all three entries, window kept) against zlib's inflate of the
// same unpacked bytes deflated at level 9. Both report bytes per second of unpacked output, and the
// run ends with the ratio RAR 2.0 / inflate of the best runs (goal: at least 0.7). Run with e.g.
// --benchmark_repetitions=10 on a quiet machine.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "bench/CountingSink.h"
#include "platform/unrar/rar20/Rar20Decoder.h"
#include "tests/support/MemoryByteStreams.h"
#include "tests/support/Fixtures.h"
#include "tests/support/RarEntries.h"

namespace {

using namespace zud::rar20;

using zud::bench::CountingSink;

const std::vector<zud::test::RarEntry>& entries() {
  static const auto list = zud::test::readRarEntries(zud::test::fixturePath("rar/RAR250.RAR"));
  return list;
}

std::vector<uint8_t> unpackedArchive() {
  std::vector<uint8_t> out;
  Decoder decoder;
  for (const auto& entry : entries()) {
    zud::test::MemorySource source(entry.packed);
    zud::test::CollectingSink sink;
    if (decoder.decode(source, entry.unpSize, entry.solid(), sink) != Status::Ok) return {};
    out.insert(out.end(), sink.bytes.begin(), sink.bytes.end());
  }
  return out;
}

void Rar20Decode(benchmark::State& state) {
  if (entries().size() != 3) return state.SkipWithError("RAR250.RAR not found");
  Decoder decoder;
  uint64_t total = 0;
  for (auto _ : state) {
    for (const auto& entry : entries()) {
      zud::test::MemorySource source(entry.packed);
      CountingSink sink;
      if (decoder.decode(source, entry.unpSize, entry.solid(), sink) != Status::Ok)
        return state.SkipWithError("decoding failed");
      total += sink.total;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(total));
}
BENCHMARK(Rar20Decode);

void ZlibInflate(benchmark::State& state) {
  const std::vector<uint8_t> plain = unpackedArchive();
  if (plain.empty()) return state.SkipWithError("RAR250.RAR not found");
  uLongf packedSize = compressBound(plain.size());
  std::vector<uint8_t> packed(packedSize);
  compress2(packed.data(), &packedSize, plain.data(), plain.size(), 9);
  std::vector<uint8_t> out(plain.size());
  for (auto _ : state) {
    uLongf outSize = out.size();
    if (uncompress(out.data(), &outSize, packed.data(), packedSize) != Z_OK)
      return state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * plain.size()));
}
BENCHMARK(ZlibInflate);

}  // namespace

// The console report, keeping the best throughput of each benchmark (of its runs, or of its medians
// when only aggregates are reported) for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const auto rate = run.counters.find("bytes_per_second");
      const bool measured = run.run_type == Run::RT_Iteration || run.aggregate_name == "median";
      if (!measured || run.error_occurred || rate == run.counters.end()) continue;
      double& best = best_[run.run_name.function_name];
      best = std::max(best, static_cast<double>(rate->second));
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double best(const std::string& name) const {
    const auto it = best_.find(name);
    return it == best_.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, double> best_;
};

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.best("Rar20Decode") > 0 && reporter.best("ZlibInflate") > 0)
    std::printf("RAR 2.0 decoding / zlib inflate throughput: %.2f\n",
                reporter.best("Rar20Decode") / reporter.best("ZlibInflate"));
  benchmark::Shutdown();
  return 0;
}
