/*
 * Checks when embedded_signature_valid accepts a program file against a public key given as hex
 * text. SigningKey makes a key pair and signed files, which the tests write into a temporary
 * program folder and then alter, replace or link to. The answer is a plain yes or no, so a missing
 * file or a malformed key gives false like a wrong signature does.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/code_signature.h"
#include "tests/support/program_folder_fixture.h"
#include "tests/support/signing_key.h"

using platform::embedded_signature_valid;
using testing_support::ProgramFolder;
using testing_support::SigningKey;
using testing_support::write_bytes;

TEST(CodeSignature, OnlyAnUntouchedFileSignedByTheKeyIsValid) {
    ProgramFolder folder;
    const SigningKey publisher;
    const SigningKey stranger;
    const std::string program = "#!/bin/sh\nexit 0\n" + std::string(300, 'x');
    std::string body_changed = publisher.signed_file(program);
    // The script text takes 17 bytes, so byte 20 is one of the x characters and becomes y; one
    // flipped bit has to be enough.
    body_changed[20] ^= 1;
    std::string signature_changed = publisher.signed_file(program);
    signature_changed.back() ^= 1;
    // The empty body is signed by the right key and still refused: a signature with no program
    // before it does not count.
    const struct {
        const char* name;
        std::string bytes;
        bool valid;
    } cases[] = {
        {"signed", publisher.signed_file(program), true},
        {"signed empty body", publisher.signed_file(""), false},
        {"one byte of the program changed", body_changed, false},
        {"one byte of the signature changed", signature_changed, false},
        {"unsigned", program, false},
        {"signed by another key", stranger.signed_file(program), false},
        {"shorter than a signature", "abc", false},
    };
    for (const auto& c : cases) {
        write_bytes(folder.native() / "vestnovik.exe", c.bytes);
        EXPECT_EQ(embedded_signature_valid(folder.native() / "vestnovik.exe", publisher.public_hex()), c.valid) << c.name;
    }
}

TEST(CodeSignature, MissingFileLinkOrUnreadableKeyIsNeverValid) {
    ProgramFolder folder;
    const SigningKey publisher;
    write_bytes(folder.native() / "vestnovik.exe", publisher.signed_file("program"));
    EXPECT_FALSE(embedded_signature_valid(folder.native() / "missing.exe", publisher.public_hex()));
    std::filesystem::create_symlink(folder.native() / "vestnovik.exe", folder.native() / "link.exe");
    EXPECT_FALSE(embedded_signature_valid(folder.native() / "link.exe", publisher.public_hex()))
        << "a link to a signed file is not the signed file";
    // The file is validly signed, so only the key can cause the refusal: no text, letters that are
    // not hex digits, or a key one byte short.
    for (const std::string& key : {std::string(), std::string(64, 'g'), publisher.public_hex().substr(2)}) {
        EXPECT_FALSE(embedded_signature_valid(folder.native() / "vestnovik.exe", key)) << key;
    }
}
