// SPDX-License-Identifier: MIT
#include "SoundCache.h"

namespace Chimora {

SoundCache::SoundCache(size_t capacityBytes, Decoder decoder) : _capacity(capacityBytes), _decoder(std::move(decoder))
{
}

std::shared_ptr<const DecodedSound> SoundCache::Get(SoundFile& file)
{
    // Find runs under the lock. The decode, when this thread takes it on, runs outside it.
    std::optional<Job> job;
    const Result result = Find(file.Path(), file.Stamp(), job);
    if (job)
        Decode(file, *job);
    // Blocks while another thread decodes, and rethrows that decode's failure.
    return result.get();
}

std::shared_ptr<const DecodedSound> SoundCache::Peek(const std::string& path, const FileStamp& stamp)
{
    std::lock_guard lock(_mutex);
    const auto found = _entries.find(path);
    if (found == _entries.end() || found->second.stamp != stamp || !found->second.decoded)
        return nullptr;
    // Moves the path to the front, which marks it as most recently used. The list iterators stay
    // valid.
    _uses.splice(_uses.begin(), _uses, found->second.use);
    return found->second.result.get();
}

std::shared_ptr<const DecodedSound> SoundCache::Prepare(SoundFile& file)
{
    std::optional<Job> job;
    const Result result = Find(file.Path(), file.Stamp(), job);
    if (job)
        Decode(file, *job);
    // A decode this thread ran has already finished, so only one running on another thread gives
    // null here.
    if (result.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return nullptr;
    try {
        return result.get();
    } catch (...) {
        return nullptr;
    }
}

size_t SoundCache::Bytes() const
{
    std::lock_guard lock(_mutex);
    return _bytes;
}

SoundCache::Result SoundCache::Find(const std::string& path, FileStamp stamp, std::optional<Job>& job)
{
    std::lock_guard lock(_mutex);
    auto found = _entries.find(path);
    // Every caller of the same version shares one future, whether it is decoded or still decoding.
    // Only decoded entries have a place in _uses.
    if (found != _entries.end() && found->second.stamp == stamp) {
        if (found->second.decoded)
            _uses.splice(_uses.begin(), _uses, found->second.use);
        return found->second.result;
    }
    if (found != _entries.end())
        Forget(found); // an older version of the file; a decode of it still running keeps nothing
    job.emplace();
    // The generation tells this job's entry apart from one made after a Forget for the same path.
    // Keep and the failure path only touch the entry whose generation matches.
    job->generation = ++_lastGeneration;
    Result result = job->promise.get_future().share();
    Entry entry;
    entry.stamp = stamp;
    entry.result = result;
    entry.generation = job->generation;
    _entries.emplace(path, std::move(entry));
    return result;
}

void SoundCache::Decode(SoundFile& file, Job& job)
{
    const std::string& path = file.Path();
    Sound sound;
    try {
        sound = std::make_shared<const DecodedSound>(_decoder(file));
        // If Keep throws, sound is already set, so the catch forgets the entry and waiters still
        // get the sound.
        Keep(path, job.generation, sound->samples.size() * sizeof(sound->samples[0]));
    } catch (...) {
        {
            std::lock_guard lock(_mutex);
            const auto found = _entries.find(path);
            if (found != _entries.end() && found->second.generation == job.generation)
                Forget(found);
        }
        if (!sound) {
            job.promise.set_exception(std::current_exception());
            return;
        }
    }
    job.promise.set_value(std::move(sound));
}

void SoundCache::Keep(const std::string& path, uint64_t generation, size_t bytes)
{
    std::lock_guard lock(_mutex);
    const auto found = _entries.find(path);
    if (found == _entries.end() || found->second.generation != generation)
        return;
    // Waiters still receive the sound through the future; it is just not kept.
    if (bytes > _capacity) {
        Forget(found);
        return;
    }
    _uses.push_front(path);
    found->second.decoded = true;
    found->second.bytes = bytes;
    found->second.use = _uses.begin();
    _bytes += bytes;
    // Evicts from the back. The new entry is at the front and fits alone, so eviction stops before
    // reaching it. Example: capacity 100 holding 70, plus 50, gives 120, and the least recently
    // used go until the total is at most 100.
    while (_bytes > _capacity)
        Forget(_entries.find(_uses.back()));
}

void SoundCache::Forget(std::unordered_map<std::string, Entry>::iterator entry)
{
    // An undecoded entry has no place in _uses and no bytes counted.
    if (entry->second.decoded) {
        _uses.erase(entry->second.use);
        _bytes -= entry->second.bytes;
    }
    _entries.erase(entry);
}

} // namespace Chimora
