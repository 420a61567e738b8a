// Decodes the RAR 2.9 entries of the shared fixtures, LZ data and PPMd data, with our decoder and with
// libarchive's RAR reader in the same run. Both report bytes per second of unpacked output (the
// entries' declared sizes: libarchive's time counts even where its output is wrong). Goal: at least
// 1.3x libarchive for LZ data and 1.0x for PPMd data. Run with e.g. --benchmark_repetitions=5.
#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <iterator>
#include <string>
#include <vector>

#include "bench/CountingSink.h"
#include "platform/unrar/rar29/Rar29Decoder.h"
#include "tests/support/Fixtures.h"
#include "tests/support/MemoryByteStreams.h"
#include "tests/support/RarEntries.h"

namespace {

using zud::test::RarEntry;

using zud::bench::CountingSink;

bool isRar29Data(const RarEntry& e) { return e.unpVer == 29 && e.method != 0x30 && (e.flags & 0xE0) != 0xE0; }

struct Fixture {
  std::string bytes;
  std::vector<RarEntry> entries;
  uint64_t unpacked = 0;
};

const Fixture& fixture(const std::string& name) {
  static std::map<std::string, Fixture> cache;
  auto [it, added] = cache.try_emplace(name);
  if (added) {
    const auto path = zud::test::fixturePath("rar/" + name);
    std::ifstream in(path, std::ios::binary);
    it->second.bytes.assign(std::istreambuf_iterator<char>(in), {});
    it->second.entries = zud::test::readRarEntries(path);
    for (const RarEntry& e : it->second.entries)
      if (isRar29Data(e)) it->second.unpacked += e.unpSize;
  }
  return it->second;
}

const std::vector<std::string> kLz = {"test_read_format_rar_compress_normal.rar",
                                      "test_read_format_rar_binary_data.rar",
                                      "junrar-BoatModernEnglish-audio-text-unpack30.rar"};
const std::vector<std::string> kPpmd = {"junrar-legit-maxmb63.rar", "test_read_format_rar_ppmd_lzss_conversion.rar"};

void ours(benchmark::State& state, const std::vector<std::string>& names) {
  uint64_t total = 0;
  for (auto _ : state) {
    for (const std::string& name : names) {
      const Fixture& f = fixture(name);
      if (f.entries.empty()) return state.SkipWithError("fixture not found");
      zud::rar29::Decoder decoder;
      for (const RarEntry& e : f.entries) {
        if (!isRar29Data(e)) continue;
        zud::test::MemorySource source(e.packed);
        CountingSink sink;
        const uint32_t dictionary = uint32_t{64 * 1024} << ((e.flags & 0xE0) >> 5);
        if (decoder.decode(source, e.unpSize, dictionary, e.solid(), sink) != zud::rar29::Status::Ok)
          return state.SkipWithError("decoding failed");
      }
      total += f.unpacked;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(total));
}

void theirs(benchmark::State& state, const std::vector<std::string>& names) {
  std::vector<char> buffer(1 << 16);
  uint64_t total = 0;
  for (auto _ : state) {
    for (const std::string& name : names) {
      const Fixture& f = fixture(name);
      if (f.entries.empty()) return state.SkipWithError("fixture not found");
      struct archive* a = archive_read_new();
      archive_read_support_format_rar(a);
      archive_read_open_memory(a, f.bytes.data(), f.bytes.size());
      struct archive_entry* entry = nullptr;
      for (const RarEntry& e : f.entries) {
        if (archive_read_next_header(a, &entry) != ARCHIVE_OK) break;
        if (!isRar29Data(e)) continue;
        while (archive_read_data(a, buffer.data(), buffer.size()) > 0) benchmark::DoNotOptimize(buffer.data());
      }
      archive_read_free(a);
      total += f.unpacked;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(total));
}

BENCHMARK_CAPTURE(ours, Lz, kLz)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(theirs, Lz, kLz)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ours, Ppmd, kPpmd)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(theirs, Ppmd, kPpmd)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
