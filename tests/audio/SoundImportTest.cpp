// SPDX-License-Identifier: MIT
// "Add Sound..." of the alert editor: a picked file copied into the user sound folder, checked by the real
// decoder first.
#include "SoundImport.h"
#include "AudioTestSupport.h"
#include "SoundCheck.h"
#include "SoundLibrary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sndfile.h>

#include <fstream>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;
using namespace Chimora;
using testing::HasSubstr;

namespace {

// Reads the raw bytes, so the copy can be checked to be identical to the picked file.
std::string Contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class SoundImportTest : public testing::Test {
protected:
    fs::path UserFolder() const { return home.AppFolder() / "Sounds"; }
    fs::path Picked(const std::string& name) const { return home.Path() / "Music" / name; }
    fs::path Tone(const fs::path& path, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16)
    {
        fs::create_directories(path.parent_path());
        // A rate of 8000 Hz keeps the test files small; 0.1 s of a 440 Hz tone is enough for the
        // decoder check.
        AudioTest::WriteTone(path, format, 0.1, 440, 0.5, 8000);
        return path;
    }
    AppUtils::ImportedSound Import(const fs::path& path)
    {
        // Passes the real check, so a refusal's text comes from the decoder and not from a stub.
        return AppUtils::ImportUserSound(path.string(), &SoundCheck::WhyUnplayable);
    }
    // Files in the user folder that a copy left behind half-made.
    std::vector<std::string> Leftovers() const
    {
        // Names starting with a dot are taken as unfinished copies. directory_iterator throws if
        // the user folder does not exist, so this is only called once the folder is there.
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(UserFolder()))
            if (entry.path().filename().string().starts_with("."))
                found.push_back(entry.path().filename().string());
        return found;
    }

    Support::TempHome home;
};

TEST_F(SoundImportTest, APlayableFileIsCopiedUnderTheNameTheListTakes)
{
    struct Case {
        const char* name;
        const char* picked;
        int format;
        const char* copied;
    } cases[] = {
        {"a WAV file", "Bell.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "Bell.wav"},
        {"capital extension", "Gong.WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "Gong.wav"},
        {"FLAC", "Chime.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "Chime.flac"},
        // The list takes Ogg sound as .oga only.
        {"an .ogg file", "Rain.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "Rain.oga"},
    };
    // All cases share one home, so each import adds to the same user folder. Its copy must also
    // appear in the sound list, under the name shown in the table.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path source = Tone(Picked(c.picked), c.format);
        const auto imported = Import(source);
        EXPECT_EQ(imported.Error, "");
        EXPECT_EQ(imported.Path, (UserFolder() / c.copied).string());
        EXPECT_EQ(Contents(imported.Path), Contents(source));
        EXPECT_TRUE(fs::exists(source)) << "the picked file stays where it was";
        const auto listed = AppUtils::ReadAllSounds(false);
        EXPECT_TRUE(
            std::any_of(listed.begin(), listed.end(), [&](const SoundItem& s) { return s.FullPath == imported.Path; }));
    }
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(SoundImportTest, AFileTheListOrThePlayerCannotTakeIsRefusedWithTheReason)
{
    // The parent of any picked path is the Music folder, which has to exist before the files are
    // written into it.
    fs::create_directories(Picked("x").parent_path());
    Support::WriteFile(Picked("notes.wav"), "these are not sounds");
    Tone(Picked("tone.aiff"), SF_FORMAT_AIFF | SF_FORMAT_PCM_16);
    // A folder with a sound extension, so the refusal must come from its kind and not from its
    // name.
    fs::create_directories(Picked("folder.wav"));
    struct Case {
        const char* name;
        fs::path picked;
        const char* reason;
    } cases[] = {
        {"text named .wav", Picked("notes.wav"),
         "notes.wav cannot be added. The file cannot be decoded: it is in no format known here"},
        {"a kind the list does not take", Picked("tone.aiff"),
         "tone.aiff cannot be added: the sound list takes WAV, Ogg, MP3, FLAC and MIDI files."},
        {"a folder", Picked("folder.wav"), "folder.wav cannot be added: it is not a file."},
        {"nothing there", Picked("gone.wav"), "gone.wav cannot be added: it is not a file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto imported = Import(c.picked);
        EXPECT_EQ(imported.Path, "");
        // Only the reason is checked, as a substring, so other text around it can change freely.
        EXPECT_THAT(imported.Error, HasSubstr(c.reason));
    }
    // No refused pick may leave an entry in the list.
    EXPECT_TRUE(AppUtils::ReadAllSounds(false).empty());
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(SoundImportTest, ANameAlreadyThereGetsANumberAndAFileOfTheFolderIsNotCopiedAgain)
{
    const fs::path source = Tone(Picked("bell.wav"));
    Tone(UserFolder() / "bell.wav");
    // The folder already holds bell.wav, so each new import takes the next free number: (2), then
    // (3).
    EXPECT_EQ(Import(source).Path, (UserFolder() / "bell (2).wav").string());
    EXPECT_EQ(Import(source).Path, (UserFolder() / "bell (3).wav").string());
    // A file already inside the user folder is returned as it is, with no new copy; 3 files
    // remain, the original and the two numbered ones.
    EXPECT_EQ(Import(UserFolder() / "bell.wav").Path, (UserFolder() / "bell.wav").string());
    EXPECT_EQ(AppUtils::ReadAllSounds(false).size(), 3u);
}

} // namespace
