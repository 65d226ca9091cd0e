#pragma once
// The download of the updater program from the maker's web site.
#include <memory>
#include <string>

#include "korvint/download.h"

namespace korvint {

// Starts fetching folder address + remote name into the local file. An empty folder address is the default
// updater address, and it gets a "/" at its end; an empty remote name is "vestnovik.exe", an empty local
// name the remote one. A remote "*.exe" is asked from the server without its last letter ("vestnovik.ex")
// and stored with it. A local name without a drive (no ":" as its second character) lies in the program
// folder. Nothing is started, and `finished` never called, when the address is no web address.
std::unique_ptr<FileDownload> fetch_updater(const std::string& folder_address, const std::string& remote_name,
                                            const std::string& local_name, const DownloadLimits& limits,
                                            FileDownload::Finished finished);

}  // namespace korvint
