/*
 * Converts values, property tables and call arguments between the client's types and the wire's,
 * checking them against the declared tables. Properties travel under numeric ids and are held by
 * name, so the table row supplies the translation each way. Each function returns the broken rule,
 * or nothing when the data passes.
 */
#include "platform/net/values.h"

#include <algorithm>

namespace kite::net {

using namespace kite::wire;

wire::ValuePtr ToWire(const Value& value) {
    struct {
        ValuePtr operator()(int32_t v) const { return IntValue(v); }
        ValuePtr operator()(float v) const { return FloatValue(v); }
        ValuePtr operator()(bool v) const { return BoolValue(v); }
        ValuePtr operator()(const std::string& v) const { return StringValue(v); }
        ValuePtr operator()(PlayerRef v) const { return PlayerValue(v.actor); }
        ValuePtr operator()(double v) const { return DoubleValue(v); }
    } convert;
    return std::visit(convert, value);
}

Value FromWire(const wire::ValueT& value) {
    switch (value.kind) {
        case ValueKind::Int:
            return value.i;
        case ValueKind::Float:
            return value.f;
        case ValueKind::Bool:
            return value.b;
        case ValueKind::String:
            return value.s;
        case ValueKind::Player:
            // A player travels in the same integer field as an Int; only the kind tells them
            // apart.
            return PlayerRef{value.i};
        case ValueKind::Double:
            return value.d;
    }
    return value.i;
}

Rule ReadProperties(const std::vector<PropertyRow>& table, const wire::Properties& in,
                    Properties& out) {
    // Collected aside, so `out` keeps its old contents when a later property fails.
    Properties read;
    for (const PropertyPtr& p : in) {
        if (!p) return std::string("an empty property");
        const PropertyRow* declared = nullptr;
        if (Rule rule = CheckProperty(table, *p, &declared)) return rule;
        // If a property occurs twice in one message, the later value wins.
        read[declared->value.name] = FromWire(*p->value);
    }
    out = std::move(read);
    return std::nullopt;
}

Rule WriteProperties(const std::vector<PropertyRow>& table, const Properties& in,
                     wire::Properties& out) {
    if (in.size() > kMaxPropertiesPerMessage)
        return std::string("too many properties in one message");
    wire::Properties written;
    // Not a structured binding: clang (the fuzz targets' compiler) will not capture one.
    for (const auto& entry : in) {
        const std::string& name = entry.first;
        const Value& value = entry.second;
        // A linear search by name; an undeclared name rejects the whole set.
        auto row = std::find_if(table.begin(), table.end(),
                                [&](const PropertyRow& s) { return s.value.name == name; });
        if (row == table.end()) return "unknown property \"" + name + "\"";
        PropertyPtr p = MakeProperty(row->id, ToWire(value));
        // The same check that ReadProperties applies on receipt, so a value of ours that breaks
        // the table is caught before sending.
        if (Rule rule = CheckProperty(table, *p, nullptr)) return rule;
        written.push_back(std::move(p));
    }
    out = std::move(written);
    return std::nullopt;
}

Rule ReadArgs(const CallRow& call, const Values& in, Args& out) {
    // Checked before `out` is cleared and before any pointer is dereferenced, so a refused call
    // leaves `out` as it was.
    if (Rule rule = CheckArgs(call, in)) return rule;
    out.clear();
    for (const ValuePtr& v : in) out.push_back(FromWire(*v));
    return std::nullopt;
}

Rule WriteArgs(const CallRow& call, const Args& in, Values& out) {
    out.clear();
    for (const Value& v : in) out.push_back(ToWire(v));
    // The check works on wire values, so here it follows the conversion. On failure `out` already
    // holds the refused arguments, and the caller must look at the result before using them.
    return CheckArgs(call, out);
}

}  // namespace kite::net
