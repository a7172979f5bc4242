/*
 * Sets the button's caption anew every frame from the reel page's scale; an unset page gives
 * "NEXT".
 */
#include "menus/next_caption.h"

#include "platform/ui_graphic.h"

void NextCaption::Update() {
    const GameObject* page = reelPage.Get();
    const bool reels = page && page->transform().localScale() == Vector3{1, 1, 1};
    if (Text* t = gameObject().GetComponentInChildren<Text>()) t->text = reels ? "DONE" : "NEXT";
}
