// Decoding throughput of the ACE library over every entry of the ACE fixtures it decodes, against
// zlib's inflate on the same output bytes deflated at level 9. Both count the unpacked bytes of the
// entries counted and their time; the ratio of the two bytes-per-second figures is the one to quote.
// The entries packed in the sound mode are counted on a line of their own.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/unace/unace.h"
#include "tests/support/Fixtures.h"

namespace {

const char* const kArchives[] = {"ace/onefile.ace", "ace/ZGFX2.ace", "ace/Patch.ace", "ace/ALCHT.ACE",
                                 "ace/trps.ace",    "ace/dir2.ace",  "ace/multivol2.ace"};

// The entries packed in the 16-bit sound mode.
const char* const kSoundEntries[] = {"dir2\\notification.wav", "multivol2\\notification.wav"};

enum class Entries { General, Sound };

bool counted(const char* name, Entries entries) {
  const bool sound = std::any_of(std::begin(kSoundEntries), std::end(kSoundEntries),
                                 [name](const char* s) { return std::strcmp(name, s) == 0; });
  return sound == (entries == Entries::Sound);
}

std::vector<uint8_t>* capture;  // where the data callback collects an entry's bytes, when it does
uint64_t delivered;

int onData(unsigned char* addr, int size) {
  delivered += static_cast<uint64_t>(size);
  if (capture) capture->insert(capture->end(), addr, addr + size);
  return 1;
}

int onVolume(char*, int) { return 1; }

// Tests every entry of `archive` (the others too, as a solid archive needs them); the counted ones that
// decode add their bytes, and the time is that of the whole walk less that of the entries not counted.
// With `outputs` set, each counted entry's bytes are appended to it.
struct Decoded {
  uint64_t bytes = 0;
  double seconds = 0;
};
using Clock = std::chrono::steady_clock;
double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

Decoded decodeArchive(const std::string& archive, Entries entries, std::vector<std::vector<uint8_t>>* outputs) {
  const auto walkStart = Clock::now();
  AceOpenArchiveData open{};
  open.ArcName = archive.c_str();
  open.OpenMode = 1;
  open.ChangeVolProc = onVolume;
  open.ProcessDataProc = onData;
  void* handle = ACEOpenArchive(&open);
  if (!handle) return {};
  Decoded total;
  double notCounted = 0;
  AceHeaderData header{};
  while (ACEReadHeader(handle, &header) == ACE_OK) {
    std::vector<uint8_t> bytes;
    capture = outputs ? &bytes : nullptr;
    delivered = 0;
    // Only the entries not counted are timed on their own: the clock costs time too.
    if (!counted(header.FileName, entries)) {
      const auto start = Clock::now();
      ACEProcessFile(handle, ACE_TEST, nullptr);
      notCounted += since(start);
    } else if (ACEProcessFile(handle, ACE_TEST, nullptr) == ACE_OK && delivered > 0) {
      total.bytes += delivered;
      if (outputs) outputs->push_back(std::move(bytes));
    }
  }
  capture = nullptr;
  ACECloseArchive(handle);
  total.seconds = since(walkStart) - notCounted;
  return total;
}

std::vector<std::string> presentArchives() {
  std::vector<std::string> found;
  for (const char* name : kArchives)
    if (std::filesystem::exists(zud::test::fixturePath(name))) found.push_back(zud::test::fixturePath(name).string());
  return found;
}

void aceLibrary(benchmark::State& state, const std::vector<std::string>& archives, Entries entries) {
  uint64_t bytes = 0;
  for (auto _ : state) {
    double seconds = 0;
    for (const auto& archive : archives) {
      const Decoded decoded = decodeArchive(archive, entries, nullptr);
      bytes += decoded.bytes;
      seconds += decoded.seconds;
    }
    state.SetIterationTime(seconds);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void zlibLevel9(benchmark::State& state, const std::vector<std::string>& archives, Entries entries) {
  std::vector<std::vector<uint8_t>> outputs;
  for (const auto& archive : archives) decodeArchive(archive, entries, &outputs);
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
    const auto start = Clock::now();
    for (std::size_t i = 0; i < packed.size(); ++i) {
      scratch.resize(outputs[i].size());
      uLongf size = scratch.size();
      uncompress(scratch.data(), &size, packed[i].data(), packed[i].size());
      bytes += size;
    }
    benchmark::DoNotOptimize(scratch.data());
    state.SetIterationTime(since(start));
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void both(const std::string& name, const std::vector<std::string>& archives, Entries entries) {
  benchmark::RegisterBenchmark(("ace/" + name).c_str(), aceLibrary, archives, entries)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("zlib9/" + name).c_str(), zlibLevel9, archives, entries)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

// The whole set first, then each archive on its own (many small entries weigh differently from a few
// large ones), then the sound entries.
int main(int argc, char** argv) {
  const auto archives = presentArchives();
  if (archives.empty()) {
    std::fprintf(stderr, "the ACE fixtures are missing\n");
    return 1;
  }
  both("all", archives, Entries::General);
  for (const auto& archive : archives) both(std::filesystem::path(archive).filename().string(), {archive}, Entries::General);
  both("sound", archives, Entries::Sound);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
