// SPDX-License-Identifier: MIT
#include "SoundCache.h"

#include <sys/stat.h>

namespace Chimora {

std::optional<FileStamp> FileStamp::Of(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileStamp{status.st_mtim.tv_sec * 1'000'000'000 + status.st_mtim.tv_nsec, status.st_size};
}

SoundCache::SoundCache(size_t capacityBytes, Decoder decoder) : _capacity(capacityBytes), _decoder(std::move(decoder))
{
}

std::shared_ptr<const DecodedSound> SoundCache::Get(const std::string& path, FileStamp stamp)
{
    std::optional<Job> job;
    const Result result = Find(path, stamp, job);
    if (job)
        Decode(path, *job);
    return result.get();
}

std::shared_ptr<const DecodedSound> SoundCache::Prepare(const std::string& path, FileStamp stamp)
{
    std::optional<Job> job;
    const Result result = Find(path, stamp, job);
    if (job)
        Decode(path, *job);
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
    if (found != _entries.end() && found->second.stamp == stamp) {
        if (found->second.decoded)
            _uses.splice(_uses.begin(), _uses, found->second.use);
        return found->second.result;
    }
    if (found != _entries.end())
        Forget(found); // an older version of the file; a decode of it still running keeps nothing
    job.emplace();
    job->generation = ++_lastGeneration;
    Result result = job->promise.get_future().share();
    Entry entry;
    entry.stamp = stamp;
    entry.result = result;
    entry.generation = job->generation;
    _entries.emplace(path, std::move(entry));
    return result;
}

void SoundCache::Decode(const std::string& path, Job& job)
{
    Sound sound;
    try {
        sound = std::make_shared<const DecodedSound>(_decoder(path));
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
    if (bytes > _capacity) {
        Forget(found);
        return;
    }
    _uses.push_front(path);
    found->second.decoded = true;
    found->second.bytes = bytes;
    found->second.use = _uses.begin();
    _bytes += bytes;
    while (_bytes > _capacity)
        Forget(_entries.find(_uses.back()));
}

void SoundCache::Forget(std::unordered_map<std::string, Entry>::iterator entry)
{
    if (entry->second.decoded) {
        _uses.erase(entry->second.use);
        _bytes -= entry->second.bytes;
    }
    _entries.erase(entry);
}

} // namespace Chimora
