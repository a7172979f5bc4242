#include "decor/auto_type.h"

#include "platform/time.h"
#include "platform/ui_graphic.h"
#include "platform/utf8.h"

void AutoType::OnEnable() {
    if (NextBT) NextBT->SetActive(false);
    auto* text = GetComponent<Text>();
    if (!text) return;
    if (!messageTaken_) {
        message = text->text;
        messageTaken_ = true;
    }
    text->text.clear();
    StartSequence(TypeText());
}

// Letters are whole code points, so a Devanagari or Urdu line never shows half a letter.
Sequence AutoType::TypeText() {
    const size_t letters = Utf8::CodePointCount(message);
    for (size_t shown = 1; shown <= letters; ++shown) {
        if (auto* text = GetComponent<Text>()) text->text = Utf8::Truncate(message, shown);
        co_await NextFrame();
        co_await Wait(letterPause * Time::deltaTime);
    }
    if (NextBT) NextBT->SetActive(true);
}
