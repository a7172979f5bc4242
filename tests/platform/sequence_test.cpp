/*
 * Checks how coroutine sequences started on a behaviour advance while a headless engine is stepped
 * by frames or seconds. Timeline holds the coroutines that several tests share; they leave a time
 * or a count behind at each step, and the tests read these between advances to see how far a
 * sequence has got. Starting a sequence runs it at once to its first wait, and later steps come
 * only as frames are advanced.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine_fixture.h"
#include "platform/behaviour.h"
#include "platform/time.h"

namespace {

// Records the game and real time at each step of a sequence.
class Timeline : public Behaviour {
public:
    // One entry per step reached, so the size tells where a sequence stands: GameWaits has 1 entry
    // during the 0.5 s wait, 2 during the 1.0 s wait and 3 once it is done.
    std::vector<double> gameMoments, realMoments;
    int steps = 0;
    bool ready = false;

    Sequence GameWaits() {
        gameMoments.push_back(Time::timeAsDouble);
        co_await Wait(0.5);
        gameMoments.push_back(Time::timeAsDouble);
        co_await Wait(1.0);
        gameMoments.push_back(Time::timeAsDouble);
    }
    Sequence RealWaits() {
        realMoments.push_back(Time::realtimeSinceStartup);
        co_await WaitRealtime(1.5);
        realMoments.push_back(Time::realtimeSinceStartup);
    }
    // Has no end of its own: it goes on until stopped, and adds 1 at the start and 1 for each
    // frame that resumes it.
    Sequence Counting() {
        for (;;) {
            ++steps;
            co_await NextFrame();
        }
    }
    Sequence UntilReady() {
        co_await WaitUntil([this] { return ready; });
        ++steps;
    }
};

using SequenceTest = EngineTest;

Timeline* MakeTimeline() { return GameObject::Create("Timeline")->AddComponent<Timeline>(); }

TEST_F(SequenceTest, GameTimeWaitsResumeAtTheFirstFrameAtOrPastTheMoment) {
    Timeline* t = MakeTimeline();
    Headless::AdvanceFrames(1);
    t->StartSequence(t->GameWaits());
    ASSERT_EQ(t->gameMoments.size(), 1u);  // ran at once to its first wait
    double start = t->gameMoments[0];
    Headless::AdvanceSeconds(0.47);
    EXPECT_EQ(t->gameMoments.size(), 1u);
    Headless::AdvanceFrames(1);
    ASSERT_EQ(t->gameMoments.size(), 2u);
    // A wait can end only on a frame, so it may run over by up to one frame of 1/60 s.
    EXPECT_NEAR(t->gameMoments[1] - start, 0.5, 1.0 / 60 + 1e-6);
    Headless::AdvanceSeconds(1.0);
    ASSERT_EQ(t->gameMoments.size(), 3u);
    // The second wait begins only in the frame that ended the first, so both overruns can add up:
    // two frames of slack on 0.5 + 1.0.
    EXPECT_NEAR(t->gameMoments[2] - start, 1.5, 2.0 / 60 + 1e-6);
}

TEST_F(SequenceTest, TimeScaleZeroFreezesGameWaitsButNotRealWaits) {
    Timeline* t = MakeTimeline();
    Headless::AdvanceFrames(1);
    t->StartSequence(t->GameWaits());
    t->StartSequence(t->RealWaits());
    t->StartSequence(t->Counting());
    int stepsBefore = t->steps;
    // Set before a frame has passed, so the game wait still has its full 0.5 s to go when time is
    // released.
    Time::timeScale = 0;
    Headless::AdvanceSeconds(3);
    EXPECT_EQ(t->gameMoments.size(), 1u);   // frozen
    EXPECT_EQ(t->realMoments.size(), 2u);   // real time went on
    EXPECT_GT(t->steps, stepsBefore + 100);  // frames still come
    EXPECT_EQ(Time::deltaTime, 0.f);
    Time::timeScale = 1;
    Headless::AdvanceSeconds(0.5);
    EXPECT_EQ(t->gameMoments.size(), 2u);
}

TEST_F(SequenceTest, TimeScaleStretchesGameWaits) {
    Timeline* t = MakeTimeline();
    Headless::AdvanceFrames(1);
    Time::timeScale = 0.5f;
    t->StartSequence(t->GameWaits());
    Headless::AdvanceSeconds(0.95);  // 0.475 game seconds
    EXPECT_EQ(t->gameMoments.size(), 1u);
    // 1.05 real seconds in all make 0.525 game seconds, past the 0.5 wait.
    Headless::AdvanceSeconds(0.1);
    EXPECT_EQ(t->gameMoments.size(), 2u);
}

TEST_F(SequenceTest, DisablingOrDestroyingTheOwnerStopsItsSequences) {
    Timeline* t = MakeTimeline();
    Headless::AdvanceFrames(1);
    t->StartSequence(t->Counting());
    Headless::AdvanceFrames(3);
    EXPECT_EQ(t->steps, 4);
    t->SetEnabled(false);
    Headless::AdvanceFrames(3);
    EXPECT_EQ(t->steps, 4);
    t->SetEnabled(true);  // re-enabling does not bring it back
    Headless::AdvanceFrames(3);
    EXPECT_EQ(t->steps, 4);

    t->StartSequence(t->Counting());
    t->gameObject().SetActive(false);
    Headless::AdvanceFrames(2);
    EXPECT_EQ(t->steps, 5);

    t->gameObject().SetActive(true);
    t->StartSequence(t->Counting());
    // `t` dangles once the destroy is carried out, so the test asks the Ref whether the Timeline
    // is gone and copies `steps` beforehand.
    Ref<Timeline> ref(t);
    int stepsAtDestroy = t->steps;
    Destroy(&t->gameObject());
    Headless::AdvanceFrames(1);  // still runs in the frame of the destroy
    EXPECT_FALSE(ref);
    EXPECT_EQ(stepsAtDestroy, 6);
}

TEST_F(SequenceTest, DestroyedOwnerReleasesTheSequenceFrame) {
    // A local held by the coroutine frame is released when the owner goes.
    auto token = std::make_shared<int>(0);
    class Holder : public Behaviour {
    public:
        // Taken by value so that the coroutine frame owns a copy, which makes use_count 2; a
        // reference would add no owner.
        Sequence Hold(std::shared_ptr<int> held) {
            for (;;) {
                ++*held;
                co_await NextFrame();
            }
        }
    };
    auto* h = GameObject::Create("H")->AddComponent<Holder>();
    h->StartSequence(h->Hold(token));
    Headless::AdvanceFrames(2);
    EXPECT_EQ(*token, 3);
    EXPECT_EQ(token.use_count(), 2);
    Destroy(&h->gameObject());
    Headless::AdvanceFrames(2);
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(*token, 4);  // one more step in the frame of the destroy, none after
}

TEST_F(SequenceTest, StartRefusedWhileInactive) {
    Timeline* t = MakeTimeline();
    t->SetEnabled(false);
    // 0 is the id of a refused start. `steps` staying 0 also shows that calling Counting() only
    // makes the coroutine and does not run its body.
    EXPECT_EQ(t->StartSequence(t->Counting()), 0u);
    EXPECT_EQ(t->steps, 0);
}

TEST_F(SequenceTest, StopOneSequenceLeavesTheOthers) {
    Timeline* t = MakeTimeline();
    SequenceId counting = t->StartSequence(t->Counting());
    t->StartSequence(t->GameWaits());
    // Counting made its first step at the start, hence the 1 expected below. GameWaits gets past
    // 0.5 s but not its second wait, hence 2 moments.
    t->StopSequence(counting);
    Headless::AdvanceSeconds(0.6);
    EXPECT_EQ(t->steps, 1);
    EXPECT_EQ(t->gameMoments.size(), 2u);
}

TEST_F(SequenceTest, SequenceThatStopsItsOwnBehaviourEndsCleanly) {
    class SelfStopper : public Behaviour {
    public:
        int after = 0;
        Sequence Run() {
            co_await NextFrame();
            // The coroutine is still running here, and destroying one that is not suspended is
            // undefined behaviour, so its frame cannot be released before the next co_await.
            SetEnabled(false);  // stops this very sequence while it runs
            co_await NextFrame();
            ++after;
        }
    };
    auto* s = GameObject::Create("S")->AddComponent<SelfStopper>();
    s->StartSequence(s->Run());
    Headless::AdvanceFrames(4);
    EXPECT_EQ(s->after, 0);
    EXPECT_FALSE(s->enabled());
}

TEST_F(SequenceTest, NextFrameEndOfFrameAndWaitUntil) {
    class Phases : public Behaviour {
    public:
        std::vector<std::string> log;
        void LateUpdate() override { log.push_back("late" + std::to_string(Time::frameCount)); }
        Sequence Run() {
            co_await NextFrame();
            log.push_back("next" + std::to_string(Time::frameCount));
            co_await EndOfFrame();
            log.push_back("end" + std::to_string(Time::frameCount));
        }
    };
    auto* p = GameObject::Create("P")->AddComponent<Phases>();
    Headless::AdvanceFrames(1);
    // Drops the LateUpdate entry of frame 1, so the log starts with the sequence.
    p->log.clear();
    p->StartSequence(p->Run());  // between frames 1 and 2
    Headless::AdvanceFrames(2);
    // After Update and before LateUpdate in frame 2; end of frame after LateUpdate.
    EXPECT_EQ(p->log, (std::vector<std::string>{"next2", "late2", "end2", "late3"}));

    Timeline* t = MakeTimeline();
    t->StartSequence(t->UntilReady());
    Headless::AdvanceFrames(5);
    EXPECT_EQ(t->steps, 0);
    t->ready = true;
    Headless::AdvanceFrames(1);
    EXPECT_EQ(t->steps, 1);
}

TEST_F(SequenceTest, InvokeAndInvokeRepeatingKeepTheirCadence) {
    Timeline* t = MakeTimeline();
    Headless::AdvanceFrames(1);
    int once = 0, repeated = 0;
    t->Invoke([&] { ++once; }, 0.5f);
    t->InvokeRepeating([&] { ++repeated; }, 1.0f, 0.3f);
    EXPECT_TRUE(t->IsInvoking());
    Headless::AdvanceSeconds(0.45);
    EXPECT_EQ(once, 0);
    Headless::AdvanceSeconds(0.1);
    EXPECT_EQ(once, 1);
    Headless::AdvanceSeconds(0.5);  // t = 1.05: first call at 1.0
    EXPECT_EQ(repeated, 1);
    Headless::AdvanceSeconds(3.0);  // t = 4.05: calls at 1.0, 1.3, ... 3.7, 4.0
    // 10 intervals of 0.3 s follow the first call, which makes 11 calls. Only 0.05 s is left over,
    // so a cadence that slipped by a frame at each call, 10/60 s together, would miss the last
    // one.
    EXPECT_EQ(repeated, 11);
    t->CancelInvoke();
    EXPECT_FALSE(t->IsInvoking());
    Headless::AdvanceSeconds(1.0);
    EXPECT_EQ(repeated, 11);
}

}  // namespace
