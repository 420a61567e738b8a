#include "platform/unrar/LibarchiveDecoder.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>
#include <new>

#include "platform/rtl/Crc32.h"
#include "platform/unrar/unrar.h"

namespace zud::unrar {
namespace {

void put16(std::vector<unsigned char>& out, std::size_t at, uint16_t v) {
  out[at] = uint8_t(v);
  out[at + 1] = uint8_t(v >> 8);
}

void put32(std::vector<unsigned char>& out, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

void sealHeader(std::vector<unsigned char>& out, std::size_t start, std::size_t size) {
  put16(out, start + 5, uint16_t(size));
  put16(out, start, uint16_t(rtl::crc32(out.data() + start + 2, size - 2)));
}

// Feeds libarchive the synthetic head, then the packed bytes as the source delivers them.
struct StreamFeed {
  std::vector<unsigned char> head;
  rtl::ByteSource& source;
  std::unique_ptr<unsigned char[]> buffer = std::make_unique_for_overwrite<unsigned char[]>(kBlockSize);
  bool headSent = false;
  int failure = RAR_SUCCESS;

  static la_ssize_t read(struct archive*, void* self, const void** block) {
    auto& feed = *static_cast<StreamFeed*>(self);
    if (!feed.headSent) {
      feed.headSent = true;
      *block = feed.head.data();
      return la_ssize_t(feed.head.size());
    }
    // Nothing may unwind through libarchive's frames, not even from the caller's volume callback.
    std::size_t got;
    try {
      got = feed.source.read(feed.buffer.get(), kBlockSize);
    } catch (const std::bad_alloc&) {
      feed.failure = RAR_NO_MEMORY;
      return -1;
    } catch (...) {
      feed.failure = RAR_BROKEN_CHAIN;
      return -1;
    }
    *block = feed.buffer.get();
    return la_ssize_t(got);
  }
};

struct ArchiveFree {
  void operator()(struct archive* a) const { archive_read_free(a); }
};

}  // namespace

std::vector<unsigned char> singleEntryHead(const EntryInfo& entry) {
  const FileHeader& h = entry.header;
  std::vector<unsigned char> out(std::begin(kMarker), std::end(kMarker));

  std::size_t main = out.size();
  out.resize(main + kMainHeadSize, 0);
  out[main + 2] = kMainHead;
  sealHeader(out, main, kMainHeadSize);

  // The data of a split entry run on into later parts whose sizes are not known yet; the decoder stops
  // at UNP_SIZE, so the declared size only has to be large enough.
  bool split = h.flags & kFileSplitAfter;
  uint64_t packSize = split ? uint64_t(1) << 62 : h.packSize;
  // The stored name, host and attributes are replaced by neutral ones: only the data matter here,
  // and libarchive reads the data of a Unix link entry as the link's target instead of entry data.
  const char name[] = "entry";
  std::size_t file = out.size();
  std::size_t fixed = kFileHeadFixedSize + 8;
  out.resize(file + fixed, 0);
  out[file + 2] = kFileHead;
  // The data come decrypted when the entry was encrypted.
  uint16_t flags = uint16_t((h.flags & ~(kFileSplitBefore | kFileSplitAfter | kFileEncrypted | 0x0200 | kFileSalt)) |
                            kFileLarge | kLongBlock);
  put16(out, file + 3, flags);
  put32(out, file + 7, uint32_t(packSize));
  put32(out, file + 11, uint32_t(h.unpSize));
  out[file + 15] = 2;
  put32(out, file + 16, h.fileCrc);
  put32(out, file + 20, h.fileTime);
  out[file + 24] = h.unpVer;
  out[file + 25] = h.method;
  put16(out, file + 26, uint16_t(sizeof(name) - 1));
  put32(out, file + 28, 0x20);
  put32(out, file + 32, uint32_t(packSize >> 32));
  put32(out, file + 36, uint32_t(h.unpSize >> 32));
  out.insert(out.end(), name, name + sizeof(name) - 1);
  // Further fields after the name and the salt (extended times) keep their bytes.
  std::size_t tail = h.fieldsAfterSalt();
  out.insert(out.end(), entry.rawHeader.begin() + std::ptrdiff_t(tail), entry.rawHeader.end());
  if (out.size() - file > UINT16_MAX) return {};
  sealHeader(out, file, out.size() - file);
  return out;
}

int LibarchiveDecoder::decode(const EntryInfo& entry, rtl::ByteSource& in, rtl::ByteSink& out) {
  StreamFeed feed{singleEntryHead(entry), in};
  if (feed.head.empty()) return RAR_BAD_DATA;
  // An exception out of the source outranks libarchive's view of it.
  auto failed = [&feed] { return feed.failure ? feed.failure : RAR_BAD_DATA; };
  std::unique_ptr<struct archive, ArchiveFree> a(archive_read_new());
  if (!a) return RAR_NO_MEMORY;
  archive_read_support_format_rar(a.get());
  if (archive_read_open(a.get(), &feed, nullptr, &StreamFeed::read, nullptr) != ARCHIVE_OK) return failed();
  struct archive_entry* e = nullptr;
  if (archive_read_next_header(a.get(), &e) < ARCHIVE_WARN) return failed();

  // Reading stops at UNP_SIZE: libarchive's own end-of-entry checks would compare against the first
  // part's header, while the caller checks the whole entry's CRC.
  auto buffer = std::make_unique_for_overwrite<unsigned char[]>(kBlockSize);
  uint64_t left = entry.header.unpSize;
  while (left > 0) {
    std::size_t want = std::size_t(std::min<uint64_t>(left, kBlockSize));
    la_ssize_t got = archive_read_data(a.get(), buffer.get(), want);
    if (got < 0) return failed();
    if (got == 0) return RAR_BAD_DATA;
    if (!out.write(buffer.get(), std::size_t(got))) return RAR_BAD_DATA;
    left -= uint64_t(got);
  }
  return RAR_SUCCESS;
}

}  // namespace zud::unrar
