#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <tuple>

#include "wire/codec.h"

namespace kite::wire {
namespace {

Bytes SampleCall() {
  RpcT rpc;
  rpc.view = 1001;
  rpc.call = CallId("SendKhech_Dhil_Data");
  rpc.target = Target::Others;
  rpc.args = Args(FloatValue(16.f), StringValue("Dhil"));
  return Encode(std::move(rpc));
}

TEST(Codec, EveryArgumentKindSurvivesTheRoundTrip) {
  RpcEventT event;
  event.sender = 2;
  event.view = kMatchViewId;
  event.call = 7;
  event.args = Args(IntValue(-5), FloatValue(2.5f), BoolValue(true), StringValue("नमस्ते"), PlayerValue(3));
  Bytes bytes = Encode(std::move(event));

  std::optional<PacketT> packet = Decode(bytes);
  ASSERT_TRUE(packet);
  ASSERT_EQ(BodyType(*packet), Body::RpcEvent);
  const RpcEventT& back = *packet->body.AsRpcEvent();
  EXPECT_EQ(back.sender, 2);
  EXPECT_EQ(back.view, kMatchViewId);
  ASSERT_EQ(back.args.size(), 5u);
  EXPECT_EQ(back.args[0]->kind, ValueKind::Int);
  EXPECT_EQ(back.args[0]->i, -5);
  EXPECT_EQ(back.args[1]->f, 2.5f);
  EXPECT_TRUE(back.args[2]->b);
  EXPECT_EQ(back.args[3]->s, "नमस्ते");
  EXPECT_EQ(back.args[4]->kind, ValueKind::Player);
  EXPECT_EQ(back.args[4]->i, 3);
}

// What the server relays: values read in place and copied into a new packet, every field
// as it came (also the fields of other kinds, and an empty string as none).
TEST(Codec, CopiedValuesKeepEveryField) {
  RpcT rpc;
  rpc.args = Args(IntValue(-5), FloatValue(2.5f), BoolValue(true), StringValue("नमस्ते"), PlayerValue(3),
                  DoubleValue(1e12 + 0.25), StringValue(""));
  rpc.args[0]->d = 7.5;  // a field the kind does not read travels all the same
  RpcT sent = rpc;
  Bytes bytes = Encode(std::move(rpc));
  const Packet* in = Verify(bytes);
  ASSERT_TRUE(in);

  flatbuffers::FlatBufferBuilder builder;
  auto event = CreateRpcEvent(builder, 2, 0, 0, CopyValues(builder, in->body_as_Rpc()->args()));
  std::optional<PacketT> out = Decode(FinishPacket(builder, Body::RpcEvent, event.Union()));
  ASSERT_TRUE(out);
  const RpcEventT& relayed = *out->body.AsRpcEvent();
  ASSERT_EQ(relayed.args.size(), sent.args.size());
  for (size_t k = 0; k < sent.args.size(); ++k) {
    const ValueT &got = *relayed.args[k], &want = *sent.args[k];
    EXPECT_EQ(std::tie(got.kind, got.i, got.f, got.b, got.s, got.d),
              std::tie(want.kind, want.i, want.f, want.b, want.s, want.d))
        << "argument " << k;
  }
  EXPECT_EQ(builder.GetSize(), 0u) << "the builder is left clear for the next packet";
}

TEST(Codec, EveryTruncationOfAValidPacketIsRefused) {
  Bytes bytes = SampleCall();
  ASSERT_TRUE(Decode(bytes));
  for (size_t length = 0; length < bytes.size(); ++length)
    EXPECT_FALSE(Decode(std::span(bytes.data(), length))) << "length " << length;
}

TEST(Codec, GarbageAndCorruptedOffsetsAreRefused) {
  std::mt19937 random(7);
  int decoded = 0;
  for (int round = 0; round < 2000; ++round) {
    Bytes bytes(1 + random() % 200);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    if (Decode(bytes)) ++decoded;
  }
  EXPECT_EQ(decoded, 0);

  // A root offset pointing past the end, and one pointing into the middle of itself.
  Bytes bytes = SampleCall();
  for (uint32_t root : {0xFFFFFFF0u, 2u, static_cast<uint32_t>(bytes.size())}) {
    Bytes corrupt = bytes;
    std::memcpy(corrupt.data(), &root, sizeof root);
    EXPECT_FALSE(Decode(corrupt)) << "root " << root;
  }
}

TEST(Codec, APacketWithoutABodyIsRefused) {
  PacketT empty;
  EXPECT_FALSE(Decode(EncodePacket(empty)));
  // A body type without its table passes the Verifier, and must not pass Decode.
  for (Body type : {Body::Hello, Body::Rpc, Body::MemberLeft}) {
    flatbuffers::FlatBufferBuilder builder;
    PacketBuilder packet(builder);
    packet.add_body_type(type);
    builder.Finish(packet.Finish());
    Bytes typeOnly(builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize());
    EXPECT_FALSE(Decode(typeOnly)) << BodyName(type);
  }
}

TEST(Codec, AFlippedByteEitherFailsOrDecodesToAPacketThatEncodesAgain) {
  // Under the address sanitizer this also shows that no flip makes Decode read outside.
  Bytes bytes = SampleCall();
  for (size_t at = 0; at < bytes.size(); ++at) {
    Bytes corrupt = bytes;
    corrupt[at] ^= 0xFF;
    if (std::optional<PacketT> packet = Decode(corrupt)) {
      EXPECT_TRUE(Decode(EncodePacket(*packet))) << "byte " << at;
    }
  }
}

}  // namespace
}  // namespace kite::wire
