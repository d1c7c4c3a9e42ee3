/*
 * Holds the field's settings and state, and exposes them to templates through reflection and to
 * code through inline accessors. SetText and SetTextWithoutNotify share the private Set and differ
 * only in whether onValueChanged fires. The reference to the open keyboard doubles as the editing
 * state: activation sets it, the end of editing clears it, and isFocused asks it.
 */
#pragma once
#include <string>

#include "engine/object/EnumInfo.h"
#include "engine/object/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchScreenKeyboard.h"
#include "engine/ui/UIEvent.h"

namespace gh {

// A text entry. Selecting it (a click, or Select) opens the on-screen keyboard with its text; while
// the keyboard is open, what is typed there becomes the field's text (onValueChanged on each change);
// when the keyboard is done or cancelled, the field ends editing (onEndEdit with the text). The label
// (`textComponent`) shows the text (masked for passwords); the placeholder shows while it is empty.
class InputField : public Selectable, public PointerClickHandler, public SubmitHandler {
    GH_OBJECT(InputField, Selectable)
public:
    // IntegerNumber, DecimalNumber, Alphanumeric and Pin filter characters in Validate; the others
    // leave them alone. Password and Pin show stars in the label and ask for a secure keyboard.
    enum class ContentType {
        Standard = 0,
        Autocorrected = 1,
        IntegerNumber = 2,
        DecimalNumber = 3,
        Alphanumeric = 4,
        Name = 5,
        EmailAddress = 6,
        Password = 7,
        Pin = 8,
        Custom = 9
    };
    // SingleLine strips line breaks from the text; both multi-line values keep them and open a
    // multi-line keyboard.
    enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };
    // The names are listed by hand, so a value added to the enum needs its own entry here.
    friend constexpr auto DescribeEnum(ContentType) {
        return MakeEnumInfo<ContentType>("ContentType", {{"Standard", ContentType::Standard},
                                                         {"Autocorrected", ContentType::Autocorrected},
                                                         {"IntegerNumber", ContentType::IntegerNumber},
                                                         {"DecimalNumber", ContentType::DecimalNumber},
                                                         {"Alphanumeric", ContentType::Alphanumeric},
                                                         {"Name", ContentType::Name},
                                                         {"EmailAddress", ContentType::EmailAddress},
                                                         {"Password", ContentType::Password},
                                                         {"Pin", ContentType::Pin},
                                                         {"Custom", ContentType::Custom}});
    }
    friend constexpr auto DescribeEnum(LineType) {
        return MakeEnumInfo<LineType>("LineType", {{"SingleLine", LineType::SingleLine},
                                                   {"MultiLineSubmit", LineType::MultiLineSubmit},
                                                   {"MultiLineNewline", LineType::MultiLineNewline}});
    }
    using StringEvent = UIEvent<std::string>;

    template <class B>
    static void Reflect(B& t) {
        // The label goes through its setter, not a plain field, so it shows the text whichever of
        // the two is assigned first: both setters end in UpdateLabel.
        t.Property("textComponent", &InputField::GetTextComponent, &InputField::SetTextComponent)
            .Field("placeholder", &InputField::placeholder)
            // Loading sets the text without notifying; scripts' text notifies.
            .Property("text", &InputField::text, &InputField::SetTextWithoutNotify,
                      FieldAccess::TemplatesOnly)
            .Field("characterLimit", &InputField::characterLimit)
            .Field("contentType", &InputField::contentType)
            .Field("lineType", &InputField::lineType)
            .Field("keyboardType", &InputField::keyboardType)
            .Field("readOnly", &InputField::readOnly)
            .Field("onValueChanged", &InputField::m_onValueChanged)
            .Field("onEndEdit", &InputField::m_onEndEdit)
            .Method("SetText", &InputField::SetText);
    }

    Ref<Graphic> placeholder;
    // Applied when text is next set; lowering it does not shorten the text already held. Negative
    // values also mean no limit.
    int characterLimit = 0;  // code points; 0 = no limit
    // A plain field: changing it neither filters the held text nor redraws the label. The label
    // follows at the next text change or when the field is enabled.
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    TouchScreenKeyboard::Type keyboardType = TouchScreenKeyboard::Type::Default;
    // Blocks only the opening of the keyboard. SetText still works, and a keyboard already open
    // stays open.
    bool readOnly = false;

    // The reference shows later changes too; copy the string to keep a value.
    const std::string& text() const { return m_text; }
    void SetText(std::string t) { Set(std::move(t), true); }
    void SetTextWithoutNotify(std::string t) { Set(std::move(t), false); }
    Ref<Text> GetTextComponent() const { return m_textComponent; }
    void SetTextComponent(Ref<Text> t) {
        m_textComponent = t;
        UpdateLabel();
    }
    Text* textComponent() const { return m_textComponent.Get(); }
    StringEvent& onValueChanged() { return m_onValueChanged; }
    StringEvent& onEndEdit() { return m_onEndEdit; }
    // Null when the field is not being edited, and also once the keyboard object is gone.
    TouchScreenKeyboard* keyboard() const { return m_keyboard.Get(); }
    bool isFocused() const { return m_keyboard.IsSet(); }

    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override { ActivateInputField(); }
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(std::string t, bool sendCallback);
    std::string Validate(std::string t) const;
    void UpdateLabel();

    // Written only by Set, so it has passed Validate under the settings of that moment.
    std::string m_text;
    Ref<Text> m_textComponent;
    // Kept as a Ref so that a keyboard destroyed elsewhere reads as null; LateUpdate then finds
    // the stale reference and ends editing.
    Ref<TouchScreenKeyboard> m_keyboard;
    StringEvent m_onValueChanged, m_onEndEdit;
};

}  // namespace gh
