// SPDX-License-Identifier: MIT
#include "FileWatch.h"
#include "FileUtils.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;
using namespace Chimora;
using namespace std::chrono_literals;

namespace {

// What a watcher of data.json read each time it was told of a change.
class Reader {
public:
    explicit Reader(fs::path file) : _file(std::move(file)) {}
    // Records, in order, what the watched file held at each call; a missing file reads as
    // "(none)".
    void operator()()
    {
        std::error_code error;
        // The error_code form keeps fs::exists from throwing; on an error the file counts as
        // missing.
        std::string text = fs::exists(_file, error) ? Support::ReadFile(_file) : "(none)";
        std::lock_guard lock(_mutex);
        _reads.push_back(std::move(text));
    }
    std::vector<std::string> Reads() const
    {
        std::lock_guard lock(_mutex);
        return _reads;
    }

private:
    fs::path _file;
    // Guards _reads between operator() and Reads; mutable so the const Reads can lock it.
    mutable std::mutex _mutex;
    std::vector<std::string> _reads;
};

// However another program writes the file, the watcher is told once, after the writing, and reads it whole;
// other files in the folder (a save's temporary file among them) tell nothing.
TEST(FileWatch, ToldOnceOfEachChangeAndReadsItWhole)
{
    // Each case changes the file its own way and lists the reads expected; a case with no reads
    // checks that nothing is reported.
    struct Case {
        const char* name;
        void (*change)(const fs::path& file, const fs::path& elsewhere);
        std::vector<std::string> reads; // what the watcher reads, in order
    };
    const Case cases[] = {
        {"saved_atomically",
         [](const fs::path& f, const fs::path&) { FileUtils::WriteAllTextAtomic(f, "[1,2,3]"); },
         {"[1,2,3]"}},
        {"renamed_into_place",
         [](const fs::path& f, const fs::path&) {
             Support::WriteFile(f.string() + ".new", "[4]");
             fs::rename(f.string() + ".new", f);
         },
         {"[4]"}},
        {"written_in_pieces",
         [](const fs::path& f, const fs::path&) {
             // Writes through one descriptor in three pieces 20 ms apart, so a watcher reacting at
             // the first write would read "[5," rather than the whole text.
             const int fd = ::open(f.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
             for (const char* piece : {"[5,", "6,", "7]"}) {
                 [[maybe_unused]] const auto n = ::write(fd, piece, std::strlen(piece));
                 std::this_thread::sleep_for(20ms);
             }
             ::close(fd);
         },
         {"[5,6,7]"}},
        {"removed", [](const fs::path& f, const fs::path&) { fs::remove(f); }, {"(none)"}},
        {"target_of_the_link_saved",
         [](const fs::path& f, const fs::path& elsewhere) {
             Support::WriteFile(elsewhere / "real.json", "[0]");
             fs::remove(f);
             fs::create_symlink(elsewhere / "real.json", f);
             // The pause lets the link's creation be reported on its own before the target
             // changes, giving the two reads "[0]" then "[8]".
             std::this_thread::sleep_for(300ms);
             FileUtils::WriteAllTextAtomic(elsewhere / "real.json", "[8]");
         },
         {"[0]", "[8]"}},
        {"other_files_only",
         [](const fs::path& f, const fs::path&) {
             Support::WriteFile(f.parent_path() / "other.json", "x");
             // A hidden name that contains the watched file's name, as a temporary save file
             // might.
             Support::WriteFile(f.parent_path() / ".data.json.Ab12Cd", "x");
         },
         {}},
    };
    for (const auto& c : cases) {
        // A fresh home per case, and the watch ends with the loop body, so no case sees another's
        // files or reports.
        Support::TempHome home;
        const fs::path folder = home.Path() / "data";
        const fs::path elsewhere = home.Path() / "synced";
        fs::create_directories(folder);
        fs::create_directories(elsewhere);
        const fs::path file = folder / "data.json";
        // The file holds "[]" before the watch starts, so that text is never among the expected
        // reads.
        Support::WriteFile(file, "[]");
        Reader reader(file);
        // std::ref hands the watch this reader rather than a copy, so its reads are the ones
        // checked.
        FileUtils::FileWatch watch(file, std::ref(reader), 100ms);
        c.change(file, elsewhere);
        // With no read expected there is nothing to wait for; the sleep below then checks that
        // none arrives.
        if (!c.reads.empty()) {
            EXPECT_TRUE(Support::WaitUntil([&] { return reader.Reads().size() >= c.reads.size(); })) << c.name;
        }
        std::this_thread::sleep_for(400ms); // nothing more comes
        EXPECT_EQ(reader.Reads(), c.reads) << c.name;
    }
}

} // namespace
