#include "platform/code_signature.h"

#include <openssl/evp.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
namespace {

constexpr std::size_t public_key_size = 32;

std::optional<std::vector<unsigned char>> key_bytes(const std::string& hex) {
    if (hex.size() != public_key_size * 2) return std::nullopt;
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        for (char digit : {hex[i], hex[i + 1]}) {
            const auto position = std::string_view("0123456789abcdef").find(static_cast<char>(digit | 0x20));
            if (position == std::string_view::npos) return std::nullopt;
            value = value * 16 + static_cast<unsigned>(position);
        }
        bytes.push_back(static_cast<unsigned char>(value));
    }
    return bytes;
}

std::optional<std::vector<unsigned char>> file_bytes(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return std::nullopt;
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    if (stream.bad()) return std::nullopt;
    return bytes;
}

}  // namespace

bool embedded_signature_valid(const std::filesystem::path& file, const std::string& public_key_hex) {
    const auto key = key_bytes(public_key_hex);
    if (!key) return false;
    const auto bytes = file_bytes(file);
    if (!bytes || bytes->size() <= embedded_signature_size) return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> public_key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key->data(), key->size()), EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!public_key || !context) return false;
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, public_key.get()) != 1) return false;
    const std::size_t signed_size = bytes->size() - embedded_signature_size;
    return EVP_DigestVerify(context.get(), bytes->data() + signed_size, embedded_signature_size, bytes->data(),
                            signed_size) == 1;
}

}  // namespace platform
