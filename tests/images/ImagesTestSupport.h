// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

#include <filesystem>
#include <optional>
#include <string>

#include "TestSupport.h"

#include <sys/types.h>

namespace Chimora::Support {

// Test pictures, 8-bit RGBA.
// A smooth colour gradient with a hard-edged white block, a black disc and a transparent strip: the look of a
// photo, with the steps where a blur's errors are largest.
QImage MakePhotoLike(int width, int height);
QImage MakeCheckerboard(int width, int height, int cell);
// Black everywhere but one white pixel in the middle.
QImage MakeBrightPixel(int width, int height);
QImage MakeUniform(int width, int height, QRgb argb);

// A lossless JPEG XL of an RGBA picture.
std::string EncodeJxl(const QImage& picture);

// The largest difference, in levels, between `blurred` and the exact Gaussian (kernel cut at radius, edges
// repeated) of `input`, over every step-th row and column.
int MaxDifferenceToExactBlur(const QImage& input, const QImage& blurred, double sigma, int radius, int step);

// A process table of the test's own (see SystemUtils::SetProcessTableRoot), set while it lives: our own entry
// ("self") and the processes the test adds, nobody else's.
class FakeProcesses {
public:
    FakeProcesses();
    ~FakeProcesses();
    FakeProcesses(const FakeProcesses&) = delete;
    FakeProcesses& operator=(const FakeProcesses&) = delete;

    // A process running program, of this user and session unless told otherwise.
    void Add(const std::filesystem::path& program, std::optional<uid_t> owner = std::nullopt,
             std::optional<std::string> session = std::nullopt);
    // Our own login session as the table tells it.
    void SetOwnSession(const std::string& session);
    const std::filesystem::path& Root() const { return _root; }

private:
    std::filesystem::path _root;
    std::filesystem::path _previous;
    int _next = 100;
};

// A GNOME session as far as the program can tell: a process named gnome-shell in a process table of the test's
// own, a session bus, no desktop named by the environment, and a gsettings on PATH that prints what the test
// chooses and notes its arguments. Nothing outside the test sees it.
class FakeDesktop {
public:
    FakeDesktop();
    ~FakeDesktop();
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    // What gsettings prints for any key not set by SetKey, verbatim.
    void SetOutput(const std::string& printed);
    // What gsettings prints for one key (the last argument), verbatim.
    void SetKey(const std::string& key, const std::string& printed);
    // A printed picture-uri for a local file, escaped as the desktop stores it.
    void SetWallpaper(const std::filesystem::path& file);
    // gsettings waits, as a hung one would, until Release prints this.
    void Block();
    void Release(const std::string& printed);
    // The arguments of the last gsettings run, one per line; empty when it never ran.
    std::string LastArguments() const;
    FakeProcesses& Processes() { return _processes; }

private:
    std::filesystem::path _folder;
    FakeProcesses _processes;
    ScopedEnvironment _environment;
};

// Waits until every wallpaper run has ended, abandoned ones included; false if one is still going after a minute.
bool WaitForWallpaperWork();

// The file URI of a local path, with every byte outside the unreserved set percent-escaped.
std::string FileUri(const std::filesystem::path& file);

} // namespace Chimora::Support
