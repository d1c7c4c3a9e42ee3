/*
 * Turns each click into a one-shot sound, ignoring the pointer data.
 */
#include "widgets/UIButtonSound.h"

#include "scene/AudioManager.h"

namespace gh {

void UIButtonSound::OnPointerClick(PointerEventData&) {
    AudioManager::Instance()->PlayOneShot(soundName, 1);
}

}  // namespace gh
