// SPDX-License-Identifier: MIT
#include "PngEncoder.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace Chimora::ImageUtils {
namespace {

// Writes the most significant byte first, as PNG stores every integer: 0x12345678 goes out as the
// bytes 12 34 56 78.
void PutBigEndian(std::string& out, uint32_t value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

// A chunk is a 4-byte length that counts only the data, then the type, the data, and a CRC-32 over
// the type and the data but not over the length.
void PutChunk(std::string& out, const char type[4], const void* data, size_t size)
{
    PutBigEndian(out, uint32_t(size));
    const size_t start = out.size();
    out.append(type, 4);
    out.append(static_cast<const char*>(data), size);
    // The pointer is taken only after the appends, and `size + 4` covers the 4 type bytes before
    // the data.
    const auto* typed = reinterpret_cast<const Bytef*>(out.data() + start);
    PutBigEndian(out, uint32_t(crc32(0, typed, uInt(size + 4))));
}

} // namespace

std::string EncodePng(const QImage& rgba)
{
    if (rgba.format() != QImage::Format_RGBA8888 || rgba.isNull())
        throw std::runtime_error("Only an RGBA picture can be encoded");
    const int width = rgba.width();
    const int height = rgba.height();
    // For example, a width of 1920 gives 7680 bytes per row, and each filtered row is one byte
    // longer for its filter type.
    const size_t rowBytes = size_t(width) * 4;

    // Filter type 1 ("Sub") on every row.
    std::vector<uint8_t> filtered((rowBytes + 1) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uchar* in = rgba.constScanLine(y);
        uint8_t* out = &filtered[(rowBytes + 1) * size_t(y)];
        *out++ = 1;
        // The first pixel has no left neighbour, so Sub keeps it as it is. The later bytes
        // subtract modulo 256, which the decoder undoes by adding.
        std::memcpy(out, in, 4);
        for (size_t i = 4; i < rowBytes; ++i)
            out[i] = uint8_t(in[i] - in[i - 4]);
    }

    z_stream stream{};
    // Level 1, a 32 KiB window, memory level 8 and the run-length strategy, which only looks for
    // matches one byte back.
    if (deflateInit2(&stream, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK)
        throw std::runtime_error("Could not start compressing the picture");
    // deflateBound gives room for the worst case, so a single deflate call with Z_FINISH can end
    // the stream.
    std::vector<uint8_t> packed(deflateBound(&stream, uLong(filtered.size())));
    stream.next_in = filtered.data();
    stream.avail_in = uInt(filtered.size());
    stream.next_out = packed.data();
    stream.avail_out = uInt(packed.size());
    const int result = deflate(&stream, Z_FINISH);
    // The count is read before deflateEnd frees the stream state.
    const size_t packedSize = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("Could not compress the picture");

    std::string png("\x89PNG\r\n\x1a\n", 8);
    // The 64 spare bytes cover the signature (8), IHDR (25), the IDAT overhead (12) and IEND (12),
    // which come to 57.
    png.reserve(packedSize + 64);
    std::string header;
    PutBigEndian(header, uint32_t(width));
    PutBigEndian(header, uint32_t(height));
    // 8 bits, RGBA, deflate, adaptive filtering, not interlaced.
    header.append("\x08\x06\x00\x00\x00", 5);
    // IHDR must come first and IEND last.
    PutChunk(png, "IHDR", header.data(), header.size());
    PutChunk(png, "IDAT", packed.data(), packedSize);
    PutChunk(png, "IEND", nullptr, 0);
    return png;
}

} // namespace Chimora::ImageUtils
