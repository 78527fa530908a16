#pragma once

#include <functional>

#include "platform/DesktopConsentService.h"

namespace Kivvy {

class DialogWindow;

// The desktop consent form: a dialog with the privacy shield, what the player is asked, and Reject / Accept
// buttons of the same size. The back key does not close it: the player answers.
class ConsentDialog final : public Platform::ConsentFormPresenter {
public:
    static constexpr const char* HEADER = "Your privacy";
    static constexpr const char* TEXT = "KIVVY AND ITS AD PARTNERS WOULD LIKE TO USE DATA FROM THIS DEVICE TO "
                                        "CHOOSE AND MEASURE THE ADS YOU SEE. YOU CAN CHANGE THIS LATER IN THE "
                                        "SETTINGS.";

    // On the registered dialog system; false without one.
    bool Present(std::function<void(bool accepted)> answered) override;
    static DialogWindow* Open(std::function<void(bool accepted)> answered);
};

} // namespace Kivvy
