/*
 * Renders a text whose href tags become blue clickable links and whose quad tags become inline
 * images. SetVerticesDirty rebuilds the output text and records each link's vertex range; for an
 * active text it also assigns a pooled image to each quad tag. OnPopulateMesh then moves the
 * images to their placeholder vertices and turns the link ranges into boxes, which OnPointerClick
 * tests. These steps share one measure, four vertices per UTF-16 unit of the output text, so text,
 * ranges and mesh must come from the same rebuild.
 */
#include "widgets/LinkImageText.h"

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <stdexcept>

#include "assets/ResourceMgr.h"
#include "engine/content/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/DefaultControls.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/VertexHelper.h"

namespace gh {

namespace {

constexpr const char* kEmojiSet = "Icon/Emoji";

// Both patterns run over UTF-16, so their match positions are the character indices the vertex
// layout counts; '.' also matches a line break.
std::unique_ptr<icu::RegexPattern> CompilePattern(const char16_t* source) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError where;
    std::unique_ptr<icu::RegexPattern> p(
        icu::RegexPattern::compile(icu::UnicodeString(source), UREGEX_DOTALL, where, status));
    if (U_FAILURE(status) || !p) throw std::logic_error("LinkImageText: a tag pattern does not compile");
    return p;
}

const icu::RegexPattern& ImageRegex() {
    // Compiled on first use and kept, since every text rebuild needs the pattern again.
    static const std::unique_ptr<icu::RegexPattern> s_ImageRegex =
        CompilePattern(u"<quad name=(.+?) size=(\\d*\\.?\\d+%?) width=(\\d*\\.?\\d+%?) />");
    return *s_ImageRegex;
}

const icu::RegexPattern& HrefRegex() {
    static const std::unique_ptr<icu::RegexPattern> s_HrefRegex =
        CompilePattern(u"<a href=([^>\\n\\s]+)>(.*?)(</a>)");
    return *s_HrefRegex;
}

// Shared scratch for building the rendered text (one rebuild at a time, on the main thread).
icu::UnicodeString& TextBuilder() {
    static icu::UnicodeString s_TextBuilder;
    return s_TextBuilder;
}

// The matcher refers to the text instead of copying it, so the text must stay alive and unchanged
// until the matcher is gone.
std::unique_ptr<icu::RegexMatcher> Matcher(const icu::RegexPattern& p, const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(p.matcher(text, status));
    if (U_FAILURE(status) || !m) throw std::runtime_error("LinkImageText: cannot match the text");
    return m;
}

std::string Utf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// The size group of an emoji tag as a number: decimal digits of any script, one '.', and a trailing
// '%' that is read past (the size is taken as a plain number).
float ParseSize(const icu::UnicodeString& group) {
    std::string ascii;
    for (int32_t i = 0; i < group.length();) {
        UChar32 c = group.char32At(i);
        i += U16_LENGTH(c);
        if (c == '%') break;
        ascii += c == '.' ? '.' : static_cast<char>('0' + u_charDigitValue(c));
    }
    float v = 0;
    // Parses without regard to the locale, so '.' is the decimal point everywhere. "24%" gives 24
    // and ".5" gives 0.5; a number that does not fit a float leaves v at 0.
    std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    return v;
}

}  // namespace

LinkImageText::LinkImageText() {
    // The code below finds a character's vertices at its index times 4, and tag characters count
    // as well.
    m_quadPerCharacter = true;
}

Sprite* LinkImageText::LoadEmojiResource(const std::string& strName) {
    if (!s_emojiLoaded) {
        // Set before loading, so a set that turns out empty is not loaded again on each lookup;
        // ResetEmojiSet allows a new attempt.
        s_emojiLoaded = true;
        g_arrEmoji.clear();
        for (Sprite* s : ResourceMgr::Instance()->LoadAllSprites(kEmojiSet)) g_arrEmoji.emplace_back(s);
    }
    for (const Ref<Sprite>& s : g_arrEmoji)
        if (s && s->GetName() == strName) return s.Get();
    return nullptr;
}

void LinkImageText::ResetEmojiSet() {
    g_arrEmoji.clear();
    s_emojiLoaded = false;
}

// Refills m_HrefInfos as it builds the text, because the link ranges count positions in the
// returned text, not in the input.
std::string LinkImageText::GetOutputText(const std::string& outputText) {
    icu::UnicodeString& builder = TextBuilder();
    builder.remove();
    m_HrefInfos.clear();
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(outputText);
    std::unique_ptr<icu::RegexMatcher> m = Matcher(HrefRegex(), text);
    UErrorCode status = U_ZERO_ERROR;
    int32_t i = 0;
    while (m->find()) {
        const int32_t start = m->start(status), end = m->end(status);
        const icu::UnicodeString linkText = m->group(2, status);
        builder.append(text, i, start - i);
        builder.append(u"<color=blue>");
        HrefInfo info;
        // Taken after the colour tag is appended, so the range covers only the link's own
        // characters. With 3 characters before the link, the 12 of the colour tag and a link text
        // of 2, the range runs from 15 * 4 = 60 to 17 * 4 - 1 = 67.
        info.startIndex = builder.length() * 4;
        info.endIndex = (builder.length() + linkText.length()) * 4 - 1;
        info.name = Utf8(m->group(1, status));
        m_HrefInfos.push_back(std::move(info));
        builder.append(linkText);
        builder.append(u"</color>");
        i = end;
    }
    builder.append(text, i, text.length() - i);
    return Utf8(builder);
}

void LinkImageText::SetVerticesDirty() {
    Text::SetVerticesDirty();
    // Only a live text in the scene lays out images; an inactive one still renders its links and
    // places its images when it is enabled.
    if (isActiveAndEnabled())
        UpdateQuadImage();
    else
        m_OutputText = GetOutputText(text());
}

void LinkImageText::UpdateQuadImage() {
    m_OutputText = GetOutputText(text());
    m_ImagesVertexIndex.clear();
    const icu::UnicodeString rendered = icu::UnicodeString::fromUTF8(m_OutputText);
    std::unique_ptr<icu::RegexMatcher> m = Matcher(ImageRegex(), rendered);
    UErrorCode status = U_ZERO_ERROR;
    while (m->find()) {
        // The last of the four vertices of the tag's first character: a tag starting at character
        // 5 owns vertices 20 to 23 there, and 23 is stored.
        m_ImagesVertexIndex.push_back(m->start(status) * 4 + 3);
        // Destroyed images are dropped first, so the size comparison below counts only live ones.
        std::erase_if(m_ImagesPool, [](const Ref<Image>& img) { return !img; });
        // Images already among the children are reused before new ones are created.
        if (m_ImagesPool.empty())
            for (Image* img : gameObject()->GetComponentsInChildren<Image>()) m_ImagesPool.emplace_back(img);
        if (m_ImagesVertexIndex.size() > m_ImagesPool.size()) {
            SceneObject* go = DefaultControls::CreateImage();
            go->SetLayer(gameObject()->layer());
            if (RectTransform* rt = go->rectTransform()) {
                rt->SetParent(rectTransform(), false);
                rt->SetLocalPosition(Vector3::zero());
                rt->SetLocalRotation(Quaternion::identity());
                rt->SetLocalScale(Vector3::one());
            }
            m_ImagesPool.emplace_back(go->GetComponent<Image>());
        }
        const std::string name = Utf8(m->group(1, status));
        const float size = ParseSize(m->group(2, status));
        Image* img = m_ImagesPool[m_ImagesVertexIndex.size() - 1].Get();
        if (!img) continue;
        // A sprite that already has the wanted name is kept, which spares a load on each rebuild.
        if (!img->sprite() || img->sprite()->GetName() != name)
            img->SetSprite(funLoadSprite ? funLoadSprite(name) : Resources::Load<Sprite>(name));
        img->rectTransform()->SetSizeDelta({size, size});
        img->SetEnabled(true);
    }
    // Surplus images are disabled, not destroyed, so a later text with more tags can use them
    // again.
    for (size_t i = m_ImagesVertexIndex.size(); i < m_ImagesPool.size(); ++i)
        if (Image* img = m_ImagesPool[i].Get()) img->SetEnabled(false);
}

void LinkImageText::OnPopulateMesh(VertexHelper& vh) {
    // The mesh must be built from the output text, since the stored vertex indices count its
    // characters.
    PopulateTextMesh(vh, m_OutputText);
    const int32_t count = vh.currentVertCount();
    UIVertex vert;
    for (size_t i = 0; i < m_ImagesVertexIndex.size() && i < m_ImagesPool.size(); ++i) {
        const int32_t v = m_ImagesVertexIndex[i];
        Image* img = m_ImagesPool[i].Get();
        // A tag beyond the generated vertices has no position to take, so its image is left where
        // it is.
        if (!img || v >= count) continue;
        RectTransform* rt = img->rectTransform();
        const Vector2 size = rt->sizeDelta();
        vh.PopulateUIVertex(vert, v);
        // Half the size is added so that an image with a centred pivot has its lower left corner
        // on the vertex: at (10, -20) with size 24 the position becomes (22, -8).
        rt->SetAnchoredPosition({vert.position.x + size.x / 2, vert.position.y + size.y / 2});
        // Collapse the placeholder glyph onto its first corner so it does not show.
        UIVertex first;
        vh.PopulateUIVertex(first, v - 3);
        vert.position = first.position;
        vh.SetUIVertex(vert, v);
        vh.SetUIVertex(vert, v - 1);
        vh.SetUIVertex(vert, v - 2);
    }
    m_ImagesVertexIndex.clear();

    // The boxes of each link; a vertex left of the current box starts a new one (the link wrapped).
    for (HrefInfo& href : m_HrefInfos) {
        href.boxes.clear();
        // With its old boxes already cleared, a link that got no vertices cannot be clicked.
        if (href.startIndex >= count) continue;
        vh.PopulateUIVertex(vert, href.startIndex);
        Vector2 min(vert.position), max = min;
        for (int32_t i = href.startIndex; i < href.endIndex && i < count; ++i) {
            vh.PopulateUIVertex(vert, i);
            const Vector2 p(vert.position);
            if (p.x < min.x) {
                href.boxes.push_back(Rect::MinMaxRect(min.x, min.y, max.x, max.y));
                min = max = p;
            } else {
                min = {std::min(min.x, p.x), std::min(min.y, p.y)};
                max = {std::max(max.x, p.x), std::max(max.y, p.y)};
            }
        }
        href.boxes.push_back(Rect::MinMaxRect(min.x, min.y, max.x, max.y));
    }
}

// The click is converted to this rectangle's local space, the space of the link boxes. The first
// box that contains it fires its link and ends the search, so one click invokes at most one link.
void LinkImageText::OnPointerClick(PointerEventData& e) {
    Vector2 local;
    RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), e.position,
                                                             e.pressEventCamera(), local);
    for (const HrefInfo& href : m_HrefInfos)
        for (const Rect& box : href.boxes)
            if (box.Contains(local)) {
                m_OnHrefClick.Invoke(href.name);
                return;
            }
}

}  // namespace gh
