#include "platform/file_lookups.h"

namespace platform {
namespace {

thread_local LookupScope* current_scope = nullptr;

}  // namespace

LookupScope::LookupScope() : outer_(current_scope) { current_scope = this; }

LookupScope::~LookupScope() {
    current_scope = outer_;
    forget_lookups();
}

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

void forget_lookups() {
    if (!current_scope) return;
    for (auto& found : current_scope->found_) found.clear();
    current_scope->statuses_.clear();
}

}  // namespace platform
