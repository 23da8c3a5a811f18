// SPDX-License-Identifier: MIT
#include "TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace Chimora::Support {
namespace {

class CaptureSink : public LogSink {
public:
    CaptureSink(std::function<void(LogEntry)> add) : _add(std::move(add)) {}
    void Emit(const LogEvent& event) override
    {
        // LogEntry is brace-initialised as level, message, exception, so any change to the order
        // of LogEntry's fields must be matched here.
        _add({event.level, RenderMessage(*event.messageTemplate, event.properties, true), event.exception});
    }

private:
    // CapturedLog supplies this callback; the sink keeps no entries of its own and only forwards
    // each event to it.
    std::function<void(LogEntry)> _add;
};

} // namespace

// Writes one value straight into the process environment without saving the old one; Set and the
// destructor both go through here, so any change to TZ, set or restored, re-reads the zone. The 1
// given to setenv overwrites an existing value.
void ScopedEnvironment::Put(const std::string& name, const std::optional<std::string>& value)
{
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
    // The C library reads the time zone once; make it read the new one.
    if (name == "TZ")
        ::tzset();
}

ScopedEnvironment::~ScopedEnvironment()
{
    // Each name Set touched gets back the value it had before its first Set, and a saved nullopt
    // unsets the variable again.
    for (const auto& [name, value] : _saved)
        Put(name, value);
}

void ScopedEnvironment::Set(const std::string& name, const std::optional<std::string>& value)
{
    // Only the first Set of a name saves the old value, so setting HOME twice still restores the
    // value from before this object, not the first value Set gave it.
    if (!_saved.count(name)) {
        const char* old = std::getenv(name.c_str());
        // An absent variable is saved as nullopt rather than as an empty string, so on restore it
        // is unset rather than left existing but empty.
        _saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    Put(name, value);
}

TempHome::TempHome()
{
    std::string pattern = (fs::temp_directory_path() / "chimora-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the pattern's own buffer and creates a folder with a unique
    // name that only the owner can enter.
    _path = ::mkdtemp(pattern.data());
    // .config and run are created now; the state and data folders under .local are only named in
    // the environment, left for the code under test to create.
    fs::create_directories(_path / ".config");
    fs::create_directories(_path / "run");
    // replace sets exactly owner read, write and search on the runtime folder, whatever the umask
    // left.
    fs::permissions(_path / "run", fs::perms::owner_all, fs::perm_options::replace);
    // Every variable goes through _environment, whose destructor runs after this destructor's
    // body, so the variables come back once the folder is gone.
    _environment.Set("HOME", _path.string());
    _environment.Set("XDG_CONFIG_HOME", (_path / ".config").string());
    _environment.Set("XDG_STATE_HOME", (_path / ".local/state").string());
    _environment.Set("XDG_DATA_HOME", (_path / ".local/share").string());
    _environment.Set("XDG_RUNTIME_DIR", (_path / "run").string());
}

TempHome::~TempHome()
{
    std::error_code ignored;
    // Owner rights are added back on the top folder first, so remove_all can still enter it if a
    // test took them away; errors go into ignored so the destructor never throws.
    fs::permissions(_path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(_path, ignored);
}

fs::path TempHome::AppFolder() const
{
    std::error_code error;
    // Read from /proc/self/exe; stem() drops any extension, so a test binary at
    // /opt/t/ui_tests.bin gives a folder named ui_tests.
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return _path / "Documents" / "Brenwick" / exe.stem();
}

// _previous is taken in the initialiser list, before SetLogger below replaces it, so the
// destructor can put it back.
CapturedLog::CapturedLog() : _state(std::make_shared<State>()), _previous(Log::Current())
{
    std::vector<std::unique_ptr<LogSink>> sinks;
    // The callback holds the State by shared_ptr rather than this, so the entries stay reachable
    // as long as the logger keeps the sink.
    sinks.push_back(std::make_unique<CaptureSink>([state = _state](LogEntry entry) {
        std::lock_guard lock(state->mutex);
        state->entries.push_back(std::move(entry));
    }));
    // Verbose is the lowest level, index 0 in Lines' table, so every event is captured.
    Log::SetLogger(std::make_shared<Logger>(LogLevel::Verbose, std::move(sinks)));
}

CapturedLog::~CapturedLog()
{
    Log::SetLogger(_previous);
}

std::vector<LogEntry> CapturedLog::Entries() const
{
    std::lock_guard lock(_state->mutex);
    // Returns a copy made under the lock, so a caller can go through it while other threads keep
    // logging.
    return _state->entries;
}

std::vector<std::string> CapturedLog::Lines() const
{
    // Indexed by the numeric LogLevel, so this table must follow the enum's order: a level that
    // converts to 3 prints as "WRN", and an event "Disk full" at that level becomes "WRN Disk
    // full".
    static constexpr const char* Levels[] = {"VRB", "DBG", "INF", "WRN", "ERR", "FTL"};
    std::vector<std::string> lines;
    for (const auto& entry : Entries())
        lines.push_back(std::string(Levels[static_cast<int>(entry.level)]) + " " + entry.message);
    return lines;
}

size_t CapturedLog::Count(const std::string& line) const
{
    const auto lines = Lines();
    // Matches whole lines, level prefix included, so "DBG Getting top color..." never counts the
    // same text logged at another level.
    return std::count(lines.begin(), lines.end(), line);
}

size_t CapturedLog::CountContaining(const std::string& part) const
{
    const auto lines = Lines();
    // The part may fall anywhere in the line, the level prefix included.
    return std::count_if(lines.begin(), lines.end(), [&](const auto& l) { return l.find(part) != std::string::npos; });
}

std::vector<fs::path> FilesStartingWith(const fs::path& folder, const std::string& prefix)
{
    std::vector<fs::path> files;
    // Only the folder's direct entries, in the directory's own order; a folder that does not exist
    // makes directory_iterator throw.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            files.push_back(entry.path());
    return files;
}

std::string ReadFile(const fs::path& path)
{
    // Binary mode keeps the bytes unchanged; a file that cannot be opened yields an empty string.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text)
{
    // Parents are created first, so a test can write deep inside a fresh TempHome; the stream is a
    // temporary, flushed and closed at the end of the statement.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

bool WaitUntil(const std::function<bool()>& done)
{
    // steady_clock, so a change to the wall clock (such as a FakeClock test stepping time) can
    // neither shorten nor stretch the 30-second bound.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        // After the deadline done is asked once more, so a condition that came true during the
        // last sleep still succeeds.
        if (std::chrono::steady_clock::now() > giveUp)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void WriteMidi(const fs::path& path)
{
    WriteFile(path, HalfSecondMidi());
}

} // namespace Chimora::Support
