#include "game/aim/GunReloadImage.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/Image.h"

namespace vx::game {

VX_DESCRIBE(GunReloadImage) { t.VX_FIELD(loadingImage).VX_FIELD(coolingDown).VX_FIELD(waitTime); }

void GunReloadImage::OnFrame() {
    if (!coolingDown) return;
    Image* image = loadingImage.get();
    if (!image && !reported_) {
        reported_ = true;
        Log::Error("GunReloadImage on '{}' has no loadingImage; the ring is not drawn", entity()->Path());
    }
    // Without an image the timing still runs, so the ring's owner sees it finish.
    float& fill = image ? image->fillAmount : fill_;
    // A ring without a positive duration completes at once instead of never.
    fill += waitTime > 0 ? world().time().deltaTime / waitTime : 1.0f;
    if (fill >= 1) {
        fill = 0;
        SetEnabled(false);
    }
}

}  // namespace vx::game
