// SPDX-License-Identifier: MIT
#pragma once

#include "SoundDecoder.h"
#include "SoundFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace Chimora {

// Decoded sounds kept for their next play, one per path, up to a number of bytes of samples; the least
// recently used go first, and a sound larger than the whole cache is handed out but not kept. A file is
// decoded once however many threads ask for it at the same time. Failures are not kept: the next request
// decodes again and reports afresh.
class SoundCache {
public:
    using Decoder = std::function<DecodedSound(SoundFile& file)>;

    explicit SoundCache(
        size_t capacityBytes, Decoder decoder = [](SoundFile& file) { return SoundDecoder::Decode(file); });

    // The sound of the opened file's version, decoded now from it unless it is kept or being decoded; throws
    // what the decoder throws.
    std::shared_ptr<const DecodedSound> Get(SoundFile& file);
    // Decodes the opened file's version into the cache unless it is there or being decoded, and returns it;
    // none while another thread decodes it (it never waits for that) or when it cannot be decoded (a failure
    // is left for Get to report).
    std::shared_ptr<const DecodedSound> Prepare(SoundFile& file);
    // That version of the file if it is kept decoded; never decodes.
    std::shared_ptr<const DecodedSound> Peek(const std::string& path, const FileStamp& stamp);
    // The bytes of samples kept.
    size_t Bytes() const;

private:
    using Sound = std::shared_ptr<const DecodedSound>;
    using Result = std::shared_future<Sound>;
    struct Entry {
        FileStamp stamp;
        Result result;
        uint64_t generation = 0;
        bool decoded = false;
        size_t bytes = 0;
        std::list<std::string>::iterator use; // its place in _uses once decoded
    };
    // A decode this thread has taken on.
    struct Job {
        std::promise<Sound> promise;
        uint64_t generation = 0;
    };

    // What the file's version decodes to; job is filled when no thread decodes it yet and this one is to.
    Result Find(const std::string& path, FileStamp stamp, std::optional<Job>& job);
    void Decode(SoundFile& file, Job& job);
    void Keep(const std::string& path, uint64_t generation, size_t bytes);
    void Forget(std::unordered_map<std::string, Entry>::iterator entry);

    const size_t _capacity;
    const Decoder _decoder;
    mutable std::mutex _mutex;
    std::unordered_map<std::string, Entry> _entries;
    std::list<std::string> _uses; // decoded paths, most recently used first
    size_t _bytes = 0;
    uint64_t _lastGeneration = 0;
};

} // namespace Chimora
