#include "decor/move_object.h"

#include "platform/time.h"

void MoveObject::Start() {
    st = transform().localPosition().x;
    if (Left) {
        end = st + Distance;
    } else if (right) {
        end = st - Distance;
    }
    started_ = true;
    StartFlipping();
}

// Chosen: the first enable waits for Start, so one loop runs at a time rather than two
// from the same frame.
void MoveObject::OnEnable() {
    if (started_) StartFlipping();
}

void MoveObject::StartFlipping() { StartSequence(Flip()); }

Sequence MoveObject::Flip() {
    while (true) {
        Move = false;
        co_await Wait(delay_Time);
        Move = true;
        co_await Wait(delay_Time);
    }
}

void MoveObject::Update() {
    Vector3 current = transform().localPosition();
    Vector3 target{Move ? st : end, current.y, current.z};
    transform().SetLocalPosition(Lerp(current, target, Speed * Time::deltaTime));
}
