/*
 * Drives components through their type descriptors, using JSON values as scene data would supply
 * them. One test makes components by name on a single entity and round-trips their fields; the
 * other feeds chosen JSON to chosen fields and checks the C++ members behind them. A setter
 * reports failure as a non-empty string, so an empty string means the value was accepted.
 */
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "support/TestWorld.h"

namespace vx::test {
namespace {

class UiDescriptorTest : public WorldTest {};

// Scene files and the script set fields through the descriptors: every presentation component
// must be creatable by name and every field must read back what it writes.
TEST_F(UiDescriptorTest, EveryComponentIsMadeAndConfiguredByName) {
    const std::vector<std::string> names = {"Camera", "Light", "MeshRenderer", "SpriteRenderer", "TextMesh",
                                            "ParticleEmitter", "GUITexture", "Canvas", "RectTransform", "Image",
                                            "Text", "Button", "Dropdown", "ScrollRect", "TweenRunner"};
    Entity* host = world->CreateEntity("Host");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const TypeInfo* type = Types::Find(name);
        ASSERT_NE(type, nullptr);
        Component* c = host->AddComponent(*type);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->GetType().IsA(*type));
        EXPECT_FALSE(type->AllFields().empty());
        for (const FieldInfo* f : type->AllFields()) {
            // The value is whatever the new component starts with, so the loop proves that
            // defaults survive being written, read in and written again. Other values are left to
            // the next test.
            const Json written = f->get(c, GlobalWriteContext());
            EXPECT_EQ(f->set(c, written, GlobalReadContext()), "") << f->name << " = " << written.dump();
            EXPECT_EQ(f->get(c, GlobalWriteContext()), written) << f->name;
        }
    }
    // The type can be looked up, but its null create function means it cannot be made by name.
    EXPECT_EQ(Types::Find("Graphic")->create, nullptr) << "the shared base is not a component of its own";
}

TEST_F(UiDescriptorTest, FieldsReadFromSceneValues) {
    Entity* e = world->CreateEntity("Bar");
    Entity* shop = world->CreateEntity("Shop");
    auto* image = e->AddComponent<Image>();
    auto* button = e->AddComponent<Button>();
    auto set = [&](Component* c, const char* field, const char* json) {
        return c->GetType().FindField(field)->set(c, Json::parse(json), GlobalReadContext());
    };
    EXPECT_EQ(set(image, "fillMethod", R"("radial360")"), "");
    EXPECT_EQ(image->fillMethod, FillMethod::Radial360);
    // A number selects by enumerator value, here 1 for Horizontal. This also gives the failed set
    // below a known old value to keep.
    EXPECT_EQ(set(image, "fillMethod", "1"), "");
    EXPECT_EQ(image->fillMethod, FillMethod::Horizontal);
    const std::string bad = set(image, "fillMethod", R"("sideways")");
    EXPECT_NE(bad.find("unknown name 'sideways'"), std::string::npos) << bad;
    EXPECT_NE(bad.find("radial360"), std::string::npos) << "the error lists the choices: " << bad;
    EXPECT_EQ(image->fillMethod, FillMethod::Horizontal) << "a bad value keeps the old one";
    EXPECT_EQ(set(image, "color", R"([1, 0.5, 0, 0.25])"), "");
    EXPECT_FLOAT_EQ(image->color.a, 0.25f);

    // Component "Entity" aims the call at the entity itself. FireClick runs the bindings directly,
    // so no input or frame is needed.
    EXPECT_EQ(set(button, "onClick", R"([{"target": "Shop", "component": "Entity", "operation": "SetActive",
                                          "argument": false}])"),
              "");
    ASSERT_EQ(button->onClick.size(), 1u);
    button->FireClick();
    EXPECT_FALSE(shop->IsActiveSelf());

    auto* tex = e->AddComponent(*Types::Find("GUITexture"));
    // A rectangle may be read from an object with named members, but it is written back as an
    // array of four numbers.
    EXPECT_EQ(set(tex, "pixelInset", R"({"x": 100, "y": 700, "width": 64, "height": 8})"), "");
    EXPECT_EQ(tex->GetType().FindField("pixelInset")->get(tex, GlobalWriteContext()), Json::parse("[100, 700, 64, 8]"));
    EXPECT_NE(set(tex, "pixelInset", R"([1, 2, "three", 4])"), "");
}

}  // namespace
}  // namespace vx::test
