/*
 * Fills in missing names, builds the web address and the local path, and hands both to
 * download_to_file.
 */
#include "korvint/updater_fetch.h"

#include "korvint/paths.h"
#include "korvint/updater_list.h"

namespace korvint {

std::unique_ptr<FileDownload> fetch_updater(const std::string& folder_address, const std::string& remote_name,
                                            const std::string& local_name, const DownloadLimits& limits,
                                            FileDownload::Finished finished) {
    std::string folder = folder_address.empty() ? default_updater_address() : folder_address;
    if (folder.back() != '/') folder += '/';
    std::string remote = remote_name.empty() ? updater_file_name() : remote_name;
    // Copied before the last letter is cut off: with both names empty the server is asked for
    // "vestnovik.ex", but the file is stored as "vestnovik.exe".
    std::string local = local_name.empty() ? remote : local_name;
    if (lower_cp1251(extension_of(remote)) == "exe") remote.pop_back();
    if (local.size() < 2 || local[1] != ':') local = exe_folder() + "\\" + local;
    return download_to_file(folder + remote, local, limits, std::move(finished));
}

}  // namespace korvint
