// Decoding throughput of the ACE library over every entry of the ACE fixtures it decodes, against
// zlib's inflate on the same output bytes deflated at level 9. Both count the unpacked bytes; the ratio
// of the two bytes-per-second figures is the one to quote.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/unace/unace.h"
#include "tests/support/Fixtures.h"

namespace {

const char* const kArchives[] = {"ace/onefile.ace", "ace/ZGFX2.ace", "ace/Patch.ace", "ace/ALCHT.ACE",
                                 "ace/trps.ace",    "ace/dir2.ace",  "ace/multivol2.ace"};

std::vector<uint8_t>* capture;  // where the data callback collects an entry's bytes, when it does
uint64_t delivered;

int onData(unsigned char* addr, int size) {
  delivered += static_cast<uint64_t>(size);
  if (capture) capture->insert(capture->end(), addr, addr + size);
  return 1;
}

int onVolume(char*, int) { return 1; }

// Tests every entry of `archive`; entries the library refuses count for nothing. With `outputs` set,
// each decoded entry's bytes are appended to it.
uint64_t decodeArchive(const std::string& archive, std::vector<std::vector<uint8_t>>* outputs) {
  AceOpenArchiveData open{};
  open.ArcName = archive.c_str();
  open.OpenMode = 1;
  open.ChangeVolProc = onVolume;
  open.ProcessDataProc = onData;
  void* handle = ACEOpenArchive(&open);
  if (!handle) return 0;
  uint64_t total = 0;
  AceHeaderData header{};
  while (ACEReadHeader(handle, &header) == ACE_OK) {
    std::vector<uint8_t> bytes;
    capture = outputs ? &bytes : nullptr;
    delivered = 0;
    if (ACEProcessFile(handle, ACE_TEST, nullptr) == ACE_OK && delivered > 0) {
      total += delivered;
      if (outputs) outputs->push_back(std::move(bytes));
    }
  }
  capture = nullptr;
  ACECloseArchive(handle);
  return total;
}

std::vector<std::string> presentArchives() {
  std::vector<std::string> found;
  for (const char* name : kArchives)
    if (std::filesystem::exists(zud::test::fixturePath(name))) found.push_back(zud::test::fixturePath(name).string());
  return found;
}

void aceLibrary(benchmark::State& state, const std::vector<std::string>& archives) {
  uint64_t bytes = 0;
  for (auto _ : state)
    for (const auto& archive : archives) bytes += decodeArchive(archive, nullptr);
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void zlibLevel9(benchmark::State& state, const std::vector<std::string>& archives) {
  std::vector<std::vector<uint8_t>> outputs;
  for (const auto& archive : archives) decodeArchive(archive, &outputs);
  std::vector<std::vector<uint8_t>> packed;
  for (const auto& plain : outputs) {
    uLongf size = compressBound(plain.size());
    std::vector<uint8_t> out(size);
    compress2(out.data(), &size, plain.data(), plain.size(), 9);
    out.resize(size);
    packed.push_back(std::move(out));
  }
  std::vector<uint8_t> scratch;
  uint64_t bytes = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < packed.size(); ++i) {
      scratch.resize(outputs[i].size());
      uLongf size = scratch.size();
      uncompress(scratch.data(), &size, packed[i].data(), packed[i].size());
      bytes += size;
    }
    benchmark::DoNotOptimize(scratch.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

}  // namespace

// The whole set first, then each archive on its own (many small entries weigh differently from a few
// large ones).
int main(int argc, char** argv) {
  const auto archives = presentArchives();
  if (archives.empty()) {
    std::fprintf(stderr, "the ACE fixtures are missing\n");
    return 1;
  }
  benchmark::RegisterBenchmark("ace/all", aceLibrary, archives)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("zlib9/all", zlibLevel9, archives)->Unit(benchmark::kMillisecond);
  for (const auto& archive : archives) {
    const std::string name = std::filesystem::path(archive).filename().string();
    benchmark::RegisterBenchmark(("ace/" + name).c_str(), aceLibrary, std::vector{archive})->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("zlib9/" + name).c_str(), zlibLevel9, std::vector{archive})->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
