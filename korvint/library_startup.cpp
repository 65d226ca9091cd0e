#include "korvint/library_startup.h"

#include "korvint/error_log.h"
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
}

}  // namespace korvint
