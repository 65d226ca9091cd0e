#include "korvint/library_startup.h"

#include "korvint/error_log.h"
#include "korvint/file_io.h"
#include "korvint/paths.h"
#include "korvint/random.h"
#include "korvint/single_instance.h"
#include "korvint/updater_list.h"
#include "platform/cp1251.h"

namespace korvint {

void start_library() {
    seed_random();
    set_error_log_path(exe_folder() + platform::cp1251("\\Ошибки программы.txt"));
    load_updater_list();
    check_primary_copy();
    // Older than a minute: a copy on another computer that shares the folder may be saving just now.
    const auto folder = native_path_of(exe_folder());
    if (primary_copy && folder) remove_stale_temporary_files(*folder, std::chrono::minutes(1));
}

}  // namespace korvint
