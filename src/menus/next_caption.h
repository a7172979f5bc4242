#pragma once
// The shop's next-step button says where it goes: on to the reels from the kites, back
// home ("DONE") from the reels.

#include "platform/behaviour.h"
#include "platform/object.h"

class NextCaption : public Behaviour {
  public:
    Ref<GameObject> reelPage;  // the reel list's page, at full scale while it shows

    // The first text at or under this object says "DONE" while the reel page shows, else "NEXT".
    void Update() override;
};
