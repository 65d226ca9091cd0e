#pragma once
// Long file work that a person started and waits for (a list build, a copy to a drive): work the program
// does for itself in the background gives way to it while it runs. Any thread may ask.

namespace korvint {

// Counts as running file work for as long as it lives.
class FileWork {
public:
    FileWork();
    ~FileWork();
    FileWork(const FileWork&) = delete;
    FileWork& operator=(const FileWork&) = delete;
};

bool file_work_running();

}  // namespace korvint
