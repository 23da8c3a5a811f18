// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

namespace Chimora::FileUtils {

// The system calls behind reading and saving the data files, gathered in one table so that a test can make one
// of them fail (a full disk, a failed rename, a file that cannot be opened) and check what is left behind.
// The program itself never changes the table.
struct FileSystemCalls {
    int (*Open)(const char* path, int flags, mode_t mode);
    ssize_t (*Write)(int fd, const void* data, size_t size);
    int (*Fsync)(int fd);
    // renameat2 in the current folder; flags 0 replaces the target, RENAME_NOREPLACE never does.
    int (*Rename)(const char* from, const char* to, unsigned int flags);
};

FileSystemCalls& SystemCalls();

} // namespace Chimora::FileUtils
