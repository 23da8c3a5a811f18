// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

#include <filesystem>
#include <optional>
#include <string>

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

// The largest difference, in levels, between `blurred` and the exact Gaussian (kernel cut at radius, edges
// repeated) of `input`, over every step-th row and column.
int MaxDifferenceToExactBlur(const QImage& input, const QImage& blurred, double sigma, int radius, int step);

// A GNOME session as far as the program can tell: a process named gnome-shell, and a gsettings on PATH that
// prints what the test chooses and notes its arguments.
class FakeDesktop {
public:
    FakeDesktop();
    ~FakeDesktop();
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    // What gsettings prints, verbatim.
    void SetOutput(const std::string& printed);
    // A printed picture-uri for a local file, escaped as the desktop stores it.
    void SetWallpaper(const std::filesystem::path& file);
    // The arguments of the last gsettings run, one per line.
    std::string LastArguments() const;

private:
    std::filesystem::path _folder;
    std::optional<std::string> _oldPath;
    pid_t _shell = -1;
    int _keepAlive = -1;
};

// The file URI of a local path, with every byte outside the unreserved set percent-escaped.
std::string FileUri(const std::filesystem::path& file);

} // namespace Chimora::Support
