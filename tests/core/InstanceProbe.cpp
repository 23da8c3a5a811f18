// SPDX-License-Identifier: MIT
// Decides the single instance the way a start of the program does, once standard input reaches its end, prints
// "instance" or "running" (or, given "data", "elsewhere" when another session holds the data folder), and keeps
// what it holds until descriptor 3 reaches its end.
#include "SystemUtils.h"

#include <cstdio>
#include <cstring>

#include <unistd.h>

int main(int argc, char** argv)
{
    char byte;
    while (::read(0, &byte, 1) > 0) {
    }
    const bool dataFolder = argc > 1 && std::strcmp(argv[1], "data") == 0;
    const char* outcome = "instance";
    if (Chimora::SystemUtils::IsAppAlreadyRunning())
        outcome = "running";
    else if (dataFolder && !Chimora::SystemUtils::TakeDataFolder())
        outcome = "elsewhere";
    std::printf("%s\n", outcome);
    std::fflush(stdout);
    while (::read(3, &byte, 1) > 0) {
    }
    return 0;
}
