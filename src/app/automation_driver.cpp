#include "app/automation_driver.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "ai/ai_flying_kite.h"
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
// wait); that is answered within half a minute here, and a longer wait is several commands.
constexpr double kMostSecondsPerCommand = 3600.0;
constexpr int kMostFramesPerCommand = int(kMostSecondsPerCommand / Headless::kFrameSeconds + 0.5);

json Ok() { return {{"ok", true}}; }

json Error(const std::string& message) { return {{"ok", false}, {"error", message}}; }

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

bool KeyFor(const std::string& name, KeyCode& key) {
    static const std::map<std::string, KeyCode> keys = {
        {"up", KeyCode::UpArrow},    {"down", KeyCode::DownArrow}, {"left", KeyCode::LeftArrow},
        {"right", KeyCode::RightArrow}, {"back", KeyCode::Escape},  {"space", KeyCode::Space},
    };
    auto it = keys.find(name);
    if (it == keys.end()) return false;
    key = it->second;
    return true;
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

// Types `typed` into the text field on PATH as a player would: focus, the characters, done.
json Type(const std::string& path, const std::string& typed) {
    GameObject* o = Element(path);
    if (!o) return Error("no element \"" + path + "\"");
    if (!o->activeInHierarchy()) return Error("element \"" + path + "\" is hidden");
    auto* field = o->GetComponent<InputField>();
    if (!field) return Error("element \"" + path + "\" is not a text field");
    if (!field->isActiveAndEnabled() || !field->interactable)
        return Error("text field \"" + path + "\" is not interactable");
    field->Focus();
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

json Settings(const std::vector<std::string>& w, const std::string& line) {
    const std::string& command = w[0];
    static const std::vector<std::string> known = {"get-int", "get-float", "get-string",
                                                   "set-int", "set-float", "set-string"};
    if (std::find(known.begin(), known.end(), command) == known.end())
        return Error("unknown command \"" + command + "\"");
    if (w.size() < 2) return Error(command + " needs a key");
    const std::string& key = w[1];
    if (command == "get-int") return {{"ok", true}, {"value", StoredSettings::ReadInt(key)}};
    if (command == "get-float") return {{"ok", true}, {"value", StoredSettings::ReadFloat(key)}};
    if (command == "get-string") return {{"ok", true}, {"value", StoredSettings::ReadString(key)}};
    if (command == "set-string") {
        StoredSettings::WriteString(key, RestAfterWords(line, 2));
        return Ok();
    }
    if (w.size() != 3) return Error(command + " needs a key and a value");
    if (command == "set-int") {
        int value;
        if (!ParseNumber(w[2], value)) return Error("\"" + w[2] + "\" is not a whole number");
        StoredSettings::WriteInt(key, value);
        return Ok();
    }
    float value;
    if (!ParseNumber(w[2], value)) return Error("\"" + w[2] + "\" is not a number");
    StoredSettings::WriteFloat(key, value);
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

}  // namespace

AutomationDriver::AutomationDriver(std::function<void()> frame, std::function<bool()> stop) {
    if (frame) stepFrame = std::move(frame);
    if (stop) stopRequested = std::move(stop);
}

std::string AutomationDriver::Execute(const std::string& line) {
    if (Utf8::Sanitize(line) != line) return Error("the command is not UTF-8 text").dump();
    std::vector<std::string> w = Words(line);
    if (w.empty()) return Error("empty command").dump();
    const std::string& command = w[0];
    json answer;
    if (command == "frames") {
        int count;
        if (w.size() != 2 || !ParseNumber(w[1], count) || count < 0 || count > kMostFramesPerCommand) {
            answer = Error("frames needs a count from 0 to " + std::to_string(kMostFramesPerCommand));
        } else {
            answer = AdvanceFrames(count) ? json{{"ok", true}, {"frame", Time::frameCount}} : Interrupted();
        }
    } else if (command == "seconds") {
        double seconds;
        // NaN fails every comparison and so is refused with the infinities.
        answer = w.size() == 2 && ParseNumber(w[1], seconds) && seconds >= 0 && seconds <= kMostSecondsPerCommand
                     ? AdvanceGameSeconds(seconds)
                     : Error("seconds needs a number from 0 to " + std::to_string(int(kMostSecondsPerCommand)));
    } else if (command == "press") {
        answer = w.size() == 2 ? Press(w[1]) : Error("press needs one element path");
    } else if (command == "type") {
        // The text is the rest of the line after the path, spaces and all.
        answer = w.size() >= 3 ? Type(w[1], RestAfterWords(line, 2)) : Error("type needs an element path and the text");
    } else if (command == "tap" || command == "swipe") {
        std::vector<float> numbers;
        for (size_t i = 1; i < w.size(); ++i) {
            float v;
            if (!ParseNumber(w[i], v)) return Error("\"" + w[i] + "\" is not a number").dump();
            numbers.push_back(v);
        }
        if (command == "tap" && numbers.size() == 2) {
            answer = TouchAndRelease({numbers[0], numbers[1]}, {numbers[0], numbers[1]}, 0);
        } else if (command == "swipe" && numbers.size() == 4) {
            answer = TouchAndRelease({numbers[0], numbers[1]}, {numbers[2], numbers[3]}, kSwipeFrames);
        } else {
            answer = Error(command == "tap" ? "tap needs X Y" : "swipe needs X1 Y1 X2 Y2");
        }
    } else if (command == "touch") {
        answer = Touch(w);
    } else if (command == "key") {
        KeyCode key;
        if (w.size() != 2 || !KeyFor(w[1], key)) {
            answer = Error("key needs one of up, down, left, right, back, space");
        } else {
            Input::QueueKeyDown(key);
            Input::QueueKeyUp(key);
            AdvanceFrames(2);
            answer = Ok();
        }
    } else if (command == "hold") {
        if (w.size() != 3 || (w[2] != "on" && w[2] != "off")) {
            answer = Error("hold needs a button name and on or off");
        } else {
            Input::SetButton(w[1], w[2] == "on");
            answer = Ok();
        }
    } else if (command == "text" || command == "active" || command == "interactable") {
        answer = w.size() == 2 ? ReadElement(command, w[1]) : Error(command + " needs one element path");
    } else if (command.rfind("get-", 0) == 0 || command.rfind("set-", 0) == 0) {
        answer = Settings(w, line);
    } else if (command == "flag") {
        auto it = w.size() == 2 ? Flags().find(w[1]) : Flags().end();
        answer = it == Flags().end() ? Error("no flag \"" + (w.size() > 1 ? w[1] : "") + "\"")
                                     : json{{"ok", true}, {"value", it->second()}};
    } else if (command == "flags") {
        json names = json::array();
        for (auto& [name, read] : Flags()) names.push_back(name);
        answer = {{"ok", true}, {"flags", names}};
    } else if (command == "scene") {
        answer = {{"ok", true}, {"scene", SceneManager::ActiveSceneName()}};
    } else if (command == "load") {
        if (w.size() != 2 || !SceneManager::IsRegistered(w[1])) {
            answer = Error("no scene \"" + (w.size() > 1 ? w[1] : "") + "\"");
        } else {
            SceneManager::LoadScene(w[1]);
            AdvanceFrames(1);
            answer = {{"ok", true}, {"scene", SceneManager::ActiveSceneName()}};
        }
    } else if (command == "position") {
        answer = w.size() == 2 ? Position(w[1]) : Error("position needs one element path");
    } else if (command == "ai-kites") {
        answer = w.size() == 1 ? AiKites() : Error("ai-kites takes nothing");
    } else if (command == "buttons") {
        answer = VisibleButtons();
    } else if (command == "screenshot") {
        if (w.size() != 2) {
            answer = Error("screenshot needs one file path");
        } else {
            // A script may name any path, so only a new file is ever made there.
            answer = ScreenCapture::CaptureToPng(w[1], Png::Existing::Refuse) ? json{{"ok", true}, {"path", w[1]}}
                                                       : Error("could not save \"" + w[1] + "\"");
        }
    } else if (command == "quit") {
        Application::Quit();
        AdvanceFrames(1);
        finished_ = true;
        answer = Ok();
    } else {
        answer = Error("unknown command \"" + command + "\"");
    }
    return Dump(answer);
}

nlohmann::json AutomationDriver::Touch(const std::vector<std::string>& w) {
    const bool up = w.size() == 2 && w[1] == "up";
    if (!up && (w.size() != 4 || (w[1] != "down" && w[1] != "move")))
        return Error("touch needs down X Y, move X Y or up");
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
