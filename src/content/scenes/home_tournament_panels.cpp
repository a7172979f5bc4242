// The home screen's tournaments: the tournament panel with the login line, the ranking
// buttons and the two winners with their claim buttons; the daily and weekly top-ten
// panels; the no-list panel; and the winner's prize form.

#include <string>

#include "content/art/art_icons.h"
#include "content/scenes/home_scene_parts.h"
#include "content/ui/ui_building.h"
#include "menus/home_screen.h"
#include "platform/ui_controls.h"
#include "social/calling_script.h"
#include "social/daily_weekly_ranking.h"
#include "social/facebook_manager.h"
#include "social/get_user_detail.h"

namespace HomeScene {

namespace {

using namespace UiStyle;

constexpr Color kRowFace{0.05f, 0.05f, 0.12f, 0.55f};
constexpr Color kRowHighlight{1.f, 0.70f, 0.10f, 0.45f};
// This is the step from one row to the next. Faces and highlights are drawn 4 shorter, at 34,
// which leaves a gap of 4 between rows.
constexpr float kRowHeight = 38;
constexpr const char* kPrizeForm = "Winner_Form_Can";
constexpr int kAddressCharacters = 200, kMobileCharacters = 20;
constexpr int kPrizeFieldFontSize = 26;

// A top-ten panel: eleven rows of rank, name and cuts with their highlights, and the
// player's own rank beside the eleventh.
GameObject* BuildBoard(Parts& parts, const std::string& name, const std::string& title,
                       std::vector<Ref<Text>>& names, std::vector<Ref<Text>>& cuts,
                       std::vector<Ref<GameObject>>& highlights, Ref<GameObject>& lastRank, Ref<Text>& lastRankText) {
    // The caller's three lists are appended to, not cleared, so they must come in empty for index
    // `row - 1` to belong to `row`. The two last-rank references are filled in the eleventh row.
    GameObject* panel = Modal(name, parts.ui, {820, 650}, title);
    Transform* box = BoxOf(*panel);
    // Over the rows' name and cut columns.
    Label("Header_Name", box, {0, 1}, {380, -96}, {420, 30}, "PLAYER", 22, TextAnchor::MiddleLeft, kTitle);
    // A row is 720 wide in a panel 820 wide, so it starts 50 in from each side. The cuts column at
    // -90 inside a row therefore lies at -140 here, and the name column at 330 lies at 380. Move a
    // header together with its column.
    Label("Header_Cuts", box, {1, 1}, {-140, -96}, {140, 30}, "CUTS", 22, TextAnchor::MiddleCenter, kTitle);
    for (int row = 1; row <= Daily_Weekly_Ranking::kOwnRow; ++row) {
        // Row 1 sits at -132, row 2 at -170 and row 10 at -474. The player's own row drops a
        // further 14 to -526, which sets it apart from the ten above.
        const float y = -132 - (row - 1) * kRowHeight - (row == Daily_Weekly_Ranking::kOwnRow ? 14 : 0);
        Image* face = Picture("Row_" + std::to_string(row), box, {0.5f, 1}, {0, y}, {720, kRowHeight - 4},
                              ButtonFace(), kRowFace);
        Transform* r = &face->transform();
        // Added before the labels, so that the tint lies over the row's face but under its text.
        // It starts hidden and is handed out through `highlights`, one for each row in row order.
        Image* highlight = Picture("Highlight", r, {0.5f, 0.5f}, {0, 0}, {720, kRowHeight - 4}, ButtonFace(),
                                   kRowHighlight);
        highlight->gameObject().SetActive(false);
        highlights.push_back(&highlight->gameObject());
        // The eleventh row gets no printed number, because the player's real rank can be any
        // value. The badge built below takes the same spot.
        if (row < Daily_Weekly_Ranking::kOwnRow)
            Label("Rank", r, {0, 0.5f}, {50, 0}, {80, kRowHeight}, std::to_string(row), 24);
        names.push_back(Label("Name", r, {0, 0.5f}, {330, 0}, {420, kRowHeight}, "", 24, TextAnchor::MiddleLeft));
        cuts.push_back(Label("Cuts", r, {1, 0.5f}, {-90, 0}, {140, kRowHeight}, "", 24));
        if (row == Daily_Weekly_Ranking::kOwnRow) {
            // The badge starts hidden and its text empty. Both are handed back through references,
            // so the owner can fill in the rank before showing it.
            Image* own = Picture("Last_Rank_Obj", r, {0, 0.5f}, {50, 0}, {84, kRowHeight - 4}, ButtonFace(), kMaroon);
            lastRankText = Label("Last_Rank_TXT", &own->transform(), {0.5f, 0.5f}, {0, 0}, {84, kRowHeight}, "", 24,
                                 TextAnchor::MiddleCenter, kTitle);
            own->gameObject().SetActive(false);
            lastRank = &own->gameObject();
        }
    }
    CaptionButton(name + "_Close", box, {1, 1}, {-50, -44}, {64, 64}, "X", ShowPanel(panel, false), kButtonDanger, 28);
    return panel;
}

// A winner card: the caption, the winner's name and the claim button opening the form.
GameObject* WinnerCard(const std::string& name, Transform* parent, Vector2 position, const std::string& caption,
                       Ref<Text>& label, Ref<GameObject>& claim, std::function<void()> onClaim) {
    // The card is a button with no caption and no action, used here for its face. The texts and
    // the claim button are its children, so they show and hide with it.
    Button* card = CaptionButton(name, parent, {0.5f, 0.5f}, position, {380, 150}, "", nullptr, kPanel);
    Transform* c = &card->transform();
    Label("Caption", c, {0.5f, 1}, {0, -26}, {360, 34}, caption, 24, TextAnchor::MiddleCenter, kTitle);
    label = Label("Winner_TXT", c, {0.5f, 0.5f}, {0, 6}, {360, 40}, "", 30);
    Button* button = CaptionButton("ClaimBT", c, {0.5f, 0}, {0, 26}, {200, 44}, "CLAIM PRIZE", std::move(onClaim),
                                   kButtonGood, 22);
    // The claim button and the card are hidden separately. Showing the card alone gives the
    // winner's name without a claim; the claim button can be seen when both are on.
    button->gameObject().SetActive(false);
    claim = &button->gameObject();
    card->gameObject().SetActive(false);
    return &card->gameObject();
}

// The form component sits on the panel object itself, under the name `kPrizeForm`. OpenPrizeForm
// depends on both: it finds the panel by that name and then asks it for the component.
void BuildPrizeForm(Parts& parts) {
    GameObject* panel = Modal(kPrizeForm, parts.ui, {760, 520}, "CLAIM YOUR PRIZE");
    Transform* box = BoxOf(*panel);
    Label("Text", box, {0.5f, 1}, {0, -110}, {680, 40}, "Where should we send your prize?", 26);
    auto* form = panel->AddComponent<Get_UserDetail>();
    form->mobileInput = TextField("Mobile_Input", box, {0, 70}, {460, 64}, "Mobile number", kMobileCharacters,
                                  kPrizeFieldFontSize);
    form->addressInput = TextField("Address_Input", box, {0, -20}, {620, 90}, "Address", kAddressCharacters,
                                   kPrizeFieldFontSize);
    Ref<Get_UserDetail> f = form;
    CaptionButton("BT_Send", box, {0.5f, 0}, {-130, 64}, {220, 70}, "SEND", CallOn(f, &Get_UserDetail::WinnerDataUpload),
                  kButtonGood, 28);
    CaptionButton("BT_Form_Close", box, {0.5f, 0}, {130, 64}, {220, 70}, "CLOSE", ShowPanel(panel, false),
                  kButtonCalm, 28);
}

// Opens the prize form for the prize of `event` ("yesterday" or "last_week").
std::function<void()> OpenPrizeForm(const char* event) {
    // The form is looked up at the press, not now, because the winner cards are built before the
    // form exists. The search includes inactive objects since a closed form is inactive. The
    // lambda keeps the bare pointer `event`, so pass a string literal or something else that
    // outlives the button.
    return [event] {
        GameObject* panel = GameObject::FindIncludingInactive(kPrizeForm);
        Get_UserDetail* form = panel ? panel->GetComponent<Get_UserDetail>() : nullptr;
        if (!form) return;
        // The event is set before the panel shows, and again on each opening, so a form last
        // opened for the day's prize does not keep that event when opened for the week's.
        form->claimEvent = event;
        panel->SetActive(true);
    };
}

}  // namespace

// Builds the ranking component and hands it each widget it works with. `parts.ui` and `parts.home`
// must be set, and HomeScreen_Can must already be under `parts.ui` for the opening button to be
// made.
void BuildTournamentPanels(Parts& parts) {
    // The component lives on an object of its own rather than on a panel, so closing a panel does
    // not switch it off.
    auto* ranking = GameObject::Create("Daily_Weekly_Ranking")->AddComponent<Daily_Weekly_Ranking>();
    Ref<Daily_Weekly_Ranking> r = ranking;

    // The tournament panel first: the boards, the no-list panel and the form open over it.
    GameObject* panel = Modal("Tournament_Can", parts.ui, {900, 620}, "TOURNAMENTS");
    Transform* box = BoxOf(*panel);
    // Both pictures take the same place: entry 0 is the greyed guest, entry 1 the avatar in full
    // colour. One is meant to be visible at a time.
    ranking->Login_Profile_Img[0] = &Picture("Guest_Img", box, {0, 1}, {90, -120}, {80, 80}, ArtIcons::Avatar(1),
                                             {0.6f, 0.6f, 0.65f, 1})->gameObject();
    ranking->Login_Profile_Img[1] = &Picture("Player_Img", box, {0, 1}, {90, -120}, {80, 80}, ArtIcons::Avatar(1))
                                         ->gameObject();
    ranking->Login_Reward_TXT = Label("Login_Reward_TXT", box, {0, 1}, {330, -120}, {380, 44}, "", 28,
                                      TextAnchor::MiddleLeft, kTitle);
    auto login = [] {
        if (GameObject* o = GameObject::Find("Facebook_Manager"))
            if (auto* manager = o->GetComponent<Facebook_Manager>()) manager->FBLogin();
    };
    // Both log-in buttons share one action, which looks the manager up at the press. If the object
    // or its component is not found, the press does nothing.
    ranking->Login_Required_BTN_Obj[0] =
        &CaptionButton("Login_Required_BTN", box, {1, 1}, {-130, -120}, {200, 60}, "LOG IN", login, kButtonGood, 26)
             ->gameObject();
    ranking->Login_Required_BTN_Obj[1] = &CaptionButton("Login_Required_BTN_2", box, {0.5f, 0}, {-270, 60}, {300, 60},
                                                        "LOG IN TO TAKE PART", login, kButtonGood, 26)
                                              ->gameObject();
    // In the paired arrays filled from here on, entry 0 is the daily side and entry 1 the weekly
    // one: the list buttons, winner cards, claim buttons and last-rank badges. Keep that order
    // when adding to them.
    ranking->Server_Data_BTN_Obj[0] =
        &CaptionButton("BT_DailyTounament", box, {0.5f, 0.5f}, {-200, 40}, {380, 80}, "TODAY'S TOP 10",
                       CallOn(r, &Daily_Weekly_Ranking::BT_DailyTounament), kButton, 30)
             ->gameObject();
    ranking->Server_Data_BTN_Obj[1] =
        &CaptionButton("BT_WeeklyTounament", box, {0.5f, 0.5f}, {200, 40}, {380, 80}, "THIS WEEK'S TOP 10",
                       CallOn(r, &Daily_Weekly_Ranking::BT_WeeklyTounament), kButton, 30)
             ->gameObject();
    // The card comes back as the return value, while its name text and claim button are written
    // straight into the ranking's fields.
    ranking->Server_Winner_Data_BTN_Obj[0] =
        WinnerCard("YesterDay_Winner", box, {-200, -95}, "YESTERDAY'S WINNER", ranking->YesterDay_Winner_TXT,
                   ranking->ClaimBT_Obj_DailyWeekly[0], OpenPrizeForm("yesterday"));
    ranking->Server_Winner_Data_BTN_Obj[1] =
        WinnerCard("LastWeek_Winner", box, {200, -95}, "LAST WEEK'S WINNER", ranking->LastWeek_Winner_TXT,
                   ranking->ClaimBT_Obj_DailyWeekly[1], OpenPrizeForm("last_week"));
    CaptionButton("BT_Tournament_Close", box, {0.5f, 0}, {0, 60}, {200, 60}, "CLOSE", ShowPanel(panel, false),
                  kButtonCalm, 26);

    ranking->Daily_Can = BuildBoard(parts, "Daily_Can", "TODAY'S TOP 10", ranking->Daily_PlayerName_TXT,
                                    ranking->Daily_CUT_TXT, ranking->Daily_User_Rank_Obj,
                                    ranking->Last_Rank_Obj_DailyWeekly[0], ranking->Last_Rank_TXT_DailyWeekly[0]);
    ranking->Weekly_Can = BuildBoard(parts, "Weekly_Can", "THIS WEEK'S TOP 10", ranking->Weekly_PlayerName_TXT,
                                     ranking->Weekly_CUT_TXT, ranking->Weekly_User_Rank_Obj,
                                     ranking->Last_Rank_Obj_DailyWeekly[1], ranking->Last_Rank_TXT_DailyWeekly[1]);
    GameObject* later = Modal("TryAginSomeTime_Can", parts.ui, {640, 320}, "NO RANKING YET");
    Label("Text", BoxOf(*later), {0.5f, 0.5f}, {0, 20}, {560, 80}, "No list yet. Please try again some time.", 28);
    CaptionButton("BT_TryAgain_OK", BoxOf(*later), {0.5f, 0}, {0, 50}, {180, 60}, "OK", ShowPanel(later, false),
                  kButtonCalm, 26);
    ranking->TryAginSomeTime_Can = later;
    // Taken over as it stands now, so the home screen's own field has to be set before this
    // function runs.
    ranking->No_Internet_Can = parts.home->No_Internet_Can;

    BuildPrizeForm(parts);

    // The panel asks for fresh lists when it opens; the buttons follow every answer.
    auto open = [panel = Ref<GameObject>(panel), r] {
        // The three steps are guarded one by one: with no client there is no request, yet the
        // panel still opens. The request and the button update come before the panel is shown.
        if (CallingScript* client = CallingScript::Instance.Get()) client->ButtonCalling(CallingScript::kEventsAndWinners);
        if (Daily_Weekly_Ranking* ranks = r.Get()) ranks->Server_BTN_Enable_True();
        if (GameObject* p = panel.Get()) p->SetActive(true);
    };
    // Without the home screen's object the panels are still built, but no button here opens them.
    if (Transform* home = parts.ui->Find("HomeScreen_Can"))
        CaptionButton("BT_Tournament", home, {1, 0.5f}, {-130, 2}, {220, 100}, "TOURNAMENT", open, kButton, 28);
}

}  // namespace HomeScene
