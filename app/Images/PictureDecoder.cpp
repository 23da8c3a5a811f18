#include "PictureDecoder.h"

#include <QBuffer>
#include <QImageReader>

#include <cmath>
#include <stdexcept>

namespace Chimora::ImageUtils {
namespace {

QImage Read(QImageReader& reader, const QString& name)
{
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error("Could not decode the picture " + name.toStdString() + ": " +
                                 reader.errorString().toStdString());
    return image.convertToFormat(QImage::Format_RGBA8888);
}

} // namespace

QSize PictureDecoder::FittedSize(QSize size, int side)
{
    if (size.width() >= size.height())
        return {side, std::max(1, int(std::lround(double(size.height()) * side / size.width())))};
    return {std::max(1, int(std::lround(double(size.width()) * side / size.height()))), side};
}

QImage PictureDecoder::DecodeFitted(const QString& path, int side)
{
    QImageReader reader(path);
    const QSize raw = reader.size();
    if (raw.isValid() && !raw.isEmpty()) {
        // The size is set before the orientation turns the picture; a square bound does not mind the turn.
        reader.setScaledSize(FittedSize(raw, side));
        return Read(reader, path);
    }
    QImage image = Read(reader, path);
    return image.scaled(FittedSize(image.size(), side), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage PictureDecoder::DecodeScaled(const QString& path, QSize size)
{
    QImageReader reader(path);
    reader.setScaledSize(size);
    QImage image = Read(reader, path);
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QImage PictureDecoder::DecodeBytes(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    return Read(reader, QStringLiteral("in memory"));
}

} // namespace Chimora::ImageUtils
