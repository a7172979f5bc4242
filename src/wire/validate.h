// Checks of what a client sends against the protocol table, and the cleaning of names.
// Each check answers nothing when the message fits, or the rule it breaks in words fit for
// a log line ("val 99 above the maximum 70").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "wire/codec.h"

namespace kite::wire {

using Rule = std::optional<std::string>;

// The fields of one value, unpacked or read in place from a verified buffer (the text then
// points into that buffer).
struct ValueView {
  ValueKind kind;
  int32_t i;
  float f;
  bool b;
  std::string_view s;
  double d;
};
ValueView View(const ValueT& value);
ValueView View(const Value& value);

// A value against its row of the table: kind, then range (ints, floats: finite and within [min, max]),
// length in characters and the allowed list (strings). A player reference is only kind-checked
// here; whether it names a member is the room's question.
Rule CheckValue(const ValueRow& declared, const ValueView& value);
inline Rule CheckValue(const ValueRow& declared, const ValueT& value) { return CheckValue(declared, View(value)); }

// A call's argument list: count, then each argument in order; unpacked, or in place (null: none).
Rule CheckArgs(const CallRow& call, const Values& args);
Rule CheckArgs(const CallRow& call, const flatbuffers::Vector<flatbuffers::Offset<Value>>* args);

// The target must be the call's own; the view use must be one the call allows.
Rule CheckTarget(const CallRow& call, Target target);
Rule CheckViewUse(const CallRow& call, ViewUse use);

// A property write: the key exists in `table`, its value fits; its row is returned through
// `declared` for the writer check.
Rule CheckProperty(const std::vector<PropertyRow>& table, const PropertyT& property, const PropertyRow** declared);

// Characters (code points) of UTF-8 text; invalid bytes count one each.
size_t CharCount(std::string_view text);

// A nickname or room name as the service keeps it: invalid UTF-8 bytes and control
// characters removed, then cut to kMaxNameChars characters.
std::string CleanName(std::string_view raw);

const char* ArgTypeName(ArgType type);

// An account service's address as a server names it: "http://HOST:PORT" or
// "https://HOST:PORT" (HOST a name, an IPv4 address or a bracketed IPv6 one), with no user
// part, path, query or fragment; a single trailing "/" is allowed.
Rule CheckServiceUrl(std::string_view url);

}  // namespace kite::wire
