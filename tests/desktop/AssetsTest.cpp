// SPDX-License-Identifier: MIT
// The icons as the program loads them: every SVG must draw through Qt's SVG plug-in (a file it cannot read
// would leave a blank tray or button), and every PNG must have the size its name promises.
#include "DesktopTestSupport.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace fs = std::filesystem;

namespace Chimora {
namespace {

const fs::path Assets = fs::path(CHIMORA_SOURCE_DIR) / "app/Assets";

// Share of pixels that are not fully transparent.
double Coverage(const QImage& image)
{
    int covered = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            covered += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return static_cast<double>(covered) / (image.width() * image.height());
}

std::vector<fs::path> FilesIn(const fs::path& folder, const std::string& extension)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == extension)
            files.push_back(entry.path());
    return files;
}

TEST(Assets, EverySvgDrawsSomething)
{
    Support::EnsureApplication();
    auto svgs = FilesIn(Assets / "Icons", ".svg");
    EXPECT_GE(svgs.size(), 17u);
    // The glyphs are MIT-licensed: their licence travels with them.
    EXPECT_TRUE(fs::is_regular_file(Assets / "Icons/LICENSE"));
    svgs.push_back(Assets / "App.svg");
    svgs.push_back(Assets / "App-Small.svg");
    for (const auto& svg : svgs) {
        QImageReader reader(QString::fromStdString(svg.string()));
        reader.setScaledSize({64, 64});
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << svg << ": " << reader.errorString().toStdString();
        // Even the three dots of More cover a few per cent of the square; a failed drawing covers none.
        EXPECT_GT(Coverage(image), 0.02) << svg;
    }
}

TEST(Assets, EveryPngHasTheSizeInItsName)
{
    Support::EnsureApplication();
    const std::regex sized("App-([0-9]+)\\.png");
    std::vector<int> sizes;
    for (const auto& png : FilesIn(Assets, ".png")) {
        std::smatch match;
        const std::string name = png.filename().string();
        ASSERT_TRUE(std::regex_match(name, match, sized)) << png;
        const int size = std::stoi(match[1]);
        const QImage image(QString::fromStdString(png.string()));
        EXPECT_EQ(image.size(), QSize(size, size)) << png;
        EXPECT_TRUE(image.hasAlphaChannel()) << png;
        sizes.push_back(size);
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 128, 256, 512}));
}

} // namespace
} // namespace Chimora
