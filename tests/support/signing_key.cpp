/*
 * Makes a fresh Ed25519 key for each object and signs with it, so the public key and the signed
 * bytes must come from the same object.
 */
#include "tests/support/signing_key.h"

#include <openssl/evp.h>

#include <cstdio>

namespace testing_support {

SigningKey::SigningKey() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {}

SigningKey::~SigningKey() { EVP_PKEY_free(key_); }

std::string SigningKey::public_hex() const {
    unsigned char raw[32];
    std::size_t size = sizeof raw;
    EVP_PKEY_get_raw_public_key(key_, raw, &size);
    std::string hex;
    // Two hex digits and the terminating zero.
    char digits[3];
    for (std::size_t i = 0; i < size; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", raw[i]);
        hex += digits;
    }
    return hex;
}

std::string SigningKey::signed_file(const std::string& bytes) const {
    unsigned char signature[64];
    std::size_t size = sizeof signature;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // Ed25519 takes no separate digest, so the digest is null and the whole message is signed in
    // one call.
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_);
    EVP_DigestSign(context, signature, &size, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    EVP_MD_CTX_free(context);
    return bytes + std::string(reinterpret_cast<const char*>(signature), size);
}

}  // namespace testing_support
