// SPDX-License-Identifier: MIT
// Any bytes in settings.json must read as settings or as an unreadable file, never crash; and settings that were
// read, written and read again must be the same settings, written the same way, or the next start loses them.
#include "BaseSettings.h"
#include "JsonReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Chimora;
    std::optional<BaseSettings> first;
    try {
        first = BaseSettings::FromJson(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const JsonReadError&) {
        return 0;
    }
    if (!first)
        return 0;
    std::string written;
    try {
        written = first->ToJson();
    } catch (const std::invalid_argument&) {
        std::abort(); // a value the reader took is one the writer cannot write
    }
    try {
        const auto second = BaseSettings::FromJson(written);
        if (!second || !(*second == *first) || second->ToJson() != written)
            std::abort();
    } catch (const JsonReadError& e) {
        std::fprintf(stderr, "written text is refused: %s\n%s\n", e.what(), written.c_str());
        std::abort();
    }
    return 0;
}
