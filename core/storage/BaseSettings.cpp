// SPDX-License-Identifier: MIT
#include "BaseSettings.h"

#include "JsonReader.h"
#include "JsonWriter.h"

namespace Chimora {
namespace {

// The added preferences' values, by type.
void Write(JsonWriter& json, bool value)
{
    // Write and Read are chosen by overload from each added member's type, so a table entry of a
    // type other than bool needs its own pair here.
    json.Bool(value);
}

void Read(simdjson::dom::element value, std::string_view key, bool& into)
{
    into = JsonReader::GetBool(value, key);
}

} // namespace

// Starts false, matching the member's default, until the store first reads or writes the settings.
std::atomic<bool> UseTwentyFourHourClock{false};

// The match is exact and case-sensitive: an empty optional, "System", "light" or any other text
// all give Default.
ThemeVariant BaseSettings::GetThemeVariant() const
{
    if (SystemTheme == "Light")
        return ThemeVariant::Light;
    if (SystemTheme == "Dark")
        return ThemeVariant::Dark;
    return ThemeVariant::Default;
}

std::string BaseSettings::ToJson() const
{
    JsonWriter json;
    json.BeginObject();
    json.Key("IncludeSystemSounds").Bool(IncludeSystemSounds);
    json.Key("HideWhenMinimized").Bool(HideWhenMinimized);
    json.Key("LaunchStartup").Bool(LaunchStartup);
    json.Key("StartMinimized").Bool(StartMinimized);
    json.Key("EnableTransparency").Bool(EnableTransparency);
    json.Key("PreventSleep").Bool(PreventSleep);
    json.Key("TwentyFourHourClock").Bool(TwentyFourHourClock);
    json.Key("SystemTheme").String(SystemTheme);
    json.Key("Width").Double(Width);
    json.Key("Height").Double(Height);
    json.Key("BackgroundHash").Int(BackgroundHash);
    json.Key("AccentColor").String(AccentColor);
    json.Key("AccentColorOverride").String(AccentColorOverride);
    json.Key("UseManualBlur").Bool(UseManualBlur);
// #name turns the member name into the key, so X(bool, KeepRunningWhenClosed, true) expands to
// Write(json.Key("KeepRunningWhenClosed"), KeepRunningWhenClosed).
#define CHIMORA_WRITE_ADDED(type, name, value) Write(json.Key(#name), name);
    CHIMORA_ADDED_SETTINGS(CHIMORA_WRITE_ADDED)
#undef CHIMORA_WRITE_ADDED
    json.EndObject();
    return json.Take();
}

// Keys not listed here are skipped without error. Keys absent from the text keep the defaults that
// s starts with, which is how an older file gets the added preferences.
std::optional<BaseSettings> BaseSettings::FromJson(std::string_view text)
{
    using namespace JsonReader;
    simdjson::dom::parser parser;
    const auto root = Parse(parser, text);
    if (IsNull(root))
        return std::nullopt;
    simdjson::dom::object object;
    // get returns an error code, which is nonzero when the root is an array, string, number or
    // bool.
    if (root.get(object))
        throw JsonReadError("The settings are not a JSON object.");

    BaseSettings s;
    // Members are applied in file order, so a key given twice keeps its last value.
    for (const auto field : object) {
        // The key is a view into the parser's buffer, valid while parser lives, which covers this
        // loop.
        const std::string_view key = field.key;
        const auto value = field.value;
        if (key == "IncludeSystemSounds")
            s.IncludeSystemSounds = GetBool(value, key);
        else if (key == "HideWhenMinimized")
            s.HideWhenMinimized = GetBool(value, key);
        else if (key == "LaunchStartup")
            s.LaunchStartup = GetBool(value, key);
        else if (key == "StartMinimized")
            s.StartMinimized = GetBool(value, key);
        else if (key == "EnableTransparency")
            s.EnableTransparency = GetBool(value, key);
        else if (key == "PreventSleep")
            s.PreventSleep = GetBool(value, key);
        else if (key == "TwentyFourHourClock")
            s.TwentyFourHourClock = GetBool(value, key);
        else if (key == "SystemTheme")
            s.SystemTheme = GetNullableString(value, key);
        else if (key == "Width")
            s.Width = GetNullableDouble(value, key);
        else if (key == "Height")
            s.Height = GetNullableDouble(value, key);
        else if (key == "BackgroundHash")
            s.BackgroundHash = GetInt64(value, key);
        else if (key == "AccentColor")
            s.AccentColor = GetNullableString(value, key);
        else if (key == "AccentColorOverride")
            s.AccentColorOverride = GetNullableString(value, key);
        else if (key == "UseManualBlur")
            s.UseManualBlur = GetBool(value, key);
            // An added preference of the wrong type makes the file unreadable like any other member, so a hand edit
            // that went wrong is told rather than silently read as the default.
#define CHIMORA_READ_ADDED(type, name, defaultValue) else if (key == #name) Read(value, key, s.name);
        // Each expansion adds one more else-if to the chain above, e.g. else if (key ==
        // "KeepRunningNoticeShown") Read(value, key, s.KeepRunningNoticeShown);, so it must follow
        // the last else-if directly.
        CHIMORA_ADDED_SETTINGS(CHIMORA_READ_ADDED)
#undef CHIMORA_READ_ADDED
    }
    return s;
}

} // namespace Chimora
