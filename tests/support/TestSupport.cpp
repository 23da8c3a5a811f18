#include "TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace Chimora::Support {
namespace {

constexpr const char* Variables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"};

class CaptureSink : public LogSink {
public:
    CaptureSink(std::function<void(std::string)> add) : _add(std::move(add)) {}
    void Emit(const LogEvent& event) override
    {
        static constexpr const char* Levels[] = {"VRB", "DBG", "INF", "WRN", "ERR", "FTL"};
        _add(std::string(Levels[static_cast<int>(event.level)]) + " " +
             RenderMessage(*event.messageTemplate, event.properties, true));
    }

private:
    std::function<void(std::string)> _add;
};

} // namespace

TempHome::TempHome()
{
    std::string pattern = (fs::temp_directory_path() / "chimora-test-XXXXXX").string();
    _path = ::mkdtemp(pattern.data());
    for (const char* name : Variables) {
        const char* value = std::getenv(name);
        _saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    fs::create_directories(_path / ".config");
    fs::create_directories(_path / "run");
    fs::permissions(_path / "run", fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("HOME", _path.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (_path / ".config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (_path / ".local/state").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (_path / ".local/share").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (_path / "run").c_str(), 1);
}

TempHome::~TempHome()
{
    for (const auto& [name, value] : _saved) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    std::error_code ignored;
    fs::permissions(_path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(_path, ignored);
}

fs::path TempHome::AppFolder() const
{
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return _path / "Documents" / "Brenwick" / exe.stem();
}

CapturedLog::CapturedLog() : _state(std::make_shared<State>()), _previous(Log::Current())
{
    std::vector<std::unique_ptr<LogSink>> sinks;
    sinks.push_back(std::make_unique<CaptureSink>([state = _state](std::string line) {
        std::lock_guard lock(state->mutex);
        state->lines.push_back(std::move(line));
    }));
    Log::SetLogger(std::make_shared<Logger>(LogLevel::Verbose, std::move(sinks)));
}

CapturedLog::~CapturedLog()
{
    Log::SetLogger(_previous);
}

std::vector<std::string> CapturedLog::Lines() const
{
    std::lock_guard lock(_state->mutex);
    return _state->lines;
}

size_t CapturedLog::Count(const std::string& line) const
{
    const auto lines = Lines();
    return std::count(lines.begin(), lines.end(), line);
}

size_t CapturedLog::CountContaining(const std::string& part) const
{
    const auto lines = Lines();
    return std::count_if(lines.begin(), lines.end(), [&](const auto& l) { return l.find(part) != std::string::npos; });
}

std::vector<fs::path> FilesStartingWith(const fs::path& folder, const std::string& prefix)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            files.push_back(entry.path());
    return files;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace Chimora::Support
