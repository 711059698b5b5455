#pragma once
// The speaker button of the title and stage screens: a press mutes or unmutes
// the game's sounds (the one mute state that the M key toggles too), and the
// icon shows that state every frame, whoever changed it.
#include "engine/core/Component.h"
#include "engine/core/Refs.h"

#include <memory>

namespace engine {
class UIImage;
struct Sprite;
} // namespace engine

class SpeakerButton : public engine::Component {
  public:
    SpeakerButton();
    const char* TypeName() const override { return "SpeakerButton"; }

    engine::Ref<engine::UIImage> m_Icon;
    std::shared_ptr<engine::Sprite> m_SoundOn;
    std::shared_ptr<engine::Sprite> m_SoundOff;

    void Update() override;
    void OnClickSpeaker();
};
