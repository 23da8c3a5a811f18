// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace Chimora {

// The playback module, opened on its first use rather than at start. Each function of it is handed out as a
// callable that opens the module when it is first called, from any thread; a module that cannot be opened is
// logged once, and its functions then do nothing and return a default value. The module stays open to the
// end of the process.
class AudioModule {
public:
    explicit AudioModule(std::string path);
    AudioModule(const AudioModule&) = delete;
    AudioModule& operator=(const AudioModule&) = delete;

    // The module's function `name`, whose type is Function (take it with decltype from AudioModuleExports.h).
    template <typename Function> std::function<Function> Forward(const char* name)
    {
        return Forwarder<Function>::Make(*this, name, true);
    }
    // The same, but a call before anything opened the module does nothing: for clean-up that has nothing to
    // do when no sound was ever played.
    template <typename Function> std::function<Function> ForwardIfOpen(const char* name)
    {
        return Forwarder<Function>::Make(*this, name, false);
    }

    bool IsOpen();

private:
    template <typename Function> struct Forwarder;
    template <typename Result, typename... Args> struct Forwarder<Result(Args...)> {
        static std::function<Result(Args...)> Make(AudioModule& module, const char* name, bool open)
        {
            // Looked up once; later calls go straight to the module.
            auto found = std::make_shared<std::atomic<void*>>(nullptr);
            return [&module, name, open, found](Args... args) -> Result {
                void* address = found->load(std::memory_order_acquire);
                if (!address) {
                    address = module.Symbol(name, open);
                    found->store(address, std::memory_order_release);
                }
                if (!address)
                    return Result();
                return reinterpret_cast<Result (*)(Args...)>(address)(std::forward<Args>(args)...);
            };
        }
    };

    // The address of name, opening the module first when open is set; null when it is not there.
    void* Symbol(const char* name, bool open);

    std::string _path;
    std::mutex _mutex;
    void* _handle = nullptr;
    bool _failed = false;
};

} // namespace Chimora

// A function of the module by its name in AudioModuleExports.h: CHIMORA_AUDIO_FORWARD(module, ChimoraPlayAudio).
#define CHIMORA_AUDIO_FORWARD(module, name) (module).Forward<decltype(name)>(#name)
