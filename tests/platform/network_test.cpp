// Network views, remote calls, networked instantiation and scene sync in the engine,
// against a scripted service that records what is sent and hands over what the test
// says arrived.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine_fixture.h"
#include "platform/behaviour.h"
#include "platform/debug.h"
#include "platform/device.h"
#include "platform/headless/headless.h"
#include "platform/network.h"
#include "platform/scene.h"
#include "scripted_network_service.h"

namespace {

// A kite-like receiver with one handler of each argument shape the protocol uses.
class Receiver : public Behaviour {
public:
    std::vector<std::string> heard;
    NetworkView* view = nullptr;
    // The object must already carry a NetworkView, which BuildKite adds first. Handlers are
    // registered by name, and the parameters of each method decide which arguments a call has to
    // bring.
    void Awake() override {
        view = gameObject().GetComponent<NetworkView>();
        view->On("SendKhech_Dhil_Data", this, &Receiver::SendKhech_Dhil_Data);
        view->On("DeathPlayer", this, &Receiver::DeathPlayer);
        view->On("PatchData", this, &Receiver::PatchData);
    }
    // The cast drops the fraction, so 11.5 for "Dhil" is recorded as "Dhil=11".
    void SendKhech_Dhil_Data(float val, const std::string& key) { heard.push_back(key + "=" + std::to_string(int(val))); }
    void DeathPlayer(NetPlayer play) { heard.push_back("death:" + std::to_string(play.actorNumber)); }
    void PatchData(int pathch) { heard.push_back("patch:" + std::to_string(pathch)); }
};

class Listener : public NetworkCallbacks {
public:
    std::vector<std::string> heard;
    void OnPlayerLeftRoom(const NetMember& member) override {
        // A member without a score is recorded as -1. A score that is present has to hold an int,
        // or std::get throws.
        const auto it = member.customProperties.find("score");
        heard.push_back("left:" + member.nickName + ":" +
                        std::to_string(it == member.customProperties.end() ? -1 : std::get<int>(it->second)));
    }
};

// Serves both as the template for networked instantiation and as the content of the online scene;
// its view keeps id 0 until someone assigns one.
GameObject* BuildKite() {
    GameObject* root = GameObject::Create("player_Prefeb");
    root->AddComponent<NetworkView>();
    root->AddComponent<Receiver>();
    return root;
}

class NetworkTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Debug::SetQuiet(true);
        Debug::ClearRecentLines();
        auto owned = std::make_unique<ScriptedService>();
        // Ownership moves to Network on the next line, so this plain pointer is good only while
        // that service stays installed.
        service = owned.get();
        Network::Install(std::move(owned), {});
        Templates::Register("player_Prefeb", BuildKite);
    }
    void TearDown() override {
        Debug::SetQuiet(false);
        EngineTest::TearDown();
    }
    // Only queues the event at the service. Nothing reaches the engine until a frame runs, so
    // tests advance frames after arriving.
    void Arrive(NetEvent event) { service->arriving.push_back(std::move(event)); }
    // The copy of another member's player object, view 1001.
    GameObject* BuildNetworkedCopy() {
        Arrive(NetEvents::Instantiated{1001, "player_Prefeb", NetPlayer{2}, {0, 0, 0}, {1, 0, 0, 0}, 0, 0});
        Headless::AdvanceFrames(1);
        // Null when the instantiation did not produce a view; otherwise the object belongs to
        // player 2, while the tests' own player is 1.
        NetworkView* view = NetworkView::Find(1001);
        return view ? &view->gameObject() : nullptr;
    }
    // The sender is player 2 in each call built here, and the call is a plain one unless buffered
    // is asked for.
    static NetEvents::Rpc Call(int viewId, std::string call, std::vector<NetValue> args, bool buffered = false) {
        return {viewId, std::move(call), NetPlayer{2}, std::move(args), buffered};
    }
    ScriptedService* service = nullptr;
};

TEST_F(NetworkTest, ACallRunsTheHandlerOfItsNameOnTheAddressedViewOnlyWhenItsArgumentsFit) {
    GameObject* kite = BuildNetworkedCopy();
    // Float then string fits the handler. The next call brings the same values the other way round
    // and is dropped with a warning instead of being converted.
    Arrive(Call(1001, "SendKhech_Dhil_Data", {11.5f, std::string("Dhil")}));
    Arrive(Call(1001, "SendKhech_Dhil_Data", {std::string("Dhil"), 11.5f}));  // wrong order
    Arrive(Call(1001, "DeathPlayer", {NetPlayer{2}}));
    Arrive(Call(1001, "Unknown", {}));
    Arrive(Call(1002, "PatchData", {1}));  // another view
    Headless::AdvanceFrames(1);

    // Only two of the five calls leave a trace: the swapped one, the unknown one and the one for
    // view 1002 do not reach this receiver.
    EXPECT_EQ(kite->GetComponent<Receiver>()->heard, (std::vector<std::string>{"Dhil=11", "death:2"}));
    EXPECT_TRUE(Debug::Logged("that its handler does not take", LogLevel::Warning));
    EXPECT_TRUE(Debug::Logged("no handler for \"Unknown\"", LogLevel::Warning));
}

TEST_F(NetworkTest, CallsToAllRunHereAtOnceAndCallsToOthersDoNot) {
    GameObject* kite = BuildNetworkedCopy();
    NetworkView* view = kite->GetComponent<NetworkView>();
    view->RPC("PatchData", RpcTarget::AllBuffered, 1);
    view->RPC("SendKhech_Dhil_Data", RpcTarget::Others, 12.f, std::string("Khech"));

    // No frame has run since the calls, so the one to all ran inside RPC itself. The one to others
    // was only sent.
    EXPECT_EQ(kite->GetComponent<Receiver>()->heard, (std::vector<std::string>{"patch:1"}));
    ASSERT_EQ(service->sent.size(), 2u);
    EXPECT_EQ(service->sent[0].call, "PatchData");
    EXPECT_EQ(service->sent[0].target, RpcTarget::AllBuffered);
    EXPECT_EQ(service->sent[1].call, "SendKhech_Dhil_Data");
    EXPECT_EQ(service->sent[1].viewId, 1001);
}

TEST_F(NetworkTest, ABufferedCallWaitsForItsViewAndAPlainOneIsLost) {
    Arrive(Call(1005, "PatchData", {1}, true));
    Arrive(Call(1005, "SendKhech_Dhil_Data", {10.f, std::string("Dhil")}, false));
    // This frame handles both calls while view 1005 does not exist, which is where they part: the
    // buffered one is kept and the plain one dropped.
    Headless::AdvanceFrames(1);
    Arrive(NetEvents::Instantiated{1005, "player_Prefeb", NetPlayer{2}, {0, 0, 0}, {1, 0, 0, 0}, 0, 0});
    Headless::AdvanceFrames(2);

    NetworkView* view = NetworkView::Find(1005);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->gameObject().GetComponent<Receiver>()->heard, (std::vector<std::string>{"patch:1"}));
}

TEST_F(NetworkTest, OwnInstantiationIsBuiltAtOnceAndItsCallsWaitForTheServersViewId) {
    GameObject* mine = Network::Instantiate("player_Prefeb", {1, 2, 3}, {1, 0, 0, 0}, 0);
    ASSERT_NE(mine, nullptr);
    NetworkView* view = mine->GetComponent<NetworkView>();
    // Zero means that the server has not given an id yet; the object is usable and ours all the
    // same.
    EXPECT_EQ(view->viewId, 0);
    EXPECT_TRUE(view->IsMine());
    view->RPC("SendKhech_Dhil_Data", RpcTarget::Others, 13.f, std::string("Dhil"));
    // Held back, because without an id the other players could not tell which view is addressed.
    EXPECT_TRUE(service->sent.empty());

    // The request number ties this answer to the object built above. With it the engine assigns id
    // 1007 to that object instead of building a copy.
    Arrive(NetEvents::Instantiated{1007, "player_Prefeb", NetPlayer{1}, {1, 2, 3}, {1, 0, 0, 0}, 0,
                                   service->lastRequest});
    Headless::AdvanceFrames(1);
    EXPECT_EQ(view->viewId, 1007);
    // The waiting call goes out once the id is known, and carries the new id rather than 0.
    ASSERT_EQ(service->sent.size(), 1u);
    EXPECT_EQ(service->sent[0].viewId, 1007);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Untagged").size(), 1u);  // no second copy was built
}

TEST_F(NetworkTest, AnotherMembersObjectIsNotMineAndGoesWhenDestroyed) {
    GameObject* copy = BuildNetworkedCopy();
    EXPECT_FALSE(copy->GetComponent<NetworkView>()->IsMine());
    Arrive(NetEvents::Destroyed{{1001}});
    Headless::AdvanceFrames(2);
    EXPECT_EQ(NetworkView::Find(1001), nullptr);
}

TEST_F(NetworkTest, TheMastersSceneLoadIsFollowedAndLaterMessagesWaitForTheScene) {
    Network::automaticallySyncScene = true;
    // The view belongs to the scene and is not instantiated through the service, so the builder
    // sets its id by hand.
    SceneManager::Register("PlayArea_IND_Online", [] { BuildKite()->GetComponent<NetworkView>()->viewId = 1; });
    Arrive(NetEvents::SceneLoadRequested{"PlayArea_IND_Online"});
    // A plain call, which would be lost if it were handled before view 1 exists. It arrives
    // together with the scene request, so hearing it proves that messages behind the request wait
    // for the load.
    Arrive(Call(1, "PatchData", {1}));  // for a view of the new scene
    Headless::AdvanceFrames(3);

    EXPECT_EQ(SceneManager::ActiveSceneName(), "PlayArea_IND_Online");
    NetworkView* matchView = NetworkView::Find(1);
    ASSERT_NE(matchView, nullptr);
    EXPECT_EQ(matchView->gameObject().GetComponent<Receiver>()->heard, (std::vector<std::string>{"patch:1"}));
}

TEST_F(NetworkTest, APausedQueueKeepsMessagesInOrderUntilItRunsAgain) {
    GameObject* kite = BuildNetworkedCopy();
    // While this is off, frames leave the events with the service instead of taking and storing
    // them.
    Network::isMessageQueueRunning = false;
    Arrive(Call(1001, "PatchData", {1}));
    Arrive(Call(1001, "PatchData", {0}));
    Headless::AdvanceFrames(2);
    EXPECT_TRUE(kite->GetComponent<Receiver>()->heard.empty());
    EXPECT_EQ(service->arriving.size(), 2u);  // held by the service, in order

    Network::isMessageQueueRunning = true;
    Headless::AdvanceFrames(1);
    // The values 1 and then 0 differ, so a swapped order would show.
    EXPECT_EQ(kite->GetComponent<Receiver>()->heard, (std::vector<std::string>{"patch:1", "patch:0"}));
}

TEST_F(NetworkTest, ALeaverReachesTheCallbacksWithThePropertiesItHad) {
    auto* listener = GameObject::Create("SOUND")->AddComponent<Listener>();
    // The score travels with the leaving event itself, so the listener can still read 3 after the
    // member has gone.
    Arrive(NetEvents::MemberLeft{{{2}, "Bilal", {{"score", NetValue(3)}}}});
    Headless::AdvanceFrames(1);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"left:Bilal:3"}));
}

TEST_F(NetworkTest, InternetReachabilityFollowsTheServerOnlyOnceTheGameAskedToConnect) {
    // Before Connect is called, a silent server says nothing about the device's network, so the
    // first frame still reports it as reachable.
    service->answering = false;
    Headless::AdvanceFrames(1);
    EXPECT_EQ(Device::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    Network::Connect();
    Headless::AdvanceFrames(1);
    EXPECT_EQ(Device::internetReachability(), NetworkReachability::NotReachable);
    // The state is not final: it follows the server again on the next frame, without another
    // Connect.
    service->answering = true;
    Headless::AdvanceFrames(1);
    EXPECT_EQ(Device::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

}  // namespace
