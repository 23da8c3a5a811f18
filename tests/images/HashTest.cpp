// SPDX-License-Identifier: MIT
#include "ImageUtils.h"
#include "ImagesTestSupport.h"
#include "TestSupport.h"

#include <QImageWriter>
#include <QPainter>

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

namespace fs = std::filesystem;
using namespace Chimora;

namespace {

// Two halves: `first` on the left (or top), `second` on the other side.
QImage Halves(int width, int height, QColor first, QColor second, bool vertical)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(second);
    QPainter painter(&image);
    painter.fillRect(0, 0, vertical ? width : width / 2, vertical ? height / 2 : height, first);
    return image;
}

struct HashCase {
    const char* name;
    std::function<void(const fs::path&)> write;
    uint64_t bits;
};

// Failure messages name the case, not its bytes.
void PrintTo(const HashCase& c, std::ostream* os)
{
    *os << c.name;
}

class WallpaperHashTest : public testing::TestWithParam<HashCase> {
protected:
    Support::TempHome home;
};

TEST_P(WallpaperHashTest, AverageHashOfTheUprightGreyPicture)
{
    const fs::path file = home.Path() / "picture";
    GetParam().write(file);
    EXPECT_EQ(uint64_t(ImageUtils::GetWallpaperHash(file.string())), GetParam().bits);
}

void SavePng(const QImage& image, const fs::path& file)
{
    ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "png"));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, WallpaperHashTest,
    testing::Values(
        HashCase{"LeftWhite", [](const fs::path& f) { SavePng(Halves(8, 8, Qt::white, Qt::black, false), f); },
                 0xF0F0F0F0F0F0F0F0},
        HashCase{"TopWhite", [](const fs::path& f) { SavePng(Halves(8, 8, Qt::white, Qt::black, true), f); },
                 0xFFFFFFFF00000000},
        // Scaled down to 8 by 8 first.
        HashCase{"LargeTopWhite", [](const fs::path& f) { SavePng(Halves(640, 480, Qt::white, Qt::black, true), f); },
                 0xFFFFFFFF00000000},
        // Every pixel equals the mean, so every bit is set: the value is -1.
        HashCase{"Uniform", [](const fs::path& f) { SavePng(Support::MakeUniform(8, 8, qRgb(90, 10, 200)), f); },
                 0xFFFFFFFFFFFFFFFF},
        // BT.601 makes green far lighter than red; plain averaging would call them equal.
        HashCase{"RedAgainstGreen",
                 [](const fs::path& f) { SavePng(Halves(8, 8, QColor(255, 0, 0), QColor(0, 255, 0), false), f); },
                 0x0F0F0F0F0F0F0F0F},
        // Stored on its side with an orientation tag that turns it upright: white on top.
        HashCase{"OrientationTag",
                 [](const fs::path& f) {
                     QImageWriter writer(QString::fromStdString(f.string()), "jpeg");
                     writer.setTransformation(QImageIOHandler::TransformationRotate90);
                     ASSERT_TRUE(writer.write(Halves(32, 16, Qt::white, Qt::black, false)));
                 },
                 0xFFFFFFFF00000000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WallpaperHashFile, EmptyPathIsZeroAndAnUnreadableFileThrows)
{
    Support::TempHome home;
    EXPECT_EQ(ImageUtils::GetWallpaperHash(std::string()), 0);
    Support::WriteFile(home.Path() / "not-a-picture.png", "plain text");
    EXPECT_THROW(ImageUtils::GetWallpaperHash((home.Path() / "not-a-picture.png").string()), std::runtime_error);
}

} // namespace
