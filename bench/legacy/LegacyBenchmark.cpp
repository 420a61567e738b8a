// Unshrink, unreduce and explode on the shared DOS-era archives: our decoders through the window and
// CRC-32, against `unzip -p ARCHIVE > /dev/null` on the shrunk and imploded archives (that time
// includes unzip's start and its reading of the archive; the system's unzip cannot expand reduced data).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/Dadizidozu.h"
#include "tests/support/DiscardingChannel.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ZipEntries.h"

namespace {

const char* const kArchives[] = {"zip/Zip.shrink.zip", "zip/Zip.implode.zip", "zip/Zip.reduce1.zip",
                                 "zip/Zip.reduce4.zip"};

void ours(benchmark::State& state) {
  const char* archive = kArchives[state.range(0)];
  state.SetLabel(archive);
  const auto entries = zud::test::readZipEntries(zud::test::fixturePath(archive));
  std::size_t total = 0;
  for (auto _ : state) {
    for (const auto& e : entries) {
      if (e.method == 0) continue;
      zud::test::DiscardingChannel channel(e.packed);
      zud::EntryDecoder decoder(channel, {e.method, e.flags, e.packed.size(), e.uncompressedSize});
      decoder.decode();
      if (channel.crc32() != e.crc) state.SkipWithError("CRC mismatch");
      total += e.uncompressedSize;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(total));
}

void unzip(benchmark::State& state) {
  const char* archive = kArchives[state.range(0)];
  state.SetLabel(archive);
  const std::string command = "unzip -p '" + zud::test::fixturePath(archive).string() + "' > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("unzip failed");
}

BENCHMARK(ours)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(unzip)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
