// SPDX-License-Identifier: MIT
#include "SoundLibrary.h"
#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace fs = std::filesystem;
using namespace Chimora;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace {

std::vector<std::string> Names(const std::vector<SoundItem>& sounds)
{
    // Only the display names, to compare listings by order and content.
    std::vector<std::string> names;
    for (const auto& sound : sounds)
        names.push_back(sound.Name);
    return names;
}

class SoundLibraryTest : public testing::Test {
protected:
    SoundLibraryTest()
    {
        // Two system data folders of our own, so the machine's sounds stay out of the lists.
        environment.Set("XDG_DATA_DIRS", SystemRoot("first").string() + ":" + SystemRoot("second").string());
    }

    fs::path UserFolder() const { return home.AppFolder() / "Sounds"; }
    fs::path SystemRoot(const std::string& name) const { return home.Path() / "share" / name; }
    // Listing goes by file name only: these one-byte files are never decoded.
    static void Touch(const fs::path& path) { Support::WriteFile(path, "x"); }

    Support::TempHome home;
    Support::ScopedEnvironment environment;
};

TEST_F(SoundLibraryTest, UserSoundsFolderIsCreatedWithItsParents)
{
    // Even the app folder is missing at first, so the whole chain has to be created.
    ASSERT_FALSE(fs::exists(home.AppFolder()));
    EXPECT_EQ(AppUtils::GetUserSoundsPath(), UserFolder().string());
    EXPECT_TRUE(fs::is_directory(UserFolder()));
    EXPECT_TRUE(AppUtils::ReadAllSounds(false).empty());
}

TEST_F(SoundLibraryTest, UserSoundsAreNamedByTheirPathBelowTheFolder)
{
    Touch(UserFolder() / "bell.wav");
    Touch(UserFolder() / "Sub" / "chime.mp3");

    const auto sounds = AppUtils::ReadAllSounds(false);
    ASSERT_EQ(sounds.size(), 2u);
    // Names are relative to the user folder with '/' separators, and bell.wav comes before
    // Sub/chime.mp3.
    EXPECT_EQ(sounds[0], (SoundItem{(UserFolder() / "bell.wav").string(), "bell.wav", false, false}));
    EXPECT_EQ(sounds[1], (SoundItem{(UserFolder() / "Sub/chime.mp3").string(), "Sub/chime.mp3", false, false}));
    for (const auto& sound : sounds) {
        EXPECT_EQ(sound.LocationName(), "USER");
        EXPECT_EQ(sound.ColorHex(), "#925078");
    }
}

TEST_F(SoundLibraryTest, OnlyTheFivePatternsMatchInAnyLetterCase)
{
    // Accepted: .wav, .oga, .mp3, .flac and .midi in any case, at any depth. Refused: .ogg, .mid,
    // .opus, a trailing .bak, a bare "wav" with no dot, and the directory named folder.wav below.
    for (const char* name : {"tone.WAV", "a.oga", "b.Mp3", "c.FLAC", "d.midi", "deep/er/e.wav", "song.ogg", "f.mid",
                             "notes.txt", "wav", "g.wav.bak", "h.opus"})
        Touch(UserFolder() / name);
    fs::create_directories(UserFolder() / "folder.wav");

    EXPECT_THAT(Names(AppUtils::LoadSoundFilesFromDirectory(UserFolder().string(), false)),
                UnorderedElementsAre("tone.WAV", "deep/er/e.wav", "a.oga", "b.Mp3", "c.FLAC", "d.midi"));
}

TEST_F(SoundLibraryTest, ListingGroupsByPatternInTheirOrder)
{
    for (const char* name : {"z.midi", "y.flac", "x.mp3", "w.oga", "v.wav"})
        Touch(UserFolder() / name);
    Touch(UserFolder() / "sub" / "u.wav");

    // A trailing slash on the folder must not add a leading slash to the names.
    const auto names = Names(AppUtils::LoadSoundFilesFromDirectory(UserFolder().string() + "/", true));
    ASSERT_EQ(names.size(), 6u);
    // All .wav files come first, at any depth, in no set order between them; after them one entry
    // each for .oga, .mp3, .flac and .midi, in that order.
    EXPECT_THAT(std::vector(names.begin(), names.begin() + 2), UnorderedElementsAre("v.wav", "sub/u.wav"));
    EXPECT_THAT(std::vector(names.begin() + 2, names.end()), ElementsAre("w.oga", "x.mp3", "y.flac", "z.midi"));
}

TEST_F(SoundLibraryTest, SystemSoundsComeFromEveryDataFolderAfterTheUserSoundsInDictionaryOrder)
{
    for (const char* name : {"cherry.wav", "Banana.mp3", "apple.flac"})
        Touch(UserFolder() / name);
    Touch(SystemRoot("first") / "sounds" / "freedesktop" / "stereo" / "bell.oga");
    Touch(SystemRoot("second") / "sounds" / "Alarm.wav");
    Touch(SystemRoot("second") / "sounds" / "sf2" / "piano.sf2");

    const auto sounds = AppUtils::ReadAllSounds(true);
    // User sounds sort without regard to case: Banana comes between apple and cherry, which plain
    // byte order would not give. System sounds from both roots are merged and sorted after them.
    // piano.sf2 matches no pattern and is left out.
    EXPECT_THAT(Names(sounds),
                ElementsAre("apple.flac", "Banana.mp3", "cherry.wav", "Alarm.wav", "freedesktop/stereo/bell.oga"));
    for (size_t i = 0; i < sounds.size(); ++i) {
        // Index 3 is where the user sounds end and the system sounds begin.
        EXPECT_EQ(sounds[i].IsSystemSound, i >= 3) << sounds[i].Name;
        EXPECT_EQ(sounds[i].LocationName(), i >= 3 ? "SYSTEM" : "USER");
        EXPECT_EQ(sounds[i].ColorHex(), i >= 3 ? "#505792" : "#925078");
        EXPECT_FALSE(sounds[i].IsEmptySound);
    }
    EXPECT_EQ(sounds[3].FullPath, (SystemRoot("second") / "sounds" / "Alarm.wav").string());

    EXPECT_THAT(Names(AppUtils::ReadAllSounds(false)), ElementsAre("apple.flac", "Banana.mp3", "cherry.wav"));
}

TEST_F(SoundLibraryTest, DataFoldersWithoutSoundsAreSkippedAndEachFolderIsReadOnce)
{
    Touch(SystemRoot("second") / "sounds" / "ding.wav");
    const std::string second = SystemRoot("second").string();
    // Listed: a relative entry, a root with no sounds folder, and the second root twice, once with
    // a trailing slash. Only one ding.wav may come out.
    environment.Set("XDG_DATA_DIRS",
                    "relative/share:" + SystemRoot("first").string() + ":" + second + ":" + second + "/");
    EXPECT_THAT(Names(AppUtils::ReadSystemSounds()), ElementsAre("ding.wav"));
}

TEST_F(SoundLibraryTest, LinkedFoldersAreWalkedOnceEach)
{
    const fs::path pack = home.Path() / "pack";
    Touch(pack / "gong.wav");
    Touch(pack / "deep" / "bell.mp3");
    fs::create_directories(UserFolder());
    fs::create_directory_symlink(pack, UserFolder() / "linked");
    // A loop back up the tree and a second way into the same folder.
    fs::create_directory_symlink(pack, pack / "deep" / "up");
    fs::create_directory_symlink(pack, UserFolder() / "again");
    fs::create_symlink(home.Path() / "nowhere", UserFolder() / "dangling.wav");
    // A link to itself, and one to nothing above: both must be skipped without an error.
    fs::create_symlink(UserFolder() / "self.wav", UserFolder() / "self.wav");
    Touch(UserFolder() / "own.wav");

    const auto names = Names(AppUtils::LoadSoundFilesFromDirectory(UserFolder().string(), false));
    ASSERT_EQ(names.size(), 3u) << testing::PrintToString(names);
    // Whichever link the walk met first names the pack's files.
    const std::string via = names[2].substr(0, names[2].find('/'));
    EXPECT_TRUE(via == "linked" || via == "again") << via;
    EXPECT_THAT(names, UnorderedElementsAre("own.wav", via + "/gong.wav", via + "/deep/bell.mp3"));
}

TEST_F(SoundLibraryTest, UserDataFolderSoundsAreSystemSounds)
{
    // A sound under the home's own data folder counts as a system sound. It comes before those
    // from the roots in XDG_DATA_DIRS.
    Touch(home.Path() / ".local" / "share" / "sounds" / "theme" / "chime.oga");
    Touch(SystemRoot("first") / "sounds" / "bell.oga");
    const auto sounds = AppUtils::ReadSystemSounds();
    EXPECT_THAT(Names(sounds), ElementsAre("theme/chime.oga", "bell.oga"));
    EXPECT_TRUE(sounds[0].IsSystemSound);
}

// The list shows each file by its name without the extension, with the folder it is in as a second line.
TEST_F(SoundLibraryTest, EntriesShowTheNameWithoutExtensionAndTheFolderBelowTheRoot)
{
    Touch(UserFolder() / "bell.wav");
    Touch(UserFolder() / "Kitchen" / "Timer" / "oven.ding.mp3");
    Touch(SystemRoot("first") / "sounds" / "freedesktop" / "stereo" / "complete.oga");
    using Lines = std::vector<std::pair<std::string, std::string>>;
    Lines lines;
    for (const auto& sound : AppUtils::ReadAllSounds(true))
        lines.emplace_back(sound.DisplayName(), sound.Folder());
    // Only the last extension is dropped, so oven.ding.mp3 shows as "oven.ding". A file directly
    // in a root has an empty folder.
    EXPECT_EQ(lines, (Lines{{"bell", ""}, {"oven.ding", "Kitchen/Timer"}, {"complete", "freedesktop/stereo"}}));
}

// An alert keeps showing a sound it has that the list leaves out now, named as the list would name it.
TEST_F(SoundLibraryTest, ChosenSoundsMissingFromTheListAreAddedInItsOrder)
{
    Touch(UserFolder() / "bell.wav");
    Touch(UserFolder() / "zither.wav");
    const fs::path system = SystemRoot("second") / "sounds" / "theme" / "alarm.oga";
    const fs::path elsewhere = home.Path() / "Music" / "song.mp3";
    Touch(system);
    Touch(elsewhere);
    struct Case {
        const char* name;
        std::vector<std::string> chosen;
        std::vector<std::string> names;
        std::vector<bool> system;
    } cases[] = {
        {"a system sound while system sounds are off",
         {system.string()},
         {"bell.wav", "zither.wav", "theme/alarm.oga"},
         {false, false, true}},
        {"a file outside every sound folder", {elsewhere.string()}, {"bell.wav", "song.mp3", "zither.wav"}, {}},
        {"already listed, or no file there, or none",
         {(UserFolder() / "bell.wav").string(), (home.Path() / "gone.wav").string(), ""},
         {"bell.wav", "zither.wav"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is read again for each case, so additions from one case do not carry into the
        // next.
        auto sounds = AppUtils::ReadAllSounds(false);
        AppUtils::AddChosenSounds(sounds, c.chosen);
        EXPECT_EQ(Names(sounds), c.names);
        for (size_t i = 0; i < c.system.size() && i < sounds.size(); ++i)
            EXPECT_EQ(sounds[i].IsSystemSound, c.system[i]) << sounds[i].Name;
    }
}

TEST_F(SoundLibraryTest, FolderThatCannotBeListedReachesTheCaller)
{
    // An error while listing a folder is not swallowed: a folder that does not exist surfaces as
    // std::filesystem's exception.
    EXPECT_THROW(AppUtils::LoadSoundFilesFromDirectory((home.Path() / "none").string(), false), fs::filesystem_error);
}

} // namespace
