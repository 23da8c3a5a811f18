// SPDX-License-Identifier: MIT
#include "ImagesTestSupport.h"

#include "TestSupport.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
namespace fs = std::filesystem;

namespace Chimora::Support {

QImage MakePhotoLike(int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(255 * x / width, 255 * y / height, 255 - 200 * x / width));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(width / 4, height / 5, width / 3, height / 3, Qt::white);
    painter.setBrush(Qt::black);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(width * 2 / 3, height * 2 / 3), width / 6, width / 6);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(0, height - height / 8, width / 2, height / 8, Qt::transparent);
    painter.end();
    return image.convertToFormat(QImage::Format_RGBA8888);
}

QImage MakeCheckerboard(int width, int height, int cell)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, ((x / cell + y / cell) % 2) ? QColor(255, 255, 255, 255) : QColor(0, 0, 0, 64));
    return image;
}

QImage MakeBrightPixel(int width, int height)
{
    QImage image = MakeUniform(width, height, qRgba(0, 0, 0, 255));
    image.setPixelColor(width / 2, height / 2, QColor(255, 255, 255, 255));
    return image;
}

QImage MakeUniform(int width, int height, QRgb argb)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(QColor::fromRgba(argb));
    return image;
}

int MaxDifferenceToExactBlur(const QImage& input, const QImage& blurred, double sigma, int radius, int step)
{
    const int w = input.width();
    const int h = input.height();
    std::vector<double> kernel(2 * radius + 1);
    double sum = 0;
    for (int j = -radius; j <= radius; ++j)
        sum += kernel[j + radius] = std::exp(-double(j) * j / (2 * sigma * sigma));
    for (double& k : kernel)
        k /= sum;
    // Rows first, for the sampled columns only; then columns at the sampled rows.
    std::vector<double> rows(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const uchar* line = input.constScanLine(y);
        for (int x = 0; x < w; x += step)
            for (int c = 0; c < 4; ++c) {
                double a = 0;
                for (int j = -radius; j <= radius; ++j)
                    a += kernel[j + radius] * line[std::clamp(x + j, 0, w - 1) * 4 + c];
                rows[(size_t(y) * w + x) * 4 + c] = a;
            }
    }
    int worst = 0;
    for (int y = 0; y < h; y += step)
        for (int x = 0; x < w; x += step)
            for (int c = 0; c < 4; ++c) {
                double a = 0;
                for (int j = -radius; j <= radius; ++j)
                    a += kernel[j + radius] * rows[(size_t(std::clamp(y + j, 0, h - 1)) * w + x) * 4 + c];
                const int exact = int(std::lround(a));
                worst = std::max(worst, std::abs(exact - blurred.constScanLine(y)[x * 4 + c]));
            }
    return worst;
}

FakeDesktop::FakeDesktop() : _folder(fs::temp_directory_path() / ("chimora-desktop-" + std::to_string(::getpid())))
{
    fs::create_directories(_folder);
    WriteFile(_folder / "gsettings", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\n"
                                     "cat \"$(dirname \"$0\")/output\"\n");
    fs::permissions(_folder / "gsettings", fs::perms::owner_all);
    SetOutput("");
    // A copy of cat reading a pipe only we hold: if this test dies, the pipe closes and the stand-in ends too,
    // so no other suite on the machine takes it for a desktop session.
    fs::copy_file("/bin/cat", _folder / "gnome-shell", fs::copy_options::overwrite_existing);
    const std::string program = (_folder / "gnome-shell").string();
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    int input[2];
    if (::pipe2(input, O_CLOEXEC) != 0)
        throw std::runtime_error("could not make a pipe for the stand-in gnome-shell");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    const int started = ::posix_spawn(&_shell, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    _keepAlive = input[1];
    if (started != 0)
        throw std::runtime_error("could not start the stand-in gnome-shell");
    // The spawn returns once the new program is mapped, a moment before the kernel gives the process its new
    // name; until then the process list would not show it.
    const fs::path comm = fs::path("/proc") / std::to_string(_shell) / "comm";
    while (ReadFile(comm) != "gnome-shell\n")
        std::this_thread::yield();
    if (const char* path = std::getenv("PATH"))
        _oldPath = path;
    ::setenv("PATH", (_folder.string() + ":" + _oldPath.value_or("/usr/bin:/bin")).c_str(), 1);
}

FakeDesktop::~FakeDesktop()
{
    ::close(_keepAlive);
    ::kill(_shell, SIGKILL);
    ::waitpid(_shell, nullptr, 0);
    if (_oldPath)
        ::setenv("PATH", _oldPath->c_str(), 1);
    std::error_code error;
    fs::remove_all(_folder, error);
}

void FakeDesktop::SetOutput(const std::string& printed)
{
    WriteFile(_folder / "output", printed);
}

void FakeDesktop::SetWallpaper(const fs::path& file)
{
    SetOutput("'" + FileUri(file) + "'\n");
}

std::string FakeDesktop::LastArguments() const
{
    return ReadFile(_folder / "arguments");
}

std::string FileUri(const fs::path& file)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || std::string_view("/-._~").find(char(c)) != std::string_view::npos) {
            uri += char(c);
        } else {
            uri += '%';
            uri += Hex[c >> 4];
            uri += Hex[c & 15];
        }
    }
    return uri;
}

} // namespace Chimora::Support
