#pragma once
// What the service stand-ins share: one persistent canvas over everything the game
// draws, layered into banners, full-screen ads, dialogs and toasts, and a driver
// that runs their pending work in real time inside the frame (in its Update), so
// that a stand-in's callbacks reach the game on the game thread as the real
// services' would. The host is made on first use and again after an engine reset.

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/time.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphic.h"
#include "platform/ui_rect.h"

namespace standin {

// Draws over every game canvas.
inline constexpr int kOverlaySortingOrder = 30000;

// Runs the stand-ins' pending tasks once a frame with the real seconds that passed.
class StandInDriver : public Behaviour {
public:
    // Returns true while it wants to run again.
    using Task = std::function<bool(float realSeconds)>;

    // Queues `task`; it first runs in the next frame, never in the frame it was queued.
    void Add(Task task) { pending_.push_back({Time::frameCount, std::move(task)}); }

    void Update() override {
        // Tasks may queue more tasks (a load finishing starts the next one): run a snapshot.
        std::vector<Entry> running;
        running.swap(pending_);
        std::vector<Entry> kept;
        for (Entry& entry : running) {
            if (entry.queuedFrame == Time::frameCount || entry.task(Time::unscaledDeltaTime))
                kept.push_back(std::move(entry));
        }
        kept.insert(kept.end(), std::make_move_iterator(pending_.begin()),
                    std::make_move_iterator(pending_.end()));
        pending_ = std::move(kept);
    }

private:
    struct Entry {
        int queuedFrame;
        Task task;
    };
    std::vector<Entry> pending_;
};

// The layers of the overlay, back to front.
enum class Layer { Banners, FullScreen, Dialogs, Toasts };

namespace detail {
inline Ref<GameObject>& HostObject() {
    static Ref<GameObject> host;
    return host;
}

inline const char* LayerName(Layer layer) {
    switch (layer) {
        case Layer::Banners: return "Banners";
        case Layer::FullScreen: return "FullScreen";
        case Layer::Dialogs: return "Dialogs";
        case Layer::Toasts: return "Toasts";
    }
    return "Layer";
}
}  // namespace detail

inline RectTransform& Rect(GameObject* element) { return static_cast<RectTransform&>(element->transform()); }

// An interface element stretched between `anchorMin` and `anchorMax` of its parent, grown by `sizeDelta`.
inline GameObject* MakeElement(const std::string& name, Transform& parent, Vector2 anchorMin, Vector2 anchorMax,
                               Vector2 sizeDelta = {0, 0}, Vector2 anchoredPosition = {0, 0}) {
    GameObject* element = GameObject::CreateWith(name, std::make_unique<RectTransform>(), &parent);
    RectTransform& rect = Rect(element);
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetSizeDelta(sizeDelta);
    rect.SetAnchoredPosition(anchoredPosition);
    return element;
}

// A text element filling its parent.
inline Text* MakeLabel(const std::string& name, Transform& parent, const std::string& text, int fontSize,
                       TextAnchor alignment = TextAnchor::MiddleCenter) {
    GameObject* element = MakeElement(name, parent, {0, 0}, {1, 1});
    auto* label = element->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = alignment;
    label->raycastTarget = false;
    return label;
}

// Takes an element off the screen at once and destroys it at the end of the frame.
inline void RemoveElement(GameObject* element) {
    if (!element) return;
    element->SetActive(false);
    Destroy(element);
}

// The persistent host object, made when first asked for.
inline GameObject& Host() {
    Ref<GameObject>& host = detail::HostObject();
    if (!host) {
        GameObject* root = GameObject::CreateWith("StandInOverlay", std::make_unique<RectTransform>());
        root->AddComponent<Canvas>()->sortingOrder = kOverlaySortingOrder;
        root->AddComponent<StandInDriver>();
        for (Layer layer : {Layer::Banners, Layer::FullScreen, Layer::Dialogs, Layer::Toasts})
            MakeElement(detail::LayerName(layer), root->transform(), {0, 0}, {1, 1});
        DontDestroyOnLoad(root);
        host = root;
    }
    return *host;
}

// The container of one layer.
inline Transform& LayerRoot(Layer layer) { return *Host().transform().Find(detail::LayerName(layer)); }

// Runs `fn` inside a frame once `delaySeconds` of real time have passed (at the earliest the next frame).
inline void RunAfter(float delaySeconds, std::function<void()> fn) {
    auto left = std::make_shared<float>(delaySeconds);
    Host().GetComponent<StandInDriver>()->Add([left, fn = std::move(fn)](float realSeconds) {
        *left -= realSeconds;
        if (*left > 1e-6f) return true;
        fn();
        return false;
    });
}

// A full-screen ad on the overlay: a dark panel (tapping it is a click on the ad), a
// title, a countdown of whole seconds and a close button, which works at once, so
// an ad can be closed before its countdown ends, as a player can skip one.
class AdOverlay : public Behaviour {
public:
    // Called once when the countdown reaches 0.
    std::function<void()> onCountdownEnd;
    // Called once when the player closes the ad; true when the countdown had ended.
    std::function<void(bool watchedToEnd)> onClose;
    // Called when the player taps the ad itself.
    std::function<void()> onAdClick;

    float remainingSeconds() const { return remaining_; }
    bool countdownEnded() const { return ended_; }

    // Builds an overlay on the full-screen layer.
    static AdOverlay* Create(const std::string& title, float seconds) {
        GameObject* root = MakeElement("AdOverlay", LayerRoot(Layer::FullScreen), {0, 0}, {1, 1});
        auto* panel = root->AddComponent<Image>();
        panel->color = Color::FromBytes(10, 10, 20, 235);
        auto* overlay = root->AddComponent<AdOverlay>();
        overlay->remaining_ = std::max(0.f, seconds);
        auto* adButton = root->AddComponent<Button>();
        Ref<AdOverlay> self = overlay;
        adButton->onClick.Subscribe([self] {
            if (self && self->onAdClick) self->onAdClick();
        });
        MakeLabel("Title", MakeElement("TitleArea", root->transform(), {0, 0.55f}, {1, 0.8f})->transform(), title,
                  48);
        overlay->countdown_ = MakeLabel(
            "Countdown", MakeElement("CountdownArea", root->transform(), {0, 0.35f}, {1, 0.55f})->transform(), "",
            40);
        GameObject* close = MakeElement("Close", root->transform(), {1, 1}, {1, 1}, {160, 72}, {-100, -56});
        close->AddComponent<Image>()->color = Color::FromBytes(230, 230, 230);
        auto* closeButton = close->AddComponent<Button>();
        MakeLabel("Label", close->transform(), "Close", 30)->color = Color::FromBytes(20, 20, 20);
        closeButton->onClick.Subscribe([self] {
            if (self) self->Close();
        });
        overlay->RefreshCountdown();
        return overlay;
    }

    // Closes it as the close button does.
    void Close() {
        if (closed_) return;
        closed_ = true;
        RemoveElement(&gameObject());
        if (auto handler = std::move(onClose)) handler(ended_);
    }

    // Takes it off the screen without a close (the system ended the ad).
    void Remove() {
        closed_ = true;
        RemoveElement(&gameObject());
    }

    void Update() override {
        if (ended_ || closed_) return;
        remaining_ = std::max(0.f, remaining_ - Time::unscaledDeltaTime);
        RefreshCountdown();
        if (remaining_ <= 0.f) {
            ended_ = true;
            if (auto handler = std::move(onCountdownEnd)) handler();
        }
    }

private:
    void RefreshCountdown() {
        if (!countdown_) return;
        // Whole seconds, rounded up, so "1" shows until the very end.
        int seconds = int(std::ceil(remaining_ - 1e-4f));
        countdown_->text = seconds > 0 ? std::to_string(seconds) : "";
    }

    float remaining_ = 0.f;
    bool ended_ = false;
    bool closed_ = false;
    Ref<Text> countdown_;
};

// A banner strip across the bottom (or top) of the screen, `heightUnits` high.
inline GameObject* MakeBannerStrip(const std::string& name, float heightUnits, bool atTop,
                                   const std::string& caption) {
    Vector2 anchorMin = atTop ? Vector2{0, 1} : Vector2{0, 0};
    Vector2 anchorMax = atTop ? Vector2{1, 1} : Vector2{1, 0};
    GameObject* strip = MakeElement(name, LayerRoot(Layer::Banners), anchorMin, anchorMax, {0, heightUnits});
    Rect(strip).SetPivot({0.5f, atTop ? 1.f : 0.f});
    Rect(strip).SetAnchoredPosition({0, 0});
    strip->AddComponent<Image>()->color = Color::FromBytes(245, 245, 245);
    MakeLabel("Caption", strip->transform(), caption, 24)->color = Color::FromBytes(40, 40, 40);
    return strip;
}

}  // namespace standin
