/*
 * Picks the tail variant a kite wears and where it hangs. Awake draws a number and hands it to
 * tailManager, which first makes one tail visible, then settles on a family and kite number and
 * has AttachmentPoint turn them into a local position. Those two numbers come from the AI fields,
 * the caller's arguments or the stored settings, depending on who flies the kite and whether play
 * is online.
 */
#include "flight/random_tail_display.h"

#include <array>
#include <string>

#include "common/play_modes.h"
#include "common/stored_keys.h"
#include "platform/debug.h"
#include "platform/random.h"
#include "platform/stored_settings.h"

namespace {

// Rows for kites 1..15 of each family; the fallback serves every other number.
constexpr std::array<RandomTail_Display::TailPoint, 15> kIndiaTailPoints{{
    {0.1f, -5.9f}, {0.1f, -5.35f}, {0.1f, -5.8f}, {0.1f, -5.38f}, {0.15f, -5.85f},
    {0.1f, -5.85f}, {0.1f, -5.9f}, {0.15f, -5.0f}, {0.15f, -5.9f}, {0.1f, -5.9f},
    {0.05f, -5.71f}, {0.1f, -5.6f}, {0.05f, -5.1f}, {0.08f, -5.1f}, {0.1f, -5.9f},
}};
constexpr std::array<RandomTail_Display::TailPoint, 15> kPakistanTailPoints{{
    {0.15f, -5.9f}, {0.12f, -5.6f}, {0.1f, -5.38f}, {0.15f, -5.5f}, {0.1f, -5.0f},
    {0.1f, -5.9f}, {0.15f, -5.1f}, {0.12f, -5.9f}, {0.07f, -5.45f}, {0.1f, -5.3f},
    {0.1f, -5.65f}, {0.09f, -4.9f}, {0.1f, -5.0f}, {0.09f, -4.85f}, {0.11f, -5.44f},
}};
constexpr RandomTail_Display::TailPoint kFallbackTailPoint{0.1f, -5.9f};

bool IsOnline() {
    return StoredSettings::ReadInt(Keys::ONLINE_MODE) == 1;
}

int StoredMode() {
    return StoredSettings::ReadInt(Keys::IND_PAK_MODE_SELECT);
}

bool IsFamily(int mode) {
    return Theme::IsTheme(mode);
}

}  // namespace

RandomTail_Display::TailPoint RandomTail_Display::AttachmentPoint(int family, int kite) {
    const auto& rows = family == Theme::Pakistan ? kPakistanTailPoints : kIndiaTailPoints;
    // Both families share this fallback: Pakistan kite 16 gets {0.1, -5.9}, not its row 15, {0.11,
    // -5.44}. Kites count from 1 and rows from 0, so India kite 8 reads index 7, {0.15, -5.0}.
    if (kite < 1 || kite > int(rows.size())) return kFallbackTailPoint;
    return rows[size_t(kite - 1)];
}

void RandomTail_Display::Awake() {
    HideAllTails();
    randomTail = Random::Range(0, int(All_Tail_Obj.size()));
    const int mode = StoredMode();
    tailManager(randomTail, mode, StoredSettings::ReadInt(Keys::SelectedKiteKey(mode)));
    StoredSettings::WriteInt(Keys::RandomTail, randomTail);
}

void RandomTail_Display::tailManager(int tailNumber, int Mode_Id, int kite) {
    HideAllTails();
    ShowTail(IsOnline() ? tailNumber : Random::Range(0, int(All_Tail_Obj.size())));

    int family = 0;
    int number = 0;
    if (AI_Trail) {
        // The opponents fly the other family's kites. Chosen: with no theme chosen yet
        // there is no other family, and the tail stays where it is, as for a player's tail.
        const int mode = StoredMode();
        // With India stored and AI_Kite_ID 3, the tail takes Pakistan's third row, {0.1, -5.38}.
        family = mode == Theme::India ? Theme::Pakistan : mode == Theme::Pakistan ? Theme::India : 0;
        number = AI_Kite_ID;
    } else {
        if (!IsOnline()) {
            Mode_Id = StoredMode();
            kite = StoredSettings::ReadInt(Keys::SelectedKiteKey(Mode_Id));
        }
        // Level mode overrides the kite number even online, but the family stays Mode_Id.
        Player_Selected_Kite = StoredSettings::ReadInt(Keys::MODE_SELECT) == WayOfPlay::Level
                                   ? StoredSettings::ReadInt(Keys::LVL_NO)
                                   : kite;
        family = Mode_Id;
        number = Player_Selected_Kite;
    }
    // AttachmentPoint would treat an unknown family as India, so it is stopped here; the tail
    // chosen above stays visible.
    if (!IsFamily(family)) return;
    const TailPoint point = AttachmentPoint(family, number);
    transform().SetLocalPosition({point.x, point.y, kTailDepth});
}

void RandomTail_Display::HideAllTails() const {
    for (const Ref<GameObject>& tail : All_Tail_Obj)
        if (tail) tail->SetActive(false);
}

// Chosen: a tail number outside the list (it may come from another player) shows the
// first tail, so the kite still wears exactly one.
void RandomTail_Display::ShowTail(int index) const {
    // Must come before the range check, whose fallback to index 0 needs at least one entry.
    if (All_Tail_Obj.empty()) return;
    if (index < 0 || index >= int(All_Tail_Obj.size())) {
        Debug::LogWarning("RandomTail_Display on " + gameObject().name + ": tail " +
                          std::to_string(index) + " is outside its " +
                          std::to_string(All_Tail_Obj.size()) + " tails; showing tail 0");
        index = 0;
    }
    if (GameObject* tail = All_Tail_Obj[size_t(index)].Get()) tail->SetActive(true);
}
