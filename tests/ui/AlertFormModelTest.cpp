// SPDX-License-Identifier: MIT
#include "AlertFormModel.h"
#include "AlertItem.h"
#include "AppUtils.h"
#include "BaseSettings.h"
#include "HomePageViewModel.h"
#include "SettingsFile.h"
#include "SoundLibrary.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace Chimora;
using namespace std::chrono;
namespace fs = std::filesystem;

namespace {

// Each test runs in its own home; tests call Settings before they build a model.
class AlertFormModelTest : public testing::Test {
protected:
    AlertFormModelTest()
    {
        // The system sound folders are the test's own, so the machine's sounds never show up.
        environment.Set("XDG_DATA_DIRS", (home.Path() / "share").string());
        // The system folder exists but stays empty until a test puts a file in it.
        fs::create_directories(home.Path() / "share/sounds");
    }
    // UseTwentyFourHourClock is a global that Settings sets; resetting it keeps one test's 24-hour
    // choice out of the next.
    ~AlertFormModelTest() override { UseTwentyFourHourClock = false; }

    // Writes both flags to the settings file in the temp home and copies the clock flag into the
    // global, so the two agree within a test.
    void Settings(bool twentyFourHourClock, bool includeSystemSounds)
    {
        BaseSettings settings;
        settings.TwentyFourHourClock = twentyFourHourClock;
        settings.IncludeSystemSounds = includeSystemSounds;
        FileUtils::WriteSettings(settings);
        UseTwentyFourHourClock = twentyFourHourClock;
    }
    // Four bytes are enough: the listing goes by file name, and nothing here plays the file.
    void Sound(const fs::path& path) { Support::WriteFile(path, "RIFF"); }

    Support::TempHome home;
    Support::ScopedEnvironment environment;
};

// An enabled alert with Saturday on, from 09:30 to an end of 01:00, with volumes 40 and 60 so a
// test can tell which part a value came from.
std::shared_ptr<AlertItem> Stored(int32_t interval, int32_t offset)
{
    auto alert = std::make_shared<AlertItem>();
    alert->SetTitle("Water");
    alert->SetIsEnabled(true);
    alert->Saturday().SetIsEnabled(true);
    alert->SetStartTime(hours(9) + minutes(30));
    alert->SetEndTime(hours(1));
    alert->SetAlertInterval(interval);
    alert->SetReminderOffset(offset);
    alert->SetAlertSound("/sounds/bell.wav");
    alert->SetAlertVolume(40);
    alert->SetReminderSound("/sounds/chime.wav");
    alert->SetReminderVolume(60);
    return alert;
}

// One expected opening state; make builds the model, so a case can open either a new form or one
// from a stored alert.
struct OpeningCase {
    const char* name;
    bool twentyFourHourClock;
    std::function<std::unique_ptr<AlertFormModel>()> make;
    const char* clock;
    const char* intervalFormatted;
    const char* repeatMessage;
    int32_t reminderOffset;
    const char* reminderFormatted;
    bool hasReminder;
    const char* reminderMessage;
};

TEST_F(AlertFormModelTest, OpensWithTheValuesOfANewOrAStoredAlert)
{
    // Each call to the maker builds the form from a fresh Stored alert with the given interval and
    // offset.
    const auto existing = [](int32_t interval, int32_t offset) {
        return [=] { return std::make_unique<AlertFormModel>(*Stored(interval, offset)); };
    };
    const auto fresh = [] { return std::make_unique<AlertFormModel>(); };
    // 5400 s shows as 01:30:00 and reads "1 hour, 30 minutes"; an offset of -300 shows as
    // -00:05:00; a stored 1200 against a 900 interval opens as 0 with no reminder.
    const OpeningCase cases[] = {
        {"new, 24-hour clock", true, fresh, "24HourClock", "00:15:00", "Repeats every 15 minutes.", 0, "00:00:00",
         false, ""},
        {"new, 12-hour clock", false, fresh, "12HourClock", "00:15:00", "Repeats every 15 minutes.", 0, "00:00:00",
         false, ""},
        {"reminder before", false, existing(900, -300), "12HourClock", "00:15:00", "Repeats every 15 minutes.", -300,
         "-00:05:00", true, "Reminder 5 minutes before alert."},
        {"reminder after", true, existing(5400, 90), "24HourClock", "01:30:00", "Repeats every 1 hour, 30 minutes.", 90,
         "00:01:30", true, "Reminder 1 minute, 30 seconds after alert."},
        {"stored offset beyond the interval", false, existing(900, 1200), "12HourClock", "00:15:00",
         "Repeats every 15 minutes.", 0, "00:00:00", false, "Reminder 0 milliseconds after alert."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, so every model sees that case's clock.
        Settings(c.twentyFourHourClock, false);
        const auto model = c.make();
        EXPECT_EQ(model->ClockIdentifier(), c.clock);
        EXPECT_EQ(model->IntervalFormatted(), c.intervalFormatted);
        EXPECT_EQ(model->RepeatMessage(), c.repeatMessage);
        EXPECT_EQ(model->ReminderOffset(), c.reminderOffset);
        EXPECT_EQ(model->ReminderFormatted(), c.reminderFormatted);
        EXPECT_EQ(model->HasReminder(), c.hasReminder);
        EXPECT_EQ(model->ReminderMessage(), c.reminderMessage);
    }
}

TEST_F(AlertFormModelTest, ANewAlertStartsFromTheDefaultsAndAStoredOneFromItsSettings)
{
    Settings(false, false);
    const AlertFormModel fresh;
    EXPECT_EQ(fresh.Title(), "My Alert");
    EXPECT_FALSE(fresh.IsEnabled());
    const bool weekdays[] = {false, true, true, true, true, true, false};
    // Days 1 to 5 are on for a new alert and days 0 and 6 off.
    for (int day = 0; day < 7; ++day)
        EXPECT_EQ(fresh.IsDay(day), weekdays[day]) << day;
    EXPECT_EQ(fresh.StartTime(), hours(8));
    EXPECT_EQ(fresh.EndTime(), hours(17));
    // 900 seconds, the 15 minutes the new form shows as 00:15:00.
    EXPECT_EQ(fresh.AlertInterval(), 900);
    EXPECT_EQ(fresh.AlertSound(), "");
    EXPECT_EQ(fresh.AlertVolume(), 100);
    EXPECT_EQ(fresh.ReminderSound(), "");
    EXPECT_EQ(fresh.ReminderVolume(), 100);

    const AlertFormModel stored(*Stored(900, -300));
    EXPECT_EQ(stored.Title(), "Water");
    EXPECT_TRUE(stored.IsEnabled());
    EXPECT_TRUE(stored.IsSaturday());
    EXPECT_FALSE(stored.IsMonday());
    // Seconds since midnight: 9*3600 + 30*60 = 34200.
    EXPECT_EQ(stored.StartSeconds(), 9 * 3600 + 30 * 60);
    EXPECT_EQ(stored.EndTime(), hours(1));
    EXPECT_EQ(stored.AlertSound(), "/sounds/bell.wav");
    EXPECT_EQ(stored.AlertVolume(), 40);
    EXPECT_EQ(stored.ReminderSound(), "/sounds/chime.wav");
    EXPECT_EQ(stored.ReminderVolume(), 60);

    // A negative time from a hand-edited file opens as the card shows it and as it is armed: its magnitude.
    const auto negative = Stored(900, 0);
    negative->SetStartTime(-(hours(23) + minutes(59)));
    // 23:59 stored as negative opens as 23*3600 + 59*60 = 86340.
    EXPECT_EQ(AlertFormModel(*negative).StartSeconds(), 23 * 3600 + 59 * 60);
}

TEST_F(AlertFormModelTest, TheNoSoundEntryComesFirstAndSystemSoundsFollowTheSettingAsItIsNow)
{
    const auto user = AppUtils::GetUserSoundsPath();
    // Files are written only from the second case on and stay for the third, so the first case
    // runs with the user and system folders empty.
    struct Case {
        const char* name;
        bool withFiles;
        bool includeSystemSounds;
        std::vector<std::string> names;
    } cases[] = {
        {"no sound files", false, true, {""}},
        {"system sounds off", true, false, {"", "bell.wav"}},
        {"system sounds on", true, true, {"", "bell.wav", "alarm.oga"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.withFiles) {
            Sound(fs::path(user) / "bell.wav");
            Sound(home.Path() / "share/sounds/alarm.oga");
        }
        Settings(false, c.includeSystemSounds);
        const AlertFormModel model;
        std::vector<std::string> names;
        for (const auto& sound : model.Sounds())
            names.push_back(sound.Name);
        EXPECT_EQ(names, c.names);
        // In every case the first entry is the no-sound entry, with no path and not marked as a
        // system sound.
        const SoundItem& none = model.Sounds().front();
        EXPECT_TRUE(none.IsEmptySound);
        EXPECT_FALSE(none.IsSystemSound);
        EXPECT_EQ(none.FullPath, "");
        // The view sees the same list, with the badge texts.
        const auto view = model.SoundsForView();
        // The view's list is a Qt list sized in qsizetype, hence the cast.
        ASSERT_EQ(view.size(), static_cast<qsizetype>(c.names.size()));
        EXPECT_TRUE(view.front().toMap().value("IsEmptySound").toBool());
        // When system sounds are shown, the system sound is the last entry, after the user's.
        if (c.includeSystemSounds && c.withFiles) {
            EXPECT_EQ(view.back().toMap().value("LocationName").toString(), "SYSTEM");
            EXPECT_EQ(view.back().toMap().value("ColorHex").toString(), "#505792");
        }
    }
}

// Editing an alert whose sound is a system sound while system sounds are off still shows that sound chosen.
TEST_F(AlertFormModelTest, AnAlertsOwnSoundsAreListedAlsoWhenTheListLeavesThemOut)
{
    Settings(false, false);
    const fs::path system = home.Path() / "share/sounds/theme/alarm.oga";
    // A system sound in a subfolder; with system sounds off it would not be listed from the
    // folders.
    Sound(system);
    auto alert = Stored(900, 0);
    alert->SetAlertSound(system.string());
    // The reminder's file does not exist, and so it is not listed.
    alert->SetReminderSound((home.Path() / "gone.wav").string());
    const AlertFormModel model(*alert);
    std::vector<std::string> names;
    for (const auto& sound : model.Sounds())
        names.push_back(sound.Name);
    // A system sound is named by its path below the sounds folder: theme/alarm.oga.
    EXPECT_EQ(names, (std::vector<std::string>{"", "theme/alarm.oga"}));
    EXPECT_TRUE(model.Sounds()[1].IsSystemSound);
    EXPECT_EQ(model.AlertSound(), QString::fromStdString(system.string()));
    // Nothing came from the folders themselves: the list still says where sounds go.
    EXPECT_TRUE(model.LibraryIsEmpty());
}

// "Add Sound...": the copy is listed at once; the alert's choices are the view's to change.
TEST_F(AlertFormModelTest, AddingASoundListsItsCopyOrSaysWhyNot)
{
    Settings(false, false);
    const fs::path picked = home.Path() / "Music/bell.wav";
    Sound(picked);
    Support::WriteFile(home.Path() / "Music/notes.txt", "text");
    AlertFormModel model;
    ASSERT_TRUE(model.LibraryIsEmpty());
    EXPECT_EQ(model.UserSoundsFolder(), QString::fromStdString(AppUtils::GetUserSoundsPath()));
    int changes = 0;
    QObject::connect(&model, &AlertFormModel::SoundsChanged, [&changes] { ++changes; });

    // The text file is refused: the reply carries an Error that names the file, the list keeps
    // only the no-sound entry and SoundsChanged is not emitted.
    const auto refused = model.AddUserSound(QString::fromStdString((home.Path() / "Music/notes.txt").string()));
    EXPECT_TRUE(refused.toMap().value("Error").toString().startsWith("notes.txt cannot be added"));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(model.Sounds().size(), 1u);

    const auto added = model.AddUserSound(QString::fromStdString(picked.string()));
    // The accepted file is copied into the user sounds folder under its own name, and Path names
    // that copy rather than the file picked.
    const QString copy = QString::fromStdString((fs::path(AppUtils::GetUserSoundsPath()) / "bell.wav").string());
    EXPECT_EQ(added.toMap().value("Path").toString(), copy);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(model.LibraryIsEmpty());
    ASSERT_EQ(model.Sounds().size(), 2u);
    EXPECT_TRUE(model.Sounds()[0].IsEmptySound);
    // The view's DisplayName drops the extension: bell.wav shows as bell.
    EXPECT_EQ(model.SoundsForView().at(1).toMap().value("DisplayName").toString(), "bell");
    // Adding a sound does not choose it for the alert.
    EXPECT_EQ(model.AlertSound(), "");
}

TEST_F(AlertFormModelTest, ASoundFolderThatCannotBeListedFailsTheModel)
{
    Settings(false, false);
    const fs::path sounds = fs::path(AppUtils::GetUserSoundsPath());
    // The folder is replaced by a plain file of the same name, so listing it fails and the model's
    // constructor lets the filesystem_error out.
    fs::remove(sounds);
    Support::WriteFile(sounds, "not a folder");
    EXPECT_THROW(AlertFormModel{}, fs::filesystem_error);
}

// The reminder is held within the interval, an offset as long as the interval included.
TEST_F(AlertFormModelTest, TheHooksKeepTheSentencesAndTheReminderInsideTheInterval)
{
    Settings(false, false);
    // An offset is kept while its magnitude is no more than the interval, and otherwise reset to
    // 0: 900 holds against 900, but 901 and -901 do not, and -300 is dropped once the interval
    // shrinks to 120 yet kept at 300.
    struct Case {
        const char* name;
        int32_t interval;
        int32_t offset;
        int32_t expectedOffset;
        bool hasReminder;
        const char* reminderMessage;
        const char* repeatMessage;
    } cases[] = {
        {"as long as the interval after", 900, 900, 900, true, "Reminder 15 minutes after alert.",
         "Repeats every 15 minutes."},
        {"one second longer after", 900, 901, 0, false, "Reminder 0 milliseconds after alert.",
         "Repeats every 15 minutes."},
        {"as long as the interval before", 900, -900, -900, true, "Reminder 15 minutes before alert.",
         "Repeats every 15 minutes."},
        {"one second longer before", 900, -901, 0, false, "Reminder 0 milliseconds after alert.",
         "Repeats every 15 minutes."},
        {"a shorter interval drops the reminder", 120, -300, 0, false, "Reminder 0 milliseconds after alert.",
         "Repeats every 2 minutes."},
        {"a shorter interval that still holds it", 300, -300, -300, true, "Reminder 5 minutes before alert.",
         "Repeats every 5 minutes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AlertFormModel model;
        // The offset is set against the default interval of 900, then the interval changes.
        model.SetReminderOffset(c.offset);
        model.SetAlertInterval(c.interval);
        EXPECT_EQ(model.ReminderOffset(), c.expectedOffset);
        EXPECT_EQ(model.HasReminder(), c.hasReminder);
        EXPECT_EQ(model.ReminderMessage(), c.reminderMessage);
        EXPECT_EQ(model.RepeatMessage(), c.repeatMessage);
        // The boxes' first texts stay, but for a reset of a rejected offset.
        EXPECT_EQ(model.IntervalFormatted(), "00:15:00");
        EXPECT_EQ(model.ReminderFormatted(), "00:00:00");
    }
}

TEST_F(AlertFormModelTest, NotificationsComeOnlyForNewValuesChangingFirst)
{
    Settings(false, false);
    AlertFormModel model(*Stored(900, -300));
    std::vector<std::string> events;
    QObject::connect(&model, &ViewModelBase::PropertyChanging,
                     [&](const QString& name) { events.push_back("changing " + name.toStdString()); });
    const auto log = [&](auto signal, const char* name) {
        QObject::connect(&model, signal, [&events, name] { events.push_back(std::string("changed ") + name); });
    };
    log(&AlertFormModel::TitleChanged, "Title");
    log(&AlertFormModel::ReminderOffsetChanged, "ReminderOffset");
    log(&AlertFormModel::HasReminderChanged, "HasReminder");
    log(&AlertFormModel::ReminderMessageChanged, "ReminderMessage");
    log(&AlertFormModel::ReminderFormattedChanged, "ReminderFormatted");

    // Both values equal what the stored alert holds, so neither setter emits anything, not even
    // PropertyChanging.
    model.SetTitle("Water");
    model.SetReminderOffset(-300);
    EXPECT_TRUE(events.empty());

    model.SetTitle("Tea");
    // For one plain property, changing comes before changed.
    EXPECT_EQ(events, (std::vector<std::string>{"changing Title", "changed Title"}));

    // A rejected offset: the reset to 0 runs inside the outer change, then the box text follows.
    events.clear();
    // 1000 exceeds the 900 interval, so ReminderOffsetChanged comes twice, once for the inner
    // reset to 0 and once for the outer set, with HasReminder and ReminderMessage nested between.
    model.SetReminderOffset(1000);
    EXPECT_EQ(events,
              (std::vector<std::string>{"changing ReminderOffset", "changing ReminderOffset", "changing HasReminder",
                                        "changed HasReminder", "changing ReminderMessage", "changed ReminderMessage",
                                        "changed ReminderOffset", "changing ReminderFormatted",
                                        "changed ReminderFormatted", "changed ReminderOffset"}));
}

// However a name comes in (typed, pasted, stored), the model holds at most 100 characters as the user counts
// them, and a cut never leaves half of one behind.
TEST_F(AlertFormModelTest, ANameIsCutToOneHundredCharactersAsTheUserSeesThem)
{
    Settings(false, false);
    const QString smile = QString::fromUtf8("\U0001F600");          // two UTF-16 code units
    const QString accented = QString::fromUtf8("e\u0301");          // a letter and its combining accent
    const QString flag = QString::fromUtf8("\U0001F1EB\U0001F1F7"); // two regional indicators, one flag
    // The cut counts characters as the user sees them: 100 x and an emoji keeps only the x's, and
    // 99 x and two flags keeps one flag, as each flag is two code points shown as one.
    struct Case {
        const char* name;
        QString typed;
        QString kept;
    } cases[] = {
        {"short", QStringLiteral("Stand up"), QStringLiteral("Stand up")},
        {"exactly 100", QString(100, u'x'), QString(100, u'x')},
        {"101 letters", QString(101, u'x'), QString(100, u'x')},
        {"a long paste", QString(5000, u'x'), QString(100, u'x')},
        {"99 letters and an emoji", QString(99, u'x') + smile, QString(99, u'x') + smile},
        {"100 letters and an emoji", QString(100, u'x') + smile, QString(100, u'x')},
        {"101 emoji", smile.repeated(101), smile.repeated(100)},
        {"accents stay with their letters", accented.repeated(101), accented.repeated(100)},
        {"a flag is not halved", QString(99, u'x') + flag + flag, QString(99, u'x') + flag},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AlertFormModel typed;
        typed.SetTitle(c.typed);
        EXPECT_EQ(typed.Title(), c.kept);
        // Saved at once, with no further key, and opened again from what was saved.
        const auto saved = HomePageViewModel::FillAlertItem(typed);
        EXPECT_EQ(QString::fromStdString(saved->Title()), c.kept);
        AlertItem stored;
        // A stored title of any length is cut the same way when a form opens from it.
        stored.SetTitle(c.typed.toStdString());
        EXPECT_EQ(AlertFormModel(stored).Title(), c.kept);
    }
}

TEST_F(AlertFormModelTest, ConfirmingMakesANewRecordFromTheForm)
{
    Settings(false, false);
    const auto original = Stored(900, -300);
    // Titles are trimmed on saving, and one left empty by the trim is saved as "Untitled Alert".
    struct Case {
        const char* name;
        const char* title;
        const char* saved;
    } cases[] = {
        {"spaces around", "  Stand up  ", "Stand up"},
        {"only spaces", "   ", "Untitled Alert"},
        {"empty", "", "Untitled Alert"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened from the original, with Monday added to the Saturday that is already on.
        AlertFormModel form(*original);
        form.SetTitle(QString::fromUtf8(c.title));
        form.SetIsMonday(true);
        form.SetStartSeconds(7 * 3600);
        const auto alert = HomePageViewModel::FillAlertItem(form);
        EXPECT_EQ(alert->Title(), c.saved);
        // Each confirm makes a record with a new, non-empty Id and a SortOrder of 0, rather than
        // changing the original.
        EXPECT_NE(alert->Id(), original->Id());
        EXPECT_FALSE(alert->Id().empty());
        EXPECT_EQ(alert->SortOrder(), 0);
        EXPECT_TRUE(alert->Monday().IsEnabled());
        EXPECT_TRUE(alert->Saturday().IsEnabled());
        EXPECT_FALSE(alert->Sunday().IsEnabled());
        EXPECT_TRUE(alert->IsEnabled());
        // 7*3600 seconds comes back as hours(7); the fields the form did not touch carry over from
        // the original.
        EXPECT_EQ(alert->StartTime(), hours(7));
        EXPECT_EQ(alert->EndTime(), hours(1));
        EXPECT_EQ(alert->AlertInterval(), 900);
        EXPECT_EQ(alert->ReminderOffset(), -300);
        EXPECT_EQ(alert->AlertSound(), "/sounds/bell.wav");
        EXPECT_EQ(alert->AlertVolume(), 40);
        EXPECT_EQ(alert->ReminderSound(), "/sounds/chime.wav");
        EXPECT_EQ(alert->ReminderVolume(), 60);
        // The new record has no alert times.
        EXPECT_TRUE(alert->AlertTimes().empty());
    }
}

} // namespace
