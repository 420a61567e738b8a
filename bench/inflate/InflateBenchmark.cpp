// Inflate throughput: our decoder through its window and CRC-32 against zlib inflating the same raw
// streams in 32 KiB chunks with crc32, and libdeflate inflating each entry whole into a buffer with its
// own CRC-32. The corpus (text from /usr/share, binaries from /usr/bin, about
// 60 MB) is read at start and cut into entries of 1 MiB, compressed at levels 1, 6 and 9, and of 8 KiB
// at level 6, where each entry's block headers and tables weigh as they do in a tree of small files.
// The benchmarks' arguments are the level and the entry size in KiB.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "engine/Dadizidozu.h"
#include "tests/support/DiscardingChannel.h"
#include "tests/support/RawDeflate.h"

namespace {

constexpr std::size_t kHalfCorpus = 30u << 20;

void gather(const std::filesystem::path& root, bool wantText, std::size_t limit, std::vector<uint8_t>& out) {
  const std::size_t goal = out.size() + limit;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(
           root, std::filesystem::directory_options::skip_permission_denied, ec);
       it != std::filesystem::recursive_directory_iterator() && out.size() < goal; it.increment(ec)) {
    if (ec || !it->is_regular_file(ec) || it->file_size(ec) < 512 || it->file_size(ec) > (8u << 20)) continue;
    const std::string ext = it->path().extension().string();
    const bool text = ext == ".txt" || ext == ".html" || ext == ".xml" || ext == ".py" || ext == ".pl" ||
                      ext == ".h" || ext == ".pm" || ext == ".css" || ext == ".js" || ext == "";
    if (text != wantText) continue;
    std::ifstream file(it->path(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
}

struct Entry {
  std::vector<uint8_t> packed;
  std::size_t size;
  uint32_t crc;
};

const std::vector<Entry>& corpus(const benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const std::size_t entrySize = static_cast<std::size_t>(state.range(1)) << 10;
  static std::map<std::pair<int, std::size_t>, std::vector<Entry>> byKind;
  static std::vector<uint8_t> plain;
  if (plain.empty()) {
    gather("/usr/share", true, kHalfCorpus, plain);
    gather("/usr/bin", false, kHalfCorpus, plain);
    gather("/usr/lib", false, 2 * kHalfCorpus - std::min(plain.size(), 2 * kHalfCorpus), plain);
  }
  auto& entries = byKind[{level, entrySize}];
  if (entries.empty()) {
    for (std::size_t at = 0; at < plain.size(); at += entrySize) {
      const std::size_t size = std::min(entrySize, plain.size() - at);
      entries.push_back({zud::test::rawDeflate(plain.data() + at, size, level), size,
                         static_cast<uint32_t>(crc32(0, plain.data() + at, static_cast<uInt>(size)))});
    }
  }
  return entries;
}

void ours(benchmark::State& state) {
  const auto& entries = corpus(state);
  std::size_t total = 0;
  for (auto _ : state) {
    for (const Entry& e : entries) {
      zud::test::DiscardingChannel channel(e.packed);
      zud::EntryDecoder decoder(channel, {8, 0, e.packed.size(), e.size});
      decoder.decode();
      if (channel.crc32() != e.crc) state.SkipWithError("CRC mismatch");
      total += e.size;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(total));
}

void zlib(benchmark::State& state) {
  const auto& entries = corpus(state);
  std::vector<uint8_t> window(32768);
  std::size_t total = 0;
  for (auto _ : state) {
    for (const Entry& e : entries) {
      z_stream stream{};
      inflateInit2(&stream, -15);
      stream.next_in = const_cast<Bytef*>(e.packed.data());
      stream.avail_in = static_cast<uInt>(e.packed.size());
      uLong crc = crc32(0, nullptr, 0);
      int status;
      do {
        stream.next_out = window.data();
        stream.avail_out = static_cast<uInt>(window.size());
        status = inflate(&stream, Z_NO_FLUSH);
        crc = crc32(crc, window.data(), static_cast<uInt>(window.size() - stream.avail_out));
      } while (status == Z_OK);
      inflateEnd(&stream);
      if (status != Z_STREAM_END || crc != e.crc) state.SkipWithError("zlib failed");
      total += e.size;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(total));
}

void libdeflate(benchmark::State& state) {
  const auto& entries = corpus(state);
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  std::vector<uint8_t> output(static_cast<std::size_t>(state.range(1)) << 10);
  std::size_t total = 0;
  for (auto _ : state) {
    for (const Entry& e : entries) {
      std::size_t produced = 0;
      const libdeflate_result status = libdeflate_deflate_decompress(decompressor, e.packed.data(), e.packed.size(),
                                                                     output.data(), output.size(), &produced);
      if (status != LIBDEFLATE_SUCCESS || libdeflate_crc32(0, output.data(), produced) != e.crc)
        state.SkipWithError("libdeflate failed");
      total += e.size;
    }
  }
  libdeflate_free_decompressor(decompressor);
  state.SetBytesProcessed(static_cast<int64_t>(total));
}

void entryKinds(benchmark::internal::Benchmark* b) {
  b->Args({1, 1024})->Args({6, 1024})->Args({9, 1024})->Args({6, 8})->Unit(benchmark::kMillisecond);
}

BENCHMARK(ours)->Apply(entryKinds);
BENCHMARK(zlib)->Apply(entryKinds);
BENCHMARK(libdeflate)->Apply(entryKinds);

}  // namespace
