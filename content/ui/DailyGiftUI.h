// The daily gift's template "Prefabs/DailyGift": seven day tiles (six small ones in two rows,
// the wide seventh below), each picturing its fixed reward, and the claim buttons, laid out for
// the 1080x1920 portrait canvas. It rises into place from below when shown.
#pragma once

namespace engine {
class ResourceStore;
}

namespace content {

void RegisterDailyGiftUI(engine::ResourceStore& store);

}  // namespace content
