#pragma once
// Stand-ins of the phone's toast and progress dialog, drawn on the overlay: the
// toast is a line of text above the bottom edge for `seconds` of real time; the
// progress dialog is a strip at the top edge until hidden.

#include <memory>
#include <string>

#include "platform/progress_dialog.h"
#include "platform/standin/overlay_host.h"
#include "platform/toast.h"

namespace standin {

class StandInToast : public Toast {
public:
    float seconds = 2.f;  // how long a message stays, real seconds

    void ShowShort(const std::string& text) override {
        RemoveElement(shown_.Get());
        GameObject* box = MakeElement("Toast", LayerRoot(Layer::Toasts), {0.5f, 0}, {0.5f, 0}, {640, 64}, {0, 140});
        box->AddComponent<Image>()->color = Color::FromBytes(50, 50, 50, 220);
        MakeLabel("Text", box->transform(), text, 28);
        shown_ = box;
        Ref<GameObject> mine = box;
        RunAfter(seconds, [mine] { RemoveElement(mine.Get()); });
    }

private:
    Ref<GameObject> shown_;
};

class StandInProgressDialog : public ProgressDialog {
public:
    static constexpr Vector2 kProgressStripSize{360, 48};

    void Show(const std::string& text) override {
        if (!shown_) {
            // Chosen: a strip along the top edge that lets touches through, not a box in the
            // middle: it comes up over pause and result dialogs, whose controls stay usable.
            GameObject* box = MakeElement("ProgressDialog", LayerRoot(Layer::Dialogs), {0.5f, 1}, {0.5f, 1},
                                          kProgressStripSize, {0, -kProgressStripSize.y * 0.5f - 6.f});
            auto* face = box->AddComponent<Image>();
            face->color = Color::FromBytes(255, 255, 255, 235);
            face->raycastTarget = false;
            MakeLabel("Text", box->transform(), "", 26)->color = Color::FromBytes(30, 30, 30);
            shown_ = box;
        }
        shown_->transform().Find("Text")->gameObject().GetComponent<Text>()->text = text;
    }
    void Hide() override {
        RemoveElement(shown_.Get());
        shown_ = nullptr;
    }
    bool isShowing() const override { return bool(shown_); }

private:
    Ref<GameObject> shown_;
};

}  // namespace standin
