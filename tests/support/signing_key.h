#pragma once
// An Ed25519 key pair made for one test, to sign updater files as the publisher would.
#include <memory>
#include <string>

typedef struct evp_pkey_st EVP_PKEY;

namespace testing_support {

class SigningKey {
public:
    SigningKey();
    ~SigningKey();
    // The public key as 64 hex digits, as MELODRONIK_UPDATE_KEY takes it.
    std::string public_hex() const;
    // The bytes followed by their signature.
    std::string signed_file(const std::string& bytes) const;

private:
    EVP_PKEY* key_;
};

}  // namespace testing_support
