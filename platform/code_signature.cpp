#include "platform/code_signature.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/opensslv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/file_descriptor.h"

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

// A regular file opened for reading, closed with the object. A symbolic link is not followed, and nothing
// else (a folder, a pipe that would wait for a writer) is opened as a file.
class RegularFile {
public:
    explicit RegularFile(const std::filesystem::path& file)
        : fd_(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)) {
        if (fd_.valid() && (::fstat(fd_.get(), &status_) != 0 || !S_ISREG(status_.st_mode))) fd_.reset();
    }

    bool is_open() const { return fd_.valid(); }
    std::optional<std::vector<unsigned char>> bytes() const {
        std::vector<unsigned char> bytes;
        unsigned char block[65536];
        for (;;) {
            const ssize_t got = ::read(fd_.get(), block, sizeof block);
            if (got < 0) return std::nullopt;
            if (got == 0) return bytes;
            bytes.insert(bytes.end(), block, block + got);
        }
    }
    bool add_mode(mode_t mode) const { return ::fchmod(fd_.get(), (status_.st_mode & 07777) | mode) == 0; }

private:
    FileDescriptor fd_;
    struct stat status_ {};
};

// The functions of libcrypto that the check uses. The library is loaded at the first check, not with the
// program: a copy that only plays music never checks a signature, and the library's pages took some
// 1.4 MB of the resident memory of every copy. Never unloaded (libcrypto keeps itself loaded anyway).
struct Crypto {
    decltype(&EVP_PKEY_new_raw_public_key) new_raw_public_key = nullptr;
    decltype(&EVP_PKEY_free) free_key = nullptr;
    decltype(&EVP_MD_CTX_new) new_context = nullptr;
    decltype(&EVP_MD_CTX_free) free_context = nullptr;
    decltype(&EVP_DigestVerifyInit) verify_init = nullptr;
    decltype(&EVP_DigestVerify) verify = nullptr;

    bool loaded() const {
        return new_raw_public_key && free_key && new_context && free_context && verify_init && verify;
    }
};

#define CRYPTO_SONAME_VERSION(version) #version
#define CRYPTO_SONAME(version) "libcrypto.so." CRYPTO_SONAME_VERSION(version)

template <typename Function>
void find_function(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
}

// The libcrypto of the version the program was built against; nullptr when it cannot be loaded (no
// signature is then valid).
const Crypto* crypto() {
    static const Crypto functions = [] {
        Crypto found;
        void* library = ::dlopen(CRYPTO_SONAME(OPENSSL_SHLIB_VERSION), RTLD_NOW | RTLD_LOCAL);
        if (!library) return found;
        find_function(library, "EVP_PKEY_new_raw_public_key", found.new_raw_public_key);
        find_function(library, "EVP_PKEY_free", found.free_key);
        find_function(library, "EVP_MD_CTX_new", found.new_context);
        find_function(library, "EVP_MD_CTX_free", found.free_context);
        find_function(library, "EVP_DigestVerifyInit", found.verify_init);
        find_function(library, "EVP_DigestVerify", found.verify);
        return found;
    }();
    return functions.loaded() ? &functions : nullptr;
}

bool signature_valid(const RegularFile& file, const std::string& public_key_hex) {
    const auto key = key_bytes(public_key_hex);
    if (!key || !file.is_open()) return false;
    const auto bytes = file.bytes();
    if (!bytes || bytes->size() <= embedded_signature_size) return false;
    const Crypto* evp = crypto();
    if (!evp) return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> public_key(
        evp->new_raw_public_key(EVP_PKEY_ED25519, nullptr, key->data(), key->size()), evp->free_key);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(evp->new_context(), evp->free_context);
    if (!public_key || !context) return false;
    if (evp->verify_init(context.get(), nullptr, nullptr, nullptr, public_key.get()) != 1) return false;
    const std::size_t signed_size = bytes->size() - embedded_signature_size;
    return evp->verify(context.get(), bytes->data() + signed_size, embedded_signature_size, bytes->data(),
                       signed_size) == 1;
}

}  // namespace

bool embedded_signature_valid(const std::filesystem::path& file, const std::string& public_key_hex) {
    return signature_valid(RegularFile(file), public_key_hex);
}

bool make_signed_program_executable(const std::filesystem::path& file, const std::string& public_key_hex) {
    const RegularFile program(file);
    return signature_valid(program, public_key_hex) && program.add_mode(S_IXUSR | S_IXGRP | S_IXOTH);
}

}  // namespace platform
