// The privacy-message service: refresh what the player agreed to, show its form when one is
// required, and say whether ads may be requested. Answers arrive later on the main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {

class IConsentSdk {
public:
    // No value: success; otherwise the error's text.
    using Done = std::function<void(std::optional<std::string> error)>;

    virtual ~IConsentSdk() = default;
    virtual void RequestConsentInfoUpdate(Done done) = 0;
    // `dismissed` runs when the form closes, or at once (on a later frame) when none is needed.
    virtual void LoadAndShowConsentFormIfRequired(Done dismissed) = 0;
    virtual bool CanRequestAds() = 0;
};

}  // namespace engine
