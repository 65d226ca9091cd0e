#pragma once
// A file descriptor owned by one object and closed when it goes: for the few places that work on
// descriptors directly (opening without following links, watching the mount table, copying into a folder).
#include <unistd.h>

namespace platform {

class FileDescriptor {
public:
    explicit FileDescriptor(int value = -1) : value_(value) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return value_; }
    bool valid() const { return value_ >= 0; }
    // Closes the descriptor now; the object then owns none.
    void reset() {
        if (value_ >= 0) ::close(value_);
        value_ = -1;
    }

private:
    int value_;
};

}  // namespace platform
