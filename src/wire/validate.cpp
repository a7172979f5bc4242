/*
 * Matches what a client sent against the rows of the protocol tables and reduces untrusted text to
 * something printable. Argument lists and property writes both end in CheckValue, which sees
 * unpacked and in-place values alike through a ValueView. An empty Rule means the value fits;
 * otherwise the first broken rule is returned and the later ones are not looked at. Counting and
 * cleaning share one UTF-8 decoder, so a length limit and a cleaned name agree on what a character
 * is. Nothing is stored between calls.
 */
#include "wire/validate.h"

#include <cmath>
#include <sstream>

#include "wire/endpoint.h"

namespace kite::wire {

namespace {

// Falls back to Int for a number outside the enum, so CheckValue asks KnownKind first; without
// that order an unknown kind would pass as an Int.
ArgType KindType(ValueKind kind) {
  switch (kind) {
    case ValueKind::Int: return ArgType::Int;
    case ValueKind::Float: return ArgType::Float;
    case ValueKind::Bool: return ArgType::Bool;
    case ValueKind::String: return ArgType::String;
    case ValueKind::Player: return ArgType::Player;
    case ValueKind::Double: return ArgType::Double;
  }
  return ArgType::Int;
}

// The FlatBuffers verifier checks a buffer's structure, not whether an enum byte is a declared
// value, so the range is tested here.
bool KnownKind(ValueKind kind) { return kind >= ValueKind::MIN && kind <= ValueKind::MAX; }

// Stream formatting drops trailing zeros: 70.0 reads "70", where std::to_string would give
// "70.000000". It keeps six significant digits, so large numbers are rounded in the message, never
// in the check.
std::string Number(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

Rule CheckRange(const ValueRow& declared, double value) {
  // NaN compares false with both bounds and would slip through the two tests below. Both bounds
  // are themselves allowed values.
  if (!std::isfinite(value)) return declared.name + " is not a finite number";
  if (value < declared.min) return declared.name + " " + Number(value) + " below the minimum " + Number(declared.min);
  if (value > declared.max) return declared.name + " " + Number(value) + " above the maximum " + Number(declared.max);
  return std::nullopt;
}

// Length of the UTF-8 sequence that starts with `lead`, 0 for a byte that cannot start one.
size_t SequenceLength(unsigned char lead) {
  // Bytes 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only start overlong forms,
  // and 0xF5 upward would pass U+10FFFF; all of these give 0.
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Decodes the code point at text[at] of `length` bytes; -1 when the sequence is malformed.
long CodePoint(std::string_view text, size_t at, size_t length) {
  // Must precede the reads below: it turns away a bad lead byte (length 0) and a sequence cut off
  // by the end of the text.
  if (length == 0 || at + length > text.size()) return -1;
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[at + k]); };
  if (length == 1) return byte(0);
  // The mask keeps the lead byte's payload bits, 0x0F for three bytes. E2 82 AC gives 0x02, then
  // 0x82, then 0x20AC.
  long cp = byte(0) & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (byte(k) & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are not text.
  static constexpr long kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  // The table is indexed by length: E0 80 80 decodes to 0, below the 0x800 that three bytes must
  // reach, so it is refused.
  if (cp < kMinimum[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return -1;
  return cp;
}

// Covers the control codes below the space, DEL, and the second control block up to U+009F.
bool IsControl(long cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

}  // namespace

const char* ArgTypeName(ArgType type) {
  switch (type) {
    case ArgType::Int: return "int";
    case ArgType::Float: return "float";
    case ArgType::Bool: return "bool";
    case ArgType::String: return "string";
    case ArgType::Player: return "player";
    case ArgType::Double: return "double";
  }
  return "?";
}

// The view borrows the value's text, so it must not outlive the value.
ValueView View(const ValueT& value) { return {value.kind, value.i, value.f, value.b, value.s, value.d}; }

ValueView View(const Value& value) {
  // A string field left out of the buffer is null; it is checked as empty text, which passes the
  // length limit but fails an allowed list without an empty entry.
  std::string_view s = value.s() ? value.s()->string_view() : std::string_view();
  return {value.kind(), value.i(), value.f(), value.b(), s, value.d()};
}

Rule CheckValue(const ValueRow& declared, const ValueView& value) {
  if (!KnownKind(value.kind)) return declared.name + " has an unknown kind";
  if (KindType(value.kind) != declared.type)
    return declared.name + " is " + ArgTypeName(KindType(value.kind)) + ", expected " + ArgTypeName(declared.type);
  switch (declared.type) {
    case ArgType::Int: return CheckRange(declared, value.i);
    case ArgType::Float: return CheckRange(declared, value.f);
    case ArgType::Double: return CheckRange(declared, value.d);
    case ArgType::Bool:
    case ArgType::Player: return std::nullopt;
    case ArgType::String:
      if (CharCount(value.s) > declared.maxChars)
        return declared.name + " longer than " + std::to_string(declared.maxChars) + " characters";
      if (!declared.oneOf.empty()) {
        // The comparison is byte for byte, so case and surrounding spaces count.
        for (const std::string& allowed : declared.oneOf)
          if (allowed == value.s) return std::nullopt;
        // The refused text comes from the client; CleanName strips line breaks and cuts it to
        // kMaxNameChars before it enters a log line.
        return declared.name + " \"" + CleanName(value.s) + "\" is not an allowed value";
      }
      return std::nullopt;
  }
  return std::nullopt;
}

Rule CheckArgs(const CallRow& call, const Values& args) {
  // Equal counts are what make indexing call.args by k valid in the loop.
  if (args.size() != call.args.size())
    return std::to_string(args.size()) + " arguments, the call takes " + std::to_string(call.args.size());
  for (size_t k = 0; k < args.size(); ++k) {
    // An unpacked list holds pointers, and a null one would be dereferenced on the next line.
    if (!args[k]) return call.args[k].name + " is missing";
    if (Rule rule = CheckValue(call.args[k], *args[k])) return rule;
  }
  return std::nullopt;
}

Rule CheckArgs(const CallRow& call, const flatbuffers::Vector<flatbuffers::Offset<Value>>* args) {
  size_t count = args ? args->size() : 0;
  if (count != call.args.size())
    return std::to_string(count) + " arguments, the call takes " + std::to_string(call.args.size());
  for (size_t k = 0; k < count; ++k)
    if (Rule rule = CheckValue(call.args[k], View(*args->Get(static_cast<flatbuffers::uoffset_t>(k))))) return rule;
  return std::nullopt;
}

Rule CheckTarget(const CallRow& call, Target target) {
  if (target == call.target) return std::nullopt;
  // The sent target may lie outside the enum, so only a value in range is passed to TargetName.
  const char* sent = target >= Target::MIN && target <= Target::MAX ? TargetName(target) : "unknown";
  return std::string("target ") + sent + ", the call goes to " + TargetName(call.target);
}

Rule CheckViewUse(const CallRow& call, ViewUse use) {
  // Each use is one bit: a call with views 5 (own kite and match view) masked with kOtherKite, 2,
  // gives 0 and is refused.
  if (call.views & use) return std::nullopt;
  switch (use) {
    case kOwnKite: return std::string("not allowed through the sender's own kite view");
    case kOtherKite: return std::string("not allowed through another player's kite view");
    case kMatchView: return std::string("not allowed through the match view");
  }
  return std::string("not allowed through that view");
}

// Writes `declared` only on success, and a caller that doesn't need the row may pass null. The row
// points into `table`, so it is valid only while that table lives.
Rule CheckProperty(const std::vector<PropertyRow>& table, const PropertyT& property, const PropertyRow** declared) {
  const PropertyRow* row = nullptr;
  for (const PropertyRow& candidate : table)
    if (candidate.id == property.key) row = &candidate;
  if (!row) return "unknown property " + std::to_string(property.key);
  if (!property.value) return row->value.name + " has no value";
  if (Rule rule = CheckValue(row->value, *property.value)) return rule;
  if (declared) *declared = row;
  return std::nullopt;
}

size_t CharCount(std::string_view text) {
  size_t count = 0;
  for (size_t at = 0; at < text.size(); ++count) {
    size_t length = SequenceLength(static_cast<unsigned char>(text[at]));
    // A malformed sequence advances one byte and counts one, so the loop always moves on: 'a',
    // 0xFF, 'b' counts 3.
    at += CodePoint(text, at, length) < 0 ? 1 : length;
  }
  return count;
}

std::string CleanName(std::string_view raw) {
  std::string clean;
  size_t chars = 0;
  // Only kept characters use up the limit, and whole sequences are copied, so the cut never splits
  // one. The result is empty when nothing survives.
  for (size_t at = 0; at < raw.size() && chars < kMaxNameChars;) {
    size_t length = SequenceLength(static_cast<unsigned char>(raw[at]));
    long cp = CodePoint(raw, at, length);
    if (cp < 0) {
      ++at;
      continue;
    }
    if (!IsControl(cp)) {
      clean.append(raw.substr(at, length));
      ++chars;
    }
    at += length;
  }
  return clean;
}

Rule CheckServiceUrl(std::string_view url) {
  constexpr size_t kMaxUrlBytes = 255;
  if (url.size() > kMaxUrlBytes) return "longer than 255 bytes";
  std::string_view rest;
  // The scheme is matched in lower case only.
  if (url.substr(0, 7) == "http://") rest = url.substr(7);
  else if (url.substr(0, 8) == "https://") rest = url.substr(8);
  else return "not http:// or https://";
  // Removes one slash at most; a second one is still there for the path test below and is refused.
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  if (rest.find_first_of("/?#") != std::string_view::npos) return "a path, query or fragment";
  if (rest.find('@') != std::string_view::npos) return "a user part";
  std::string why;
  std::optional<Endpoint> endpoint = ParseEndpoint(rest, std::nullopt, why);
  if (!endpoint) return why;
  // Read only after ParseEndpoint has accepted the text, because front() on an empty view is
  // undefined.
  const bool bracketed = rest.front() == '[';
  const char* allowed =
      bracketed ? "0123456789abcdefABCDEF:." : "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.";
  // The dot is allowed inside brackets for IPv6 addresses that end in IPv4 notation.
  if (endpoint->host.find_first_not_of(allowed) != std::string::npos)
    return bracketed ? "a bad IPv6 address" : "a host that is not a name or an address";
  return std::nullopt;
}

}  // namespace kite::wire
