#include "wire/codec.h"

namespace kite::wire {

namespace {
// Chosen: messages nest at most three tables deep (RoomJoined > Member > Property > Value);
// a deeper or wider buffer is not one of ours.
constexpr flatbuffers::uoffset_t kMaxDepth = 16;
constexpr flatbuffers::uoffset_t kMaxTables = 4096;

ValuePtr MakeValue(ValueKind kind) {
  auto v = std::make_unique<ValueT>();
  v->kind = kind;
  return v;
}
}  // namespace

Bytes EncodePacket(const PacketT& packet) {
  flatbuffers::FlatBufferBuilder builder(256);
  builder.Finish(Packet::Pack(builder, &packet));
  return Bytes(builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize());
}

const Packet* Verify(std::span<const uint8_t> bytes) {
  flatbuffers::Verifier verifier(bytes.data(), bytes.size(), kMaxDepth, kMaxTables);
  if (!VerifyPacketBuffer(verifier)) return nullptr;
  const Packet* packet = GetPacket(bytes.data());
  // A body type without its table passes the Verifier, and so does a type this side does not
  // know (newer readers' forward compatibility); neither is a message.
  if (packet->body_type() == Body::NONE || packet->body_type() > Body::MAX || !packet->body()) return nullptr;
  return packet;
}

std::optional<PacketT> Decode(std::span<const uint8_t> bytes) {
  const Packet* packet = Verify(bytes);
  if (!packet) return std::nullopt;
  PacketT result;
  packet->UnPackTo(&result);
  if (!result.body.value) return std::nullopt;  // a type whose table could not be read as it
  return result;
}

Bytes FinishPacket(flatbuffers::FlatBufferBuilder& builder, Body type, flatbuffers::Offset<void> body) {
  builder.Finish(CreatePacket(builder, type, body));
  Bytes bytes(builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize());
  builder.Clear();
  return bytes;
}

flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<Value>>> CopyValues(
    flatbuffers::FlatBufferBuilder& builder, const flatbuffers::Vector<flatbuffers::Offset<Value>>* values) {
  if (!values) return 0;
  // Chosen: the argument lists of the table are short; more than this is copied all the same.
  constexpr size_t kInlineValues = 8;
  flatbuffers::Offset<Value> few[kInlineValues];
  std::vector<flatbuffers::Offset<Value>> spill;
  flatbuffers::Offset<Value>* copies = few;
  if (values->size() > kInlineValues) {
    spill.resize(values->size());
    copies = spill.data();
  }
  for (flatbuffers::uoffset_t k = 0; k < values->size(); ++k) {
    const Value* v = values->Get(k);
    // An empty string is written as none, as the object API packs it.
    flatbuffers::Offset<flatbuffers::String> s = v->s() && v->s()->size() ? builder.CreateString(v->s()) : 0;
    copies[k] = CreateValue(builder, v->kind(), v->i(), v->f(), v->b(), s, v->d());
  }
  return builder.CreateVector(copies, values->size());
}

const char* BodyName(Body body) { return EnumNameBody(body); }

ValuePtr IntValue(int32_t value) {
  ValuePtr v = MakeValue(ValueKind::Int);
  v->i = value;
  return v;
}

ValuePtr FloatValue(float value) {
  ValuePtr v = MakeValue(ValueKind::Float);
  v->f = value;
  return v;
}

ValuePtr BoolValue(bool value) {
  ValuePtr v = MakeValue(ValueKind::Bool);
  v->b = value;
  return v;
}

ValuePtr StringValue(std::string value) {
  ValuePtr v = MakeValue(ValueKind::String);
  v->s = std::move(value);
  return v;
}

ValuePtr DoubleValue(double value) {
  ValuePtr v = MakeValue(ValueKind::Double);
  v->d = value;
  return v;
}

ValuePtr PlayerValue(int32_t actor) {
  ValuePtr v = MakeValue(ValueKind::Player);
  v->i = actor;
  return v;
}

ValuePtr CopyValue(const ValueT& value) { return std::make_unique<ValueT>(value); }

PropertyPtr MakeProperty(uint16_t key, ValuePtr value) {
  auto p = std::make_unique<PropertyT>();
  p->key = key;
  p->value = std::move(value);
  return p;
}

Properties CopyProperties(const Properties& properties) {
  Properties copy;
  for (const PropertyPtr& p : properties) copy.push_back(std::make_unique<PropertyT>(*p));
  return copy;
}

std::unique_ptr<Vec3> MakeVec3(float x, float y, float z) { return std::make_unique<Vec3>(x, y, z); }
std::unique_ptr<Quat> MakeQuat(float x, float y, float z, float w) { return std::make_unique<Quat>(x, y, z, w); }

}  // namespace kite::wire
