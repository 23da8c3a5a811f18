// SPDX-License-Identifier: MIT
#include "FileSystemCalls.h"

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace Chimora::FileUtils {
namespace {

// ::open takes variadic arguments, so its address cannot fill the table's fixed three-argument
// slot; this wrapper can.
int OpenFile(const char* path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

int RenameFile(const char* from, const char* to, unsigned int flags)
{
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
}

} // namespace

FileSystemCalls& SystemCalls()
{
    // Built once, on the first call; every caller gets this same table by reference.
    static FileSystemCalls calls{&OpenFile, &::write, &::fsync, &RenameFile};
    return calls;
}

} // namespace Chimora::FileUtils
