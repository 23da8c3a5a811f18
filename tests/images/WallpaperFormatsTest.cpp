// SPDX-License-Identifier: MIT
// The wallpapers of today's desktops: WebP, JPEG XL, AVIF, SVG and GNOME's slideshows become a background, and a
// wallpaper that cannot be read (a FIFO, a damaged file) is told once and never waited on.
#include "FileUtils.h"
#include "ImageUtils.h"
#include "ImagesTestSupport.h"
#include "Slideshow.h"
#include "TestSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <ostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Chimora {
namespace {

// A lively half beside a black half: the main colour is the lively one whatever the format does to it.
constexpr QRgb Tone = qRgb(220, 70, 70);

QImage HalfAndBlack()
{
    QImage image = Support::MakeUniform(40, 20, qRgb(0, 0, 0));
    QPainter painter(&image);
    painter.fillRect(0, 0, 20, 20, QColor(Tone));
    return image;
}

void SaveAs(const fs::path& file, const char* format)
{
    ASSERT_TRUE(HalfAndBlack().save(QString::fromStdString(file.string()), format, 100)) << format;
}

struct FormatCase {
    const char* name;
    const char* file;
    std::function<void(const fs::path&)> write;
};

void PrintTo(const FormatCase& c, std::ostream* out)
{
    *out << c.name;
}

class WallpaperFormatsTest : public testing::TestWithParam<FormatCase> {
protected:
    Support::TempHome home;
    Support::FakeDesktop desktop;
    Support::CapturedLog log;
};

TEST_P(WallpaperFormatsTest, BecomesTheBackgroundAndGivesItsColour)
{
    const fs::path folder = home.Path() / "Pictures";
    fs::create_directories(folder);
    const fs::path file = folder / GetParam().file;
    GetParam().write(file);
    desktop.SetWallpaper(file);

    std::optional<Color> colour;
    const auto image = ImageUtils::LoadBackgroundImage([&](const std::optional<Color>& c) { colour = c; });
    ASSERT_NE(image, nullptr) << testing::PrintToString(log.Lines());
    EXPECT_EQ(image->width(), 1000);
    EXPECT_EQ(image->height(), 500);
    ASSERT_TRUE(colour.has_value());
    // Lossy formats move the colour a little.
    EXPECT_NEAR(colour->R, qRed(Tone), 12);
    EXPECT_NEAR(colour->G, qGreen(Tone), 12);
    EXPECT_NEAR(colour->B, qBlue(Tone), 12);
    EXPECT_EQ(log.CountContaining("WRN"), 0u);
    EXPECT_EQ(log.CountContaining("ERR"), 0u);
}

void WriteSlideshow(const fs::path& file, const std::string& picture)
{
    // Started long ago with a one-second slide: in force now is the second, a picture that stays a year.
    Support::WriteFile(file, "<?xml version=\"1.0\"?>\n<background>\n"
                             "  <starttime><year>2001</year><month>1</month><day>1</day>"
                             "<hour>0</hour><minute>0</minute><second>0</second></starttime>\n"
                             "  <static><duration>0.001</duration><file>/nowhere/first.png</file></static>\n"
                             "  <static><duration>1e12</duration><file>" +
                                 picture + "</file></static>\n</background>\n");
}

const FormatCase FormatCases[] = {
    {"WebP", "adwaita-l.webp", [](const fs::path& f) { SaveAs(f, "webp"); }},
    {"JpegXl", "w.jxl", [](const fs::path& f) { Support::WriteFile(f, Support::EncodeJxl(HalfAndBlack())); }},
    {"Avif", "w.avif",
     [](const fs::path& f) {
         SaveAs(f.parent_path() / "source.png", "png");
         ASSERT_EQ(
             std::system(
                 ("convert " + (f.parent_path() / "source.png").string() + " -quality 100 " + f.string()).c_str()),
             0);
     }},
    {"Svg", "w.svg",
     [](const fs::path& f) {
         Support::WriteFile(f, "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
                               "<rect width='40' height='20' fill='#000'/><rect width='20' height='20' fill='#DC4646'/>"
                               "</svg>");
     }},
    {"SlideshowOfAWebP", "timed.xml",
     [](const fs::path& f) {
         SaveAs(f.parent_path() / "shown.webp", "webp");
         WriteSlideshow(f, "shown.webp");
     }},
};

INSTANTIATE_TEST_SUITE_P(Formats, WallpaperFormatsTest, testing::ValuesIn(FormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A wallpaper swapped for a FIFO: opened without blocking, refused as no regular file, told once.
TEST(UnreadableWallpaper, AFifoIsRefusedAtOnceAndToldOnce)
{
    Support::TempHome home;
    Support::FakeDesktop desktop;
    Support::CapturedLog log;
    const fs::path fifo = home.Path() / "wallpaper.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    desktop.SetWallpaper(fifo);
    auto run = std::async(std::launch::async, [] { return ImageUtils::LoadBackgroundImage(nullptr); });
    // Only a guard against a hang: a fault shows as a pipe that is never opened for writing.
    if (run.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
        const int unblock = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        ::close(unblock);
        ADD_FAILURE() << "reading the wallpaper waited on the FIFO";
    }
    EXPECT_EQ(run.get(), nullptr);
    EXPECT_EQ(ImageUtils::LoadBackgroundImage(nullptr), nullptr);
    EXPECT_EQ(log.CountContaining("WRN The wallpaper cannot be read"), 1u) << testing::PrintToString(log.Lines());
    EXPECT_EQ(log.CountContaining("ERR"), 0u) << testing::PrintToString(log.Lines());
}

TEST(UnreadableWallpaper, ADamagedPictureIsOneWarningNotThreeErrors)
{
    Support::TempHome home;
    Support::FakeDesktop desktop;
    Support::CapturedLog log;
    const fs::path file = home.Path() / "broken.webp";
    constexpr char Broken[] = "RIFF\x10\0\0\0WEBPVP8 broken";
    Support::WriteFile(file, std::string(Broken, sizeof Broken - 1));
    desktop.SetWallpaper(file);
    for (int start = 0; start < 3; ++start)
        EXPECT_EQ(ImageUtils::LoadBackgroundImage(nullptr), nullptr);
    EXPECT_EQ(log.CountContaining("WRN The wallpaper cannot be read"), 1u) << testing::PrintToString(log.Lines());
    EXPECT_EQ(log.CountContaining("ERR"), 0u) << testing::PrintToString(log.Lines());
    // Nothing was stored, so a mended file is taken at the next start.
    EXPECT_EQ(FileUtils::ReadSettings().BackgroundHash, 0);
}

TEST(Slideshow, ShowsThePictureInForceNow)
{
    const QByteArray xml = "<background><starttime><year>2024</year><month>3</month><day>1</day><hour>8</hour>"
                           "<minute>0</minute><second>0</second></starttime>"
                           "<static><duration>100</duration><file>morning.jpg</file></static>"
                           "<transition type='overlay'><duration>20</duration><from>morning.jpg</from>"
                           "<to>/abs/day.jpg</to></transition>"
                           "<static><duration>80</duration><file><size width='1024' height='768'>small.jpg</size>"
                           "<size width='3840' height='2160'>large.jpg</size></file></static></background>";
    const QDateTime start(QDate(2024, 3, 1), QTime(8, 0), Qt::LocalTime);
    struct Case {
        int seconds;
        std::optional<std::string> picture;
    };
    const Case cases[] = {
        {-50, "/w/morning.jpg"}, // before the start, the first picture
        {0, "/w/morning.jpg"},
        {99, "/w/morning.jpg"},
        {105, "/w/morning.jpg"}, // the first half of the fade
        {115, "/abs/day.jpg"},   // the second half
        {150, "/w/large.jpg"},   // the largest of the sizes
        {200, "/w/morning.jpg"}, // round again
        {200 * 1000 + 150, "/w/large.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageUtils::SlideshowPicture(xml, "/w", start.addSecs(c.seconds)), c.picture) << c.seconds;
    EXPECT_EQ(ImageUtils::SlideshowPicture("<background/>", "/w", start), std::nullopt);
    EXPECT_THROW(ImageUtils::SlideshowPicture("<background><static>", "/w", start), std::runtime_error);
    EXPECT_TRUE(ImageUtils::IsSlideshow("<?xml version='1.0'?><!-- a comment --><background/>"));
    EXPECT_FALSE(ImageUtils::IsSlideshow("<svg/>"));
    EXPECT_FALSE(ImageUtils::IsSlideshow("\x89PNG\r\n"));
}

} // namespace
} // namespace Chimora
