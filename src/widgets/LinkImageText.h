#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/object/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

namespace gh {

class Image;
class Sprite;

// A text with two inline tags on top of the rich text:
// - an emoji, <quad name=smile size=36 width=1 />: its placeholder glyph is hidden and a child image
//   of size x size showing the emoji sprite "smile" is placed over it;
// - a link, <a href=name>text</a>: rendered as <color=blue>text</color>; a tap on the link's text
//   raises onHrefClick(name).
// Emoji images are children of the text, reused from one rebuild to the next and disabled (never
// destroyed) when fewer emoji are shown.
//
// Every vertex index here counts four vertices per UTF-16 unit of the rendered text, tag characters
// included (the text is laid out one quad per character), so vertex 4 x i belongs to character i.
class LinkImageText : public Text, public PointerClickHandler {
    GH_OBJECT(LinkImageText, Text)
public:
    // One link of the rendered text: its vertex range (first vertex of its first character to the last
    // vertex of its last one), its href value and its boxes in the text's local space, one per line it
    // covers.
    struct HrefInfo {
        int32_t startIndex = 0;
        int32_t endIndex = 0;
        std::string name;
        std::vector<Rect> boxes;
    };
    using HrefClickEvent = UIEvent<std::string>;

    template <class B>
    static void Reflect(B& t) {
        t.Field("onHrefClick", &LinkImageText::m_OnHrefClick);
    }

    LinkImageText();

    HrefClickEvent& onHrefClick() { return m_OnHrefClick; }
    void SetOnHrefClick(HrefClickEvent e) { m_OnHrefClick = std::move(e); }

    // The sprite of the emoji set "Icon/Emoji" named strName, or null. The set is loaded through the
    // asset manager at the first call and kept, also when it came back empty.
    static Sprite* LoadEmojiResource(const std::string& strName);
    // Forgets the loaded emoji set (a fresh engine in tests).
    static void ResetEmojiSet();
    // The emoji lookup; unset, the built-in resource sprite at the emoji's name is used.
    static inline std::function<Sprite*(const std::string&)> funLoadSprite =
        &LinkImageText::LoadEmojiResource;

    // Re-parses the text as well (while the component is active: otherwise at its next enabling).
    void SetVerticesDirty() override;
    void OnPointerClick(PointerEventData& e) override;

    // The last rendered text, its links and the images of its emoji.
    const std::string& outputText() const { return m_OutputText; }
    const std::vector<HrefInfo>& hrefInfos() const { return m_HrefInfos; }
    const std::vector<Ref<Image>>& imagesPool() const { return m_ImagesPool; }

protected:
    // The text with every link tag replaced by its coloured text; fills the link list.
    virtual std::string GetOutputText(const std::string& outputText);
    // Re-renders the text and lays out the emoji images for it.
    void UpdateQuadImage();
    void OnPopulateMesh(VertexHelper& vh) override;

    std::vector<Ref<Image>> m_ImagesPool;

private:
    std::string m_OutputText;
    std::vector<int32_t> m_ImagesVertexIndex;
    std::vector<HrefInfo> m_HrefInfos;
    HrefClickEvent m_OnHrefClick;
    static inline std::vector<Ref<Sprite>> g_arrEmoji;
    static inline bool s_emojiLoaded = false;
};

}  // namespace gh
