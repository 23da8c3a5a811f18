// SPDX-License-Identifier: MIT
#include "FileSystemCalls.h"
#include "FileUtils.h"
#include "JsonReader.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace Chimora;

namespace {

// Sorted so that the comparisons with expected name lists do not depend on the order the directory
// is read in.
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// lstat reports the entry itself rather than what a link leads to. The 07777 mask drops the
// file-type bits and keeps permissions plus setuid, setgid and sticky, so a regular file with
// st_mode 0100644 gives 0644.
mode_t ModeOf(const fs::path& path)
{
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// The first text is longer than the second, so finding exactly "[]" afterwards shows that the file
// was replaced rather than overwritten in place with the old tail left behind. The chmod between
// the saves checks that a replaced file keeps its mode.
TEST(WriteAllTextAtomic, ReplacesWholeFileAndLeavesNoTemporaryFile)
{
    Support::TempHome home;
    const auto path = home.Path() / "data.json";
    FileUtils::WriteAllTextAtomic(path, "a much longer first content");
    ::chmod(path.c_str(), 0600);
    FileUtils::WriteAllTextAtomic(path, "[]");

    EXPECT_EQ(Support::ReadFile(path), "[]");
    // perms::all masks the result to the nine rwx bits, so 0600 compares equal to owner_read |
    // owner_write.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(home.Path()))
        ++entries;
    // Any extra entry here would be a leftover temporary file.
    EXPECT_EQ(entries, 3); // .config, run and data.json
}

// A new file gets 0666 less the umask: 022 gives 0644, 077 gives 0600 and 027 gives 0640. For a
// replaced file, every expectation equals the old mode with owner read and write added: 0640 stays
// 0640, 0000 becomes 0600 and 0444 becomes 0644.
TEST(WriteAllTextAtomic, NewFilesGetTheUsualModeAndNoOwnerIsLockedOut)
{
    struct Case {
        const char* name;
        mode_t umask;
        std::optional<mode_t> existing;
        mode_t expected;
    };
    const Case cases[] = {{"new_file", 022, std::nullopt, 0644},
                          {"new_file_private_umask", 077, std::nullopt, 0600},
                          {"new_file_group_umask", 027, std::nullopt, 0640},
                          {"replaced_file_keeps_its_mode", 022, 0640, 0640},
                          {"replaced_mode_000_is_not_inherited", 022, 0000, 0600},
                          {"replaced_read_only_file", 022, 0444, 0644}};
    Support::TempHome home;
    for (const auto& c : cases) {
        // Each case writes its own file, so an earlier case's file and mode cannot leak into a
        // later one.
        const auto path = home.Path() / (std::string(c.name) + ".json");
        if (c.existing) {
            Support::WriteFile(path, "old");
            ::chmod(path.c_str(), *c.existing);
        }
        // umask returns the previous mask. It is restored right after the save, so the next case
        // and the rest of the process keep their own mask.
        const mode_t saved = ::umask(c.umask);
        FileUtils::WriteAllTextAtomic(path, "new");
        ::umask(saved);
        EXPECT_EQ(ModeOf(path), c.expected) << c.name;
    }
}

// With LinkAtPath::Replace, the link itself is swapped for a regular file and the file it pointed
// at is left untouched. The next test shows the default, which saves through the link.
TEST(WriteAllTextAtomic, ReplacesAPlantedLinkInsteadOfFollowingIt)
{
    Support::TempHome home;
    const auto victim = home.Path() / "victim.txt";
    Support::WriteFile(victim, "precious");
    const auto path = home.Path() / "restore.txt";
    fs::create_symlink(victim, path);

    FileUtils::WriteAllTextAtomic(path, "hand-over", FileUtils::LinkAtPath::Replace);

    EXPECT_EQ(Support::ReadFile(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(Support::ReadFile(path), "hand-over");
}

// A data file the user keeps elsewhere (a synced folder) and links to stays where it is: the save replaces the
// file the link leads to, atomically in that file's own folder, and the link stays a link.
TEST(WriteAllTextAtomic, SavesThroughALinkToARegularFile)
{
    // A plain function pointer is enough because every lambda in the table is captureless.
    struct Case {
        const char* name;
        // Makes the link at path to target; returns the file the save must land in.
        fs::path (*plant)(const fs::path& path, const fs::path& target);
    };
    const Case cases[] = {
        {"absolute_link",
         [](const fs::path& path, const fs::path& target) {
             fs::create_symlink(target, path);
             return target;
         }},
        {"relative_link",
         [](const fs::path& path, const fs::path& target) {
             // The relative target is resolved from the link's folder data/, so ../synced/<name>
             // reaches the target. This shows that the save resolves it from there and not from
             // the working directory.
             fs::create_symlink(fs::path("..") / "synced" / target.filename(), path);
             return target;
         }},
        {"link_to_a_link",
         [](const fs::path& path, const fs::path& target) {
             // This gives the chain path to middle to target. The middle link's name does not
             // start with a dot, so the leftover check at the end does not flag it.
             const fs::path middle = path.parent_path() / ("middle-" + path.filename().string());
             fs::create_symlink(target, middle);
             fs::create_symlink(middle, path);
             return target;
         }},
    };
    Support::TempHome home;
    const fs::path data = home.Path() / "data";
    const fs::path synced = home.Path() / "synced";
    fs::create_directories(data);
    fs::create_directories(synced);
    for (const auto& c : cases) {
        const fs::path path = data / (std::string(c.name) + ".json");
        const fs::path target = synced / (std::string(c.name) + ".json");
        Support::WriteFile(target, "old");
        ::chmod(target.c_str(), 0600);
        const fs::path lands = c.plant(path, target);

        FileUtils::WriteAllTextAtomic(path, "new");

        // The save must land in the target's folder and leave the link in data/ as a link, not
        // turn it into a regular file.
        EXPECT_TRUE(fs::is_symlink(path)) << c.name;
        EXPECT_EQ(Support::ReadFile(lands), "new") << c.name;
        EXPECT_EQ(Support::ReadFile(path), "new") << c.name;
        EXPECT_EQ(ModeOf(lands), 0600u) << c.name;
    }
    // No temporary file was left in either folder.
    for (const auto& folder : {data, synced})
        for (const auto& name : Names(folder))
            EXPECT_NE(name[0], '.') << name;
}

TEST(WriteAllTextAtomic, FailureThrowsAndKeepsTheOldContent)
{
    Support::TempHome home;
    const auto folder = home.Path() / "data.json";
    fs::create_directories(folder / "inside"); // a folder cannot be replaced by a file
    // A file cannot be renamed over a non-empty folder, so the save must throw and leave the
    // folder and its content in place.
    EXPECT_THROW(FileUtils::WriteAllTextAtomic(folder, "x"), std::system_error);
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
    // The parent folder does not exist, so no temporary file can be made next to the target.
    EXPECT_THROW(FileUtils::WriteAllTextAtomic(home.Path() / "missing" / "a.json", "x"), std::system_error);
}

// Replaces the system calls behind the data files while it lives, so a test can fail one of them on purpose.
class InjectedFault : public testing::Test {
protected:
    // This puts back the process-wide call table copied when the fixture was built. A test that
    // stops on a failed assertion therefore still leaves no fault behind for later tests.
    ~InjectedFault() override { FileUtils::SystemCalls() = _saved; }
    // This returns a reference to the table that WriteAllTextAtomic and SetAside go through, so
    // assigning a member changes what they call.
    FileUtils::FileSystemCalls& Calls() { return FileUtils::SystemCalls(); }

    // A disk that takes the first few bytes of a write and then is full.
    static ssize_t WriteUntilFull(int fd, const void* data, size_t size)
    {
        // Asked for more than 4 bytes, this writes 4. Given a 47-byte text, a caller that keeps
        // asking for the rest gets 44 bytes in and then ENOSPC with 3 bytes left.
        if (size > 4)
            return ::write(fd, data, 4);
        // errno is set before returning -1, as a real call does, so the system_error that is
        // thrown carries the expected code.
        errno = ENOSPC;
        return -1;
    }
    static int FailWithEio(int)
    {
        errno = EIO;
        return -1;
    }
    static int FailRename(const char*, const char*, unsigned int)
    {
        errno = EXDEV;
        return -1;
    }
    static int FailOpen(const char*, int, mode_t)
    {
        errno = EMFILE;
        return -1;
    }
    // This returns 0 without setting errno. The case table expects the save to report that as EIO
    // rather than keep calling.
    static ssize_t WriteNothing(int, const void*, size_t) { return 0; }

    Support::TempHome home;
    // This is a subfolder of the temporary home, so Names(folder) sees only the data file and any
    // temporary files, not the home's own entries.
    fs::path folder = home.Path() / "data";

private:
    // Members are initialised in declaration order, so this copy of the real table is taken before
    // any test changes it.
    FileUtils::FileSystemCalls _saved = FileUtils::SystemCalls();
};

TEST_F(InjectedFault, FailedSaveKeepsTheOldFileAndLeavesNothingBehind)
{
    struct Case {
        const char* name;
        void (*inject)(FileUtils::FileSystemCalls&);
        int error;
    };
    const Case cases[] = {
        {"disk_full_on_write", [](FileUtils::FileSystemCalls& c) { c.Write = &WriteUntilFull; }, ENOSPC},
        {"fsync_fails", [](FileUtils::FileSystemCalls& c) { c.Fsync = &FailWithEio; }, EIO},
        {"rename_fails", [](FileUtils::FileSystemCalls& c) { c.Rename = &FailRename; }, EXDEV},
        {"no_temporary_file", [](FileUtils::FileSystemCalls& c) { c.Open = &FailOpen; }, EMFILE},
        {"write_makes_no_progress", [](FileUtils::FileSystemCalls& c) { c.Write = &WriteNothing; }, EIO},
    };
    const auto path = folder / "alerts.json";
    Support::WriteFile(path, "the old list");
    // Cases are restored from this copy one by one, so each case fails only the call it injects.
    const auto saved = Calls();
    for (const auto& c : cases) {
        c.inject(Calls());
        try {
            FileUtils::WriteAllTextAtomic(path, "a new list that is much longer than the old one");
            // ADD_FAILURE, unlike FAIL, lets the loop continue so the table is still restored for
            // the next case.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::system_error& e) {
            EXPECT_EQ(e.code().value(), c.error) << c.name;
        }
        Calls() = saved;
        EXPECT_EQ(Support::ReadFile(path), "the old list") << c.name;
        // Only the data file remains, which shows that each failed save removed its temporary
        // file.
        EXPECT_EQ(Names(folder), std::vector<std::string>{"alerts.json"}) << c.name;
    }
}

// Faults a save gets past: a write a signal interrupts, a disk that takes a little at a time, a temporary name
// that another file took first.
TEST_F(InjectedFault, PassingFaultsStillSaveTheWholeText)
{
    // Captureless lambdas cannot capture a counter, so they share this static one. It is reset
    // before each case.
    static int calls;
    struct Case {
        const char* name;
        void (*inject)(FileUtils::FileSystemCalls&);
    };
    const Case cases[] = {
        {"interrupted_write",
         [](FileUtils::FileSystemCalls& c) {
             c.Write = [](int fd, const void* data, size_t size) -> ssize_t {
                 // Only the first call fails with EINTR; later calls write normally, so the save
                 // has to retry the interrupted write.
                 if (calls++ == 0) {
                     errno = EINTR;
                     return -1;
                 }
                 return ::write(fd, data, size);
             };
         }},
        {"one_byte_at_a_time",
         [](FileUtils::FileSystemCalls& c) {
             // Each call writes one byte whatever was asked, so the 47-byte text needs 47 calls.
             c.Write = [](int fd, const void* data, size_t) -> ssize_t { return ::write(fd, data, 1); };
         }},
        {"temporary_name_taken",
         [](FileUtils::FileSystemCalls& c) {
             c.Open = [](const char* path, int flags, mode_t mode) {
                 // The first three creating opens fail with EEXIST, so the save must try further
                 // temporary names. Opens without O_CREAT pass straight through.
                 if ((flags & O_CREAT) && calls++ < 3) {
                     errno = EEXIST;
                     return -1;
                 }
                 return ::open(path, flags, mode);
             };
         }},
    };
    const auto path = folder / "alerts.json";
    Support::WriteFile(path, "the old list");
    const auto saved = Calls();
    const std::string text = "a new list that is much longer than the old one";
    for (const auto& c : cases) {
        calls = 0;
        c.inject(Calls());
        EXPECT_NO_THROW(FileUtils::WriteAllTextAtomic(path, text)) << c.name;
        Calls() = saved;
        EXPECT_EQ(Support::ReadFile(path), text) << c.name;
        EXPECT_EQ(Names(folder), std::vector<std::string>{"alerts.json"}) << c.name;
        // The old text is put back so that every case starts from the same file.
        Support::WriteFile(path, "the old list");
    }
}

// The 11-byte content gets 8 bytes into the copy before ENOSPC, and the half-written copy must not
// remain.
TEST_F(InjectedFault, CopyCutShortByAFullDiskLeavesNoHalfCopy)
{
    const auto path = folder / "alerts.json";
    Support::WriteFile(path, "[{\"damaged\"");
    Calls().Write = &WriteUntilFull;
    EXPECT_THROW(FileUtils::SetAside(path), std::system_error);
    EXPECT_EQ(Names(folder), std::vector<std::string>{"alerts.json"});
}

// What a kill in the middle of a save leaves is what the next start removes, and nothing else.
TEST_F(InjectedFault, StaleTemporaryFilesOfAnInterruptedSaveAreRemoved)
{
    // This is static so that the captureless lambda below can reach it. It is cleared in case the
    // test body runs more than once in the process.
    static std::vector<std::string> created;
    created.clear();
    // This records every path created with O_CREAT, which here are the temporary files of the two
    // saves and of SetAside.
    Calls().Open = [](const char* path, int flags, mode_t mode) {
        if (flags & O_CREAT)
            created.push_back(path);
        return ::open(path, flags, mode);
    };
    // With fsync failing, each of the three calls below throws after its temporary file has been
    // created.
    Calls().Fsync = &FailWithEio;
    Support::WriteFile(folder / "alerts.json", "[]");
    Support::WriteFile(folder / "settings.json", "{}");
    EXPECT_THROW(FileUtils::WriteAllTextAtomic(folder / "alerts.json", "x"), std::system_error);
    EXPECT_THROW(FileUtils::WriteAllTextAtomic(folder / "settings.json", "x"), std::system_error);
    EXPECT_THROW(FileUtils::SetAside(folder / "alerts.json"), std::system_error);
    ASSERT_EQ(created.size(), 3u);
    // Put back what a kill before the clean-up would have left.
    for (const auto& path : created)
        Support::WriteFile(path, "half");
    // The data files and the set-aside copy must survive, and so must the dotted names that look
    // temporary but are not among the created ones. notes.txt is not among the names the clean-up
    // is given.
    const std::vector<std::string> kept = {".alerts.json.AbC12",
                                           ".notes.txt.AbC123",
                                           ".settings.json.Ab_123",
                                           "alerts.json",
                                           "alerts.json.unreadable-20250101-120000",
                                           "settings.json"};
    for (const auto& name : kept)
        if (!fs::exists(folder / name))
            Support::WriteFile(folder / name, "keep");
    // A folder with a temporary-looking name must survive as well.
    fs::create_directories(folder / ".alerts.json.Folder");

    FileUtils::RemoveStaleTemporaryFiles(folder, {"alerts.json", "settings.json"});

    // The expected list is sorted to match the order Names returns.
    auto expected = kept;
    expected.push_back(".alerts.json.Folder");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(folder), expected);
}

TEST(SetAside, OneCopyPerDistinctDamagedContent)
{
    Support::TempHome home;
    const auto path = home.Path() / "alerts.json";
    // A single timestamp is used for every call, so copies of different content cannot be told
    // apart by their time alone.
    const auto now = std::chrono::system_clock::now();
    Support::WriteFile(path, "one");
    const auto first = FileUtils::SetAside(path, now);
    EXPECT_EQ(FileUtils::SetAside(path, now), first); // read again: no second copy
    Support::WriteFile(path, "two");
    const auto second = FileUtils::SetAside(path, now);
    Support::WriteFile(path, "one");
    EXPECT_EQ(FileUtils::SetAside(path, now), first);
    Support::WriteFile(path, "ONE"); // the same size is not the same content
    const auto third = FileUtils::SetAside(path, now);

    ASSERT_TRUE(first && second && third);
    EXPECT_NE(first, second);
    EXPECT_NE(third, first);
    EXPECT_EQ(first->filename().string().rfind("alerts.json.unreadable-", 0), 0u);
    EXPECT_EQ(Support::ReadFile(*first), "one");
    EXPECT_EQ(Support::ReadFile(*second), "two");
    EXPECT_EQ(Support::ReadFile(*third), "ONE");
    EXPECT_EQ(Support::FilesStartingWith(home.Path(), "alerts.json.unreadable-").size(), 3u);
}

// A copy of a damaged file is as private as the file it keeps.
TEST(SetAside, CopyKeepsTheOriginalsMode)
{
    // With the umask fixed at 022, a new file would be 0644, so 0600, 0640 and 0400 can only come
    // from the original.
    Support::TempHome home;
    const mode_t saved = ::umask(022);
    for (const mode_t mode : {0600, 0640, 0644, 0400}) {
        // to_string prints the mode in decimal: 0600 is 384, 0640 is 416, 0644 is 420 and 0400 is
        // 256, which gives each case its own file name.
        const auto path = home.Path() / ("alerts-" + std::to_string(mode) + ".json");
        Support::WriteFile(path, "[{\"damaged\"");
        ::chmod(path.c_str(), mode);
        const auto copy = FileUtils::SetAside(path);
        ASSERT_TRUE(copy);
        EXPECT_EQ(ModeOf(*copy), mode) << std::oct << mode;
    }
    ::umask(saved);
}

TEST(SetAside, NothingToKeepWhereNoRegularFileIs)
{
    Support::TempHome home;
    const auto path = home.Path() / "alerts.json";
    // A missing file is not an error: there is simply nothing to keep.
    EXPECT_EQ(FileUtils::SetAside(path), std::nullopt);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(FileUtils::SetAside(path), std::nullopt); // and never waits for a writer
    fs::remove(path);
    // A link to itself cannot be resolved, which makes a link loop.
    fs::create_symlink(path, path);
    EXPECT_EQ(FileUtils::SetAside(path), std::nullopt); // a link loop: the target is not ours to lose
    EXPECT_TRUE(Support::FilesStartingWith(home.Path(), "alerts.json.").empty());
}

TEST(ReadRegularFile, ReadsOnlyRegularFilesUpToTheLimit)
{
    Support::TempHome home;
    const auto folder = home.Path();
    Support::WriteFile(folder / "ten", "0123456789");
    Support::WriteFile(folder / "eleven", "0123456789A");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / "zero");
    fs::create_symlink(folder / "loop", folder / "loop");
    fs::create_directories(folder / "folder");

    // The limit is inclusive: ten bytes with a limit of 10 are read, while eleven bytes throw
    // below.
    EXPECT_EQ(FileUtils::ReadRegularFile(folder / "ten", 10), "0123456789");
    // A missing file yields nullopt, whereas every other unreadable case throws.
    EXPECT_EQ(FileUtils::ReadRegularFile(folder / "missing", 10), std::nullopt);
    for (const char* name : {"eleven", "fifo", "zero", "loop", "folder"})
        EXPECT_THROW(FileUtils::ReadRegularFile(folder / name, 10), std::system_error) << name;
}

// A file's text is parsed where it was read, with the parser's padding behind it: it must read as the same text
// copied, however it ends (a cut-off value at the very end must not run into the bytes behind it).
TEST(ReadRegularFile, TextParsesWhereItWasRead)
{
    Support::TempHome home;
    const std::string texts[] = {
        "[1,2,3]",      "\xEF\xBB\xBF{\"a\":true}",      "123", "\"text\"", "[1,2", "{\"a\":tru", "\"open", "12e", "",
        "\xEF\xBB\xBF", std::string(5000, ' ') + "null",
    };
    for (const auto& text : texts) {
        Support::WriteFile(home.Path() / "f.json", text);
        // 1 << 20 is 1048576 bytes, far more than the longest text here, which is 5004 bytes.
        const auto read = FileUtils::ReadRegularFile(home.Path() / "f.json", 1 << 20);
        ASSERT_TRUE(read);
        // The unused capacity after the text must cover simdjson's padding so that the parser can
        // read past the end in place.
        EXPECT_GE(read->capacity() - read->size(), simdjson::SIMDJSON_PADDING) << text;
        // The generic lambda takes both the read string and a string_view of the source text.
        // Parse errors become strings, so the broken texts must fail the same way in both.
        const auto parse = [](auto&& source) -> std::string {
            simdjson::dom::parser parser;
            try {
                return simdjson::to_string(JsonReader::Parse(parser, source));
            } catch (const JsonReadError& e) {
                return std::string("error: ") + e.what();
            }
        };
        EXPECT_EQ(parse(*read), parse(std::string_view(text))) << text;
    }
}

} // namespace
