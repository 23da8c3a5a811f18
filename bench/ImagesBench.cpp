// SPDX-License-Identifier: MIT
// The wallpaper pipeline's costs: the blur on one thread and on every core, and a cache miss and a cache hit for
// a 3840×2160 JPEG, step by step. Run through images-bench.sh, which times ImageMagick's blur on the same picture.
//   images_bench picture FILE          writes the 1000×1000 RGBA test picture
//   images_bench run [IM_MILLISECONDS] prints the figures (and the ratio to ImageMagick's time, when given)
#include "AverageHash.h"
#include "FileUtils.h"
#include "GaussianBlur.h"
#include "ImageUtils.h"
#include "PictureDecoder.h"
#include "PngEncoder.h"
#include "WallpaperPath.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
namespace fs = std::filesystem;
using namespace Chimora;

namespace {

// Builds a picture with gradients, a repeating stripe, a half-transparent lower half, a white
// block and a blue disc, so the blur and the PNG encoders meet edges and varied alpha rather than
// flat colour.
QImage PhotoLike(int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y) {
        uchar* p = image.scanLine(y);
        for (int x = 0; x < width; ++x, p += 4) {
            // Red runs across the width and green down the height, e.g. x 500 of 1000 gives 127.
            p[0] = uchar(255 * x / width);
            p[1] = uchar(255 * y / height);
            p[2] = uchar((x * 7 + y * 3) % 256);
            // Top half opaque; below, alpha cycles from 160 to 255 along x, e.g. x 100 gives 164.
            p[3] = uchar(y < height / 2 ? 255 : 160 + (x % 96));
        }
    }
    QPainter painter(&image);
    // For 1000×1000: a 333×333 block at (250, 200).
    painter.fillRect(width / 4, height / 5, width / 3, height / 3, Qt::white);
    painter.setBrush(QColor(30, 90, 200));
    // A disc of radius width/6, e.g. 166 centred at (666, 666) for 1000×1000.
    painter.drawEllipse(QPoint(width * 2 / 3, height * 2 / 3), width / 6, width / 6);
    return image;
}

// The median of several runs, in milliseconds.
double Time(int runs, const std::function<void()>& work)
{
    // Each run is timed on the steady clock, so wall-clock changes don't skew it.
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    // After sorting, the middle index is the true median for odd counts such as 7 or 11; for even
    // counts it is the upper of the two middle values.
    return times[times.size() / 2];
}

void Row(const char* what, double ms)
{
    // Label left-aligned in 44 columns, time right-aligned in 9 with two decimals, so the rows
    // line up.
    std::printf("  %-44s %9.2f ms\n", what, ms);
}

// A GNOME session to the program: a process named gnome-shell, a gsettings on PATH, a home of its own.
struct Desktop {
    fs::path folder;
    // -1 until posix_spawn fills it in.
    pid_t shell = -1;
    explicit Desktop(const fs::path& wallpaper)
    {
        std::string pattern = (fs::temp_directory_path() / "chimora-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        fs::create_directories(folder / "bin");
        {
            FILE* f = std::fopen((folder / "bin" / "gsettings").c_str(), "w");
            // The script ignores its arguments and always prints the wallpaper as a quoted file
            // URI.
            std::fprintf(f, "#!/bin/sh\necho \"'file://%s'\"\n", wallpaper.c_str());
            std::fclose(f);
        }
        // Without the execute bit the script could not be run from PATH.
        fs::permissions(folder / "bin" / "gsettings", fs::perms::owner_all);
        // A copy of sleep under the name gnome-shell, so the process list shows a process of that
        // name; the 3600-second argument keeps it alive through the run.
        fs::copy_file("/bin/sleep", folder / "bin" / "gnome-shell");
        const std::string program = (folder / "bin" / "gnome-shell").string();
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("3600"), nullptr};
        ::posix_spawn(&shell, program.c_str(), nullptr, nullptr, argv, environ);
        // The kernel names the process a moment after the spawn returns.
        for (;;) {
            FILE* comm = std::fopen(("/proc/" + std::to_string(shell) + "/comm").c_str(), "r");
            char name[32] = {};
            // The comm file holds the name followed by a newline; until the kernel renames the
            // process it still reads as the old name or cannot be opened.
            const bool named = comm && std::fgets(name, sizeof name, comm) && std::string(name) == "gnome-shell\n";
            if (comm)
                std::fclose(comm);
            if (named)
                break;
            // Spin until the name appears; the wait is expected to be brief.
            std::this_thread::yield();
        }
        ::setenv("PATH", ((folder / "bin").string() + ":" + std::getenv("PATH")).c_str(), 1);
        ::setenv("HOME", folder.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder / ".config").c_str(), 1);
        // The session names no desktop, so the process decides; gsettings is asked only where a bus is.
        ::unsetenv("XDG_CURRENT_DESKTOP");
        ::unsetenv("XDG_SESSION_DESKTOP");
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (folder / "bus").string()).c_str(), 1);
    }
    ~Desktop()
    {
        ::kill(shell, SIGKILL);
        ::waitpid(shell, nullptr, 0);
        fs::remove_all(folder);
    }
};

int Run(double imageMagickMs)
{
    // hardware_concurrency may return 0; the count is at least 1.
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const QImage picture = PhotoLike(1000, 1000);
    // Each run blurs a fresh copy, so every run starts from the same unblurred input; 0 threads is
    // what the all-cores figures pass.
    auto blur = [&](int threads) {
        QImage copy = picture.copy();
        ImageUtils::GaussianBlur(copy.bits(), copy.width(), copy.height(), size_t(copy.bytesPerLine()), 100, 300,
                                 threads);
    };
    std::printf("Blur of a 1000x1000 RGBA picture, sigma 100, radius 300 (median of 11 runs)\n");
    const double one = Time(11, [&] { blur(1); });
    const double all = Time(11, [&] { blur(0); });
    Row("one thread", one);
    char label[64];
    std::snprintf(label, sizeof label, "all %d cores", cores);
    Row(label, all);
    // Skipped when no ImageMagick time is given or it did not parse; e.g. 2000 ms against 10 ms
    // prints 200x.
    if (imageMagickMs > 0) {
        Row("ImageMagick convert -blur 0x100 (same picture)", imageMagickMs);
        std::printf("  one thread is %.0fx faster than ImageMagick (goal: at least 100x)\n", imageMagickMs / one);
    }

    // The process id keeps concurrent runs from sharing a folder.
    const fs::path folder = fs::temp_directory_path() / ("chimora-bench-pictures-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path jpeg = folder / "wallpaper.jpg";
    {
        QImageWriter writer(QString::fromStdString(jpeg.string()), "jpeg");
        writer.setQuality(90);
        // JPEG holds no alpha, so the picture is converted to RGB32 first.
        writer.write(PhotoLike(3840, 2160).convertToFormat(QImage::Format_RGB32));
    }
    const QString path = QString::fromStdString(jpeg.string());
    std::printf("\nCache miss for a 3840x2160 JPEG, step by step (median of 7 runs)\n");
    // The steps feed each other in order: the fit uses full, the blur uses fitted, fade and both
    // encoders use processed, and the write and the hit decode use png.
    QImage full, fitted, processed;
    std::string png;
    Row("decode at full size (for comparison)", Time(7, [&] {
            QImageReader reader(path);
            full = reader.read();
        }));
    Row("fit from the full decode (for comparison)",
        Time(7, [&] { fitted = full.scaled(1000, 563, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); }));
    // Overwrites fitted, so the blur below works on the program's own decode.
    Row("decode and fit in one (as the program does)",
        Time(7, [&] { fitted = ImageUtils::PictureDecoder::DecodeFitted(path, 1000); }));
    Row("blur, all cores", Time(7, [&] {
            // A fresh copy each run, so the blur never compounds.
            processed = fitted.copy();
            ImageUtils::GaussianBlur(processed.bits(), processed.width(), processed.height(),
                                     size_t(processed.bytesPerLine()), 100, 300, 0);
        }));
    Row("fade and brighten", Time(7, [&] {
            QImage copy = processed.copy();
            for (int y = 0; y < copy.height(); ++y) {
                uchar* p = copy.scanLine(y);
                for (int x = 0; x < copy.width(); ++x, p += 4) {
                    for (int c = 0; c < 3; ++c)
                        p[c] = uchar(std::min(255, p[c] * 2));
                    // Alpha cut to about 8%, rounded: (255 × 8 + 50) / 100 = 20.
                    p[3] = uchar((p[3] * 8 + 50) / 100);
                }
            }
        }));
    // Kept in png for the size line, the write and the hit decode below.
    Row("PNG encode (the program's own encoder)", Time(7, [&] { png = ImageUtils::EncodePng(processed); }));
    Row("PNG encode (Qt's, fastest zlib level)", Time(7, [&] {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "png");
            writer.setQuality(80);
            writer.write(processed);
            // Prints the two sizes on the first of the seven runs only.
            static bool told = false;
            if (!std::exchange(told, true))
                std::printf("  (sizes: Qt's %lld bytes, the program's %zu bytes)\n", (long long)bytes.size(),
                            png.size());
        }));
    Row("write background.png atomically (with fsync)",
        Time(7, [&] { FileUtils::WriteAllTextAtomic(folder / "background.png", png); }));
    Row("hash (8x8 decode)", Time(7, [&] { ImageUtils::GetWallpaperHash(jpeg.string()); }));
    Row("colour extraction's decode (fit in 500x500)",
        Time(7, [&] { ImageUtils::PictureDecoder::DecodeFitted(path, 500); }));
    Row("decode the cached PNG (a hit)",
        Time(7, [&] { ImageUtils::PictureDecoder::DecodeBytes(QByteArray::fromStdString(png)); }));

    {
        // Sets PATH, HOME and the XDG folders before GetAppConfigFolder is asked, so the settings
        // path lands inside the fake home; the shell is killed when the block ends.
        Desktop desktop(jpeg);
        const fs::path settings = fs::path(FileUtils::GetAppConfigFolder()) / "settings.json";
        auto miss = [&] {
            std::error_code ignored;
            fs::remove(settings, ignored); // hash 0 stored: the next run misses
            ImageUtils::LoadBackgroundImage(nullptr);
        };
        std::printf("\nThe whole pipeline as the window runs it, gsettings and the process list included\n");
        Row("one wallpaper path (process list and gsettings)",
            Time(7, [] { SystemUtils::GetWallpaperPathFromGSettings(); }));
        Row("colour extraction", Time(7, [] { ImageUtils::GetPrimaryColorFromWallpaper(); }));
        // Misses are timed before hits so the last miss leaves the cached picture the hit runs
        // load.
        const double missMs = Time(7, miss);
        Row("cache miss (goal < 150 ms)", missMs);
        const double hitMs = Time(7, [&] { ImageUtils::LoadBackgroundImage(nullptr); });
        Row("cache hit (goal < 20 ms)", hitMs);
    }
    // Removes the JPEG, the PNG written atomically and the folder.
    fs::remove_all(folder);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Writes the 1000×1000 test picture as PNG; exit 1 if saving fails.
    if (argc == 3 && std::string(argv[1]) == "picture")
        return PhotoLike(1000, 1000).save(argv[2], "png") ? 0 : 1;
    if (argc >= 2 && std::string(argv[1]) == "run")
        return Run(argc >= 3 ? std::atof(argv[2]) : 0);
    std::fprintf(stderr, "usage: %s picture FILE | run [IMAGEMAGICK_MS]\n", argv[0]);
    return 2;
}
