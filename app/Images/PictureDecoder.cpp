// SPDX-License-Identifier: MIT
#include "PictureDecoder.h"

#include <QBuffer>
#include <QImageReader>

#include <cmath>
#include <stdexcept>

namespace Chimora::ImageUtils {
namespace {

// In the decoder's own format: Qt scales its native formats several times quicker than RGBA.
QImage Read(QImageReader& reader, const QString& name)
{
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error("Could not decode the picture " + name.toStdString() + ": " +
                                 reader.errorString().toStdString());
    return image;
}

QImage ToRgba(QImage image)
{
    return image.convertToFormat(QImage::Format_RGBA8888);
}

} // namespace

QSize PictureDecoder::FittedSize(QSize size, int side)
{
    if (size.width() >= size.height())
        return {side, std::max(1, int(std::lround(double(size.height()) * side / size.width())))};
    return {std::max(1, int(std::lround(double(size.width()) * side / size.height()))), side};
}

namespace {

// A JPEG decodes at 1/2, 1/4 or 1/8 of its size for a fraction of the work. Asking for exactly that size keeps
// the decoder from scaling further itself (its own scaler is slower than QImage's); the rest is done after.
void PreferReducedDecode(QImageReader& reader, QSize wanted)
{
    const QSize raw = reader.size();
    if (reader.format() != "jpeg" || !raw.isValid() || wanted.isEmpty())
        return;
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

} // namespace

QImage PictureDecoder::DecodeFitted(const QString& path, int side)
{
    QImageReader reader(path);
    const QSize raw = reader.size();
    // The bound is square, so whether the orientation tag turns the picture does not change the fitted size.
    if (raw.isValid())
        PreferReducedDecode(reader, FittedSize(raw, side));
    QImage image = Read(reader, path);
    const QSize fitted = FittedSize(image.size(), side);
    return ToRgba(ScaledTo(std::move(image), fitted));
}

QImage PictureDecoder::DecodeScaled(const QString& path, QSize size)
{
    QImageReader reader(path);
    PreferReducedDecode(reader, size);
    return ToRgba(ScaledTo(Read(reader, path), size));
}

QImage PictureDecoder::DecodeBytes(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    return ToRgba(Read(reader, QStringLiteral("in memory")));
}

} // namespace Chimora::ImageUtils
