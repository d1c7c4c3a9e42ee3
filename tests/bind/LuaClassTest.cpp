// The publishing DSL: overload choice, defaults, variable lists, output parameters, fields and
// properties, inheritance, statics, constants and enums.
#include <cmath>
#include <limits>

#include "BindFixture.h"

namespace gh::test {

namespace {

using CbA = LuaCallback<void(float), struct CbATag>;
using CbB = LuaCallback<void(float), struct CbBTag>;

struct Widget {
    std::string last;
    int count = 0;
    std::string label = "w";
    float scale = 1;
    CbA onChange;

    // Two forms of different counts: (string, float, callback) and (float, callback).
    std::string Named(const std::string& name, float v, const CbA& cb) {
        cb(v);
        return "named:" + name;
    }
    std::string Plain(float v, const CbA& cb) {
        cb(v);
        return "plain";
    }
    float GetScale() const { return scale; }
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
                                        return std::to_string(a) + "," + std::to_string(b) + "," + c;
                                    },
                                    20, std::string("z")))
            .Method("Sum",
                    [](Widget&, int first, const LuaVarArgs<int>& rest) {
                        int s = first;
                        for (int v : rest) s += v;
                        return s;
                    })
            .Method("Split",
                    [](Widget&, int v, LuaOut<int>& half, LuaOut<std::string>& text) {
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
        lua->Enum("Mode").Value("Off", 0).Value("On", 1).Value("Big", 1LL << 40);
        Run("w = Test.New()");
    }
    int counter = 0;
};

TEST_F(WidgetTest, BothFormsOfAMethodAreReachable) {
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
    EXPECT_EQ(r[2].AsString(), "A");
    // Two forms of one count: a plain function is not wrapped.
    EXPECT_NE(Fails("w:Pick(function() end)").find("invalid arguments to method: Test.Pick"),
              std::string::npos);
    EXPECT_NE(Fails("Test.CbA(42)").find("Test.CbA expects a function"), std::string::npos);
}

TEST_F(WidgetTest, DefaultsVariableListsAndOutputs) {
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
    std::string e = Fails("w.count = 3");
    EXPECT_NE(e.find("Test.count is read-only"), std::string::npos) << e;
    e = Fails("w.double = 3");
    EXPECT_NE(e.find("Test.double is read-only"), std::string::npos) << e;
    e = Fails("w.label = 12");
    EXPECT_NE(e.find("invalid value for Test.label"), std::string::npos) << e;
    e = Fails("return w.nothing");
    EXPECT_NE(e.find("'nothing' does not exist in Test"), std::string::npos) << e;
    e = Fails("w.nothing = 1");
    EXPECT_NE(e.find("'nothing' does not exist in Test"), std::string::npos) << e;
}

TEST_F(WidgetTest, CallbackFieldIsCalledFromTheHost) {
    Run("fired = nil; w.onChange = function(v) fired = v end; holder = w");
    auto w = lua->GetGlobal("holder").AsShared<Widget>();
    ASSERT_TRUE(w);
    w->onChange(4.5f);
    EXPECT_EQ(lua->GetGlobal("fired").AsNumber(), 4.5);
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
    EXPECT_EQ(counter, 5);
    EXPECT_EQ(r[2].AsNumber(), 64);
    EXPECT_EQ(r[3].AsNumber(), 0);
    EXPECT_EQ(r[4].AsNumber(), 1);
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
    EXPECT_NE(lua->GetGlobal("held").AsShared<Base>(), nullptr);
    EXPECT_NE(lua->GetGlobal("held").AsShared<Derived>(), nullptr);
}

TEST_F(WidgetTest, SharedObjectsKeepTheirIdentity) {
    auto w = std::make_shared<Widget>();
    lua->SetGlobal("a", LuaValue::Shared(w));
    lua->SetGlobal("b", LuaValue::Shared(w));
    EXPECT_TRUE(Run("return rawequal(a, b)")[0].AsBool());
    Run("a.label = 'through lua'");
    EXPECT_EQ(w->label, "through lua");
}

struct Tracked {
    static inline int alive = 0;
    Tracked() { ++alive; }
    Tracked(const Tracked&) { ++alive; }
    ~Tracked() { --alive; }
};

TEST_F(BindTest, LuaOwnsCopiesAndSharesSharedObjects) {
    auto shared = std::make_shared<Tracked>();
    std::weak_ptr<Tracked> watch = shared;
    lua->Class<Tracked>("Tracked").Constructor([] { return Tracked(); });
    lua->Function("Shared", [&shared] { return shared; });
    Tracked::alive = 1;
    Run("copies = {}; for i = 1, 10 do copies[i] = Tracked() end; s = Shared()");
    EXPECT_EQ(Tracked::alive, 11);
    shared.reset();
    EXPECT_FALSE(watch.expired()) << "the userdata keeps the shared object";
    Run("copies = nil; s = nil");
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
    lua->Function(
        "Add", [](int a, int b) { return a + b; },
        [](const std::string& a, const std::string& b) { return a + b; });
    auto r = Run("return Add(1, 2), Add('a', 'b')");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].AsNumber(), 3);
    EXPECT_EQ(r[1].AsString(), "ab");
    EXPECT_NE(Fails("Add({}, 1)").find("invalid arguments to method: Add"), std::string::npos);
}

}  // namespace

}  // namespace gh::test
