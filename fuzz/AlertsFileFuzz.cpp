// SPDX-License-Identifier: MIT
// Any bytes in alerts.json must read as a list or as an unreadable file, never crash; and a list that was read,
// written and read again must be the same list, written the same way, or the next start loses it.
#include "AlertJson.h"
#include "JsonReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Chimora;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Read in small pieces, the text must give what it gives read whole: the same list or the same error.
    AlertJson::AlertList inPieces;
    std::string piecesError;
    try {
        inPieces = AlertJson::ReadInPiecesOf(text, 1 + size % 61);
    } catch (const JsonReadError& e) {
        piecesError = e.what();
    }
    AlertJson::AlertList first;
    try {
        first = AlertJson::Read(text);
    } catch (const JsonReadError& e) {
        if (piecesError != e.what())
            std::abort();
        return 0;
    }
    if (!piecesError.empty() || inPieces.size() != first.size())
        std::abort();
    // A record without an id gets a fresh one on each read; every other member must match.
    for (size_t i = 0; i < first.size(); ++i)
        if (inPieces[i]->IdValue() != first[i]->IdValue() && inPieces[i]->Id().size() == 36 &&
            first[i]->Id().size() == 36)
            inPieces[i]->SetId(first[i]->IdValue());
    const std::string written = AlertJson::Write(first);
    if (AlertJson::Write(inPieces) != written)
        std::abort();
    try {
        const auto second = AlertJson::Read(written);
        bool repaired = true;
        AlertJson::Read(written, &repaired);
        // Every persisted member is in the written text, so equal texts are equal records.
        if (repaired || second.size() != first.size() || AlertJson::Write(second) != written)
            std::abort();
    } catch (const JsonReadError& e) {
        std::fprintf(stderr, "written text is refused: %s\n%s\n", e.what(), written.c_str());
        std::abort();
    }
    return 0;
}
