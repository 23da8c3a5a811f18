// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Chimora::SystemUtils {

// Whether a process of this name runs as this user, in this login session where the system keeps sessions.
// Another user's processes never count: anyone can start a program under any name.
bool IsProcessRunning(const std::string& name);
// The first of these program names, in the order given, that a process of this user (and session) runs, or an
// empty text; one pass over the processes, however many names are asked about.
std::string FirstRunningProgram(std::initializer_list<std::string_view> names);

// The process table the two checks above read: /proc, or a folder laid out the same way (one folder per process
// id with its "exe" link, "cmdline" and "sessionid", and "self" for this process) that a test sets so that a
// stand-in desktop of its own is seen by it alone. An empty path restores /proc. Safe to call from any thread.
void SetProcessTableRoot(std::filesystem::path root);
std::filesystem::path ProcessTableRoot();

// Splits an argument text into arguments without a shell: blanks separate them; '...' keeps its content as
// written; "..." keeps it too but lets a backslash escape ", \, $ and `; a backslash outside quotes escapes
// the next character. Nothing is expanded. Throws std::invalid_argument for an unterminated quote.
std::vector<std::string> SplitArguments(std::string_view text);
// Runs program (looked up on PATH, never through a shell) with the split argument text, reads its whole
// standard output and waits, without a time limit, until it has exited. Standard error is left as it is.
// Throws std::system_error when the program cannot be started.
std::string ExecuteProcessesWithResult(const std::string& program, const std::string& arguments);

} // namespace Chimora::SystemUtils
