#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "wire/validate.h"

namespace kite::wire {
namespace {

template <typename Rows, typename Key>
void ExpectUnique(const Rows& rows, Key key, const char* table) {
  std::set<std::string> seen;
  for (const auto& row : rows) EXPECT_TRUE(seen.insert(key(row)).second) << table << ": " << key(row) << " twice";
}

TEST(ProtocolTable, IdsAndNamesAreUniqueInEveryTable) {
  ExpectUnique(Calls(), [](const CallRow& c) { return std::to_string(c.id); }, "call ids");
  ExpectUnique(Calls(), [](const CallRow& c) { return c.name; }, "call names");
  for (const auto* table : {&PlayerProperties(), &RoomProperties()}) {
    ExpectUnique(*table, [](const PropertyRow& p) { return std::to_string(p.id); }, "property ids");
    ExpectUnique(*table, [](const PropertyRow& p) { return p.value.name; }, "property names");
  }
  ExpectUnique(Scenes(), [](const SceneRow& s) { return std::to_string(s.id); }, "scene ids");
  for (const SceneViewRow& view : SceneViews()) EXPECT_LT(view.id, kFirstInstantiatedViewId);
}

TEST(ProtocolTable, NamesAndIdsLookEachOtherUp) {
  const CallRow* call = FindCall("SendKhech_Dhil_Data");
  ASSERT_TRUE(call);
  EXPECT_EQ(FindCall(call->id), call);
  EXPECT_EQ(FindCall("NoSuchCall"), nullptr);
  EXPECT_EQ(FindCall(uint16_t{999}), nullptr);
  EXPECT_EQ(FindPlayerProperty(PlayerPropertyId("IsPlayerReady"))->value.type, ArgType::Bool);
  EXPECT_EQ(FindScene(SceneId("PlayArea_IND_Online"))->name, "PlayArea_IND_Online");
  EXPECT_THROW(CallId("sendkhech_dhil_data"), std::logic_error);
}

// The arguments as the server reads them: in place, in a verified packet kept for the test.
const flatbuffers::Vector<flatbuffers::Offset<Value>>* InPlaceArgs(Values args) {
  static std::vector<Bytes> kept;
  RpcT rpc;
  rpc.args = std::move(args);
  kept.push_back(Encode(std::move(rpc)));
  const Packet* packet = Verify(kept.back());
  return packet ? packet->body_as_Rpc()->args() : nullptr;
}

struct ArgCase {
  const char* call;
  std::function<Values()> args;
  const char* rule;  // a part of the refusal, or nullptr when the arguments fit
};

TEST(CheckArgs, TypesCountsAndRangesOfEveryKind) {
  const ArgCase cases[] = {
      {"SendKhech_Dhil_Data", [] { return Args(FloatValue(16.f), StringValue("Dhil")); }, nullptr},
      {"SendKhech_Dhil_Data", [] { return Args(FloatValue(70.f), StringValue("Khech")); }, nullptr},
      {"SendKhech_Dhil_Data", [] { return Args(FloatValue(99.f), StringValue("Dhil")); }, "val 99 above the maximum 70"},
      {"SendKhech_Dhil_Data", [] { return Args(FloatValue(-1.f), StringValue("Dhil")); }, "below the minimum"},
      {"SendKhech_Dhil_Data", [] { return Args(FloatValue(NAN), StringValue("Dhil")); }, "not a finite number"},
      {"SendKhech_Dhil_Data", [] { return Args(FloatValue(INFINITY), StringValue("Dhil")); }, "not a finite number"},
      {"SendKhech_Dhil_Data", [] { return Args(FloatValue(12.f), StringValue("Fly")); }, "not an allowed value"},
      {"SendKhech_Dhil_Data", [] { return Args(IntValue(12), StringValue("Dhil")); }, "val is int, expected float"},
      {"SendKhech_Dhil_Data", [] { return Args(FloatValue(12.f)); }, "1 arguments, the call takes 2"},
      {"SendKhech_Dhil_Data", [] { return Args(FloatValue(12.f), StringValue("Dhil"), IntValue(1)); }, "3 arguments"},
      {"SendMyCurrentKite", [] { return Args(IntValue(3), IntValue(1001), IntValue(2), IntValue(0), IntValue(15)); },
       nullptr},
      {"SendMyCurrentKite", [] { return Args(IntValue(16), IntValue(1001), IntValue(2), IntValue(0), IntValue(1)); },
       "currentKnife 16 above the maximum 15"},
      {"SendMyCurrentKite", [] { return Args(IntValue(1), IntValue(1001), IntValue(3), IntValue(0), IntValue(1)); },
       "currentMode 3 above"},
      {"PatchData", [] { return Args(IntValue(1)); }, nullptr},
      {"PatchData", [] { return Args(BoolValue(true)); }, "pathch is bool, expected int"},
      {"DeathPlayer", [] { return Args(PlayerValue(2)); }, nullptr},
      {"DeathPlayer", [] { return Args(IntValue(2)); }, "play is int, expected player"},
      {"SendBackConfirmation", [] { return Args(StringValue("Asha"), BoolValue(false)); }, nullptr},
      {"SendBackConfirmation", [] { return Args(StringValue("Asha"), StringValue("no")); }, "value is string, expected bool"},
      {"WantToPlayAgain", [] { return Args(StringValue("सोलहअक्षरोंकानाम")); }, nullptr},
      {"WantToPlayAgain", [] { return Args(StringValue("abcdefghijklmnopq")); }, "longer than 16 characters"},
      {"LoadMyScene", [] { return Args(StringValue("Loading")); }, nullptr},
      {"LoadMyScene", [] { return Args(StringValue("../../etc")); }, "not an allowed value"},
      {"VibrateDevice", [] { return Args(); }, nullptr},
      {"VibrateDevice", [] { return Args(IntValue(0)); }, "1 arguments, the call takes 0"},
  };
  for (const ArgCase& c : cases) {
    const CallRow* call = FindCall(c.call);
    ASSERT_TRUE(call) << c.call;
    Rule rule = CheckArgs(*call, c.args());
    // Read in place from the verified packet, the same arguments get the same answer.
    EXPECT_EQ(CheckArgs(*call, InPlaceArgs(c.args())), rule) << c.call;
    if (!c.rule) {
      EXPECT_FALSE(rule) << c.call << ": " << *rule;
    } else {
      ASSERT_TRUE(rule) << c.call << " should be refused with " << c.rule;
      EXPECT_NE(rule->find(c.rule), std::string::npos) << c.call << ": " << *rule;
    }
  }
}

TEST(CheckArgs, AnUnknownValueKindIsRefused) {
  ValuePtr odd = IntValue(1);
  odd->kind = static_cast<ValueKind>(42);
  Values args = Args(std::move(odd));
  EXPECT_TRUE(CheckArgs(*FindCall("PatchData"), InPlaceArgs(Args(CopyValue(*args[0])))));
  EXPECT_TRUE(CheckArgs(*FindCall("PatchData"), args));
}

TEST(CheckViewUse, KiteCallsGoThroughTheViewsTheMatchSendsThemBy) {
  struct Case {
    const char* call;
    ViewUse use;
    bool allowed;
  };
  const Case cases[] = {
      {"SendKhech_Dhil_Data", kOwnKite, true},   {"SendKhech_Dhil_Data", kOtherKite, false},
      {"SendKhech_Dhil_Data", kMatchView, false}, {"PatchData", kOtherKite, true},
      {"SendCurrentHealth", kOtherKite, true},    {"SendDeadData", kOtherKite, true},
      {"ChangeCurrentPosition", kOtherKite, true}, {"UpdateScore", kOtherKite, true},
      {"UpdateScore", kOwnKite, false},           {"DeathPlayer", kOtherKite, false},
      {"getPlayer", kMatchView, true},            {"getPlayer", kOwnKite, false},
      {"SendStartTime", kOtherKite, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(!CheckViewUse(*FindCall(c.call), c.use), c.allowed) << c.call << " through " << int(c.use);
}

TEST(CheckTarget, OnlyTheCallsOwnTarget) {
  const CallRow& patch = *FindCall("PatchData");
  EXPECT_FALSE(CheckTarget(patch, Target::AllBuffered));
  EXPECT_TRUE(CheckTarget(patch, Target::Others));
  EXPECT_TRUE(CheckTarget(patch, static_cast<Target>(9)));
}

TEST(CheckProperty, KeysTypesAndRanges) {
  const PropertyRow* declared = nullptr;
  EXPECT_FALSE(CheckProperty(PlayerProperties(), *MakeProperty(PlayerPropertyId("Country"), IntValue(2)), &declared));
  EXPECT_EQ(declared->value.name, "Country");
  EXPECT_TRUE(CheckProperty(PlayerProperties(), *MakeProperty(PlayerPropertyId("Country"), IntValue(3)), nullptr));
  EXPECT_TRUE(CheckProperty(PlayerProperties(), *MakeProperty(PlayerPropertyId("Position"), FloatValue(1)), nullptr));
  EXPECT_TRUE(CheckProperty(PlayerProperties(), *MakeProperty(999, IntValue(1)), nullptr));
  EXPECT_TRUE(CheckProperty(PlayerProperties(), *MakeProperty(PlayerPropertyId("score"), nullptr), nullptr));
  EXPECT_FALSE(CheckProperty(RoomProperties(), *MakeProperty(RoomPropertyId("currentRoomTime"), IntValue(2)), nullptr));
}

TEST(CleanName, ControlCharactersGoAndLongNamesAreCut) {
  struct Case {
    std::string raw, clean;
  };
  const Case cases[] = {
      {"Asha", "Asha"},
      {"As\nha\t\x7f", "Asha"},
      {"\xc2\x85nel", "nel"},                          // a C1 control character
      {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnop"},
      {"\xff\xfe" "Bad\xc3", "Bad"},                   // bytes that are not UTF-8
      {"\xc0\xaf" "x", "x"},                           // an overlong slash
      {"पतंगबाज़पतंगबाज़पतंगबाज़", "पतंगबाज़पतंगबाज़"},  // 8 code points each
      {"🪁🪁", "🪁🪁"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanName(c.raw), c.clean) << c.raw;
  EXPECT_EQ(CharCount("पतंग"), 4u);
}

TEST(CheckServiceUrl, OnlyHttpOrHttpsToAHostAndPortWithNothingElse) {
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {
      {"http://10.0.0.5:7777", true},
      {"https://accounts.kites.example:8443", true},
      {"https://accounts.kites.example:8443/", true},
      {"http://[fd00::5]:7777", true},
      {"http://kites:1", true},
      {"ftp://kites:21", false},
      {"HTTP://kites:80", false},
      {"http://kites", false},
      {"http://kites:", false},
      {"http://:80", false},
      {"http://kites:0", false},
      {"http://kites:65536", false},
      {"http://kites:80x", false},
      {"http://user@kites:80", false},
      {"http://user:pass@kites:80", false},
      {"http://kites:80/path", false},
      {"http://kites:80?q=1", false},
      {"http://kites:80#top", false},
      {"http://kites:80//", false},
      {"http://ki tes:80", false},
      {"http://kites\r\n:80", false},
      {"http://[fd00::5:7777", false},
      {"http://[]:7777", false},
      {"http://[fd00::5]7777", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(!CheckServiceUrl(c.url), c.ok) << c.url;
  EXPECT_TRUE(CheckServiceUrl("http://" + std::string(300, 'k') + ":80"));
}

}  // namespace
}  // namespace kite::wire
