// SPDX-License-Identifier: MIT
#include "PictureDecoder.h"

#include "AvifDecoder.h"
#include "JxlDecoder.h"
#include "ReadRegularFile.h"

#include <QBuffer>
#include <QImageReader>

#include <cmath>
#include <functional>
#include <mutex>
#include <stdexcept>

namespace Chimora::ImageUtils {
namespace {

// The formats Qt scales while it decodes, for a fraction of the work or (SVG) a sharper picture.
bool DecodesScaled(const QByteArray& format)
{
    return format == "jpeg" || format == "svg" || format == "svgz";
}

// A JPEG decodes at 1/2, 1/4 or 1/8 of its size for a fraction of the work. Asking for exactly that size keeps
// the decoder from scaling further itself (its own scaler is slower than QImage's); the rest is done after. A
// drawing is drawn at the size wanted.
void PreferReducedDecode(QImageReader& reader, QSize wanted)
{
    const QSize raw = reader.size();
    const QByteArray format = reader.format();
    if (!DecodesScaled(format) || !raw.isValid() || wanted.isEmpty())
        return;
    if (format != "jpeg") {
        reader.setScaledSize(wanted);
        return;
    }
    for (int denominator : {8, 4, 2}) {
        const QSize reduced(raw.width() / denominator, raw.height() / denominator);
        if (reduced.width() >= wanted.width() && reduced.height() >= wanted.height()) {
            reader.setScaledSize(reduced);
            return;
        }
    }
}

QImage ScaledTo(QImage image, QSize size)
{
    if (image.size() == size)
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage ToRgba(QImage image)
{
    return image.convertToFormat(QImage::Format_RGBA8888);
}

// Decodes at full size or, where the format allows, at about the size `wanted` gives for the picture's own size.
QImage Decode(const QByteArray& bytes, const QString& name, const std::function<QSize(QSize)>& wanted)
{
    try {
        if (IsJxl(bytes))
            return DecodeJxl(bytes, PictureDecoder::MaxPixelBytes);
        if (IsAvif(bytes))
            return DecodeAvif(bytes, PictureDecoder::MaxPixelBytes);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error("Could not decode the picture " + name.toStdString() + ": " + e.what());
    }
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize raw = reader.size();
    if (raw.isValid() && qint64(raw.width()) * raw.height() * 4 > PictureDecoder::MaxPixelBytes)
        throw std::runtime_error("Could not decode the picture " + name.toStdString() + ": it is too large");
    // The bound is square, so whether the orientation tag turns the picture does not change the fitted size.
    if (raw.isValid() && wanted)
        PreferReducedDecode(reader, wanted(raw));
    // Qt's own limit is a little less than an 8K picture of 16:10 takes.
    static std::once_flag limitSet;
    std::call_once(limitSet,
                   [] { QImageReader::setAllocationLimit(int(PictureDecoder::MaxPixelBytes / (1024 * 1024))); });
    // In the decoder's own format: Qt scales its native formats several times quicker than RGBA.
    QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error("Could not decode the picture " + name.toStdString() + ": " +
                                 reader.errorString().toStdString());
    return image;
}

QByteArray ReadPicture(const QString& path)
{
    auto bytes = FileUtils::ReadRegularFile(path.toStdString(), PictureDecoder::MaxFileBytes);
    if (!bytes)
        throw std::runtime_error("Could not decode the picture " + path.toStdString() + ": it does not exist");
    return QByteArray(bytes->data(), qsizetype(bytes->size()));
}

} // namespace

QSize PictureDecoder::FittedSize(QSize size, int side)
{
    if (size.width() >= size.height())
        return {side, std::max(1, int(std::lround(double(size.height()) * side / size.width())))};
    return {std::max(1, int(std::lround(double(size.width()) * side / size.height()))), side};
}

QImage PictureDecoder::DecodeFitted(const QByteArray& bytes, int side, const QString& name)
{
    QImage image = Decode(bytes, name, [side](QSize raw) { return FittedSize(raw, side); });
    const QSize fitted = FittedSize(image.size(), side);
    return ToRgba(ScaledTo(std::move(image), fitted));
}

QImage PictureDecoder::DecodeScaled(const QByteArray& bytes, QSize size, const QString& name)
{
    return ToRgba(ScaledTo(Decode(bytes, name, [size](QSize) { return size; }), size));
}

QImage PictureDecoder::DecodeBytes(const QByteArray& bytes)
{
    return ToRgba(Decode(bytes, QStringLiteral("in memory"), nullptr));
}

QImage PictureDecoder::DecodeFitted(const QString& path, int side)
{
    return DecodeFitted(ReadPicture(path), side, path);
}

QImage PictureDecoder::DecodeScaled(const QString& path, QSize size)
{
    return DecodeScaled(ReadPicture(path), size, path);
}

} // namespace Chimora::ImageUtils
