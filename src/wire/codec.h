// Encoding and decoding of packets, and builders for the values they carry. The message
// types are the generated object-API structs of kite.fbs (`kite::wire::RpcT` and so on).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wire/protocol.h"

namespace kite::wire {

using Bytes = std::vector<uint8_t>;
using ValuePtr = std::unique_ptr<ValueT>;
using Values = std::vector<ValuePtr>;
using PropertyPtr = std::unique_ptr<PropertyT>;
using Properties = std::vector<PropertyPtr>;

// A finished packet holding one message body.
template <typename Message>
Bytes Encode(Message message);
Bytes EncodePacket(const PacketT& packet);

// The packet in `bytes`, or nothing when the Verifier refuses the buffer (no field of a
// refused buffer is read) or the body is empty.
std::optional<PacketT> Decode(std::span<const uint8_t> bytes);
// The same checks without unpacking: the verified packet read in place inside `bytes` (valid
// as long as they are), or null; its body is one of the union's known messages.
const Packet* Verify(std::span<const uint8_t> bytes);

// Finishes the packet whose body of `type` was built last in `builder` and clears the
// builder for the next one; it keeps its memory, so a reused builder does not allocate.
Bytes FinishPacket(flatbuffers::FlatBufferBuilder& builder, Body type, flatbuffers::Offset<void> body);
// A copy of verified `values` (null: none) into `builder`, every field as it came.
flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<Value>>> CopyValues(
    flatbuffers::FlatBufferBuilder& builder, const flatbuffers::Vector<flatbuffers::Offset<Value>>* values);

// The type of the body of a decoded packet, and its name ("Rpc", "Hello", ...).
inline Body BodyType(const PacketT& packet) { return packet.body.type; }
const char* BodyName(Body body);

// The body as message type T, or null when the packet holds another message.
template <typename Message>
const Message* As(const PacketT& packet) {
  if (packet.body.type != BodyUnionTraits<Message>::enum_value) return nullptr;
  return static_cast<const Message*>(packet.body.value);
}

ValuePtr IntValue(int32_t value);
ValuePtr FloatValue(float value);
ValuePtr BoolValue(bool value);
ValuePtr StringValue(std::string value);
ValuePtr PlayerValue(int32_t actor);
ValuePtr DoubleValue(double value);
ValuePtr CopyValue(const ValueT& value);

// Builds an argument list: Args(IntValue(1), StringValue("Dhil")).
template <typename... V>
Values Args(V&&... values) {
  Values list;
  (list.push_back(std::forward<V>(values)), ...);
  return list;
}

PropertyPtr MakeProperty(uint16_t key, ValuePtr value);
Properties CopyProperties(const Properties& properties);

// Pose helpers: the object API keeps structs in unique pointers.
std::unique_ptr<Vec3> MakeVec3(float x, float y, float z);
std::unique_ptr<Quat> MakeQuat(float x, float y, float z, float w);

template <typename Message>
Bytes Encode(Message message) {
  PacketT packet;
  packet.body.Set(std::move(message));
  return EncodePacket(packet);
}

}  // namespace kite::wire
