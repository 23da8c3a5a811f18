// SPDX-License-Identifier: MIT
#include "AlertJson.h"

#include "JsonReader.h"
#include "JsonWriter.h"
#include "StringUtils.h"
#include "TimeSpanText.h"

#include <optional>
#include <string_view>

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
    // The texts go in at once, each as the constructor sets it unless the file gives it; the id is nearly always
    // there, so a fresh one is only made for a record without one.
    auto alert = std::make_shared<AlertItem>(std::nullopt);
    std::optional<NullableString> id;
    NullableString title = std::string();
    NullableString alertSound = std::string();
    NullableString reminderSound = std::string();
    for (const auto field : object) {
        const std::string_view key = field.key;
        const auto value = field.value;
        if (key == "Id")
            id = GetNullableString(value, key);
        else if (key == "Title")
            title = GetNullableString(value, key);
        else if (key == "SortOrder")
            alert->SetSortOrder(GetInt32(value, key));
        else if (key == "AlertSound")
            alertSound = GetNullableString(value, key);
        else if (key == "ReminderSound")
            reminderSound = GetNullableString(value, key);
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
    alert->SetTexts(id ? std::move(*id) : AlertItem::NewId(), std::move(title), std::move(alertSound),
                    std::move(reminderSound));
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

// One parse takes about this much of a long list, so the parser's buffers stay small and are reused for the next
// piece: a 5 MB list then costs a few hundred kilobytes of fresh memory instead of three times its size.
constexpr size_t PieceBytes = 64 << 10;

bool IsJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void ReadItems(simdjson::dom::array array, AlertList& alerts)
{
    for (const auto element : array) {
        // A null entry holds no alert; the entries around it are kept.
        if (JsonReader::IsNull(element))
            continue;
        simdjson::dom::object object;
        if (element.get(object))
            throw JsonReadError("An alert is not a JSON object.");
        alerts.push_back(ReadAlert(object));
    }
}

// A list in the written layout (alerts joined by "},{") is parsed a piece at a time, each piece cut after an
// alert's closing brace and parsed as a list of its own. A cut that falls inside a text leaves that piece with an
// unclosed string, so every piece parses only when every cut lies between alerts, and the pieces' alerts are then
// exactly the whole list's. Anything else (another layout, an error anywhere) gives nullopt, and the caller reads
// the whole text at once: the same list, or the error that the whole text gives.
std::optional<AlertList> ReadInPieces(std::string_view text, size_t pieceBytes)
{
    text = JsonReader::WithoutBom(text);
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsJsonSpace(text[begin]))
        ++begin;
    while (end > begin && IsJsonSpace(text[end - 1]))
        --end;
    if (end - begin < 2 || text[begin] != '[' || text[end - 1] != ']')
        return std::nullopt;
    const auto items = text.substr(begin + 1, end - begin - 2);
    simdjson::dom::parser parser;
    std::string piece;
    AlertList alerts;
    try {
        for (size_t at = 0; at <= items.size();) {
            size_t stop = items.size();
            if (items.size() - at > pieceBytes)
                if (const auto cut = items.find("},{", at + pieceBytes); cut != std::string_view::npos)
                    stop = cut + 1;
            const auto part = items.substr(at, stop - at);
            // simdjson reads a little past the end: the padding stays inside the string's capacity.
            piece.reserve(part.size() + 2 + simdjson::SIMDJSON_PADDING);
            piece.assign(1, '[');
            piece.append(part);
            piece.push_back(']');
            simdjson::dom::array array;
            if (parser.parse(piece.data(), piece.size(), false).get(array))
                return std::nullopt;
            ReadItems(array, alerts);
            at = stop + 1;
        }
    } catch (const JsonReadError&) {
        return std::nullopt;
    }
    return alerts;
}

template <class Text> AlertList ReadWhole(const Text& text)
{
    simdjson::dom::parser parser;
    const auto root = JsonReader::Parse(parser, text);
    if (JsonReader::IsNull(root))
        return {};
    simdjson::dom::array array;
    if (root.get(array))
        throw JsonReadError("The alerts are not a JSON array.");
    AlertList alerts;
    ReadItems(array, alerts);
    return alerts;
}

template <class Text> AlertList ReadFrom(const Text& text, bool* repaired, size_t pieceBytes)
{
    // Checking is far quicker than the repair's own scan, and nearly every file is well-formed.
    const bool wellFormed = simdjson::validate_utf8(text.data(), text.size());
    const auto fixed = wellFormed ? std::nullopt : StringUtils::RepairUtf8(text);
    if (repaired)
        *repaired = fixed.has_value();
    if (auto alerts = ReadInPieces(fixed ? std::string_view(*fixed) : std::string_view(text), pieceBytes))
        return std::move(*alerts);
    return fixed ? ReadWhole(*fixed) : ReadWhole(text);
}

} // namespace

AlertList Read(std::string_view text, bool* repaired)
{
    return ReadFrom(text, repaired, PieceBytes);
}

AlertList Read(const std::string& text, bool* repaired)
{
    return ReadFrom(text, repaired, PieceBytes);
}

AlertList ReadInPiecesOf(std::string_view text, size_t pieceBytes, bool* repaired)
{
    return ReadFrom(text, repaired, pieceBytes);
}

} // namespace Chimora::AlertJson
