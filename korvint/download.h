#pragma once
#include <string>

namespace korvint {

// Fetches the URL with an HTTP GET and writes the body to the target, creating its folders. False, with
// no file touched, when the fetch fails (no connection, an HTTP error status, a time-out) or when the
// target cannot be written. Waits in a local event loop, so timers keep running meanwhile.
bool download_to_file(const std::string& url, const std::string& target);

}  // namespace korvint
