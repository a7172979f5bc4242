#pragma once
// The sound manager on the persistent "SOUND" object: every music, ambience and
// effect source of the menus and play scenes, and the way of play, which the kite's
// death rule reads. Menu and play music are switched by volume, not by stopping
// sources, so music runs on through scene changes.

#include <array>
#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/behaviour.h"
#include "platform/object.h"

class Sound_Manager : public Behaviour {
public:
    enum class Status { online = 0, Offline = 1 };

    static constexpr const char* kObjectName = "SOUND";  // every scene reaches the manager by it

    // Shares of "MUSIC_VOLUME" each music source plays at.
    static constexpr float kMenuMusicShare = 0.5f;
    static constexpr float kObjectiveMusicShare = 0.5f;
    static constexpr float kPlayareaMusicShare = 0.2f;
    static constexpr float kCrowdShare = 0.2f;
    static constexpr float kWindShare = 0.1f;
    static constexpr float kBirdShare = 0.1f;

    // Chosen: online, the enumeration's zero value, until a way of play is chosen;
    // every way into a play scene sets it first.
    static inline Status currentStatus = Status::online;  // way of play
    static inline Ref<Sound_Manager> instance;  // the live sound manager, null when there is none
    // Back to the initial values (tests).
    static void ResetStatics();
    // The manager on the active "SOUND" object, or null when there is none.
    static Sound_Manager* Find();

    Ref<AudioSource> BG_Sound;                   // menu music
    Ref<AudioSource> Playarea_BG;                // play-area music
    std::vector<std::shared_ptr<AudioClip>> Playarea_Clip;  // play-area tracks, one played at random
    Ref<AudioSource> Chield_BG_Sound;            // play-area crowd
    Ref<AudioSource> WindSound;                  // play-area wind
    Ref<AudioSource> BirdSound;                  // play-area birds
    Ref<AudioSource> LVL_ObjectiveDialog_Music;  // the level-objective dialog's music
    Ref<AudioSource> BT_Sound;                   // button click
    Ref<AudioSource> BT_Sound_2;                 // alert, a dialog opening
    Ref<AudioSource> BT_Buy_Sound;               // purchase click
    Ref<AudioSource> Coin_Collect;               // coins collected
    Ref<AudioSource> LVL_Complete;               // level complete
    Ref<AudioSource> GAME_OVER;                  // game over
    Ref<AudioSource> Kaipo_Che;                  // the cut cry
    std::vector<std::shared_ptr<AudioClip>> Kaipo_Che_Clip;  // cut cries, one played at random
    Ref<AudioSource> Bhaibhai;                   // the second cry, for the player's own lost kite

    // The ten sources that carry their own volume instead of the listener's.
    std::array<Ref<AudioSource>, 10> OwnVolumeSources() const;
    // The click, alert, purchase and coin sources, which play at "TAP_SOUND_VOLUME".
    std::array<Ref<AudioSource>, 4> TapSources() const;

    // Menu music at "MUSIC_VOLUME" x 0.5; play-area music, crowd, objective music, wind and birds at 0.
    void BG_Play();
    // Menu music and objective music at volume 0.
    void BG_Stop();
    // With music on, a random play-area track and the ambience at their shares; then BG_Stop.
    void PlayareaBG_Sound();
    // The objective music at "MUSIC_VOLUME" x 0.5; play-area music and ambience at 0.
    void Objective_Dialog_Music_Play();
    // Each of these plays its effect if sound effects are on.
    void BT_CLICK_Sound();
    void Alert_Open_Sound();
    void BT_BUY_CLICK_Sound();
    void LVL_Complete_Sound();
    void GameOver_Sound();
    void KaipoChe_Sound();  // a random cut cry
    void Bhaibhai_Sound();
    void CoinCollect_Sound();

    // Click, alert, purchase and coin sources at `tapVolume`.
    void SetTapSoundVolume(float tapVolume);
    // Menu music at `musicVolume` x 0.5.
    void SetMenuMusicVolume(float musicVolume);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
