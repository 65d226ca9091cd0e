#pragma once
// The code-signature check of a program file the program is about to start. A signed file ends in an
// Ed25519 signature (64 bytes) of everything before it, made with the publisher's private key; the file is
// one piece, so a download cannot bring a program without its signature.
#include <filesystem>
#include <string>

namespace platform {

constexpr std::size_t embedded_signature_size = 64;

// True only when the file is a regular file that can be read (a symbolic link in its place is not
// followed: it is no signed file), is longer than a signature, and its last 64 bytes are a valid signature
// of the rest by the key. `public_key_hex`: the publisher's 32-byte public key as 64 hex digits; any other
// text is no key, and nothing is then valid.
bool embedded_signature_valid(const std::filesystem::path& file, const std::string& public_key_hex);
// Checks the file as embedded_signature_valid does and, when it is valid, lets everyone execute it. Both
// through one opening of the file, so that the mode of no other file changes, whatever is put in its
// place. True when the file is valid and now executable.
bool make_signed_program_executable(const std::filesystem::path& file, const std::string& public_key_hex);

}  // namespace platform
