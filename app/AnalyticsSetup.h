// The events' envelope and upload for the running app, from the deployment settings: always
// the envelope (install, sequence number, session...) on every event the game keeps; the upload
// only with an analytics_url the rules accept (https://, or http:// to this machine).
#pragma once

#include <memory>
#include <string>

#include "platform/Settings.h"
#include "platform/upload/EventPipeline.h"

namespace app {

// After InstallKit (the install identity exists). Made current; the caller starts it.
std::unique_ptr<platform::EventPipeline> MakeEventPipeline(const platform::Settings& settings,
                                                           const std::string& dataDir);

// The player's answer to the data question, as the consent dialog stored it.
platform::UploadConsent StoredUploadConsent();

}  // namespace app
