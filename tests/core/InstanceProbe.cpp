// SPDX-License-Identifier: MIT
// Decides the single instance the way a start of the program does, once standard input reaches its end, prints
// "instance" or "running", and keeps what it holds until descriptor 3 reaches its end.
#include "SystemUtils.h"

#include <cstdio>

#include <unistd.h>

int main()
{
    char byte;
    while (::read(0, &byte, 1) > 0) {
    }
    const bool running = Chimora::SystemUtils::IsAppAlreadyRunning();
    std::printf("%s\n", running ? "running" : "instance");
    std::fflush(stdout);
    while (::read(3, &byte, 1) > 0) {
    }
    return 0;
}
