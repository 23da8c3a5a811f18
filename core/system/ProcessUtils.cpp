// SPDX-License-Identifier: MIT
#include "ProcessUtils.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Chimora::SystemUtils {
namespace {

// Inside double quotes a backslash escapes only these, as in a POSIX shell.
constexpr std::string_view QuotedEscapes = "\"\\$`";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Owns a posix_spawn setup so that every exit path releases it.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// The file name of the program a process runs: the executable it was started from, or, where that cannot be
// read (a process that keeps its memory private), the first word of its command line. Never the 15-character "comm"
// name.
std::string ProgramName(const std::filesystem::path& process)
{
    std::error_code error;
    std::string target = std::filesystem::read_symlink(process / "exe", error).string();
    if (!error && !target.empty()) {
        constexpr std::string_view Deleted = " (deleted)";
        if (target.ends_with(Deleted))
            target.resize(target.size() - Deleted.size());
        return std::filesystem::path(target).filename().string();
    }
    std::ifstream cmdline(process / "cmdline", std::ios::binary);
    std::string first;
    if (!std::getline(cmdline, first, '\0'))
        return {};
    return std::filesystem::path(first).filename().string();
}

std::mutex RootMutex;
std::filesystem::path Root = "/proc";

// The kernel's value for a process outside any login session.
constexpr std::string_view NoSession = "4294967295";

std::optional<std::string> SessionOf(const std::filesystem::path& process)
{
    std::ifstream file(process / "sessionid");
    std::string session;
    if (!(file >> session) || session == NoSession)
        return std::nullopt;
    return session;
}

// Who we are, as the process table tells it: the owner of our own entry and our login session.
struct Self {
    uid_t owner = 0;
    std::optional<std::string> session;
};

std::optional<Self> ReadSelf(const std::filesystem::path& root)
{
    struct stat info {};
    if (::stat((root / "self").c_str(), &info) != 0)
        return std::nullopt;
    return Self{info.st_uid, SessionOf(root / "self")};
}

bool IsOurs(const std::filesystem::path& process, const Self& self)
{
    struct stat info {};
    if (::stat(process.c_str(), &info) != 0 || info.st_uid != self.owner)
        return false;
    // Without a session of our own (no login session, or a system that keeps none) the user alone decides.
    return !self.session || SessionOf(process) == self.session;
}

} // namespace

void SetProcessTableRoot(std::filesystem::path root)
{
    std::lock_guard lock(RootMutex);
    Root = root.empty() ? std::filesystem::path("/proc") : std::move(root);
}

std::filesystem::path ProcessTableRoot()
{
    std::lock_guard lock(RootMutex);
    return Root;
}

bool IsProcessRunning(const std::string& name)
{
    return !FirstRunningProgram({name}).empty();
}

std::string FirstRunningProgram(std::initializer_list<std::string_view> names)
{
    // The position of the best name found so far; the pass ends early once the first name is found.
    size_t best = names.size();
    const std::filesystem::path root = ProcessTableRoot();
    const auto self = ReadSelf(root);
    if (!self)
        return {};
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
        const std::string pid = entry.path().filename().string();
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (!IsOurs(entry.path(), *self))
            continue;
        const std::string program = ProgramName(entry.path());
        for (size_t i = 0; i < best; ++i)
            if (names.begin()[i] == program)
                best = i;
        if (best == 0)
            break;
    }
    return best < names.size() ? std::string(names.begin()[best]) : std::string();
}

std::vector<std::string> SplitArguments(std::string_view text)
{
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsBlank(c)) {
            if (inArgument)
                arguments.push_back(std::move(current));
            current.clear();
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == '\'') {
            const size_t end = text.find('\'', i + 1);
            if (end == std::string_view::npos)
                throw std::invalid_argument("Unterminated ' in the argument text");
            current.append(text.substr(i + 1, end - i - 1));
            i = end;
        } else if (c == '"') {
            for (++i;; ++i) {
                if (i >= text.size())
                    throw std::invalid_argument("Unterminated \" in the argument text");
                if (text[i] == '"')
                    break;
                if (text[i] == '\\' && i + 1 < text.size() && QuotedEscapes.find(text[i + 1]) != std::string_view::npos)
                    ++i;
                current += text[i];
            }
        } else if (c == '\\' && i + 1 < text.size()) {
            current += text[++i];
        } else {
            current += c;
        }
    }
    if (inArgument)
        arguments.push_back(std::move(current));
    return arguments;
}

std::string ExecuteProcessesWithResult(const std::string& program, const std::string& arguments)
{
    std::vector<std::string> words = SplitArguments(arguments);
    words.insert(words.begin(), program);
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int output[2];
    // Close-on-exec, so a program started at the same time on another thread never holds our pipe open.
    if (::pipe2(output, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "Could not create a pipe for " + program);

    pid_t pid = 0;
    int started = 0;
    {
        SpawnSetup setup;
        posix_spawn_file_actions_adddup2(&setup.actions, output[1], STDOUT_FILENO);
        // The child starts with every signal unblocked and at its default action, whatever this thread has set.
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&setup.attributes, &none);
        posix_spawnattr_setsigdefault(&setup.attributes, &all);
        posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        started = ::posix_spawnp(&pid, program.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    }
    ::close(output[1]);
    if (started != 0) {
        ::close(output[0]);
        throw std::system_error(started, std::generic_category(), "Could not start " + program);
    }

    // Read to the end before waiting: a program that fills the pipe would otherwise never exit.
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(output[0], buffer, sizeof buffer);
        if (n > 0)
            text.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(output[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return text;
}

} // namespace Chimora::SystemUtils
