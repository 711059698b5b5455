#include "game/flow/SpeakerButton.h"

#include "engine/render/UI.h"
#include "engine/sound/Sound.h"

SpeakerButton::SpeakerButton() {
    Expose("OnClickSpeaker", [this] { OnClickSpeaker(); });
}

void SpeakerButton::Update() {
    if (engine::UIImage* icon = m_Icon.get()) icon->sprite = engine::Sound::Muted() ? m_SoundOff : m_SoundOn;
}

void SpeakerButton::OnClickSpeaker() {
    engine::Sound::ToggleMute();
    // Heard only when the sound has just come back on.
    engine::Sound::Play(engine::Sound::Effect::Button);
    Update();
}
