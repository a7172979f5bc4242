#pragma once
// A material selector: one sits on each dressed model (the player's kite, an AI kite,
// a reel, an AI flier) and puts the chosen material into one slot of the model's
// renderer when the model starts.
//
// Kite numbers, reel numbers and level numbers count from 1: number n selects list
// entry n - 1, and 0 selects entry 0. A number outside the list keeps the slot's
// current material and logs a warning.

#include <memory>
#include <vector>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/sequence.h"

class Material;
class RandomTail_Display;

class Texture_Change : public Behaviour {
public:
    static constexpr int kAnimatedKiteNumber = 10;           // mode-1 kite 10 has an animated variant
    static constexpr float kReelReapplyDelaySeconds = 0.5f;  // the reel is dressed again this late

    bool Player_Kite = false;   // dresses the player's kite
    bool AI_Kite = false;       // dresses an AI kite
    bool Reel = false;          // dresses the player's reel
    bool AI_Character = false;  // dresses an AI flier's clothes
    bool Extra_Random = false;  // in the offline room, keep a random AI kite over the room's choice
    int POS = 0;                // material slot of the renderer to replace
    std::vector<std::shared_ptr<Material>> mats;  // working copy of the renderer's materials
    std::vector<std::shared_ptr<Material>> New_Matirial;  // mode-1 kites, or the reels or clothes
    std::vector<std::shared_ptr<Material>> New_Matirial_Mode2;  // mode-2 kites
    Ref<RandomTail_Display> AI_Trail_Script;  // the AI kite's tail selector, optional
    Ref<GameObject> India_Kite_10_Anim;       // animated variant of mode-1 kite 10, optional

    // Dresses a kite as the player's kite of `mode` numbered `kite`: mode 1 from New_Matirial
    // (kite 10 shows the animated variant), mode 2 from New_Matirial_Mode2 with it hidden,
    // any other mode changes nothing. Also for remote kites whose numbers arrive from the
    // network: a number outside the list keeps the material. True when a material was put.
    bool WearKite(int mode, int kite);

    void Start() override;

private:
    void DressPlayerKite();
    void DressAIKite();
    void DressAICharacter();
    void DressReel();
    Sequence DressReelAgain();

    // Puts entry `number` - 1 of `list` into slot POS and writes the materials back to
    // the renderer; false (logged) when the number or the slot is outside its list or
    // there is no renderer.
    bool PutMaterial(const std::vector<std::shared_ptr<Material>>& list, int number);
    void ShowAnimatedKite(bool shown) const;
};
