// SPDX-License-Identifier: MIT
#include "ImagesTestSupport.h"

#include "ProcessUtils.h"
#include "TestSupport.h"
#include "WallpaperWork.h"

#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Chimora::Support {

// Red rises with x, green with y and blue falls with x; at width 48, x = 24 gives red 255*24/48 =
// 127 and blue 255 - 100 = 155.
QImage MakePhotoLike(int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(255 * x / width, 255 * y / height, 255 - 200 * x / width));
    QPainter painter(&image);
    // With antialiasing off, the block and disc edges are single-pixel steps with no blended
    // colours between them.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(width / 4, height / 5, width / 3, height / 3, Qt::white);
    painter.setBrush(Qt::black);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(width * 2 / 3, height * 2 / 3), width / 6, width / 6);
    // Source mode writes the transparent pixels in place; the default mode would blend a fully
    // transparent colour and leave the strip unchanged.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(0, height - height / 8, width / 2, height / 8, Qt::transparent);
    painter.end();
    return image.convertToFormat(QImage::Format_RGBA8888);
}

// Cells alternate on the parity of cell column plus cell row: with cell 4, pixel (5, 2) is in cell
// (1, 0), an odd sum, so opaque white; even cells are black at alpha 64.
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

// Both images are read as 4 bytes per pixel, so they must be RGBA8888-like and of the same size;
// the kernel is exp(-j²/2σ²) for j from -radius to radius, scaled to sum to 1.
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
    // Every row is filtered at the sampled columns, since the vertical pass at a sampled row reads
    // rows up to radius away that are not themselves sampled.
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
                // The exact value is rounded to the nearest level before comparing, so a blur that
                // rounds correctly scores 0.
                const int exact = int(std::lround(a));
                worst = std::max(worst, std::abs(exact - blurred.constScanLine(y)[x * 4 + c]));
            }
    return worst;
}

// The folder name joins the pid and this object's address, so two tables alive at once in one
// process get separate folders; the previous root is kept so the destructor can restore it.
FakeProcesses::FakeProcesses()
    : _root(fs::temp_directory_path() /
            ("chimora-proc-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)))),
      _previous(SystemUtils::ProcessTableRoot())
{
    fs::create_directories(_root / "self");
    std::string session = "4294967295";
    // The real session id is copied when /proc/self/sessionid can be read, so added processes
    // belong to the test's own session by default.
    if (std::ifstream own("/proc/self/sessionid"); own)
        own >> session;
    WriteFile(_root / "self" / "sessionid", session);
    SystemUtils::SetProcessTableRoot(_root);
}

FakeProcesses::~FakeProcesses()
{
    // The previous root is restored before the folder goes, and removal errors are ignored so a
    // destructor never throws.
    SystemUtils::SetProcessTableRoot(_previous);
    std::error_code error;
    fs::remove_all(_root, error);
}

void FakeProcesses::Add(const fs::path& program, std::optional<uid_t> owner, std::optional<std::string> session)
{
    // Entries are numbered from 100 upward; each Add copies the self session id at that moment, so
    // a later SetOwnSession does not move earlier entries.
    const fs::path entry = _root / std::to_string(_next++);
    fs::create_directories(entry);
    fs::create_symlink(program, entry / "exe");
    WriteFile(entry / "cmdline", program.string() + '\0');
    WriteFile(entry / "sessionid", session.value_or(ReadFile(_root / "self" / "sessionid")));
    // Changing the owner needs privilege; a refusal throws instead of leaving an entry owned by
    // the test's own user.
    if (owner && ::chown(entry.c_str(), *owner, *owner) != 0)
        throw std::runtime_error("could not give a stand-in process to another user");
}

void FakeProcesses::SetOwnSession(const std::string& session)
{
    WriteFile(_root / "self" / "sessionid", session);
}

// The folder is named by pid only; the script records its arguments, leaves the last one in key
// through the empty for loop, and prints key-<key> if that file exists, otherwise output.
FakeDesktop::FakeDesktop() : _folder(fs::temp_directory_path() / ("chimora-desktop-" + std::to_string(::getpid())))
{
    fs::create_directories(_folder);
    // The key asked is the last argument; a file of its name answers for it, "output" for every other.
    WriteFile(_folder / "gsettings",
              "#!/bin/sh\ndir=\"$(dirname \"$0\")\"\n"
              "printf '%s\\n' \"$@\" > \"$dir/arguments\"\n"
              "for key; do :; done\n"
              "if [ -e \"$dir/key-$key\" ]; then cat \"$dir/key-$key\"; else cat \"$dir/output\"; fi\n");
    // owner_all makes the script executable, which a run found on PATH needs.
    fs::permissions(_folder / "gsettings", fs::perms::owner_all);
    SetOutput("");
    _processes.Add("/usr/bin/gnome-shell");
    const char* path = std::getenv("PATH");
    // Prepending the folder puts this gsettings ahead of any real one; with PATH unset, /usr/bin
    // and /bin follow it.
    _environment.Set("PATH", _folder.string() + ":" + (path ? path : "/usr/bin:/bin"));
    _environment.Set("XDG_CURRENT_DESKTOP", std::nullopt);
    _environment.Set("XDG_SESSION_DESKTOP", std::nullopt);
    _environment.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (_folder / "bus").string());
}

FakeDesktop::~FakeDesktop()
{
    std::error_code error;
    fs::remove_all(_folder, error);
}

void FakeDesktop::SetOutput(const std::string& printed)
{
    std::error_code error;
    // Removing the name first means the write makes a new plain file instead of opening whatever
    // output was, such as the FIFO Block links there.
    fs::remove(_folder / "output", error);
    WriteFile(_folder / "output", printed);
}

void FakeDesktop::SetKey(const std::string& key, const std::string& printed)
{
    WriteFile(_folder / ("key-" + key), printed);
}

void FakeDesktop::SetWallpaper(const fs::path& file)
{
    SetOutput("'" + FileUri(file) + "'\n");
}

void FakeDesktop::Block()
{
    std::error_code error;
    fs::remove(_folder / "output", error);
    fs::remove(_folder / "hold", error);
    // mkfifo fails if the name exists, so the old hold is removed first; output then becomes a
    // hard link to the FIFO, and the script's cat waits to open it.
    if (::mkfifo((_folder / "hold").c_str(), 0600) != 0)
        throw std::runtime_error("could not make the FIFO that holds gsettings");
    fs::create_hard_link(_folder / "hold", _folder / "output");
}

void FakeDesktop::Release(const std::string& printed)
{
    // Once gsettings has been started it opens the FIFO, and opening it for writing waits for that; only then do
    // later runs get a plain file.
    if (!WaitUntil([&] { return !LastArguments().empty(); }))
        throw std::runtime_error("gsettings was never asked");
    std::ofstream fifo(_folder / "hold");
    WriteFile(_folder / "output.new", printed);
    // Rename swaps in the plain file in one step, so a run starting now finds output either as the
    // FIFO or as the file, never missing.
    fs::rename(_folder / "output.new", _folder / "output");
    // The waiting cat reads this, and sees end of file when the stream closes on return.
    fifo << printed;
}

bool WaitForWallpaperWork()
{
    // Only a guard against a hang, not a measure of speed.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // Polling every millisecond uses the steady clock, so changes to the wall clock neither cut
    // the wait short nor stretch it.
    while (WallpaperWork::Running() != 0) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string FakeDesktop::LastArguments() const
{
    std::error_code error;
    // The script overwrites the arguments file on each run, so this is only the latest run's list.
    return fs::exists(_folder / "arguments", error) ? ReadFile(_folder / "arguments") : std::string();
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
            // The high nibble comes first, then the low one, both as uppercase hex; a space, 0x20,
            // gives '2' and '0'.
            uri += Hex[c >> 4];
            uri += Hex[c & 15];
        }
    }
    return uri;
}

} // namespace Chimora::Support
