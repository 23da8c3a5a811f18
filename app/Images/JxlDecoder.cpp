// SPDX-License-Identifier: MIT
#include "JxlDecoder.h"

#include <jxl/decode_cxx.h>
#include <jxl/thread_parallel_runner_cxx.h>

#include <stdexcept>
#include <string>

namespace Chimora::ImageUtils {

bool IsJxl(const QByteArray& bytes)
{
    // The check can also answer that there are too few bytes to tell or that they are not JPEG XL;
    // only the two definite answers count.
    const auto signature = JxlSignatureCheck(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    return signature == JXL_SIG_CODESTREAM || signature == JXL_SIG_CONTAINER;
}

QImage DecodeJxl(const QByteArray& bytes, qint64 maxBytes)
{
    auto fail = [](const std::string& why) { return std::runtime_error("JPEG XL: " + why); };
    // Decoder and runner are owned by libjxl's C++ smart pointers, so both are freed on every
    // throw.
    const auto decoder = JxlDecoderMake(nullptr);
    const auto runner = JxlThreadParallelRunnerMake(nullptr, JxlThreadParallelRunnerDefaultNumWorkerThreads());
    // Subscribing to these two events makes each ProcessInput call stop at basic info, at a buffer
    // request or at the finished picture.
    if (!decoder || !runner ||
        JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetParallelRunner(decoder.get(), JxlThreadParallelRunner, runner.get()) != JXL_DEC_SUCCESS)
        throw fail("the decoder could not be set up");
    JxlDecoderSetInput(decoder.get(), reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    // All input is given at once and closed, so a later request for more input means the file is
    // cut short.
    JxlDecoderCloseInput(decoder.get());
    // Four 8-bit channels in memory order, matching QImage's RGBA8888; the 0 asks for no extra row
    // alignment.
    const JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    QImage image;
    // Each event hands control back here; the loop ends with the first full picture or a throw.
    for (;;) {
        switch (JxlDecoderProcessInput(decoder.get())) {
        case JXL_DEC_BASIC_INFO: {
            JxlBasicInfo info;
            if (JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS)
                throw fail("no picture size");
            // The size comes from the file: checked before anything is allocated for it.
            if (info.xsize == 0 || info.ysize == 0 || qint64(info.xsize) * info.ysize * 4 > maxBytes)
                throw fail("the picture is too large (" + std::to_string(info.xsize) + " by " +
                           std::to_string(info.ysize) + ")");
            // Turned upright by the decoder, so an orientation tag may swap the sides.
            const bool turned = info.orientation >= JXL_ORIENT_TRANSPOSE;
            // Example: a 4000 by 3000 picture tagged with a quarter turn becomes 3000 wide and
            // 4000 high.
            image = QImage(int(turned ? info.ysize : info.xsize), int(turned ? info.xsize : info.ysize),
                           QImage::Format_RGBA8888);
            if (image.isNull())
                throw fail("out of memory");
            break;
        }
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            size_t size = 0;
            // The decoder writes straight into the QImage, whose size must match exactly; a buffer
            // request before basic info is refused as well.
            if (image.isNull() || JxlDecoderImageOutBufferSize(decoder.get(), &format, &size) != JXL_DEC_SUCCESS ||
                size != size_t(image.sizeInBytes()) ||
                JxlDecoderSetImageOutBuffer(decoder.get(), &format, image.bits(), size) != JXL_DEC_SUCCESS)
                throw fail("the picture does not fit its stated size");
            break;
        }
        case JXL_DEC_FULL_IMAGE:
        // Either event ends the loop with the picture; success with no picture yet means the file
        // held no frame.
        case JXL_DEC_SUCCESS:
            // The first frame is the picture; an animation's later frames are not needed.
            if (image.isNull())
                throw fail("no picture");
            return image;
        case JXL_DEC_NEED_MORE_INPUT:
            throw fail("the file ends early");
        // A decoder error or any event not subscribed to lands here.
        default:
            throw fail("the file is damaged");
        }
    }
}

} // namespace Chimora::ImageUtils
