/*
 * Links gesture events to handlers while the component is enabled, so that m_Tapped follows press
 * and release.
 */
#include "game/input/TapScreen.h"

using engine::Gesture;

void TapScreen::OnEnable() {
    links_.Add(m_PressGesture, &engine::PressGesture::pressed, [this](Gesture& g) { OnPress(g); });
    links_.Add(m_ReleaseGesture, &engine::ReleaseGesture::released, [this](Gesture& g) { OnRelease(g); });
    if (m_TransformGesture) {
        using STG = engine::ScreenTransformGesture;
        links_.Add(m_TransformGesture, &STG::started, [this](Gesture& g) { TransformStarted(g); });
        links_.Add(m_TransformGesture, &STG::changed, [this](Gesture& g) { Transformed(g); });
        links_.Add(m_TransformGesture, &STG::completed, [this](Gesture& g) { TransformCompleted(g); });
    }
}

void TapScreen::OnDisable() {
    // Pairs with OnEnable, which adds the links anew each time; left in place, they would pile up
    // and run the handlers more than once.
    links_.RemoveAll();
}

void TapScreen::OnPress(Gesture&) {
    m_Tapped = true;
}
void TapScreen::OnRelease(Gesture&) {
    m_Tapped = false;
}
// The transform handlers are empty, so a drag does not change m_Tapped.
void TapScreen::TransformStarted(Gesture&) {}
void TapScreen::Transformed(Gesture&) {}
void TapScreen::TransformCompleted(Gesture&) {}
