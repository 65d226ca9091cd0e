#include "platform/file_lookups.h"

#include "platform/cp1251.h"

namespace platform {
namespace {

thread_local LookupScope* current_scope = nullptr;
thread_local std::uint64_t last_scope_number = 0;

// The last name of a path, without trailing dots (which a Windows name never keeps), in small letters.
std::string name_key(std::string_view path) {
    const size_t separator = path.find_last_of("\\/");
    std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
    while (!name.empty() && name.back() == '.') name.remove_suffix(1);
    return lower_cp1251(name);
}

}  // namespace

LookupScope::LookupScope() : outer_(current_scope), number_(++last_scope_number) { current_scope = this; }

LookupScope::~LookupScope() {
    current_scope = outer_;
    if (outer_) outer_->forget_all();
}

void LookupScope::forget_all() {
    for (auto& found : found_) found.clear();
    statuses_.clear();
    number_ = ++last_scope_number;
}

std::uint64_t lookup_scope_number() { return current_scope ? current_scope->number_ : 0; }

FoundPath looked_up(LookUp question, std::string_view key, const std::function<FoundPath()>& look) {
    if (!current_scope) return look();
    auto& found = current_scope->found_[static_cast<int>(question)];
    const std::string text(key);
    if (const auto known = found.find(text); known != found.end()) return known->second;
    return found.emplace(text, look()).first->second;
}

std::optional<struct stat> file_status(const std::filesystem::path& file) {
    const auto take = [&]() -> std::optional<struct stat> {
        struct stat status {};
        if (::stat(file.c_str(), &status) != 0) return std::nullopt;
        return status;
    };
    if (!current_scope) return take();
    auto& statuses = current_scope->statuses_;
    if (const auto known = statuses.find(file.string()); known != statuses.end()) return known->second;
    return statuses.emplace(file.string(), take()).first->second;
}

void forget_lookups(const std::filesystem::path& changed) {
    if (!current_scope) return;
    // What the scope saw of folders changed just now is not trusted any more (see entry_named).
    current_scope->number_ = ++last_scope_number;
    current_scope->statuses_.erase(changed.string());
    const std::string name = name_key(from_utf8_lossy(changed.filename().string()));
    for (auto& found : current_scope->found_) {
        std::erase_if(found, [&](const auto& answer) { return name_key(answer.first) == name; });
    }
}

}  // namespace platform
