#include "songlists/song_copy.h"

#include <QtConcurrent/QtConcurrentRun>

#include "korvint/file_copy.h"
#include "korvint/paths.h"
#include "korvint/text_helpers.h"
#include "platform/cp1251.h"
#include "platform/drives.h"
#include "songlists/song_record.h"

namespace songlists {
namespace {

using platform::cp1251;

std::string progress_text(size_t index, size_t count, size_t failures) {
    static const std::string failed = cp1251("%s (не скопировано: %d)");
    const std::string text = korvint::fill_template("%d / %d", {std::to_string(index), std::to_string(count)});
    return failures == 0 ? text : korvint::fill_template(failed, {text, std::to_string(failures)});
}

std::function<void()>& block_written_hook() {
    static std::function<void()> hook;
    return hook;
}

// The song's file under its own name in the root, where a file of that name without regard to letter case
// is the one replaced. A name that Windows-1251 cannot hold is stored with "?" in it, which a drive refuses
// and which could stand for another song's name there: the copy takes the file's native name as it is.
bool copy_song(const std::string& source, const std::filesystem::path& root, const std::function<bool()>& after_block) {
    const auto native_source = korvint::present_file(source);
    const std::string name = korvint::file_name_of(source);
    if (!native_source || name.empty()) return false;
    const std::filesystem::path own_name = native_source->filename();
    const std::filesystem::path target =
        platform::from_utf8(own_name.string())
            ? platform::entry_named(root, name).value_or(root / platform::to_utf8(name))
            : root / own_name;
    return korvint::copy_into_folder(*native_source, root, target.filename(), after_block);
}

}  // namespace

korvint::TextList copy_songs_to_drive(const korvint::TextList& records, const std::filesystem::path& root,
                                      const std::function<void(const std::string&)>& status,
                                      const std::function<bool()>& go_on) {
    bool stopped = false;
    const auto after_block = [&] {
        if (block_written_hook()) block_written_hook()();
        stopped = go_on && !go_on();
        return !stopped;
    };
    korvint::TextList not_copied;
    for (size_t i = 0; i < records.size() && !stopped; ++i) {
        if (status) status(progress_text(i, records.size(), not_copied.size()));
        const std::string source = korvint::locate_file(song_path(records[i]));
        if (!copy_song(source, root, after_block)) not_copied.push_back(source);
    }
    return not_copied;
}

QFuture<korvint::TextList> copy_songs_in_background(korvint::TextList records, std::filesystem::path root,
                                                    std::function<void(const std::string&)> status) {
    return QtConcurrent::run([records = std::move(records), root = std::move(root),
                              status = std::move(status)](QPromise<korvint::TextList>& promise) {
        promise.addResult(copy_songs_to_drive(records, root, status, [&promise] { return !promise.isCanceled(); }));
    });
}

void set_block_written_hook(std::function<void()> hook) { block_written_hook() = std::move(hook); }

std::string copy_result_text(std::size_t not_copied) {
    if (not_copied == 0) return cp1251("Операция копирования выполнена удачно!");
    return korvint::fill_template(cp1251("Не удалось скопировать %d песен!"), {std::to_string(not_copied)});
}

}  // namespace songlists
