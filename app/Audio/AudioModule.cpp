// SPDX-License-Identifier: MIT
#include "AudioModule.h"

#include "Log.h"

#include <dlfcn.h>

namespace Chimora {

AudioModule::AudioModule(std::string path) : _path(std::move(path)) {}

bool AudioModule::IsOpen()
{
    std::lock_guard lock(_mutex);
    return _handle != nullptr;
}

void* AudioModule::Symbol(const char* name, bool open)
{
    std::lock_guard lock(_mutex);
    if (!_handle && open && !_failed) {
        // Every symbol bound now: a module that does not fit the program fails here, once, not at a sound.
        _handle = ::dlopen(_path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!_handle) {
            _failed = true;
            const char* reason = ::dlerror();
            Log::Error("Unable to load the sound module {Path}: {Reason}", _path, reason ? reason : "");
        }
    }
    if (!_handle)
        return nullptr;
    void* symbol = ::dlsym(_handle, name);
    if (!symbol)
        Log::Error("The sound module has no {Function}", name);
    return symbol;
}

} // namespace Chimora
