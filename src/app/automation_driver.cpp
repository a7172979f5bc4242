// The automation driver's protocol.
//
// Commands come on the input one a line; empty lines and lines starting with "#" are
// skipped. A command is its name and words separated by spaces; some take the rest of the
// line as it is (a text to type, a string to store). Each is answered by one JSON line,
// {"ok":true,...} or {"ok":false,"error":"..."}, and a refused command changes nothing.
// A line that is not UTF-8 is refused, and so is an answer that would hold text that is
// not (a stored string may hold any bytes).
//
// PATH names an element: an object's name, or names joined by "/" from an object down to
// a descendant ("Canvas/Dhil"). Pixels are screen pixels with the origin bottom left. A
// frame is 1/60 s of game time; one command advances the game at most an hour.
//
// The commands are the rows of Commands() below (`help` lists them): a name, the shape of
// what follows it (checked before the handler runs, refused with the row's own words),
// the handler, and one line of help. `quit`, the end of the input, or a stop asked by the
// game's owner (SIGINT, SIGTERM) ends the session; a frames or seconds command cut short
// by a stop answers an error.

#include "app/automation_driver.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "ai/ai_flying_kite.h"
#include "app/driver_answers.h"
#include "app/driver_network.h"
#include "flight/flying_kite.h"
#include "flight/player_camera.h"
#include "level/playarea.h"
#include "menus/sound_manager.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/screen_capture.h"
#include "platform/stored_settings.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/utf8.h"

namespace {

using json = nlohmann::json;

constexpr int kSwipeFrames = 4;
// The finger a `touch` holds; `tap` and `swipe` use finger 0, so a held stick and a tap
// elsewhere are two hands.
constexpr int kHeldFinger = 1;
// A `seconds` command gives up when the game clock has not moved for this long.
constexpr double kStoppedClockGiveUpRealSeconds = 5.0;
// Chosen: one command advances the game at most an hour, its longest timer (the free-coin
// wait), a few seconds of work in a release build; a longer wait is several commands.
constexpr double kMostSecondsPerCommand = 3600.0;
constexpr int kMostFramesPerCommand = int(kMostSecondsPerCommand / Headless::kFrameSeconds + 0.5);
// Chosen: a `wait` gives up within ten minutes of wall-clock time, whatever it was given.
constexpr double kMostWaitSeconds = 600.0;


std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The rest of the line after the first `count` words (a string setting may hold spaces).
std::string RestAfterWords(const std::string& line, int count) {
    size_t at = 0;
    for (int i = 0; i < count; ++i) {
        at = line.find_first_not_of(' ', at);
        at = line.find(' ', at);
        if (at == std::string::npos) return "";
    }
    return line.substr(at + 1);
}

template <class T>
bool ParseNumber(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// Shared game values a script may read, by "Class.name".
const std::map<std::string, std::function<json()>>& Flags() {
    static const std::map<std::string, std::function<json()>> flags = {
        {"FlyingKite.Val_Dhil", [] { return json(FlyingKite::Val_Dhil); }},
        {"FlyingKite.Val_Khech", [] { return json(FlyingKite::Val_Khech); }},
        {"FlyingKite.TEMP_Val_Dhil", [] { return json(FlyingKite::TEMP_Val_Dhil); }},
        {"FlyingKite.TEMP_Val_Khech", [] { return json(FlyingKite::TEMP_Val_Khech); }},
        {"FlyingKite.KitePatch", [] { return json(FlyingKite::KitePatch); }},
        {"Player_Camera.distance", [] { return json(Player_Camera::distance); }},
        {"Player_Camera.distance_Limit", [] { return json(Player_Camera::distance_Limit); }},
        {"Player_Camera.TotalKite_Cutting", [] { return json(Player_Camera::TotalKite_Cutting); }},
        {"Player_Camera.Kite_LVL_Target", [] { return json(Player_Camera::Kite_LVL_Target); }},
        {"Player_Camera.Offline_AI_score", [] { return json(Player_Camera::Offline_AI_score); }},
        {"Player_Camera.Firki_Dhil", [] { return json(Player_Camera::Firki_Dhil); }},
        {"Player_Camera.Firki_Khech", [] { return json(Player_Camera::Firki_Khech); }},
        {"Player_Camera.Health", [] { return json(Player_Camera::Health); }},
        {"Playarea.CHK_ALERT_OPEN", [] { return json(Playarea::CHK_ALERT_OPEN); }},
        {"Playarea.CHK_PauseALERT_OPEN", [] { return json(Playarea::CHK_PauseALERT_OPEN); }},
        {"Playarea.CHK_LEVEL_Complete", [] { return json(Playarea::CHK_LEVEL_Complete); }},
        {"Playarea.CHK_GameOver", [] { return json(Playarea::CHK_GameOver); }},
        {"Playarea.CHK_ShowResult", [] { return json(Playarea::CHK_ShowResult); }},
        {"Playarea.timeLeft", [] { return json(Playarea::timeLeft); }},
        {"Playarea.timeCount", [] { return json(Playarea::timeCount); }},
        {"Playarea.LVL_Earn_Coin", [] { return json(Playarea::LVL_Earn_Coin); }},
        {"Sound_Manager.currentStatus", [] { return json(int(Sound_Manager::currentStatus)); }},
        {"Time.timeScale", [] { return json(Time::timeScale); }},
        {"Time.time", [] { return json(Time::timeAsDouble); }},
    };
    return flags;
}

GameObject* Element(const std::string& path) { return GameObject::FindIncludingInactive(path); }

std::string PathOf(const GameObject& o) {
    std::string path = o.name;
    for (Transform* p = o.transform().parent(); p; p = p->parent()) path = p->gameObject().name + "/" + path;
    return path;
}

// One frame of the game: headless by default, or the window's when a script drives it.
std::function<void()> stepFrame = [] { Headless::AdvanceFrames(1); };
// Whether the session is to end now (a signal asked the game to quit).
std::function<bool()> stopRequested = [] { return false; };

// False when a stop cut the frames short.
bool AdvanceFrames(int count) {
    for (int i = 0; i < count; ++i) {
        if (stopRequested()) return false;
        stepFrame();
    }
    return true;
}

json Interrupted() { return Error("interrupted: the game is quitting"); }

// Frames paced to the wall clock, for waits on other processes (the network does not wait
// for a headless clock).
class RealTimeFrames {
public:
    RealTimeFrames() : next_(std::chrono::steady_clock::now()) {}
    // One frame, started no earlier than a frame's time after the last one.
    bool Step() {
        std::this_thread::sleep_until(next_);
        next_ += std::chrono::microseconds(int64_t(Headless::kFrameSeconds * 1e6));
        return AdvanceFrames(1);
    }

private:
    std::chrono::steady_clock::time_point next_;
};

// Runs paced frames until `holds` answers true or `timeoutSeconds` of wall-clock time pass.
json WaitUntil(double timeoutSeconds, const std::vector<std::string>& condition) {
    const auto start = std::chrono::steady_clock::now();
    RealTimeFrames frames;
    int count = 0;
    for (;;) {
        std::string error;
        std::optional<bool> holds = DriverNetwork::Holds(condition, error);
        if (!holds) return Error("wait: " + error);
        const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (*holds) return {{"ok", true}, {"frames", count}, {"seconds", waited}};
        if (waited > timeoutSeconds) return Error("wait: timed out after " + std::to_string(waited) + " s");
        if (!frames.Step()) return Interrupted();
        ++count;
    }
}

json AdvanceGameSeconds(double seconds) {
    double target = Time::timeAsDouble + seconds;
    double stalledSince = Time::realtimeSinceStartup;
    double lastGameTime = Time::timeAsDouble;
    while (Time::timeAsDouble + 1e-9 < target && !Application::quitRequested()) {
        if (!AdvanceFrames(1)) return Interrupted();
        if (Time::timeAsDouble > lastGameTime) {
            lastGameTime = Time::timeAsDouble;
            stalledSince = Time::realtimeSinceStartup;
        } else if (Time::realtimeSinceStartup - stalledSince > kStoppedClockGiveUpRealSeconds) {
            return Error("the game clock is stopped (time scale 0)");
        }
    }
    return {{"ok", true}, {"time", Time::timeAsDouble}};
}

json TouchAndRelease(Vector2 from, Vector2 to, int moveFrames) {
    Input::QueueTouch(0, TouchPhase::Began, from);
    AdvanceFrames(1);
    for (int i = 1; i <= moveFrames; ++i) {
        Input::QueueTouch(0, TouchPhase::Moved, from + (to - from) * (float(i) / float(moveFrames)));
        AdvanceFrames(1);
    }
    Input::QueueTouch(0, TouchPhase::Ended, to);
    AdvanceFrames(1);
    return Ok();
}

// The keys a script may press, by the names `key` takes.
const std::map<std::string, KeyCode>& KeyNames() {
    static const std::map<std::string, KeyCode> keys = {
        {"up", KeyCode::UpArrow},      {"down", KeyCode::DownArrow}, {"left", KeyCode::LeftArrow},
        {"right", KeyCode::RightArrow}, {"back", KeyCode::Escape},   {"space", KeyCode::Space},
        {"return", KeyCode::Return},   {"tab", KeyCode::Tab},        {"w", KeyCode::W},
        {"a", KeyCode::A},             {"s", KeyCode::S},            {"d", KeyCode::D},
        {"q", KeyCode::Q},             {"e", KeyCode::E},            {"f", KeyCode::F},
        {"r", KeyCode::R},             {"p", KeyCode::P},            {"1", KeyCode::Alpha1},
        {"2", KeyCode::Alpha2},        {"3", KeyCode::Alpha3},       {"4", KeyCode::Alpha4},
        {"5", KeyCode::Alpha5},
    };
    return keys;
}

// The controller buttons a script may press, by the names `pad` takes.
const std::map<std::string, GamepadButton>& PadNames() {
    static const std::map<std::string, GamepadButton> buttons = {
        {"a", GamepadButton::A},           {"b", GamepadButton::B},
        {"x", GamepadButton::X},           {"y", GamepadButton::Y},
        {"back", GamepadButton::Back},     {"start", GamepadButton::Start},
        {"ls", GamepadButton::LeftStick},  {"lb", GamepadButton::LeftShoulder},
        {"rb", GamepadButton::RightShoulder}, {"lt", GamepadButton::LeftTrigger},
        {"rt", GamepadButton::RightTrigger}, {"up", GamepadButton::DpadUp},
        {"down", GamepadButton::DpadDown}, {"left", GamepadButton::DpadLeft},
        {"right", GamepadButton::DpadRight}, {"rs-up", GamepadButton::RightStickUp},
        {"rs-down", GamepadButton::RightStickDown},
    };
    return buttons;
}

template <class T>
std::string NamesOf(const std::map<std::string, T>& names) {
    std::string joined;
    for (const auto& [name, value] : names) joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

// Presses `keys` together in one frame and lets them go in the next (so "shift" is held
// while the key after it goes down), then one more frame for what the press started.
json PressKeys(const std::vector<KeyCode>& keys) {
    for (KeyCode key : keys) Input::QueueKeyDown(key);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) Input::QueueKeyUp(*it);
    return AdvanceFrames(2) ? Ok() : Interrupted();
}

json Focus() {
    FocusNavigator* focus = FocusNavigator::current();
    GameObject* focused = focus ? focus->focused() : nullptr;
    return {{"ok", true},
            {"focused", focused ? json(PathOf(*focused)) : json(nullptr)},
            {"shown", focus && focus->highlightShown()}};
}

json Press(const std::string& path) {
    GameObject* o = Element(path);
    if (!o) return Error("no element \"" + path + "\"");
    if (!o->activeInHierarchy()) return Error("element \"" + path + "\" is hidden");
    auto* button = o->GetComponent<Button>();
    if (!button) return Error("element \"" + path + "\" is not a button");
    if (!button->isActiveAndEnabled() || !button->interactable)
        return Error("button \"" + path + "\" is not interactable");
    button->Click();
    AdvanceFrames(1);
    return Ok();
}

// Types `typed` into the text field on PATH as a player would: focus, the characters, done;
// with `erase`, backspaces over all its text first.
json Type(const std::string& path, const std::string& typed, bool erase = false) {
    GameObject* o = Element(path);
    if (!o) return Error("no element \"" + path + "\"");
    if (!o->activeInHierarchy()) return Error("element \"" + path + "\" is hidden");
    auto* field = o->GetComponent<InputField>();
    if (!field) return Error("element \"" + path + "\" is not a text field");
    if (!field->isActiveAndEnabled() || !field->interactable)
        return Error("text field \"" + path + "\" is not interactable");
    field->Focus();
    while (erase && !field->text().empty()) field->Backspace();
    field->InsertText(typed);
    field->EndEdit();
    AdvanceFrames(1);
    return {{"ok", true}, {"text", field->text()}};
}

json ReadElement(const std::string& what, const std::string& path) {
    GameObject* o = Element(path);
    if (!o) return Error("no element \"" + path + "\"");
    if (what == "active") return {{"ok", true}, {"active", o->activeInHierarchy()}};
    if (what == "interactable") {
        auto* button = o->GetComponent<Button>();
        if (!button) return Error("element \"" + path + "\" is not a button");
        return {{"ok", true}, {"interactable", button->interactable && button->isActiveAndEnabled()}};
    }
    if (what == "picture") {
        auto* image = o->GetComponent<Image>();
        if (!image) return Error("element \"" + path + "\" is not an image");
        const Sprite* sprite = image->sprite.get();
        if (!sprite) return {{"ok", true}, {"picture", nullptr}};
        return {{"ok", true},
                {"picture", {{"name", sprite->name}, {"width", sprite->widthPixels}, {"height", sprite->heightPixels},
                             {"pixelsPerUnit", sprite->pixelsPerUnit}, {"pivot", {sprite->pivot.x, sprite->pivot.y}}}}};
    }
    auto* text = o->GetComponent<Text>();
    if (!text) return Error("element \"" + path + "\" has no text");
    return {{"ok", true}, {"text", text->text}};
}

json VisibleButtons() {
    json paths = json::array();
    for (Graphic* g : GraphicsInDrawOrder()) {
        auto* button = g->gameObject().GetComponent<Button>();
        if (button && button->isActiveAndEnabled() && button->interactable) paths.push_back(PathOf(g->gameObject()));
    }
    return {{"ok", true}, {"buttons", paths}};
}

json Vec(Vector3 v) { return json::array({v.x, v.y, v.z}); }
json Vec(Vector2 v) { return json::array({v.x, v.y}); }

// Where a world point is on the screen through the main camera; null when there is no
// camera or the point is behind it.
json ScreenPointOf(Vector3 world) {
    Camera* camera = Camera::main();
    if (!camera) return nullptr;
    Vector3 p = camera->WorldToScreenPoint(world, {float(Screen::width), float(Screen::height)});
    if (p.z <= 0) return nullptr;
    return Vec(Vector2{p.x, p.y});
}

json Position(const std::string& path) {
    GameObject* o = Element(path);
    if (!o) return Error("no element \"" + path + "\"");
    json answer = {{"ok", true}, {"active", o->activeInHierarchy()}, {"world", Vec(o->transform().position())}};
    if (auto* rect = dynamic_cast<RectTransform*>(&o->transform()); rect && rect->canvas()) {
        Rect r = rect->ScreenRect();
        answer["screen"] = Vec(r.center());
        answer["size"] = Vec(Vector2{r.width, r.height});
    } else {
        answer["screen"] = ScreenPointOf(o->transform().position());
    }
    return answer;
}

// Every AI kite flying now, with its string from the flier's hands to the kite.
json AiKites() {
    json kites = json::array();
    std::set<const GameObject*> seen;  // a kite may carry more than one renderer
    for (Renderer* renderer : Renderer::All()) {
        GameObject& object = renderer->gameObject();
        auto* kite = object.GetComponent<AI_FlyingKite>();
        if (!kite || object.destroyPending() || !object.activeInHierarchy() || !seen.insert(&object).second) continue;
        json entry = {{"kite", Vec(object.transform().position())},
                      {"kiteScreen", ScreenPointOf(object.transform().position())},
                      {"fighting", kite->AI_Patch == 1},
                      {"cut", kite->KiteCut}};
        if (Transform* from = kite->LinePoint1.Get()) {
            entry["from"] = Vec(from->position());
            entry["fromScreen"] = ScreenPointOf(from->position());
        }
        if (Transform* to = kite->LinePoint2.Get()) {
            entry["to"] = Vec(to->position());
            entry["toScreen"] = ScreenPointOf(to->position());
        }
        kites.push_back(entry);
    }
    return {{"ok", true}, {"kites", kites}};
}

// Puts the player's kite at `where`, where its flight carries on from.
void PutPlayerKite(Transform& kite, Vector3 where) {
    kite.SetPosition(where);
    if (auto* flight = kite.gameObject().GetComponent<FlyingKite>()) flight->tempPosition = where;
}

// The player's kite moved along its string so that the string is `metres` long.
json SetStringLength(float metres) {
    Player_Camera* rig = Player_Camera::instance.Get();
    if (!rig || !rig->LookObj || !rig->LinePoint1) return Error("no player's kite here");
    if (!(metres > 0.f && metres <= Player_Camera::kShownMetresLimit)) return Error("needs metres above 0 and up to 1000");
    const Vector3 reel = rig->LinePoint1->position();
    Vector3 along = rig->LookObj->position() - reel;
    if (glm::length(along) < 1e-4f) along = Vectors::forward;
    PutPlayerKite(*rig->LookObj, reel + glm::normalize(along) * (metres / Player_Camera::kMetresPerUnit));
    return Ok();
}

// The player's string laid across the middle of the nearest AI string that can be fought,
// the kite a little past it; the game's own rule starts the fight at the next step.
json StartFight() {
    constexpr float kPastTheCrossingUnits = 3.f;
    Player_Camera* rig = Player_Camera::instance.Get();
    if (!rig || !rig->LookObj || !rig->LinePoint1) return Error("no player's kite here");
    const Vector3 reel = rig->LinePoint1->position();
    std::optional<Vector3> nearest;
    for (Renderer* renderer : Renderer::All()) {
        const auto* kite = renderer->gameObject().GetComponent<AI_FlyingKite>();
        if (!kite || kite->KiteCut || kite->AI_Patch == 1 || !kite->LinePoint1 || !kite->LinePoint2) continue;
        const Vector3 middle = (kite->LinePoint1->position() + kite->LinePoint2->position()) * 0.5f;
        if (!nearest || Distance(reel, middle) < Distance(reel, *nearest)) nearest = middle;
    }
    if (!nearest) return Error("no AI kite to fight");
    PutPlayerKite(*rig->LookObj, *nearest + glm::normalize(*nearest - reel) * kPastTheCrossingUnits);
    return Ok();
}

// JSON text is UTF-8, and a stored string may hold any bytes: such an answer is refused
// whole rather than ending the session.
std::string Dump(const json& answer) {
    try {
        return answer.dump();
    } catch (const json::type_error&) {
        return Error("the answer holds text that is not UTF-8").dump();
    }
}

// Every word after the name as a number, for `tap` and `swipe`; the refusal of the first
// word that is not one.
std::optional<json> ParseNumbers(const std::vector<std::string>& words, std::vector<float>& numbers) {
    for (size_t i = 1; i < words.size(); ++i) {
        float v;
        if (!ParseNumber(words[i], v)) return Error("\"" + words[i] + "\" is not a number");
        numbers.push_back(v);
    }
    return std::nullopt;
}

template <class T>
json WriteSetting(const std::vector<std::string>& words, void (*write)(const std::string&, T), const char* notA) {
    if (words.size() != 3) return Error(words[0] + " needs a key and a value");
    T value;
    if (!ParseNumber(words[2], value)) return Error("\"" + words[2] + "\" is not " + notA);
    write(words[1], value);
    return Ok();
}

}  // namespace

// What may follow a command's name, as its help shows it and as Execute checks it.
struct AutomationDriver::Shape {
    std::string synopsis;  // "PATH TEXT"
    size_t fewest = 0;     // words after the name
    size_t most = 0;       // kAnyWords: any number, or the rest of the line
    std::string refusal;   // the answer's error after the name when the words do not fit
};

// One line to answer: its words (the name first) and the whole line.
struct AutomationDriver::Call {
    const std::vector<std::string>& words;
    const std::string& line;
    const Command& command;

    const std::string& operator[](size_t i) const { return words[i]; }
    // The command's own refusal ("press needs one element path").
    json Refused() const;
};

struct AutomationDriver::Command {
    using Handler = json (*)(AutomationDriver& driver, const Call& call);

    std::string name;
    Shape arguments;
    Handler handler;
    std::string help;  // one line: what it does and what it answers
};

json AutomationDriver::Call::Refused() const { return Error(command.name + " " + command.arguments.refusal); }

const std::vector<AutomationDriver::Command>& AutomationDriver::Commands() {
    constexpr size_t kAnyWords = SIZE_MAX;
    const std::string kOnePath = "needs one element path";
    static const std::vector<Command> commands = {
        {"frames", {"N", 1, 1, "needs a count from 0 to " + std::to_string(kMostFramesPerCommand)},
         [](AutomationDriver&, const Call& c) {
             int count;
             if (!ParseNumber(c[1], count) || count < 0 || count > kMostFramesPerCommand) return c.Refused();
             return AdvanceFrames(count) ? json{{"ok", true}, {"frame", Time::frameCount}} : Interrupted();
         },
         "advance N frames (1/60 s each), at most 216000 (an hour); answers the frame count"},
        {"seconds", {"S", 1, 1, "needs a number from 0 to " + std::to_string(int(kMostSecondsPerCommand))},
         [](AutomationDriver&, const Call& c) {
             double seconds;
             // NaN fails every comparison and so is refused with the infinities.
             if (!ParseNumber(c[1], seconds) || !(seconds >= 0 && seconds <= kMostSecondsPerCommand))
                 return c.Refused();
             return AdvanceGameSeconds(seconds);
         },
         "advance until S more seconds of game time, at most 3600, have passed (fails while the clock is "
         "stopped); answers the game time"},
        {"press", {"PATH", 1, 1, kOnePath}, [](AutomationDriver&, const Call& c) { return Press(c[1]); },
         "click the button on the element PATH"},
        {"type", {"PATH TEXT", 2, kAnyWords, "needs an element path and the text"},
         [](AutomationDriver&, const Call& c) { return Type(c[1], RestAfterWords(c.line, 2)); },
         "type TEXT (the rest of the line, spaces and all) into the text field PATH; answers its text"},
        {"erase", {"PATH", 1, 1, kOnePath}, [](AutomationDriver&, const Call& c) { return Type(c[1], "", true); },
         "backspace over all the text of the text field PATH"},
        {"tap", {"X Y", 0, kAnyWords, "needs X Y"},
         [](AutomationDriver&, const Call& c) {
             std::vector<float> n;
             if (std::optional<json> refused = ParseNumbers(c.words, n)) return *refused;
             return n.size() == 2 ? TouchAndRelease({n[0], n[1]}, {n[0], n[1]}, 0) : c.Refused();
         },
         "a touch down and up at pixel (X, Y), origin bottom left"},
        {"swipe", {"X1 Y1 X2 Y2", 0, kAnyWords, "needs X1 Y1 X2 Y2"},
         [](AutomationDriver&, const Call& c) {
             std::vector<float> n;
             if (std::optional<json> refused = ParseNumbers(c.words, n)) return *refused;
             return n.size() == 4 ? TouchAndRelease({n[0], n[1]}, {n[2], n[3]}, kSwipeFrames) : c.Refused();
         },
         "a touch moved from (X1, Y1) to (X2, Y2) over a few frames"},
        {"touch", {"down X Y|move X Y|up", 0, kAnyWords, "needs down X Y, move X Y or up"},
         [](AutomationDriver& d, const Call& c) { return d.Touch(c); },
         "put the held finger down at pixel (X, Y), move it there, or lift it (one frame each)"},
        {"key", {"[shift] NAME", 1, 2, "needs one of " + NamesOf(KeyNames()) + ", after shift if held"},
         [](AutomationDriver&, const Call& c) {
             const bool shift = c.words.size() == 3;
             if (shift && c[1] != "shift") return c.Refused();
             auto it = KeyNames().find(c[shift ? 2 : 1]);
             if (it == KeyNames().end()) return c.Refused();
             return shift ? PressKeys({KeyCode::Shift, it->second}) : PressKeys({it->second});
         },
         "press and release a key (back is the phone's back key; shift tab goes back a control)"},
        {"key-hold", {"NAME on|off", 2, 2, "needs a key name and on or off"},
         [](AutomationDriver&, const Call& c) {
             auto it = KeyNames().find(c[1]);
             if (it == KeyNames().end() || (c[2] != "on" && c[2] != "off")) return c.Refused();
             c[2] == "on" ? Input::QueueKeyDown(it->second) : Input::QueueKeyUp(it->second);
             return AdvanceFrames(1) ? Ok() : Interrupted();
         },
         "hold a key down or let it go (w, a, s, d steer the joystick while held)"},
        {"pad", {"BUTTON", 1, 1, "needs one of " + NamesOf(PadNames())},
         [](AutomationDriver&, const Call& c) {
             auto it = PadNames().find(c[1]);
             if (it == PadNames().end()) return c.Refused();
             Input::QueueGamepadButton(it->second, true);
             Input::QueueGamepadButton(it->second, false);
             return AdvanceFrames(2) ? Ok() : Interrupted();
         },
         "press and release a game-controller button as the controller would (a, b, start, the D-pad ...)"},
        {"pad-stick", {"X Y", 0, kAnyWords, "needs X Y, each from -1 to 1"},
         [](AutomationDriver&, const Call& c) {
             std::vector<float> n;
             if (std::optional<json> refused = ParseNumbers(c.words, n)) return *refused;
             if (n.size() != 2 || std::fabs(n[0]) > 1.f || std::fabs(n[1]) > 1.f) return c.Refused();
             Input::SetGamepadStick({n[0], n[1]});
             return AdvanceFrames(1) ? Ok() : Interrupted();
         },
         "hold the controller's left stick at (X, Y), x right and y up (0 0 lets go)"},
        {"wheel", {"X Y NOTCHES", 0, kAnyWords, "needs X Y NOTCHES"},
         [](AutomationDriver&, const Call& c) {
             std::vector<float> n;
             if (std::optional<json> refused = ParseNumbers(c.words, n)) return *refused;
             if (n.size() != 3) return c.Refused();
             Input::SetMousePosition({n[0], n[1]});
             Input::QueueScroll({0, n[2]});
             return AdvanceFrames(1) ? Ok() : Interrupted();
         },
         "turn the mouse wheel NOTCHES (negative: toward the player) with the pointer at pixel (X, Y)"},
        {"focus", {"", 0, 0, "takes nothing"}, [](AutomationDriver&, const Call&) { return Focus(); },
         "the path of the control the keyboard focus is on (null when none) and whether it is shown"},
        {"hold", {"BUTTON on|off", 2, 2, "needs a button name and on or off"},
         [](AutomationDriver&, const Call& c) {
             if (c[2] != "on" && c[2] != "off") return c.Refused();
             Input::SetButton(c[1], c[2] == "on");
             return Ok();
         },
         "hold or release a virtual button (\"moveLeft\", \"JoyPress\")"},
        {"text", {"PATH", 1, 1, kOnePath}, [](AutomationDriver&, const Call& c) { return ReadElement("text", c[1]); },
         "the Text of the element PATH, tags included"},
        {"active", {"PATH", 1, 1, kOnePath},
         [](AutomationDriver&, const Call& c) { return ReadElement("active", c[1]); },
         "whether the element PATH is active in the hierarchy"},
        {"picture", {"PATH", 1, 1, kOnePath},
         [](AutomationDriver&, const Call& c) { return ReadElement("picture", c[1]); },
         "the picture the Image of the element PATH shows: name, size, pixels per unit, pivot (null: none)"},
        {"interactable", {"PATH", 1, 1, kOnePath},
         [](AutomationDriver&, const Call& c) { return ReadElement("interactable", c[1]); },
         "whether the Button of the element PATH can be pressed"},
        {"position", {"PATH", 1, 1, kOnePath}, [](AutomationDriver&, const Call& c) { return Position(c[1]); },
         "the element's world position and its place on the screen (an interface element: its "
         "rectangle's centre and size; an object: through the main camera, null when behind it)"},
        {"string", {"METRES", 1, 1, "needs a length in metres"},
         [](AutomationDriver&, const Call& c) {
             float metres = 0.f;
             return ParseNumber(c[1], metres) ? SetStringLength(metres) : c.Refused();
         },
         "moves the player's kite along its string until the string reads METRES (up to 1000)"},
        {"fight", {"", 0, 0, "takes nothing"}, [](AutomationDriver&, const Call&) { return StartFight(); },
         "lays the player's string across the nearest AI kite's string; the fight starts by the game's rule"},
        {"ai-kites", {"", 0, 0, "takes nothing"}, [](AutomationDriver&, const Call&) { return AiKites(); },
         "every AI kite flying: kite and string ends, world and screen, in a string fight, cut"},
        {"get-int", {"KEY", 1, kAnyWords, "needs a key"},
         [](AutomationDriver&, const Call& c) { return json{{"ok", true}, {"value", StoredSettings::ReadInt(c[1])}}; },
         "the stored int under KEY"},
        {"get-float", {"KEY", 1, kAnyWords, "needs a key"},
         [](AutomationDriver&, const Call& c) {
             return json{{"ok", true}, {"value", StoredSettings::ReadFloat(c[1])}};
         },
         "the stored float under KEY"},
        {"get-string", {"KEY", 1, kAnyWords, "needs a key"},
         [](AutomationDriver&, const Call& c) {
             return json{{"ok", true}, {"value", StoredSettings::ReadString(c[1])}};
         },
         "the stored string under KEY"},
        {"set-int", {"KEY VALUE", 1, kAnyWords, "needs a key"},
         [](AutomationDriver&, const Call& c) { return WriteSetting<int>(c.words, StoredSettings::WriteInt, "a whole number"); },
         "store the int VALUE under KEY"},
        {"set-float", {"KEY VALUE", 1, kAnyWords, "needs a key"},
         [](AutomationDriver&, const Call& c) { return WriteSetting<float>(c.words, StoredSettings::WriteFloat, "a number"); },
         "store the float VALUE under KEY"},
        {"set-string", {"KEY VALUE", 1, kAnyWords, "needs a key"},
         [](AutomationDriver&, const Call& c) {
             StoredSettings::WriteString(c[1], RestAfterWords(c.line, 2));
             return Ok();
         },
         "store VALUE, the rest of the line, under KEY"},
        {"flag", {"NAME", 0, kAnyWords, ""},
         [](AutomationDriver&, const Call& c) {
             auto it = c.words.size() == 2 ? Flags().find(c[1]) : Flags().end();
             return it == Flags().end() ? Error("no flag \"" + (c.words.size() > 1 ? c[1] : "") + "\"")
                                        : json{{"ok", true}, {"value", it->second()}};
         },
         "a shared game value (\"Playarea.CHK_GameOver\", \"FlyingKite.Val_Dhil\")"},
        {"flags", {"", 0, kAnyWords, ""},
         [](AutomationDriver&, const Call&) {
             json names = json::array();
             for (auto& [name, read] : Flags()) names.push_back(name);
             return json{{"ok", true}, {"flags", names}};
         },
         "the names `flag` knows"},
        {"scene", {"", 0, kAnyWords, ""},
         [](AutomationDriver&, const Call&) { return json{{"ok", true}, {"scene", SceneManager::ActiveSceneName()}}; },
         "the active scene's name"},
        {"load", {"SCENE", 0, kAnyWords, ""},
         [](AutomationDriver&, const Call& c) {
             if (c.words.size() != 2 || !SceneManager::IsRegistered(c[1]))
                 return Error("no scene \"" + (c.words.size() > 1 ? c[1] : "") + "\"");
             SceneManager::LoadScene(c[1]);
             AdvanceFrames(1);
             return json{{"ok", true}, {"scene", SceneManager::ActiveSceneName()}};
         },
         "load the scene SCENE at the end of the next frame"},
        {"app-pause", {"on|off", 1, 1, "needs on or off"},
         [](AutomationDriver&, const Call& c) {
             if (c[1] != "on" && c[1] != "off") return Error("app-pause: on or off, not \"" + c[1] + "\"");
             Application::QueuePause(c[1] == "on");
             AdvanceFrames(1);
             return json{{"ok", true}, {"paused", Application::isPaused()}};
         },
         "sends the app to the background (on) or brings it back (off), as the phone does"},
        {"buttons", {"", 0, kAnyWords, ""}, [](AutomationDriver&, const Call&) { return VisibleButtons(); },
         "the paths of the buttons on screen that can be pressed"},
        {"screenshot", {"PATH", 1, 1, "needs one file path"},
         [](AutomationDriver&, const Call& c) {
             // A script may name any path, so only a new file is ever made there.
             return ScreenCapture::CaptureToPng(c[1], Png::Existing::Refuse) ? json{{"ok", true}, {"path", c[1]}}
                                                                            : Error("could not save \"" + c[1] + "\"");
         },
         "save the last drawn frame as a PNG in a new file PATH (refused when anything is there "
         "already; headless: a small picture)"},
        {"realtime-frames", {"N", 1, 1, "needs a count from 0 to " + std::to_string(kMostFramesPerCommand)},
         [](AutomationDriver&, const Call& c) {
             int count;
             if (!ParseNumber(c[1], count) || count < 0 || count > kMostFramesPerCommand) return c.Refused();
             RealTimeFrames frames;
             for (int i = 0; i < count; ++i)
                 if (!frames.Step()) return Interrupted();
             return json{{"ok", true}, {"frame", Time::frameCount}};
         },
         "advance N frames paced to the wall clock (1/60 s each), so other processes keep up"},
        {"wait", {"SECONDS CONDITION", 2, kAnyWords, "needs a time-out in seconds and a condition"},
         [](AutomationDriver&, const Call& c) {
             double seconds;
             if (!ParseNumber(c[1], seconds) || !(seconds >= 0) || seconds > kMostWaitSeconds) return c.Refused();
             return WaitUntil(seconds, std::vector<std::string>(c.words.begin() + 2, c.words.end()));
         },
         "run paced frames until CONDITION holds, at most SECONDS of wall-clock time: state NAME, members N, "
         "heard CALL, property ACTOR KEY VALUE, room-property KEY VALUE, master, scene NAME"},
        {"net", {"", 0, 0, "takes nothing"}, [](AutomationDriver&, const Call&) { return DriverNetwork::Describe(); },
         "the multiplayer client: state, reachable, nickName, time and the room with its members"},
        {"net-rooms", {"", 0, 0, "takes nothing"}, [](AutomationDriver&, const Call&) { return DriverNetwork::Rooms(); },
         "the lobby's room list"},
        {"net-connect", {"[NICKNAME]", 0, 1, "takes at most a nickname"},
         [](AutomationDriver&, const Call& c) { return DriverNetwork::Connect(c.words); },
         "connect to the server (with NICKNAME as the nickname)"},
        {"net-lobby", {"", 0, 0, "takes nothing"}, [](AutomationDriver&, const Call&) { return DriverNetwork::JoinLobby(); },
         "join the lobby"},
        {"net-create", {"NAME [visible|hidden] [MAX] [MINUTES]", 1, 4, "needs a room name"},
         [](AutomationDriver&, const Call& c) { return DriverNetwork::CreateRoom(c.words); },
         "create and join room NAME (hidden: a private code), for MAX players, a match of MINUTES"},
        {"net-join", {"NAME", 1, 1, "needs a room name"},
         [](AutomationDriver&, const Call& c) { return DriverNetwork::JoinRoom(c.words); }, "join room NAME"},
        {"net-join-random", {"", 0, 0, "takes nothing"},
         [](AutomationDriver&, const Call&) { return DriverNetwork::JoinRandomRoom(); }, "join a random open room"},
        {"net-leave", {"", 0, 0, "takes nothing"}, [](AutomationDriver&, const Call&) { return DriverNetwork::LeaveRoom(); },
         "leave the room"},
        {"net-set", {"KEY VALUE", 2, 2, "needs a property and its value"},
         [](AutomationDriver&, const Call& c) { return DriverNetwork::SetProperty(c.words); },
         "set the local player's property KEY (typed as the protocol types it)"},
        {"net-set-room", {"KEY VALUE", 2, 2, "needs a property and its value"},
         [](AutomationDriver&, const Call& c) { return DriverNetwork::SetRoomProperty(c.words); },
         "set the room's property KEY"},
        {"net-listen", {"", 0, 0, "takes nothing"}, [](AutomationDriver&, const Call&) { return DriverNetwork::Listen(); },
         "put a listener on the match view that records every call it hears"},
        {"net-heard", {"", 0, 0, "takes nothing"}, [](AutomationDriver&, const Call&) { return DriverNetwork::Heard(); },
         "the calls the listener heard: call, sender, args"},
        {"net-call", {"CALL [ARG...]", 1, kAnyWords, "needs a call name"},
         [](AutomationDriver&, const Call& c) { return DriverNetwork::SendCall(c.words); },
         "send the match-view call CALL with ARGs to its target"},
        {"help", {"", 0, kAnyWords, ""},
         [](AutomationDriver&, const Call&) {
             json lines = json::array();
             for (const Command& command : Commands())
                 lines.push_back(command.name + (command.arguments.synopsis.empty() ? "" : " ") +
                                 command.arguments.synopsis + ": " + command.help);
             return json{{"ok", true}, {"commands", lines}};
         },
         "these lines"},
        {"quit", {"", 0, kAnyWords, ""},
         [](AutomationDriver& d, const Call&) {
             Application::Quit();
             AdvanceFrames(1);
             d.finished_ = true;
             return Ok();
         },
         "end the session; the settings are committed"},
    };
    return commands;
}

AutomationDriver::AutomationDriver(std::function<void()> frame, std::function<bool()> stop) {
    if (frame) stepFrame = std::move(frame);
    if (stop) stopRequested = std::move(stop);
}

std::string AutomationDriver::Execute(const std::string& line) {
    if (Utf8::Sanitize(line) != line) return Error("the command is not UTF-8 text").dump();
    const std::vector<std::string> words = Words(line);
    if (words.empty()) return Error("empty command").dump();
    const auto& commands = Commands();
    auto command = std::find_if(commands.begin(), commands.end(), [&](const Command& c) { return c.name == words[0]; });
    if (command == commands.end()) return Dump(Error("unknown command \"" + words[0] + "\""));
    const Call call{words, line, *command};
    const size_t given = words.size() - 1;
    if (given < command->arguments.fewest || given > command->arguments.most) return Dump(call.Refused());
    return Dump(command->handler(*this, call));
}

json AutomationDriver::Touch(const Call& c) {
    const std::vector<std::string>& w = c.words;
    const bool up = w.size() == 2 && w[1] == "up";
    if (!up && (w.size() != 4 || (w[1] != "down" && w[1] != "move"))) return c.Refused();
    Vector2 at = heldAt_;
    if (!up && (!ParseNumber(w[2], at.x) || !ParseNumber(w[3], at.y)))
        return Error("touch needs numbers for X and Y");
    if (w[1] == "down" && holding_) return Error("a touch is already down");
    if (w[1] != "down" && !holding_) return Error("no touch is down");
    TouchPhase phase = w[1] == "down" ? TouchPhase::Began : up ? TouchPhase::Ended : TouchPhase::Moved;
    Input::QueueTouch(kHeldFinger, phase, at);
    holding_ = !up;
    heldAt_ = at;
    AdvanceFrames(1);
    return Ok();
}

void AutomationDriver::Run(std::istream& in, std::ostream& out) {
    for (std::string line; !finished_ && !stopRequested() && std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        out << Execute(line) << '\n' << std::flush;
    }
}
