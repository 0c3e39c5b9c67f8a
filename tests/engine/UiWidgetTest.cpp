// Buttons, toggles, input fields and canvas groups driven through the pointer and keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderTestKit.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace engine;

namespace {

// Sends taps, drags, typed text and keys through the input system and checks how buttons, toggles
// and input fields react. Helpers build the widgets and attach listeners that write into counters
// and vectors owned by the test, so these have to outlive the widget's last event. Input is queued
// first and handled in the next engine.Step(), which is why Tap() ends with one. The input field
// tests build on the same fixture and add a ready-made field.
class UiWidgetTest : public testkit::UiScene {
protected:
    // A reference has to be bound here. The engine belongs to the base class, so it already exists
    // at this point.
    UiWidgetTest() : input(InputSystem::Of(engine)) {}

    Button* MakeButton(Vec2 centre, int* clicks) {
        GameObject* go = Widget("Button", centre, {100, 60});
        // The button shows its state by tinting this image, which the tests read back.
        go->AddComponent<Image>();
        auto* b = go->AddComponent<Button>();
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    Toggle* MakeToggle(Vec2 centre, std::vector<bool>* changes = nullptr) {
        GameObject* go = Widget("Toggle", centre, {60, 60});
        go->AddComponent<Image>();
        GameObject* mark = CreateUiObject(engine, "Mark", go);
        auto* t = go->AddComponent<Toggle>();
        t->graphic = mark->AddComponent<Image>();
        // Without a vector the toggle's changes are simply not recorded.
        if (changes) t->onValueChanged.AddListener([changes](bool on) { changes->push_back(on); });
        return t;
    }
    void Tap(Vec2 at) {
        input.Tap(at);
        engine.Step();
    }

    InputSystem& input;
};

TEST_F(UiWidgetTest, ButtonClicksOnlyWhenUsable) {
    int clicks = 0;
    Button* b = MakeButton({200, 300}, &clicks);
    Tap({200, 300});
    EXPECT_EQ(clicks, 1);
    // The button spans x 150 to 250, so 260 just misses it.
    Tap({200 + 60, 300});
    EXPECT_EQ(clicks, 1) << "outside the rectangle";

    b->interactable = false;
    Tap({200, 300});
    // The earlier obstacle is removed before the next is set up, so one cause at a time blocks the
    // tap. The single count check below covers the three taps.
    b->interactable = true;
    b->SetEnabled(false);
    Tap({200, 300});
    b->SetEnabled(true);
    b->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    Tap({200, 300});
    EXPECT_EQ(clicks, 1) << "not interactable, disabled, or in a group that forbids it";
    // Click() obeys the group as the pointer does, and reports by its result whether the click
    // went through.
    EXPECT_FALSE(b->Click()) << "nor from code";
    b->GetComponent<CanvasGroup>()->interactable = true;
    EXPECT_TRUE(b->Click());
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiWidgetTest, ReleaseAwayFromTheButtonIsNoClickAndThePressShows) {
    int clicks = 0;
    Button* b = MakeButton({200, 300}, &clicks);
    auto* image = b->GetComponent<Image>();
    input.PointerDown({200, 300});
    engine.Step();
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(image->tint, b->pressedColor) << "the pressed look";
    // The press began on the button, but the release at x = 400 is well past its right edge at
    // 250.
    input.PointerMove({400, 300});
    input.PointerUp({400, 300});
    engine.Step();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(image->tint, b->normalColor);
    b->interactable = false;
    // The disabled look is checked after a frame has run, as with the pressed one.
    engine.Step();
    EXPECT_EQ(image->tint, b->disabledColor);
}

TEST_F(UiWidgetTest, TheTopmostWidgetGetsTheClick) {
    int below = 0, above = 0;
    MakeButton({200, 300}, &below);
    // Same place and size as the first button, but created later and therefore on top.
    Button* top = MakeButton({200, 300}, &above);
    Tap({200, 300});
    EXPECT_EQ(above, 1);
    // The click goes to one widget and is not passed on to the one beneath.
    EXPECT_EQ(below, 0);
    // A plain image over it (a popup's backdrop) swallows the press.
    GameObject* cover = Widget("Cover", {200, 300}, {300, 300});
    cover->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
    Tap({200, 300});
    EXPECT_EQ(above, 1);
    // The cover is still drawn but no longer catches the pointer, so the tap reaches the button
    // again.
    cover->GetComponent<Image>()->raycastTarget = false;
    Tap({200, 300});
    EXPECT_EQ(above, 2);
    EXPECT_EQ(UiEventSystem::Of(engine).RaycastTop({200, 300}), top->gameObject());
}

TEST_F(UiWidgetTest, ToggleFlipsAndShowsItsMark) {
    std::vector<bool> changes;
    Toggle* t = MakeToggle({300, 300}, &changes);
    // The cast holds because MakeToggle() put an Image into graphic.
    Image* mark = static_cast<Image*>(t->graphic.Get());
    EXPECT_FALSE(t->isOn());
    Tap({300, 300});
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(mark->tint.a, 1);
    Tap({300, 300});
    EXPECT_FALSE(t->isOn());
    EXPECT_EQ(mark->tint.a, 0);
    // This turns the toggle on without a call to the listener. SetIsOn(true) then finds it on
    // already, so only the two taps are in the list.
    t->SetIsOnWithoutNotify(true);
    t->SetIsOn(true);
    EXPECT_EQ(changes, (std::vector<bool>{true, false})) << "quiet sets and no-change sets raise nothing";
}

TEST_F(UiWidgetTest, ToggleGroupKeepsOneOnUnlessAllOffIsAllowed) {
    auto* group = Widget("Group", {360, 640}, {10, 10})->AddComponent<ToggleGroup>();
    std::vector<bool> aChanges;
    Toggle* a = MakeToggle({100, 300}, &aChanges);
    Toggle* b = MakeToggle({300, 300});
    // Membership comes from SetGroup(); the toggles are not children of the group's object.
    a->SetGroup(group);
    b->SetGroup(group);
    Tap({100, 300});
    EXPECT_TRUE(a->isOn());
    Tap({300, 300});
    EXPECT_TRUE(b->isOn());
    EXPECT_FALSE(a->isOn()) << "one on turns the others off";
    // Being turned off by the group is reported like a change made by a tap.
    EXPECT_EQ(aChanges, (std::vector<bool>{true, false}));
    Tap({300, 300});
    EXPECT_TRUE(b->isOn()) << "the lit one stays lit";
    group->allowSwitchOff = true;
    Tap({300, 300});
    EXPECT_FALSE(b->isOn());
    EXPECT_FALSE(group->AnyTogglesOn());
    // One toggle is lit again so that switching them off has something to do.
    a->SetIsOn(true);
    group->SetAllTogglesOff();
    EXPECT_TRUE(group->ActiveToggles().empty());
    engine.DestroyImmediate(b->gameObject());
    // A destroyed toggle leaves the group at once. toggles() counts members whether on or off, so
    // a is still there.
    EXPECT_EQ(group->toggles().size(), 1u);
}

// Builds a field with two stretched children, one for the typed text and one for the hint, and
// links them by hand. Finished edits are collected in ended, which shows both how often an edit
// ended and with what text.
class UiInputFieldTest : public UiWidgetTest {
protected:
    UiInputFieldTest() {
        GameObject* go = Widget("Field", {360, 300}, {400, 60});
        go->AddComponent<Image>();
        GameObject* textGo = CreateUiObject(engine, "Text", go);
        textGo->GetComponent<RectTransform>()->Stretch();
        text = textGo->AddComponent<Text>();
        GameObject* hintGo = CreateUiObject(engine, "Hint", go);
        hintGo->GetComponent<RectTransform>()->Stretch();
        hint = hintGo->AddComponent<Text>();
        hint->SetText("Name");
        field = go->AddComponent<InputField>();
        field->textComponent = text;
        field->placeholder = hint;
        field->onEndEdit.AddListener([this](const std::string& s) { ended.push_back(s); });
        engine.Step();
    }
    InputField* field = nullptr;
    Text* text = nullptr;
    Text* hint = nullptr;
    std::vector<std::string> ended;
};

TEST_F(UiInputFieldTest, ClickThenTypeEditsAtTheCaretAndReturnEnds) {
    input.TypeText("ignored");
    engine.Step();
    EXPECT_EQ(field->text(), "") << "typing does nothing before the field is clicked";
    Tap({360, 300});
    ASSERT_TRUE(field->isFocused());
    input.TypeText("한b");
    // Text and keys queued for the same frame must be handled in the order sent: Left puts the
    // caret before the b, and the c goes in there. Handling the text first would give "한bc".
    input.PressKey(Key::Left);
    input.TypeText("c");
    engine.Step();
    EXPECT_EQ(field->text(), "한cb");
    EXPECT_EQ(text->text(), "한cb") << "the text widget shows it";
    EXPECT_EQ(hint->tint.a, 0) << "the placeholder hides once there is text";
    input.PressKey(Key::Home);
    // With the caret at the start, Delete takes the first character, three bytes in UTF-8, and
    // Backspace at the end then takes the b.
    input.PressKey(Key::Delete);
    input.PressKey(Key::End);
    input.PressKey(Key::Backspace);
    engine.Step();
    EXPECT_EQ(field->text(), "c") << "the Korean character went whole";
    input.PressKey(Key::Return);
    engine.Step();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"c"}));
    // The edit is over, so further typing must not reach the field.
    input.TypeText("x");
    engine.Step();
    EXPECT_EQ(field->text(), "c");
}

TEST_F(UiInputFieldTest, PressElsewhereEndsTheEditAndTheLimitHolds) {
    field->characterLimit = 3;
    Tap({360, 300});
    input.TypeText("abcdef");
    engine.Step();
    EXPECT_EQ(field->text(), "abc");
    // The field ends at y = 330, so this press hits no widget. It still ends the edit and reports
    // the text.
    Tap({360, 900});  // on nothing
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"abc"}));
    field->SetText("한국어입니다");
    // The limit applies to text set from code too. The three characters kept take nine bytes in
    // UTF-8.
    EXPECT_EQ(field->text(), "한국어") << "the limit counts characters, not bytes";
}

TEST_F(UiInputFieldTest, CaretShowsWhileEditing) {
    Tap({360, 300});
    engine.Step();
    // The caret is looked up by name under the text widget. A missing one becomes null, and the
    // assertion below stops the test before it is used.
    GameObject* caret = text->transform().Find("Caret") ? &text->transform().Find("Caret")->gameObject() : nullptr;
    ASSERT_NE(caret, nullptr);
    EXPECT_EQ(caret->GetComponent<Image>()->tint.a, 1);
    input.PressKey(Key::Escape);
    engine.Step();
    // Ending the edit hides the caret through its alpha; the object itself stays.
    EXPECT_EQ(caret->GetComponent<Image>()->tint.a, 0);
    // The field reacts to the key without using it up, so the same frame still reports it as the
    // back key.
    EXPECT_TRUE(input.backKeyReleased()) << "Escape is still the back key";
}

}  // namespace
