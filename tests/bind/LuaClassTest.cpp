// The publishing DSL: overload choice, defaults, variable lists, output parameters, fields and
// properties, inheritance, statics, constants and enums; the declaration-driven fields, optional
// values, the callback adapter, and the checks that refuse a member published twice.
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "BindFixture.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UIEvent.h"

namespace gh::test {

namespace {

using CbA = LuaCallback<void(float), struct CbATag>;
using CbB = LuaCallback<void(float), struct CbBTag>;

// Checks the publishing calls that expose C++ types, functions and enums to Lua. Small host types
// are published in a fixture or a test, scripts use them, and results or error texts are compared.
// The first tests share one instance in the global w and cover overloads, conversions, inheritance
// and statics. Later ones cover object ownership, fields taken from a component's own declaration,
// optional values and script callbacks wrapped for the host. The last group publishes names twice
// and expects an error that closes the state.
struct Widget {
    std::string last;
    int count = 0;
    std::string label = "w";
    float scale = 1;
    CbA onChange;

    // Two forms of different counts: (string, float, callback) and (float, callback).
    std::string Named(const std::string& name, float v, const CbA& cb) {
        // The callback runs inside the method, so the script's function has finished before the
        // method returns its text.
        cb(v);
        return "named:" + name;
    }
    std::string Plain(float v, const CbA& cb) {
        cb(v);
        return "plain";
    }
    float GetScale() const { return scale; }
    // Negative values become 0; for example -3 is stored as 0. This shows a script's assignment
    // went through the setter and not straight to the field.
    void SetScale(float s) { scale = s < 0 ? 0 : s; }
};

struct Base {
    virtual ~Base() = default;
    int baseValue = 7;
    int BaseMethod() const { return baseValue * 2; }
};
struct Derived : Base {
    int own = 1;
};

class WidgetTest : public BindTest {
protected:
    void SetUp() override {
        BindTest::SetUp();
        // Scripts and error messages know this type only as Test, the published name, and not by
        // its C++ name.
        lua->Class<Widget>("Test")
            .Constructor([] { return std::make_shared<Widget>(); })
            .Callback<CbA>("CbA")
            .Callback<CbB>("CbB")
            .Method("M", &Widget::Named, &Widget::Plain)
            // (int) before (string), and the other way round.
            .Method(
                "IntFirst", [](Widget&, int) { return std::string("int"); },
                [](Widget&, const std::string&) { return std::string("string"); })
            .Method(
                "StringFirst", [](Widget&, const std::string&) { return std::string("string"); },
                [](Widget&, int) { return std::string("int"); })
            // Exact callback types: each form takes its own type only.
            .Method(
                "Pick", [](Widget&, const CbA&) { return std::string("A"); },
                [](Widget&, const CbB&) { return std::string("B"); })
            .Method("Defaults", WithDefaults(
                                    [](Widget&, int a, int b, const std::string& c) {
                                        // The text shows which arguments were filled in: the two
                                        // defaults belong to the last two parameters, so
                                        // Defaults(1) gives "1,20,z" while a stays required.
                                        return std::to_string(a) + "," + std::to_string(b) + "," + c;
                                    },
                                    20, std::string("z")))
            .Method("Sum",
                    [](Widget&, int first, const LuaVarArgs<int>& rest) {
                        // The first argument is required and the list may be empty, so Sum(1) is 1
                        // and Sum() has no fitting form.
                        int s = first;
                        for (int v : rest) s += v;
                        return s;
                    })
            .Method("Split",
                    [](Widget&, int v, LuaOut<int>& half, LuaOut<std::string>& text) {
                        // Output parameters take no script argument. They come back after the
                        // return value in parameter order, so Split(7) yields false, 3 and "7".
                        half = v / 2;
                        text = std::to_string(v);
                        return v % 2 == 0;
                    })
            .Method("Throws", [](Widget&) -> int { throw std::runtime_error("host failure"); })
            .Field("label", &Widget::label)
            .Field("onChange", &Widget::onChange)
            .ReadOnly("count", &Widget::count)
            .Property("scale", &Widget::GetScale, &Widget::SetScale)
            .Property("double", [](const Widget& w) { return w.scale * 2; })
            .Static("Twice", [](int v) { return v * 2; })
            .StaticProperty(
                "counter", [this] { return counter; }, [this](int v) { counter = v; })
            .Constant("Max", 64);
        lua->Class<Base>("Base")
            .Constructor([] { return std::make_shared<Base>(); })
            .Field("baseValue", &Base::baseValue)
            .Method("BaseMethod", &Base::BaseMethod)
            .Static("Kind", [] { return std::string("base"); });
        lua->Class<Derived>("Derived")
            .Base<Base>()
            .Constructor([] { return std::make_shared<Derived>(); })
            .Field("own", &Derived::own);
        // The value Big needs more than 32 bits, so it would be damaged if enum values went
        // through a plain int.
        lua->Enum("Mode").Value("Off", 0).Value("On", 1).Value("Big", 1LL << 40);
        // The instance is stored as a global because each Run is a separate chunk and a local
        // would not outlive it.
        Run("w = Test.New()");
    }
    // Backs the static property Test.counter; the accessors capture the fixture, so a script's
    // assignment can be read here directly.
    int counter = 0;
};

TEST_F(WidgetTest, BothFormsOfAMethodAreReachable) {
    // The third call passes a plain function with two arguments. Only Plain takes two, so the
    // target callback type is certain and the function can be wrapped; the second call's table
    // arrives as self, giving "s2.5".
    auto r = Run(R"(
        local got = {}
        local a = w:M("x", 1.5, Test.CbA(function(v) got[#got + 1] = v end))
        local b = w:M(2.5, Test.CbA(function(self, v) got[#got + 1] = self.tag .. v end, {tag = "s"}))
        -- A plain function is wrapped where the count has a single form.
        local c = w:M(3.5, function(v) got[#got + 1] = v end)
        return a, b, c, got[1], got[2], got[3])");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].AsString(), "named:x");
    EXPECT_EQ(r[1].AsString(), "plain");
    EXPECT_EQ(r[2].AsString(), "plain");
    EXPECT_EQ(r[3].AsNumber(), 1.5);
    EXPECT_EQ(r[4].AsString(), "s2.5");
    EXPECT_EQ(r[5].AsNumber(), 3.5);
}

TEST_F(WidgetTest, NoFittingFormIsAScriptError) {
    const char* cases[] = {
        "w:M(1)",                          // no form takes one argument
        "w:M('x', 'y', Test.CbA(print))",  // a text where a number goes
        "w:M(1, Test.CbB(print))",         // a callback of another type
        "w:M(1, 2, 3, 4, 5)",
    };
    for (const char* c : cases) {
        std::string e = Fails(c);
        EXPECT_NE(e.find("invalid arguments to method: Test.M"), std::string::npos) << c << " -> " << e;
    }
}

TEST_F(WidgetTest, FirstFittingFormOfACountIsTaken) {
    auto r = Run(
        "return w:IntFirst(5), w:IntFirst('5'), w:StringFirst(5), w:StringFirst('x'), w:StringFirst(nil)");
    // Lua itself would turn '5' into a number and 5 into a text; the binding does not, and that is
    // what makes both publishing orders give the same choice. Only nil depends on the order in
    // forms that both accept it.
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].AsString(), "int");
    EXPECT_EQ(r[1].AsString(), "string");  // texts do not fit integers
    EXPECT_EQ(r[2].AsString(), "int");     // numbers do not fit texts
    EXPECT_EQ(r[3].AsString(), "string");
    EXPECT_EQ(r[4].AsString(), "string");  // nil fits a text
}

TEST_F(WidgetTest, CallbackArgumentsMatchTheirExactType) {
    auto r = Run("return w:Pick(Test.CbB(print)), w:Pick(Test.CbA(print)), w:Pick(nil)");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].AsString(), "B");
    EXPECT_EQ(r[1].AsString(), "A");
    // Nil fits both callback types, so the form published first is taken.
    EXPECT_EQ(r[2].AsString(), "A");
    // Two forms of one count: a plain function is not wrapped.
    EXPECT_NE(Fails("w:Pick(function() end)").find("invalid arguments to method: Test.Pick"),
              std::string::npos);
    EXPECT_NE(Fails("Test.CbA(42)").find("Test.CbA expects a function"), std::string::npos);
}

TEST_F(WidgetTest, DefaultsVariableListsAndOutputs) {
    // Split is caught in locals first, because a call in the middle of a return list is cut to one
    // value and its outputs would be lost.
    auto r = Run(R"(
        local ok, half, text = w:Split(7)
        return w:Defaults(1), w:Defaults(1, 2), w:Defaults(1, 2, "c"), w:Sum(1), w:Sum(1, 2, 3, 4), ok, half, text)");
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[0].AsString(), "1,20,z");
    EXPECT_EQ(r[1].AsString(), "1,2,z");
    EXPECT_EQ(r[2].AsString(), "1,2,c");
    EXPECT_EQ(r[3].AsNumber(), 1);
    EXPECT_EQ(r[4].AsNumber(), 10);
    EXPECT_FALSE(r[5].AsBool());
    EXPECT_EQ(r[6].AsNumber(), 3);
    EXPECT_EQ(r[7].AsString(), "7");
    EXPECT_NE(Fails("w:Defaults()").find("invalid arguments to method: Test.Defaults"), std::string::npos);
    // The elements of a variable list are checked like ordinary arguments, so one wrong element
    // rejects the whole call.
    EXPECT_NE(Fails("w:Sum(1, 'x')").find("invalid arguments to method: Test.Sum"), std::string::npos);
}

TEST_F(WidgetTest, FieldsAndProperties) {
    auto r = Run(R"(
        w.label = "new"
        w.scale = -3
        local fired
        w.onChange = function(v) fired = v end   -- field setters wrap plain functions
        return w.label, w.scale, w.double, w.count)");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].AsString(), "new");
    EXPECT_EQ(r[1].AsNumber(), 0);  // through the setter
    EXPECT_EQ(r[2].AsNumber(), 0);
    EXPECT_EQ(r[3].AsNumber(), 0);
    // Reading works for these members while writing raises, and the message differs from the one
    // for an unknown name, so a script author can tell the two mistakes apart.
    std::string e = Fails("w.count = 3");
    EXPECT_NE(e.find("Test.count is read-only"), std::string::npos) << e;
    e = Fails("w.double = 3");
    EXPECT_NE(e.find("Test.double is read-only"), std::string::npos) << e;
    // A number is refused for a text field just as it is for a text argument.
    e = Fails("w.label = 12");
    EXPECT_NE(e.find("invalid value for Test.label"), std::string::npos) << e;
    e = Fails("return w.nothing");
    EXPECT_NE(e.find("'nothing' does not exist in Test"), std::string::npos) << e;
    e = Fails("w.nothing = 1");
    EXPECT_NE(e.find("'nothing' does not exist in Test"), std::string::npos) << e;
}

TEST_F(WidgetTest, CallbackFieldIsCalledFromTheHost) {
    Run("fired = nil; w.onChange = function(v) fired = v end; holder = w");
    // AsShared gives the host a share in the very object the script holds, so the callback
    // assigned in Lua is found in its onChange field.
    auto w = lua->GetGlobal("holder").AsShared<Widget>();
    ASSERT_TRUE(w);
    w->onChange(4.5f);
    EXPECT_EQ(lua->GetGlobal("fired").AsNumber(), 4.5);
    // Assigning nil empties the callback, which the host can test before calling it.
    Run("w.onChange = nil");
    EXPECT_FALSE(w->onChange);
}

TEST_F(WidgetTest, StaticsConstantsAndEnums) {
    auto r = Run(R"(
        Test.counter = 5
        return Test.Twice(21), Test.counter, Test.Max, Mode.Off, Mode.On, Mode.Big)");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].AsNumber(), 42);
    EXPECT_EQ(r[1].AsNumber(), 5);
    // The write has to reach the fixture's variable. If it had merely stored a value in the class
    // table, the script would read 5 while this stayed 0.
    EXPECT_EQ(counter, 5);
    EXPECT_EQ(r[2].AsNumber(), 64);
    EXPECT_EQ(r[3].AsNumber(), 0);
    EXPECT_EQ(r[4].AsNumber(), 1);
    // 2 to the power of 40 is held exactly by a Lua number, which is a double, so an exact
    // comparison is right.
    EXPECT_EQ(r[5].AsNumber(), static_cast<double>(1LL << 40));
    // Scripts may add their own helpers to a class table.
    Run("function Test.Helper() return 1 end");
    EXPECT_EQ(Run("return Test.Helper()")[0].AsNumber(), 1);
}

TEST_F(WidgetTest, HostExceptionsBecomeScriptErrors) {
    std::string e = Fails("w:Throws()");
    EXPECT_NE(e.find("host failure"), std::string::npos) << e;
    // The script may catch it like any error.
    auto r = Run("return pcall(w.Throws, w)");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_FALSE(r[0].AsBool());
}

TEST_F(WidgetTest, DerivedClassesSeeBaseMembers) {
    // Setting baseValue to 10 makes BaseMethod return 20, both through the derived instance and
    // when the base's method is called with that instance as self.
    auto r = Run(R"(
        local d = Derived.New()
        d.baseValue = 10
        return d:BaseMethod(), d.own, Derived.Kind(), Base.BaseMethod(d))");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].AsNumber(), 20);
    EXPECT_EQ(r[1].AsNumber(), 1);
    EXPECT_EQ(r[2].AsString(), "base");
    EXPECT_EQ(r[3].AsNumber(), 20);
    // A base object is no derived one.
    EXPECT_NE(Fails("return Base.New().own").find("'own' does not exist in Base"), std::string::npos);
    // Read back as the base class from a generic value.
    Run("held = Derived.New()");
    // One userdata must satisfy both requests: the exact type and its published base.
    EXPECT_NE(lua->GetGlobal("held").AsShared<Base>(), nullptr);
    EXPECT_NE(lua->GetGlobal("held").AsShared<Derived>(), nullptr);
}

TEST_F(WidgetTest, SharedObjectsKeepTheirIdentity) {
    auto w = std::make_shared<Widget>();
    lua->SetGlobal("a", LuaValue::Shared(w));
    lua->SetGlobal("b", LuaValue::Shared(w));
    // Two separate wraps of one shared_ptr have to find the same userdata, so identity follows the
    // object and not the LuaValue.
    EXPECT_TRUE(Run("return rawequal(a, b)")[0].AsBool());
    Run("a.label = 'through lua'");
    // The write is visible on the host side, so the script works on the shared object and not on a
    // copy.
    EXPECT_EQ(w->label, "through lua");
}

// A class table raises on a member it lacks, so a misspelling fails where it is written and not as a
// call of nil; what the class, its bases or scripts put there stays readable, and the host's lookups
// by name still find nothing.
TEST_F(WidgetTest, MissingClassMembersAreScriptErrors) {
    // Pairs a chunk with the full error text, including the chunk name and the line inside the
    // chunk.
    struct Case {
        const char* chunk;
        const char* message;
    };
    const Case cases[] = {
        {"return Test.Twise(1)", "test:1: Test has no member 'Twise'"},
        {"local x = Test.Max\nreturn Test.max", "test:2: Test has no member 'max'"},
        // The class read is named, not the base that was searched last.
        {"return Derived.Knd()", "test:1: Derived has no member 'Knd'"},
        {"return Base.own", "test:1: Base has no member 'own'"},
        {"return Test[1]", "test:1: Test has no member for a number key"},
    };
    for (const Case& c : cases) EXPECT_EQ(Fails(c.chunk), c.message) << c.chunk;
    // Helper is added to Base after Derived was published and is still found through Derived, so
    // the base is searched at lookup time. The rawget call bypasses the metatable and therefore
    // gives nil where a normal read would raise.
    auto r = Run(R"(
        function Base.Helper() return "helper" end
        return Test.Max, Test.counter, Derived.Kind(), Derived.Helper(), type(Derived.BaseMethod), rawget(Test, "Nope"))");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].AsNumber(), 64);
    EXPECT_EQ(r[1].AsNumber(), 0);
    EXPECT_EQ(r[2].AsString(), "base");
    EXPECT_EQ(r[3].AsString(), "helper");
    EXPECT_EQ(r[4].AsString(), "function");
    EXPECT_TRUE(r[5].IsNil());
    EXPECT_TRUE(lua->GetGlobal("Test.Nope").IsNil());
    EXPECT_FALSE(lua->GetFunction("Derived.Nope", true));
    // Instances keep their own message.
    EXPECT_NE(Fails("return w.nope").find("'nope' does not exist in Test"), std::string::npos);
}

struct Shape {
    // The virtual destructor makes the type polymorphic, so the real class can be told from a
    // pointer to the base.
    virtual ~Shape() = default;
    float size = 1;
};
struct Circle : Shape {
    // With the size of 2 used below this gives 3 * 2 * 2 = 12; a Ring keeps the default size 1 and
    // gives 3.
    float Area() const { return 3 * size * size; }
};
struct Ring : Circle {};  // not published: reaches scripts as a Circle

// A shared object held by the host as a base class reaches scripts as its most derived published
// class, as engine objects do, and stays one userdata however it is held.
TEST_F(BindTest, SharedObjectsArePushedAsTheirMostDerivedClass) {
    lua->Class<Shape>("Shape").Field("size", &Shape::size);
    lua->Class<Circle>("Circle").Base<Shape>().Method("Area", &Circle::Area);
    auto circle = std::make_shared<Circle>();
    circle->size = 2;
    // The return type hides the real class on purpose: the script can call Area only if the
    // binding looks at the object itself and not at the declared type.
    lua->Function("HeldAsShape", [circle]() -> std::shared_ptr<Shape> { return circle; });
    lua->Function("HeldAsCircle", [circle] { return circle; });
    lua->Function("RingAsShape", []() -> std::shared_ptr<Shape> { return std::make_shared<Ring>(); });
    lua->Function("PlainShape", [] { return std::make_shared<Shape>(); });
    // Hands out a plain pointer to the same object; the lambda's own copy of circle keeps it
    // alive.
    lua->Function("BorrowedShape", [circle]() -> Shape* { return circle.get(); });
    // Returns -1 for a null pointer, so a failed conversion back to Circle would show as a wrong
    // number and not as a crash.
    lua->Function("AreaOf", [](const std::shared_ptr<Circle>& c) { return c ? c->Area() : -1.0f; });
    auto r = Run(R"(
        local c = HeldAsShape()
        return c:Area(), c.size, tostring(getmetatable(c)), RingAsShape():Area(), tostring(getmetatable(PlainShape())),
               rawequal(c, HeldAsCircle()), AreaOf(c), BorrowedShape():Area())");
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[0].AsNumber(), 12);
    EXPECT_EQ(r[1].AsNumber(), 2);
    EXPECT_EQ(r[2].AsString(), "Circle");
    EXPECT_EQ(r[3].AsNumber(), 3);
    EXPECT_EQ(r[4].AsString(), "Shape");
    EXPECT_TRUE(r[5].AsBool());
    EXPECT_EQ(r[6].AsNumber(), 12);
    EXPECT_EQ(r[7].AsNumber(), 12);
    EXPECT_NE(Fails("return PlainShape():Area()").find("'Area' does not exist in Shape"), std::string::npos);
    // Through a generic value too.
    lua->SetGlobal("generic", LuaValue::Shared(std::shared_ptr<Shape>(circle)));
    EXPECT_EQ(Run("return generic:Area()")[0].AsNumber(), 12);
}

struct Tracked {
    // Counts the live instances. Declaring the copy constructor leaves the type without an
    // implicit move, so moves are counted as copies and the total stays right.
    static inline int alive = 0;
    Tracked() { ++alive; }
    Tracked(const Tracked&) { ++alive; }
    ~Tracked() { --alive; }
};

TEST_F(BindTest, LuaOwnsCopiesAndSharesSharedObjects) {
    auto shared = std::make_shared<Tracked>();
    std::weak_ptr<Tracked> watch = shared;
    lua->Class<Tracked>("Tracked").Constructor([] { return Tracked(); });
    // Captured by reference, so this lambda holds no share of its own that would keep the object
    // alive after the reset below.
    lua->Function("Shared", [&shared] { return shared; });
    // Sets the baseline for the one shared object made above, so the ten copies bring the count to
    // 11 with no temporaries left over.
    Tracked::alive = 1;
    Run("copies = {}; for i = 1, 10 do copies[i] = Tracked() end; s = Shared()");
    EXPECT_EQ(Tracked::alive, 11);
    shared.reset();
    EXPECT_FALSE(watch.expired()) << "the userdata keeps the shared object";
    Run("copies = nil; s = nil");
    // Clearing the globals only makes the userdata unreachable; the destructors run when they are
    // collected, so the collection must come before the counts are read.
    lua->LuaGC();
    EXPECT_EQ(Tracked::alive, 0) << "copies are destructed when collected";
    EXPECT_TRUE(watch.expired());
    // Closing the state destructs what it still holds.
    Run("keep = Tracked()");
    EXPECT_EQ(Tracked::alive, 1);
    lua->Dispose();
    EXPECT_EQ(Tracked::alive, 0);
}

TEST_F(BindTest, PlainGlobalFunctions) {
    // Both forms must be given in one call, since publishing the same global name in a second call
    // is an error. The argument types then choose between sum and joined text.
    lua->Function(
        "Add", [](int a, int b) { return a + b; },
        [](const std::string& a, const std::string& b) { return a + b; });
    auto r = Run("return Add(1, 2), Add('a', 'b')");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].AsNumber(), 3);
    EXPECT_EQ(r[1].AsString(), "ab");
    EXPECT_NE(Fails("Add({}, 1)").find("invalid arguments to method: Add"), std::string::npos);
}

// ---- declaration-driven fields, enums and optional values

class Gauge : public Behaviour {
    GH_OBJECT(Gauge, Behaviour)
public:
    // The values leave a gap, so a mix-up between an entry's position and its value would show:
    // Dial is second but its value is 2.
    enum class Shape { Bar = 0, Dial = 2 };
    // As a friend it is found through the enum's enclosing class, so the enum can be described
    // although it is nested.
    friend constexpr auto DescribeEnum(Shape) {
        return MakeEnumInfo<Shape>("Shape", {{"Bar", Shape::Bar}, {"Dial", Shape::Dial}});
    }
    Shape shape = Shape::Bar;
    int level = 3;
    std::string secret = "s";
    UIEvent<> onFull;  // a persistent listener list: templates only
    float Fill() const { return m_fill; }
    // Negative input becomes 0, which lets the test see whether a script's write used the setter.
    void SetFill(float f) { m_fill = f < 0 ? 0 : f; }
    void Reset() { level = 0; }

    template <class B>
    static void Reflect(B& t) {
        // The order of these entries matters: the registry test expects shape at index 0 and
        // secret at index 3. It also expects five fields, so the property counts as one and the
        // method does not.
        t.Field("shape", &Gauge::shape)
            .Field("level", &Gauge::level)
            .Property("fill", &Gauge::Fill, &Gauge::SetFill)
            .Field("secret", &Gauge::secret, FieldAccess::TemplatesOnly)
            .Field("onFull", &Gauge::onFull)
            .Method("Reset", &Gauge::Reset);
    }

private:
    float m_fill = 0.5f;
};

// A declaration inherited from the base: the base's publication has its fields.
class BigGauge : public Gauge {
    GH_OBJECT(BigGauge, Gauge)
};

class FieldsTest : public BindTest {
protected:
    void SetUp() override {
        BindTest::SetUp();
        ComponentRegistry::Register<Gauge>();
        ComponentRegistry::Register<BigGauge>();
        // Reset is published by its own call because Fields brings in the declared fields and
        // properties but not the declared methods.
        lua->Class<Gauge>("Gauge").Enum<Gauge::Shape>().Fields().Method("Reset", &Gauge::Reset);
        lua->Class<BigGauge>("BigGauge").Fields();
        go = SceneObject::Create("g");
        gauge = go->AddComponent<Gauge>();
        big = go->AddComponent<BigGauge>();
        // The cast picks the common engine base for the generic value; scripts still reach the
        // members of the real component class.
        lua->SetGlobal("gauge", LuaValue(static_cast<Object*>(gauge)));
        lua->SetGlobal("big", LuaValue(static_cast<Object*>(big)));
    }
    SceneObject* go = nullptr;
    Gauge* gauge = nullptr;
    BigGauge* big = nullptr;
};

TEST_F(FieldsTest, TheDeclarationGivesScriptsItsFields) {
    auto r = Run(R"(
        gauge.level = 7; gauge.fill = -1; gauge.shape = Gauge.Shape.Dial
        big.level = 9
        return gauge.level, gauge.fill, gauge.shape, Gauge.Shape.Bar, big.level)");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(gauge->level, 7);
    // The script wrote -1, and 0 here means the value passed through SetFill.
    EXPECT_EQ(gauge->Fill(), 0) << "the declaration's setter runs";
    EXPECT_EQ(gauge->shape, Gauge::Shape::Dial);
    EXPECT_EQ(r[1].AsNumber(), 0);
    EXPECT_EQ(r[2].AsNumber(), 2);
    EXPECT_EQ(r[3].AsNumber(), 0);
    EXPECT_EQ(big->level, 9) << "a derived class reaches its base's fields";
    // Templates-only fields and listener lists are not the scripts'; the declaration's methods are
    // for persistent events.
    EXPECT_NE(Fails("return gauge.secret").find("'secret' does not exist in Gauge"), std::string::npos);
    EXPECT_NE(Fails("return gauge.onFull").find("'onFull' does not exist in Gauge"), std::string::npos);
    // The message names the class of the instance, although the field is declared in its base.
    EXPECT_NE(Fails("return big.secret").find("'secret' does not exist in BigGauge"), std::string::npos);
    // The registry read the same declaration.
    const ComponentType* t = ComponentRegistry::Find("Gauge");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->fields.size(), 5u);
    // Compares addresses, not contents: the registry has to point at the one shared description of
    // the enum.
    EXPECT_EQ(t->fields[0].enumInfo, &DescriptionOf<Gauge::Shape>());
    EXPECT_EQ(t->fields[3].access, FieldAccess::TemplatesOnly);
}

TEST_F(FieldsTest, EnumsAreTablesOfTheirDescription) {
    // The table takes its name from the description, so no name is given here, and the copy nested
    // in Gauge remains usable beside it.
    lua->Enum<Gauge::Shape>();  // a global table of the same enum
    auto r = Run("return Shape.Dial, Gauge.Shape.Dial, Shape.Bar");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].AsNumber(), 2);
    EXPECT_EQ(r[1].AsNumber(), 2);
    EXPECT_EQ(r[2].AsNumber(), 0);
}

TEST_F(BindTest, OptionalArgumentsAndResults) {
    struct Box {};
    lua->Class<Box>("Box")
        .Static("Describe", WithDefaults(
                                [](std::optional<std::string> text) {
                                    return text ? "text:" + *text : std::string("none");
                                },
                                std::nullopt))
        .Static("Find", [](int i) { return i > 0 ? std::optional<int>(i * 2) : std::nullopt; })
        .Static("Name", [](bool some) { return some ? std::optional<std::string>("x\0y") : std::nullopt; });
    // Describe is called with a text, an empty text, nil and nothing. The last two both arrive as
    // an empty optional, one by conversion and the other through the default.
    auto r = Run(R"(
        return Box.Describe("a"), Box.Describe(""), Box.Describe(nil), Box.Describe(),
               Box.Find(2), Box.Find(0) == nil, Box.Name(true), Box.Name(false) == nil)");
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[0].AsString(), "text:a");
    EXPECT_EQ(r[1].AsString(), "text:") << "the empty text is a text";
    EXPECT_EQ(r[2].AsString(), "none");
    EXPECT_EQ(r[3].AsString(), "none");
    EXPECT_EQ(r[4].AsNumber(), 4);
    EXPECT_TRUE(r[5].AsBool());
    // The literal is read as a C string while building the std::string, so it ends at the embedded
    // zero and only "x" is returned.
    EXPECT_EQ(r[6].AsString(), "x");
    EXPECT_TRUE(r[7].AsBool());
    // A number is no text.
    EXPECT_NE(Fails("Box.Describe(5)").find("invalid arguments to method: Box.Describe"), std::string::npos);
}

TEST_F(BindTest, HostFunctionAdaptsScriptCallbacks) {
    using Step = LuaCallback<int(int), struct StepTag>;
    // These outlive the call to Keep, so the wrapped callbacks must hold on to the script function
    // by themselves.
    std::function<int(int)> thrown, logged, none;
    lua->Function("Keep", [&](Step cb) {
        thrown = HostFunction(cb);
        logged = HostFunction(cb, OnScriptError::Log);
        // An empty callback gives an empty std::function, so the host can test for it as usual.
        none = HostFunction(Step());
    });
    Run("Keep(function(v) if v < 0 then error('negative') end return v + 1 end)");
    EXPECT_FALSE(none);
    ASSERT_TRUE(thrown && logged);
    EXPECT_EQ(thrown(1), 2);
    EXPECT_EQ(logged(1), 2);
    // The two wrappers differ only when the script raises: this one passes the error on as an
    // exception, while the logging one writes it down and returns 0.
    EXPECT_THROW(thrown(-1), LuaException);
    EXPECT_EQ(logged(-1), 0);
    EXPECT_TRUE(log.ContainsSubstring("negative"));
    // Once the state is closed the functions do nothing.
    lua->Dispose();
    EXPECT_EQ(thrown(1), 0);
}

// ---- the publication checks

struct Twice {
    int value = 0;
    int Get() const { return value; }
};
// Adds nothing of its own, so a member pointer written as TwiceDerived::value in fact has the
// base's type, and publishing has to accept that.
struct TwiceDerived : Twice {};

struct PublishCase {
    const char* name;
    // Receives a fresh state and is expected to throw while publishing.
    std::function<void(LuaState&)> publish;
    std::vector<std::string> message;  // parts the error names, in any order
};

// Each line number is where that test's publishing call is written.
std::vector<PublishCase> PublishCases() {
    using T = Twice;
    return {
        {"a method and a property of one name",
         [](LuaState& s) {
             // A second Class call for the same type reopens its publication, so the clash must be
             // found across separate statements too.
             s.Class<T>("Twice").Method("Get", &T::Get);
             s.Class<T>("Twice").Property("Get", &T::Get);
         },
         {"Lua class Twice: Get is published twice: as a method (tests/bind/LuaClassTest.cpp:",
          ") and as a read-only property (tests/bind/LuaClassTest.cpp:"}},
        {"one method twice in one expression",
         [](LuaState& s) { s.Class<T>("Twice").Method("Get", &T::Get).Method("Get", &T::Get); },
         {"Twice: Get is published twice: as a method", "and as a method"}},
        {"a static function and a constant",
         [](LuaState& s) { s.Class<T>("Twice").Static("Max", [] { return 1; }).Constant("Max", 2); },
         {"Twice: Max is published twice: as a static function", "and as a constant"}},
        {"a constructor twice",
         [](LuaState& s) {
             s.Class<T>("Twice").Constructor([] { return T(); });
             s.Class<T>("Twice").Constructor([] { return T(); });
         },
         {"Twice: New is published twice: as a constructor"}},
        {"a property of a derived class under a method of its base",
         [](LuaState& s) {
             s.Class<T>("Twice").Method("Get", &T::Get);
             s.Class<TwiceDerived>("TwiceDerived").Base<T>().Field("Get", &TwiceDerived::value);
         },
         {"Lua class TwiceDerived: its property Get", "clashes with the method Twice.Get of its base"}},
        {"a method added to a base under a derived property",
         [](LuaState& s) {
             // The derived class is complete before the base gains Get, so adding a member to a
             // base also has to check the classes below it.
             s.Class<T>("Twice");
             s.Class<TwiceDerived>("TwiceDerived").Base<T>().Field("Get", &TwiceDerived::value);
             s.Class<T>("Twice").Method("Get", &T::Get);
         },
         {"Lua class TwiceDerived: its property Get", "clashes with the method Twice.Get of its base"}},
        {"a base named after a clashing member",
         [](LuaState& s) {
             s.Class<T>("Twice").Method("Get", &T::Get);
             // Here the clash appears only when the base is named, after the field was already
             // accepted, so naming a base must check the members present.
             s.Class<TwiceDerived>("TwiceDerived").Field("Get", &TwiceDerived::value).Base<T>();
         },
         {"its property Get", "clashes with the method Twice.Get"}},
        {"a declared field typed again",
         [](LuaState& s) { s.Class<Gauge>("Gauge").Fields().Field("level", &Gauge::level); },
         {"Gauge: level is published twice: as a property (tests/bind/LuaClassTest.cpp:",
          "and as a property (tests/bind/LuaClassTest.cpp:"}},
        {"a global function twice",
         [](LuaState& s) {
             // The differing parameters do not make these overloads; forms of one function belong
             // in a single call.
             s.Function("Go", [] {});
             s.Function("Go", [](int) {});
         },
         {"Lua global Go is published twice: as a function", "and as a function"}},
        {"an enum value twice",
         [](LuaState& s) { s.Enum("Mode").Value("On", 1).Value("On", 2); },
         {"Lua enum Mode: the value On is published twice"}},
    };
}

TEST_F(BindTest, APublicationClashFailsNamingBoth) {
    for (const PublishCase& c : PublishCases()) {
        // A clash closes the state, so each case needs a new one; sharing it would let the first
        // failure spoil the rest.
        lua = std::make_unique<LuaState>();
        std::string message;
        try {
            c.publish(*lua);
        } catch (const LuaPublishError& e) {
            // If nothing is thrown the message stays empty and the searches below fail, so no
            // separate check is needed.
            message = e.what();
        }
        for (const std::string& part : c.message)
            EXPECT_NE(message.find(part), std::string::npos) << c.name << ": " << message;
        // The state is closed: its start-up cannot go on.
        EXPECT_FALSE(lua->IsOpen()) << c.name;
    }
}

TEST_F(BindTest, TheClashMessageGivesBothPublishingCalls) {
    // The publishing call must stay on the very next line, or the expected number no longer
    // matches the one in the message.
    const int methodLine = __LINE__ + 1;
    lua->Class<Twice>("Twice").Method("Get", &Twice::Get);
    // The offset is 2 because the try line comes between; putting anything else there breaks the
    // comparison.
    const int propertyLine = __LINE__ + 2;
    try {
        lua->Class<Twice>("Twice").Property("Get", &Twice::Get);
        // Reached only when publishing did not throw; without it the test would pass with nothing
        // compared.
        ADD_FAILURE() << "no error";
    } catch (const LuaPublishError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Lua class Twice: Get is published twice: as a method (tests/bind/LuaClassTest.cpp:" +
                      std::to_string(methodLine) +
                      ") and as a read-only property (tests/bind/LuaClassTest.cpp:" +
                      std::to_string(propertyLine) + ")");
    }
}

TEST_F(BindTest, OverridesAndSeparateLookupsAreNoClash) {
    lua->Class<Twice>("Twice").Method("Get", &Twice::Get).Field("value", &Twice::value).Static("Get", [] {
        return 5;
    });  // Class.Get and obj:Get are looked up apart
    // A derived method may replace a base method, and a derived property a base field. Only a
    // change between method and property is refused.
    lua->Class<TwiceDerived>("TwiceDerived")
        .Base<Twice>()
        .Method("Get", [](const TwiceDerived& d) { return d.value + 100; })
        .Property("value", [](const TwiceDerived& d) { return d.value * 10; });
    // Reopening a class to add a member under a new name is allowed, so a publication may be
    // spread over several statements.
    lua->Class<TwiceDerived>("TwiceDerived").Constructor([] { return TwiceDerived(); });
    auto r = Run("local d = TwiceDerived(); return d:Get(), d.value, Twice.Get()");
    ASSERT_EQ(r.size(), 3u);
    // The value starts at 0, so the derived method gives 0 + 100 and the derived property 0 * 10;
    // the base's Get would have returned 0 here.
    EXPECT_EQ(r[0].AsNumber(), 100);
    EXPECT_EQ(r[1].AsNumber(), 0);
    EXPECT_EQ(r[2].AsNumber(), 5);
    EXPECT_TRUE(lua->IsOpen());
}

}  // namespace

}  // namespace gh::test
