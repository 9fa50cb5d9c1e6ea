/*
 * Hashes the bytes in one pass with nettle and spells the digest out in hexadecimal.
 */
#include "backup/sha256.h"

#include <nettle/sha2.h>

namespace backup {

std::string sha256Hex(std::string_view bytes) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&ctx, sizeof digest, digest);
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (std::uint8_t b : digest) {
    // High half first: byte 0x3a gives '3', then 'a'.
    hex.push_back(digits[b >> 4]);
    hex.push_back(digits[b & 15]);
  }
  return hex;
}

}  // namespace backup
