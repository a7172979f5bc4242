#pragma once
// The phone's progress dialog: a modal box with a spinner and a line of text.

#include <memory>
#include <string>

class ProgressDialog {
public:
    virtual ~ProgressDialog() = default;

    // Shows the dialog with `text` (replacing the text when it already shows).
    virtual void Show(const std::string& text) = 0;
    // Hides the dialog; no effect when it is not showing.
    virtual void Hide() = 0;
    // The dialog is on the screen.
    virtual bool isShowing() const = 0;

    // The installed dialog, or null.
    static ProgressDialog* Installed() { return installed_.get(); }
    // Installs `dialog` (null removes it).
    static void Install(std::shared_ptr<ProgressDialog> dialog) { installed_ = std::move(dialog); }

private:
    static inline std::shared_ptr<ProgressDialog> installed_;
};
