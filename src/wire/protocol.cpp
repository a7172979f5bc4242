/*
 * Holds the protocol's fixed tables (calls, player and room properties, templates, scenes and
 * scene views) and the lookups over them. Each table is a local static, built on first use and
 * unchanged afterwards, so the row pointers handed out stay valid while the program runs. There
 * are two ways in: the Find functions answer null for an unknown id or name, while the Id
 * functions turn a name into its number and throw when it is not listed.
 */
#include "wire/protocol.h"

#include <algorithm>
#include <stdexcept>

namespace kite::wire {

namespace {

// Limits are passed as doubles for all numeric kinds; a double holds every 32-bit integer exactly,
// so integer limits lose nothing.
ValueRow Int(std::string name, double min, double max) {
  return {std::move(name), ArgType::Int, min, max};
}
ValueRow Float(std::string name, double min, double max) {
  return {std::move(name), ArgType::Float, min, max};
}
ValueRow Double(std::string name, double min, double max) {
  return {std::move(name), ArgType::Double, min, max};
}
ValueRow Bool(std::string name) { return {std::move(name), ArgType::Bool}; }
// The two zeros fill the numeric range slots, which text does not use. maxChars bounds the length,
// and a non-empty oneOf lists the permitted texts, as in "Dhil" and "Khech"; free text such as
// requestPlayer leaves it empty.
ValueRow String(std::string name, size_t maxChars, std::vector<std::string> oneOf = {}) {
  return {std::move(name), ArgType::String, 0, 0, maxChars, std::move(oneOf)};
}
ValueRow PlayerRef(std::string name) { return {std::move(name), ArgType::Player}; }

// Chosen: the ranges below are what the game can send; wider values only come from a
// broken or hostile client.
constexpr double kMaxViewId = 1 << 30;
constexpr double kMaxHealth = 100;
constexpr double kMinHealth = -100;     // a late tick may take a copy below 0
// Also bounds the reel numbers in SendMyCurrentKite and in the Reel property, so changing it for
// kites moves the reels too.
constexpr double kMaxKiteNumber = 15;
// Tails count from 0, unlike kites, so this allows 32 tails but the limit above only 15 kites.
constexpr double kMaxTailNumber = 31;
constexpr double kMaxEmojiNumber = 31;
// Avatar rows start at 1, so 32 is both the highest number and the count.
constexpr double kMaxAvatarNumber = 32;
constexpr double kMaxScore = 100000;
constexpr double kMaxMatchMinutes = 60;
constexpr double kMaxPingLabel = 10000;
// One week, 604800 seconds. It limits the time argument of SendStartTime; the StartTime room
// property uses the wider kMaxNetworkTime.
constexpr double kMaxRoomSeconds = 7 * 24 * 3600.0;  // times are relative to the room's creation
constexpr double kMaxNetworkTime = 1e9;
constexpr size_t kMaxSocialIdChars = 64;

// Derives the permitted scene names from the scene table, so a scene added there is accepted by
// LoadMyScene without a second list. It runs while the call table is being built, so Scenes must
// never depend on Calls: the static initialisation would re-enter itself.
std::vector<std::string> SceneNames() {
  std::vector<std::string> names;
  for (const SceneRow& scene : Scenes()) names.push_back(scene.name);
  return names;
}

// Scans from the front, comparing the member that key points to, and returns the row's address
// inside the table, or null. The first match wins, so a repeated id or name would hide the later
// row. The rows must belong to a lasting table, since a temporary vector would leave the pointer
// dangling.
template <typename Row, typename Key>
const Row* FindIn(const std::vector<Row>& rows, Key Row::*key, const auto& value) {
  auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return row.*key == value; });
  return it == rows.end() ? nullptr : &*it;
}

// Property names sit one level down, in row.value.name, which a single member pointer can't reach,
// so FindIn does not fit here.
const PropertyRow* FindPropertyByName(const std::vector<PropertyRow>& rows, std::string_view name) {
  auto it = std::find_if(rows.begin(), rows.end(), [&](const PropertyRow& row) { return row.value.name == name; });
  return it == rows.end() ? nullptr : &*it;
}

// Treats an unknown name as a programming error: the exception text says which kind of entry and
// which name failed. Where an unknown name is an expected case, use the Find functions and test
// for null.
template <typename Row>
uint16_t IdOf(const Row* row, std::string_view what, std::string_view name) {
  if (!row) throw std::logic_error(std::string(what) + " not in the protocol table: " + std::string(name));
  return row->id;
}

}  // namespace

// One row per remote call: id, name, arguments in order, target, views it may go through.
const std::vector<CallRow>& Calls() {
  // View flags combine with |: SendDeadData may go through either kite, ResetDoori only through
  // the own one, and UpdateScore only through the other one. Match calls start at 20, leaving 14
  // to 19 unused after the kite calls. Rows are found by their id, not by position, so gaps and
  // reordering are harmless, but a changed id gives the call another number for whoever looks it
  // up.
  static const std::vector<CallRow> calls = {
      // On the kite view.
      {1, "SendMyCurrentKite",
       {Int("currentKnife", 1, kMaxKiteNumber), Int("viewId", 1, kMaxViewId), Int("currentMode", 1, 2),
        Int("rnd_tail", 0, kMaxTailNumber), Int("reel", 1, kMaxKiteNumber)},
       Target::Others, kOwnKite},
      {2, "SendKhech_Dhil_Data", {Float("val", 0, kMaxTapSpeed), String("key", 5, {"Dhil", "Khech"})},
       Target::Others, kOwnKite},
      {3, "ResetDoori", {}, Target::Others, kOwnKite},
      {4, "ResetMyHealth", {Float("health", kMinHealth, kMaxHealth)}, Target::Others, kOwnKite},
      {5, "DeathPlayer", {PlayerRef("play")}, Target::Others, kOwnKite},
      {6, "SendDeadData", {Int("viewId", 1, kMaxViewId), Float("health", kMinHealth, kMaxHealth)},
       Target::Others, kOwnKite | kOtherKite},
      {7, "PatchData", {Int("pathch", 0, 1)}, Target::AllBuffered, kOwnKite | kOtherKite},
      {8, "VibrateDevice", {}, Target::All, kOwnKite},
      {9, "SendCurrentHealth", {Float("health", kMinHealth, kMaxHealth)}, Target::All, kOwnKite | kOtherKite},
      {10, "UpdateScore", {}, Target::Others, kOtherKite},
      {11, "ChangeCurrentPosition", {}, Target::Others, kOwnKite | kOtherKite},
      {12, "EnemyPositionDirection", {Int("value", 0, 1)}, Target::Others, kOwnKite},
      {13, "DoriDataSend", {PlayerRef("player")}, Target::Others, kOwnKite},
      // On the match view.
      {20, "getPlayer", {}, Target::AllBuffered, kMatchView},
      {21, "SendStartTime", {Float("time", 0, kMaxRoomSeconds)}, Target::All, kMatchView},
      {22, "PauseGame", {}, Target::Others, kMatchView},
      {23, "ResumeGame", {}, Target::All, kMatchView},
      {24, "WantToPlayAgain", {String("requestPlayer", kMaxNameChars)}, Target::Others, kMatchView},
      {25, "WaitingTimeConfirmation", {Float("waitTime", 0, 10)}, Target::AllBuffered, kMatchView},
      {26, "SendBackConfirmation", {String("requestPlayer", kMaxNameChars), Bool("value")}, Target::Others,
       kMatchView},
      {27, "RestartGameON", {}, Target::All, kMatchView},
      {28, "LoadMyScene", {String("sceneName", kMaxNameChars + 8, SceneNames())}, Target::All, kMatchView},
      {29, "SendEmoji_Other", {Int("value", 0, kMaxEmojiNumber)}, Target::Others, kMatchView},
  };
  return calls;
}

const std::vector<PropertyRow>& PlayerProperties() {
  // The last column names who may write the property: score and Position are open to
  // Writer::Member, the others to Writer::Self. The numeric range starts at 0 or 1 depending on
  // the property, so 0 is a valid Tail but not a valid Kite.
  static const std::vector<PropertyRow> properties = {
      {1, Int("score", 0, kMaxScore), Writer::Member},
      {2, Int("Country", 1, 2), Writer::Self},
      {3, Int("Avtar", 1, kMaxAvatarNumber), Writer::Self},
      {4, Int("Position", 0, 2), Writer::Member},
      {5, String("fb_id", kMaxSocialIdChars), Writer::Self},
      {6, Bool("IsPlayerReady"), Writer::Self},
      {7, Int("PlayerLives", 0, 3), Writer::Self},
      {8, Bool("PlayerLoadedLevel"), Writer::Self},
      {9, Int("Kite", 1, kMaxKiteNumber), Writer::Self},
      {10, Int("Tail", 0, kMaxTailNumber), Writer::Self},
      {11, Int("Reel", 1, kMaxKiteNumber), Writer::Self},
  };
  return properties;
}

const std::vector<PropertyRow>& RoomProperties() {
  // Every room property has Writer::Master. Ids are separate from the player table's: "Avtar" is 5
  // here and 3 there, so an id only means something together with its table.
  static const std::vector<PropertyRow> properties = {
      {1, Int("selectedKite_1", 1, kMaxKiteNumber), Writer::Master},
      {2, Int("selectedKite_2", 1, kMaxKiteNumber), Writer::Master},
      {3, Int("currentRoomTime", 1, kMaxMatchMinutes), Writer::Master},
      {4, Int("MaxPingKey", 0, kMaxPingLabel), Writer::Master},
      {5, Int("Avtar", 1, kMaxAvatarNumber), Writer::Master},
      {6, Float("RoomTime", 0, kMaxNetworkTime), Writer::Master},
      // Chosen: a double, the seconds after the room's creation at which the match started
      // (0: none yet); set once per match, cleared to 0 before a rematch (the master's scene
      // load starts the next match).
      {7, Double("StartTime", 0, kMaxNetworkTime), Writer::Master},
  };
  return properties;
}

const std::vector<TemplateRow>& Templates() {
  // The name is matched letter for letter, so its spelling here must equal the one callers pass.
  static const std::vector<TemplateRow> templates = {{1, "player_Prefeb", ViewKind::Kite}};
  return templates;
}

const std::vector<SceneRow>& Scenes() {
  // Adding or renaming a scene here also changes which names LoadMyScene lists, through
  // SceneNames.
  static const std::vector<SceneRow> scenes = {
      {1, "HomeScreen"},    {2, "Loading"},     {3, "PlayArea"}, {4, "PlayArea_PAK"}, {5, "PlayArea_OfflineRoom"},
      {6, "PlayArea_IND_Online"},
  };
  return scenes;
}

const std::vector<SceneViewRow>& SceneViews() {
  static const std::vector<SceneViewRow> views = {{kMatchViewId, "match", ViewKind::Match}};
  return views;
}

// Id and name lookups share a function name and differ by argument type. Names must match exactly,
// including case: "ResetDoori" finds call 3, "resetDoori" gives null.
const CallRow* FindCall(uint16_t id) { return FindIn(Calls(), &CallRow::id, id); }
const CallRow* FindCall(std::string_view name) { return FindIn(Calls(), &CallRow::name, name); }
const PropertyRow* FindPlayerProperty(uint16_t id) { return FindIn(PlayerProperties(), &PropertyRow::id, id); }
const PropertyRow* FindPlayerProperty(std::string_view name) {
  return FindPropertyByName(PlayerProperties(), name);
}
const PropertyRow* FindRoomProperty(uint16_t id) { return FindIn(RoomProperties(), &PropertyRow::id, id); }
const PropertyRow* FindRoomProperty(std::string_view name) { return FindPropertyByName(RoomProperties(), name); }
const TemplateRow* FindTemplate(uint16_t id) { return FindIn(Templates(), &TemplateRow::id, id); }
const TemplateRow* FindTemplate(std::string_view name) { return FindIn(Templates(), &TemplateRow::name, name); }
const SceneRow* FindScene(uint16_t id) { return FindIn(Scenes(), &SceneRow::id, id); }
const SceneRow* FindScene(std::string_view name) { return FindIn(Scenes(), &SceneRow::name, name); }
const SceneViewRow* FindSceneView(int32_t id) { return FindIn(SceneViews(), &SceneViewRow::id, id); }

// CallId("PauseGame") gives 22. Each of these scans its table on every call, so a caller that
// needs an id often can keep the number, which does not change during a run.
uint16_t CallId(std::string_view name) { return IdOf(FindCall(name), "call", name); }
uint16_t PlayerPropertyId(std::string_view name) { return IdOf(FindPlayerProperty(name), "player property", name); }
uint16_t RoomPropertyId(std::string_view name) { return IdOf(FindRoomProperty(name), "room property", name); }
uint16_t TemplateId(std::string_view name) { return IdOf(FindTemplate(name), "template", name); }
uint16_t SceneId(std::string_view name) { return IdOf(FindScene(name), "scene", name); }

const char* TargetName(Target target) { return EnumNameTarget(target); }
const char* FailureName(Failure failure) { return EnumNameFailure(failure); }

}  // namespace kite::wire
