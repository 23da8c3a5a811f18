// SPDX-License-Identifier: MIT
#include "ImagesTestSupport.h"

#include <jxl/encode_cxx.h>

#include <stdexcept>

namespace Chimora::Support {

std::string EncodeJxl(const QImage& picture)
{
    // Converting to RGB888 drops any alpha, so the encoder is told of three colour channels and no
    // extra channel, matching the three-byte pixel format given to AddImageFrame.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    std::string pixels;
    // Rows are copied one by one because QImage pads each scanline to a 4-byte boundary; a width
    // of 7 uses 21 bytes of a 24-byte line, and only those 21 go into the tightly packed buffer.
    for (int y = 0; y < rgb.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), size_t(rgb.width()) * 3);
    const auto encoder = JxlEncoderMake(nullptr);
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = uint32_t(rgb.width());
    info.ysize = uint32_t(rgb.height());
    info.bits_per_sample = 8;
    info.num_color_channels = 3;
    info.uses_original_profile = JXL_TRUE;
    JxlColorEncoding colour;
    JxlColorEncodingSetToSRGB(&colour, JXL_FALSE);
    JxlEncoderFrameSettings* frame = JxlEncoderFrameSettingsCreate(encoder.get(), nullptr);
    const JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    // The checks run in order and stop at the first failure, so a frame is only added after the
    // basic info and sRGB encoding are accepted.
    if (JxlEncoderSetBasicInfo(encoder.get(), &info) != JXL_ENC_SUCCESS ||
        JxlEncoderSetColorEncoding(encoder.get(), &colour) != JXL_ENC_SUCCESS ||
        JxlEncoderSetFrameLossless(frame, JXL_TRUE) != JXL_ENC_SUCCESS ||
        JxlEncoderAddImageFrame(frame, &format, pixels.data(), pixels.size()) != JXL_ENC_SUCCESS)
        throw std::runtime_error("could not encode a JPEG XL");
    JxlEncoderCloseInput(encoder.get());
    // Output starts at 4096 bytes and doubles whenever the encoder asks for more room, so a
    // 20000-byte result passes through 8192 and 16384 to 32768 before being trimmed.
    std::string out(4096, '\0');
    size_t used = 0;
    for (;;) {
        auto* next = reinterpret_cast<uint8_t*>(out.data() + used);
        size_t room = out.size() - used;
        const JxlEncoderStatus status = JxlEncoderProcessOutput(encoder.get(), &next, &room);
        // ProcessOutput lowers room by what it wrote, so size minus room is the total written so
        // far, and the next pass resumes at that offset.
        used = out.size() - room;
        if (status == JXL_ENC_SUCCESS)
            break;
        if (status != JXL_ENC_NEED_MORE_OUTPUT)
            throw std::runtime_error("could not encode a JPEG XL");
        out.resize(out.size() * 2);
    }
    out.resize(used);
    return out;
}

} // namespace Chimora::Support
