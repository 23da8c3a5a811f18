// SPDX-License-Identifier: MIT
#pragma once

#include "LogValue.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Chimora {

// A message template such as "Loaded alerts from database: {Count}". Its named holes are filled from the
// call's arguments in order; a hole with no argument stays as written, and extra arguments are dropped.
class MessageTemplate {
public:
    struct Token {
        std::string text;   // literal text, or the hole as written ("{Count}")
        std::string name;   // the property name; empty for literal text
        std::string format; // what follows ':' inside the hole
    };

    explicit MessageTemplate(std::string_view text);

    const std::vector<Token>& Tokens() const { return _tokens; }
    // Names of the holes, in order of first appearance.
    const std::vector<std::string>& PropertyNames() const { return _names; }

private:
    std::vector<Token> _tokens;
    std::vector<std::string> _names;
};

using LogProperties = std::vector<std::pair<std::string, LogValue>>;

// Renders a value as message text: strings quoted unless literal is set (":l" / ":lj").
void AppendLogValue(std::string& out, const LogValue& value, bool literal);
// Renders a value as JSON.
void AppendLogValueJson(std::string& out, const LogValue& value);

std::string RenderMessage(const MessageTemplate& tmpl, const LogProperties& properties, bool literalStrings);

} // namespace Chimora
