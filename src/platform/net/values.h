// Conversion between the game's typed values and the wire's, with the protocol table's checks
// on the way in and on the way out. Each answers nothing when all is well, or the broken rule
// in words for a log line.
#pragma once

#include "platform/net/events.h"
#include "wire/validate.h"

namespace kite::net {

wire::ValuePtr ToWire(const Value& value);
Value FromWire(const wire::ValueT& value);  // of a value that passed wire::CheckValue

// Received (id, value) pairs of `table` into names and values; the first unknown key or
// ill-typed value refuses the whole list.
wire::Rule ReadProperties(const std::vector<wire::PropertyRow>& table, const wire::Properties& in,
                          Properties& out);
// Named values for sending: every name must be in `table` and its value must fit.
wire::Rule WriteProperties(const std::vector<wire::PropertyRow>& table, const Properties& in,
                           wire::Properties& out);

// A call's arguments, checked against the call's row.
wire::Rule ReadArgs(const wire::CallRow& call, const wire::Values& in, Args& out);
wire::Rule WriteArgs(const wire::CallRow& call, const Args& in, wire::Values& out);

}  // namespace kite::net
