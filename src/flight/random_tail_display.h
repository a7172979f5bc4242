#pragma once
// The tail selector of a kite: shows exactly one of the kite's tail variants and moves
// the tail object to the attachment point that fits the kite model it hangs from.

#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/object.h"

class RandomTail_Display : public Behaviour {
public:
    static constexpr float kTailDepth = -0.1f;  // local z of every attachment point

    // Attachment point of a tail, local x and y, by kite family and kite number; any number
    // outside 1..15 gets the family's last row.
    struct TailPoint {
        float x, y;
    };
    static TailPoint AttachmentPoint(int family, int kite);

    std::vector<Ref<GameObject>> All_Tail_Obj;  // the kite's tail variants; one is shown
    bool AI_Trail = false;                      // this tail belongs to an AI kite
    int AI_Kite_ID = 0;                         // the AI kite's number, set by its material selector
    int randomTail = 0;                         // tail index drawn at creation, sent to other players
    int Player_Selected_Kite = 0;               // player's kite number used for the position

    // Shows one tail and places the tail object. Online the tail `tailNumber` is shown,
    // otherwise one drawn again; an AI tail is placed for AI_Kite_ID in the other family,
    // a player's tail for `kite` in family `Mode_Id` (offline both come from the stored
    // selection; in level mode the level's kite). A family other than 1 or 2 leaves the
    // tail where it is.
    void tailManager(int tailNumber, int Mode_Id, int kite);

    // Creation: draws randomTail and shows and places the tail, before any Start of the
    // scene, so the kite that sends its looks to other players already has it.
    void Awake() override;

private:
    void HideAllTails() const;
    void ShowTail(int index) const;
};
