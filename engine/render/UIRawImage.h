#pragma once
// A UI element that shows a whole texture (a render target, say) stretched
// over its UIRect, tinted by `color`.
#include "engine/core/Component.h"
#include "engine/picture/Texture.h"
#include "engine/render/Color.h"

#include <memory>

namespace engine {

class UIRawImage final : public Component {
  public:
    std::shared_ptr<Texture> texture; // none: nothing is drawn
    Color color{};
    const char* TypeName() const override { return "UIRawImage"; }
};

} // namespace engine
