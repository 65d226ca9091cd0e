#include "platform/cp1251.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

// How many bytes the UTF-8 character that begins with this byte takes (1 for a byte that cannot begin one).
size_t utf8_sequence_length(char lead) {
    const auto b = static_cast<unsigned char>(lead);
    if (b >= 0xF0) return 4;
    if (b >= 0xE0) return 3;
    if (b >= 0xC0) return 2;
    return 1;
}

// Whether the text is well-formed UTF-8: no stray continuation byte, no overlong form, no surrogate,
// nothing above U+10FFFF.
bool is_utf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const size_t length = utf8_sequence_length(text[i]);
        if (lead < 0xC2 || lead > 0xF4 || i + length > text.size()) return false;
        // The second byte's range is narrower after the leads that could start an overlong form, a
        // surrogate or a code point beyond U+10FFFF.
        const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (second < low || second > high) return false;
        for (size_t k = 2; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// One iconv descriptor per direction and thread: opening one costs more than most conversions.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
        if (handle_ == reinterpret_cast<iconv_t>(-1)) {
            std::fprintf(stderr, "iconv cannot convert %s to %s\n", from, to);
            std::abort();
        }
    }
    ~Converter() { iconv_close(handle_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts the whole input; with a replacement, a byte that cannot be converted is replaced and skipped
    // (with `whole_characters`, the UTF-8 character that begins there), without one the conversion fails.
    std::optional<std::string> convert(std::string_view input, std::string_view replacement = {},
                                       bool whole_characters = false) {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        out.resize(input.size() * 4 + 16);
        char* in_ptr = const_cast<char*>(input.data());
        size_t in_left = input.size();
        char* out_ptr = out.data();
        size_t out_left = out.size();
        while (in_left > 0) {
            if (iconv(handle_, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) {
                const size_t used = static_cast<size_t>(out_ptr - out.data());
                out.resize(out.size() * 2);
                out_ptr = out.data() + used;
                out_left = out.size() - used;
                continue;
            }
            if (replacement.empty() || replacement.size() > out_left) return std::nullopt;
            out_ptr = std::copy(replacement.begin(), replacement.end(), out_ptr);
            out_left -= replacement.size();
            const size_t skipped = whole_characters ? std::min(utf8_sequence_length(*in_ptr), in_left) : 1;
            in_ptr += skipped;
            in_left -= skipped;
        }
        out.resize(static_cast<size_t>(out_ptr - out.data()));
        return out;
    }

private:
    iconv_t handle_;
};

Converter& to_utf8_converter() {
    thread_local Converter converter("UTF-8", "CP1251");
    return converter;
}

Converter& from_utf8_converter() {
    thread_local Converter converter("CP1251", "UTF-8");
    return converter;
}

}  // namespace

std::string to_utf8(std::string_view cp1251_text) {
    return *to_utf8_converter().convert(cp1251_text, "\xEF\xBF\xBD");
}

std::optional<std::string> from_utf8(std::string_view utf8_text) {
    // Most names a folder scan meets are plain ASCII, which both encodings write alike.
    if (is_ascii(utf8_text)) return std::string(utf8_text);
    return from_utf8_converter().convert(utf8_text);
}

std::string from_utf8_shown(std::string_view utf8_text) { return *from_utf8_converter().convert(utf8_text, "?"); }

std::string from_utf8_lossy(std::string_view utf8_text) {
    if (is_ascii(utf8_text)) return std::string(utf8_text);
    return *from_utf8_converter().convert(utf8_text, "?", true);
}

std::string file_text_as_cp1251(std::string bytes) {
    std::string_view text = bytes;
    static constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    if (text.substr(0, byte_order_mark.size()) == byte_order_mark) text.remove_prefix(byte_order_mark.size());
    if ((text.size() == bytes.size() && is_ascii(text)) || !is_utf8(text)) return bytes;
    return from_utf8_lossy(text);
}

std::string cp1251(std::string_view utf8_text) {
    auto converted = from_utf8(utf8_text);
    if (!converted) {
        std::fprintf(stderr, "text does not fit Windows-1251: %.*s\n", static_cast<int>(utf8_text.size()),
                     utf8_text.data());
        std::abort();
    }
    return *converted;
}

}  // namespace platform

namespace platform {

char lower_cp1251(char c) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 0x41 && b <= 0x5A) || (b >= 0xC0 && b <= 0xDF)) return static_cast<char>(b + 0x20);
    return b == 0xA8 ? static_cast<char>(0xB8) : c;
}

char upper_cp1251(char c) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 0x61 && b <= 0x7A) || b >= 0xE0) return static_cast<char>(b - 0x20);  // 0xE0-0xFF: а-я
    return b == 0xB8 ? static_cast<char>(0xA8) : c;
}

std::string lower_cp1251(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = lower_cp1251(c);
    return result;
}

std::string upper_cp1251(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = upper_cp1251(c);
    return result;
}

}  // namespace platform
