#include "platform/unrar/crypt/Rar29Key.h"

#include <nettle/sha1.h>

#include <vector>

#include "platform/rtl/LittleEndian.h"
#include "platform/rtl/Utf8.h"
#include "platform/unrar/crypt/Secret.h"

namespace zud::rarcrypt {
namespace {

constexpr uint32_t kRounds = 1u << 18;
constexpr uint32_t kIvStep = kRounds / 16;  // one IV byte is taken every kIvStep rounds
constexpr std::size_t kShaBlock = 64;

// The password as UTF-16LE bytes, cut to kMaxPasswordUnits units.
void appendUtf16(std::vector<uint8_t>& out, std::string_view password) {
  std::size_t units = 0;
  auto put = [&](char32_t unit) {
    out.push_back(uint8_t(unit));
    out.push_back(uint8_t(unit >> 8));
    ++units;
  };
  for (std::size_t pos = 0; pos < password.size() && units < kMaxPasswordUnits;) {
    const std::size_t start = pos;
    char32_t c = rtl::NextUtf8(password, pos);
    if (c == rtl::kNotUtf8) c = uint8_t(password[start]);
    if (c < 0x10000) {
      put(c);
    } else if (units + 2 <= kMaxPasswordUnits) {
      c -= 0x10000;
      put(0xD800 + (c >> 10));
      put(0xDC00 + (c & 0x3FF));
    } else {
      break;
    }
  }
}

// The archivers' SHA-1 works on whole 64-byte blocks of the caller's buffer in place and leaves each
// such block holding the last 16 words of its message schedule, stored little-endian. The digest is
// unaffected, but the seed hashed in the following rounds is what that leaves behind. The blocks are
// those that start `64 - fill` bytes into the seed, `fill` being the bytes already waiting in the
// hash's block buffer; a seed of 64 bytes or fewer is never touched.
void scrambleLikeTheArchivers(std::vector<uint8_t>& seed, std::size_t fill) {
  if (seed.size() <= kShaBlock) return;
  for (std::size_t pos = kShaBlock - fill; pos + kShaBlock <= seed.size(); pos += kShaBlock) {
    uint32_t w[16];
    for (int i = 0; i < 16; ++i) {
      const uint8_t* p = &seed[pos + 4 * i];
      w[i] = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
    for (int t = 16; t < 80; ++t) {
      const uint32_t x = w[(t - 3) & 15] ^ w[(t - 8) & 15] ^ w[(t - 14) & 15] ^ w[(t - 16) & 15];
      w[t & 15] = (x << 1) | (x >> 31);
    }
    for (int i = 0; i < 16; ++i) rtl::PutLE32(&seed[pos + 4 * i], w[i]);
    wipe(w, sizeof(w));
  }
}

}  // namespace

Rar29Key::~Rar29Key() {
  wipe(key.data(), key.size());
  wipe(iv.data(), iv.size());
}

Rar29Key deriveRar29Key(std::string_view password, std::span<const uint8_t> salt) {
  std::vector<uint8_t> seed;
  seed.reserve(2 * kMaxPasswordUnits + salt.size());
  appendUtf16(seed, password);
  seed.insert(seed.end(), salt.begin(), salt.end());

  Rar29Key result;
  sha1_ctx sha;
  sha1_init(&sha);
  uint64_t hashed = 0;
  for (uint32_t round = 0; round < kRounds; ++round) {
    sha1_update(&sha, seed.size(), seed.data());
    scrambleLikeTheArchivers(seed, std::size_t(hashed % kShaBlock));
    hashed += seed.size() + 3;
    const uint8_t counter[3] = {uint8_t(round), uint8_t(round >> 8), uint8_t(round >> 16)};
    sha1_update(&sha, sizeof(counter), counter);
    if (round % kIvStep == 0) {
      sha1_ctx copy = sha;
      uint8_t digest[SHA1_DIGEST_SIZE];
      sha1_digest(&copy, sizeof(digest), digest);
      result.iv[round / kIvStep] = digest[SHA1_DIGEST_SIZE - 1];
      wipe(&copy, sizeof(copy));
      wipe(digest, sizeof(digest));
    }
  }
  uint8_t digest[SHA1_DIGEST_SIZE];
  sha1_digest(&sha, sizeof(digest), digest);
  // The key is the digest's first four words, each stored little-endian.
  for (std::size_t i = 0; i < result.key.size(); ++i) result.key[i] = digest[i ^ 3];
  wipe(digest, sizeof(digest));
  wipe(&sha, sizeof(sha));
  wipe(seed.data(), seed.size());
  return result;
}

}  // namespace zud::rarcrypt
