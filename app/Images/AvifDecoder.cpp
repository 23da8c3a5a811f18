// SPDX-License-Identifier: MIT
#include "AvifDecoder.h"

#include <avif/avif.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace Chimora::ImageUtils {

bool IsAvif(const QByteArray& bytes)
{
    // The bytes are wrapped, not copied, as a read-only view for libavif's file-type check.
    const avifROData data{reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
    return avifPeekCompatibleFileType(&data);
}

QImage DecodeAvif(const QByteArray& bytes, qint64 maxBytes)
{
    auto fail = [](const std::string& why) { return std::runtime_error("AVIF: " + why); };
    // Held by unique_ptr, so every throw below still destroys the decoder.
    const std::unique_ptr<avifDecoder, decltype(&avifDecoderDestroy)> decoder(avifDecoderCreate(), &avifDecoderDestroy);
    if (!decoder)
        throw fail("the decoder could not be set up");
    // hardware_concurrency may report 0 when it cannot tell; at least one thread is asked for.
    decoder->maxThreads = int(std::max(1u, std::thread::hardware_concurrency()));
    // Pictures that bend the format's rules in small ways are common; they decode all the same.
    decoder->strictFlags = AVIF_STRICT_DISABLED;
    // The decoder reads straight from the caller's bytes, which stay alive until this function
    // returns and the decoder is gone.
    avifResult result = avifDecoderSetIOMemory(decoder.get(), reinterpret_cast<const uint8_t*>(bytes.constData()),
                                               size_t(bytes.size()));
    // Parsing runs only when the input was accepted, so one result check covers both steps.
    if (result == AVIF_RESULT_OK)
        result = avifDecoderParse(decoder.get());
    if (result != AVIF_RESULT_OK)
        throw fail(avifResultToString(result));
    // The size comes from the file: checked before anything is allocated for it.
    const avifImage* header = decoder->image;
    // Example: 8000 by 8000 needs 256,000,000 bytes at four per pixel, rejected whenever maxBytes
    // is lower; a zero side is rejected too.
    if (header->width == 0 || header->height == 0 || qint64(header->width) * header->height * 4 > maxBytes)
        throw fail("the picture is too large (" + std::to_string(header->width) + " by " +
                   std::to_string(header->height) + ")");
    // Only the first frame is decoded; later frames of a sequence are left alone.
    result = avifDecoderNextImage(decoder.get());
    if (result != AVIF_RESULT_OK)
        throw fail(avifResultToString(result));
    QImage image(int(decoder->image->width), int(decoder->image->height), QImage::Format_RGBA8888);
    // QImage gives a null image when it cannot allocate the pixels.
    if (image.isNull())
        throw fail("out of memory");
    avifRGBImage rgb;
    // The conversion writes straight into the QImage's pixel memory at QImage's own row stride, so
    // no copy follows.
    avifRGBImageSetDefaults(&rgb, decoder->image);
    rgb.format = AVIF_RGB_FORMAT_RGBA;
    rgb.depth = 8;
    rgb.pixels = image.bits();
    rgb.rowBytes = uint32_t(image.bytesPerLine());
    result = avifImageYUVToRGB(decoder->image, &rgb);
    if (result != AVIF_RESULT_OK)
        throw fail(avifResultToString(result));
    return image;
}

} // namespace Chimora::ImageUtils
