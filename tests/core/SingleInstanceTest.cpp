// SPDX-License-Identifier: MIT
#include "SystemUtils.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;
using namespace Chimora;

namespace {

// Stand-in starts of the program (the instance probe), each with its runtime folder, all let go at one moment:
// each decides once Start is called, reports its line, and keeps what it holds until Finish.
class ProbeStarts {
public:
    ProbeStarts()
    {
        EXPECT_EQ(::pipe2(_go, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(_hold, O_CLOEXEC), 0);
    }
    ~ProbeStarts() { Finish(); }

    // An empty runtime leaves XDG_RUNTIME_DIR unset; temp, when given, is the probe's TMPDIR.
    void Add(const fs::path& runtime, const char* argument = nullptr, const fs::path& temp = {})
    {
        std::vector<std::string> variables;
        if (!runtime.empty())
            variables.push_back("XDG_RUNTIME_DIR=" + runtime.string());
        if (!temp.empty())
            variables.push_back("TMPDIR=" + temp.string());
        for (char** v = environ; *v; ++v)
            if (std::strncmp(*v, "XDG_RUNTIME_DIR=", 16) != 0 && std::strncmp(*v, "TMPDIR=", 7) != 0)
                variables.emplace_back(*v);
        std::vector<char*> env;
        for (auto& v : variables)
            env.push_back(v.data());
        env.push_back(nullptr);
        int output[2];
        ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, _go[0], 0);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        posix_spawn_file_actions_adddup2(&actions, _hold[0], 3);
        char* argv[] = {const_cast<char*>(CHIMORA_INSTANCE_PROBE), const_cast<char*>(argument), nullptr};
        pid_t pid = -1;
        const int spawned = ::posix_spawn(&pid, CHIMORA_INSTANCE_PROBE, &actions, nullptr, argv, env.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        ASSERT_EQ(spawned, 0) << std::strerror(spawned);
        _probes.push_back({pid, output[0]});
    }

    // Lets every probe decide at once; their lines in the order they were added.
    std::vector<std::string> Start()
    {
        ::close(_go[1]);
        _go[1] = -1;
        std::vector<std::string> lines;
        for (auto& probe : _probes) {
            std::string line;
            char c;
            while (::read(probe.output, &c, 1) == 1 && c != '\n')
                line += c;
            lines.push_back(line);
            ::close(probe.output);
        }
        return lines;
    }

    // Only now may the instances end.
    void Finish()
    {
        if (_hold[1] < 0)
            return;
        if (_go[1] >= 0)
            ::close(_go[1]);
        ::close(_hold[1]);
        for (const auto& probe : _probes) {
            int status = 0;
            ::waitpid(probe.pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        ::close(_go[0]);
        ::close(_hold[0]);
        _hold[1] = -1;
    }

private:
    struct Probe {
        pid_t pid;
        int output;
    };
    int _go[2] = {-1, -1};
    int _hold[2] = {-1, -1};
    std::vector<Probe> _probes;
};

// Many programs started at the same moment, two per runtime folder: in each folder exactly one becomes the
// instance and the other gives way, whatever the timing.
TEST(SingleInstance, ExactlyOneOfEachPairOfSimultaneousStartsRuns)
{
    constexpr int Pairs = 20;
    Support::TempHome home;
    ProbeStarts starts;
    for (int pair = 0; pair < Pairs; ++pair) {
        const fs::path runtime = home.Path() / ("run" + std::to_string(pair));
        ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
        for (int k = 0; k < 2; ++k)
            starts.Add(runtime);
    }
    const auto lines = starts.Start();
    starts.Finish();
    std::vector<std::map<std::string, int>> outcomes(Pairs);
    for (size_t i = 0; i < lines.size(); ++i)
        ++outcomes[i / 2][lines[i]];
    for (int pair = 0; pair < Pairs; ++pair) {
        EXPECT_EQ(outcomes[pair]["instance"], 1) << "pair " << pair;
        EXPECT_EQ(outcomes[pair]["running"], 1) << "pair " << pair;
    }
}

// Sessions of one user have runtime folders of their own but one home: of starts in many sessions at once,
// exactly one uses the data folder, the others are told it is in use elsewhere, and a start in the instance's
// own session still hands over. Once the instance ends, the folder is free again.
TEST(SingleInstance, OneInstancePerDataFolderAcrossSessions)
{
    constexpr int Sessions = 8;
    Support::TempHome home;
    std::vector<fs::path> runtimes;
    for (int session = 0; session < Sessions; ++session) {
        runtimes.push_back(home.Path() / ("session" + std::to_string(session)));
        ASSERT_EQ(::mkdir(runtimes.back().c_str(), 0700), 0);
    }
    {
        ProbeStarts starts;
        for (const auto& runtime : runtimes)
            starts.Add(runtime, "data");
        const auto lines = starts.Start();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "instance"), 1);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "elsewhere"), Sessions - 1);
        // Meanwhile a second start in the instance's session hands over as before.
        const size_t instance = std::find(lines.begin(), lines.end(), "instance") - lines.begin();
        ASSERT_LT(instance, runtimes.size());
        const fs::path newSession = home.Path() / "new-session";
        ASSERT_EQ(::mkdir(newSession.c_str(), 0700), 0);
        ProbeStarts again;
        again.Add(runtimes[instance], "data");
        again.Add(newSession, "data");
        EXPECT_EQ(again.Start(), (std::vector<std::string>{"running", "elsewhere"}));
    }
    ProbeStarts after;
    after.Add(runtimes[3], "data");
    EXPECT_EQ(after.Start(), std::vector<std::string>{"instance"});
    after.Finish();

    // Without a runtime folder, where another user took the private folder's name first, the runtime lock is
    // refused; the data folder still lets exactly one start run.
    const fs::path temp = home.Path() / "tmp";
    fs::create_directories(temp);
    const fs::path taken = temp / ("chimora-" + std::to_string(::geteuid()));
    ASSERT_EQ(::mkdir(taken.c_str(), 0777), 0);
    ::chmod(taken.c_str(), 0777);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(taken.c_str(), 65534, 65534), 0);
    }
    ProbeStarts refused;
    refused.Add({}, "data", temp);
    refused.Add({}, "data", temp);
    auto lines = refused.Start();
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"elsewhere", "instance"}));
    EXPECT_TRUE(fs::is_empty(taken)); // nothing of ours in the other user's folder
    EXPECT_TRUE(fs::exists(home.Path() / "Documents" / "Brenwick" / "instance_probe" / ".instance.lock"));
}

} // namespace
