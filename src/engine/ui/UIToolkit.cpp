/*
 * Registers the UI component types with ComponentRegistry in one pass, one call per type.
 */
#include "engine/ui/UIToolkit.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/BaseMeshEffect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace gh {

// Register is given the class as a template argument, so a new component needs both its header
// included above and a line here.
void RegisterUIToolkit() {
    ComponentRegistry::Register<CanvasGroup>();
    ComponentRegistry::Register<CanvasRenderer>();
    ComponentRegistry::Register<Graphic>();
    // Listed ahead of Text, which derives from it; bases are kept before the classes built on
    // them.
    ComponentRegistry::Register<MaskableGraphic>();
    ComponentRegistry::Register<Image>();
    ComponentRegistry::Register<RawImage>();
    ComponentRegistry::Register<Text>();
    ComponentRegistry::Register<BaseMeshEffect>();
    ComponentRegistry::Register<Mask>();
    ComponentRegistry::Register<RectMask2D>();
    // Base of Toggle and Slider, so it comes before them.
    ComponentRegistry::Register<Selectable>();
    ComponentRegistry::Register<Button>();
    ComponentRegistry::Register<Toggle>();
    // Derives from Behaviour rather than Selectable: it coordinates toggles and takes no clicks
    // itself.
    ComponentRegistry::Register<ToggleGroup>();
    ComponentRegistry::Register<Slider>();
    ComponentRegistry::Register<InputField>();
    ComponentRegistry::Register<ScrollRect>();
    ComponentRegistry::Register<EventTrigger>();
    ComponentRegistry::Register<ContentSizeFitter>();
}

}  // namespace gh
