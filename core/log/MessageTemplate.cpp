// SPDX-License-Identifier: MIT
#include "MessageTemplate.h"

#include "JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Chimora {
namespace {

// Parses a message template into literal and hole tokens, and fills the holes with property
// values. The constructor splits the text once and records each distinct hole name in order of
// first appearance. RenderMessage later fills holes by name from a property list, so a name used
// twice shows the same value both times. AppendLogValue writes values for readable text, and
// AppendLogValueJson writes them for JSON lines.
bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

void AppendText(std::vector<MessageTemplate::Token>& tokens, std::string_view text)
{
    // Adjacent literal characters merge into one token, so no two literal tokens are ever next to
    // each other.
    if (!tokens.empty() && tokens.back().name.empty())
        tokens.back().text += text;
    else
        tokens.push_back({std::string(text), {}, {}});
}

} // namespace

MessageTemplate::MessageTemplate(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Doubled braces are escapes: "{{" and "}}" each add one brace as literal text.
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            AppendText(_tokens, text.substr(i, 1));
            i += 2;
            continue;
        }
        if (c != '{') {
            AppendText(_tokens, text.substr(i, 1));
            ++i;
            continue;
        }
        const size_t close = text.find('}', i);
        // A '{' with no '}' after it turns the rest of the text into literal text.
        if (close == std::string_view::npos) {
            AppendText(_tokens, text.substr(i));
            break;
        }
        std::string_view inside = text.substr(i + 1, close - i - 1);
        // One leading '@' or '$' is dropped from the name but kept in the hole's text.
        if (!inside.empty() && (inside[0] == '@' || inside[0] == '$'))
            inside.remove_prefix(1);
        const size_t colon = inside.find(':');
        const std::string_view name = inside.substr(0, colon);
        // An invalid name leaves the '{' as literal text and scanning resumes just after it, so
        // "{a b}" stays as text, its '}' added as a plain character.
        if (name.empty() || !std::all_of(name.begin(), name.end(), IsNameChar)) {
            AppendText(_tokens, text.substr(i, 1));
            ++i;
            continue;
        }
        // In "{Count:l}" the name is Count and the format is "l"; everything after the first colon
        // is format.
        Token token{std::string(text.substr(i, close - i + 1)), std::string(name),
                    colon == std::string_view::npos ? std::string() : std::string(inside.substr(colon + 1))};
        // Each name is kept once, so "{A} {B} {A}" lists A and B, and two arguments fill three
        // holes.
        if (std::find(_names.begin(), _names.end(), token.name) == _names.end())
            _names.push_back(token.name);
        _tokens.push_back(std::move(token));
        i = close + 1;
    }
}

void AppendLogValue(std::string& out, const LogValue& value, bool literal)
{
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                out += "null";
            } else if constexpr (std::is_same_v<T, bool>) {
                out += v ? "True" : "False";
            } else if constexpr (std::is_same_v<T, std::string>) {
                if (literal) {
                    out += v;
                } else {
                    out += '"';
                    out += v;
                    out += '"';
                }
            } else {
                // to_chars writes the shortest form that reads back to the same double; non-finite
                // doubles come out as inf or nan here.
                char buffer[32];
                out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
            }
        },
        value);
}

void AppendLogValueJson(std::string& out, const LogValue& value)
{
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                out += "null";
            } else if constexpr (std::is_same_v<T, bool>) {
                out += v ? "true" : "false";
            } else if constexpr (std::is_same_v<T, std::string>) {
                JsonWriter::AppendEscaped(out, v);
            } else if constexpr (std::is_same_v<T, double>) {
                // JSON has no NaN or infinity, so those values are written as null.
                if (std::isfinite(v)) {
                    char buffer[32];
                    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
                } else {
                    out += "null";
                }
            } else {
                char buffer[32];
                out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
            }
        },
        value);
}

std::string RenderMessage(const MessageTemplate& tmpl, const LogProperties& properties, bool literalStrings)
{
    std::string out;
    for (const auto& token : tmpl.Tokens()) {
        if (token.name.empty()) {
            out += token.text;
            continue;
        }
        const auto found =
            std::find_if(properties.begin(), properties.end(), [&](const auto& p) { return p.first == token.name; });
        // A hole with no matching property keeps its text as written, such as "{Count}".
        if (found == properties.end())
            out += token.text;
        else
            AppendLogValue(out, found->second, literalStrings || token.format.find('l') != std::string::npos);
    }
    return out;
}

} // namespace Chimora
