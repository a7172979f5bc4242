#pragma once
// Installs every ad and phone-dialog stand-in in one go (the desktop game and tests).

#include <memory>

#include "platform/standin/ad_mediation_standin.h"
#include "platform/standin/ad_network_standin.h"
#include "platform/standin/dialogs_standin.h"
#include "platform/standin/second_ad_network_standin.h"

namespace standin {

// The installed stand-ins, for tests to switch failures on and read what happened.
struct AdStandIns {
    std::shared_ptr<StandInAdNetwork> primary;
    std::shared_ptr<StandInSecondAdNetwork> second;
    std::shared_ptr<StandInAdMediation> mediation;
    std::shared_ptr<StandInToast> toast;
    std::shared_ptr<StandInProgressDialog> progress;
};

// Installs fresh stand-ins of the three ad services, the toast and the progress dialog.
inline AdStandIns InstallAdStandIns() {
    AdStandIns s{std::make_shared<StandInAdNetwork>(), std::make_shared<StandInSecondAdNetwork>(),
                 std::make_shared<StandInAdMediation>(), std::make_shared<StandInToast>(),
                 std::make_shared<StandInProgressDialog>()};
    AdNetwork::Install(s.primary);
    SecondAdNetwork::Install(s.second);
    AdMediation::Install(s.mediation);
    Toast::Install(s.toast);
    ProgressDialog::Install(s.progress);
    return s;
}

// Removes every installed ad service and dialog (and the mediation subscribers).
inline void UninstallAdStandIns() {
    AdNetwork::Install(nullptr);
    SecondAdNetwork::Install(nullptr);
    AdMediation::ResetForTests();
    Toast::Install(nullptr);
    ProgressDialog::Install(nullptr);
}

}  // namespace standin
