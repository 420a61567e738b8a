#include "platform/unrar/crypt/AesCbcCipher.h"

#include <nettle/cbc.h>

#include "platform/unrar/crypt/Secret.h"

namespace zud::rarcrypt {
namespace {

// aes128_decrypt with the context type that the CBC routine passes.
void decryptBlocks(const void* ctx, std::size_t size, uint8_t* dst, const uint8_t* src) {
  aes128_decrypt(static_cast<const aes128_ctx*>(ctx), size, dst, src);
}

}  // namespace

AesCbcCipher::AesCbcCipher(const Rar29Key& key) : chain_(key.iv) {
  aes128_set_decrypt_key(&ctx_, key.key.data());
}

AesCbcCipher::~AesCbcCipher() {
  wipe(&ctx_, sizeof(ctx_));
  wipe(chain_.data(), chain_.size());
}

void AesCbcCipher::decrypt(uint8_t* data, std::size_t size) {
  cbc_decrypt(&ctx_, decryptBlocks, AES_BLOCK_SIZE, chain_.data(), size, data, data);
}

}  // namespace zud::rarcrypt
