// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Chimora::FileUtils {

// Reads the file at path if it is a regular file of at most maxSize bytes. It is opened without blocking, so a
// FIFO or device put in its place is refused instead of waited on or read without end. None when nothing is
// at path; throws std::system_error when the file cannot be opened or read, is not regular, or is too large.
// The text comes with at least ReadSlack zero bytes of room past its end (capacity, not size), so a parser that
// reads in wide blocks can take it where it lies instead of copying it.
constexpr size_t ReadSlack = 64;
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, size_t maxSize);
// The whole of a small regular file (a configuration file); throws when there is none or it cannot be read.
std::string ReadAllText(const std::filesystem::path& path);

} // namespace Chimora::FileUtils
