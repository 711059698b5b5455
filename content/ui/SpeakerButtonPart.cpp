// The speaker button that the title and the stage share.
#include "content/Content.h"
#include "content/art/Art.h"
#include "content/ui/UiParts.h"
#include "game/flow/SpeakerButton.h"

namespace content {

engine::UIButton& AddSpeakerButton(engine::World& w, engine::GameObjectRef canvas, glm::vec2 pos) {
    engine::UIButton& b = ui::IconButton(w, canvas, "SpeakerButton", pos, ArtSprite("speaker_on"));
    auto& speaker = b.gameObject().AddComponent<SpeakerButton>();
    // IconButton has already put the image on this same object, so the lookup finds it.
    speaker.m_Icon = b.gameObject().GetComponent<engine::UIImage>();
    speaker.m_SoundOn = ArtSprite("speaker_on");
    speaker.m_SoundOff = ArtSprite("speaker_off");
    // The message goes to the button's own object, where the SpeakerButton component sits. The
    // handler is named by a string, so renaming it means changing this too.
    b.onClickMessages.push_back({b.gameObjectRef(), "OnClickSpeaker"});
    return b;
}

} // namespace content
