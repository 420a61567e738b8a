// The cost of encrypted RAR entries: one derivation of a RAR 2.9 key (what an entry with a new salt
// pays once per password), and the throughput of the three ciphers over 1 MiB.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/unrar/crypt/AesCbcCipher.h"
#include "platform/unrar/crypt/Rar15Cipher.h"
#include "platform/unrar/crypt/Rar20Cipher.h"
#include "platform/unrar/crypt/Rar29Key.h"

namespace {

using namespace zud::rarcrypt;

void BM_DeriveRar29Key(benchmark::State& state) {
  const Salt salt{1, 2, 3, 4, 5, 6, 7, 8};
  for (auto _ : state) benchmark::DoNotOptimize(deriveRar29Key("password", salt));
}

template <typename Make>
void decryptMegabyte(benchmark::State& state, Make make) {
  std::vector<uint8_t> data(1 << 20, 0x5A);
  for (auto _ : state) {
    std::unique_ptr<BlockCipher> cipher = make();
    cipher->decrypt(data.data(), data.size());
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_DecryptAes(benchmark::State& state) {
  const Rar29Key key;
  decryptMegabyte(state, [&] { return std::make_unique<AesCbcCipher>(key); });
}
void BM_DecryptRar20(benchmark::State& state) {
  decryptMegabyte(state, [] { return std::make_unique<Rar20Cipher>("password"); });
}
void BM_DecryptRar15(benchmark::State& state) {
  decryptMegabyte(state, [] { return std::make_unique<Rar15Cipher>("password"); });
}

BENCHMARK(BM_DeriveRar29Key)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecryptAes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecryptRar20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecryptRar15)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
