// SPDX-License-Identifier: MIT
// Damaged pictures of every format the wallpaper may be in, through the decoder: each gives a picture or a
// refusal, never a crash, a hang or an allocation its size does not justify (checked under the sanitizers).
#include "ImagesTestSupport.h"
#include "PictureDecoder.h"
#include "Slideshow.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <random>

namespace fs = std::filesystem;

namespace Chimora {
namespace {

// Every seed that encodes a picture starts from this same 48 by 32 photo-like image.
QImage Sample()
{
    QImage image = Support::MakePhotoLike(48, 32);
    return image;
}

// The bytes stay empty if Qt cannot write the format, which the test's first assertion then
// reports.
QByteArray Saved(const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Sample().save(&buffer, format, 80);
    return bytes;
}

QByteArray Avif()
{
    Support::TempHome home;
    const fs::path png = home.Path() / "s.png";
    const fs::path avif = home.Path() / "s.avif";
    Sample().save(QString::fromStdString(png.string()));
    // AVIF comes from the external convert program; if it exits with anything but 0, the empty
    // result makes the test's first assertion fail.
    if (std::system(("convert " + png.string() + " " + avif.string()).c_str()) != 0)
        return {};
    const std::string bytes = Support::ReadFile(avif);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

struct Seed {
    const char* name;
    std::function<QByteArray()> make;
    bool picture = true; // a slideshow only names one
};

void PrintTo(const Seed& s, std::ostream* out)
{
    *out << s.name;
}

class PictureMutationTest : public testing::TestWithParam<Seed> {};

// The undamaged seed must decode without throwing; this only applies to pictures, as a slideshow
// only names its files.
TEST_P(PictureMutationTest, DamagedBytesAreDecodedOrRefused)
{
    const QByteArray valid = GetParam().make();
    ASSERT_FALSE(valid.isEmpty());
    if (GetParam().picture) {
        EXPECT_NO_THROW(ImageUtils::PictureDecoder::DecodeBytes(valid));
    }
    // A fixed seed makes every run damage the bytes the same way, so a failure can be repeated.
    std::mt19937 random(20261217);
    for (int run = 0; run < 150; ++run) {
        QByteArray bytes = valid;
        const int changes = 1 + int(random() % 8);
        for (int i = 0; i < changes; ++i)
            bytes[qsizetype(random() % size_t(bytes.size()))] = char(random());
        if (run % 5 == 0)
            bytes.truncate(qsizetype(random() % size_t(bytes.size())));
        // A non-null image or a runtime_error both pass; any other exception escapes and fails the
        // test.
        try {
            const QImage image = ImageUtils::PictureDecoder::DecodeBytes(bytes);
            EXPECT_FALSE(image.isNull());
        } catch (const std::runtime_error&) {
        }
        try {
            // The slideshow parser only sees bytes that IsSlideshow accepts, damaged or not.
            if (ImageUtils::IsSlideshow(bytes))
                ImageUtils::SlideshowPicture(bytes, "/w", QDateTime::currentDateTime());
        } catch (const std::runtime_error&) {
        }
    }
}

const Seed Seeds[] = {
    {"WebP", [] { return Saved("webp"); }},
    {"Png", [] { return Saved("png"); }},
    {"Jpeg", [] { return Saved("jpeg"); }},
    {"JpegXl",
     [] {
         const std::string bytes = Support::EncodeJxl(Sample());
         return QByteArray(bytes.data(), qsizetype(bytes.size()));
     }},
    {"Avif", Avif},
    {"Svg",
     [] {
         return QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'><rect width='40' "
                           "height='20' fill='#DC4646'/><circle cx='10' cy='10' r='5' fill='#000'/></svg>");
     }},
    {"Slideshow",
     [] {
         return QByteArray("<background><starttime><year>2024</year><month>3</month><day>1</day></starttime>"
                           "<static><duration>10</duration><file>a.png</file></static><transition>"
                           "<duration>5</duration><from>a.png</from><to>b.png</to></transition></background>");
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(Formats, PictureMutationTest, testing::ValuesIn(Seeds),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Chimora
