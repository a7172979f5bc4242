#pragma once
// The phone's short message: a line of text over the game for a few seconds.

#include <memory>
#include <string>

class Toast {
public:
    virtual ~Toast() = default;

    // Shows `text` briefly; a new message replaces one still showing.
    virtual void ShowShort(const std::string& text) = 0;

    // The installed toast, or null (messages are then only logged by their callers).
    static Toast* Installed() { return installed_.get(); }
    // Installs `toast` (null removes it).
    static void Install(std::shared_ptr<Toast> toast) { installed_ = std::move(toast); }

private:
    static inline std::shared_ptr<Toast> installed_;
};
