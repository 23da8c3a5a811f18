// SPDX-License-Identifier: MIT
#include "AlertJson.h"

#include "JsonReader.h"
#include "JsonWriter.h"
#include "StringUtils.h"
#include "TimeSpanText.h"

namespace Chimora::AlertJson {
namespace {

constexpr std::string_view DayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

Ticks GetTimeOfDay(simdjson::dom::element value, std::string_view name)
{
    std::string_view text;
    if (value.get(text))
        throw JsonReadError("The value of '" + std::string(name) + "' is not a time string.");
    const auto time = TimeSpanText::Parse(text);
    if (!time)
        throw JsonReadError("The value of '" + std::string(name) + "' is not a time of the form hh:mm:ss.");
    return *time;
}

void ReadDay(simdjson::dom::element value, std::string_view name, Day& day)
{
    // A weekday given as null is a weekday the alert does not run on.
    if (JsonReader::IsNull(value)) {
        day.SetIsEnabled(false);
        return;
    }
    simdjson::dom::object object;
    if (value.get(object))
        throw JsonReadError("The value of '" + std::string(name) + "' is not a weekday object.");
    for (const auto field : object)
        if (field.key == "IsEnabled")
            day.SetIsEnabled(JsonReader::GetBool(field.value, "IsEnabled"));
}

std::shared_ptr<AlertItem> ReadAlert(simdjson::dom::object object)
{
    using namespace JsonReader;
    auto alert = std::make_shared<AlertItem>();
    for (const auto field : object) {
        const std::string_view key = field.key;
        const auto value = field.value;
        if (key == "Id")
            alert->SetId(GetNullableString(value, key));
        else if (key == "Title")
            alert->SetTitle(GetNullableString(value, key));
        else if (key == "SortOrder")
            alert->SetSortOrder(GetInt32(value, key));
        else if (key == "AlertSound")
            alert->SetAlertSound(GetNullableString(value, key));
        else if (key == "ReminderSound")
            alert->SetReminderSound(GetNullableString(value, key));
        else if (key == "StartTime")
            alert->SetStartTime(GetTimeOfDay(value, key));
        else if (key == "EndTime")
            alert->SetEndTime(GetTimeOfDay(value, key));
        else if (key == "AlertInterval")
            alert->SetAlertInterval(GetInt32(value, key));
        else if (key == "ReminderOffset")
            alert->SetReminderOffset(GetInt32(value, key));
        else if (key == "ReminderVolume")
            alert->SetReminderVolume(GetInt32(value, key));
        else if (key == "AlertVolume")
            alert->SetAlertVolume(GetInt32(value, key));
        else if (key == "IsEnabled")
            alert->SetIsEnabled(GetBool(value, key));
        else
            for (int day = 0; day < 7; ++day)
                if (key == DayNames[day])
                    ReadDay(value, key, alert->GetDay(day));
    }
    return alert;
}

} // namespace

std::string Write(const AlertList& alerts)
{
    JsonWriter json;
    json.BeginArray();
    for (const auto& alert : alerts) {
        json.BeginObject();
        json.Key("Id").String(alert->IdValue());
        json.Key("Title").String(alert->TitleValue());
        json.Key("SortOrder").Int(alert->SortOrder());
        json.Key("AlertSound").String(alert->AlertSoundValue());
        json.Key("ReminderSound").String(alert->ReminderSoundValue());
        json.Key("StartTime").String(TimeSpanText::Format(alert->StartTime()));
        json.Key("EndTime").String(TimeSpanText::Format(alert->EndTime()));
        json.Key("AlertInterval").Int(alert->AlertInterval());
        json.Key("ReminderOffset").Int(alert->ReminderOffset());
        json.Key("ReminderVolume").Int(alert->ReminderVolume());
        json.Key("AlertVolume").Int(alert->AlertVolume());
        json.Key("IsEnabled").Bool(alert->IsEnabled());
        for (int day = 0; day < 7; ++day)
            json.Key(DayNames[day]).BeginObject().Key("IsEnabled").Bool(alert->GetDay(day).IsEnabled()).EndObject();
        json.EndObject();
    }
    json.EndArray();
    return json.Take();
}

namespace {

template <class Text> AlertList ReadFrom(const Text& text, bool* repaired)
{
    const auto wellFormed = StringUtils::RepairUtf8(text);
    if (repaired)
        *repaired = wellFormed.has_value();
    simdjson::dom::parser parser;
    const auto root = wellFormed ? JsonReader::Parse(parser, *wellFormed) : JsonReader::Parse(parser, text);
    if (JsonReader::IsNull(root))
        return {};
    simdjson::dom::array array;
    if (root.get(array))
        throw JsonReadError("The alerts are not a JSON array.");
    AlertList alerts;
    for (const auto element : array) {
        // A null entry holds no alert; the entries around it are kept.
        if (JsonReader::IsNull(element))
            continue;
        simdjson::dom::object object;
        if (element.get(object))
            throw JsonReadError("An alert is not a JSON object.");
        alerts.push_back(ReadAlert(object));
    }
    return alerts;
}

} // namespace

AlertList Read(std::string_view text, bool* repaired)
{
    return ReadFrom(text, repaired);
}

AlertList Read(const std::string& text, bool* repaired)
{
    return ReadFrom(text, repaired);
}

} // namespace Chimora::AlertJson
