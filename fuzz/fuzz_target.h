#pragma once
// What the fuzz targets share. Each target is one LLVMFuzzerTestOneInput: libFuzzer calls it with inputs it
// makes up, the replay main with the files of the target's corpus. A target checks a property of what the
// parser made of the input and aborts when it does not hold, so that libFuzzer keeps the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

// Aborts with the property's name on the standard error stream when it does not hold.
void require(bool holds, const char* property);

// The input as one text of bytes.
std::string text_of(const std::uint8_t* data, std::size_t size);
// The input as two texts, split at its first zero byte (the second is empty when it has none).
std::pair<std::string, std::string> two_texts(const std::uint8_t* data, std::size_t size);

// Installs, once, dialogs that answer every message as a closed box without showing or printing it, and the
// application whose event loop brings the messages; counts them: a conversion tells the user when it gives
// up (once an hour for the same value).
void silence_dialogs();
int messages_shown();

}  // namespace fuzz
